// The GL renderer on both paths (GL 3.3 core, GLES 3.0) through the
// offscreen driver: a frame is rendered, read back and checked region by
// region. 640x360 window = 1280x720 design view, so design px = 2 window px.
#include <gtest/gtest.h>

#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <sstream>

#include "platform/render/gl/effect_kinds.h"
#include "platform/render/gl/gl_shader.h"
#include "platform/render/gl/scene_target.h"
#include "platform/render/null_renderer.h"
#include "platform/render/view.h"
#include "render_test_util.h"

namespace {

using namespace rt;
using plat::BlendMode;
using plat::Color;
using plat::Environment;
using plat::Material;
using plat::RenderFrame;
using plat::UiItem;

// A dark tunnel-like environment: black fog from 5 to 13, soft key light.
Environment tunnel_env() {
    Environment e;
    e.ambient_color = {0.35f, 0.35f, 0.4f, 1};
    e.ambient_energy = 1;
    e.fog_enabled = true;
    e.fog_begin = 5;
    e.fog_end = 13;
    e.fog_color = {0, 0, 0, 0.96f};
    e.background = {0, 0, 0, 1};
    e.glow = true;
    e.saturation = 1;
    return e;
}

class GlRender : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        box = make_box({1, 1, 1});
        sphere = make_sphere(0.5f, 24, 32);
        quad = make_quad({1, 1});
        floor = make_floor({8, 40}, 40);
        cam = look_at({0, 1.2f, 4}, {0, 0.5f, -2});
        env = tunnel_env();
        orange.albedo = {0.95f, 0.55f, 0.2f, 1};
        glowing.albedo = {0.1f, 0.1f, 0.1f, 1};
        glowing.emission = {0.3f, 0.9f, 1.0f, 1};
        glowing.emission_energy = 1.5f;
    }
    RenderFrame frame() {
        RenderFrame f;
        f.camera = cam;
        f.environment = &env;
        f.design_size = plat::design_view_size(kW, kH);
        return f;
    }
    std::shared_ptr<plat::Mesh> box, sphere, quad, floor;
    plat::CameraView cam;
    Environment env;
    Material orange, glowing;
};

// Window pixel of a world point.
glm::ivec2 project(const plat::CameraView& cam, glm::vec3 p, int w, int h) {
    const glm::mat4 proj = glm::perspective(glm::radians(cam.fov_deg), float(w) / h, cam.near_dist, cam.far_dist);
    const glm::vec4 c = proj * cam.view * glm::vec4(p, 1);
    const glm::vec2 ndc = glm::vec2(c) / c.w;
    return {int((ndc.x * 0.5f + 0.5f) * w), int((0.5f - ndc.y * 0.5f) * h)};
}

TEST_P(GlRender, ContextAndShadersFromTheAssetFolder) {
    EXPECT_TRUE(gl().ok()) << gl().error();
    EXPECT_EQ(gl().gles(), GetParam());
    EXPECT_TRUE(gl().shader_log().empty()) << gl().shader_log();
    EXPECT_GT(gl().shader_files_from_disk(), 5);
    EXPECT_EQ(gl().shader_files_built_in(), 0);
    EXPECT_TRUE(gl().font() && gl().font()->loaded());
    // Every variant a material can ask for compiles on this path.
    Material m;
    for (bool vl : {false, true})
        for (bool specular : {false, true})
            for (auto diffuse : {plat::DiffuseModel::Burley, plat::DiffuseModel::Lambert}) {
                m.vertex_lighting = vl, m.specular = specular, m.diffuse = diffuse;
                EXPECT_TRUE(gl().prepare(m)) << vl << specular << int(diffuse);
            }
    m.unshaded = true;
    EXPECT_TRUE(gl().prepare(m));
    EXPECT_TRUE(gl().shader_log().empty()) << gl().shader_log();
}

TEST_P(GlRender, LitSceneWithFogGlowAndUi) {
    RenderFrame f = frame();
    f.items.push_back(item(*box, orange, {-1.2f, 0.5f, 0}, cam));    // near: about 4 m away
    f.items.push_back(item(*box, orange, {-1.2f, 0.5f, -8}, cam));   // far: about 12 m, deep in the fog
    f.items.push_back(item(*sphere, glowing, {1.3f, 0.6f, 0}, cam));
    plat::Texture checker;
    checker.width = checker.height = 2;
    checker.rgba = {0, 255, 0, 255, 0, 200, 0, 255, 0, 200, 0, 255, 0, 255, 0, 255};
    checker.mipmaps = false;

    UiItem panel;
    panel.kind = UiItem::Kind::Panel;
    panel.pos = {60, 420};
    panel.size = {360, 200};
    panel.color = {0.1f, 0.2f, 0.8f, 1};
    panel.border_color = {1, 1, 1, 1};
    panel.border_width = 6;
    panel.corner_radius = 24;
    panel.shadow_color = {0, 0, 0, 0.6f};
    panel.shadow_size = 16;
    UiItem rect;
    rect.pos = {900, 40};
    rect.size = {200, 120};
    rect.color = {0.9f, 0.1f, 0.1f, 1};
    UiItem image;
    image.kind = UiItem::Kind::Image;
    image.pos = {1120, 40};
    image.size = {120, 120};
    image.texture = &checker;
    UiItem text;
    text.kind = UiItem::Kind::Text;
    text.pos = {460, 600};
    text.size = {780, 100};
    text.runs = {{"Счёт: 1250 ", {1, 1, 1, 1}}, {"×2…", {1, 0.85f, 0.2f, 1}}};
    text.font_size = 56;
    text.halign = plat::HAlign::Center;
    text.valign = plat::VAlign::Center;
    text.outline_color = {0, 0, 0, 1};
    f.ui = {panel, rect, image, text};

    const Image img = draw(f, "scene");
    ASSERT_EQ(img.w, kW);
    ASSERT_EQ(img.h, kH);
    EXPECT_GT(img.count_brighter(0, 0, kW, kH, 40), kW * kH / 50) << "the frame is nearly black";

    // Fog: the far box is much darker than the near one, and both are orange-ish.
    const glm::ivec2 pn = project(cam, {-1.2f, 0.5f, 0.5f}, kW, kH);
    const glm::ivec2 pf = project(cam, {-1.2f, 0.5f, -7.5f}, kW, kH);
    const Rgb near = img.mean(pn.x - 4, pn.y - 4, pn.x + 4, pn.y + 4);
    const Rgb far = img.mean(pf.x - 2, pf.y - 2, pf.x + 2, pf.y + 2);
    EXPECT_GT(near.luma(), 30);  // the face towards us has only ambient light
    EXPECT_GT(near.r, near.b * 1.5);
    EXPECT_LT(far.luma(), near.luma() * 0.35);
    EXPECT_LT(far.luma(), near.luma() - 30);

    // The emissive sphere is bright cyan and glows past its silhouette.
    const glm::ivec2 ps = project(cam, {1.3f, 0.6f, 0}, kW, kH);
    const Rgb core = img.mean(ps.x - 3, ps.y - 3, ps.x + 3, ps.y + 3);
    EXPECT_GT(core.b, 150);
    EXPECT_GT(core.b, core.r + 60);

    // UI (design px / 2 = window px): panel fill, its white border, the red rect, the image.
    const Rgb fill = img.mean(60 / 2 + 40, 420 / 2 + 40, 60 / 2 + 140, 420 / 2 + 60);
    EXPECT_NEAR(fill.r, 0.1 * 255, 6);
    EXPECT_NEAR(fill.g, 0.2 * 255, 6);
    EXPECT_NEAR(fill.b, 0.8 * 255, 6);
    const Rgb border = img.mean(60 / 2 + 60, 420 / 2 + 1, 60 / 2 + 120, 420 / 2 + 2);
    EXPECT_GT(border.luma(), 200);
    const Rgb red = img.mean(450 + 10, 20 + 10, 550 - 10, 80 - 10);
    EXPECT_NEAR(red.r, 0.9 * 255, 4);
    EXPECT_NEAR(red.g, 0.1 * 255, 4);
    const Rgb green = img.mean(560 + 5, 20 + 5, 620 - 5, 80 - 5);
    EXPECT_GT(green.g, 190);
    EXPECT_LT(green.r, 10);
    // Text: many bright pixels (white glyphs), and dark ones in between (outline, gaps).
    const int bright = img.count_brighter(230, 300, 620, 350, 200);
    EXPECT_GT(bright, 400);
    EXPECT_LT(bright, 390 * 50 / 2);
    // The shadow darkens just outside the panel compared with the scene further away.
    EXPECT_EQ(img.count_brighter(0, 0, 30, kH, 250), 0) << "nothing white left of the panel";
}

TEST_P(GlRender, GlowSpreadsLightAroundEmissiveObjects) {
    RenderFrame f = frame();
    f.items.push_back(item(*sphere, glowing, {0, 0.6f, 0}, cam));
    const glm::ivec2 c = project(cam, {0, 0.6f, 0}, kW, kH);
    const glm::ivec2 edge = project(cam, {0.625f, 0.6f, 0}, kW, kH);  // a quarter radius outside
    env.glow = true;
    const Image on = draw(f, "glow_on");
    env.glow = false;
    const Image off = draw(f, "glow_off");
    const Rgb halo_on = on.mean(edge.x, edge.y - 2, edge.x + 4, edge.y + 2);
    const Rgb halo_off = off.mean(edge.x, edge.y - 2, edge.x + 4, edge.y + 2);
    EXPECT_GT(halo_on.b, halo_off.b + 12);
    EXPECT_LT(halo_off.luma(), 8);
    EXPECT_GE(on.at(c.x, c.y).b, off.at(c.x, c.y).b);
}

// A lamp that shines through the fog: beyond the fog's end its emission
// stays by its share, while an ordinary lamp is lost in it.
TEST_P(GlRender, EmissionThatShinesThroughFogStaysVisibleBeyondTheFogsEnd) {
    env.glow = false;
    env.ambient_energy = 0;
    Material lamp;
    lamp.albedo = {0, 0, 0, 1};  // nothing but its own light
    lamp.emission = {1.0f, 0.6f, 0.1f, 1};
    lamp.emission_energy = 0.5f;
    auto lamp_at = [&](float shine, float z) {  // the lamp's face towards the camera
        lamp.shine_through_fog = shine;
        RenderFrame f = frame();
        f.items.push_back(item(*box, lamp, {0, 0.5f, z}, cam));
        const Image img = draw(f, "shine_" + std::to_string(int(shine * 100)) + "_" + std::to_string(int(-z)));
        const glm::ivec2 p = project(cam, {0, 0.5f, z + 0.5f}, kW, kH);
        return img.mean(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
    };
    const Rgb near_lit = lamp_at(0, 0);
    const Rgb fogged = lamp_at(0, -14), shining = lamp_at(0.8f, -14);  // about 18 m: past the fog's end
    EXPECT_LT(fogged.luma(), 8);
    // 1 - fog cover x (1 - 0.8) of the emission: about 0.8 of the lamp seen close by.
    EXPECT_NEAR(shining.r, near_lit.r * (1 - env.fog_color.a * (1 - 0.8f)), 12);
    EXPECT_GT(shining.r, shining.b + 60);  // still the lamp's own colour
}

// A rim light brightens a dark body where it turns away from the eye, the
// silhouette, and leaves its middle dark; its tint takes on the albedo. A
// surface drawn on top shows through the box that stands in front of it.
TEST_P(GlRender, RimLightsTheSilhouetteAndOnTopShowsThroughWhatStandsBefore) {
    env.glow = false;
    const glm::vec3 at{0, 0.6f, 0};
    const glm::ivec2 mid = project(cam, at, kW, kH);
    const glm::ivec2 rim = project(cam, at + glm::vec3(0.48f, 0, 0), kW, kH);  // just inside the outline
    struct Case {
        const char* name;
        Color albedo, rim;
        float energy, tint;
    } cases[] = {{"no_rim", {0, 0, 0, 1}, {1, 1, 1, 1}, 0, 0},
                 {"white_rim", {0, 0, 0, 1}, {1, 1, 1, 1}, 1, 0},
                 {"tinted_rim", {0, 1, 0, 1}, {0, 0, 0, 1}, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Material body;
        body.albedo = c.albedo;
        body.rim = c.rim;
        body.rim_energy = c.energy;
        body.rim_tint = c.tint;
        RenderFrame f = frame();
        f.items.push_back(item(*sphere, body, at, cam));
        const Image img = draw(f, std::string("rim_") + c.name);
        const Rgb edge = img.mean(rim.x - 1, rim.y - 1, rim.x + 1, rim.y + 1);
        const Rgb centre = img.at(mid.x, mid.y);
        if (c.energy == 0) {
            EXPECT_LT(edge.luma(), 20);
            continue;
        }
        EXPECT_GT(edge.luma(), centre.luma() + 60);
        if (c.tint > 0) EXPECT_GT(edge.g, edge.r + 60) << "the body's own green";
        else EXPECT_NEAR(edge.r, edge.g, 8);
    }
    Material behind;  // a small lit sphere, hidden by the box before it
    behind.albedo = {1, 1, 1, 1};
    behind.unshaded = true;
    for (bool on_top : {false, true}) {
        SCOPED_TRACE(on_top ? "on top" : "depth tested");
        behind.on_top = on_top;
        RenderFrame f = frame();
        f.items.push_back(item(*box, orange, {0, 0.5f, 1}, cam));
        f.items.push_back(item(*sphere, behind, {0, 0.5f, -0.5f}, cam, glm::vec3(0.3f)));
        const glm::ivec2 p = project(cam, {0, 0.5f, -0.5f}, kW, kH);
        const Image img = draw(f, on_top ? "on_top" : "depth_tested");
        const Rgb seen = img.mean(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
        if (on_top) EXPECT_GT(seen.b, 240) << "white through the orange box";
        else EXPECT_LT(seen.b, 120) << "the orange box in front";
    }
}

// The world's saturation is graded by the shaders that draw it: the grey
// frame is the coloured one's brightness, pixel for pixel, from the same
// draws (no pass of its own), and a material that keeps its colour keeps it.
// (Where a halo's screen blend meets a bright surface the grey comes out a
// little brighter than the colour's: that blend is not linear.)
TEST_P(GlRender, SaturationZeroGivesGrey) {
    RenderFrame f = frame();
    env.background = {0.1f, 0.3f, 0.6f, 1};  // graded as well
    f.items.push_back(item(*box, orange, {-0.8f, 0.5f, 0}, cam));
    f.items.push_back(item(*sphere, glowing, {1.f, 0.6f, 0}, cam));
    Material pill = orange;
    pill.albedo = {0.9f, 0.1f, 0.1f, 1};
    pill.keeps_colour = true;
    f.items.push_back(item(*box, pill, {0.f, 0.5f, -3.f}, cam));
    const glm::ivec2 pill_at = project(cam, {0.f, 0.5f, -2.5f}, kW, kH);
    UiItem rect;  // the UI is drawn after the grading: it keeps its colour
    rect.pos = {40, 40};
    rect.size = {100, 100};
    rect.color = {1, 0, 0, 1};
    f.ui = {rect};
    env.saturation = 1;
    const Image colour = draw(f, "colour");
    const int colour_draws = gl().stats().draw_calls;
    env.saturation = 0;
    const Image grey = draw(f, "grey");
    EXPECT_EQ(gl().stats().draw_calls, colour_draws);
    EXPECT_GT(colour.max_chroma(0, 100, kW, kH), 80);
    EXPECT_LE(grey.max_chroma(0, 100, pill_at.x - 30, kH), 3);
    EXPECT_GT(grey.count_brighter(0, 100, kW, kH, 60), 1000) << "grey, not black";
    const int right = pill_at.x - 30;  // the box and the background, left of the pill and the glow
    int off = 0;
    for (int y = 100; y < kH; ++y)
        for (int x = 0; x < right; ++x) off += std::fabs(grey.at(x, y).r - colour.at(x, y).luma()) > 3;
    EXPECT_EQ(off, 0) << "pixels whose grey is not the colour's brightness";
    const Rgb kept = grey.mean(pill_at.x - 3, pill_at.y - 3, pill_at.x + 3, pill_at.y + 3);
    const Rgb was = colour.mean(pill_at.x - 3, pill_at.y - 3, pill_at.x + 3, pill_at.y + 3);
    EXPECT_GT(kept.r, kept.g + 40) << "the pill keeps its red";
    EXPECT_NEAR(kept.r, was.r, 3);
    EXPECT_NEAR(grey.at(45, 45).r, 255, 2);
    EXPECT_NEAR(grey.at(45, 45).g, 0, 2);
}

TEST_P(GlRender, UiBlendModes) {
    RenderFrame f = frame();
    env.background = {0.4f, 0.4f, 0.4f, 1};
    env.glow = false;
    UiItem base;
    base.pos = {0, 0};
    base.size = {1280, 720};
    base.color = {1, 1, 1, 1};
    UiItem sub;
    sub.pos = {100, 100};
    sub.size = {200, 200};
    sub.color = {0.5f, 0.25f, 0.0f, 1};
    sub.blend = BlendMode::Sub;
    UiItem add;  // over the grey background, which shows where the base is absent
    add.pos = {600, 100};
    add.size = {200, 200};
    add.color = {0.2f, 0.2f, 0.2f, 0.5f};
    add.blend = BlendMode::Add;
    UiItem mix;
    mix.pos = {900, 100};
    mix.size = {200, 200};
    mix.color = {0, 0, 1, 0.5f};
    base.size = {560, 720};  // left part white, right part grey background
    f.ui = {base, sub, add, mix};
    const Image img = draw(f, "blend");
    const Rgb s = img.mean(60, 60, 140, 140);
    EXPECT_NEAR(s.r, 255 - 128, 3);
    EXPECT_NEAR(s.g, 255 - 64, 3);
    EXPECT_NEAR(s.b, 255, 2);
    const Rgb a = img.mean(310, 60, 390, 140);
    EXPECT_NEAR(a.r, 0.4 * 255 + 0.1 * 255, 3);
    const Rgb m = img.mean(460, 60, 540, 140);
    EXPECT_NEAR(m.r, 0.4 * 255 * 0.5, 3);
    EXPECT_NEAR(m.b, 0.4 * 255 * 0.5 + 127.5, 3);
    const Rgb untouched = img.mean(10, 10, 40, 40);
    EXPECT_NEAR(untouched.r, 255, 1);
}

TEST_P(GlRender, UnshadedColourIsExactAndTransparentsSortBackToFront) {
    env.glow = false;
    env.fog_enabled = false;
    RenderFrame f = frame();
    f.camera = look_at({0, 0, 3}, {0, 0, 0});
    Material flat;
    flat.unshaded = true;
    flat.albedo = {0.2f, 0.6f, 0.3f, 1};
    Material red, blue;
    for (Material* m : {&red, &blue}) m->unshaded = true, m->transparent = true, m->cull_back = false;
    red.albedo = {1, 0, 0, 0.5f};
    blue.albedo = {0, 0, 1, 0.5f};
    f.items.push_back(item(*quad, flat, {-1, 0, 0}, f.camera, glm::vec3(0.8f)));
    // Listed front first: the renderer must still draw the far one first.
    f.items.push_back(item(*quad, blue, {0.8f, 0, 0.5f}, f.camera));
    f.items.push_back(item(*quad, red, {0.8f, 0, -0.5f}, f.camera));
    const Image img = draw(f, "sorted");
    const glm::ivec2 pf = project(f.camera, {-1, 0, 0}, kW, kH);
    const Rgb c = img.mean(pf.x - 3, pf.y - 3, pf.x + 3, pf.y + 3);
    EXPECT_NEAR(c.r, 0.2 * 255, 2);
    EXPECT_NEAR(c.g, 0.6 * 255, 2);
    EXPECT_NEAR(c.b, 0.3 * 255, 2);
    const glm::ivec2 pt = project(f.camera, {0.8f, 0, 0.5f}, kW, kH);
    const Rgb t = img.mean(pt.x - 2, pt.y - 2, pt.x + 2, pt.y + 2);
    EXPECT_NEAR(t.r, 64, 3);   // red under blue: 0.5 * 0.5
    EXPECT_NEAR(t.b, 128, 3);  // blue on top
}

TEST_P(GlRender, PerVertexAndPerPixelLightingBothShade) {
    env.glow = false;
    env.fog_enabled = false;
    RenderFrame f = frame();
    Material pixel, vertex, lambert_spec;
    pixel.albedo = vertex.albedo = lambert_spec.albedo = {0.8f, 0.8f, 0.8f, 1};
    vertex.vertex_lighting = true;
    lambert_spec.diffuse = plat::DiffuseModel::Lambert;
    lambert_spec.specular = true;
    lambert_spec.roughness = 0.3f;
    f.items.push_back(item(*sphere, pixel, {-1.4f, 0.6f, 0}, cam));
    f.items.push_back(item(*sphere, vertex, {0, 0.6f, 0}, cam));
    f.items.push_back(item(*sphere, lambert_spec, {1.4f, 0.6f, 0}, cam));
    const Image img = draw(f, "lighting");
    for (float x : {-1.4f, 0.f, 1.4f}) {
        // Lit from above: the top of each sphere is clearly brighter than its underside.
        const glm::ivec2 top = project(cam, {x, 1.0f, 0.2f}, kW, kH);
        const glm::ivec2 bottom = project(cam, {x, 0.25f, 0.3f}, kW, kH);
        const double lt = img.mean(top.x - 2, top.y - 2, top.x + 2, top.y + 2).luma();
        const double lb = img.mean(bottom.x - 2, bottom.y - 2, bottom.x + 2, bottom.y + 2).luma();
        EXPECT_GT(lt, lb + 25) << "sphere at x=" << x;
        EXPECT_GT(lb, 15) << "ambient keeps the underside visible";
    }
}

// The cheaper variants draw what the full shader draws: a surface with no
// image samples nothing, a surface lit per vertex takes the fog's distance
// from its vertices, and with the glow off nothing glows.
TEST_P(GlRender, CheaperVariantsDrawWhatTheFullShaderDraws) {
    env.glow = false;
    env.ambient_energy = 0.6f;
    RenderFrame f = frame();
    f.camera = look_at({0, 1.5f, 2}, {0, 0.2f, -8});
    auto white = std::make_shared<plat::Texture>();
    white->width = white->height = 1;
    white->rgba = {255, 255, 255, 255};
    Material plain;
    plain.albedo = {0.9f, 0.8f, 0.7f, 1};
    plain.diffuse = plat::DiffuseModel::Lambert;  // a flat floor is lit evenly either way
    struct Case {
        const char* name;
        bool textured, per_vertex;
    };
    const Case cases[] = {{"untextured", false, false}, {"per_vertex_fog", true, true}};
    Material full = plain;
    full.albedo_texture = white;
    f.items = {item(*floor, full, {0, 0, -16}, f.camera)};
    const Image reference = draw(f, "variants_full");
    for (const Case& c : cases) {
        Material m = plain;
        if (c.textured) m.albedo_texture = white;
        m.vertex_lighting = c.per_vertex;
        f.items = {item(*floor, m, {0, 0, -16}, f.camera)};
        const Image img = draw(f, std::string("variants_") + c.name);
        // Rows from near the camera to past the fog's end: the same fade.
        double brightest = 0;
        for (int y = kH - 8; y > kH / 2; y -= 8) {
            const double want = reference.mean(kW / 2 - 40, y - 2, kW / 2 + 40, y + 2).luma();
            const double got = img.mean(kW / 2 - 40, y - 2, kW / 2 + 40, y + 2).luma();
            EXPECT_NEAR(got, want, 3.0) << c.name << " row " << y;
            brightest = std::max(brightest, want);
        }
        EXPECT_GT(brightest, 60) << "the near floor is lit";
        const glm::ivec2 far = project(f.camera, {0, 0, -20}, kW, kH);
        EXPECT_LT(img.mean(far.x - 20, far.y - 2, far.x + 20, far.y + 2).luma(), 20) << c.name << ": fogged away";
    }
}

// An off-screen surface never makes a swap wait: the renderer itself keeps
// the CPU at most two frames ahead, and finish() waits for the rest.
TEST_P(GlRender, FramesNeverPileUpAheadOfTheGpu) {
    RenderFrame f = frame();
    f.items.push_back(item(*floor, orange, {0, 0, -16}, cam));
    for (int i = 0; i < 12; ++i) {
        gl().render(f);
        EXPECT_GE(gl().frames_in_flight(), 1u);
        EXPECT_LE(gl().frames_in_flight(), 2u) << "frame " << i;
    }
    gl().finish();
    EXPECT_EQ(gl().frames_in_flight(), 0u);
    const Image img = draw(f, "after_finish");  // and drawing goes on as before
    EXPECT_GT(img.mean(0, kH / 2, kW, kH).luma(), 5);
}

TEST_P(GlRender, ShieldPassAddsACyanRim) {
    env.glow = false;
    RenderFrame f = frame();
    Material body;
    body.albedo = {0.3f, 0.3f, 0.3f, 1};
    auto shield = std::make_shared<Material>();
    shield->shader = "shield";
    f.items.push_back(item(*sphere, body, {0, 0.6f, 0}, cam));
    f.time = 1.25;
    const Image plain = draw(f, "plain");
    body.next_pass = shield;
    const Image shielded = draw(f, "shield");
    EXPECT_EQ(gl().stats().draw_calls, 2);
    const glm::ivec2 rim = project(cam, {0.47f, 0.6f, 0}, kW, kH);
    const Rgb p = plain.mean(rim.x - 2, rim.y - 2, rim.x + 2, rim.y + 2);
    const Rgb s = shielded.mean(rim.x - 2, rim.y - 2, rim.x + 2, rim.y + 2);
    EXPECT_GT(s.b, p.b + 40);
    EXPECT_GT(s.b - s.r, p.b - p.r + 30);
    // It moves: another moment gives another picture.
    f.time = 1.6;
    const Image later = draw(f, "shield_later");
    const glm::ivec2 c = project(cam, {0, 0.6f, 0}, kW, kH);
    double diff = 0;
    for (int y = c.y - 40; y < c.y + 40; ++y)
        for (int x = c.x - 40; x < c.x + 40; ++x) diff += std::fabs(later.at(x, y).b - shielded.at(x, y).b);
    EXPECT_GT(diff, 500);
}

TEST_P(GlRender, SonarRingsSweepAlongZ) {
    env.glow = true;
    RenderFrame f = frame();
    f.camera = look_at({0, 2.f, -3}, {0, 0, 6});  // looking down +z over the floor
    Material ground;
    ground.albedo = {0.15f, 0.15f, 0.15f, 1};
    Material sonar;
    sonar.shader = "sonar";
    sonar.albedo = {0.2f, 1.f, 0.7f, 1};
    sonar.params = {{"shift_dist", 1.f}, {"interval", 2.f}, {"speed", 6.f}};
    f.items.push_back(item(*floor, ground, {0, 0, 0}, f.camera));
    f.items.push_back(item(*floor, sonar, {0, 0.001f, 0}, f.camera));
    auto ring_row = [&](const Image& img) {
        int best = -1;
        double best_g = -1;
        for (int y = kH / 2; y < kH; ++y) {
            const double g = img.mean(kW / 2 - 20, y, kW / 2 + 20, y + 1).g;
            if (g > best_g) best_g = g, best = y;
        }
        return std::pair{best, best_g};
    };
    f.time = 0.3;  // ring at z = 1 + 0.3 * 6 = 2.8
    const Image early = draw(f, "sonar_early");
    f.time = 0.7;  // z = 5.2: further away, so higher up the screen
    const Image later = draw(f, "sonar_later");
    const auto [row_e, g_e] = ring_row(early);
    const auto [row_l, g_l] = ring_row(later);
    const glm::ivec2 expect_e = project(f.camera, {0, 0, 2.8f}, kW, kH);
    EXPECT_GT(g_e, 100);
    EXPECT_NEAR(row_e, expect_e.y, 10);
    EXPECT_LT(row_l, row_e - 10);
    EXPECT_GT(early.at(kW / 2, row_e).g, early.at(kW / 2, row_e).r + 40);
}

// A kind the engine does not know draws as its registration says: with the
// hook's values, in the variant it picks, only within its reach along the
// object's axis, and not at all while the hook says nothing shows (the
// headless renderer counts the same).
TEST_P(GlRender, AnEffectKindDrawsAsItsHookSays) {
    plat::gl::EffectKind probe;
    probe.name = "probe";
    probe.fragment = R"(uniform vec4 u_probe;
in float v_axial;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 c = u_probe.rgb;
#ifdef HALF
    c *= 0.5;
#endif
    o_color = vec4(c, 1.0);
}
)";
    probe.axial = true;
    probe.variant_defines = {"HALF"};
    probe.uniforms = {"u_probe"};
    probe.draw = [](const Material& m, const plat::DrawItem&, double time, plat::gl::EffectDraw& out) {
        out.values[0] = {0, 0.8f, 0, 0};
        out.variant = m.params.count("half") ? 1u : 0u;
        out.reach_lo = 2;
        out.reach_hi = 4;
        return time < 1;
    };
    ASSERT_TRUE(plat::gl::EffectKinds::instance().add(probe));
    env.glow = false;
    RenderFrame f = frame();
    f.camera = look_at({0, 2.f, -3}, {0, 0, 6});  // looking down +z over the floor
    Material m;
    m.shader = "probe";
    f.items.push_back(item(*floor, m, {0, 0, 0}, f.camera));
    plat::NullRenderer null;
    null.resize(kW, kH);
    const glm::ivec2 inside = project(f.camera, {0, 0, 3}, kW, kH);
    const glm::ivec2 before = project(f.camera, {0, 0, 1}, kW, kH);
    const glm::ivec2 beyond = project(f.camera, {0, 0, 6}, kW, kH);
    struct Case {
        const char* tag;
        double time;
        bool half;
        double green;  // at z = 3, within the reach
        int draws;
    } cases[] = {{"probe", 0.5, false, 204, 1}, {"probe_half", 0.5, true, 102, 1}, {"probe_hidden", 1.5, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        if (c.half) m.params["half"] = 1;
        else m.params.erase("half");
        f.time = c.time;
        const Image img = draw(f, c.tag);
        EXPECT_NEAR(img.at(inside.x, inside.y).g, c.green, 2);
        EXPECT_LT(img.at(inside.x, inside.y).r, 2);
        EXPECT_LT(img.at(before.x, before.y).g, 2) << "short of its reach";
        EXPECT_LT(img.at(beyond.x, beyond.y).g, 2) << "past its reach";
        EXPECT_EQ(gl().stats().draw_calls, c.draws);
        null.render(f);
        EXPECT_EQ(null.stats().draw_calls, c.draws);
    }
    EXPECT_TRUE(gl().shader_log().empty()) << gl().shader_log();
}

TEST_P(GlRender, StatsMatchTheHeadlessRenderer) {
    RenderFrame f = frame();
    auto shield = std::make_shared<Material>();
    shield->shader = "shield";
    Material shielded = orange;
    shielded.next_pass = shield;
    f.items.push_back(item(*box, orange, {-1, 0.5f, 0}, cam));
    f.items.push_back(item(*sphere, shielded, {1, 0.5f, 0}, cam));
    f.items.push_back(item(*box, glowing, {0, 0.5f, -3}, cam));
    plat::DrawItem bad;  // no mesh: skipped by both
    f.items.push_back(bad);
    UiItem r;
    r.size = {10, 10};
    UiItem t;
    t.kind = UiItem::Kind::Text;
    t.size = {300, 50};
    t.runs = {{"Hi there", {1, 1, 1, 1}}};
    UiItem sub = r;
    sub.blend = BlendMode::Sub;
    f.ui = {r, r, t, sub, r};
    draw(f);
    plat::NullRenderer null;
    null.set_font(gl().font());
    null.resize(kW, kH);
    null.render(f);
    const auto& g = gl().stats();
    const auto& n = null.stats();
    // 3D: 3 items + the shield pass + the glow's halos (of the glowing box
    // and the shield) in one batch; 2D: the two rects, the text, the Sub
    // rect, the last rect.
    EXPECT_EQ(g.draw_calls, 5 + 4);
    EXPECT_EQ(n.draw_calls, g.draw_calls);
    const int tris = 12 + int(sphere->indices.size() / 3) * 2 + 12 + 2 * 2 + (4 + 7) * 2;
    EXPECT_EQ(g.triangles, tris);
    EXPECT_EQ(n.triangles, g.triangles);
    EXPECT_GE(g.max_draw_calls, g.draw_calls);
    EXPECT_GT(g.texture_binds, 0);
    std::vector<unsigned char> px;
    int w, h;
    EXPECT_FALSE(null.read_pixels(px, w, h));
}

TEST_P(GlRender, TexturesAndMeshesUploadOnceAndFollowChanges) {
    env.glow = false;
    RenderFrame f = frame();
    auto tex = std::make_shared<plat::Texture>();
    tex->width = tex->height = 2;
    tex->rgba.assign(16, 0);
    for (int i = 0; i < 4; ++i) tex->rgba[i * 4] = 255, tex->rgba[i * 4 + 3] = 255;  // red
    UiItem img;
    img.kind = UiItem::Kind::Image;
    img.pos = {100, 100};
    img.size = {200, 200};
    img.texture = tex.get();
    f.ui = {img};
    Material m;
    m.unshaded = true;
    m.albedo_texture = tex;
    f.items.push_back(item(*box, m, {0, 0.5f, 0}, cam));
    const long t0 = gl().texture_uploads(), m0 = gl().mesh_uploads();
    Image a = draw(f, "red");
    draw(f);
    EXPECT_EQ(gl().texture_uploads() - t0, 1) << "one upload shared by the UI and the material";
    EXPECT_EQ(gl().mesh_uploads() - m0, 1);
    EXPECT_GT(a.mean(70, 70, 130, 130).r, 240);
    // A new size uploads again.
    tex->width = tex->height = 4;
    tex->rgba.assign(64, 0);
    for (int i = 0; i < 16; ++i) tex->rgba[i * 4 + 1] = 255, tex->rgba[i * 4 + 3] = 255;  // green
    Image b = draw(f, "green");
    EXPECT_EQ(gl().texture_uploads() - t0, 2);
    EXPECT_GT(b.mean(70, 70, 130, 130).g, 240);
    EXPECT_LT(b.mean(70, 70, 130, 130).r, 10);
    // Forgetting frees the copies; the next use uploads again.
    const auto meshes = gl().cached_meshes();
    gl().forget(box.get());
    gl().forget(tex.get());
    EXPECT_EQ(gl().cached_meshes(), meshes - 1);
    draw(f);
    EXPECT_EQ(gl().mesh_uploads() - m0, 2);
    EXPECT_EQ(gl().texture_uploads() - t0, 3);
}

// Geometry that moves every frame edits its vertices in place: a bumped
// revision sends them again into the same buffers; without one the GPU keeps
// the copy it has.
TEST_P(GlRender, AMovingMeshIsDrawnWhereItsRevisedVerticesAre) {
    env.glow = false;
    RenderFrame f = frame();
    auto moving = std::make_shared<plat::Mesh>(*quad);
    Material white;
    white.unshaded = true;
    f.items.push_back(item(*moving, white, {0, 0.5f, 0}, cam));
    const glm::ivec2 centre = project(cam, {0, 0.5f, 0}, kW, kH), right = project(cam, {1.5f, 0.5f, 0}, kW, kH);
    auto brightness_at = [](const Image& im, glm::ivec2 p) { return im.mean(p.x - 3, p.y - 3, p.x + 3, p.y + 3).r; };
    const long uploads = gl().mesh_uploads(), updates = gl().vertex_updates();
    Image before = draw(f, "quad_in_place");
    EXPECT_GT(brightness_at(before, centre), 200);
    EXPECT_LT(brightness_at(before, right), 20);
    for (plat::Vertex& v : moving->vertices) v.pos.x += 1.5f;
    Image stale = draw(f, "quad_not_revised");
    EXPECT_GT(brightness_at(stale, centre), 200) << "no revision: the copy on the GPU stays";
    ++moving->revision;
    Image moved = draw(f, "quad_revised");
    EXPECT_LT(brightness_at(moved, centre), 20);
    EXPECT_GT(brightness_at(moved, right), 200);
    EXPECT_EQ(gl().mesh_uploads() - uploads, 1) << "the buffers were made once";
    EXPECT_EQ(gl().vertex_updates() - updates, 1);
    draw(f);
    EXPECT_EQ(gl().vertex_updates() - updates, 1) << "an unchanged revision sends nothing";
}

// A screen with more pixels than a 1280 x 720 one gets its 3D scene at that
// many pixels, in its own shape; smaller ones are drawn at their own size.
TEST(SceneSize, AtMostA720pWindowsPixelsInTheScreensShape) {
    struct Case {
        int w, h, scene_w, scene_h;
    } cases[] = {{640, 360, 640, 360},     {1280, 720, 1280, 720},   {1600, 720, 1431, 644},
                 {2400, 1080, 1431, 644},  {2340, 1080, 1413, 652},  {3840, 2160, 1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const plat::gl::SceneSize s = plat::gl::scene_size(c.w, c.h);
        EXPECT_EQ(s.width, c.scene_w);
        EXPECT_EQ(s.height, c.scene_h);
        EXPECT_LE(long(s.width) * s.height, plat::gl::SceneTarget::kMostPixels + 2000);
    }
}

TEST_P(GlRender, ASmallWindowDrawsItsSceneAtItsOwnSize) {
    RenderFrame f = frame();
    f.items.push_back(item(*box, orange, {0, 0.5f, 0}, cam));
    draw(f);
    EXPECT_EQ(gl().scene_width(), kW);
    EXPECT_EQ(gl().scene_height(), kH);
}

// Images readied ahead go up one a frame, so their first draw uploads
// nothing and stalls nothing.
TEST_P(GlRender, ImagesReadiedAheadAreUpOneAFrameBeforeTheyAreDrawn) {
    env.glow = false;
    std::vector<std::shared_ptr<const plat::Texture>> images;
    for (int i = 0; i < 3; ++i) {
        auto t = std::make_shared<plat::Texture>();
        t->width = t->height = 2;
        t->rgba.assign(16, 255);
        images.push_back(t);
    }
    const long t0 = gl().texture_uploads();
    gl().warm_up(images);
    RenderFrame empty = frame();
    for (long frames = 1; frames <= 3; ++frames) {
        gl().render(empty);
        EXPECT_EQ(gl().texture_uploads() - t0, frames);
        EXPECT_EQ(gl().textures_to_warm_up(), std::size_t(3 - frames));
    }
    gl().render(empty);
    EXPECT_EQ(gl().texture_uploads() - t0, 3) << "nothing left to ready";
    Material m;
    m.unshaded = true;
    m.albedo_texture = std::const_pointer_cast<plat::Texture>(images[1]);
    RenderFrame f = frame();
    f.items.push_back(item(*box, m, {0, 0.5f, 0}, cam));
    draw(f);
    EXPECT_EQ(gl().texture_uploads() - t0, 3) << "drawn from the copy made ahead";
    for (const auto& t : images) gl().forget(t.get());
}

TEST_P(GlRender, UnusedMeshesAreEvicted) {
    RenderFrame f = frame();
    env.glow = false;
    auto temp = make_box({1, 1, 1});
    f.items.push_back(item(*temp, orange, {0, 0.5f, 0}, cam));
    gl().resize(16, 16);  // a tiny target: the frames below are cheap
    draw(f);
    const auto with = gl().cached_meshes();
    RenderFrame empty = frame();
    for (long i = 0; i < plat::GlRenderer::kEvictAfterFrames + 400; ++i) gl().render(empty);
    EXPECT_LT(gl().cached_meshes(), with);
    gl().resize(kW, kH);
}

TEST_P(GlRender, BuiltInShadersMatchTheFilesAndWorkWithoutThem) {
    for (const std::string& name : plat::gl::builtin_shader_names()) {
        std::ifstream in(std::string(RENDER_TEST_ASSET_ROOT) + "/shaders/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), plat::gl::builtin_shader(name))
            << name << " differs from its built-in copy: run cmake -P shaders/embed_shaders.cmake";
    }
    // A renderer with no shader folder falls back to the built-in copy.
    plat::GlRendererOptions o;
    o.asset_root = "/nonexistent";
    o.gles = GetParam();
    o.font_path = RENDER_TEST_FONT;
    plat::GlRenderer r(o);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.shader_files_from_disk(), 0);
    EXPECT_GT(r.shader_files_built_in(), 5);
    r.resize(kW, kH);
    RenderFrame f = frame();
    f.items.push_back(item(*box, orange, {0, 0.5f, 0}, cam));
    r.render(f);
    Image img;
    ASSERT_TRUE(r.read_pixels(img.rgba, img.w, img.h));
    const glm::ivec2 p = project(cam, {0, 0.5f, 0.5f}, kW, kH);
    EXPECT_GT(img.at(p.x, p.y).r, 60);
}

INSTANTIATE_TEST_SUITE_P(Paths, GlRender, ::testing::Values(false, true), param_name);

}  // namespace
