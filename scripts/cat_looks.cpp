#include "scripts/cat_looks.h"

#include <algorithm>

#include "platform/render/resources.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"

namespace game {

namespace {
// The shadow's darkness at rest, and what is left of its size and darkness at
// the top of a jump (one unit up).
constexpr float kShadowAlpha = 0.55f;
constexpr float kShadowScaleAtTop = 0.6f;
constexpr float kShadowAlphaAtTop = 0.45f;
}  // namespace

void CatLooks::ready() {
    node->frame_processing = true;
    follow_jump();
}

void CatLooks::process(double) { follow_jump(); }

void CatLooks::follow_jump() {
    auto* body = get<plat::Node3D>("../anatomy");
    auto* shadow = get<plat::Node3D>("../Shadow");
    if (!body || !shadow) return;
    const float rise = std::clamp(body->position.y, 0.f, 1.f);
    const float size = 1.f + (kShadowScaleAtTop - 1.f) * rise;
    shadow->scale = {size, 1.f, size};
    if (auto m = tree().resources().find_material("cat_shadow"))
        m->albedo.a = kShadowAlpha * (1.f + (kShadowAlphaAtTop - 1.f) * rise);
}

}  // namespace game
