/*
 * Turns a frame's 3D items into sorted draw passes. build() receives each pass from for_each_pass,
 * which has already checked the index range with item_range and asked pass_shows, then gives it a
 * key and files it as opaque or blended. Effects are found by shader name in EffectKinds, so an
 * unregistered name falls back to the standard shader. Passes point into the frame, which must
 * outlive their use.
 */
#include "platform/render/gl/draw_list.h"

#include "platform/render/gl/effect_kinds.h"

#include <algorithm>
#include <tuple>

namespace plat::gl {

std::uint32_t effect_index(const Material& m) { return EffectKinds::instance().index_of(m.shader); }

std::uint32_t shader_key(const Material& m) {
    using namespace key_bits;
    const std::uint32_t kind = effect_index(m);
    std::uint32_t key = kind;
    // An effect's key is its bare index, so its materials share one key whatever their lighting
    // settings.
    if (kind != 0) return key;
    // Most surfaces emit nothing; the emission can be animated, and the key
    // follows it frame by frame.
    const bool emits = m.emission_energy != 0.f && (m.emission.r != 0.f || m.emission.g != 0.f || m.emission.b != 0.f);
    if (!emits) key |= kNoEmission;
    if (!m.albedo_texture) key |= kNoTexture;
    if (m.rim_energy > 0.f) key |= kRim;
    // Lighting bits would only split identical unshaded programs, so they stay out: with no
    // emission, texture or rim the key is 8 + 64 + 128 = 200.
    if (m.unshaded) return key | kUnshaded;
    if (m.vertex_lighting) key |= kVertexLighting;
    if (m.diffuse == DiffuseModel::Lambert) key |= kLambert;
    if (m.specular) key |= kSpecular;
    return key;
}

bool is_blended(const Material& m) {
    return m.transparent || m.on_top || m.blend != BlendMode::Mix || effect_index(m) != 0;
}

BlendMode effective_blend(const Material& m) {
    const EffectKind* kind = EffectKinds::instance().kind(effect_index(m));
    return kind ? kind->blend : m.blend;
}

float material_param(const Material& m, const char* name, float fallback) {
    auto it = m.params.find(name);
    return it == m.params.end() ? fallback : it->second;
}

const Material& default_material() {
    static const Material m;
    return m;
}

bool item_range(const DrawItem& item, std::uint32_t& first, std::uint32_t& count) {
    const Mesh* mesh = item.mesh;
    if (!mesh) return false;
    if (item.surface >= 0 && std::size_t(item.surface) < mesh->surfaces.size()) {
        first = mesh->surfaces[item.surface].first;
        count = mesh->surfaces[item.surface].count;
    } else if (item.surface == 0 && mesh->surfaces.empty()) {
        first = 0;
        count = std::uint32_t(mesh->indices.size());
    } else {
        return false;
    }
    // The sum is taken in 64 bits because a large `first` plus `count` could wrap in 32 and pass
    // the check.
    if (std::uint64_t(first) + count > mesh->indices.size() || count < 3 || mesh->vertices.empty()) return false;
    count -= count % 3;
    return true;
}

bool pass_shows(const Material& m, const DrawItem& item, double time) {
    if (m.shader.empty()) return true;
    const EffectKind* kind = EffectKinds::instance().kind(effect_index(m));
    if (!kind || !kind->draw) return true;
    EffectDraw unused;
    // Only the answer matters here; the values the hook fills in are dropped.
    return kind->draw(m, item, time, unused);
}

void DrawList::build(const RenderFrame& frame) {
    opaque.clear();
    blended.clear();
    triangles = 0;
    for_each_pass(frame, [&](const DrawItem& item, const Material& m, std::uint32_t first, std::uint32_t count) {
        (is_blended(m) ? blended : opaque).push_back(DrawPass{&item, &m, shader_key(m), first, count});
        triangles += int(count / 3);
    });
    // Front to back, so the depth test rejects hidden pixels before they are
    // shaded; ties keep passes of one program and material together.
    std::sort(opaque.begin(), opaque.end(), [](const DrawPass& a, const DrawPass& b) {
        return std::tie(a.item->depth, a.key, a.material, a.item->mesh) <
               std::tie(b.item->depth, b.key, b.material, b.item->mesh);
    });
    // Passes of one item share its depth, so the sort must be stable to keep them in next_pass
    // order.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const DrawPass& a, const DrawPass& b) { return a.item->depth > b.item->depth; });
}

}  // namespace plat::gl
