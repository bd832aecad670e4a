/*
 * Drives timers through a whole scene tree, frame by frame, and checks on which frame each timeout
 * arrives. A recording node at /root/clock receives the timeouts, the fixture logs the method name
 * with the tree's frame count, and frames_of picks out one timer's entries. Time passes only
 * through tree->frame, so the expected frames are exact: at 1/60 s a frame, a one-second timer is
 * due on frame 60. A test that replaces clock->on_call has to push to `fired` itself, or frames_of
 * finds nothing.
 */
#include "platform/scene/timer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/resources.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/script.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using json = nlohmann::json;
using test::add_node;
using test::RecordingNode;

// Each timer reports to `clock`, which notes the frame of every timeout.
class TimerTest : public testing::Test {
protected:
    TimerTest() : templates("/nonexistent", &resources) {
        Services s;
        s.resources = &resources;
        s.templates = &templates;
        tree = std::make_unique<SceneTree>(s);
        clock = add_node<RecordingNode>(tree->root(), "clock");
        clock->on_call = [this](std::string_view method, const Args&) {
            fired.push_back({std::string(method), tree->frames()});
        };
    }
    // The name serves twice, as the node's name and as the method its timeout calls on the clock,
    // so it is also the key for frames_of. The timer is only set up here; the test starts it.
    Timer* timer(std::string name, double wait, Node* parent = nullptr) {
        auto* t = add_node<Timer>(parent ? parent : tree->root(), name);
        t->wait_time = wait;
        t->connect("timeout", "/root/clock", name);
        return t;
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) tree->frame(dt);
    }
    // A timer that fires twice gives two entries, so comparing with a one-element list also proves
    // it fired once.
    std::vector<long> frames_of(const std::string& name) const {
        std::vector<long> out;
        for (auto& [m, f] : fired)
            if (m == name) out.push_back(f);
        return out;
    }

    // Both libraries are declared before the tree, which is handed pointers to them, so the tree
    // is destroyed first.
    ResourceLibrary resources;
    TemplateLibrary templates;
    std::unique_ptr<SceneTree> tree;
    RecordingNode* clock;
    std::vector<std::pair<std::string, long>> fired;
};

TEST_F(TimerTest, WholeSecondTimersFireOnTheirWholeFrame) {
    struct Case {
        double seconds;
        long frame;
    };
    // Lengths such as 0.1 s and steps of 1/60 s have no exact binary form, so a plain running sum
    // can end just short of the length. The timeout still has to come on the whole frame: 0.1 s on
    // frame 6, not 7.
    const Case cases[] = {{1.0 / 60, 1}, {0.5, 30}, {1, 60}, {2, 120}, {3, 180}, {10, 600}, {0.1, 6}};
    for (const auto& c : cases) timer("t" + std::to_string(c.frame), c.seconds)->start();
    frames(700);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(frames_of("t" + std::to_string(c.frame)), (std::vector<long>{c.frame})) << "one-shot, once";
    }
}

TEST_F(TimerTest, CountsRealSecondsWhateverTheTickRate) {
    // More ticks to a frame must not shorten the wait: one second still takes 60 frames of 1/60 s.
    tree->set_tick_rate(180);
    timer("t", 1)->start();
    frames(59);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(frames_of("t"), (std::vector<long>{60}));
    // Uneven frames: fires on the frame that completes the time.
    Timer* u = timer("u", 0.5);
    u->start();
    long start = tree->frames();
    // The running sums are 0.2, 0.4, 0.45 and 0.51, so the fourth frame is the first to reach 0.5.
    // The fifth shows that it does not fire again.
    for (double dt : {0.2, 0.2, 0.05, 0.06, 0.2}) tree->frame(dt);
    EXPECT_EQ(frames_of("u"), (std::vector<long>{start + 4}));
}

TEST_F(TimerTest, StartRestartsStopCancels) {
    Timer* t = timer("t", 1);
    t->start();
    frames(30);
    EXPECT_NEAR(t->time_left(), 0.5, 1e-9);
    t->start();  // from the top again
    EXPECT_DOUBLE_EQ(t->time_left(), 1.0);
    // The restart came on frame 30, so 59 more frames reach frame 89 and the timeout is due on
    // frame 90 instead of 60.
    frames(59);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(frames_of("t"), (std::vector<long>{90}));
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->time_left(), 0);

    t->start(0.25);  // a new length is kept for later starts
    EXPECT_DOUBLE_EQ(t->wait_time, 0.25);
    // 0.25 s is 15 frames; stopping after 5 must cancel the timeout, not just delay it.
    frames(5);
    t->stop();
    frames(60);
    EXPECT_EQ(fired.size(), 1u);
    t->start();
    frames(15);
    // After the first timeout on frame 90 come 5 frames of running, 60 stopped and a full 15
    // again, which makes 170. Resuming with the 10 frames left over would give 165.
    EXPECT_EQ(frames_of("t"), (std::vector<long>{90, 90 + 5 + 60 + 15}));
}

TEST_F(TimerTest, NamedOperationsStartAndStop) {
    Timer* t = timer("t", 5);
    // The argument replaces the 5 seconds given above, hence 30 frames and not 300.
    ASSERT_TRUE(t->call("start", {0.5}));
    frames(30);
    EXPECT_EQ(frames_of("t"), (std::vector<long>{30}));
    ASSERT_TRUE(t->call("start"));  // its last length
    ASSERT_TRUE(t->call("stop"));
    frames(60);
    EXPECT_EQ(fired.size(), 1u);
    Value v;
    ASSERT_TRUE(t->get("wait_time", v));
    EXPECT_EQ(v, Value(0.5));
    // Text is refused even when it reads as a number.
    EXPECT_FALSE(t->set("wait_time", std::string("1")));
}

TEST_F(TimerTest, RepeatingTimerKeepsItsBeat) {
    Timer* t = timer("t", 0.5);
    t->one_shot = false;
    t->start();
    frames(150);
    EXPECT_EQ(frames_of("t"), (std::vector<long>{30, 60, 90, 120, 150}));
}

TEST_F(TimerTest, TimeoutHandlerMayRestartItsOwnTimer) {
    Timer* t = timer("t", 1);
    clock->on_call = [&](std::string_view m, const Args&) {
        fired.push_back({std::string(m), tree->frames()});
        // The entry is pushed before the count is checked, so the first two timeouts restart the
        // timer and the third does not. The restart happens while the timeout is being delivered,
        // and ending the one-shot must not undo it.
        if (fired.size() < 3) t->start();
    };
    t->start();
    frames(200);
    EXPECT_EQ(frames_of("t"), (std::vector<long>{60, 120, 180}));
}

TEST_F(TimerTest, TimerStartedDuringAFrameCountsFromTheNextFrame) {
    // A timer started by another's timeout lasts its full time whether it
    // comes before or after the starter in the tree.
    Timer* before = timer("before", 1);
    Timer* starter = timer("starter", 0.5);
    Timer* after = timer("after", 1);
    clock->on_call = [&](std::string_view m, const Args&) {
        fired.push_back({std::string(m), tree->frames()});
        if (m == "starter") {
            // Both start on frame 30 and are due on 30 + 60 = 90. If `after` were also stepped in
            // the frame that started it, it would fire on 89.
            before->start();
            after->start();
        }
    };
    starter->start();
    frames(120);
    EXPECT_EQ(frames_of("starter"), (std::vector<long>{30}));
    EXPECT_EQ(frames_of("before"), (std::vector<long>{90}));
    EXPECT_EQ(frames_of("after"), (std::vector<long>{90}));
}

TEST_F(TimerTest, TimerStartedFromAHookCountsFromTheNextFrame) {
    // Starts the timer from process on frame `at` and from physics 100 frames later. With `at` 10
    // the timeouts fall on 70 and 170, so neither hook may gain or lose a frame.
    struct Starter : Script {
        Timer* t = nullptr;
        long at = -1;
        void process(double) override {
            if (tree().frames() == at) t->start();
        }
        void physics(double) override {
            if (tree().frames() == at + 100) t->start();
        }
    };
    Timer* t = timer("t", 1);
    Node* n = add_node<Node>(tree->root(), "starter");
    auto s = std::make_unique<Starter>();
    s->t = t;
    s->at = 10;
    n->set_script(std::move(s));
    n->frame_processing = true;
    n->physics_processing = true;
    frames(200);
    EXPECT_EQ(frames_of("t"), (std::vector<long>{70, 170}));
}

TEST_F(TimerTest, StoppedTimerHoldsWhilePaused) {
    Timer* game = timer("game", 1);
    Timer* menu = timer("menu", 1);
    menu->pause_mode = PauseMode::Process;
    game->start();
    menu->start();
    frames(30);
    tree->set_pause(true);
    frames(60);
    EXPECT_EQ(frames_of("menu"), (std::vector<long>{60}));
    EXPECT_TRUE(frames_of("game").empty());
    EXPECT_NEAR(game->time_left(), 0.5, 1e-9);
    tree->set_pause(false);
    frames(30);
    // 30 frames counted before the pause, 60 held and 30 after it make 120.
    EXPECT_EQ(frames_of("game"), (std::vector<long>{120}));
}

TEST_F(TimerTest, TimerUnderAQueuedNodeNeverFires) {
    Node* enemy = add_node<Node>(tree->root(), "enemy");
    Timer* fuse = timer("fuse", 1.0 / 60, enemy);
    fuse->start();
    Timer* own = timer("own", 1.0 / 60);
    own->start();
    // Both timers are due on the very next frame, so only the queued removal, of the parent for
    // one and of the timer itself for the other, can keep them silent.
    enemy->queue_free();
    own->queue_free();
    frames(2);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(tree->root()->find_child("enemy"), nullptr);
}

TEST_F(TimerTest, AutostartFromSceneData) {
    // The log holds method names, so the timer called "fuse" shows up as "boom". Its integer wait
    // of 2 means 120 frames, and the integer bind 3 reaches the clock as 3.0.
    templates.put("bomb", json::parse(R"({"children": [
        {"name": "fuse", "type": "Timer", "props": {"wait_time": 2, "autostart": true},
         "connect": [{"signal": "timeout", "to": "/root/clock", "method": "boom", "binds": [3]}]},
        {"name": "idle", "type": "Timer", "props": {"wait_time": 0.5},
         "connect": [{"signal": "timeout", "to": "/root/clock", "method": "idle"}]}]})"));
    tree->root()->add_child(templates.instance("bomb"));
    frames(200);
    EXPECT_EQ(frames_of("boom"), (std::vector<long>{120}));
    EXPECT_EQ(clock->log.at(0).args, (Args{3.0}));
    EXPECT_TRUE(frames_of("idle").empty()) << "no autostart, no timeout";
}

}  // namespace
}  // namespace plat
