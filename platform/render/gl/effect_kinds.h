#pragma once
// Named effect shaders: the kinds of extra pass a material can name by its
// `shader` (a skin over its owner, light that sweeps along an object). The
// game registers each before it makes a renderer; both renderers then draw
// whatever kinds are registered, by their index, without knowing them.
//
// An effect pass is blended (in the kind's blend, without depth writes) and
// shaded by the kind's fragment stage, which follows lighting.glsl and gets
// the frame's uniforms (camera, fog, u_time, u_glow_gain, u_saturation) and
// the material's (u_albedo, u_emission); a hook called for each draw gives
// the rest.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame.h"

namespace plat::gl {

// What a kind's hook gives for one draw of it.
struct EffectDraw {
    static constexpr int kMaxValues = 4;
    // Bits of the kind's `variant_defines` this draw's program is built with.
    std::uint32_t variant = 0;
    // How far the vertex stage pushes the surface out along its normals.
    float inflate = 0.f;
    // For an axial kind: the distances along the object's axis where
    // anything shows; the draw is clipped to them.
    float reach_lo = -1e30f, reach_hi = 1e30f;
    // The kind's `uniforms`, in their order.
    glm::vec4 values[kMaxValues] = {};
};

struct EffectKind {
    static constexpr int kMaxVariantBits = 4;
    std::string name;      // matched against Material::shader
    std::string fragment;  // GLSL of the fragment stage, without a version line
    // The vertex stage hands on `in float v_axial`, the distance ahead of the
    // object's origin along its +z axis (world units), and the draw is
    // clipped to the hook's reach along it.
    bool axial = false;
    BlendMode blend = BlendMode::Add;
    // "#define" names, by bit of EffectDraw::variant.
    std::vector<std::string> variant_defines;
    // The variants to have built and drawn once before a run needs them.
    std::vector<std::uint32_t> ready_variants{0};
    // vec4 uniforms of the fragment stage that the hook fills, at most kMaxValues.
    std::vector<std::string> uniforms;
    // The glow the pass gives off on average, from which the glow plan sizes
    // its halo; without it the pass keeps its whole glow and spreads none.
    std::function<glm::vec3(const Material&)> glow;
    // Called for each draw of a pass of this kind at `time` (seconds): fills
    // `out` and returns false when nothing of it would show, which leaves the
    // pass out. Without it every pass draws with the defaults.
    std::function<bool(const Material&, const DrawItem&, double time, EffectDraw& out)> draw;
};

class EffectKinds {
public:
    static constexpr std::uint32_t kMaxKinds = 3;  // the kind's index fits the key's two low bits

    static EffectKinds& instance();
    // Registers a kind, or replaces the one of the same name in its place
    // (a renderer keeps the programs it has built of the one before).
    // False when all kMaxKinds places are taken or the kind asks for more
    // values or variant bits than a draw carries.
    bool add(EffectKind kind);
    // The kind's index (1 to kMaxKinds) for a shader name; 0 for none.
    std::uint32_t index_of(std::string_view shader) const;
    // The kind of an index from index_of; null for 0 or an unknown one.
    const EffectKind* kind(std::uint32_t index) const;
    std::uint32_t count() const { return std::uint32_t(kinds_.size()); }

private:
    EffectKinds() { kinds_.reserve(kMaxKinds); }  // a kind stays where it is
    std::vector<EffectKind> kinds_;
};

}  // namespace plat::gl
