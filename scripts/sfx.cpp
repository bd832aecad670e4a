/*
 * Ties each effect to a sound name and a level in one constant table. play_sfx looks up the row
 * and starts it on the mixer, provided the sound setting is on.
 */
#include "scripts/sfx.h"

#include "platform/audio/mixer.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

namespace {
// The files peak at -1 dB; the music sits near -24 dB RMS.
constexpr SfxSound kSounds[] = {
    {Sfx::Coin, "coin", -4},          {Sfx::Box, "box", -2},           {Sfx::Pill, "pill", -2},
    {Sfx::Jump, "jump", -5},          {Sfx::Lane, "lane", -2},         {Sfx::Hit, "hit", -2},
    {Sfx::Crash, "crash", 0},         {Sfx::CarCrash, "carcrash", 0},  {Sfx::PitFall, "pitfall", -1},
    {Sfx::Shield, "shield", -1},      {Sfx::TimeShift, "timeshift", -1},
    {Sfx::Countdown, "countdown", -4},
};
}  // namespace

std::span<const SfxSound> sfx_sounds() { return kSounds; }

const SfxSound& sfx_sound(Sfx sfx) {
    for (const SfxSound& s : kSounds)
        if (s.sfx == sfx) return s;
    // An effect without a row falls back to the first one, the coin, so that row's place matters.
    return kSounds[0];
}

void play_sfx(const plat::Node* any, Sfx sfx) {
    // The node and its tree are tested first because the mixer is reached through them.
    if (!any || !any->tree() || !Global::of(any).Ssound) return;
    const SfxSound& s = sfx_sound(sfx);
    if (plat::Mixer* m = any->tree()->services().mixer) m->play(s.sound, s.volume_db, 1.f, false);
}

}  // namespace game
