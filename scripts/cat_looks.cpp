#include "scripts/cat_looks.h"

#include <algorithm>
#include <string_view>

#include "platform/render/resources.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

namespace {
// The shadow's darkness at rest (cat_shadow in materials.json), and what is
// left of its size and darkness at the top of a jump (one unit up).
constexpr float kShadowAlpha = 0.55f;
constexpr float kShadowScaleAtTop = 0.6f;
constexpr float kShadowAlphaAtTop = 0.45f;
// Below this much green the body is still black: nothing shows through it.
constexpr float kXrayShows = 0.02f;
// Drawn through everything, the skeleton must not show through the floor
// once the cat has sunk this far into a pit.
constexpr float kBelowTheTrack = -0.2f;

// The prosthesis whose part holds `n`, as its equipped flag.
const bool* equipped_flag(const plat::Node* n, const Global& g) {
    for (; n; n = n->parent()) {
        const std::string_view name = n->name;
        if (name == "head_pro") return &g.SlowmoActive;
        if (name == "chest_pro") return &g.TMActive;
        if (name == "stomach_pro") return &g.ChanceActive;
        if (name == "legs_pro") return &g.TweenspeedActive;
    }
    return nullptr;
}
}  // namespace

void CatLooks::ready() {
    node->frame_processing = true;
    const Global& g = Global::of(node);
    auto collect = [&](auto&& self, plat::Node* n) -> void {
        for (auto& c : n->children()) {
            if (c->name == "xray_bone") bones_.push_back(c.get());
            else if (c->name == "xray_glow")
                if (const bool* flag = equipped_flag(c.get(), g)) glows_.push_back({c.get(), flag});
            self(self, c.get());
        }
    };
    if (plat::Node* cat = node->parent()) collect(collect, cat);
    follow_jump();
    follow_xray();
}

void CatLooks::process(double) {
    follow_jump();
    follow_xray();
}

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

// The x-ray look is as far along as the body is green.
void CatLooks::follow_xray() {
    auto& res = tree().resources();
    auto white = res.find_material("White");
    const float xray = white ? std::clamp(white->albedo.g, 0.f, 1.f) : 0.f;
    const auto* cat = node->parent() ? node->parent()->as_3d() : nullptr;
    const bool shows = xray > kXrayShows && cat && cat->position.y > kBelowTheTrack;
    for (const char* name : {"Bone", "ProGlow"})
        if (auto m = res.find_material(name)) m->albedo.a = xray;
    for (plat::Node* b : bones_) b->visible = shows;
    for (const Glow& g : glows_) g.node->visible = shows && *g.equipped;
}

}  // namespace game
