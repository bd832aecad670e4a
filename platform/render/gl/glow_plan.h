#pragma once
// The environment's glow without a post pass: every glowing surface lifts
// its own colour in its shader, and a small one also spreads its light
// around it as a halo, a screen-facing quad drawn after the scene with a
// screen blend (glow_halos.h). Nothing reads the frame back, so on a tiled
// phone GPU (and a software rasteriser) the scene never waits on itself.
//
// Pure CPU, shared by the GL renderer and the headless one so both count
// the same draws: `begin` once a frame, then `add` for each 3D pass in
// drawing order, which gives the pass's share of its own glow and plans its
// halo.
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/frame.h"

namespace plat::gl {

struct GlowView {
    glm::mat4 view_proj{1};
    glm::vec3 camera{0};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0};  // the camera's axes in the world
    float pixels_per_unit = 1;  // at distance 1 from the camera: half the window height / tan(fov / 2)
    int width = 0, height = 0;
};

// The view of a frame's camera on a w x h window: the one projection the
// renderer draws with and the glow plan places its halos by.
GlowView glow_view(const CameraView& camera, int width, int height);

class GlowPlan {
public:
    // The reach of the three blurs at a window 720 pixels high; they scale
    // with the window's height.
    static constexpr float kReach[3] = {6.5f, 12.f, 27.f};
    // A small surface takes on this share of its glow itself, and its halo
    // three quarters; both matched to the look of a blurred glow.
    static constexpr float kCoreShare = 0.35f;
    // The glowing shape against the surface's box seen along the view: round
    // and bevelled parts fill less than their box.
    static constexpr float kShapeShare = 0.85f;
    // A box whose least side is under this share of its greatest is flat.
    static constexpr float kFlat = 0.2f;
    // World radius beyond which a surface is taken as spread out, not as one glowing disc.
    static constexpr float kLargestHalo = 1.f;
    // The most glow a colour channel gives, as if it were stored in 8 bits at half.
    static constexpr float kMostGlow = 2.f;


    struct Corner {
        glm::vec3 pos;     // normalised device coordinates, depth in front of the object
        glm::vec2 offset;  // pixels from the object's centre
        glm::vec4 color;   // rgb: the glow at its centre
        glm::vec2 box;     // the object's half width and height in pixels
    };

    // `shapes`: work out each halo's shape on screen (to draw it); without,
    // the halos are only counted.
    void begin(const Environment& env, const GlowView& view, bool shapes);
    // The pass's share of its own glow: 0 with the glow off, 1 for surfaces
    // that keep all of it.
    float add(const DrawItem& item, const Material& material, std::uint32_t key);
    void forget(const Mesh* mesh) { bounds_.erase(mesh); }
    // Whether a pass of this material can spread a halo at all (it emits,
    // or it is an effect): a cheap test before working out its key.
    static bool may_spread(const Material& m) { return m.emission_energy != 0.f || !m.shader.empty(); }

    const std::vector<Corner>& corners() const { return corners_; }
    int halos() const { return int(corners_.size() / 4); }
    const float* reach_px() const { return reach_px_; }

private:
    struct SurfaceBounds {
        const void* vertex_data = nullptr;
        std::size_t vertex_count = 0, index_count = 0;
        std::vector<glm::vec4> by_surface;  // local centre and radius
        std::vector<glm::vec3> lo, hi;      // local box of each surface
    };
    const SurfaceBounds& bounds_of(const Mesh& mesh);

    const Environment* env_ = nullptr;
    GlowView view_;
    bool on_ = false, shapes_ = false;
    float reach_px_[3] = {0, 0, 0};
    std::vector<Corner> corners_;
    std::unordered_map<const Mesh*, SurfaceBounds> bounds_;
};

}  // namespace plat::gl
