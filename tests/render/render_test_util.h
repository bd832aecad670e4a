#pragma once
// Small fixtures for the render tests: hand-made meshes, an offscreen app on
// either GL path, and pixel statistics over regions of a read-back image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/sdl_app.h"
#include "platform/render/frame.h"

namespace rt {

std::shared_ptr<plat::Mesh> make_box(glm::vec3 size);
std::shared_ptr<plat::Mesh> make_sphere(float radius, int rings, int segments);
// A quad in the xy plane facing +z.
std::shared_ptr<plat::Mesh> make_quad(glm::vec2 size);
// A flat floor in the xz plane facing +y, divided so per-vertex effects show.
std::shared_ptr<plat::Mesh> make_floor(glm::vec2 size, int divisions);

plat::DrawItem item(const plat::Mesh& mesh, const plat::Material& mat, glm::vec3 pos, const plat::CameraView& cam,
                    glm::vec3 scale = glm::vec3(1));
plat::CameraView look_at(glm::vec3 eye, glm::vec3 target, float fov = 60.f);

struct Rgb {
    double r = 0, g = 0, b = 0;
    double luma() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// An RGBA image, rows top to bottom, as read back from the renderer.
struct Image {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    Rgb at(int x, int y) const;
    // Mean colour over the box [x0, x1) x [y0, y1), clipped to the image.
    Rgb mean(int x0, int y0, int x1, int y1) const;
    // Pixels in the box whose luma is at least `luma`.
    int count_brighter(int x0, int y0, int x1, int y1, double luma) const;
    // Largest |r-g|, |g-b|, |r-b| over the box.
    double max_chroma(int x0, int y0, int x1, int y1) const;
};

// Sets the offscreen video driver before SDL starts.
void use_offscreen_video();
// Closes the apps the GL suites share (and so SDL's video), for tests that
// need SDL to start afresh.
void close_shared_apps();

// One app per GL path, shared by the tests of a suite (contexts are slow to
// make on the software rasteriser).
class GlTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kW = 640, kH = 360;
    void SetUp() override;
    void TearDown() override;
    // Renders `frame` and reads it back; `tag` names the PNG kept on failure.
    Image draw(const plat::RenderFrame& frame, const std::string& tag = "");
    plat::GlRenderer& gl() { return app().gl_renderer(); }
    static plat::SdlApp& app();
    static void TearDownTestSuite();

private:
    std::vector<std::pair<std::string, Image>> shots_;
};

std::string param_name(const ::testing::TestParamInfo<bool>& info);

}  // namespace rt
