// The end of a run on the real game scene, headless, with the simulated ad
// service: the death sequence and its two panels, the continue for a
// rewarded video, double coins, leaving the run, and the pause menu with its
// countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "platform/render/resources.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/random.h"
#include "tests/game/game_fixture.h"

namespace {

using game::kCountOffset;
using Showing = plat::SimulatedAdService::Showing;

// The death clip calls die_anim at 0.7 s: 42 frames of it, the first being
// the hit's own frame.
constexpr int kDieAnimFrames = 41;

class RunEnd : public GameFixture {
protected:
    void start_run(const std::string& lang = "en") {
        boot(lang);
        frames(1);  // the menu's first step reads the save file again
        G().first_play = false;
        press("Menu/play");
        ASSERT_TRUE(G().in_game);
    }
    plat::Node3D* cat() { return dynamic_cast<plat::Node3D*>(node("cat")); }
    plat::Node3D* at_cat(const std::string& tmpl) {
        auto obj = game->tree().templates().instance(tmpl);
        auto* n3 = dynamic_cast<plat::Node3D*>(obj.get());
        n3->position = {cat()->position.x, 0, 0.3f};
        node("loc")->add_child(std::move(obj));
        return n3;
    }
    // A barrel hit on an unlucky draw.
    void fatal_hit() {
        at_cat("objects/bochka");
        game->random().queue({99});
        frames(1);
        ASSERT_TRUE(game->tree().paused());
    }
    void take_coins(int n) {
        for (int i = 0; i < n; ++i) {
            at_cat("objects/coin");
            frames(1);
        }
    }
    bool shown(const std::string& path) {
        plat::Node* n = node(path);
        return n && n->is_visible_in_tree();
    }
    bool paused() { return game->tree().paused(); }
    Showing::Kind ad_on_screen() { return game->simulated_ads()->showing().kind; }
    std::string coins_text(long long n) { return "Coins: " + std::to_string(n); }
    plat::Color border(const char* style) { return game->tree().resources().style(style)->border; }
    // Where a finger picks item `id` of the open pause menu.
    void press_item(int id) { pick_item("HUD/pausemenu", id); }
    // A run long enough for the simulated service to have loaded its ads.
    void start_run_with_ads_loaded() {
        start_run();
        seconds(1.5);
        plat::Value ready;
        game->main()->get("ready_reward", ready);
        ASSERT_TRUE(plat::as_bool(ready)) << "a rewarded video has loaded";
    }
    // The continue panel of a first death.
    void die_once() {
        fatal_hit();
        frames(kDieAnimFrames);
        ASSERT_TRUE(shown("HUD/cdie"));
    }
    // Continue for the video: its length, and the reward.
    void watch_continue() {
        press("HUD/cdie/continue");
        ASSERT_EQ(ad_on_screen(), Showing::Rewarded);
        seconds(game->simulated_ads()->options().rewarded_length);
        ASSERT_EQ(ad_on_screen(), Showing::None);
    }
};

// ---------- death and continue ----------

class Death : public RunEnd {};

TEST_F(Death, TheFirstDeathOffersTheContinueOnceTheClipReachesIt) {
    start_run();
    const std::string saved = read_save();
    fatal_hit();
    frames(kDieAnimFrames - 1);
    EXPECT_FALSE(shown("HUD/cdie"));
    frames(1);
    EXPECT_TRUE(shown("HUD/cdie"));
    EXPECT_FALSE(shown("HUD/die"));
    EXPECT_TRUE(paused());
    EXPECT_TRUE(G().continuerun);
    EXPECT_EQ(read_save(), saved) << "nothing is saved while the continue is on offer";
}

TEST_F(Death, AContinueArmoursTheCatAndBringsItBackToTheMiddleLane) {
    start_run_with_ads_loaded();
    cat()->call("tweenleft");
    seconds(1.2);
    ASSERT_NEAR(cat()->position.x, 1, 1e-3);
    die_once();
    const double armour = G().armor;
    watch_continue();
    EXPECT_TRUE(G().armored);
    EXPECT_FALSE(G().collidecat);
    EXPECT_DOUBLE_EQ(G().armor, armour) << "the charge is granted and used at once";
    EXPECT_FALSE(shown("HUD/cdie"));
    EXPECT_FALSE(paused());
    EXPECT_EQ(cat()->position, glm::vec3(0));
    plat::Value lane;
    cat()->get("napravlenie", lane);
    EXPECT_EQ(plat::as_number(lane), 0);
    // The death clip runs back: the red tint goes.
    seconds(1.1);
    auto* tint = dynamic_cast<plat::ColorRect*>(node("HUD/DeathTint"));
    ASSERT_NE(tint, nullptr);
    EXPECT_NEAR(tint->color.a, 0, 1e-4);
    // Ten seconds of armour from the reward.
    seconds(10 - 1.1 - 2.0 / 60);
    EXPECT_FALSE(G().collidecat);
    frames(3);
    EXPECT_TRUE(G().collidecat);
}

// A death within the 5 s of grace after a return from the past world: the
// grace's timer holds through the death, and the continue's armour still
// lasts its whole 10 s.
TEST_F(Death, AContinueInTheReturnGraceGivesTheArmoursWholeTenSeconds) {
    start_run_with_ads_loaded();
    node("HUD/TM")->visible = true;
    press("HUD/TM");
    seconds(1.1);  // the switch clip has ended
    ASSERT_TRUE(G().super);
    press("HUD/TM");
    seconds(0.6);
    ASSERT_FALSE(G().super);
    ASSERT_TRUE(G().collidecat_deactive);
    seconds(1);
    die_once();
    watch_continue();
    ASSERT_TRUE(G().armored);
    EXPECT_FALSE(G().collidecat_deactive) << "the armour's use ends the grace";
    seconds(10 - 2.0 / 60);
    EXPECT_FALSE(G().collidecat);
    EXPECT_FALSE(plat::as_bool(node("HUD")->field("armor_cd")));
    frames(3);
    EXPECT_TRUE(G().collidecat);
}

TEST_F(Death, AContinueClearsWhatKilledTheCatAndEndsTheDeathTint) {
    for (const char* killer : {"objects/bochka", "objects/block", "objects/pit"}) {
        SCOPED_TRACE(killer);
        start_run_with_ads_loaded();
        plat::Node3D* obstacle = at_cat(killer);
        obstacle->name = "killer";
        game->random().queue({99});
        frames(1);
        ASSERT_TRUE(paused());
        frames(kDieAnimFrames);
        watch_continue();
        frames(1);
        EXPECT_EQ(node("loc")->find_child("killer"), nullptr) << "nothing stands between the camera and the cat";
        seconds(1.5);
        plat::Value tint;
        ASSERT_TRUE(node("HUD/DeathTint")->get("color", tint));
        EXPECT_LT(std::get<plat::Color>(tint).a, 0.01f) << "the run goes on untinted";
        EXPECT_FALSE(paused());
        TearDown();
        SetUp();
    }
}

TEST_F(Death, ASecondDeathShowsTheDeathPanelAndSaves) {
    start_run_with_ads_loaded();
    die_once();
    watch_continue();
    seconds(10.1);
    ASSERT_TRUE(G().collidecat);
    G().coins = kCountOffset + 123;  // a value to find in the save file
    fatal_hit();
    frames(kDieAnimFrames);
    EXPECT_FALSE(shown("HUD/cdie"));
    EXPECT_TRUE(shown("HUD/die"));
    EXPECT_FALSE(G().continuerun);
    EXPECT_NE(read_save().find("\"coins\":" + std::to_string(long(kCountOffset) + 123)), std::string::npos)
        << read_save();
}

TEST_F(Death, AContinueAfterTheLastChanceRanOutShowsTheCoinsAgain) {
    start_run_with_ads_loaded();
    take_coins(2);
    at_cat("objects/bochka");
    game->random().queue({0, 0});
    frames(1);
    ASSERT_TRUE(G().chance);
    G().collidecat = false;  // nothing else on the track may end it early
    seconds(11);
    ASSERT_TRUE(paused());
    EXPECT_EQ(text("HUD/HP/Label"), coins_text(2)) << "the run is over: no countdown behind the panels";
    frames(kDieAnimFrames);
    watch_continue();
    EXPECT_EQ(text("HUD/HP/Label"), coins_text(2));
    seconds(2);
    EXPECT_EQ(text("HUD/HP/Label"), coins_text(2));
}

TEST_F(Death, NoVideoYetShowsAnErrorAndNothingElse) {
    start_run();
    fatal_hit();
    frames(kDieAnimFrames);
    ASSERT_FALSE(game->simulated_ads()->rewarded_loaded());
    press("HUD/cdie/continue");
    EXPECT_EQ(ad_on_screen(), Showing::None);
    EXPECT_EQ(text("HUD/cdie/continue/Label"), "Error");
    EXPECT_EQ(border("continue"), (plat::Color{1, 0, 0, 1}));
    seconds(6);
    EXPECT_TRUE(shown("HUD/cdie"));
    EXPECT_TRUE(paused());
    EXPECT_TRUE(G().collidecat);
}

// The network loses the loaded video (on a phone: it expires). The press
// then finds none: "Error", and a new video is asked for, which the next
// press plays.
TEST_F(Death, AVideoLostAfterItLoadedShowsAnErrorAndIsAskedForAgain) {
    start_run_with_ads_loaded();
    plat::SimulatedAdService* sim = game->simulated_ads();
    sim->set_mode(plat::SimulatedAdService::Mode::None);
    sim->set_mode(plat::SimulatedAdService::Mode::Ok);
    die_once();
    press("HUD/cdie/continue");
    frames(1);
    EXPECT_EQ(ad_on_screen(), Showing::None);
    EXPECT_EQ(text("HUD/cdie/continue/Label"), "Error");
    EXPECT_EQ(border("continue"), (plat::Color{1, 0, 0, 1}));
    plat::Value ready;
    game->main()->get("ready_reward", ready);
    EXPECT_FALSE(plat::as_bool(ready));
    seconds(sim->options().rewarded_load + 0.1);
    game->main()->get("ready_reward", ready);
    ASSERT_TRUE(plat::as_bool(ready)) << "a new video was asked for and has loaded";
    watch_continue();
    EXPECT_TRUE(G().armored);
    EXPECT_FALSE(paused());
}

TEST_F(Death, ASkippedVideoPaysNothingAndTheNextOneDoes) {
    start_run_with_ads_loaded();
    die_once();
    const double armour = G().armor;
    game->simulated_ads()->set_mode(plat::SimulatedAdService::Mode::Skip);
    watch_continue();
    EXPECT_TRUE(shown("HUD/cdie"));
    EXPECT_TRUE(paused());
    EXPECT_TRUE(G().collidecat);
    EXPECT_FALSE(G().armored);
    EXPECT_DOUBLE_EQ(G().armor, armour);
    // The closed video made room for the next one.
    game->simulated_ads()->set_mode(plat::SimulatedAdService::Mode::Ok);
    seconds(1.5);
    watch_continue();
    EXPECT_FALSE(paused());
    EXPECT_TRUE(G().armored);
}

TEST_F(Death, PassShowsTheDeathPanelAndSometimesAnInterstitial) {
    for (int draw : {0, 1, 2}) {
        SCOPED_TRACE("pass draw " + std::to_string(draw));
        start_run_with_ads_loaded();
        ASSERT_TRUE(game->simulated_ads()->interstitial_loaded());
        die_once();
        game->random().queue({draw});
        press("HUD/cdie/pass");
        EXPECT_FALSE(shown("HUD/cdie"));
        EXPECT_TRUE(shown("HUD/die"));
        EXPECT_EQ(ad_on_screen(), draw == 0 ? Showing::Interstitial : Showing::None);
        TearDown();
        SetUp();
    }
}

// ---------- double coins and leaving ----------

class DoubleCoins : public RunEnd {
protected:
    void die_with_coins(int n, const std::string& lang = "en", bool network = true) {
        start_run(lang);
        if (!network) game->simulated_ads()->set_mode(plat::SimulatedAdService::Mode::None);
        seconds(1.5);
        take_coins(n);
        die_once();
        game->random().queue({1});  // no interstitial
        press("HUD/cdie/pass");
        ASSERT_TRUE(shown("HUD/die"));
    }
};

TEST_F(DoubleCoins, AVideoDoublesTheRunsCoinsAndRestartBanksThem) {
    die_with_coins(7);
    EXPECT_EQ(text("HUD/die/coins"), coins_text(7));
    const double bank = G().coins;
    press("HUD/die/dooble");
    seconds(game->simulated_ads()->options().rewarded_length);
    EXPECT_EQ(text("HUD/die/coins"), coins_text(14));
    frames(1);
    EXPECT_EQ(node("HUD/die/dooble"), nullptr) << "the offer is taken once";
    press("HUD/die/restart");
    EXPECT_DOUBLE_EQ(G().coins, bank + 14);
    frames(2);
    EXPECT_TRUE(G().in_game) << "restart leads straight into a new run";
    EXPECT_EQ(game::Global::count(G().coins_timeless), 0);
}

TEST_F(DoubleCoins, TheDoubledSumIsShownInThePlayersLanguage) {
    die_with_coins(3, "ru");
    const std::string before = text("HUD/die/coins");
    ASSERT_EQ(before, "Монеты: 3");
    press("HUD/die/dooble");
    seconds(game->simulated_ads()->options().rewarded_length);
    EXPECT_EQ(text("HUD/die/coins"), "Монеты: 6");
}

TEST_F(DoubleCoins, NoVideoShowsErrAndKeepsTheOffer) {
    die_with_coins(7, "en", /*network=*/false);
    ASSERT_FALSE(game->simulated_ads()->rewarded_loaded());
    press("HUD/die/dooble");
    EXPECT_EQ(ad_on_screen(), Showing::None);
    EXPECT_EQ(text("HUD/die/dooble/Label"), "Err");
    EXPECT_EQ(border("dooble"), (plat::Color{1, 0, 0, 1}));
    seconds(6);
    EXPECT_EQ(text("HUD/die/coins"), coins_text(7));
    EXPECT_NE(node("HUD/die/dooble"), nullptr);
}

TEST_F(DoubleCoins, LeavingForTheMenuBanksKeepsTheRecordAndSaves) {
    die_with_coins(4);
    const double bank = G().coins;
    G().score = 57;
    press("HUD/die/menu");
    EXPECT_DOUBLE_EQ(G().coins, bank + 4);
    EXPECT_FALSE(G().restart);
    EXPECT_DOUBLE_EQ(G().DistanceRecord, 57);
    const std::string saved = read_save();
    EXPECT_NE(saved.find("\"coins\":" + std::to_string(long(bank) + 4)), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"DistanceRecord\":57"), std::string::npos) << saved;
    frames(2);
    EXPECT_FALSE(G().in_game);
    EXPECT_TRUE(shown("Menu"));
}

// ---------- what the death panel tells ----------

class DeathPanel : public RunEnd {};

// The run's score against the best one before it: a score above the stored
// record is marked as a new one (leaving the run then records it).
TEST_F(DeathPanel, ShowsTheScoreAgainstTheBestAndMarksANewRecord) {
    struct Case {
        double record, score;
        const char* score_text;
        const char* best_text;
        const char* lang;
    };
    const Case cases[] = {
        {120, 87, "Score: 87", "Best score: 120", "en"},
        {87, 87, "Score: 87", "Best score: 87", "en"},      // equal is no record
        {86, 87, "Score: 87", "New best score!", "en"},
        {0, 3, "Score: 3", "New best score!", "en"},        // the first run ever
        {500, 42, "Счёт: 42", "Лучший счёт: 500", "ru"},
        {10, 42, "Счёт: 42", "Новый лучший счёт!", "ru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " record " + std::to_string(c.record) + " score " + std::to_string(c.score));
        start_run(c.lang);
        fatal_hit();
        G().DistanceRecord = c.record;
        G().score = c.score;  // the tree is paused: the score stands still
        frames(kDieAnimFrames);
        ASSERT_TRUE(shown("HUD/cdie"));
        game->random().queue({1});
        press("HUD/cdie/pass");
        ASSERT_TRUE(shown("HUD/die"));
        EXPECT_EQ(text("HUD/die/score"), c.score_text);
        EXPECT_EQ(text("HUD/die/best"), c.best_text);
        TearDown();
        SetUp();
    }
}

TEST_F(DeathPanel, TheDoubleCoinsOfferSaysWhatItDoublesAndThatItIsAVideo) {
    for (auto [lang, what] : {std::pair{"en", "Double this run's coins"}, std::pair{"ru", "Удвоить монеты этого забега"}}) {
        SCOPED_TRACE(lang);
        start_run(lang);
        die_once();
        game->random().queue({1});
        press("HUD/cdie/pass");
        EXPECT_EQ(text("HUD/die/dooble/Label"), "x2");
        EXPECT_EQ(game->tree().services().translate(text("HUD/die/dooble/What")), what);
        auto* icon = dynamic_cast<plat::TextureRect*>(node("HUD/die/dooble/video"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->is_visible_in_tree());
        EXPECT_TRUE(std::filesystem::exists(game->options().asset_dir + "/" + icon->texture)) << icon->texture;
        TearDown();
        SetUp();
    }
}

// ---------- pause ----------

class Pause : public RunEnd {
protected:
    void open_menu() {
        press("HUD/pause");
        ASSERT_TRUE(shown("HUD/pausemenu"));
    }
    // From the frame the menu closed: 3, 2, 1 a second apart, then the run goes on.
    void expect_countdown() {
        for (const char* n : {"3", "2", "1"}) {
            EXPECT_TRUE(shown("HUD/cont"));
            EXPECT_EQ(text("HUD/cont"), n);
            EXPECT_TRUE(paused());
            frames(59);
            EXPECT_EQ(text("HUD/cont"), n);
            EXPECT_TRUE(paused());
            frames(1);
        }
        EXPECT_FALSE(paused());
        EXPECT_FALSE(shown("HUD/cont"));
    }
};

TEST_F(Pause, OpensTheMenuAndStopsTheWorld) {
    start_run();
    seconds(1);
    auto* seg = dynamic_cast<plat::Node3D*>(node("loc/tonnel_old_main"));
    open_menu();
    EXPECT_TRUE(paused());
    EXPECT_FALSE(shown("HUD/cont"));
    const glm::vec3 at = seg->position;
    const double score = G().score;
    seconds(2);
    EXPECT_EQ(seg->position, at);
    EXPECT_DOUBLE_EQ(G().score, score);
}

TEST_F(Pause, ResumeCountsDownThreeSecondsFromTheMenuClosing) {
    start_run();
    seconds(1);
    open_menu();
    const glm::vec2 at =
        dynamic_cast<plat::PopupMenu*>(node("HUD/pausemenu"))->item_rect(0).centre();
    touch(plat::InputEvent::Type::TouchDown, at);
    frames(1);
    touch(plat::InputEvent::Type::TouchUp, at);
    EXPECT_FALSE(shown("HUD/pausemenu"));
    expect_countdown();
}

TEST_F(Pause, ATapOutsideTheMenuResumesTheSameWay) {
    start_run();
    seconds(1);
    open_menu();
    touch(plat::InputEvent::Type::TouchDown, {40, 680});
    frames(1);
    touch(plat::InputEvent::Type::TouchUp, {40, 680});
    EXPECT_FALSE(shown("HUD/pausemenu"));
    expect_countdown();
}

TEST_F(Pause, OpeningItAgainDuringTheCountdownStartsItOver) {
    start_run();
    seconds(1);
    open_menu();
    press_item(0);
    seconds(1.5);
    ASSERT_EQ(text("HUD/cont"), "2");
    open_menu();
    seconds(2);
    EXPECT_TRUE(paused()) << "the countdown's timer does not resume the run behind the menu";
    EXPECT_FALSE(shown("HUD/cont"));
    touch(plat::InputEvent::Type::TouchDown, {40, 680});
    frames(1);
    touch(plat::InputEvent::Type::TouchUp, {40, 680});
    expect_countdown();
}

// Pause pressed at any step of the countdown, then the menu closed by a tap
// outside it or by its first item: the countdown starts again from 3, and
// nothing of the one before comes back later over the running world.
TEST_F(Pause, OpeningItAtAnyStepOfTheCountdownThenClosingItStartsFromThree) {
    struct Case {
        double into;  // seconds of the first countdown
        const char* showing;
        bool tap_outside;
    };
    for (const Case& c : {Case{0.5, "3", true}, Case{1.5, "2", true}, Case{2.5, "1", true},
                          Case{2.95, "1", true}, Case{2.95, "1", false}}) {
        SCOPED_TRACE(std::string("at ") + c.showing + (c.tap_outside ? ", a tap outside" : ", item 0"));
        start_run();
        seconds(1);
        open_menu();
        press_item(0);
        seconds(c.into);
        ASSERT_EQ(text("HUD/cont"), c.showing);
        open_menu();
        EXPECT_TRUE(paused());
        const glm::vec2 at = c.tap_outside
                                 ? glm::vec2(40, 680)
                                 : dynamic_cast<plat::PopupMenu*>(node("HUD/pausemenu"))->item_rect(0).centre();
        touch(plat::InputEvent::Type::TouchDown, at);
        frames(1);
        touch(plat::InputEvent::Type::TouchUp, at);
        EXPECT_FALSE(shown("HUD/pausemenu"));
        expect_countdown();
        for (int f = 0; f < 4 * 60; ++f) {
            frames(1);
            ASSERT_FALSE(shown("HUD/cont")) << "a countdown over the running world, " << f << " frames on";
            ASSERT_FALSE(paused()) << f << " frames on";
        }
        TearDown();
        SetUp();
    }
}

// The countdown's last second cut by the pause menu and a tap outside it,
// then a death: the death's pause holds, behind the continue offer, and the
// dead cat collects nothing.
TEST_F(Pause, NoCountdownUnpausesATreeThatADeathPaused) {
    start_run();
    seconds(1);
    open_menu();
    press_item(0);
    seconds(2.5);
    open_menu();
    touch(plat::InputEvent::Type::TouchDown, {40, 680});
    frames(1);
    touch(plat::InputEvent::Type::TouchUp, {40, 680});
    seconds(3.1);
    ASSERT_FALSE(paused());
    fatal_hit();
    const double coins = G().coins_timeless;
    for (int f = 0; f < 6 * 60; ++f) {
        if (f % 20 == 0) at_cat("objects/coin");
        frames(1);
        ASSERT_TRUE(paused()) << f << " frames after the hit";
    }
    EXPECT_TRUE(shown("HUD/cdie"));
    EXPECT_DOUBLE_EQ(G().coins_timeless, coins);
}

TEST_F(Pause, RestartBanksTheCoinsAndStartsANewRun) {
    start_run();
    seconds(1);
    take_coins(3);
    const double bank = G().coins;
    open_menu();
    press_item(1);
    EXPECT_DOUBLE_EQ(G().coins, bank + 3);
    EXPECT_TRUE(G().in_game);
    frames(2);
    EXPECT_TRUE(G().in_game);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(G().restart);
    EXPECT_EQ(text("HUD/HP/Label"), coins_text(0));
}

TEST_F(Pause, MenuBanksTheCoinsAndGoesBackToTheMenu) {
    start_run();
    seconds(1);
    take_coins(2);
    const double bank = G().coins;
    open_menu();
    press_item(2);
    EXPECT_DOUBLE_EQ(G().coins, bank + 2);
    frames(2);
    EXPECT_FALSE(G().in_game);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(shown("Menu"));
}

TEST_F(Pause, CannotResumeARunThatIsOver) {
    struct Case {
        const char* when;
        int frames_after_hit;
    };
    for (const Case& c : {Case{"during the death clip", 10}, Case{"on the continue panel", kDieAnimFrames + 5}}) {
        SCOPED_TRACE(c.when);
        start_run();
        fatal_hit();
        frames(c.frames_after_hit);
        press("HUD/pause");
        EXPECT_FALSE(shown("HUD/pausemenu"));
        plat::InputEvent esc;
        esc.type = plat::InputEvent::Type::Key;
        esc.key = "Escape";
        game->tree().push_input(esc);
        frames(1);
        EXPECT_FALSE(shown("HUD/pausemenu"));
        seconds(4);
        EXPECT_TRUE(paused()) << "no countdown gives a free continue";
        EXPECT_TRUE(shown("HUD/cdie"));
        TearDown();
        SetUp();
    }
}

TEST_F(Pause, NotOnTheDeathPanel) {
    start_run();
    fatal_hit();
    frames(kDieAnimFrames);
    game->random().queue({1});
    press("HUD/cdie/pass");
    ASSERT_TRUE(shown("HUD/die"));
    press("HUD/pause");
    EXPECT_FALSE(shown("HUD/pausemenu"));
    seconds(4);
    EXPECT_TRUE(paused());
}

TEST_F(Pause, LeavingDuringALastChanceBringsTheMusicBack) {
    start_run();
    seconds(2);  // the music has come up to its pitch
    auto* music = game->S()->find_child("Music");
    ASSERT_NE(music, nullptr);
    plat::Value pitch;
    music->get("pitch", pitch);
    const double normal = plat::as_number(pitch);
    at_cat("objects/bochka");
    game->random().queue({0, 0});
    frames(1);
    ASSERT_TRUE(G().chance);
    seconds(2);
    music->get("pitch", pitch);
    ASSERT_LT(plat::as_number(pitch), normal - 0.1) << "the music winds down in a last chance";
    open_menu();
    press_item(1);
    seconds(2);
    music->get("pitch", pitch);
    EXPECT_NEAR(plat::as_number(pitch), normal, 1e-4);
}

// ---------- what a hit and a pickup look like ----------

class Impact : public RunEnd {
protected:
    double fx_number(const char* field) {
        plat::Value v;
        EXPECT_TRUE(node("fx")->get(field, v)) << field;
        return plat::as_number(v);
    }
    glm::vec3 rig_turn() { return dynamic_cast<plat::Node3D*>(node("cat/anatomy/rig"))->rotation; }
};

// A fatal hit at an obstacle bursts into sparks and flashes at once, the
// burst playing out while the whole game stands still, and throws the cat
// into a crash pose that a continue takes back; a pit only darkens the
// screen while the cat drops.
TEST_F(Impact, AFatalHitBurstsAndFlashesWhileTheGameStandsStill) {
    struct Case {
        const char* killer;
        bool obstacle;
    };
    for (const Case c : {Case{"objects/bochka", true}, Case{"objects/block", true}, Case{"objects/pit", false}}) {
        SCOPED_TRACE(c.killer);
        start_run_with_ads_loaded();
        at_cat(c.killer);
        game->random().queue({99});
        frames(1);
        ASSERT_TRUE(paused());
        EXPECT_EQ(fx_number("live_sparks") >= 10, c.obstacle);
        EXPECT_GT(fx_number("flash_alpha"), 0.3);
        EXPECT_TRUE(shown("Flash"));
        frames(8);
        if (c.obstacle) {
            EXPECT_GT(glm::length(rig_turn()), 20) << "the cat is thrown";
            EXPECT_GT(fx_number("live_sparks"), 0);
        } else {
            EXPECT_EQ(rig_turn(), glm::vec3(0)) << "the cat falls as it is";
        }
        seconds(1.5);
        EXPECT_TRUE(paused());
        EXPECT_EQ(fx_number("live_sparks"), 0) << "the burst played out behind the death screen";
        EXPECT_FALSE(shown("Flash"));
        frames(kDieAnimFrames);
        ASSERT_TRUE(shown("HUD/cdie"));
        watch_continue();
        frames(2);
        EXPECT_EQ(rig_turn(), glm::vec3(0)) << "up again after the continue";
        TearDown();
        SetUp();
    }
}

// Each pickup bursts where it was taken; a coin bumps the coin counter,
// which settles back to its own size.
TEST_F(Impact, PickupsBurstWhereTheyAreTakenAndACoinBumpsTheCounter) {
    start_run();
    auto* label = dynamic_cast<plat::Label*>(node("HUD/HP/Label"));
    ASSERT_NE(label, nullptr);
    const float size = label->font_size;
    take_coins(1);
    EXPECT_GE(fx_number("live_sparks"), 8);
    frames(3);
    EXPECT_GT(label->font_size, size * 1.15f) << "the counter swells";
    seconds(0.7);
    EXPECT_FLOAT_EQ(label->font_size, size);
    EXPECT_EQ(fx_number("live_sparks"), 0);

    game->random().queue({1, 15, 0});  // kept, gold, one
    at_cat("objects/box");
    frames(1);
    EXPECT_GE(fx_number("live_sparks"), 8) << "a box";
    seconds(1);
    G().chance = true;
    game->random().queue({2, 0});  // a pill kept, in the middle lane
    at_cat("objects/heal");
    frames(2);
    EXPECT_FALSE(G().chance);
    EXPECT_GE(fx_number("live_sparks"), 20) << "a pill";
    EXPECT_GT(fx_number("flash_alpha"), 0.1);
}

}  // namespace
