// Procedural meshes from data: counts, winding that matches the normals (a
// wrong one shows as see-through models with back-face culling on), tunnel
// normals facing in, copies laid out in one mesh, slots, bounds and data
// that must not crash the game.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/mesh_builder.h"

using namespace plat;
using nlohmann::json;

namespace {

// Feeds small JSON descriptions to build_mesh and compares the returned vertices, indices,
// surfaces and bounds with values worked out by hand. The helpers recompute geometry straight from
// the index buffer: a face normal is the cross product of two edges, and miswound holds it against
// the normals stored in the vertices. Outward or inward facing is judged separately against a
// known inner point, since winding and normals that are both flipped would still agree with each
// other. The tests share no mesh, so their order doesn't matter.
glm::vec3 face_normal(const Mesh& m, std::size_t tri, float* area = nullptr) {
    const glm::vec3& a = m.vertices[m.indices[tri * 3]].pos;
    const glm::vec3& b = m.vertices[m.indices[tri * 3 + 1]].pos;
    const glm::vec3& c = m.vertices[m.indices[tri * 3 + 2]].pos;
    // The cross product points to the side from which a, b, c run counter-clockwise, and its
    // length is twice the triangle's area. For (0, 0, 0), (1, 0, 0), (0, 1, 0) it is (0, 0, 1), so
    // the area is 0.5.
    glm::vec3 n = glm::cross(b - a, c - a);
    if (area) *area = glm::length(n) / 2;
    // A triangle without area gives back the zero vector, because normalising it would divide by
    // zero and put NaN into the callers' dot products.
    return glm::length(n) > 0 ? glm::normalize(n) : n;
}

// For a convex shape around the origin the mean of the corners doubles as an outward direction,
// which is how the box and closed-shape tests use it.
glm::vec3 centroid(const Mesh& m, std::size_t tri) {
    glm::vec3 s(0);
    for (int k = 0; k < 3; ++k) s += m.vertices[m.indices[tri * 3 + k]].pos;
    return s / 3.f;
}

// Triangles whose counter-clockwise face disagrees with their vertex normals.
int miswound(const Mesh& m) {
    int bad = 0;
    for (std::size_t t = 0; t < m.indices.size() / 3; ++t) {
        float area;
        glm::vec3 f = face_normal(m, t, &area);
        // A collapsed triangle has no dependable direction: its zero normal would give a dot
        // product of 0 and be counted as bad.
        if (area < 1e-7f) continue;  // poles and cone tips
        glm::vec3 vn(0);
        // The sum stays unnormalised, as only the sign of the dot product matters. On curved
        // surfaces the three normals differ, and their sum stands for the direction of the whole
        // triangle.
        for (int k = 0; k < 3; ++k) vn += m.vertices[m.indices[t * 3 + k]].normal;
        if (glm::dot(f, vn) <= 0) ++bad;
    }
    return bad;
}

// Holds when the indices form whole triangles, point at existing vertices, and no surface reaches
// past the index buffer. An empty mesh passes, so tests that need geometry also check the triangle
// count.
bool indices_valid(const Mesh& m) {
    if (m.indices.size() % 3) return false;
    for (auto i : m.indices)
        if (i >= m.vertices.size()) return false;
    // An empty surface may start right at the end of the buffer, as first + count is then equal to
    // the size, not above it.
    for (const auto& s : m.surfaces)
        if (s.first + s.count > m.indices.size() || s.count % 3) return false;
    return true;
}

std::size_t triangles(const Mesh& m) { return m.indices.size() / 3; }

// Uses EXPECT on each axis, so one failure still reports the other two. The tolerance is absolute,
// in the units of the mesh.
void expect_vec(glm::vec3 got, glm::vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

TEST(MeshBuilderBox, CountsNormalsAndUvs) {
    auto m = build_mesh(json::parse(R"({"prim": "box", "size": [2, 1, 4]})"));
    // Six faces with four corners of their own: a corner shared by three faces needs three
    // different normals, so the eight positions become 24 vertices. Two triangles a face make 6 *
    // 2 * 3 = 36 indices.
    EXPECT_EQ(m->vertices.size(), 24u);
    EXPECT_EQ(m->indices.size(), 36u);
    ASSERT_EQ(m->surfaces.size(), 1u);
    EXPECT_EQ(m->surfaces[0].first, 0u);
    EXPECT_EQ(m->surfaces[0].count, 36u);
    for (std::size_t t = 0; t < triangles(*m); ++t) {
        glm::vec3 f = face_normal(*m, t);
        // The box is centred on the origin, so a triangle's centroid points outward and must lie
        // on the same side as its face normal.
        EXPECT_GT(glm::dot(f, centroid(*m, t)), 0) << "triangle " << t << " faces into the box";
    }
    for (const Vertex& v : m->vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-5);
        // flat faces: the normal is the one axis on which the vertex sits on the surface
        glm::vec3 half(1, 0.5f, 2);
        // The sign is what this catches: at x = 1 the normal (1, 0, 0) gives 1 on both sides,
        // while (-1, 0, 0) would give -1 against 1.
        EXPECT_NEAR(glm::dot(v.normal, v.pos), glm::dot(glm::abs(v.normal), half), 1e-5);
        EXPECT_GE(v.uv.x, 0);
        EXPECT_LE(v.uv.x, 1);
        EXPECT_GE(v.uv.y, 0);
        EXPECT_LE(v.uv.y, 1);
    }
    EXPECT_EQ(miswound(*m), 0);
    expect_vec(m->aabb_min, {-1, -0.5f, -2});
    expect_vec(m->aabb_max, {1, 0.5f, 2});
}

TEST(MeshBuilderBox, WorldUvsMeasureMetresAndUprightOnSides) {
    auto m = build_mesh(json::parse(R"({"prim": "box", "size": [0.2, 0.3, 6], "uv_world": true})"));
    float max_v = 0;
    for (const Vertex& v : m->vertices) max_v = std::max({max_v, v.uv.x, v.uv.y});
    // With uv_world the longest side, 6, shows up as the largest coordinate; without it the uvs of
    // a box stay within 0 to 1, as the test above checks.
    EXPECT_NEAR(max_v, 6, 1e-5);
    // on a side face the top edge maps to the top row of the image (v = 0)
    for (const Vertex& v : m->vertices) {
        // Comparing the two conditions works both ways: a top vertex must have v = 0 and a bottom
        // one must not.
        if (v.normal.x > 0.5f) {
            EXPECT_EQ(v.uv.y == 0, v.pos.y > 0);
        }
    }
}

// A floor cut into pieces round a gap keeps one pattern: each piece, offset
// by where its corner falls, maps every point to the uv the whole floor gives it.
TEST(MeshBuilderPlane, PiecesWithAnOffsetContinueTheWholeFloorsUvs) {
    struct Piece {
        const char* data;  // the piece as scene data
    };
    // The offset is the piece's low corner measured from the floor's corner. The second piece is 3
    // deep around z 8.5, so it starts at z 7 and gets [0, 7]. The third is 1.5 by 1.2 around
    // (1.25, 4), so it starts at x 0.5 and z 3.4, and 0.5 + 2 gives [2.5, 3.4].
    const Piece pieces[] = {
        {R"({"prim": "plane", "size": [4, 10], "pos": [0, 0, 5], "uv_world": true})"},  // the whole floor
        {R"({"prim": "plane", "size": [4, 3], "pos": [0, 0, 8.5], "uv_world": true, "uv_offset": [0, 7]})"},
        {R"({"prim": "plane", "size": [1.5, 1.2], "divisions": [1, 2], "pos": [1.25, 0, 4], "uv_world": true,
             "uv_offset": [2.5, 3.4]})"},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.data);
        auto m = build_mesh(json::parse(p.data));
        // Without vertices the loop below would check nothing and pass.
        ASSERT_FALSE(m->vertices.empty());
        // The whole floor's corner is at x -2, z 0.
        for (const Vertex& v : m->vertices) expect_vec(glm::vec3(v.uv, 0), {v.pos.x + 2, v.pos.z, 0});
    }
}

// Every primitive: valid indices, unit normals, winding that matches them.
TEST(MeshBuilderPrimitives, WindingAgreesWithNormals) {
    // The mirrored specs at the end matter most: a negative scale on one axis turns
    // counter-clockwise triangles clockwise, so the index order has to be swapped back to agree
    // with the normals. The cones with a zero radius cover triangles that may collapse at the tip,
    // which miswound skips.
    const char* specs[] = {
        R"({"prim": "box"})",
        R"({"prim": "plane", "size": [3, 10], "divisions": [3, 5]})",
        R"({"prim": "disc", "radius": 0.4})",
        R"({"prim": "disc", "radius": 0.4, "inner_radius": 0.3})",
        R"({"prim": "cylinder", "radius": 0.3, "height": 0.8, "segments": 12})",
        R"({"prim": "cylinder", "radius": 0.3, "radius_top": 0, "height": 1})",
        R"({"prim": "cylinder", "radius": 0, "radius_top": 0.5, "height": 1})",
        R"({"prim": "cylinder", "radius": 0.5, "radius_top": 0.2, "caps": false})",
        R"({"prim": "sphere", "radius": 1, "rings": 6, "segments": 8})",
        R"({"prim": "sphere", "radius": 1, "hemisphere": true, "caps": true})",
        R"({"prim": "capsule", "radius": 0.2, "height": 1})",
        R"({"prim": "torus", "radius": 1, "tube": 0.25})",
        R"({"prim": "arch", "radius": 2, "wall": 1, "length": 8})",
        R"({"prim": "arch", "radius": 2, "wall": 0, "length": 8, "inside": true, "length_segments": 4})",
        R"({"prim": "tube", "points": [[0, 0, 0], [1, 0.5, 0], [1, 1, -1], [0, 2, -1]], "radius": 0.05, "caps": true})",
        R"({"prim": "box", "scale": [-1, 1, 1]})",
        R"({"prim": "cylinder", "scale": [1, -2, 1], "rot": [30, 40, 50]})",
    };
    for (const char* s : specs) {
        SCOPED_TRACE(s);
        auto m = build_mesh(json::parse(s));
        ASSERT_GT(triangles(*m), 0u);
        EXPECT_TRUE(indices_valid(*m));
        // A scale such as [1, -2, 1] changes the length of a normal along y, so unit length holds
        // only if normals are normalised after the transform.
        for (const Vertex& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
        EXPECT_EQ(miswound(*m), 0);
    }
}

// Closed shapes around the origin: every normal points away from the centre.
TEST(MeshBuilderPrimitives, ClosedShapesFaceOutward) {
    // The origin lies inside these convex shapes, so an outward normal has a positive dot product
    // with its own position. This finds a shape turned inside out as a whole, which miswound would
    // accept.
    const char* specs[] = {
        R"({"prim": "cylinder"})",
        R"({"prim": "cylinder", "radius_top": 0})",
        R"({"prim": "sphere"})",
        R"({"prim": "capsule", "height": 2})",
        R"({"prim": "box", "scale": [-2, 1, 1], "rot": [0, 90, 0]})",
    };
    for (const char* s : specs) {
        SCOPED_TRACE(s);
        auto m = build_mesh(json::parse(s));
        for (const Vertex& v : m->vertices) EXPECT_GT(glm::dot(v.normal, v.pos), 0);
        for (std::size_t t = 0; t < triangles(*m); ++t) {
            float area;
            glm::vec3 f = face_normal(*m, t, &area);
            // The zero normal of a collapsed triangle gives a dot product of exactly 0, which
            // would fail the strict comparison.
            if (area > 1e-7f) {
                EXPECT_GT(glm::dot(f, centroid(*m, t)), 0);
            }
        }
    }
}

TEST(MeshBuilderPrimitives, SizesMatchTheDescription) {
    // Most shapes are centred on the origin, but the hemisphere and the arch stand on y = 0: the
    // arch is wall 1.5 plus radius 2.5, so 4 high. A capsule's height includes its round ends, so
    // 3 gives -1.5 to 1.5. Turning the [2, 4, 6] box by 90 degrees about y swaps its half sizes 1
    // and 3.
    struct Case {
        const char* desc;
        glm::vec3 min, max;
    } cases[] = {
        {R"({"prim": "cylinder", "radius": 0.5, "height": 2})", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {R"({"prim": "sphere", "radius": 2, "hemisphere": true})", {-2, 0, -2}, {2, 2, 2}},
        {R"({"prim": "capsule", "radius": 0.5, "height": 3})", {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {R"({"prim": "torus", "radius": 1, "tube": 0.25})", {-1.25f, -0.25f, -1.25f}, {1.25f, 0.25f, 1.25f}},
        {R"({"prim": "plane", "size": [3, 60]})", {-1.5f, 0, -30}, {1.5f, 0, 30}},
        {R"({"prim": "arch", "radius": 2.5, "wall": 1.5, "length": 10})", {-2.5f, 0, -5}, {2.5f, 4, 5}},
        {R"({"prim": "box", "size": [2, 4, 6], "pos": [1, 0, 0]})", {0, -2, -3}, {2, 2, 3}},
        {R"({"prim": "box", "size": [2, 4, 6], "rot": [0, 90, 0]})", {-3, -2, -1}, {3, 2, 1}},
        {R"({"prim": "box", "scale": 3})", {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        auto m = build_mesh(json::parse(c.desc));
        // Bounds follow the vertices, so a round shape reaches its full size only where a vertex
        // sits at the extreme; the wider tolerance leaves a little room for that.
        expect_vec(m->aabb_min, c.min, 2e-3f);
        expect_vec(m->aabb_max, c.max, 2e-3f);
    }
}

TEST(MeshBuilderArch, InsideNormalsFaceTheAxisAndUvsTileInMetres) {
    const float wall = 1.5f, radius = 2.5f, length = 12;
    auto desc = json::parse(R"({"prim": "arch", "radius": 2.5, "wall": 1.5, "length": 12, "segments": 16})");
    desc["inside"] = true;
    auto in = build_mesh(desc);
    desc["inside"] = false;
    auto out = build_mesh(desc);
    // The loop compares the two meshes vertex by vertex, which needs the same count and relies on
    // the same order in both.
    ASSERT_EQ(in->vertices.size(), out->vertices.size());
    for (std::size_t i = 0; i < in->vertices.size(); ++i) {
        const Vertex& v = in->vertices[i];
        // nearest point of the tunnel's core: the vault's centre line, or level with a wall point
        glm::vec3 core(0, std::min(v.pos.y, wall), v.pos.z);
        // At the wall point (2.5, 1) the core is (0, 1) and the way in is (-2.5, 0); at the top
        // (0, 4) the core is (0, 1.5) and the way in is (0, -2.5). The inside mesh must point that
        // way, the outside mesh the opposite way.
        EXPECT_GT(glm::dot(v.normal, core - v.pos), 0) << "vertex " << i;
        EXPECT_LT(glm::dot(out->vertices[i].normal, core - v.pos), 0) << "vertex " << i;
    }
    for (std::size_t t = 0; t < triangles(*in); ++t) {
        glm::vec3 c = centroid(*in, t);
        // The faces get the same test as the normals, because back-face culling goes by winding
        // and not by the stored normal.
        EXPECT_GT(glm::dot(face_normal(*in, t), glm::vec3(0, std::min(c.y, wall), c.z) - c), 0);
    }
    EXPECT_EQ(miswound(*in), 0);
    EXPECT_EQ(miswound(*out), 0);

    // The limits start crossed over, so the first vertex replaces both.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : in->vertices) lo = glm::min(lo, v.uv), hi = glm::max(hi, v.uv);
    EXPECT_NEAR(lo.y, 0, 1e-4);
    EXPECT_NEAR(hi.y, length, 1e-4);
    // across: two walls plus half a circle, measured along the segments
    float arc = 2 * 16 * radius * std::sin(3.14159265f / 32);
    // Sixteen chords of 2 * 2.5 * sin(pi / 32) add up to about 7.841, while the true half circle
    // is 7.854. The tolerance of 0.001 tells them apart, so u has to follow the flat segments.
    EXPECT_NEAR(hi.x - lo.x, 2 * wall + arc, 1e-3);
}

TEST(MeshBuilderRepeat, CopiesMultiplyTrianglesInOneMesh) {
    auto one = build_mesh(json::parse(R"({"prim": "box", "size": [2.4, 0.15, 0.25]})"));
    auto sleepers = build_mesh(json::parse(
        R"({"prim": "box", "size": [2.4, 0.15, 0.25], "pos": [0, 0, -0.5], "repeat": {"count": 12, "step": [0, 0, -1]}})"));
    EXPECT_EQ(triangles(*sleepers), 12 * triangles(*one));
    EXPECT_EQ(sleepers->vertices.size(), 12 * one->vertices.size());
    // The copies extend one surface instead of adding one each, so its range must cover the whole
    // index buffer.
    ASSERT_EQ(sleepers->surfaces.size(), 1u);
    EXPECT_EQ(sleepers->surfaces[0].count, sleepers->indices.size());
    EXPECT_TRUE(indices_valid(*sleepers));
    // The first copy sits at z -0.5 and the twelfth at -0.5 - 11 = -11.5. Half the depth, 0.125,
    // extends that to -0.375 and -11.625.
    expect_vec(sleepers->aabb_min, {-1.2f, -0.075f, -11.625f});
    expect_vec(sleepers->aabb_max, {1.2f, 0.075f, -0.375f});

    // A count of 0 is a valid request for no copies, unlike a malformed repeat, which still builds
    // the part once.
    auto none = build_mesh(json::parse(R"({"prim": "box", "repeat": {"count": 0}})"));
    EXPECT_EQ(triangles(*none), 0u);
}

TEST(MeshBuilderRepeat, RotationStepsTurnCopiesAboutTheParentOrigin) {
    // four lamps around the tunnel axis
    auto m = build_mesh(json::parse(
        R"({"prim": "box", "size": [0.2, 0.2, 0.2], "pos": [2, 0, 0], "repeat": {"count": 4, "rot_step": [0, 0, 90]}})"));
    EXPECT_EQ(triangles(*m), 48u);
    // The turn applies after pos, so the boxes land at (2, 0), (0, 2), (-2, 0) and (0, -2) in x
    // and y. Turned about their own centres they would stay at x 2, and the lowest x would be 1.9.
    expect_vec(m->aabb_min, {-2.1f, -2.1f, -0.1f});
    expect_vec(m->aabb_max, {2.1f, 2.1f, 0.1f});
    EXPECT_EQ(miswound(*m), 0);
}

TEST(MeshBuilderGroups, NestedGroupsComposeTransformsAndRepeats) {
    // a lamp (bracket + bulb) repeated along a segment, inside a group moved down the track
    auto m = build_mesh(json::parse(R"({
        "pos": [0, 0, -5],
        "parts": [{
            "repeat": {"count": 3, "step": [0, 0, -2]},
            "parts": [
                {"prim": "box", "size": [0.1, 0.1, 0.4], "pos": [1, 2, 0]},
                {"prim": "sphere", "radius": 0.1, "pos": [1, 1.9, 0], "surface": 1}
            ]
        }]
    })"));
    auto box = build_mesh(json::parse(R"({"prim": "box"})"));
    auto ball = build_mesh(json::parse(R"({"prim": "sphere"})"));
    // The box names no slot and goes to 0, the ball asks for 1; the three copies add to these two
    // surfaces and make no new ones.
    ASSERT_EQ(m->surfaces.size(), 2u);
    // Comparing with a mesh of the single part keeps the test independent of how finely a sphere
    // is divided by default.
    EXPECT_EQ(m->surfaces[0].count, 3 * box->indices.size());
    EXPECT_EQ(m->surfaces[1].count, 3 * ball->indices.size());
    // The copies stand at z -5, -7 and -9, and the bracket's half length of 0.2 extends this to
    // -4.8 and -9.2. In y the ball sets the bottom, 1.9 - 0.1, and the box the top, 2 + 0.05.
    expect_vec(m->aabb_min, {0.9f, 1.8f, -9.2f});
    expect_vec(m->aabb_max, {1.1f, 2.05f, -4.8f});
}

TEST(MeshBuilderSurfaces, PartsMergeBySlotInSlotOrder) {
    auto m = build_mesh(json::parse(R"({"parts": [
        {"prim": "box", "surface": 2, "pos": [0, 0, 0]},
        {"prim": "sphere", "surface": 0, "pos": [5, 0, 0]},
        {"prim": "box", "surface": 2, "pos": [0, 10, 0]}
    ]})"));
    // The highest slot used is 2, so there are three surfaces. A surface's position in the list is
    // its slot number, which is why the unused slot 1 must stay as an empty entry.
    ASSERT_EQ(m->surfaces.size(), 3u);
    auto sphere = build_mesh(json::parse(R"({"prim": "sphere"})"));
    EXPECT_EQ(m->surfaces[0].first, 0u);
    EXPECT_EQ(m->surfaces[0].count, sphere->indices.size());
    EXPECT_EQ(m->surfaces[1].count, 0u);  // slot nobody uses
    // Slot 1 takes up no indices, so slot 2 starts where slot 0 ends, although a slot 2 box comes
    // first in the data.
    EXPECT_EQ(m->surfaces[2].first, m->surfaces[0].count);
    EXPECT_EQ(m->surfaces[2].count, 72u);
    EXPECT_EQ(m->surfaces[2].first + m->surfaces[2].count, m->indices.size());
    EXPECT_TRUE(indices_valid(*m));
    // slot 0 really holds the sphere, slot 2 both boxes
    for (std::uint32_t i = 0; i < m->surfaces[0].count; ++i)
        EXPECT_NEAR(m->vertices[m->indices[i]].pos.x, 5, 0.51);
    float top = -1e9f;
    for (std::uint32_t i = m->surfaces[2].first; i < m->indices.size(); ++i)
        top = std::max(top, m->vertices[m->indices[i]].pos.y);
    // The second box is centred on y 10 with a half size of 0.5. The first one ends at 0.5, so
    // 10.5 shows that both were merged into this slot.
    EXPECT_NEAR(top, 10.5f, 1e-5);
}

TEST(MeshBuilderTube, FollowsThePointsWithMetreUvs) {
    auto m = build_mesh(json::parse(R"({"prim": "tube", "points": [[0, 1, 0], [0, 1, -3]], "radius": 0.1, "sides": 8})"));
    // The ends stay flat at z 0 and -3: the radius widens the tube across its path, not along it.
    expect_vec(m->aabb_min, {-0.1f, 0.9f, -3}, 1e-3f);
    expect_vec(m->aabb_max, {0.1f, 1.1f, 0}, 1e-3f);
    float max_v = 0;
    for (const Vertex& v : m->vertices) {
        max_v = std::max(max_v, v.uv.y);
        // normals point away from the cable's centre line
        EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.pos - glm::vec3(0, 1, v.pos.z))), 1, 1e-4);
    }
    // The v coordinate runs along the path, so 3 metres of cable end at 3.
    EXPECT_NEAR(max_v, 3, 1e-4);
}

TEST(MeshBuilderRobustness, MalformedSpecsBuildWhatTheyCanWithoutThrowing) {
    struct Case {
        const char* desc;
        // A lower limit, not the exact count: 12 means the whole box survived, 1 that the shape
        // didn't vanish, and 0 accepts an empty mesh.
        std::size_t min_triangles;
    } cases[] = {
        {"null", 0},
        {"42", 0},
        {R"("box")", 0},
        {"[1, 2, 3]", 0},
        {"{}", 0},
        {R"({"prim": 5})", 0},
        {R"({"prim": "pyramid"})", 0},
        {R"({"parts": 7})", 0},
        {R"({"parts": [1, "x", null, {"prim": "nope"}, {"prim": "box"}]})", 12},
        {R"({"prim": "box", "size": "big", "pos": "here", "rot": {"x": 1}, "scale": [null, "a"]})", 12},
        {R"({"prim": "box", "size": [1]})", 12},
        {R"({"prim": "box", "scale": [0, 1, 1]})", 0},
        {R"({"prim": "box", "surface": -4})", 12},
        {R"({"prim": "box", "surface": 1e9})", 12},
        {R"({"prim": "cylinder", "segments": -3, "radius": "wide"})", 3},
        {R"({"prim": "cylinder", "radius": 0, "radius_top": 0})", 0},
        {R"({"prim": "sphere", "rings": 1e30, "segments": 1e30, "radius": -1})", 1},
        {R"({"prim": "torus", "tube": 9, "radius": 1})", 1},
        {R"({"prim": "arch", "segments": 0, "length": -5})", 1},
        {R"({"prim": "tube", "points": "x"})", 0},
        {R"({"prim": "tube", "points": [[0, 0, 0]]})", 0},
        {R"({"prim": "tube", "points": [[0, 0, 0], [0, 0, 0], [1, "y", 0], [0, 0, 1]]})", 1},
        {R"({"prim": "box", "repeat": 3})", 12},
        {R"({"prim": "box", "repeat": {"count": 1e12, "step": "far"}})", 12},
        {R"({"prim": "plane", "divisions": [-1, 1e9]})", 2},
        {R"({"prim": "disc", "inner_radius": 5, "radius": 1})", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc);
        // Declared outside the macro, as ASSERT_NO_THROW runs its statement in a block of its own
        // and the checks below need the result.
        std::shared_ptr<Mesh> m;
        ASSERT_NO_THROW(m = build_mesh(json::parse(c.desc)));
        // Even input that describes nothing must give an empty mesh and not null, since the lines
        // below dereference it.
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(indices_valid(*m));
        EXPECT_GE(triangles(*m), c.min_triangles);
        for (const Vertex& v : m->vertices) {
            // Index checks can't see NaN or infinity, which bad sizes and divisions by zero would
            // leave in the vertices.
            EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y) && std::isfinite(v.pos.z));
            EXPECT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
        }
    }
    // a bad size falls back to the unit box, not to nothing
    auto m = build_mesh(json::parse(R"({"prim": "box", "size": "big"})"));
    expect_vec(m->aabb_min, glm::vec3(-0.5f));
    expect_vec(m->aabb_max, glm::vec3(0.5f));
    // a bad nested group stops at its own depth limit rather than the stack
    json deep = json::parse(R"({"prim": "box"})");
    // Each pass wraps the previous value in another parts array, ending with a box 200 groups
    // deep.
    for (int i = 0; i < 200; ++i) deep = json{{"parts", json::array({deep})}};
    EXPECT_NO_THROW(build_mesh(deep));
}

TEST(MeshBuilderCache, SameDescriptionSharesOneMesh) {
    ResourceLibrary lib;
    json a = json::parse(R"({"prim": "box", "size": [1, 2, 3]})");
    json b = json::parse(R"({"size": [1, 2, 3], "prim": "box"})");  // same object, other key order
    json c = json::parse(R"({"prim": "box", "size": [1, 2, 4]})");
    auto ma = mesh_from_description(lib, a);
    // Compares pointers, not contents. The json type keeps object keys sorted, so both spellings
    // dump to the same text and can share one cache key.
    EXPECT_EQ(mesh_from_description(lib, b), ma);
    EXPECT_NE(mesh_from_description(lib, c), ma);
    // The library holds the mesh under the dumped text of its description, so a lookup by that
    // text must find the same object.
    EXPECT_EQ(lib.mesh(a.dump()), ma);
}

TEST(MeshBounds, ComputedFromVerticesAndZeroWhenEmpty) {
    Mesh m;
    // A stale value, so that a zero afterwards proves the empty mesh was reset and not just left
    // alone.
    m.aabb_min = glm::vec3(7);
    m.compute_bounds();
    expect_vec(m.aabb_min, glm::vec3(0));
    expect_vec(m.aabb_max, glm::vec3(0));
    // No single vertex holds all the lows or all the highs: the lowest x is in the second, the
    // lowest y in the first and the lowest z in the third. The axes must therefore be handled
    // separately.
    m.vertices = {{{1, -2, 3}, {0, 1, 0}, {0, 0}}, {{-4, 5, 0.5f}, {0, 1, 0}, {0, 0}}, {{2, 0, -6}, {0, 1, 0}, {0, 0}}};
    m.compute_bounds();
    expect_vec(m.aabb_min, {-4, -2, -6});
    expect_vec(m.aabb_max, {2, 5, 3});
}
