#pragma once
// The game's little sounds (a coin, a jump, a hit...), played straight
// through the mixer when the sound is on. Each has its own level, set so that
// it stands well clear of the music (the music is mastered quiet for it).
#include <span>

namespace plat {
class Node;
}

namespace game {

enum class Sfx { Coin, Box, Pill, Jump, Lane, Hit, Crash, CarCrash, PitFall, Shield, TimeShift, Countdown };

struct SfxSound {
    Sfx sfx;
    const char* sound;  // the synthesised file under sounds/
    float volume_db;
};

// Every effect, once.
std::span<const SfxSound> sfx_sounds();
const SfxSound& sfx_sound(Sfx sfx);

void play_sfx(const plat::Node* any, Sfx sfx);

}  // namespace game
