/*
 * Builds triangle meshes from JSON descriptions. Assembler::node walks the tree of groups and
 * primitives, carrying down a matrix, a surface slot and a texture scale. At a leaf, a maker fills
 * a local Geo, and append transforms each copy into the Geo of its slot. build_mesh then joins the
 * slots into one vertex and one index array with a range per slot, and mesh_from_description keeps
 * the result in the library. Front faces wind counter-clockwise, and makers must keep normals and
 * winding in agreement.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace plat {

namespace {

using json = nlohmann::json;
constexpr float kPi = 3.14159265358979f;

// Limits that keep a typo in the data from eating the phone's memory.
constexpr int kMaxSegments = 256;
constexpr int kMaxRepeat = 1024;
// The root is at depth 0, so depths 0 to 8 are built and deeper nodes are dropped.
constexpr int kMaxDepth = 8;
constexpr int kMaxSurface = 63;
constexpr std::size_t kMaxVertices = 4u << 20;

// Indices count from this Geo's own first vertex, so whoever copies one into a larger array must
// add the offset, as append and build_mesh do.
struct Geo {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        vertices.push_back({p, n, uv});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // The corners must follow the outline in order: both triangles share the diagonal a-c and take
    // their winding from it.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

// --- tolerant field readers ---

float num(const json& j, const char* key, float def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : def;
}

// Zero and negative values fall back to the default instead of being clamped, so callers may
// divide by the result as long as def is positive.
float positive(const json& j, const char* key, float def) {
    float v = num(j, key, def);
    return v > 0 ? v : def;
}

int integer(const json& j, const char* key, int def, int lo, int hi) {
    // Clamping happens before rounding, so a huge number in the data cannot overflow the
    // conversion. 2.5 becomes 3.
    float v = std::clamp(num(j, key, static_cast<float>(def)), float(lo), float(hi));
    return static_cast<int>(std::lround(v));
}

bool flag(const json& j, const char* key, bool def) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}

// Reads up to N numbers from an array; a lone number fills every component
// when `splat` is set (a uniform scale).
template <int N>
glm::vec<N, float> vec(const json& j, const char* key, glm::vec<N, float> def, bool splat = false) {
    if (!j.is_object()) return def;
    auto it = j.find(key);
    if (it == j.end()) return def;
    if (splat && it->is_number()) return glm::vec<N, float>(it->get<float>());
    if (!it->is_array()) return def;
    glm::vec<N, float> out = def;
    // Components that are absent or not numbers keep their default: a box size of [2] reads as (2,
    // 1, 1).
    for (int i = 0; i < N && i < static_cast<int>(it->size()); ++i)
        if ((*it)[i].is_number()) out[i] = (*it)[i].get<float>();
    return out;
}

// --- surfaces of revolution about y ---

struct ProfilePoint {
    float r, y;       // distance from the axis, height
    glm::vec2 n;      // normal in the (r, y) plane
    float v;          // texture row
};

// The profile runs top to bottom along the outside, so (r, y) normals point
// away from the axis; points with r == 0 are poles.
void lathe(Geo& g, const std::vector<ProfilePoint>& profile, int segments) {
    std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
    // A row has one vertex more than there are segments: the last lies where the first does but
    // has u = 1 instead of 0, so the texture does not run backwards across the closing segment.
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile) {
        for (int k = 0; k <= segments; ++k) {
            float a = 2 * kPi * k / segments;
            glm::vec3 dir(std::sin(a), 0, std::cos(a));
            glm::vec3 n = glm::normalize(dir * p.n.x + glm::vec3(0, p.n.y, 0));
            g.add(dir * p.r + glm::vec3(0, p.y, 0), n, {float(k) / segments, p.v});
        }
    }
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        bool top_pole = profile[i].r <= 0, bottom_pole = profile[i + 1].r <= 0;
        // Two neighbouring points on the axis span a line, which has no surface.
        if (top_pole && bottom_pole) continue;
        for (int k = 0; k < segments; ++k) {
            std::uint32_t a = base + i * row + k, a1 = a + 1;  // upper row
            std::uint32_t b = a + row, b1 = b + 1;              // lower row
            // At a pole the vertices of the row share one position, so one half of the quad has no
            // area and is left out.
            if (top_pole) g.tri(b, b1, a1);
            else if (bottom_pole) g.tri(b, a1, a);
            else g.quad(b, b1, a1, a);
        }
    }
}

// A flat fan or ring in the xz plane at height y, facing +y (up) or -y.
void disc(Geo& g, float outer, float inner, float y, int segments, bool up) {
    glm::vec3 n(0, up ? 1.f : -1.f, 0);
    // The outer circle touches the edges of the texture square. A ring divides by the outer radius
    // too, so it shows the same part of the picture as a full disc with its middle cut out.
    auto uv = [&](glm::vec3 p) { return glm::vec2(0.5f + p.x / (2 * outer), 0.5f + p.z / (2 * outer)); };
    std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
    for (int k = 0; k <= segments; ++k) {
        float a = 2 * kPi * k / segments;
        glm::vec3 p(std::sin(a) * outer, y, std::cos(a) * outer);
        g.add(p, n, uv(p));
    }
    if (inner > 0) {
        for (int k = 0; k <= segments; ++k) {
            float a = 2 * kPi * k / segments;
            glm::vec3 p(std::sin(a) * inner, y, std::cos(a) * inner);
            g.add(p, n, uv(p));
        }
        std::uint32_t in = base + segments + 1;
        for (int k = 0; k < segments; ++k) {
            // The order is reversed for a disc facing down, so that the winding agrees with the
            // normal.
            if (up) g.quad(in + k, base + k, base + k + 1, in + k + 1);
            else g.quad(in + k, in + k + 1, base + k + 1, base + k);
        }
    } else {
        std::uint32_t c = g.add({0, y, 0}, n, {0.5f, 0.5f});
        for (int k = 0; k < segments; ++k) {
            if (up) g.tri(c, base + k, base + k + 1);
            else g.tri(c, base + k + 1, base + k);
        }
    }
}

// --- primitives ---

void make_box(const json& j, Geo& g) {
    // abs keeps a negative size from turning the box inside out.
    glm::vec3 size = glm::abs(vec<3>(j, "size", glm::vec3(1), true));
    glm::vec3 h = size * 0.5f;
    bool world = flag(j, "uv_world", false);
    // normal, texture "up"; right = cross(up, normal) keeps each face counter-clockwise
    const glm::vec3 faces[6][2] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
        {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, -1}}, {{0, -1, 0}, {0, 0, 1}},
    };
    for (const auto& f : faces) {
        glm::vec3 n = f[0], up = f[1], right = glm::cross(up, n);
        // The absolute axis picks the matching side length. For a size of (4, 2, 1) the +x face
        // has du = 1 and dv = 2, and with uv_world its texture runs over 1 x 2 units.
        float du = glm::dot(glm::abs(right), size), dv = glm::dot(glm::abs(up), size);
        glm::vec2 uvs = world ? glm::vec2(du, dv) : glm::vec2(1);
        glm::vec3 c = n * glm::dot(glm::abs(n), h);
        glm::vec3 r = right * (du * 0.5f), u = up * (dv * 0.5f);
        // Faces do not share corners, because each needs its own normal and uv: 24 vertices for a
        // box.
        std::uint32_t a = g.add(c - r - u, n, glm::vec2(0, 1) * uvs);
        std::uint32_t b = g.add(c + r - u, n, glm::vec2(1, 1) * uvs);
        std::uint32_t d = g.add(c + r + u, n, glm::vec2(1, 0) * uvs);
        std::uint32_t e = g.add(c - r + u, n, glm::vec2(0, 0) * uvs);
        g.quad(a, b, d, e);
    }
}

void make_plane(const json& j, Geo& g) {
    glm::vec2 size = glm::abs(vec<2>(j, "size", glm::vec2(1), true));
    // The conversion to integers cuts off the fraction before the clamp, so 2.9 gives 2 divisions
    // and 0.5 is raised to 1.
    glm::ivec2 div = glm::clamp(glm::ivec2(vec<2>(j, "divisions", glm::vec2(1), true)), 1, kMaxSegments);
    bool world = flag(j, "uv_world", false);
    // Where this plane's corner falls in a larger one's texture: pieces of
    // one floor cut round a gap keep one pattern.
    const glm::vec2 offset = vec<2>(j, "uv_offset", glm::vec2(0), true);
    std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
    for (int zi = 0; zi <= div.y; ++zi) {
        for (int xi = 0; xi <= div.x; ++xi) {
            glm::vec2 t(float(xi) / div.x, float(zi) / div.y);
            glm::vec3 p((t.x - 0.5f) * size.x, 0, (t.y - 0.5f) * size.y);
            g.add(p, {0, 1, 0}, (world ? t * size : t) + offset);
        }
    }
    const std::uint32_t row = div.x + 1;
    for (int zi = 0; zi < div.y; ++zi)
        for (int xi = 0; xi < div.x; ++xi) {
            // Rows run from -z to +z, so the next row is the nearer one when looking along -z.
            // Going round from near to far makes the face point up.
            std::uint32_t far = base + zi * row + xi, near = far + row;
            g.quad(near, near + 1, far + 1, far);
        }
}

void make_disc(const json& j, Geo& g) {
    float r = positive(j, "radius", 0.5f);
    // The hole stops at 99.9% of the radius, so the ring always keeps some width.
    float inner = std::clamp(num(j, "inner_radius", 0), 0.f, r * 0.999f);
    disc(g, r, inner, 0, integer(j, "segments", 24, 3, kMaxSegments), true);
}

void make_cylinder(const json& j, Geo& g) {
    float rb = std::max(0.f, num(j, "radius", 0.5f));
    // Without radius_top the sides are straight; a value of 0 gives a cone, whose tip lathe treats
    // as a pole.
    float rt = std::max(0.f, num(j, "radius_top", rb));
    float h = positive(j, "height", 1);
    int seg = integer(j, "segments", 16, 3, kMaxSegments);
    if (rb <= 0 && rt <= 0) return;
    // This is perpendicular to the side, which runs along (rb - rt, -h). A cone of radius 1 and
    // height 1 gets (1, 1) / sqrt(2), tilted up by 45 degrees.
    glm::vec2 n = glm::normalize(glm::vec2(h, rb - rt));
    lathe(g, {{rt, h / 2, n, 0}, {rb, -h / 2, n, 1}}, seg);
    if (flag(j, "caps", true)) {
        if (rt > 0) disc(g, rt, 0, h / 2, seg, true);
        if (rb > 0) disc(g, rb, 0, -h / 2, seg, false);
    }
}

void make_sphere(const json& j, Geo& g) {
    float r = positive(j, "radius", 0.5f);
    bool dome = flag(j, "hemisphere", false);
    int rings = integer(j, "rings", dome ? 6 : 12, 2, kMaxSegments);
    int seg = integer(j, "segments", 16, 3, kMaxSegments);
    float end = dome ? kPi / 2 : kPi;
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= rings; ++i) {
        float phi = end * i / rings;
        glm::vec2 n(std::sin(phi), std::cos(phi));
        // In floats the sine of pi is not exactly 0, and lathe recognises a pole by r <= 0, so the
        // bottom pole's normal and radius are set by hand.
        if (i == rings && !dome) n = {0, -1};
        prof.push_back({i == 0 || (i == rings && !dome) ? 0.f : r * n.x, r * n.y, n, float(i) / rings});
    }
    lathe(g, prof, seg);
    // The flat base is left open unless caps is set, unlike the cylinder, which is closed by
    // default.
    if (dome && flag(j, "caps", false)) disc(g, r, 0, 0, seg, false);
}

void make_capsule(const json& j, Geo& g) {
    float r = positive(j, "radius", 0.25f);
    // The height includes both round ends, so it cannot be less than two radii. With radius 0.25
    // and height 1, half is 0.25 and the straight part is 0.5 long.
    float h = std::max(num(j, "height", 1), 2 * r);
    int rings = integer(j, "rings", 4, 1, kMaxSegments);
    int seg = integer(j, "segments", 16, 3, kMaxSegments);
    float half = h / 2 - r;
    std::vector<ProfilePoint> prof;
    // The first pass makes the upper dome from the pole to the equator, the second the lower one.
    // The equator is thus emitted twice, at +half and -half, and the band lathe puts between the
    // two is the straight wall.
    for (int end = 0; end < 2; ++end) {
        for (int i = 0; i <= rings; ++i) {
            float phi = kPi / 2 * (end + float(i) / rings);
            glm::vec2 n(std::sin(phi), std::cos(phi));
            bool pole = (end == 0 && i == 0) || (end == 1 && i == rings);
            if (pole) n = {0, end == 0 ? 1.f : -1.f};
            float y = r * n.y + (end == 0 ? half : -half);
            // v follows the height rather than the angle: 0 at the top pole, 1 at the bottom one.
            prof.push_back({pole ? 0.f : r * n.x, y, n, (h / 2 - y) / h});
        }
    }
    lathe(g, prof, seg);
}

void make_torus(const json& j, Geo& g) {
    float big = positive(j, "radius", 0.5f);
    // A tube thicker than the ring's radius would push the profile across the axis, so it is
    // limited to that radius.
    float tube = std::min(positive(j, "tube", 0.1f), big);
    int seg = integer(j, "segments", 24, 3, kMaxSegments);
    int sides = integer(j, "sides", 12, 3, kMaxSegments);
    std::vector<ProfilePoint> prof;
    // The last point repeats the first with v = 1 and closes the tube. With 4 sides the normals go
    // (1, 0), (0, -1), (-1, 0), (0, 1) and back to (1, 0).
    for (int i = 0; i <= sides; ++i) {
        float psi = -2 * kPi * i / sides;  // clockwise in (r, y): down the outer rim first
        glm::vec2 n(std::cos(psi), std::sin(psi));
        prof.push_back({big + tube * n.x, tube * n.y, n, float(i) / sides});
    }
    lathe(g, prof, seg);
}

void make_arch(const json& j, Geo& g) {
    float r = positive(j, "radius", 2.5f);
    float wall = std::max(0.f, num(j, "wall", num(j, "wall_height", 1.5f)));
    float len = positive(j, "length", 10);
    int seg = integer(j, "segments", 16, 2, kMaxSegments);
    int lseg = integer(j, "length_segments", 1, 1, kMaxSegments);
    bool inside = flag(j, "inside", false);

    // Cross-section counter-clockwise seen from +z: right wall up, over the
    // vault, left wall down.
    std::vector<glm::vec2> pts, nrm;
    // The foot of the wall has the same normal as the vault's first point, so the two shade as one
    // smooth surface. Without a wall the foot would coincide with that point, so it is left out.
    if (wall > 0) pts.push_back({r, 0}), nrm.push_back({1, 0});
    for (int i = 0; i <= seg; ++i) {
        float a = kPi * i / seg;
        glm::vec2 n(std::cos(a), std::sin(a));
        pts.push_back(glm::vec2(0, wall) + n * r);
        nrm.push_back(n);
    }
    if (wall > 0) pts.push_back({-r, 0}), nrm.push_back({-1, 0});

    // Distance along the cross-section, used as u so that the texture keeps its scale round the
    // bend. With a wall of 1.5 the vault starts at u = 1.5.
    std::vector<float> across(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) across[i] = across[i - 1] + glm::distance(pts[i - 1], pts[i]);

    std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
    const std::uint32_t row = static_cast<std::uint32_t>(pts.size());
    for (int s = 0; s <= lseg; ++s) {
        float z = len / 2 - len * s / lseg;  // near end first
        for (std::size_t i = 0; i < pts.size(); ++i) {
            glm::vec3 n(nrm[i], 0);
            if (inside) n = -n;
            g.add({pts[i], z}, n, {across[i], len / 2 - z});
        }
    }
    for (int s = 0; s < lseg; ++s)
        for (std::uint32_t i = 0; i + 1 < row; ++i) {
            std::uint32_t an = base + s * row + i, af = an + row;  // a: this point, near/far
            std::uint32_t bn = an + 1, bf = af + 1;
            // The order flips together with the normals above; changing one without the other
            // would leave faces whose winding and lighting disagree.
            if (inside) g.quad(an, bn, bf, af);
            else g.quad(an, af, bf, bn);
        }
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 just shape how it leaves and
// arrives.
glm::vec3 catmull_rom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                   (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

void make_tube(const json& j, Geo& g) {
    std::vector<glm::vec3> ctrl;
    if (auto it = j.find("points"); it != j.end() && it->is_array()) {
        for (const json& p : *it) {
            if (!p.is_array() || p.size() < 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
                continue;
            glm::vec3 v(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
            // Repeated points are dropped, since a step of no length has no direction to build a
            // tangent from.
            if (ctrl.empty() || glm::distance(ctrl.back(), v) > 1e-5f) ctrl.push_back(v);
        }
    }
    if (ctrl.size() < 2) return;
    float radius = positive(j, "radius", 0.03f);
    int sides = integer(j, "sides", 8, 3, kMaxSegments);
    int smooth = integer(j, "smooth", 4, 1, 32);

    std::vector<glm::vec3> pts;
    for (std::size_t i = 0; i + 1 < ctrl.size(); ++i) {
        // The first and last spans lack an outer neighbour, so the end point itself stands in for
        // it.
        glm::vec3 p0 = ctrl[i ? i - 1 : 0], p3 = ctrl[std::min(i + 2, ctrl.size() - 1)];
        // A span emits its start but not its end, which the next span supplies; the very last
        // point is added afterwards. Three control points with smooth 4 give 2 x 4 + 1 = 9 points.
        for (int s = 0; s < smooth; ++s) pts.push_back(catmull_rom(p0, ctrl[i], ctrl[i + 1], p3, float(s) / smooth));
    }
    pts.push_back(ctrl.back());

    // Frames carried along the curve so the tube does not twist.
    std::vector<glm::vec3> tangent(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // The direction is taken between the two neighbours, or from one side at the ends, so a
        // ring at a bend leans halfway between its two spans.
        glm::vec3 d = pts[std::min(i + 1, pts.size() - 1)] - pts[i ? i - 1 : 0];
        tangent[i] = glm::length(d) > 1e-9f ? glm::normalize(d) : (i ? tangent[i - 1] : glm::vec3(0, 0, 1));
    }
    // The starting vector must not be nearly parallel to the first tangent, or nothing usable
    // would remain after the projection below.
    glm::vec3 n = std::abs(tangent[0].y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    float along = 0;
    std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
    const std::uint32_t row = sides + 1;
    std::vector<std::pair<glm::vec3, glm::vec3>> frames;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        glm::vec3 t = tangent[i];
        glm::vec3 projected = n - glm::dot(n, t) * t;
        // Each ring starts from the previous ring's n with the part along the new tangent removed.
        // If almost nothing remains, the old n is kept rather than normalising a vector near zero.
        if (glm::length(projected) > 1e-6f) n = glm::normalize(projected);
        glm::vec3 b = glm::cross(t, n);
        frames.push_back({n, b});
        if (i) along += glm::distance(pts[i - 1], pts[i]);
        for (int k = 0; k <= sides; ++k) {
            float a = 2 * kPi * k / sides;
            glm::vec3 dir = std::cos(a) * n + std::sin(a) * b;
            g.add(pts[i] + dir * radius, dir, {float(k) / sides, along});
        }
    }
    for (std::uint32_t i = 0; i + 1 < pts.size(); ++i)
        for (int k = 0; k < sides; ++k) {
            std::uint32_t a = base + i * row + k, c = a + row;
            g.quad(a, a + 1, c + 1, c);
        }
    if (flag(j, "caps", false)) {
        for (int end = 0; end < 2; ++end) {
            std::size_t i = end ? pts.size() - 1 : 0;
            glm::vec3 out = end ? tangent[i] : -tangent[i];
            // The caps get vertices of their own because their normals point along the tube, not
            // outwards from it.
            std::uint32_t first = static_cast<std::uint32_t>(g.vertices.size());
            for (int k = 0; k <= sides; ++k) {
                float a = 2 * kPi * k / sides;
                glm::vec3 dir = std::cos(a) * frames[i].first + std::sin(a) * frames[i].second;
                g.add(pts[i] + dir * radius, out, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
            }
            std::uint32_t c = g.add(pts[i], out, {0.5f, 0.5f});
            for (int k = 0; k < sides; ++k) {
                if (end) g.tri(c, first + k, first + k + 1);
                else g.tri(c, first + k + 1, first + k);
            }
        }
    }
}

using Maker = void (*)(const json&, Geo&);

// An unknown name gives null, and node then leaves that part out.
Maker find_maker(const std::string& prim) {
    static const std::pair<const char*, Maker> table[] = {
        {"box", make_box},         {"plane", make_plane},     {"disc", make_disc},
        {"cylinder", make_cylinder}, {"sphere", make_sphere}, {"capsule", make_capsule},
        {"torus", make_torus},     {"arch", make_arch},       {"tube", make_tube},
    };
    for (const auto& [name, fn] : table)
        if (prim == name) return fn;
    return nullptr;
}

// --- assembly ---

glm::mat4 rotation(glm::vec3 deg) {
    // The factors apply from right to left, so a point turns about z first, then x, then y. The
    // angles in the data are degrees.
    glm::vec3 r = glm::radians(deg);
    glm::mat4 m(1);
    m = glm::rotate(m, r.y, {0, 1, 0});
    m = glm::rotate(m, r.x, {1, 0, 0});
    return glm::rotate(m, r.z, {0, 0, 1});
}

glm::mat4 local_matrix(const json& j) {
    // A point is scaled, then turned, then moved: with scale 2 and pos (1, 0, 0), the point (1, 0,
    // 0) ends at (3, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1), vec<3>(j, "pos", glm::vec3(0)));
    m = m * rotation(vec<3>(j, "rot", glm::vec3(0)));
    return glm::scale(m, vec<3>(j, "scale", glm::vec3(1), true));
}

// Gathers the geometry of one mesh by surface slot. Use a fresh one per mesh, since the slots and
// the vertex total carry on from call to call.
class Assembler {
public:
    std::map<int, Geo> surfaces;

    void node(const json& j, const glm::mat4& parent, int surface, glm::vec2 uv_scale, int depth) {
        if (!j.is_object() || depth > kMaxDepth) return;
        // A node without a surface of its own inherits its parent's, while uv_scale below
        // multiplies with the parent's.
        surface = std::clamp(integer(j, "surface", surface, 0, kMaxSurface), 0, kMaxSurface);
        uv_scale *= vec<2>(j, "uv_scale", glm::vec2(1), true);
        glm::mat4 local = local_matrix(j);

        int count = 1;
        glm::vec3 step(0), rot_step(0);
        if (auto it = j.find("repeat"); it != j.end() && it->is_object()) {
            count = integer(*it, "count", 1, 0, kMaxRepeat);
            step = vec<3>(*it, "step", glm::vec3(0));
            rot_step = vec<3>(*it, "rot_step", glm::vec3(0));
        }

        auto parts = j.find("parts");
        bool group = parts != j.end() && parts->is_array();
        // A primitive is generated once here and then copied for each repeat; a group instead
        // visits its children again for each copy.
        Geo prim;
        if (!group) {
            auto p = j.find("prim");
            Maker make = p != j.end() && p->is_string() ? find_maker(p->get<std::string>()) : nullptr;
            if (!make) return;
            make(j, prim);
        }
        for (int i = 0; i < count; ++i) {
            // The repeat acts outside the node's own placement, so rot_step swings a shifted part
            // round the parent's origin. With pos (1, 0, 0), count 4 and a rot_step of 90 about y,
            // the copies land at (1, 0, 0), (0, 0, -1), (-1, 0, 0) and (0, 0, 1).
            glm::mat4 copy = glm::translate(glm::mat4(1), step * float(i)) * rotation(rot_step * float(i));
            glm::mat4 world = parent * copy * local;
            if (group) {
                for (const json& child : *parts) node(child, world, surface, uv_scale, depth + 1);
            } else {
                append(prim, world, surfaces[surface], uv_scale);
            }
        }
    }

private:
    std::size_t total_ = 0;

    void append(const Geo& src, const glm::mat4& m, Geo& dst, glm::vec2 uv_scale) {
        glm::mat3 lin(m);
        float det = glm::determinant(lin);
        // A matrix that flattens the shape has no inverse for the normals below. A copy that would
        // pass the vertex limit is dropped whole, so no index is left without its vertex.
        if (std::abs(det) < 1e-12f || total_ + src.vertices.size() > kMaxVertices) return;
        total_ += src.vertices.size();
        // Normals need the inverse transpose to stay perpendicular under uneven scale. Stretching
        // x by 2 turns the normal (1, 1, 0) into (0.5, 1, 0), which still meets the stretched edge
        // (2, -1, 0) at a right angle.
        glm::mat3 normal_m = glm::transpose(glm::inverse(lin));
        std::uint32_t base = static_cast<std::uint32_t>(dst.vertices.size());
        for (const Vertex& v : src.vertices) {
            glm::vec3 n = normal_m * v.normal;
            float len = glm::length(n);
            dst.vertices.push_back({glm::vec3(m * glm::vec4(v.pos, 1)), len > 0 ? n / len : n, v.uv * uv_scale});
        }
        bool mirrored = det < 0;  // a negative scale turns faces inside out unless the winding flips
        for (std::size_t i = 0; i + 2 < src.indices.size(); i += 3) {
            std::uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
            if (mirrored) std::swap(b, c);
            dst.tri(base + a, base + b, base + c);
        }
    }
};

}  // namespace

std::shared_ptr<Mesh> build_mesh(const json& desc) {
    Assembler as;
    as.node(desc, glm::mat4(1), 0, glm::vec2(1), 0);
    auto mesh = std::make_shared<Mesh>();
    // The map is ordered, so its last key is the highest slot. If just slots 0 and 3 are used,
    // four entries are made and 1 and 2 keep their default range.
    int slots = as.surfaces.empty() ? 0 : as.surfaces.rbegin()->first + 1;
    mesh->surfaces.resize(slots);
    for (auto& [slot, geo] : as.surfaces) {
        // Must be read before the insert: it is the offset that moves this slot's indices to where
        // its vertices land in the joined array.
        auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        mesh->surfaces[slot].first = static_cast<std::uint32_t>(mesh->indices.size());
        mesh->surfaces[slot].count = static_cast<std::uint32_t>(geo.indices.size());
        mesh->vertices.insert(mesh->vertices.end(), geo.vertices.begin(), geo.vertices.end());
        for (std::uint32_t i : geo.indices) mesh->indices.push_back(base + i);
    }
    mesh->compute_bounds();
    return mesh;
}

std::shared_ptr<Mesh> mesh_from_description(ResourceLibrary& lib, const json& desc) {
    // The whole description as text is the key. Objects list their keys sorted, so the order in
    // the source does not matter, but 1 and 1.0 print differently and give separate meshes.
    std::string key = desc.dump();
    if (auto m = lib.mesh(key)) return m;
    auto m = build_mesh(desc);
    lib.put_mesh(key, m);
    return m;
}

}  // namespace plat
