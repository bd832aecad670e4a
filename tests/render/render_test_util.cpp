/*
 * Builds small meshes, cameras and draw items by hand, and runs the GL tests against a hidden
 * offscreen app. The mesh makers fill vertices and indices, then call finish() for the single
 * surface and the bounds. For GL tests, SetUp picks the GL path from the test's parameter and
 * opens or reuses its app, draw() renders a frame and reads it back, and TearDown saves the images
 * if they are wanted. The apps live in one map shared by the suites, and current_gles says which
 * entry app() returns, so app() needs a SetUp that succeeded.
 */
#include "render_test_util.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "game/effects.h"

namespace rt {

namespace {
// The effects (the game's shield and sonar) are known before any renderer
// of these tests is made, as in the game.
const bool kEffectsRegistered = (game::register_effects(), true);
}  // namespace

using plat::Mesh;
using plat::Vertex;

namespace {
void add_face(Mesh& m, glm::vec3 c, glm::vec3 u, glm::vec3 v) {
    // c = face centre; u, v = half extents; normal = u x v (counter-clockwise seen from outside).
    const glm::vec3 n = glm::normalize(glm::cross(u, v));
    // Taken before the four vertices are added, so the indices below point at this face's own
    // corners. Faces share no vertices, which keeps each normal flat.
    const auto base = std::uint32_t(m.vertices.size());
    m.vertices.push_back({c - u - v, n, {0, 1}});
    m.vertices.push_back({c + u - v, n, {1, 1}});
    m.vertices.push_back({c + u + v, n, {1, 0}});
    m.vertices.push_back({c - u + v, n, {0, 0}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Needs at least one vertex, because the bounds start from the first.
void finish(Mesh& m) {
    m.surfaces = {{0, std::uint32_t(m.indices.size())}};
    m.aabb_min = m.aabb_max = m.vertices.front().pos;
    for (const Vertex& v : m.vertices) {
        m.aabb_min = glm::min(m.aabb_min, v.pos);
        m.aabb_max = glm::max(m.aabb_max, v.pos);
    }
}
}  // namespace

std::shared_ptr<Mesh> make_box(glm::vec3 s) {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 h = s * 0.5f;
    // u changes sign between opposite faces so that u x v points outwards: here (0, 0, -h.z) x (0,
    // h.y, 0) lies along +x. A side of zero length would leave some faces without a normal.
    add_face(*m, {h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0});
    add_face(*m, {-h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0});
    add_face(*m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z});
    add_face(*m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z});
    add_face(*m, {0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0});
    add_face(*m, {0, 0, -h.z}, {-h.x, 0, 0}, {0, h.y, 0});
    finish(*m);
    return m;
}

// Both counts must be at least 1, as they are divisors. The last column repeats the first position
// so that the texture's u can reach 1: 12 rings and 16 segments make 13 * 17 = 221 vertices.
std::shared_ptr<Mesh> make_sphere(float r, int rings, int segs) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i <= rings; ++i) {
        const float th = float(M_PI) * float(i) / float(rings);
        for (int j = 0; j <= segs; ++j) {
            const float ph = 2.f * float(M_PI) * float(j) / float(segs);
            const glm::vec3 n{std::sin(th) * std::cos(ph), std::cos(th), -std::sin(th) * std::sin(ph)};
            m->vertices.push_back({n * r, n, {float(j) / segs, float(i) / rings}});
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            // a and b are the same column in neighbouring rows; with 16 segments a row holds 17
            // vertices, so a = 0 gives b = 17. Together with the negated z above, this order is
            // counter-clockwise seen from outside.
            const auto a = std::uint32_t(i * (segs + 1) + j), b = a + std::uint32_t(segs + 1);
            for (std::uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m->indices.push_back(k);
        }
    finish(*m);
    return m;
}

std::shared_ptr<Mesh> make_quad(glm::vec2 s) {
    auto m = std::make_shared<Mesh>();
    add_face(*m, {0, 0, 0}, {s.x * 0.5f, 0, 0}, {0, s.y * 0.5f, 0});
    finish(*m);
    return m;
}

// div is the number of cells along each side and must be at least 1; 4 gives 25 vertices and 32
// triangles.
std::shared_ptr<Mesh> make_floor(glm::vec2 s, int div) {
    auto m = std::make_shared<Mesh>();
    for (int i = 0; i <= div; ++i)
        for (int j = 0; j <= div; ++j) {
            const float u = float(j) / div, v = float(i) / div;
            m->vertices.push_back({{(u - 0.5f) * s.x, 0, (v - 0.5f) * s.y}, {0, 1, 0}, {u, v}});
        }
    for (int i = 0; i < div; ++i)
        for (int j = 0; j < div; ++j) {
            const auto a = std::uint32_t(i * (div + 1) + j), b = a + std::uint32_t(div + 1);
            for (std::uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) m->indices.push_back(k);
        }
    finish(*m);
    return m;
}

// The up vector is fixed at +y, so the eye must not look straight up or down, nor at its own
// position.
plat::CameraView look_at(glm::vec3 eye, glm::vec3 target, float fov) {
    plat::CameraView c;
    c.view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
    c.position = eye;
    c.fov_deg = fov;
    c.near_dist = 0.05f;
    c.far_dist = 100.f;
    return c;
}

// The item keeps pointers to the mesh and material, so both must outlive it.
plat::DrawItem item(const Mesh& mesh, const plat::Material& mat, glm::vec3 pos, const plat::CameraView& cam,
                    glm::vec3 scale) {
    plat::DrawItem d;
    d.mesh = &mesh;
    d.material = &mat;
    d.world = glm::scale(glm::translate(glm::mat4(1), pos), scale);
    // Straight-line distance from the camera to pos, not depth along the view direction.
    d.depth = glm::length(pos - cam.position);
    return d;
}

// Does no bounds check; the box functions below clip to the image before calling it.
Rgb Image::at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * w + x) * 4;
    return {double(rgba[i]), double(rgba[i + 1]), double(rgba[i + 2])};
}

Rgb Image::mean(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
    Rgb s;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const Rgb c = at(x, y);
            s.r += c.r, s.g += c.g, s.b += c.b;
        }
    // A box that is empty after clipping returns black instead of dividing by zero.
    if (n) s.r /= n, s.g /= n, s.b /= n;
    return s;
}

int Image::count_brighter(int x0, int y0, int x1, int y1, double luma) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) n += at(x, y).luma() >= luma;
    return n;
}

double Image::max_chroma(int x0, int y0, int x1, int y1) const {
    double m = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
            const Rgb c = at(x, y);
            m = std::max({m, std::fabs(c.r - c.g), std::fabs(c.g - c.b), std::fabs(c.r - c.b)});
        }
    return m;
}

void use_offscreen_video() {
    // The 1 replaces a value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

namespace {
std::map<bool, std::unique_ptr<plat::SdlApp>>& apps() {
    static std::map<bool, std::unique_ptr<plat::SdlApp>> a;
    return a;
}
bool current_gles = false;
}  // namespace

plat::SdlApp& GlTest::app() { return *apps()[current_gles]; }

void GlTest::SetUp() {
    use_offscreen_video();
    current_gles = GetParam();
    // The reference stays good through the loop below, which empties other entries but does not
    // erase them from the map.
    auto& slot = apps()[current_gles];
    // One context at a time: SDL's offscreen driver makes the newest current.
    for (auto& [gles, a] : apps())
        if (gles != current_gles) a.reset();
    if (!slot) {
        slot = std::make_unique<plat::SdlApp>();
        plat::AppConfig cfg;
        cfg.width = kW;
        cfg.height = kH;
        cfg.gles = current_gles;
        cfg.hidden = true;
        cfg.vsync = false;
        cfg.asset_root = RENDER_TEST_ASSET_ROOT;
        cfg.font_path = RENDER_TEST_FONT;
        if (!slot->open(cfg)) {
            const std::string err = slot->error();
            // Empties the slot so that the next test tries to open again instead of using a
            // half-opened app; the error text is copied first because it belongs to the app.
            slot.reset();
            FAIL() << "cannot open the offscreen app: " << err;
        }
    }
    app().gl_renderer().resize(kW, kH);
}

void GlTest::TearDown() {
    const bool keep = HasFailure() || std::getenv("RENDER_TEST_KEEP_PNG");
    if (keep) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string base = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterised tests contain slashes, which would be read as directories in the
        // path.
        for (char& c : base)
            if (c == '/') c = '_';
        for (const auto& [tag, img] : shots_) {
            const std::string path = base + (tag.empty() ? "" : "_" + tag) + ".png";
            if (plat::save_png(path, img.rgba, img.w, img.h) && HasFailure())
                std::printf("kept %s\n", path.c_str());
        }
    }
    shots_.clear();
}

void GlTest::TearDownTestSuite() { apps().clear(); }

void close_shared_apps() { apps().clear(); }

Image GlTest::draw(const plat::RenderFrame& frame, const std::string& tag) {
    Image img;
    gl().render(frame);
    // Read before the swap, after which the back buffer's contents are undefined. EXPECT is used
    // because ASSERT cannot return from a function that gives back a value.
    EXPECT_TRUE(gl().read_pixels(img.rgba, img.w, img.h));
    app().swap();
    shots_.emplace_back(tag.empty() ? "shot" + std::to_string(shots_.size()) : tag, img);
    return img;
}

std::string param_name(const ::testing::TestParamInfo<bool>& info) { return info.param ? "GLES3" : "GL33"; }

}  // namespace rt
