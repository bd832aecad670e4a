#pragma once
// SettingsButton: a button that folds its panel out and back with its clip
// "open". The menu's settings button and the quality button inside its
// panel are both one.
#include "platform/scene/script.h"

namespace game {

class SettingsButton : public plat::Script {
public:
    SettingsButton();
    void ready() override { opened = false; }
    void pressed();
    void _on_back_pressed();

    bool opened = false;

private:
    void play_open(bool backwards);
};

}  // namespace game
