#pragma once
// Where the sonar's two pulses are at a moment: worked out once a frame on
// the CPU, so the shader only shapes the rings, and so a sonar whose rings are
// all out of its mesh's reach (most of each interval) is not drawn at all.
#include "platform/render/frame.h"

namespace game {

struct SonarPulses {
    float front[2] = {0, 0};     // distance of each ring's crest ahead of the origin
    float strength[2] = {0, 0};  // how bright each is now (0 when it has faded out)
    float width = 0.5f;          // of a ring's crest
    // Set by keep_visible_pulses: the axial distances where a kept ring adds
    // something visible (reach_lo > reach_hi when none does).
    float reach_lo = 0, reach_hi = -1;
};

// From the material's `shift_dist`, `interval`, `speed` and `width` at `time`.
SonarPulses sonar_pulses(const plat::Material& m, double time);

// The brightest a pixel of `item` can get from these pulses, in output units;
// pulses that add nothing visible on it get strength 0, and the reach of the
// others is noted.
float keep_visible_pulses(SonarPulses& p, const plat::Material& m, const plat::DrawItem& item);

// Below this the sonar adds nothing that an 8-bit target keeps.
constexpr float kSonarInvisible = 0.25f / 255.f;

}  // namespace game
