// The headless renderer's counts: what the GL renderer would submit.
#include <gtest/gtest.h>

#include <random>

#include "platform/render/gl/draw_list.h"
#include "platform/render/gl/ui_batch.h"
#include "platform/render/null_renderer.h"
#include "render_test_util.h"

namespace {

// Each case renders one frame of 3D items without UI and compares draw calls and triangles with
// numbers worked out by hand.
TEST(NullRenderer, CountsPassesTrianglesAndBatches) {
    auto box = rt::make_box({1, 1, 1});  // 12 triangles
    plat::Mesh two;                      // two surfaces of one and two triangles
    two.vertices.resize(4);
    two.indices = {0, 1, 2, 0, 2, 3, 1, 2, 3};
    // Each surface is a first index and an index count, here stored out of order: surface 0 is the
    // last three indices, one triangle, and surface 1 the first six, two triangles.
    two.surfaces = {{6, 3}, {0, 6}};
    plat::Material plain, glass;
    glass.transparent = true;
    auto shield = std::make_shared<plat::Material>();
    shield->shader = "shield";
    plat::Material shielded;
    shielded.next_pass = shield;
    plat::Material loop;  // a next_pass cycle must not hang or explode the count
    auto self = std::make_shared<plat::Material>();
    // The material holds a shared_ptr to itself, so following next_pass from loop never reaches a
    // null; only kMaxExtraPasses ends the walk.
    self->next_pass = self;
    loop.next_pass = self;

    struct Case {
        const char* name;
        std::vector<plat::DrawItem> items;
        int draws, triangles;
    };
    plat::CameraView cam;
    auto it = [&](const plat::Mesh& m, const plat::Material* mat, int surface = 0) {
        plat::DrawItem d;
        d.mesh = &m;
        d.material = mat;
        d.surface = surface;
        return d;
    };
    plat::DrawItem no_mesh;
    // An item costs one draw for itself and one for each extra pass, with the mesh's triangles
    // counted again: the shielded box gives 2 draws and 2 * 12 = 24 triangles. A surface index
    // past the mesh's list, or an item with no mesh, adds nothing rather than failing.
    const std::vector<Case> cases = {
        {"empty", {}, 0, 0},
        {"one_box", {it(*box, &plain)}, 1, 12},
        {"no_material_uses_default", {it(*box, nullptr)}, 1, 12},
        {"transparent", {it(*box, &glass), it(*box, &plain)}, 2, 24},
        {"shield_pass", {it(*box, &shielded)}, 2, 24},
        {"surfaces", {it(two, &plain, 0), it(two, &plain, 1)}, 2, 3},
        {"bad_surface_and_no_mesh", {it(two, &plain, 5), no_mesh}, 0, 0},
        {"cycle_is_capped", {it(*box, &loop)}, 1 + plat::gl::DrawList::kMaxExtraPasses,
         12 * (1 + plat::gl::DrawList::kMaxExtraPasses)},
    };
    for (const Case& c : cases) {
        // A new renderer for each case, which is why the frame count is 1 each time.
        plat::NullRenderer r;
        plat::RenderFrame f;
        f.items = c.items;
        r.render(f);
        EXPECT_EQ(r.stats().draw_calls, c.draws) << c.name;
        EXPECT_EQ(r.stats().triangles, c.triangles) << c.name;
        EXPECT_EQ(r.stats().frames, 1) << c.name;
    }
    // Breaks the reference cycle; otherwise the material would keep itself alive after the test
    // and leak.
    self->next_pass.reset();
}

// The sonar is drawn only while one of its rings, or the wake behind one,
// is within its mesh's reach: most of each interval it would add nothing.
TEST(NullRenderer, SonarIsLeftOutWhileItsRingsAreOutOfReach) {
    auto tube = rt::make_box({4, 4, 60});  // from z = -30 to 30 around its origin
    plat::Material sonar;
    sonar.shader = "sonar";
    sonar.albedo = {0.2f, 1.f, 0.7f, 1};
    // The crest positions in the table come from shift_dist + speed * time since the pulse began:
    // 10 + 18 * 0.5 = 19, and 10 + 18 * 2 = 46. With an interval of 30, the time 30.5 is again 0.5
    // s into a pulse.
    sonar.params = {{"shift_dist", 10.f}, {"interval", 30.f}, {"speed", 18.f}};
    plat::DrawItem d;
    d.mesh = tube.get();
    d.material = &sonar;
    const struct {
        double time;
        float strength;  // the sonar material's alpha
        int draws;
    } cases[] = {
        {0.5, 1, 1},   // the crest at z = 19, inside
        {2.0, 1, 1},   // the crest at 46, its wake still reaching back to 30
        {10.0, 1, 0},  // at 190: nothing left to see
        {30.5, 1, 1},  // the next pulse
        {0.0, 1, 0},   // a pulse that has not risen yet
        {0.5, 0, 0},   // a sonar with no strength shows nothing at any time
    };
    for (const auto& c : cases) {
        // The draw item points at this material, so changing it here reaches the frame without
        // rebuilding d.
        sonar.albedo.a = c.strength;
        plat::NullRenderer r;
        plat::RenderFrame f;
        f.items = {d};
        f.time = c.time;
        r.render(f);
        EXPECT_EQ(r.stats().draw_calls, c.draws) << "at " << c.time << " s, strength " << c.strength;
    }
}

// The frames hold UI items only, so draw_calls is the number of batches and triangles is twice the
// number of quads. Items keep their order, so a batch ends as soon as a neighbour differs.
TEST(NullRenderer, UiBatchesBreakOnBlendAndTexture) {
    plat::Texture a, b;
    a.width = a.height = b.width = b.height = 1;
    a.rgba = b.rgba = {255, 255, 255, 255};
    auto rect = [](plat::BlendMode m = plat::BlendMode::Mix) {
        plat::UiItem u;
        u.size = {10, 10};
        u.blend = m;
        return u;
    };
    auto image = [](const plat::Texture* t) {
        plat::UiItem u;
        u.kind = plat::UiItem::Kind::Image;
        u.size = {10, 10};
        u.texture = t;
        return u;
    };
    plat::UiItem panel = rect();
    panel.kind = plat::UiItem::Kind::Panel;
    // The shadow is a quad of its own and does not share a batch with the panel's body, hence 2
    // batches and 2 quads for one item.
    panel.shadow_size = 8;
    panel.shadow_color = {0, 0, 0, 0.5f};
    plat::UiItem zero = rect();
    // One side of zero is enough for the item to be skipped, even with the other at 10.
    zero.size = {0, 10};
    // A fill with no alpha (a fade at its start) draws nothing, whatever its size.
    plat::UiItem clear = rect();
    clear.size = {1280, 720};
    clear.color.a = 0;
    // Keeps the shadow size of 8, so it is the zero alpha, not a missing shadow, that leaves both
    // quads out.
    plat::UiItem clear_panel = panel;
    clear_panel.color.a = 0;
    clear_panel.shadow_color.a = 0;
    // The body and shadow stay clear, but a visible border is enough to keep the panel's one quad.
    plat::UiItem bordered = clear_panel;
    bordered.border_width = 2;
    bordered.border_color = {1, 1, 1, 1};
    struct Case {
        const char* name;
        std::vector<plat::UiItem> ui;
        int batches, quads;
    };
    // In modes_break the blend mode is the same throughout, yet rectangles and images still do not
    // share a batch. In texture_breaks the third image uses the first one's texture again but
    // cannot join its batch across the one between.
    const std::vector<Case> cases = {
        {"rects_share", {rect(), rect(), rect()}, 1, 3},
        {"blend_breaks", {rect(), rect(plat::BlendMode::Add), rect()}, 3, 3},
        {"modes_break", {rect(), image(&a), rect(), image(&a)}, 4, 4},
        {"texture_breaks", {image(&a), image(&b), image(&a)}, 3, 3},
        {"panel_with_shadow", {panel}, 2, 2},
        {"empty_rect_skipped", {zero}, 0, 0},
        {"clear_items_skipped", {clear, clear_panel}, 0, 0},
        {"clear_panel_keeps_its_border", {bordered}, 1, 1},
    };
    for (const Case& c : cases) {
        plat::NullRenderer r;
        plat::RenderFrame f;
        f.ui = c.ui;
        r.render(f);
        EXPECT_EQ(r.stats().draw_calls, c.batches) << c.name;
        EXPECT_EQ(r.stats().triangles, c.quads * 2) << c.name;
    }
}

// How many texels a design pixel of an image batch spans decides whether
// the 2D pass may sample it without mip levels: the most of its quads.
TEST(UiBatcher, AnImageBatchKnowsHowFarItsImagesAreShrunk) {
    plat::Texture icon;
    icon.width = 128;
    icon.height = 64;
    icon.rgba.assign(128 * 64 * 4, 255);
    auto image = [&](glm::vec2 size) {
        plat::UiItem u;
        u.kind = plat::UiItem::Kind::Image;
        u.size = size;
        u.texture = &icon;
        return u;
    };
    struct Case {
        const char* name;
        std::vector<plat::UiItem> ui;
        float texels_per_pixel;
    };
    // The value is texture size over drawn size, taken on the axis that shrinks more: 128x64 drawn
    // at 128x16 gives 1 across and 64 / 16 = 4 down, so 4. In the last case the quads give 0.5 and
    // 128 / 44, about 2.9, and the batch keeps the larger.
    const Case cases[] = {
        {"own_size", {image({128, 64})}, 1.f},
        {"enlarged", {image({256, 128})}, 0.5f},
        {"shrunk_in_one_direction", {image({128, 16})}, 4.f},
        {"the_most_shrunk_of_a_batch", {image({256, 128}), image({44, 44})}, 128.f / 44.f},
    };
    for (const Case& c : cases) {
        plat::gl::UiBatcher b;
        b.build(c.ui, nullptr);
        // Stops the test here on a wrong count, since batches[0] below needs a batch to exist.
        ASSERT_EQ(b.batches.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(b.batches[0].texels_per_pixel, c.texels_per_pixel) << c.name;
    }
}

// The headless renderer only counts; the GL renderer builds its draw list and
// its 2D batches. Frames of every kind of item, drawn by both ways, must give
// the same draw calls and triangles.
TEST(NullRenderer, CountsWhatTheBuiltListsAndBatchesHold) {
    auto font = std::make_shared<plat::Font>();
    ASSERT_TRUE(font->load(RENDER_TEST_FONT));
    auto box = rt::make_box({1, 1, 1});
    plat::Mesh two;
    two.vertices.resize(4);
    two.indices = {0, 1, 2, 0, 2, 3, 1, 2, 3};
    two.surfaces = {{6, 3}, {0, 6}};
    plat::Material plain, glass, added;
    glass.transparent = true;
    added.blend = plat::BlendMode::Add;
    plat::Material shielded;
    shielded.next_pass = std::make_shared<plat::Material>();
    shielded.next_pass->shader = "shield";
    plat::Material sonar;
    sonar.shader = "sonar";
    sonar.params = {{"shift_dist", 10.f}, {"interval", 30.f}, {"speed", 18.f}};
    const plat::Material* materials[] = {nullptr, &plain, &glass, &added, &shielded, &sonar};
    plat::Texture tex_a, tex_b, empty_tex;
    // Only the sizes are set and the pixels stay empty, because this test counts and never draws;
    // empty_tex keeps its default size.
    tex_a.width = tex_a.height = tex_b.width = tex_b.height = 1;
    const plat::Texture* textures[] = {nullptr, &tex_a, &tex_b, &empty_tex};
    // Awkward text on purpose of the comparison: an empty string, a newline and a tab, spaces
    // alone, multi-byte UTF-8 followed by a control byte, and a lone 0xFF, which is never valid
    // UTF-8.
    const char* texts[] = {"", "Score: 263", "a b\nc\td", "  ", "\xE2\x80\xA6\xF0\x9F\x90\xB1\x01x", "\xFF"};
    const plat::BlendMode blends[] = {plat::BlendMode::Mix, plat::BlendMode::Add, plat::BlendMode::Sub};

    // With a fixed seed, mt19937 gives the same sequence on each run, so the frame number in a
    // failure message is enough to find that frame again. Adding or reordering a pick() call
    // changes what comes after it.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int frame = 0; frame < 200; ++frame) {
        plat::RenderFrame f;
        // Times run from 0 to 19.9 s, all within the sonar's first interval of 30.
        f.time = 0.1 * frame;
        for (int i = pick(12); i > 0; --i) {
            plat::DrawItem d;
            d.mesh = pick(8) == 0 ? nullptr : pick(2) ? box.get() : &two;
            // Gives -1 to 2. Both -1 and 2 are out of range for either mesh, and 1 is valid only
            // for the mesh with two surfaces.
            d.surface = pick(4) - 1;
            d.material = materials[pick(6)];
            // Moves the item along z between -100 and 99, so at a given time the sonar's rings may
            // or may not be within reach of its mesh.
            d.world[3] = glm::vec4(0, 0, float(pick(200)) - 100, 1);
            f.items.push_back(d);
        }
        for (int i = pick(16); i > 0; --i) {
            plat::UiItem u;
            // The kind is chosen apart from the fields below, so an item can carry runs, a texture
            // or a border whatever its kind.
            u.kind = plat::UiItem::Kind(pick(4));
            u.pos = {float(pick(50)), float(pick(50))};
            u.size = {float(pick(40)), float(pick(40))};
            u.color.a = pick(5) == 0 ? 0.f : 1.f;
            u.blend = blends[pick(3)];
            u.texture = textures[pick(4)];
            u.shadow_size = float(pick(3));
            u.shadow_color.a = float(pick(2));
            u.border_width = float(pick(3));
            u.border_color.a = float(pick(2));
            // One item in three gets a clip box; it may miss the item altogether, and its width
            // can be zero.
            if (pick(3) == 0) u.clip_pos = {float(pick(60)), float(pick(60))}, u.clip_size = {float(pick(40)), 20};
            // Ranges from -2 to 37, so zero and negative font sizes are covered too.
            u.font_size = float(pick(40)) - 2;
            for (int r = pick(3); r > 0; --r) u.runs.push_back({texts[pick(6)], {1, 1, 1, 1}});
            f.ui.push_back(u);
        }
        // Now and then more quads than one batch holds.
        if (frame % 50 == 7) {
            plat::UiItem many;
            many.size = {1, 1};
            // Frames 7, 57, 107 and 157 get this run of quads. It goes in at a random place, the
            // very end included, so the split for size falls among other items.
            f.ui.insert(f.ui.begin() + pick(int(f.ui.size()) + 1), plat::gl::UiBatcher::kMaxBatchQuads + 5, many);
        }
        // Each frame is compared twice, without a font and with one, and the renderer and the
        // batcher must be given the same choice or their text counts could differ.
        for (const plat::Font* with : {static_cast<const plat::Font*>(nullptr), static_cast<const plat::Font*>(font.get())}) {
            plat::gl::DrawList list;
            plat::gl::UiBatcher batcher;
            list.build(f);
            batcher.build(f.ui, with);
            plat::NullRenderer r;
            if (with) r.set_font(font);
            r.render(f);
            // The list's draw calls cover the 3D items and each batch adds one more; the triangles
            // below add up the same way, with two for each UI quad.
            EXPECT_EQ(r.stats().draw_calls, list.draw_calls() + int(batcher.batches.size()))
                << "frame " << frame << (with ? " with the font" : "");
            EXPECT_EQ(r.stats().triangles, list.triangles + int(batcher.quads() * 2))
                << "frame " << frame << (with ? " with the font" : "");
        }
    }
}

TEST(NullRenderer, TotalsAndMaximaAccumulate) {
    auto box = rt::make_box({1, 1, 1});
    plat::Material m;
    plat::NullRenderer r;
    plat::RenderFrame f;
    // One renderer takes all three frames. The largest comes first and the last is neither largest
    // nor smallest, so the last frame's count (2), the total (6) and the maximum (3) all differ.
    for (int n : {3, 1, 2}) {
        f.items.assign(n, plat::DrawItem{box.get(), 0, &m});
        r.render(f);
    }
    EXPECT_EQ(r.stats().frames, 3);
    EXPECT_EQ(r.stats().draw_calls, 2);
    EXPECT_EQ(r.stats().total_draw_calls, 6);
    EXPECT_EQ(r.stats().max_draw_calls, 3);
    // Six boxes of 12 triangles over the three frames; the maximum below is the first frame's 3 *
    // 12 = 36.
    EXPECT_EQ(r.stats().total_triangles, 72);
    EXPECT_EQ(r.stats().max_triangles, 36);
}

}  // namespace
