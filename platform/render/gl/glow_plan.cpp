#include "platform/render/gl/glow_plan.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/effect_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat::gl {

namespace {

glm::vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

}  // namespace

const GlowPlan::SurfaceBounds& GlowPlan::bounds_of(const Mesh& mesh) {
    if (bounds_.size() > 4096) bounds_.clear();  // a bound, should meshes come and go
    SurfaceBounds& s = bounds_[&mesh];
    if (s.vertex_data == mesh.vertices.data() && s.vertex_count == mesh.vertices.size() &&
        s.index_count == mesh.indices.size() && !s.by_surface.empty())
        return s;
    s.vertex_data = mesh.vertices.data();
    s.vertex_count = mesh.vertices.size();
    s.index_count = mesh.indices.size();
    s.by_surface.clear();
    s.lo.clear();
    s.hi.clear();
    std::vector<Mesh::Surface> surfaces = mesh.surfaces;
    if (surfaces.empty()) surfaces.push_back({0, std::uint32_t(mesh.indices.size())});
    for (const Mesh::Surface& sf : surfaces) {
        glm::vec3 lo(1e30f), hi(-1e30f);
        const std::size_t end = std::min<std::size_t>(std::size_t(sf.first) + sf.count, mesh.indices.size());
        for (std::size_t i = sf.first; i < end; ++i) {
            const std::uint32_t v = mesh.indices[i];
            if (v >= mesh.vertices.size()) continue;
            lo = glm::min(lo, mesh.vertices[v].pos);
            hi = glm::max(hi, mesh.vertices[v].pos);
        }
        if (lo.x > hi.x) lo = hi = glm::vec3(0);
        s.lo.push_back(lo);
        s.hi.push_back(hi);
        const glm::vec3 c = (lo + hi) * 0.5f;
        float r2 = 0;
        for (std::size_t i = sf.first; i < end; ++i) {
            const std::uint32_t v = mesh.indices[i];
            if (v < mesh.vertices.size()) r2 = std::max(r2, glm::dot(mesh.vertices[v].pos - c, mesh.vertices[v].pos - c));
        }
        s.by_surface.emplace_back(c, std::sqrt(r2));
    }
    return s;
}

float GlowPlan::add(const DrawItem& item, const Material& m, std::uint32_t key) {
    if (!on_) return 0.f;
    glm::vec3 glow(0);
    if (const std::uint32_t index = key & key_bits::kKindMask) {
        // An effect without a glow of its own (light that spans the scene)
        // keeps its whole glow.
        const EffectKind* kind = EffectKinds::instance().kind(index);
        if (!kind || !kind->glow) return 1.f;
        glow = kind->glow(m);
    } else {
        // Non-emitting surfaces glow only where their light passes the
        // threshold: floors and walls, lit evenly, keep it all.
        if (key & key_bits::kNoEmission) return 1.f;
        // The surface's light as its shader gives it on average: a texture
        // halves the albedo and the emission that follows its pattern, the
        // light and the ambient make about half of the albedo.
        const float texel = m.albedo_texture ? 0.5f : 1.f;
        const glm::vec3 emission = rgb(m.emission) * m.emission_energy;
        const glm::vec3 lit =
            rgb(m.albedo) * (texel * (m.unshaded ? 1.f : 0.5f)) + emission * (0.1f + 0.9f * texel);
        glow = glm::max(lit - glm::vec3(env_->glow_threshold), glm::vec3(0)) + emission * 0.5f;
    }
    glow = glm::min(glow, glm::vec3(kMostGlow));
    if (glow.x + glow.y + glow.z <= 1e-4f) return 1.f;

    const Environment& env = *env_;
    const GlowView& view = view_;
    const SurfaceBounds& bounds = bounds_of(*item.mesh);
    const std::size_t surface = std::size_t(std::max(item.surface, 0));
    if (surface >= bounds.by_surface.size()) return 1.f;
    const glm::vec4 local = bounds.by_surface[surface];
    const glm::mat4& world = item.world;
    const glm::vec3 centre = glm::vec3(world * glm::vec4(glm::vec3(local), 1.f));
    const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                  glm::length(glm::vec3(world[2]))});
    const float radius = local.w * scale;
    // A surface spread over metres (a row of lamps, a wall, a stand's edge
    // and the bar above it) is no glowing shape: it keeps its whole glow.
    if (radius > kLargestHalo) return 1.f;
    const glm::vec3 to_camera = view.camera - centre;
    const float distance = glm::length(to_camera);
    if (distance <= radius * 1.05f || distance < 1e-4f) return 1.f;
    const float radius_px = radius * view.pixels_per_unit / distance;
    // A surface that fills much of the screen (a wall beside the camera)
    // keeps its whole glow: a halo the size of the window would only repeat it.
    const float wide = reach_px_[2];
    const float large = smoothstep(0.25f * float(view.height), 0.5f * float(view.height), radius_px);
    const float share = kCoreShare + (1.f - kCoreShare) * large;
    if (large >= 1.f) return share;

    float fog = 0;
    if (env.fog_enabled) {
        const float span = std::max(env.fog_end - env.fog_begin, 1e-3f);
        fog = std::clamp((distance - env.fog_begin) / span, 0.f, 1.f) * std::clamp(env.fog_color.a, 0.f, 1.f);
    }
    const glm::vec3 color = glow * (2.5f * env.glow_intensity * (1.f - fog) * (1.f - large));
    if (color.x + color.y + color.z <= 1e-3f) return share;

    const glm::vec4 c = view.view_proj * glm::vec4(centre, 1.f);
    // The halo stands in front of the object, so the object does not hide
    // its own glow; a flat one (a plate, a board's backing) stands behind
    // it, so what lies on it hides the glow there, and a plate seen at a
    // slant does not cut its halo in two.
    const glm::vec3 size = bounds.hi[surface] - bounds.lo[surface];
    const bool flat = std::min({size.x, size.y, size.z}) < kFlat * std::max({size.x, size.y, size.z});
    const glm::vec4 front =
        view.view_proj * glm::vec4(centre + to_camera * ((flat ? -radius : radius) / distance), 1.f);
    if (c.w <= 1e-4f || front.w <= 1e-4f) return share;
    const float extent = std::min(radius_px + 4.f * wide, float(view.height));
    const glm::vec2 at = glm::vec2(c) / c.w;
    const glm::vec2 half = glm::vec2(extent * 2.f / float(view.width), extent * 2.f / float(view.height));
    if (at.x - half.x > 1.f || at.x + half.x < -1.f || at.y - half.y > 1.f || at.y + half.y < -1.f) return share;
    const float depth = std::clamp(front.z / front.w, -1.f, 1.f);
    if (!shapes_) {  // counted only: four corners, as drawn
        corners_.resize(corners_.size() + 4);
        return share;
    }
    // The glowing shape: the surface's box as seen along the view, taken as
    // a rounded rectangle (a disc for a round one).
    const glm::vec3 half_box = (bounds.hi[surface] - bounds.lo[surface]) * 0.5f;
    glm::vec2 across(0);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 axis = glm::vec3(world[i]) * half_box[i];
        across += glm::vec2(std::fabs(glm::dot(axis, view.right)), std::fabs(glm::dot(axis, view.up)));
    }
    const glm::vec2 box = glm::min(across * (view.pixels_per_unit / distance), glm::vec2(radius_px)) * kShapeShare;
    const glm::vec2 reach = box + 4.f * wide;
    for (int k = 0; k < 4; ++k) {
        const glm::vec2 corner(k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f);
        const glm::vec2 offset = corner * reach;
        corners_.push_back(Corner{glm::vec3(at + offset * 2.f / glm::vec2(view.width, view.height), depth),
                                  offset, glm::vec4(color, 0.f), box});
    }
    return share;
}

void GlowPlan::begin(const Environment& env, const GlowView& view, bool shapes) {
    env_ = &env;
    shapes_ = shapes;
    view_ = view;
    corners_.clear();
    on_ = env.glow && env.glow_intensity > 0.f;
    const float scale = float(view.height) / 720.f;
    for (int k = 0; k < 3; ++k) reach_px_[k] = kReach[k] * scale;
}

GlowView glow_view(const CameraView& camera, int width, int height) {
    const float aspect = height > 0 ? float(width) / float(height) : 1.f;
    const glm::mat4 proj =
        glm::perspective(glm::radians(std::clamp(camera.fov_deg, 1.f, 179.f)), aspect,
                         std::max(camera.near_dist, 1e-4f), std::max(camera.far_dist, camera.near_dist * 2));
    GlowView v;
    v.view_proj = proj * camera.view;
    v.right = glm::vec3(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    v.up = glm::vec3(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    v.camera = camera.position;
    v.pixels_per_unit = proj[1][1] * float(height) * 0.5f;
    v.width = width;
    v.height = height;
    return v;
}

}  // namespace plat::gl
