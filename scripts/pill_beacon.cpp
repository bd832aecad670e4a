#include "scripts/pill_beacon.h"

#include <cmath>

#include "platform/scene/node3d.h"

namespace game {

namespace {
constexpr double kBeatsPerSecond = 1.6;
constexpr float kHaloSwell = 0.35f;  // the ring's size swings by this share
constexpr float kBeamSwell = 0.45f;  // and the column's width
constexpr double kTwoPi = 6.283185307179586;
}  // namespace

void PillBeacon::ready() {
    node->frame_processing = true;
    process(0);
}

void PillBeacon::process(double real_dt) {
    phase_ = std::fmod(phase_ + real_dt * kBeatsPerSecond, 1.0);
    const float beat = 0.5f + 0.5f * float(std::sin(kTwoPi * phase_));  // 0..1
    // The pill turns; its sign keeps facing down the run, where the camera is.
    auto* self = node->as_3d();
    if (const plat::Node3D* pill = node->parent() ? node->parent()->as_3d() : nullptr; self && pill)
        self->rotation.y = -pill->rotation.y;
    if (auto* halo = get<plat::Node3D>("Halo")) halo->scale = glm::vec3(1.f + kHaloSwell * (beat - 0.5f));
    if (auto* beam = get<plat::Node3D>("Beam")) {
        const float w = 1.f + kBeamSwell * (beat - 0.5f);
        beam->scale = {w, 1.f, w};
    }
}

}  // namespace game
