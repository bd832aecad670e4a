// The workshop rendered on both GL paths, in English and Russian, on a 16:9
// and a 19.5:9 screen: the upgrade list, the craft list with a red amount,
// the four chip slots in use, and a layout that holds six-digit counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "game/ad_overlay.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "platform/render/font.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "shot.h"

namespace {

using game::kCountOffset;

// One run of the suite: which GL path to open, the language, the window's size in real pixels, and
// a name. The name ends the test's name and starts its screenshots' file names, so it must be
// unique and hold just letters, digits and underscores, as gtest demands.
struct Param {
    bool gles;
    const char* lang;
    int width, height;
    const char* name;
};

// Boots a whole game in a hidden window for each test and leaves it in the workshop with every
// counter full. Tests then press controls, take a shot and measure parts of it.
class WorkshopScreens : public ::testing::TestWithParam<Param> {
protected:
    std::filesystem::path dir;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<game::FrameTarget> target;
    std::unique_ptr<game::AdOverlay> overlay;
    // The newest shot and its file name, kept so that TearDown can save the picture a failed check
    // looked at.
    Shot last;
    std::string last_name;

    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment, so a run can still
        // choose its own.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // A random folder name keeps test processes running side by side from sharing saved data.
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("catrun-workshop-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        game::GameOptions o;
        o.user_data = dir.string();
        o.seed = 3;
        o.lang = GetParam().lang;
        target = std::make_unique<game::FrameTarget>();
        game::FrameTarget::Config c;
        c.hidden = true;
        c.gles = GetParam().gles;
        c.vsync = false;
        c.width = GetParam().width;
        c.height = GetParam().height;
        c.asset_dir = o.asset_dir;
        std::string err;
        ASSERT_TRUE(target->open(c, err)) << err;
        std::stringstream errs;
        game = game::boot_game(*target, o, errs);
        ASSERT_NE(game, nullptr) << errs.str();
        overlay = std::make_unique<game::AdOverlay>(game->simulated_ads());
        seconds(0.1);
        G().first_play = false;
        // Counts are stored with kCountOffset added, so this shows as 999999 on the labels. The
        // counts are set before the shop is opened.
        for (double* count : {&G().coins, &G().iron, &G().plastic, &G().rubber, &G().gold, &G().armor, &G().scoreboost})
            *count = kCountOffset + 999999;
        press("Menu/shop");
        seconds(2.2);
    }
    void TearDown() override {
        // Without a failure nothing is written. A failure in SetUp, before the first shot, leaves
        // `last` empty and saves nothing either.
        if (HasFailure() && !last.rgba.empty()) plat::save_png(last_name, last.rgba, last.w, last.h);
        // The game was booted on the target, so it goes first. Left to the destructors, members
        // die in reverse order and the target would go before the game.
        game.reset();
        target.reset();
        // With an error code, a folder that can't be removed doesn't throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    game::Global& G() { return game->G(); }
    // Null when the node is missing or is not a control.
    plat::Control* control(const std::string& path) {
        return dynamic_cast<plat::Control*>(game->main()->get_node(path));
    }
    // Runs whole frames of 1/60 s, rounded to the nearest: 0.1 s gives 6 frames, 2.2 s gives 132.
    void seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) game->frame(1.0 / 60);
    }
    // Taps a control after checking that a touch at its centre would reach it and not something
    // above it. The tap itself runs two frames. A failed ASSERT leaves just this helper, and the
    // calling test goes on.
    void press(const std::string& path) {
        auto* c = control(path);
        ASSERT_NE(c, nullptr) << path;
        ASSERT_EQ(game->tree().control_at(c->global_rect().centre()), c) << path << " is covered or hidden";
        tap_control(*game, path);
    }
    // Draws the current state without advancing the game, and remembers the shot under a name such
    // as gl33_en_header.png.
    Shot shoot(const std::string& name) {
        Shot s = take_shot(*target, *game, *overlay);
        EXPECT_EQ(s.w, GetParam().width);
        last_name = std::string(GetParam().name) + "_" + name + ".png";
        last = s;
        return s;
    }
    // The design-pixel rect of a control, as ints.
    struct Box {
        int x0, y0, x1, y1;
    };
    // The control must exist. Both edges are truncated after adding, so x 10.6 with width 20.6
    // gives 10 to 31.
    Box box(const std::string& path) {
        plat::Rect r = control(path)->global_rect();
        return {int(r.pos.x), int(r.pos.y), int(r.pos.x + r.size.x), int(r.pos.y + r.size.y)};
    }
    double view_width() const { return game->tree().view_size.x; }
};

// Needs one strong channel and two weak ones, so white text and grey edges don't count as red or
// lime.
bool is_red(const unsigned char* p) { return p[0] > 180 && p[1] < 110 && p[2] < 110; }
bool is_lime(const unsigned char* p) { return p[1] > 180 && p[0] < 140 && p[2] < 140; }

TEST_P(WorkshopScreens, SixDigitCountsFitAndTheHeaderSpansTheScreen) {
    const plat::Font* font = game->tree().services().font;
    ASSERT_NE(font, nullptr);
    std::vector<Box> counters;
    for (const char* c : {"materials/coin", "materials/metal", "materials/plastic", "materials/rubber", "materials/gold",
                          "Boost", "Armor"}) {
        SCOPED_TRACE(c);
        const std::string path = std::string("Shop/") + c;
        auto* label = dynamic_cast<plat::Label*>(game->main()->get_node(path + "/Label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "999999");
        const plat::Rect r = label->global_rect();
        // The width is measured with the game's own font at the label's size, so a wider font or a
        // narrower counter shows up here.
        EXPECT_LE(font->measure(label->text, label->font_size), r.size.x) << "the count runs out of its counter";
        const Box b = box(path);
        EXPECT_GE(b.x0, 0);
        EXPECT_LE(b.x1, view_width());
        // Compares horizontal extents alone, so counters must stand side by side; touching edges
        // are allowed.
        for (const Box& o : counters) EXPECT_TRUE(b.x0 >= o.x1 || b.x1 <= o.x0) << "counters overlap";
        counters.push_back(b);
    }
    const Box band = box("Shop/shade");
    EXPECT_EQ(band.x0, 0);
    EXPECT_EQ(band.x1, int(view_width()));
    Shot s = shoot("header");
    // The dark band reaches the right edge as well as the left one.
    const int right = int(view_width());
    // Compares the red channel of two patches near the band's top corners. The tolerance of 0.08
    // is about 20 steps of 255.
    EXPECT_NEAR(s.mean(right - 60, 2, right - 4, 10).r, s.mean(4, 2, 60, 10).r, 0.08f);
    EXPECT_GT(s.bright_share(box("Shop/materials/coin/Label").x0, 112, box("Shop/materials/coin").x1, 172), 0.05);
    EXPECT_GT(s.bright_share(box("Shop/Armor").x0, 112, box("Shop/Armor").x1, 172), 0.05);
}

TEST_P(WorkshopScreens, UpgradeListWithAnEntryAndItsNextValueInLime) {
    press("Shop/UP_button");
    // Half a second lets the list open before press() checks that the entry can be reached.
    seconds(0.5);
    press("Shop/list/Upgrade/Slow");
    Shot s = shoot("upgrades");
    const Box tile = box("Shop/list/Upgrade/Tween");
    EXPECT_GT(s.mean(tile.x0, tile.y0, tile.x1, tile.y1).b, 0.15f) << "the tile and its picture";
    const Box text = box("Shop/list/Upgrade/Opisanie/Label");
    EXPECT_GT(s.bright_share(text.x0, text.y0, text.x1, text.y0 + 60), 0.05) << "the description";
    const Box h1 = box("Shop/list/Upgrade/Opisanie/H1/RichText");
    EXPECT_GT(s.share(h1.x0, h1.y0, h1.x1, h1.y1, is_lime), 0.005) << "the next value in lime";
    const Box action = box("Shop/list/Upgrade/Opisanie/action");
    EXPECT_GT(s.bright_share(action.x0, action.y0, action.x1, action.y1), 0.04) << "the action button's text";
    // SetUp filled every count, so no amount between the first line and the button may be red.
    EXPECT_EQ(s.share(text.x0, h1.y1, text.x1, action.y0, is_red), 0) << "amounts within reach are plain";
    const Box frame = box("Shop/Upgrade");
    EXPECT_GT(s.share(frame.x0, frame.y0, frame.x1, frame.y0 + 6, is_red), 0.2) << "the open list's red frame";
}

TEST_P(WorkshopScreens, CraftListWithAnAmountThePlayerLacksInRed) {
    // Set before the list opens. The other counts stay at 999999, so gold alone falls short.
    G().gold = kCountOffset + 4;  // one short of the blades
    press("Shop/CR_button");
    seconds(0.5);
    press("Shop/list/Craft/TweenP");
    Shot s = shoot("craft");
    const Box gold = box("Shop/list/Craft/Opisanie/I4/RichText");
    EXPECT_GT(s.share(gold.x0, gold.y0, gold.x1, gold.y1, is_red), 0.01) << "the gold amount in red";
    const Box coin = box("Shop/list/Craft/Opisanie/I5/RichText");
    EXPECT_EQ(s.share(coin.x0, coin.y0, coin.x1, coin.y1, is_red), 0) << "the coins are there";
    // Shows that the coin text was really drawn, so the missing red above means a plain amount and
    // not a blank area.
    EXPECT_GT(s.bright_share(coin.x0, coin.y0, coin.x1, coin.y1), 0.02);
    const Box chip = box("Shop/list/Craft/Chip");
    EXPECT_GT(s.share(chip.x0, chip.y0, chip.x1, chip.y1, is_lime), 0.01) << "the chip tile's picture";
}

TEST_P(WorkshopScreens, FourChipSlotsInUse) {
    G().ChipLVL = 4;
    G().CHID0bool = "";
    plat::Node* shop = game->main()->get_node("Shop");
    // The globals were changed directly, so the shop has to be told to read them again.
    shop->call("reloadmat");
    seconds(0.1);
    // The baseline: same screen, same slot positions, no pictures yet. It must be taken before
    // anything is equipped.
    Shot empty = shoot("empty_slots");
    const char* worn[] = {"Tween", "TM", "Echo", "ScoreX"};
    for (int i = 0; i < 4; ++i) {
        *G().chip_slot(i) = worn[i];
        G().set_equipped(worn[i], true);
    }
    G().TweenspeedBuy = G().TMBuy = G().EchoBuy = G().ScoreXBuy = true;
    G().chipset = 4;
    shop->call("reloadmat");
    seconds(0.1);
    Shot s = shoot("slots");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(worn[i]);
        const std::string slot = "Shop/CHID" + std::to_string(i);
        ASSERT_TRUE(control(slot)->visible);
        EXPECT_GE(box(slot).x0, 0);
        EXPECT_LE(box(slot).x1, view_width());
        // The prosthesis's picture over the empty socket.
        const Box b = box(slot + "/icon");
        // Subtracting the empty slot leaves what the picture adds. The three channel changes must
        // sum to over 0.15, about 38 steps of 255, so a picture darker than the socket would fail.
        const glm::vec3 d = s.mean(b.x0, b.y0, b.x1, b.y1) - empty.mean(b.x0, b.y0, b.x1, b.y1);
        EXPECT_GT(d.r + d.g + d.b, 0.15f);
    }
}

// At 16:9 both paths run in both languages; the wide screen takes one language per path. At 2340 x
// 1080 the shot's scale is 1.5, which makes the picture 1560 design pixels wide.
INSTANTIATE_TEST_SUITE_P(Paths, WorkshopScreens,
                         ::testing::Values(Param{false, "en", 1280, 720, "gl33_en"},
                                           Param{true, "en", 1280, 720, "gles3_en"},
                                           Param{false, "ru", 1280, 720, "gl33_ru"},
                                           Param{true, "ru", 1280, 720, "gles3_ru"},
                                           Param{false, "en", 2340, 1080, "gl33_en_wide"},
                                           Param{true, "ru", 2340, 1080, "gles3_ru_wide"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
