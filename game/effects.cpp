#include "game/effects.h"

#include <string_view>

#include "game/sonar_pulses.h"
#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/effect_kinds.h"

namespace game {

namespace {

struct ShaderFile {
    const char* name;
    const char* text;
};
// game/shaders/*.glsl, built in by the build (shaders/embed_shaders.cmake).
constexpr ShaderFile kShaders[] = {
#include "effect_shaders.inc"
};

const char* shader(const char* name) {
    for (const ShaderFile& f : kShaders)
        if (std::string_view(f.name) == name) return f.text;
    return "";
}

plat::gl::EffectKind shield() {
    plat::gl::EffectKind k;
    k.name = "shield";
    k.fragment = shader("shield.frag.glsl");
    // The skin glows at its rim: about a fifth of its tint over the whole.
    k.glow = [](const plat::Material& m) {
        return glm::vec3(m.albedo.r, m.albedo.g, m.albedo.b) * glm::vec3(0.3f, 0.9f, 1.f) * (0.2f * m.albedo.a);
    };
    // It stands a little off its owner's surface.
    k.draw = [](const plat::Material& m, const plat::DrawItem&, double, plat::gl::EffectDraw& out) {
        out.inflate = plat::gl::material_param(m, "inflate", 0.03f);
        return true;
    };
    return k;
}

// Where the rings are this frame: the program with the echo or without, the
// slab of the tunnel they light, and none of it while both are out of reach
// (most of each interval). The rings span the tunnel: they keep their whole glow.
plat::gl::EffectKind sonar() {
    plat::gl::EffectKind k;
    k.name = "sonar";
    k.fragment = shader("sonar.frag.glsl");
    k.axial = true;
    k.variant_defines = {"SONAR_ECHO"};
    k.ready_variants = {0, 1};
    k.uniforms = {"u_rings", "u_ring_shape"};
    k.draw = [](const plat::Material& m, const plat::DrawItem& item, double time, plat::gl::EffectDraw& out) {
        SonarPulses p = sonar_pulses(m, time);
        const bool shows = keep_visible_pulses(p, m, item) >= kSonarInvisible;
        out.variant = p.strength[1] > 0 ? 1u : 0u;
        out.reach_lo = p.reach_lo;
        out.reach_hi = p.reach_hi;
        out.values[0] = {p.front[0], p.strength[0], p.front[1], p.strength[1]};
        out.values[1] = {p.width, 0, 0, 0};
        return shows;
    };
    return k;
}

}  // namespace

void register_effects() {
    static const bool registered = [] {
        auto& kinds = plat::gl::EffectKinds::instance();
        return kinds.add(shield()) && kinds.add(sonar());
    }();
    (void)registered;
}

}  // namespace game
