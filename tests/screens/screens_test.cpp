// The game's screens rendered by the real renderer on Mesa's software
// rasteriser, on both the OpenGL 3.3 and the GLES 3.0 path. Each screenshot
// is checked where the screen must show something; a failing one is kept as
// a PNG beside the test for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <random>

#include "game/ad_overlay.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/scene/area.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/random.h"
#include "scripts/global.h"
#include "shot.h"

namespace {

struct Param {
    bool gles;
    const char* name;
    const char* lang = "en";
};

class Screens : public ::testing::TestWithParam<Param> {
protected:
    std::filesystem::path dir;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<game::FrameTarget> target;
    std::unique_ptr<game::AdOverlay> overlay;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("catrun-screens-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        game::GameOptions o;
        o.user_data = dir.string();
        o.seed = 3;
        o.lang = GetParam().lang;
        game = std::make_unique<game::Game>(o);
        target = std::make_unique<game::FrameTarget>();
        game::FrameTarget::Config c;
        c.hidden = true;
        c.gles = GetParam().gles;
        c.vsync = false;
        c.asset_dir = o.asset_dir;
        std::string err;
        ASSERT_TRUE(target->open(c, err)) << err;
        ASSERT_TRUE(game->boot(&err)) << err;
        game->tree().view_size = target->design_size();
        game->tree().services().font = target->font();
        overlay = std::make_unique<game::AdOverlay>(game->simulated_ads());
    }
    void TearDown() override {
        game.reset();
        target.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void seconds(double s) {
        for (int i = 0; i < int(s * 60 + 0.5); ++i) game->frame(1.0 / 60);
    }
    void press(const std::string& path) { ASSERT_TRUE(tap_control(*game, path)) << path; }
    Shot shoot(const std::string& name) {
        Shot s = take_shot(*target, *game, *overlay);
        EXPECT_EQ(s.w, 1280);
        EXPECT_EQ(s.h, 720);
        last_name = std::string(GetParam().name) + "_" + name + ".png";
        last = s;
        return s;
    }
    // Keeps the picture of a screen whose checks failed (every picture with
    // CATRUN_KEEP_SHOTS set, to look at).
    void keep_if_failed() {
        if ((HasFailure() || std::getenv("CATRUN_KEEP_SHOTS")) && !last.rgba.empty()) plat::save_png(last_name, last.rgba, last.w, last.h);
    }
    Shot last;
    std::string last_name;
};

TEST_P(Screens, MenuShowsTheTitleTheRecordAndThePlayButtonOverTheTunnel) {
    seconds(3.5);  // the opening sweep has ended
    Shot s = shoot("menu");
    // The play button: a lit cyan panel with white text.
    glm::vec3 play = s.mean(870, 520, 1190, 632);
    EXPECT_GT(play.g, play.r + 0.15f);
    EXPECT_GT(play.b, play.r + 0.15f);
    EXPECT_GT(s.bright_share(900, 540, 1160, 612), 0.05);
    // Title and record text.
    EXPECT_GT(s.bright_share(56, 48, 656, 144), 0.08);
    EXPECT_GT(s.bright_share(56, 206, 416, 326, 150), 0.03);
    // The tunnel and the cat are drawn behind: not a black screen.
    glm::vec3 world = s.mean(600, 200, 860, 500);
    EXPECT_GT(world.r + world.g + world.b, 0.12f);
    keep_if_failed();
}

TEST_P(Screens, ShopShowsItsTitleTheStockAndTheWayBack) {
    seconds(1);
    press("Menu/shop");
    seconds(2.2);
    Shot s = shoot("shop");
    EXPECT_GT(s.bright_share(390, 24, 890, 104), 0.05);   // "Workshop"
    EXPECT_GT(s.bright_share(32, 28, 232, 104, 150), 0.03);  // the back button
    glm::vec3 stock = s.mean(270, 600, 1270, 684);       // the stock counters
    EXPECT_GT(stock.r + stock.g + stock.b, 0.05f);
    // The menu's play button is gone from this screen.
    glm::vec3 play = s.mean(870, 520, 1190, 632);
    EXPECT_LT(play.g - play.r, 0.15f);
    keep_if_failed();
}

TEST_P(Screens, RunShowsTheTunnelAheadWithTheScoreAndTheLaneButtons) {
    seconds(1);
    game->G().first_play = false;
    press("Menu/play");
    seconds(3);
    Shot s = shoot("run");
    EXPECT_GT(s.bright_share(470, 20, 810, 72), 0.04);  // "Score: N"
    EXPECT_GT(s.bright_share(30, 20, 320, 72, 150), 0.03);  // coins
    // The lane buttons in tap mode.
    EXPECT_GT(s.bright_share(28, 492, 224, 688, 120), 0.02);
    EXPECT_GT(s.bright_share(1056, 492, 1252, 688, 120), 0.02);
    // Lit tunnel near the camera, dark far end under the fog.
    glm::vec3 near = s.mean(0, 500, 300, 700);
    glm::vec3 far = s.mean(600, 120, 680, 200);
    EXPECT_GT(near.r + near.g + near.b, far.r + far.g + far.b);
    keep_if_failed();
}

// A still frame at the top speed looks faster than one at the start: the
// streaks along the walls and the vault add far more light at 800 than at
// 250. Each frame is drawn twice, with and without them, so only they count.
TEST_P(Screens, AFrameAtTopSpeedShowsFarMoreStreaksThanAtTheStart) {
    seconds(1);
    game->G().first_play = false;
    press("Menu/play");
    seconds(3);
    game->G().collidecat = false;
    plat::Node* streaks = game->main()->get_node("rush/Streaks");
    ASSERT_NE(streaks, nullptr);
    // The light the streaks add beside the track (the HUD's corners left out).
    auto streak_light = [&](double speed) {
        for (int i = 0; i < 150; ++i) {
            game->G().speed = speed;
            game->frame(1.0 / 60);
        }
        const Shot with = shoot("streaks_" + std::to_string(int(speed)));
        const bool shown = streaks->visible;
        streaks->visible = false;
        const Shot without = take_shot(*target, *game, *overlay);
        streaks->visible = shown;
        double added = 0;
        for (int x0 : {0, 880}) {
            std::vector<int> lit;
            with.each(x0, 90, x0 + 400, 470, [&](const unsigned char* p) { lit.push_back(p[0] + p[1] + p[2]); });
            std::size_t i = 0;
            without.each(x0, 90, x0 + 400, 470, [&](const unsigned char* p) {
                added += std::max(0, lit[i++] - (p[0] + p[1] + p[2]));
            });
        }
        return added / (2 * 400 * 380 * 3 * 255.0);
    };
    const double slow = streak_light(250), fast = streak_light(800);
    RecordProperty("streak_light_250", std::to_string(slow));
    RecordProperty("streak_light_800", std::to_string(fast));
    EXPECT_GT(fast, 0.002) << "streaks show at the top speed";
    EXPECT_GT(fast, 4 * slow) << "250: " << slow << ", 800: " << fast;
    keep_if_failed();
}

// Ends the run as a hit would: the tree pauses and the death sequence plays.
static void die_now(game::Game& g) {
    g.tree().set_pause(true);
    g.main()->get_node("HUD")->call("died");
}

TEST_P(Screens, FirstDeathOffersTheContinueThenThePassShowsTheDeathPanel) {
    seconds(1);
    game->G().first_play = false;
    press("Menu/play");
    seconds(2);
    die_now(*game);
    seconds(1.5);
    Shot s = shoot("continue");
    // The panel in the middle with its green-bordered continue button.
    glm::vec3 button = s.mean(492, 332, 788, 418);
    EXPECT_GT(button.g, button.r);
    EXPECT_GT(s.bright_share(440, 210, 840, 270), 0.05);  // "Continue the run?"
    // The red tint over the frozen run around it.
    glm::vec3 side = s.mean(0, 200, 300, 500);
    EXPECT_GT(side.r, side.b);
    keep_if_failed();

    press("HUD/cdie/pass");
    seconds(0.5);
    Shot d = shoot("death");
    EXPECT_GT(d.bright_share(330, 180, 950, 250), 0.05);    // "The run is over"
    glm::vec3 coins = d.mean(400, 250, 880, 310);           // the gold coin line
    EXPECT_GT(coins.r, coins.b);
    EXPECT_GT(d.bright_share(380, 450, 620, 534, 150), 0.02);  // restart
    EXPECT_GT(d.bright_share(660, 450, 900, 534, 150), 0.02);  // menu
    keep_if_failed();
}

TEST_P(Screens, PauseMenuDimsTheRunAndListsItsThreeChoices) {
    seconds(1);
    game->G().first_play = false;
    press("Menu/play");
    seconds(2);
    Shot before = shoot("before_pause");
    press("HUD/pause");
    Shot s = shoot("pause");
    for (int item = 0; item < 3; ++item) {
        int y = 206 + item * 103;
        EXPECT_GT(s.bright_share(540, y + 30, 740, y + 75), 0.05) << "item " << item;
    }
    // Outside the menu the run is dimmed.
    glm::vec3 a = before.mean(0, 300, 300, 500), b = s.mean(0, 300, 300, 500);
    EXPECT_LT(b.r + b.g + b.b, (a.r + a.g + a.b) * 0.8f);
    keep_if_failed();
}

TEST_P(Screens, ObjectsLightUpAsTheRevealAreaPassesThem) {
    seconds(1);
    game->G().first_play = false;
    press("Menu/play");
    // The coins of the opening stretch have met the reveal area by now.
    seconds(3.5);
    // Each coin glows on its own copy of the coin material.
    int lit = 0;
    game->tree().walk([&](plat::Node* n) {
        if (n->name.rfind("coin", 0) != 0 || !n->script()) return;
        plat::Value e;
        if (auto* mesh = n->find_child("Mesh"); mesh && mesh->get("material/0/emission_energy", e))
            lit += plat::as_number(e) > 0.999;
    });
    EXPECT_GE(lit, 2);
    EXPECT_EQ(game->tree().resources().material("coin")->emission_energy, 0.0f);
    Shot s = shoot("glow");
    // Lit gold coins ahead of the cat in the middle lane.
    long gold = 0;
    for (int y = 150; y < 420; ++y)
        for (int x = 560; x < 720; ++x) {
            const unsigned char* p = &s.rgba[(size_t(y) * s.w + x) * 4];
            gold += p[0] > 150 && p[1] > 100 && p[2] < p[1] * 0.7;
        }
    EXPECT_GT(gold, 30);
    keep_if_failed();
}

// The track around the cat is never empty: the lower half of the view shows
// the tunnel floor in every sampled frame of a run's first 40 s, at the
// ramp's own speed, at top speed, and through a whole score boost (speed
// 1000, its coin patterns) with the stay in the past world that its end
// starts and the return from it.
TEST_P(Screens, TheTrackUnderTheCatNeverTurnsIntoABlackVoid) {
    struct Pace {
        const char* name;
        double speed;  // 0: the ramp's own
        bool boost;    // a score boost from the start, then what its end brings
        double every;  // seconds between samples
        int samples;
    };
    for (Pace pace : {Pace{"at the ramp's speed", 0, false, 1, 40}, Pace{"at top speed", 800, false, 0.5, 24},
                      Pace{"through a score boost and the stay after it", 0, true, 0.5, 90}}) {
        SCOPED_TRACE(pace.name);
        seconds(1);
        game::Global& g = game->G();
        g.first_play = false;
        g.scoreboost = game::kCountOffset + (pace.boost ? 1 : 0);
        press("Menu/play");
        if (pace.boost) {
            press("HUD/Scoreboost");
            ASSERT_TRUE(g.boost);
        }
        int boosted = 0, past = 0;
        for (int sample = 0; sample < pace.samples; ++sample) {
            if (pace.speed > 0) g.speed = g.speedScore = pace.speed;
            seconds(pace.every);
            boosted += g.boost;
            past += g.super;
            Shot s = shoot(std::string("track_") + (pace.boost ? "boost" : std::to_string(int(pace.speed))) + "_" +
                           std::to_string(sample));
            // Between the lane buttons, below the horizon.
            long dark = 0, n = 0;
            for (int y = 420; y < 720; y += 2)
                for (int x = 240; x < 1040; x += 2) {
                    const unsigned char* p = &s.rgba[(size_t(y) * s.w + x) * 4];
                    dark += p[0] + p[1] + p[2] < 24;
                    ++n;
                }
            const double share = double(dark) / double(n);
            EXPECT_LT(share, 0.6) << "at " << (sample + 1) * pace.every << " s, boost " << g.boost << ", past world "
                                  << g.super << ", speed " << g.speed;
            if (HasFailure()) break;
        }
        keep_if_failed();
        if (HasFailure()) return;
        if (pace.boost) {
            // The samples saw the boost at 1000, the stay its end started, and the return.
            EXPECT_GE(boosted, 40);
            EXPECT_GE(past, 10);
            EXPECT_FALSE(g.super);
        }
        TearDown();
        SetUp();
    }
}

// The past world: a bright tunnel of new tiles with cars in the lanes, and
// the slow-motion and time-shift buttons counting their seconds down.
TEST_P(Screens, PastWorldIsABrightTunnelWithCarsAndTheAbilityButtonsCount) {
    seconds(1);
    game::Global& g = game->G();
    g.first_play = false;
    plat::Node* main = game->main();
    main->get_node("HUD/Slow")->visible = true;
    main->get_node("HUD/TM")->visible = true;
    press("Menu/play");
    seconds(2);
    press("HUD/TM");
    seconds(0.6);
    ASSERT_TRUE(g.super);
    g.collidecat = false;
    press("HUD/Slow");
    ASSERT_TRUE(g.slow);
    // Two cars standing in the side lanes, painted so the checks can find them.
    struct Parked {
        const char* kind;
        const char* body;
        float lane, z;
        plat::Color paint;
    };
    for (const Parked& p : {Parked{"objects/Capri", "Plane", 1, 7, {0.9f, 0.05f, 0.05f, 1}},
                            Parked{"objects/Chevelle", "Plane007", -1, 9, {0.05f, 0.2f, 0.95f, 1}}}) {
        auto car = game->tree().templates().instance(p.kind);
        ASSERT_NE(car, nullptr) << p.kind;
        car->as_3d()->position = {p.lane, 0, p.z};
        plat::Node* placed = car.get();
        main->get_node("loc_pass/cars")->add_child(std::move(car));
        placed->set("bad", true);
        auto* mesh = dynamic_cast<plat::MeshInstance*>(placed->find_child(p.body));
        ASSERT_NE(mesh, nullptr);
        mesh->material(0)->albedo = p.paint;
    }
    seconds(0.5);
    Shot s = shoot("past_world");
    // Light tiles on the walls, where the present world is dark.
    glm::vec3 wall = s.mean(0, 120, 260, 330);
    EXPECT_GT(wall.r + wall.g + wall.b, 1.8f);
    // Both cars, in their own colours, on the road ahead.
    long red = 0, blue = 0;
    for (int y = 140; y < 560; ++y)
        for (int x = 260; x < 1020; ++x) {
            const unsigned char* px = &s.rgba[(size_t(y) * s.w + x) * 4];
            red += px[0] > 140 && px[1] < 70 && px[2] < 70;
            blue += px[2] > 140 && px[0] < 70 && px[1] < 120;
        }
    EXPECT_GT(red, 150);
    EXPECT_GT(blue, 150);
    // The counts: white digits at the foot of the Slow and TM buttons.
    plat::Value tm, slow;
    ASSERT_TRUE(main->get_node("HUD/TM")->get("text", tm) && main->get_node("HUD/Slow")->get("text", slow));
    EXPECT_EQ(plat::as_string(tm), "10");
    EXPECT_EQ(plat::as_string(slow), "5");
    EXPECT_GT(s.bright_share(1176, 296, 1232, 328, 220), 0.05);  // Slow
    EXPECT_GT(s.bright_share(1176, 410, 1232, 442, 220), 0.05);  // TM
    keep_if_failed();
}

// The armour's bar fills the round button from the top and never paints
// the corners outside its shape.
TEST_P(Screens, TheArmourBarStaysInsideItsRoundButton) {
    seconds(1);
    game->G().first_play = false;
    game->G().armor = game::kCountOffset + 1;
    press("Menu/play");
    seconds(5.8);  // the boost button has swept away: the armour shows
    game->G().speed = game->G().speedMax = 0;  // nothing ends the run meanwhile
    Shot before = shoot("armour_ready");
    press("HUD/Armor");
    seconds(5);
    Shot s = shoot("armour_half");
    auto* button = dynamic_cast<plat::Control*>(game->main()->get_node("HUD/Armor"));
    ASSERT_NE(button, nullptr);
    const plat::Rect r = button->global_rect();
    const int x0 = int(r.pos.x), y0 = int(r.pos.y), x1 = int(r.pos.x + r.size.x);
    // The two top corners, outside the rounded shape: as they were.
    for (glm::ivec2 corner : {glm::ivec2(x0 + 3, y0 + 3), glm::ivec2(x1 - 4, y0 + 3)}) {
        glm::vec3 a = before.mean(corner.x - 2, corner.y - 2, corner.x + 2, corner.y + 2);
        glm::vec3 b = s.mean(corner.x - 2, corner.y - 2, corner.x + 2, corner.y + 2);
        EXPECT_NEAR(a.r + a.g + a.b, b.r + b.g + b.b, 0.06f) << "corner " << corner.x << "," << corner.y;
    }
    // Inside, the upper half carries the bar: its subtracted green.
    glm::vec3 a = before.mean(x0 + 40, y0 + 12, x1 - 40, y0 + 30), b = s.mean(x0 + 40, y0 + 12, x1 - 40, y0 + 30);
    EXPECT_GT(a.g - b.g, 0.1f);
    keep_if_failed();
}

// A return from the past world soon after the run's start: the present
// world's tunnel is there around the cat, not a black void.
TEST_P(Screens, AnEarlyReturnFromThePastWorldFindsTheTunnel) {
    seconds(1);
    game::Global& g = game->G();
    g.first_play = false;
    game->main()->get_node("HUD/TM")->visible = true;
    press("Menu/play");
    seconds(1);
    press("HUD/TM");
    seconds(1.2);
    ASSERT_TRUE(g.super);
    g.collidecat = false;
    press("HUD/TM");
    seconds(0.6);
    ASSERT_FALSE(g.super);
    for (int sample = 0; sample < 6; ++sample) {
        seconds(0.5);
        Shot s = shoot("return_" + std::to_string(sample));
        long dark = 0, n = 0;
        for (int y = 420; y < 720; y += 2)
            for (int x = 240; x < 1040; x += 2) {
                const unsigned char* p = &s.rgba[(size_t(y) * s.w + x) * 4];
                dark += p[0] + p[1] + p[2] < 24;
                ++n;
            }
        EXPECT_LT(double(dark) / double(n), 0.6) << "at " << (sample + 1) * 0.5 << " s after the return";
        if (HasFailure()) break;
    }
    keep_if_failed();
}

// Whether pixel `i` (a byte offset) of two pictures of one frame differs by
// a tenth of the range or more: what a player sees change in the dark tunnel.
static bool apart_at(const Shot& a, const Shot& b, std::size_t i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    return d >= 24;
}

static long pixels_apart(const Shot& a, const Shot& b) {
    long n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) n += apart_at(a, b, i);
    return n;
}

// Removes every track object of the present world but `keep`.
static void clear_track(game::Game& game, const std::vector<plat::Node*>& keep) {
    plat::Node* loc = game.main()->get_node("loc");
    for (auto& seg : loc->children())
        if (plat::Node* objects = seg->find_child("objects"))
            for (auto& o : objects->children())
                if (std::find(keep.begin(), keep.end(), o.get()) == keep.end() && !o->is_queued_for_deletion())
                    o->queue_free();
}

// A track object of `kind` at (x, y, z) in the world, carried by the segment
// there so that it moves with the track.
static plat::Node* place_on_track(game::Game& game, const std::string& kind, glm::vec3 at) {
    plat::Node* carrier = nullptr;
    for (auto& seg : game.main()->get_node("loc")->children()) {
        const float z = seg->as_3d()->position.z;
        if (z <= at.z && (!carrier || z > carrier->as_3d()->position.z)) carrier = seg.get();
    }
    if (!carrier) return nullptr;
    auto made = game.tree().templates().instance("objects/" + kind);
    if (!made) return nullptr;
    made->as_3d()->position = at - carrier->as_3d()->position;
    return carrier->find_child("objects")->add_child(std::move(made));
}

// At top speed every hazard of the present world shows at least a second
// before it reaches the cat. Each kind stands alone in the cat's lane just
// beyond the view on an emptied track; every other frame is drawn with it
// and without it, and the first in which it changes a few pixels (20) is when
// the player can see it. The run then goes on until the hit ends it.
TEST_P(Screens, EveryHazardShowsAtLeastASecondBeforeItReachesTheCatAtTopSpeed) {
    constexpr long kSeenPixels = 20;
    constexpr double kStep = 1.0 / 60;
    for (const char* kind : {"bochka", "block", "pit"}) {
        SCOPED_TRACE(kind);
        game::Global& g = game->G();
        seconds(1);
        g.first_play = false;
        press("Menu/play");
        seconds(6);  // the opening sweep has ended
        g.ChancePercent = -1;  // the hit ends the run
        clear_track(*game, {});
        // Just beyond the far end of the view.
        const float cat_x = game->main()->get_node("cat")->as_3d()->position.x;
        plat::Node* hazard = place_on_track(*game, kind, {cat_x, 0, 32});
        ASSERT_NE(hazard, nullptr);
        int frame = 0, seen = -1;
        while (!game->tree().paused() && frame < 240) {
            g.speed = g.speedScore = 800;
            game->frame(kStep);
            clear_track(*game, {hazard});
            ++frame;
            if (seen >= 0 || frame % 2) continue;
            Shot with = shoot(std::string("hazard_") + kind);
            hazard->visible = false;
            Shot without = take_shot(*target, *game, *overlay);
            hazard->visible = true;
            if (pixels_apart(with, without) >= kSeenPixels) seen = frame;
        }
        ASSERT_TRUE(game->tree().paused()) << "the hazard never reached the cat";
        ASSERT_GE(seen, 0) << "the hazard never showed";
        EXPECT_GT(seen, 2) << "already in sight where it was placed: the measure says nothing";
        const double ahead = (frame - seen) * kStep;
        std::printf("[   INFO   ] %s %s: seen %.2f s before the hit\n", GetParam().name, kind, ahead);
        EXPECT_GE(ahead, 1.0);
        keep_if_failed();
        TearDown();
        SetUp();
    }
}

// Luminance (0..255) of the pixels where two shots differ, sorted.
static std::vector<int> lit_where_apart(const Shot& with, const Shot& without) {
    std::vector<int> lum;
    for (std::size_t i = 0; i + 3 < with.rgba.size() && i + 3 < without.rgba.size(); i += 4)
        if (apart_at(with, without, i)) lum.push_back((2 * with.rgba[i] + 5 * with.rgba[i + 1] + with.rgba[i + 2]) / 8);
    std::sort(lum.begin(), lum.end());
    return lum;
}

// At "high" (the glow at its strongest) a lit barrel beside the cat keeps its
// hoops and a lit coin just ahead of the cat keeps its rim and face: neither
// turns into a flat, blown-out blob, and the glow stays close to their
// outlines (before the softer emission it spread to 1.9 and 2.7 times them).
TEST_P(Screens, TheGlowKeepsTheShapesOfALitBarrelAndACoinBesideTheCat) {
    game::Global& g = game->G();
    seconds(1);
    g.first_play = false;
    press("Menu/play");
    seconds(6);
    g.collidecat = false;
    clear_track(*game, {});
    plat::Node* cat = game->main()->get_node("cat");
    const float cat_x = cat->as_3d()->position.x;
    // Both start ahead of the reveal area, light up as it passes them and
    // stop near the cat.
    plat::Node* barrel = place_on_track(*game, "bochka", {cat_x + 1, 0, 8});
    plat::Node* coin = place_on_track(*game, "coin", {cat_x, 0, 6.6f});
    ASSERT_NE(barrel, nullptr);
    ASSERT_NE(coin, nullptr);
    for (int i = 0; i < 600 && coin->as_3d()->world_position().z > 1.6f; ++i) {
        g.speed = 200;
        game->frame(1.0 / 60);
        clear_track(*game, {barrel, coin});
    }
    g.speed = 0;
    seconds(1);  // the reveal glow has faded in
    ASSERT_NEAR(coin->as_3d()->world_position().z, 1.6f, 0.3f);
    ASSERT_EQ(g.quality, "high");

    const Shot all = shoot("glow_shapes");
    auto without = [&](plat::Node* n) {
        n->visible = false;
        Shot s = take_shot(*target, *game, *overlay);
        n->visible = true;
        return s;
    };
    std::shared_ptr<plat::Environment> env = game->tree().resources().environment("main_env");
    ASSERT_TRUE(env && env->glow);
    for (auto [node, name] : {std::pair{barrel, "barrel"}, std::pair{coin, "coin"}}) {
        SCOPED_TRACE(name);
        const std::vector<int> lum = lit_where_apart(all, without(node));
        ASSERT_GT(lum.size(), 200u);
        // Its own outline, drawn without the glow.
        env->glow = false;
        const Shot bare = take_shot(*target, *game, *overlay);
        const std::size_t outline = lit_where_apart(bare, without(node)).size();
        env->glow = true;
        const double halo = double(lum.size()) / double(std::max<std::size_t>(outline, 1));
        const int p10 = lum[lum.size() / 10], p90 = lum[lum.size() * 9 / 10];
        const double blown = double(lum.end() - std::lower_bound(lum.begin(), lum.end(), 250)) / double(lum.size());
        std::printf("[   INFO   ] %s %s: %zu pixels (%.2f of its outline), luminance p10 %d p90 %d, blown %.2f\n",
                    GetParam().name, name, lum.size(), halo, p10, p90, blown);
        EXPECT_LT(halo, 1.5) << "the glow spreads far beyond its shape";
        EXPECT_GE(p90 - p10, 40) << "a flat blob";
        EXPECT_LT(blown, 0.2) << "blown out";
    }
    keep_if_failed();
}

// How well the cat's silhouette stands out in the frame as it is now: the
// luminance step across its edge (a pixel inside against one two pixels
// outside, all round), less the step the same pixel pairs show with the cat
// away, so that a busy floor does not pass for an outline.
struct Silhouette {
    long pixels = 0, pairs = 0;
    double edge = 0, background = 0;
    double spread = 0;  // luminance p90 - p10 inside it: 0 for a flat shape
    double contrast() const { return edge - background; }
};

Silhouette measure_silhouette(game::Game& g, game::FrameTarget& target, const game::AdOverlay& overlay,
                              const std::string& keep_as) {
    auto& res = g.tree().resources();
    plat::Node* body = g.main()->get_node("cat/anatomy");
    const Shot seen = take_shot(target, g, overlay);
    body->visible = false;
    const Shot away = take_shot(target, g, overlay);
    body->visible = true;
    // Where the cat is: its surfaces drawn flat white, then flat black; what
    // differs is the cat, whatever the look does to the colours around it.
    std::vector<std::pair<std::shared_ptr<plat::Material>, plat::Material>> kept;
    for (const char* name : {"White", "Pro", "Eye", "Nose", "Bone", "ProGlow"})
        if (auto m = res.find_material(name)) kept.emplace_back(m, *m);
    auto flat = [&](float v) {
        for (auto& [m, was] : kept) {
            if (was.on_top) {  // drawn through the body: no part of its outline
                m->albedo.a = 0;
                continue;
            }
            m->albedo = {v, v, v, 1};
            m->albedo_texture = nullptr;
            m->emission_energy = 0;
            m->rim_energy = 0;
            m->unshaded = true;
            m->next_pass = nullptr;
        }
        return take_shot(target, g, overlay);
    };
    const Shot white = flat(1), black = flat(0);
    for (auto& [m, was] : kept) *m = was;
    auto luma = [](const Shot& s, long i) {
        const unsigned char* p = &s.rgba[std::size_t(i) * 4];
        return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
    };
    const int w = seen.w, h = seen.h;
    std::vector<char> cat(std::size_t(w) * h);
    Silhouette out;
    for (long i = 0; i < long(cat.size()); ++i) out.pixels += cat[i] = luma(white, i) - luma(black, i) > 0.5;
    auto in_cat = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && cat[std::size_t(y) * w + x]; };
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            if (!in_cat(x, y)) continue;
            for (const auto& d : dirs) {
                if (in_cat(x + d[0], y + d[1]) || in_cat(x + 2 * d[0], y + 2 * d[1])) continue;
                const long inner = long(y) * w + x, outer = long(y + 2 * d[1]) * w + x + 2 * d[0];
                out.edge += std::abs(luma(seen, inner) - luma(seen, outer));
                out.background += std::abs(luma(away, inner) - luma(away, outer));
                ++out.pairs;
            }
        }
    std::vector<double> inside;
    for (long i = 0; i < long(cat.size()); ++i)
        if (cat[std::size_t(i)]) inside.push_back(luma(seen, i));
    std::sort(inside.begin(), inside.end());
    if (!inside.empty()) out.spread = inside[inside.size() * 9 / 10] - inside[inside.size() / 10];
    if (out.pairs) {
        out.edge /= double(out.pairs);
        out.background /= double(out.pairs);
    }
    if (::testing::Test::HasFailure() || std::getenv("CATRUN_KEEP_SHOTS"))
        plat::save_png(keep_as, seen.rgba, w, h);
    return out;
}

// The black cat stands out from the dark tunnel in every look: the dark run
// before the x-ray sweep, the run with the sonar prosthesis (no sweep, the
// body stays black), the x-ray look, the past world and the last chance's
// black and white.
TEST_P(Screens, TheCatStandsOutFromWhatLiesRightAroundItInEveryLook) {
    constexpr double kFloor = 0.2, kSpread = 0.15;
    auto check = [&](const char* look) {
        SCOPED_TRACE(look);
        const Silhouette s = measure_silhouette(*game, *target, *overlay,
                                                std::string(GetParam().name) + "_hero_" + look + ".png");
        std::printf("[   INFO   ] %s %s: %ld pixels, edge %.3f against %.3f with the cat away: contrast %.3f, "
                    "spread inside %.3f\n",
                    GetParam().name, look, s.pixels, s.edge, s.background, s.contrast(), s.spread);
        EXPECT_GT(s.pixels, 2000) << "the cat is not in the picture";
        EXPECT_GT(s.contrast(), kFloor);
        EXPECT_GT(s.spread, kSpread) << "a flat shape";
    };
    for (bool echo : {false, true}) {
        SCOPED_TRACE(echo ? "with Echo" : "without Echo");
        game::Global& g = game->G();
        seconds(1);
        g.first_play = false;
        if (echo) {
            g.EchoBuy = g.EchoActive = true;
            g.EchoLVL = 3;
        }
        plat::Node* main = game->main();
        main->get_node("HUD/TM")->visible = true;
        press("Menu/play");
        g.collidecat = false;  // nothing ends the run while it is looked at
        seconds(2.5);
        check(echo ? "echo_run" : "dark_run");
        if (!echo) {
            seconds(4.5);  // the sweep at 3 s, then the body's 3-s fade to green
            check("xray");
            main->call("lastHP");
            seconds(1);
            check("last_chance_xray");
        } else {
            main->call("lastHP");
            seconds(1);
            check("last_chance_echo");
            g.chance = false;  // as a pill would
            seconds(2);
            press("HUD/TM");
            seconds(1.2);
            ASSERT_TRUE(g.super);
            check("past_world");
        }
        TearDown();
        SetUp();
    }
}

// What an object adds to the picture: the pixels whose luminance it changes
// by more than a tenth (seen against the same frame without it), and how much
// it changes them on average.
struct Presence {
    long pixels = 0;
    double step = 0;
};

Presence presence_of(plat::Node* object, game::Game& g, game::FrameTarget& target, const game::AdOverlay& overlay) {
    const Shot with = take_shot(target, g, overlay);
    object->visible = false;
    const Shot without = take_shot(target, g, overlay);
    object->visible = true;
    Presence p;
    for (std::size_t i = 0; i + 3 < with.rgba.size(); i += 4) {
        auto luma = [&](const Shot& s) {
            return (0.2126 * s.rgba[i] + 0.7152 * s.rgba[i + 1] + 0.0722 * s.rgba[i + 2]) / 255.0;
        };
        const double d = std::abs(luma(with) - luma(without));
        if (d <= 0.1) continue;
        ++p.pixels;
        p.step += d;
    }
    if (p.pixels) p.step /= double(p.pixels);
    return p;
}

// In the last chance's black and white the pill is the way out: it must
// stand out far more than a coin beside it, beat like a pulse, and the
// hazards must keep their shapes against the tunnel.
TEST_P(Screens, TheLastChanceShowsItsWayOutAndItsHazardsInGrey) {
    game::Global& g = game->G();
    seconds(1);
    g.first_play = false;
    press("Menu/play");
    g.collidecat = false;
    seconds(2.5);
    plat::Node* main = game->main();
    main->call("lastHP");
    seconds(1);
    ASSERT_TRUE(g.chance);
    auto place = [&](const char* kind, glm::vec3 at, bool first = false) {
        auto made = game->tree().templates().instance(std::string("objects/") + kind);
        if (first) made->set("first", true);  // the pill stays, at the place given
        plat::Node* n = made.get();
        main->add_child(std::move(made));
        n->as_3d()->position = at;
        return n;
    };
    plat::Node* pill = place("heal", {0, 0, 4.5f}, true);
    plat::Node* coin = place("coin", {1, 0, 4.5f});
    plat::Node* barrel = place("bochka", {-1, 0, 4.5f});
    plat::Node* block = place("block", {1, 0, 7});
    seconds(0.1);
    ASSERT_TRUE(pill->visible);
    const Presence p = presence_of(pill, *game, *target, *overlay), c = presence_of(coin, *game, *target, *overlay);
    const Shot grey = shoot("last_chance_way_out");
    std::printf("[   INFO   ] %s pill: %ld pixels, step %.3f; coin: %ld pixels, step %.3f\n", GetParam().name,
                p.pixels, p.step, c.pixels, c.step);
    EXPECT_LE(grey.share(240, 100, 1040, 480, [](const unsigned char* q) {
        return std::max({q[0], q[1], q[2]}) - std::min({q[0], q[1], q[2]}) > 24;
    }), 0.01) << "the run is in black and white";
    EXPECT_GT(p.pixels, 3 * c.pixels) << "the pill shows no more than a coin";
    EXPECT_GT(p.step, 0.3);
    // The pulse: over a beat the pill grows and shrinks.
    long least = p.pixels, most = p.pixels;
    for (int i = 0; i < 8; ++i) {
        seconds(0.1);
        const long n = presence_of(pill, *game, *target, *overlay).pixels;
        least = std::min(least, n);
        most = std::max(most, n);
    }
    EXPECT_GT(double(most), 1.2 * double(least)) << "no pulse";
    for (auto [hazard, name] : {std::pair{barrel, "barrel"}, std::pair{block, "block"}}) {
        SCOPED_TRACE(name);
        const Presence h = presence_of(hazard, *game, *target, *overlay);
        std::printf("[   INFO   ] %s %s: %ld pixels, step %.3f\n", GetParam().name, name, h.pixels, h.step);
        EXPECT_GT(h.pixels, 1500) << "lost in the grey";
        EXPECT_GT(h.step, 0.2);
    }
    keep_if_failed();
}

INSTANTIATE_TEST_SUITE_P(BothPaths, Screens, ::testing::Values(Param{false, "gl33"}, Param{true, "gles3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The box market's stand and its loot window, in both languages.
class MarketScreens : public Screens {
protected:
    void open_market(double coins) {
        seconds(1);
        game->G().coins = game::kCountOffset + coins;
        press("Menu/shop");
        seconds(1.5);
    }
    void touch_lot(const std::string& lot) {
        auto* area = dynamic_cast<plat::Area*>(game->main()->get_node("Shop/box_market/" + lot));
        ASSERT_NE(area, nullptr);
        auto at = game->tree().screen_point(dynamic_cast<plat::Node3D*>(area->find_child("shape"))->world_position());
        ASSERT_TRUE(at.has_value());
        ASSERT_EQ(game->tree().pick_area(*at), area);
        area->emit("input_event", {true});
        area->emit("input_event", {false});
        game->frame(1.0 / 60);
    }
    void buy(const std::string& lot, std::vector<int> draws) {
        touch_lot(lot);
        game->random().queue(std::move(draws));
        game->main()->get_node("Shop/box_market/buy")->emit("input_event", {false});
        seconds(0.3);
    }
    plat::Rect rect(const std::string& path) {
        auto* c = dynamic_cast<plat::Control*>(game->main()->get_node(path));
        EXPECT_NE(c, nullptr) << path;
        return c ? c->global_rect() : plat::Rect{};
    }
    // A slot shows its icon's colour and its lit text.
    void expect_slot_drawn(const Shot& s, int n) {
        const plat::Rect r = rect("Shop/loot" + std::to_string(n));
        const int x0 = int(r.pos.x), y0 = int(r.pos.y), x1 = int(r.pos.x + r.size.x), y1 = int(r.pos.y + r.size.y);
        EXPECT_GT(s.bright_share(x0 + 20, y0 + 150, x1 - 20, y1 - 20, 170), 0.03) << "slot " << n << " text";
        const glm::vec3 icon = s.mean(x0 + 61, y0 + 22, x0 + 189, y0 + 150);
        EXPECT_GT(icon.r + icon.g + icon.b, 0.35f) << "slot " << n << " icon";
    }
    void expect_slot_empty(const Shot& s, int n) {
        const plat::Rect r = rect("Shop/loot" + std::to_string(n));
        EXPECT_LT(s.bright_share(int(r.pos.x) + 20, int(r.pos.y) + 150, int(r.pos.x + r.size.x) - 20,
                                 int(r.pos.y + r.size.y) - 20, 170), 0.01) << "slot " << n;
    }
    void expect_heading_and_take(const Shot& s) {
        // Where the window puts its heading (the empty box's window is smaller).
        const plat::Rect h = rect("Shop/loot/Label");
        EXPECT_GT(s.bright_share(int(h.pos.x) + 70, int(h.pos.y), int(h.pos.x + h.size.x) - 70, int(h.pos.y + h.size.y), 200),
                  0.04) << "heading";
        const plat::Rect t = rect("Shop/just_take");
        EXPECT_GT(s.bright_share(int(t.pos.x) + 20, int(t.pos.y) + 20, int(t.pos.x + t.size.x) - 20,
                                 int(t.pos.y + t.size.y) - 20, 200), 0.03) << "take button";
    }
    std::string shot_name(const char* what) { return std::string(what) + "_" + GetParam().lang; }
};

TEST_P(MarketScreens, StandShowsTheSelectedLotAndItsGreenOrRedPrice) {
    open_market(499);
    touch_lot("gold");
    seconds(0.2);
    Shot red = shoot(shot_name("market_stand_red"));
    touch_lot("plastic");
    seconds(0.2);
    Shot green = shoot(shot_name("market_stand"));
    // The price board above the stand (inside its neon frame): red digits,
    // then green ones.
    const glm::vec3 r = red.mean(720, 228, 860, 282), g = green.mean(720, 228, 860, 282);
    EXPECT_GT(r.r, g.r + 0.05f);
    EXPECT_GT(g.g, r.g + 0.05f);
    EXPECT_GT(r.r, r.b + 0.05f);
    // The stand itself: the lit edge of its table and the boxes on it.
    EXPECT_GT(green.bright_share(560, 320, 1080, 430, 150), 0.05);
    keep_if_failed();
}

TEST_P(MarketScreens, LootWindowShowsOneTwoAndThreeItemsAndTheEmptyBox) {
    struct Case {
        const char* name;
        std::vector<int> draws;
        std::vector<int> filled;
    };
    const Case cases[] = {
        {"market_loot_one", {40, 15, 3}, {2}},
        {"market_loot_two", {20, 27, 1, 5, 30, 2}, {1, 3}},
        {"market_loot_three", {9, 10, 28, 2, 9, 34, 2}, {1, 2, 3}},
        {"market_loot_empty", {150}, {}},
    };
    open_market(5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buy("random", c.draws);
        Shot s = shoot(shot_name(c.name));
        expect_heading_and_take(s);
        for (int n = 1; n <= 3; ++n) {
            if (std::find(c.filled.begin(), c.filled.end(), n) != c.filled.end()) expect_slot_drawn(s, n);
            else expect_slot_empty(s, n);
        }
        // The stand behind is dimmed by the window.
        EXPECT_LT(s.bright_share(0, 600, 160, 720, 150), 0.02);
        keep_if_failed();
        press("Shop/just_take");
        game->G().coins = game::kCountOffset + 5000;
        game->main()->get_node("Shop/box_market/random")->set("lot", 3.0);
    }
}

TEST_P(MarketScreens, DoubleTakeErrorTurnsTheButtonRed) {
    game->simulated_ads()->set_mode(plat::SimulatedAdService::Mode::None);
    open_market(1000);
    buy("random", {9, 10, 28, 2, 9, 34, 2});
    press("Shop/loot2/Loot2Button");
    press("Shop/x2_take");
    Shot s = shoot(shot_name("market_loot_error"));
    const plat::Rect b = rect("Shop/x2_take");
    // The border's red ring around the button.
    const glm::vec3 edge = s.mean(int(b.pos.x), int(b.pos.y) - 1, int(b.pos.x + b.size.x), int(b.pos.y) + 3);
    EXPECT_GT(edge.r, edge.g + 0.2f);
    EXPECT_GT(s.bright_share(int(b.pos.x) + 20, int(b.pos.y) + 20, int(b.pos.x + b.size.x) - 20,
                             int(b.pos.y + b.size.y) - 20, 200), 0.02) << "Error";
    expect_slot_drawn(s, 2);
    keep_if_failed();
}

INSTANTIATE_TEST_SUITE_P(BothPathsBothLanguages, MarketScreens,
                         ::testing::Values(Param{false, "gl33_en", "en"}, Param{true, "gles3_en", "en"},
                                           Param{false, "gl33_ru", "ru"}, Param{true, "gles3_ru", "ru"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
