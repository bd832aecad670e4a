// The game's ad bridge (main) against a scripted ad network: its ready
// flags, the reloads it asks for, the retry after a failed load, the banner,
// and the rewards, which must pay once whatever order or number of reports
// the network sends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/timer.h"
#include "platform/services/ads.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/random.h"
#include "tests/game/game_fixture.h"
#include "tests/game/scripted_ads.h"

namespace {

using game::kCountOffset;

// Shared steps for the tests on the bridge between main and the ad service. Most of them note a
// counter of the scripted network, act, and compare the difference, so loads asked for at boot do
// not disturb the result.
class AdBridge : public ScriptedAdsFixture {
protected:
    // A failed ASSERT in a helper leaves just that helper; the calling test still runs on.
    void start_run() {
        G().first_play = false;
        press("Menu/play");
        ASSERT_TRUE(G().in_game);
    }
    bool flag(const char* name) {
        // If main has no such property the check fails by name, and the empty value is then
        // converted.
        plat::Value v;
        EXPECT_TRUE(game->main()->get(name, v)) << name;
        return plat::as_bool(v);
    }
    plat::Timer* reload_timer() { return dynamic_cast<plat::Timer*>(node("ads/reload_timer")); }
    plat::Node3D* cat() { return dynamic_cast<plat::Node3D*>(node("cat")); }
    // Puts an object in the cat's current lane, just ahead of its origin, so that the next step
    // finds them touching. The position is set first because add_child takes over ownership and
    // leaves obj empty.
    void at_cat(const std::string& tmpl) {
        auto obj = game->tree().templates().instance(tmpl);
        dynamic_cast<plat::Node3D*>(obj.get())->position = {cat()->position.x, 0, 0.3f};
        node("loc")->add_child(std::move(obj));
    }
    // A fatal barrel hit and the continue panel it leads to.
    void die() {
        at_cat("objects/bochka");
        // The draw has to be queued before the frame that handles the hit: 99 is an unlucky one,
        // which makes the hit fatal. The clip reaches its panel after 0.7 s, so the second waited
        // below is enough.
        game->random().queue({99});
        frames(1);
        ASSERT_TRUE(game->tree().paused());
        seconds(1);
    }
    // A missing node counts as not shown, and a visible node under a hidden parent does too.
    bool shown(const std::string& path) {
        plat::Node* n = node(path);
        return n && n->is_visible_in_tree();
    }
};

using Ev = plat::AdEvents;

TEST_F(AdBridge, ReadyFlagsFollowLoadsClosesAndFailures) {
    boot_on_scripted_ads();
    struct Step {
        const char* what;
        std::function<void(ScriptedAds&)> send;
        bool inter, reward;
        int inter_loads, reward_loads;  // reloads asked for by this report
    };
    // The steps build on each other: every row starts from the flags the row before it left. After
    // both ads have loaded, for example, closing the interstitial clears its own flag, leaves the
    // video's set and asks for one interstitial. A failure clears its flag but asks for nothing at
    // once, since the retry waits for a timer.
    const Step steps[] = {
        {"interstitial loaded", [](ScriptedAds& a) { a.send(&Ev::interstitial_loaded); }, true, false, 0, 0},
        {"video loaded", [](ScriptedAds& a) { a.send(&Ev::rewarded_loaded); }, true, true, 0, 0},
        {"interstitial closed", [](ScriptedAds& a) { a.send(&Ev::interstitial_closed); }, false, true, 1, 0},
        {"video closed", [](ScriptedAds& a) { a.send(&Ev::rewarded_closed); }, false, false, 0, 1},
        {"both loaded again", [](ScriptedAds& a) { a.send(&Ev::interstitial_loaded); a.send(&Ev::rewarded_loaded); },
         true, true, 0, 0},
        {"interstitial failed", [](ScriptedAds& a) { a.send_failed(&Ev::interstitial_failed); }, false, true, 0, 0},
        {"video failed", [](ScriptedAds& a) { a.send_failed(&Ev::rewarded_failed); }, false, false, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int inter = ads.inter_loads, reward = ads.reward_loads;
        s.send(ads);
        EXPECT_EQ(flag("ready_inter"), s.inter);
        EXPECT_EQ(flag("ready_reward"), s.reward);
        EXPECT_EQ(ads.inter_loads - inter, s.inter_loads);
        EXPECT_EQ(ads.reward_loads - reward, s.reward_loads);
    }
}

TEST_F(AdBridge, AFailedLoadAsksForAnInterstitialAgainTwentySecondsLater) {
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "a video failed" : "an interstitial failed");
        boot_on_scripted_ads();
        if (video) ads.send_failed(&Ev::rewarded_failed);
        else ads.send_failed(&Ev::interstitial_failed);
        ASSERT_NE(reload_timer(), nullptr);
        EXPECT_TRUE(reload_timer()->running());
        EXPECT_NEAR(reload_timer()->time_left(), 20, 1e-9);
        const int inter = ads.inter_loads, reward = ads.reward_loads;
        // At 60 frames a second the wait is 1200 frames. After 1199 nothing may have been asked
        // for; the next frame brings the one request.
        frames(20 * 60 - 1);
        EXPECT_EQ(ads.inter_loads, inter);
        frames(1);
        EXPECT_EQ(ads.inter_loads, inter + 1);
        EXPECT_EQ(ads.reward_loads, reward) << "the retry is for the interstitial only";
        // A fresh game for the second kind of failure. The pair keeps the framework's own SetUp
        // and TearDown calls balanced around the body.
        TearDown();
        SetUp();
    }
}

TEST_F(AdBridge, TheRetryIsSkippedWhenAnInterstitialHasLoadedMeanwhile) {
    boot_on_scripted_ads();
    ads.send_failed(&Ev::rewarded_failed);
    seconds(5);
    ads.send(&Ev::interstitial_loaded);
    const int inter = ads.inter_loads;
    // 5 + 16 = 21 s, past the 20 s of the retry, so the timer's moment has gone by and the
    // unchanged count means that no request was made.
    seconds(16);
    EXPECT_FALSE(reload_timer()->running());
    EXPECT_EQ(ads.inter_loads, inter);
}

TEST_F(AdBridge, TheMenuWantsTheBannerAndARunHidesIt) {
    boot_on_scripted_ads();
    EXPECT_EQ(ads.banner_loads, 1) << "asked for when the menu opens";
    ads.send(&Ev::banner_loaded);
    EXPECT_EQ(ads.banner_shows, 1);
    start_run();
    // At least one, because hiding a banner more than once does no harm to what is tested here.
    EXPECT_GE(ads.banner_hides, 1);
}

// The workshop hides the menu's banner; coming back to the menu shows it
// again, also when it had not loaded yet when the workshop opened.
TEST_F(AdBridge, TheBannerComesBackWhenTheWorkshopReturnsToTheMenu) {
    // After 1 s the banner has loaded before the workshop opens; after 0.1 s it is still on its
    // way. The second round checks that hiding and showing can be repeated.
    for (double before_shop : {1.0, 0.1}) {
        SCOPED_TRACE(before_shop);
        boot();
        seconds(before_shop);
        plat::SimulatedAdService* sim = game->simulated_ads();
        for (int round = 0; round < 2; ++round) {
            press("Menu/shop");
            seconds(1);
            EXPECT_FALSE(sim->banner_visible()) << "round " << round;
            press("Shop/back");
            seconds(1);
            EXPECT_TRUE(sim->banner_visible()) << "round " << round;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(AdBridge, ARunAsksForWhatIsNotReady) {
    struct Case {
        bool inter_ready, reward_ready;
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string("interstitial ready ") + (c.inter_ready ? "yes" : "no") + ", video ready " +
                     (c.reward_ready ? "yes" : "no"));
        boot_on_scripted_ads();
        if (c.inter_ready) ads.send(&Ev::interstitial_loaded);
        if (c.reward_ready) ads.send(&Ev::rewarded_loaded);
        // Counted after the reports and before the run, so the differences hold just what starting
        // the run asks for. With the interstitial ready and the video not, that is 0 and 1.
        const int inter = ads.inter_loads, reward = ads.reward_loads;
        start_run();
        EXPECT_EQ(ads.inter_loads - inter, c.inter_ready ? 0 : 1);
        EXPECT_EQ(ads.reward_loads - reward, c.reward_ready ? 0 : 1);
        TearDown();
        SetUp();
    }
}

TEST_F(AdBridge, WhatTheNetworkHasLoadedIsStillKnownAfterAReload) {
    boot_on_scripted_ads();
    ads.send(&Ev::rewarded_loaded);
    ads.send(&Ev::interstitial_loaded);
    start_run();
    seconds(1);
    press("HUD/pause");
    auto* menu = dynamic_cast<plat::PopupMenu*>(node("HUD/pausemenu"));
    // Item id 1 restarts the run. The id is turned into a row index first, as item_rect works on
    // rows.
    const glm::vec2 restart = menu->item_rect(menu->index_of(1)).centre();
    touch(plat::InputEvent::Type::TouchDown, restart);
    frames(1);
    touch(plat::InputEvent::Type::TouchUp, restart);
    frames(2);
    ASSERT_TRUE(G().in_game) << "a new run";
    // No loaded report has been sent since the restart, so the new scene must have learnt of both
    // ads in another way.
    EXPECT_TRUE(flag("ready_reward"));
    EXPECT_TRUE(flag("ready_inter"));
    // And the continue of this run plays the video.
    die();
    ASSERT_TRUE(shown("HUD/cdie"));
    const int shows = ads.reward_shows;
    press("HUD/cdie/continue");
    EXPECT_EQ(ads.reward_shows, shows + 1);
    EXPECT_NE(text("HUD/cdie/continue/Label"), "Error");
}

TEST_F(AdBridge, ReportsAfterAReloadReachTheNewScene) {
    boot_on_scripted_ads();
    game->tree().reload_scene("main", "main");
    frames(1);
    // The reloaded main must be listening again before the report is sent, or the flag would stay
    // unset for the wrong reason.
    ASSERT_TRUE(ads.connected());
    ads.send(&Ev::interstitial_loaded);
    EXPECT_TRUE(flag("ready_inter"));
}

// ---------- rewards ----------

class Rewards : public AdBridge {
protected:
    void SetUp() override {
        AdBridge::SetUp();
        boot_on_scripted_ads();
        // Sent before the run starts, so that the continue finds a video; without one the button
        // would show "Error".
        ads.send(&Ev::rewarded_loaded);
        start_run();
        seconds(0.5);
    }
    void ask_continue() {
        die();
        ASSERT_TRUE(shown("HUD/cdie"));
        const int shows = ads.reward_shows;
        press("HUD/cdie/continue");
        ASSERT_EQ(ads.reward_shows, shows + 1) << "the video was asked for";
    }
    // The run went on from the continue with one armour charge, used at once.
    void expect_continued_once(double armour_before) {
        EXPECT_FALSE(game->tree().paused());
        EXPECT_FALSE(shown("HUD/cdie"));
        EXPECT_TRUE(G().armored);
        EXPECT_FALSE(G().collidecat);
        EXPECT_DOUBLE_EQ(G().armor, armour_before) << "no charge left over";
    }
};

TEST_F(Rewards, AContinueReportedTwicePaysOnce) {
    const double armour = G().armor;
    ask_continue();
    ads.send_reward();
    ads.send_reward();
    ads.send(&Ev::rewarded_closed);
    frames(1);
    expect_continued_once(armour);
}

TEST_F(Rewards, AContinueClosedBeforeItsRewardStillPaysOnce) {
    const double armour = G().armor;
    ask_continue();
    // Closing the video must not cancel the reward still owed for it, as the two reports can come
    // in either order.
    ads.send(&Ev::rewarded_closed);
    ads.send_reward();
    frames(1);
    expect_continued_once(armour);
    ads.send_reward();
    frames(1);
    expect_continued_once(armour);
}

TEST_F(Rewards, ALateSecondReportCannotReviveTheNextDeath) {
    ask_continue();
    ads.send_reward();
    // Outlasts the ten seconds of armour, so the cat can be hit again. The continue has been used
    // by then, and this death leads straight to the final panel.
    seconds(10.5);  // the armour's time
    ASSERT_TRUE(G().collidecat);
    die();
    ASSERT_TRUE(shown("HUD/die"));
    ads.send_reward();
    frames(1);
    EXPECT_TRUE(game->tree().paused());
    EXPECT_TRUE(shown("HUD/die"));
}

TEST_F(Rewards, ARewardNobodyAskedForPaysNothing) {
    const double armour = G().armor;
    die();
    // A video is loaded but the continue was not pressed, so this report has no request to answer.
    ads.send_reward();
    frames(1);
    EXPECT_TRUE(game->tree().paused());
    EXPECT_TRUE(shown("HUD/cdie"));
    EXPECT_DOUBLE_EQ(G().armor, armour);
}

TEST_F(Rewards, AnAskWithoutAVideoLeavesNothingToPay) {
    // Clears the ready flag, so the press below finds no video. That failed request must not stay
    // pending, or the report after it would revive the cat.
    ads.send(&Ev::rewarded_closed);  // the loaded video went
    die();
    press("HUD/cdie/continue");
    EXPECT_EQ(ads.reward_shows, 0);
    EXPECT_EQ(text("HUD/cdie/continue/Label"), "Error");
    ads.send_reward();
    frames(1);
    EXPECT_TRUE(game->tree().paused());
    EXPECT_TRUE(shown("HUD/cdie"));
}

TEST_F(Rewards, DoubleCoinsReportedTwiceDoubleOnce) {
    for (int i = 0; i < 7; ++i) {
        at_cat("objects/coin");
        frames(1);
    }
    die();
    // A draw of 1 passes without an interstitial; 0 would show one.
    game->random().queue({1});
    press("HUD/cdie/pass");
    ASSERT_TRUE(shown("HUD/die"));
    press("HUD/die/dooble");
    ASSERT_EQ(ads.reward_shows, 1);
    ads.send_reward();
    ads.send_reward();
    frames(1);
    ads.send_reward();
    // Seven coins doubled once make 14; paying for a second report would make 28. The third report
    // comes a frame after the first two, to cover one that arrives late.
    EXPECT_EQ(game::Global::count(G().coins_timeless), 14);
    EXPECT_EQ(text("HUD/die/coins"), "Coins: 14");
}

}  // namespace
