#pragma once
// S: the sound singleton. Lives beside G for the whole app: the background
// music, the sound setting with the menu's sound icon, and the last chance's
// "Diesound".
#include "platform/scene/script.h"

namespace game {

class Singletone : public plat::Script {
public:
    Singletone();
    void ready() override;
    void audiofull();
    void audiooff();
    void set_text();
    void lastHP(bool first);
};

}  // namespace game
