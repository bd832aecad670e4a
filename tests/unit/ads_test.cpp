// Ad sequences as the game's ad bridge sees them: loads answer after their
// delay and only from update(), a video pays once and then closes, and no
// order of calls reports a reward twice or closes something never shown.
#include "platform/services/ads.h"
#include "platform/services/ads_simulated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using plat::AdEvents;
using plat::AdService;
using plat::NoAdService;
using plat::SimulatedAdService;
using Mode = SimulatedAdService::Mode;
using Log = std::vector<std::string>;

namespace {

// Every event, in order, as text.
AdEvents recorder(Log& log) {
    // The handlers hold a reference to the log, so it must outlive any call the service makes to
    // them. Codes and amounts become part of the text, as in "rewarded coins 1", which lets one
    // comparison check order, values and number of events.
    AdEvents e;
    e.banner_loaded = [&log] { log.push_back("banner_loaded"); };
    e.interstitial_loaded = [&log] { log.push_back("interstitial_loaded"); };
    e.interstitial_closed = [&log] { log.push_back("interstitial_closed"); };
    e.rewarded_loaded = [&log] { log.push_back("rewarded_loaded"); };
    e.rewarded_closed = [&log] { log.push_back("rewarded_closed"); };
    e.interstitial_show_failed = [&log] { log.push_back("interstitial_show_failed"); };
    e.rewarded_show_failed = [&log] { log.push_back("rewarded_show_failed"); };
    e.interstitial_failed = [&log](int code) { log.push_back("interstitial_failed " + std::to_string(code)); };
    e.rewarded_failed = [&log](int code) { log.push_back("rewarded_failed " + std::to_string(code)); };
    e.rewarded = [&log](const std::string& currency, int amount) { log.push_back("rewarded " + currency + " " + std::to_string(amount)); };
    return e;
}

class Ads : public ::testing::Test {
protected:
    // Changes the mode and attaches the plain recorder again. It replaces any handlers a test has
    // set, and leaves the log's contents alone.
    void use(Mode m) {
        ads.set_mode(m);
        ads.set_events(recorder(log));
    }
    void SetUp() override { use(Mode::Ok); }
    // Loads and waits until the rewarded video is ready.
    void ready_rewarded() {
        // One update of exactly the rewarded delay, 1.0 s, is enough. The log is cleared
        // afterwards, so tests that start here see no "rewarded_loaded" from this load.
        ads.load_rewarded();
        ads.update(1.0);
        ASSERT_TRUE(ads.rewarded_loaded());
        log.clear();
    }
    // Advances time in small steps, as frames would. The 1e-9 absorbs rounding: ten steps of 0.1
    // add up to just under 1, and without it run(1.0) would make an eleventh update.
    void run(double seconds, double step = 0.1) {
        for (double t = 0; t < seconds - 1e-9; t += step) ads.update(step);
    }
    SimulatedAdService ads;
    Log log;
};

TEST_F(Ads, LoadsAnswerAfterTheirDelayNotBefore) {
    struct Case {
        const char* what;
        std::function<void(AdService&)> load;
        double delay;
        const char* event;
    } cases[] = {
        {"banner", [](AdService& a) { a.load_banner(); }, 0.5, "banner_loaded"},
        {"interstitial", [](AdService& a) { a.load_interstitial(); }, 0.5, "interstitial_loaded"},
        {"rewarded", [](AdService& a) { a.load_rewarded(); }, 1.0, "rewarded_loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new service per case, so that no earlier load can answer in this one's log.
        SimulatedAdService fresh;
        Log got;
        fresh.set_events(recorder(got));
        c.load(fresh);
        EXPECT_TRUE(got.empty()) << "reported from inside the load call";
        // Brackets the delay from both sides: for 0.5 s the updates reach 0.45, where nothing may
        // have come, then 0.55, where the answer must be there.
        fresh.update(c.delay - 0.05);
        EXPECT_TRUE(got.empty()) << "reported early";
        fresh.update(0.1);
        EXPECT_EQ(got, Log{c.event});
        fresh.update(5.0);
        EXPECT_EQ(got, Log{c.event}) << "reported twice";
    }
}

TEST_F(Ads, DelaysAreConfigurable) {
    SimulatedAdService::Options o;
    o.rewarded_load = 2.0;
    o.rewarded_length = 1.0;
    SimulatedAdService a(Mode::Ok, o);
    a.set_events(recorder(log));
    a.load_rewarded();
    // 1.5 s would be enough for the default delay of 1.0 but not for the 2.0 set here; the next
    // update brings the total to 2.1.
    a.update(1.5);
    EXPECT_TRUE(log.empty());
    a.update(0.6);
    EXPECT_EQ(log, Log{"rewarded_loaded"});
    a.show_rewarded();
    // The video starts at its full length: the 0.1 s by which the last update overshot the load
    // isn't taken from it.
    EXPECT_DOUBLE_EQ(a.showing().remaining, 1.0);
    a.update(1.01);
    EXPECT_EQ(log, (Log{"rewarded_loaded", "rewarded coins 1", "rewarded_closed"}));
}

TEST_F(Ads, RewardedVideoPaysThenCloses) {
    ready_rewarded();
    ads.show_rewarded();
    EXPECT_EQ(ads.showing().kind, SimulatedAdService::Showing::Rewarded);
    EXPECT_DOUBLE_EQ(ads.showing().remaining, 5.0);
    EXPECT_FALSE(ads.rewarded_loaded()) << "showing consumes the loaded video";
    // 49 steps leave 0.1 s of the 5 s video. The next update of 0.2 passes the end, and both
    // reward and close come from that single update, reward first.
    run(4.9);
    EXPECT_TRUE(log.empty());
    EXPECT_NEAR(ads.showing().remaining, 0.1, 1e-6);
    ads.update(0.2);
    EXPECT_EQ(log, (Log{"rewarded coins 1", "rewarded_closed"}));
    EXPECT_EQ(ads.showing().kind, SimulatedAdService::Showing::None);
    // More time after the close must add nothing.
    run(10);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Ads, SkipModeClosesWithoutReward) {
    use(Mode::Skip);
    ready_rewarded();
    ads.show_rewarded();
    // Six seconds outlast the 5 s video, so it ran to its end and still paid nothing.
    run(6);
    EXPECT_EQ(log, Log{"rewarded_closed"});
}

TEST_F(Ads, PlayerClosingTheVideoEarlyGetsNothing) {
    ready_rewarded();
    ads.show_rewarded();
    run(2);
    // Two of the five seconds have played. Unlike a load's answer, this close is reported from
    // inside the call, without waiting for an update.
    ads.skip_rewarded();
    EXPECT_EQ(log, Log{"rewarded_closed"});
    ads.skip_rewarded();  // closing twice
    run(10);
    EXPECT_EQ(log, Log{"rewarded_closed"});
}

TEST_F(Ads, FailModeReportsCodeAndLoadsNothing) {
    use(Mode::Fail);
    ads.load_rewarded();
    ads.load_interstitial();
    // 0.3 s is short of both delays, so even a load bound to fail must stay silent.
    ads.update(0.3);
    EXPECT_TRUE(log.empty()) << "failures also wait for the delay";
    run(1.0);
    // The interstitial fails first although it was requested second, because its delay is shorter.
    EXPECT_EQ(log, (Log{"interstitial_failed 3", "rewarded_failed 3"}));
    EXPECT_FALSE(ads.rewarded_loaded());
    ads.show_rewarded();
    ads.show_interstitial();
    run(10);
    // Failed shows come interstitial first although the rewarded one was called first: their order
    // goes by kind, not by call.
    EXPECT_EQ(log, (Log{"interstitial_failed 3", "rewarded_failed 3", "interstitial_show_failed",
                        "rewarded_show_failed"}));
    EXPECT_EQ(ads.showing().kind, SimulatedAdService::Showing::None);
}

// A show with nothing loaded (never loaded, or lost with the network) shows
// nothing and says so once, from the next update; closing what was never
// shown reports nothing.
TEST_F(Ads, ShowWithNothingLoadedReportsTheFailureOnce) {
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "lost with the network" : "never loaded");
        SimulatedAdService fresh;
        Log got;
        fresh.set_events(recorder(got));
        if (lost) {
            fresh.load_rewarded();
            fresh.load_interstitial();
            fresh.update(1.0);
            // Going to None and back throws away both loaded ads. The service then ends in the
            // same mode as in the first case, again with nothing to show.
            fresh.set_mode(Mode::None);
            fresh.set_mode(Mode::Ok);
            // Drops the two load reports, so both cases expect the same log.
            got.clear();
        }
        fresh.show_rewarded();
        fresh.show_interstitial();
        EXPECT_EQ(fresh.showing().kind, SimulatedAdService::Showing::None);
        EXPECT_TRUE(got.empty()) << "reported from inside the show call";
        // These closes come between the failed shows and the update that reports them. They must
        // neither add a close nor cancel the reports.
        fresh.close_interstitial();
        fresh.skip_rewarded();
        for (int i = 0; i < 100; ++i) fresh.update(0.1);
        EXPECT_EQ(got, (Log{"interstitial_show_failed", "rewarded_show_failed"}));
    }
}

TEST_F(Ads, DoubleShowPaysOnce) {
    ready_rewarded();
    ads.show_rewarded();
    // Showing again while the video plays, at once or two seconds in, is ignored: no second
    // payment and no failure report.
    ads.show_rewarded();
    run(2);
    ads.show_rewarded();
    run(10);
    EXPECT_EQ(log, (Log{"rewarded coins 1", "rewarded_closed"}));
    ads.show_rewarded();  // the video was used up: a new one needs a load
    run(10);
    EXPECT_EQ(log, (Log{"rewarded coins 1", "rewarded_closed", "rewarded_show_failed"}));
}

TEST_F(Ads, LoadingWhileShowingPreparesTheNextVideo) {
    ready_rewarded();
    ads.show_rewarded();
    ads.load_rewarded();
    ads.load_rewarded();  // a second load while pending gives one answer
    // The load's 1.0 s runs out while the first video still has about 4 s to go, so loading and
    // showing run side by side.
    run(1.0);
    EXPECT_EQ(log, Log{"rewarded_loaded"});
    ads.show_rewarded();  // another video is on screen: ignored
    // Brings the first video to 5.5 s, past its end. The ignored show must not have used up the
    // waiting video, as the next show proves.
    run(4.5);
    EXPECT_EQ(log, (Log{"rewarded_loaded", "rewarded coins 1", "rewarded_closed"}));
    ads.show_rewarded();
    EXPECT_EQ(ads.showing().kind, SimulatedAdService::Showing::Rewarded);
    run(6);
    EXPECT_EQ(std::count(log.begin(), log.end(), "rewarded coins 1"), 2);
}

TEST_F(Ads, InterstitialWaitsForThePlayerAndClosesOnce) {
    ads.load_interstitial();
    run(0.6);
    ads.show_interstitial();
    EXPECT_EQ(ads.showing().kind, SimulatedAdService::Showing::Interstitial);
    // Unlike a rewarded video, an interstitial has no running time: after 30 s it's still up until
    // it is closed.
    run(30);
    EXPECT_EQ(ads.showing().kind, SimulatedAdService::Showing::Interstitial);
    // Neither call may leave a trace: no failed show, no rewarded close, and the interstitial
    // stays for its own close.
    ads.show_rewarded();   // something else while it's up
    ads.skip_rewarded();   // the wrong close
    ads.close_interstitial();
    ads.close_interstitial();
    EXPECT_EQ(log, (Log{"interstitial_loaded", "interstitial_closed"}));
}

TEST_F(Ads, ListenersMayCallBackIn) {
    // The usual bridge: reload after each close, show as soon as loaded.
    int shows = 0;
    AdEvents e = recorder(log);
    // Calls back into the service while it is reporting. The reload must be accepted, and the
    // stray skip must not report a second close.
    e.rewarded_closed = [&] {
        log.push_back("rewarded_closed");
        ads.load_rewarded();
        ads.skip_rewarded();  // a stray close from inside a close
    };
    e.rewarded_loaded = [&] {
        log.push_back("rewarded_loaded");
        // The limit of three shows ends the loop. The fourth video loads but is never shown, which
        // gives the lone "rewarded_loaded" at the end of the expected log.
        if (shows < 3) {
            ++shows;
            ads.show_rewarded();
            ads.show_rewarded();
        }
    };
    e.rewarded = [&](const std::string& c, int n) {
        log.push_back("rewarded " + c + " " + std::to_string(n));
        ads.show_rewarded();  // nothing is loaded at this moment: it fails
    };
    ads.set_events(e);
    ads.load_rewarded();
    // A cycle takes about 6 s, 1 for the load and 5 for the video, so three cycles and the last
    // load fit in about 19 s.
    run(30);
    // The failed show is requested during the reward, yet it's logged after the close, since
    // failures wait for the next update.
    const Log cycle = {"rewarded_loaded", "rewarded coins 1", "rewarded_closed", "rewarded_show_failed"};
    Log expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.push_back("rewarded_loaded");
    EXPECT_EQ(log, expected);
}

TEST_F(Ads, ListenersSeeSettledState) {
    // A player tapping close just as the reward arrives must not close it twice.
    std::vector<SimulatedAdService::Showing::Kind> seen;
    AdEvents e = recorder(log);
    e.rewarded = [&](const std::string& c, int n) {
        log.push_back("rewarded " + c + " " + std::to_string(n));
        // By the time the reward is reported the video must already count as gone. That is why the
        // skip below finds nothing to close and the one close still follows the reward.
        seen.push_back(ads.showing().kind);
        ads.skip_rewarded();
    };
    ads.set_events(e);
    ready_rewarded();
    ads.show_rewarded();
    run(6);
    EXPECT_EQ(log, (Log{"rewarded coins 1", "rewarded_closed"}));
    EXPECT_EQ(seen, std::vector{SimulatedAdService::Showing::None});
}

TEST_F(Ads, WorkStartedByAListenerWaitsForTheNextUpdate) {
    // Reload on close and show on load, as the bridge does; neither may be
    // counted against the update that triggered it.
    AdEvents e = recorder(log);
    e.rewarded_loaded = [&] {
        log.push_back("rewarded_loaded");
        ads.show_rewarded();
    };
    e.rewarded_closed = [&] {
        log.push_back("rewarded_closed");
        ads.load_rewarded();
    };
    ads.set_events(e);
    ads.load_rewarded();
    ads.update(1.0);
    // The show began inside this very update, and none of its 1.0 s was taken from the new video.
    EXPECT_DOUBLE_EQ(ads.showing().remaining, 5.0);
    // The video ends early in these 100 s and the close starts a reload. The time left over must
    // not go to that reload, or it would answer at once and start another video.
    ads.update(100);
    EXPECT_EQ(log, (Log{"rewarded_loaded", "rewarded coins 1", "rewarded_closed"}));
    EXPECT_FALSE(ads.rewarded_loaded()) << "the reload answered in the same update";
    // The reload's own clock starts here: 0.9 s is too early, and the next update makes it 1.1.
    ads.update(0.9);
    EXPECT_EQ(log.size(), 3u);
    ads.update(0.2);
    EXPECT_EQ(log.back(), "rewarded_loaded");
}

TEST_F(Ads, OneLongUpdateStillKeepsOrder) {
    // A stalled frame covers the load and the whole video at once.
    ads.load_rewarded();
    // However long the update, it gives one answer per load, and likewise one reward and one close
    // per video.
    ads.update(100);
    ads.show_rewarded();
    ads.update(100);
    EXPECT_EQ(log, (Log{"rewarded_loaded", "rewarded coins 1", "rewarded_closed"}));
    // Negative and not-a-number steps must pass without adding an event.
    ads.update(-1);
    ads.update(std::nan(""));
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Ads, BannerShowsOnceLoadedAndWanted) {
    // The wish to show is remembered, so the banner appears by itself when the load answers, with
    // no second show call. It's visible while it is both loaded and wanted.
    ads.show_banner();
    run(1);
    EXPECT_FALSE(ads.banner_visible()) << "shown without a load";
    ads.load_banner();
    EXPECT_FALSE(ads.banner_visible()) << "nothing loaded yet";
    run(0.6);
    EXPECT_EQ(log, Log{"banner_loaded"});
    EXPECT_TRUE(ads.banner_visible());
    ads.hide_banner();
    EXPECT_FALSE(ads.banner_visible());
    // Hiding keeps the loaded banner, so it can come back at once without another load.
    ads.show_banner();
    ads.show_banner();
    EXPECT_TRUE(ads.banner_visible());
    ads.load_banner();
    run(1);
    EXPECT_EQ(log, Log{"banner_loaded"});  // already loaded: no second report
}

TEST_F(Ads, NoServiceReportsNothingAndNoNetworkOnlyFailedShows) {
    // The same busy script against "no network" and the simulated none mode.
    auto script = [](AdService& a) {
        a.configure({});
        a.load_banner();
        a.load_interstitial();
        a.load_rewarded();
        a.show_banner();
        for (int i = 0; i < 50; ++i) {
            a.update(0.5);
            a.show_rewarded();
            a.show_interstitial();
        }
        // Catches the failures of the last round. Without this update the counts would be 49
        // instead of 50.
        a.update(0.5);
        a.hide_banner();
    };
    NoAdService none;
    Log none_log;
    none.set_events(recorder(none_log));
    script(none);
    // With no service at all, even the failed shows stay silent.
    EXPECT_TRUE(none_log.empty());

    // Without a network nothing loads; only the shows say they failed.
    use(Mode::None);
    script(ads);
    EXPECT_EQ(std::count(log.begin(), log.end(), "rewarded_show_failed"), 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "interstitial_show_failed"), 50);
    // 50 failures of each kind make 100, which leaves no room for any load report, not even a
    // failed one.
    EXPECT_EQ(log.size(), 100u);
    EXPECT_FALSE(ads.banner_visible());
    EXPECT_EQ(ads.showing().kind, SimulatedAdService::Showing::None);
}

TEST_F(Ads, SwitchingToNoneDropsPendingButFinishesTheShow) {
    ready_rewarded();
    ads.show_rewarded();
    ads.load_interstitial();
    // The interstitial's load is still pending at this point and is dropped, so it never reaches
    // the log.
    ads.set_mode(Mode::None);
    run(6);
    // The player was watching: the video still closes (unpaid, no network).
    EXPECT_EQ(log, Log{"rewarded_closed"});
}

TEST_F(Ads, EmptyListenersAreFine) {
    SimulatedAdService a;
    // Every handler is an empty std::function here, and calling one would throw, so the service
    // has to check before each report.
    a.set_events({});
    a.load_rewarded();
    a.load_interstitial();
    a.update(1);
    a.show_rewarded();
    // Lets the rewarded video finish first, so that the interstitial loaded earlier can take the
    // screen.
    a.update(6);
    a.show_interstitial();
    a.close_interstitial();
    EXPECT_EQ(a.showing().kind, SimulatedAdService::Showing::None);
}

TEST(AdModes, ParseMode) {
    struct Case {
        const char* text;
        // No value means the text was not recognised. Matching is exact: upper case, an empty text
        // and a longer word starting with "fail" are all refused.
        std::optional<Mode> mode;
    } cases[] = {{"ok", Mode::Ok}, {"none", Mode::None}, {"skip", Mode::Skip}, {"fail", Mode::Fail},
                 {"", std::nullopt}, {"OK", std::nullopt}, {"failure", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(SimulatedAdService::parse_mode(c.text), c.mode) << c.text;
}

TEST(AdModes, UsableThroughTheInterface) {
    std::unique_ptr<AdService> a = std::make_unique<SimulatedAdService>(Mode::Ok);
    Log log;
    a->set_events(recorder(log));
    a->load_rewarded();
    // This update and the one after the show equal the delay and the video's length exactly, so
    // reaching the time counts as enough.
    a->update(1.0);
    a->show_rewarded();
    a->update(5.0);
    EXPECT_EQ(log, (Log{"rewarded_loaded", "rewarded coins 1", "rewarded_closed"}));
}

}  // namespace
