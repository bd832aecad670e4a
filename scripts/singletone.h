#pragma once
// S: the sound singleton. Lives beside G for the whole app: the background
// music, the sound setting with the menu's sound icon, and the last chance's
// "Diesound". The sound switch also mutes or unmutes the whole mixer
// through it, so every sound, one already playing too, stops at once.
#include "platform/scene/script.h"

namespace game {

class Singletone : public plat::Script {
public:
    Singletone();
    void ready() override;
    void audiofull();
    void audiooff();
    void set_text();
    void set_mixer(bool on);  // the whole mix at full volume, or silent
    void lastHP(bool first);
};

}  // namespace game
