#pragma once
// What a frame's 3D items turn into: one pass per item plus one per extra
// material pass (less an effect pass that shows nothing now), opaque ones front to
// back, blended ones back to front. Pure CPU, shared by the GL renderer and the headless one so both
// count the same draw calls and triangles.
#include <cstdint>
#include <vector>

#include "platform/render/frame.h"

namespace plat::gl {

// Identifies the shader program variant a material needs.
namespace key_bits {
constexpr std::uint32_t kKindMask = 0x3;  // the effect kind's index (effect_kinds.h); 0 the standard shader
constexpr std::uint32_t kVertexLighting = 1u << 2;
constexpr std::uint32_t kUnshaded = 1u << 3;
constexpr std::uint32_t kLambert = 1u << 4;
constexpr std::uint32_t kSpecular = 1u << 5;
constexpr std::uint32_t kNoEmission = 1u << 6;  // emits nothing now: the shader skips the emission terms
constexpr std::uint32_t kNoTexture = 1u << 7;   // no albedo image: nothing to sample
constexpr std::uint32_t kNoGlow = 1u << 8;      // takes no glow this frame (the glow is off): picked when drawn
constexpr std::uint32_t kNoDither = 1u << 9;    // the environment's glow is off: colours go out undithered
constexpr std::uint32_t kRim = 1u << 10;        // lit edges of the silhouette
}  // namespace key_bits

// The index of the effect kind the material names; 0 for the standard shader.
std::uint32_t effect_index(const Material& m);
std::uint32_t shader_key(const Material& m);
// Drawn after the opaque items, with blending and without depth writes.
bool is_blended(const Material& m);
BlendMode effective_blend(const Material& m);  // an effect's is its kind's
// A shader parameter of the material, or `fallback` when it has none.
float material_param(const Material& m, const char* name, float fallback);
// The material drawn for an item that names none.
const Material& default_material();

// The whole triangles of the item's surface as an index range; false when
// the item draws nothing (no mesh or vertices, no such surface, a range past
// the indices).
bool item_range(const DrawItem& item, std::uint32_t& first, std::uint32_t& count);
// False for an effect pass whose kind says nothing of it shows at `time`.
bool pass_shows(const Material& m, const DrawItem& item, double time);

struct DrawPass {
    const DrawItem* item = nullptr;
    const Material* material = nullptr;
    std::uint32_t key = 0;
    std::uint32_t first = 0, count = 0;  // index range
};

class DrawList {
public:
    static constexpr int kMaxExtraPasses = 4;  // guards against next_pass cycles

    void build(const RenderFrame& frame);
    std::vector<DrawPass> opaque, blended;
    int draw_calls() const { return int(opaque.size() + blended.size()); }
    int triangles = 0;
};

// Calls `pass(item, material, first, count)` for each pass of the frame's
// items: the item's material and its extra passes, less an effect pass that
// shows nothing now.
template <class F>
void for_each_pass(const RenderFrame& frame, F&& pass) {
    for (const DrawItem& item : frame.items) {
        std::uint32_t first, count;
        if (!item_range(item, first, count)) continue;
        const Material* m = item.material ? item.material : &default_material();
        for (int n = 0; m && n <= DrawList::kMaxExtraPasses; ++n, m = m->next_pass.get())
            if (pass_shows(*m, item, frame.time)) pass(item, *m, first, count);
    }
}

}  // namespace plat::gl
