// The design view: the UI keeps 720 design pixels of height on wide screens
// and 1280 of width on narrow ones, and window pixels map into it uniformly.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/view.h"

namespace {

struct ViewCase {
    const char* name;
    int w, h;
    glm::vec2 design;
};

class DesignView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(DesignView, SizeAndMapping) {
    const ViewCase& c = GetParam();
    const glm::vec2 d = plat::design_view_size(c.w, c.h);
    EXPECT_NEAR(d.x, c.design.x, 0.01f);
    EXPECT_NEAR(d.y, c.design.y, 0.01f);
    // The view covers the whole window: corners map to corners, the centre to the centre.
    const glm::vec2 far = plat::window_to_design({float(c.w), float(c.h)}, c.w, c.h);
    EXPECT_NEAR(far.x, d.x, 0.01f);
    EXPECT_NEAR(far.y, d.y, 0.01f);
    const glm::vec2 mid = plat::window_to_design({c.w * 0.5f, c.h * 0.5f}, c.w, c.h);
    EXPECT_NEAR(mid.x, d.x * 0.5f, 0.01f);
    EXPECT_NEAR(mid.y, d.y * 0.5f, 0.01f);
    // Uniform scale: a square in window pixels stays square.
    const glm::vec2 a = plat::window_to_design({10, 10}, c.w, c.h);
    const glm::vec2 b = plat::window_to_design({110, 110}, c.w, c.h);
    EXPECT_NEAR(b.x - a.x, b.y - a.y, 1e-3f);
    EXPECT_NEAR(plat::design_per_window_pixel(c.w, c.h) * c.h, d.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, DesignView,
    ::testing::Values(ViewCase{"hd_16x9", 1280, 720, {1280, 720}}, ViewCase{"fullhd_16x9", 1920, 1080, {1280, 720}},
                      ViewCase{"phone_19_5x9", 2340, 1080, {1560, 720}},
                      ViewCase{"tablet_4x3", 1024, 768, {1280, 960}},
                      ViewCase{"portrait_9x16", 720, 1280, {1280, 1280.f * 1280.f / 720.f}},
                      ViewCase{"small_16x9", 640, 360, {1280, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesignView, DegenerateWindowFallsBackToTheDesignSize) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{100, 0}, std::pair{0, 100}, std::pair{-5, 10}}) {
        const glm::vec2 d = plat::design_view_size(w, h);
        EXPECT_EQ(d, glm::vec2(1280, 720)) << w << "x" << h;
        const glm::vec2 p = plat::window_to_design({3, 4}, w, h);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

}  // namespace
