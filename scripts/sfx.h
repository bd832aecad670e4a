#pragma once
// The game's little sounds (a coin, a jump, a hit...), played straight
// through the mixer when the sound is on.
namespace plat {
class Node;
}

namespace game {

// `sound` names one of the synthesised sounds loaded at start ("coin", "jump").
void play_sfx(const plat::Node* any, const char* sound, float volume_db = -6.f);

}  // namespace game
