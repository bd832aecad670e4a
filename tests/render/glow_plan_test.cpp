// Which surfaces keep their whole glow and which spread part of it as a
// halo; the headless renderer counts the same halos the GL renderer draws.
#include <gtest/gtest.h>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/glow_plan.h"
#include "render_test_util.h"

namespace {

using plat::gl::GlowPlan;

TEST(GlowPlan, SmallGlowingObjectsSpreadAHaloAndTheRestKeepTheirGlow) {
    // The eye sits at z = 4 and looks down -z, so the cases' z values read as distances: the ball
    // at the origin is 4 units ahead, the wall 6, and the lamp at z = 9 is 5 units behind.
    const plat::CameraView cam = rt::look_at({0, 1, 4}, {0, 1, 0});
    auto ball = rt::make_sphere(0.3f, 12, 16);
    auto wall = rt::make_box({6, 3, 0.2f});
    plat::Material lamp, plain, shield, sonar;
    lamp.albedo = {1, 0.9f, 0.6f, 1};
    lamp.emission = {1, 0.8f, 0.4f, 1};
    lamp.emission_energy = 2;
    plain.albedo = {0.5f, 0.5f, 0.5f, 1};
    shield.shader = "shield";
    shield.albedo = {0.2f, 0.8f, 1, 1};
    sonar.shader = "sonar";
    plat::Environment env;
    env.glow = true;
    env.glow_intensity = 0.6f;
    env.fog_enabled = true;
    // Fog runs from 10 to 20 units: the lamp at z = -30 is 34 units off, well past its end, while
    // the one 4 units away is clear of it.
    env.fog_begin = 10;
    env.fog_end = 20;
    env.fog_color = {0, 0, 0, 1};

    struct Case {
        const char* name;
        const plat::Mesh* mesh;
        const plat::Material* material;
        glm::vec3 at;
        // What add() returns. It is checked apart from the halo count because a lamp out of view
        // still gives kCoreShare with no halo, and a surface that emits nothing gives 1.
        float share;  // of its own glow
        int halos;
    };
    const Case cases[] = {
        {"a lamp in view", ball.get(), &lamp, {0, 1, 0}, GlowPlan::kCoreShare, 1},
        {"a shield in view", ball.get(), &shield, {0, 1, 0}, GlowPlan::kCoreShare, 1},
        {"a surface that emits nothing", ball.get(), &plain, {0, 1, 0}, 1.f, 0},
        {"the sonar's rings", ball.get(), &sonar, {0, 1, 0}, 1.f, 0},
        {"a glowing wall wider than a halo", wall.get(), &lamp, {0, 1, -2}, 1.f, 0},
        {"a lamp behind the camera", ball.get(), &lamp, {0, 1, 9}, GlowPlan::kCoreShare, 0},
        {"a lamp off the side of the view", ball.get(), &lamp, {40, 1, 0}, GlowPlan::kCoreShare, 0},
        {"a lamp lost in the fog", ball.get(), &lamp, {0, 1, -30}, GlowPlan::kCoreShare, 0},
        {"a lamp around the camera", ball.get(), &lamp, {0, 1, 4}, 1.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::DrawItem item = rt::item(*c.mesh, *c.material, c.at, cam);
        for (bool shapes : {true, false}) {  // drawn, or only counted
            // A fresh plan for each pass, so halos() counts this one item; both values of shapes
            // must agree.
            GlowPlan plan;
            plan.begin(env, plat::gl::glow_view(cam, 1280, 720), shapes);
            EXPECT_FLOAT_EQ(plan.add(item, *c.material, plat::gl::shader_key(*c.material)), c.share);
            EXPECT_EQ(plan.halos(), c.halos);
        }
    }

    // With the glow off nothing glows, not even a lamp's own surface.
    env.glow = false;
    GlowPlan plan;
    plan.begin(env, plat::gl::glow_view(cam, 1280, 720), true);
    // The same lamp in the same place gave kCoreShare and one halo above, so only env.glow
    // explains the zeros.
    const plat::DrawItem item = rt::item(*ball, lamp, {0, 1, 0}, cam);
    EXPECT_EQ(plan.add(item, lamp, plat::gl::shader_key(lamp)), 0.f);
    EXPECT_EQ(plan.halos(), 0);
}

}  // namespace
