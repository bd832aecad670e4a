/*
 * Checks the easing functions as plain arithmetic, then drives an interpolator through a scene
 * tree and looks at what it writes to objects and reports to a listener. The fixture builds the
 * tree with a recording listener, two target nodes and the interpolator, whose two signals are
 * wired to the listener. A typical test queues items, calls start(), steps whole frames with
 * run(), then compares the targets' values and the listener's log. Later tests change the set of
 * items from inside a report or a property setter, where the interpolator is in the middle of an
 * advance.
 */
#include "platform/scene/interpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/render/resources.h"
#include "platform/scene/scene_tree.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using test::add_node;
using test::destroy_now;
using test::RecordingNode;

// ---------- easing curves ----------

const Curve kCurves[] = {Curve::Linear, Curve::Sine, Curve::Quad, Curve::Cubic,
                         Curve::Quart,  Curve::Expo, Curve::Circ, Curve::Back};
const Ease kEases[] = {Ease::In, Ease::Out, Ease::InOut};

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    for (Curve c : kCurves)
        for (Ease e : kEases) {
            SCOPED_TRACE(testing::Message() << "curve " << int(c) << " ease " << int(e));
            EXPECT_EQ(ease(c, e, 0.0), 0.0);
            // Exact equality is meant here: the bare formula can miss the end by a rounding, as 1
            // - cos(pi/2) gives 0.9999999999999999 in double, and a target would then stop just
            // short of its value.
            EXPECT_EQ(ease(c, e, 1.0), 1.0);
            // Outside the range it holds the ends instead of running off.
            EXPECT_EQ(ease(c, e, -0.5), 0.0);
            EXPECT_EQ(ease(c, e, 1.5), 1.0);
        }
}

TEST(Easing, AllButBackRiseSteadilyWithinRange) {
    for (Curve c : kCurves) {
        // Back dips below 0 and passes 1 by design, so neither the order nor the range holds for
        // it.
        if (c == Curve::Back) continue;
        for (Ease e : kEases) {
            SCOPED_TRACE(testing::Message() << "curve " << int(c) << " ease " << int(e));
            // Starting from 0 makes the first comparison the lower bound as well. Equal neighbours
            // are allowed, so a curve may be flat but may not step back.
            double last = 0;
            for (int i = 1; i <= 1000; ++i) {
                double v = ease(c, e, i / 1000.0);
                ASSERT_GE(v, last) << "at t=" << i / 1000.0;
                ASSERT_LE(v, 1.0);
                last = v;
            }
        }
    }
}

TEST(Easing, CurvesHaveTheirOwnShape) {
    struct Case {
        Curve curve;
        double t, in;  // ease-in value at t
    };
    // Each row gives only the ease-in value; the other two eases are derived from it below. Expo
    // is 2^(10t) shifted and scaled to run from 0 to 1: at 0.5 it is (32 - 1) / 1023, about 0.030.
    // Back is 2.70158 t^3 - 1.70158 t^2, which at 0.5 is about -0.088, already below the start.
    const Case cases[] = {
        {Curve::Linear, 0.3, 0.3},
        {Curve::Sine, 0.5, 1 - std::cos(std::numbers::pi / 4)},
        {Curve::Quad, 0.5, 0.25},
        {Curve::Cubic, 0.5, 0.125},
        {Curve::Quart, 0.5, 0.0625},
        {Curve::Expo, 0.5, (std::exp2(5.0) - 1) / 1023},
        {Curve::Circ, 0.5, 1 - std::sqrt(0.75)},
        {Curve::Back, 0.5, 0.125 * 2.70158 - 0.25 * 1.70158},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "curve " << int(k.curve));
        EXPECT_NEAR(ease(k.curve, Ease::In, k.t), k.in, 1e-12);
        // Out mirrors in; in-out is the in curve squeezed into the first half
        // and the out curve into the second.
        EXPECT_NEAR(ease(k.curve, Ease::Out, 1 - k.t), 1 - k.in, 1e-12);
        // For Quad the row is t = 0.5, in = 0.25, so in-out must give 0.125 at 0.25 and 0.875 at
        // 0.75. The two halves meet at 0.5 whatever the curve.
        EXPECT_NEAR(ease(k.curve, Ease::InOut, k.t / 2), k.in / 2, 1e-12);
        EXPECT_NEAR(ease(k.curve, Ease::InOut, 1 - k.t / 2), 1 - k.in / 2, 1e-12);
        EXPECT_NEAR(ease(k.curve, Ease::InOut, 0.5), 0.5, 1e-12);
    }
}

TEST(Easing, BackOvershootsOnTheWay) {
    double lowest = 0, highest = 1;
    for (int i = 1; i < 100; ++i) {
        lowest = std::min(lowest, ease(Curve::Back, Ease::In, i / 100.0));
        highest = std::max(highest, ease(Curve::Back, Ease::Out, i / 100.0));
    }
    // The ease-in formula bottoms out near t = 0.42 at about -0.1, and ease-out mirrors that to
    // about 1.1, so 0.05 leaves room on both sides.
    EXPECT_LT(lowest, -0.05);
    EXPECT_GT(highest, 1.05);
    // In-out halves the height of each part, so its overshoot is only about 0.05; hence the looser
    // bounds, which ask only that it leaves the range.
    double in_out_low = 0, in_out_high = 1;
    for (int i = 1; i < 100; ++i) {
        in_out_low = std::min(in_out_low, ease(Curve::Back, Ease::InOut, i / 100.0));
        in_out_high = std::max(in_out_high, ease(Curve::Back, Ease::InOut, i / 100.0));
    }
    EXPECT_LT(in_out_low, 0.0);
    EXPECT_GT(in_out_high, 1.0);
}

TEST(Easing, ExponentialLeavesZeroWithoutAJump) {
    // An unshifted 2^(10(t - 1)) would begin at 1/1024, about 0.001, and fail this bound: a fade
    // would visibly jump on its first frame.
    EXPECT_LT(ease(Curve::Expo, Ease::In, 1e-6), 1e-5);
    EXPECT_GT(ease(Curve::Expo, Ease::Out, 1 - 1e-6), 1 - 1e-5);
}

TEST(Easing, NamesFromSceneData) {
    struct Case {
        const char* name;
        Curve curve;
    };
    const Case curves[] = {{"linear", Curve::Linear}, {"sine", Curve::Sine},   {"quad", Curve::Quad},
                           {"cubic", Curve::Cubic},   {"quart", Curve::Quart}, {"expo", Curve::Expo},
                           {"circ", Curve::Circ},     {"back", Curve::Back}};
    for (const auto& k : curves) {
        // Seeded with a curve other than the expected one, so a parser that returns true without
        // writing its result is caught.
        Curve out = Curve::Linear == k.curve ? Curve::Back : Curve::Linear;
        EXPECT_TRUE(parse_curve(k.name, out)) << k.name;
        EXPECT_EQ(out, k.curve) << k.name;
    }
    Curve c;
    // For unknown and empty names only the return value is checked; what is left in the output is
    // not read.
    EXPECT_FALSE(parse_curve("bounce", c));
    EXPECT_FALSE(parse_curve("", c));

    // Starts at a value other than In for the same reason; each later parse then has to replace
    // the result of the one before.
    Ease e = Ease::Out;
    EXPECT_TRUE(parse_ease("in", e));
    EXPECT_EQ(e, Ease::In);
    EXPECT_TRUE(parse_ease("out", e));
    EXPECT_EQ(e, Ease::Out);
    EXPECT_TRUE(parse_ease("in_out", e));
    EXPECT_EQ(e, Ease::InOut);
    EXPECT_FALSE(parse_ease("sideways", e));
}

// ---------- the interpolator node ----------

// A tree with an interpolator whose reports go to `listener`, and two
// objects to animate. Frames are powers of two so sums stay exact.
class InterpolatorTest : public testing::Test {
protected:
    void SetUp() override {
        Services s;
        s.resources = &resources;
        tree = std::make_unique<SceneTree>(s);
        listener = add_node<RecordingNode>(tree->root(), "listener");
        a = add_node<RecordingNode>(tree->root(), "a");
        b = add_node<RecordingNode>(tree->root(), "b");
        ip = add_node<Interpolator>(tree->root(), "ip");
        // The target path is relative to the interpolator, so the listener is reached as its
        // sibling. The last argument is the method name that later shows up in the log.
        ip->connect("tween_completed", "../listener", "completed");
        ip->connect("tween_all_completed", "../listener", "all_completed");
    }
    void run(double seconds, double step = 0.125) {
        // The time is turned into a whole number of frames: run(0.5) is 4 frames of 0.125.
        // Rounding rather than truncating keeps a quotient that falls just under a whole number
        // from losing a frame.
        for (int i = 0, n = int(std::lround(seconds / step)); i < n; ++i) tree->frame(step);
    }
    // Method names in the order they arrived; tests that care about arguments read listener->log
    // itself.
    std::vector<std::string> reports() const { return listener->methods(); }

    // Declared before the tree so that it is destroyed after it: the tree was given a pointer to
    // this library.
    ResourceLibrary resources;
    std::unique_ptr<SceneTree> tree;
    // Plain pointers to nodes in the tree. After a test destroys one, it must not be used again.
    RecordingNode *listener, *a, *b;
    Interpolator* ip;
};

TEST_F(InterpolatorTest, NothingMovesUntilStarted) {
    ip->interpolate(a, "level", 0.0, 10.0, 1.0);
    run(0.5);
    EXPECT_EQ(a->level, 0.0);
    EXPECT_FALSE(ip->is_active());
    // Time before start() does not count: the full second runs from here.
    ip->start();
    EXPECT_TRUE(ip->is_active());
    run(0.5);
    EXPECT_DOUBLE_EQ(a->level, 5.0);
    run(0.5);
    EXPECT_EQ(a->level, 10.0);
    // A finished item is taken off the list, and with none left the interpolator counts as
    // inactive without a call to stop_all().
    EXPECT_FALSE(ip->is_active());
    EXPECT_EQ(ip->count(), 0u);
}

TEST_F(InterpolatorTest, WritesEasedValuesAndExactlyTheTargetAtTheEnd) {
    ip->interpolate(a, "level", 0.0, 8.0, 1.0, Curve::Quad, Ease::In);
    ip->interpolate(a, "position", glm::vec3(0), glm::vec3(3, 0, -3), 1.0, Curve::Sine, Ease::Out);
    ip->start();
    run(0.5);
    // Quad ease-in at half time is 0.25, so the level is 2. The position below is held in floats,
    // hence its tolerance, while the end values are compared exactly.
    EXPECT_DOUBLE_EQ(a->level, 8.0 * ease(Curve::Quad, Ease::In, 0.5));
    EXPECT_NEAR(a->position.x, 3 * ease(Curve::Sine, Ease::Out, 0.5), 1e-6);
    EXPECT_NEAR(a->position.z, -3 * ease(Curve::Sine, Ease::Out, 0.5), 1e-6);
    run(0.5);
    EXPECT_EQ(a->level, 8.0);
    EXPECT_EQ(a->position, glm::vec3(3, 0, -3));
    EXPECT_EQ(ip->count(), 0u);
}

TEST_F(InterpolatorTest, EndsOnTheFrameThatReachesTheDuration) {
    // Ten frames of 0.1 s add up to a hair under one second.
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->start();
    for (int i = 0; i < 9; ++i) tree->frame(0.1);
    // Nine frames come to about 0.9 s, so the item must still be running. Whatever slack lets the
    // tenth frame finish it has to stay far smaller than a frame.
    EXPECT_TRUE(reports().empty());
    tree->frame(0.1);
    EXPECT_EQ(a->level, 1.0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"completed", "all_completed"}));
}

TEST_F(InterpolatorTest, ItemsAddedWhileRunningBeginAtOnce) {
    // Started with nothing to do, and it stays started through a second of empty frames: the item
    // added afterwards needs no start() of its own.
    ip->start();
    run(1.0);
    ip->interpolate(a, "level", 0.0, 4.0, 1.0);
    run(0.25);
    EXPECT_DOUBLE_EQ(a->level, 1.0);
    // Game code starts again after each addition: what runs goes on.
    ip->interpolate(b, "level", 0.0, 4.0, 1.0);
    ip->start();
    run(0.25);
    // A second start() that rewound running items would leave this at 1 instead of 2.
    EXPECT_DOUBLE_EQ(a->level, 2.0);
    EXPECT_DOUBLE_EQ(b->level, 1.0);
}

TEST_F(InterpolatorTest, NullStartTakesTheValueWhenTheItemBegins) {
    a->level = 1;
    b->level = 1;
    // An empty Value as the start means the current value, read when the delay ends and not when
    // the item is queued.
    ip->interpolate(a, "level", Value{}, 10.0, 1.0, Curve::Linear, Ease::InOut, 0.5);
    ip->interpolate(b, "level", 2.0, 10.0, 1.0, Curve::Linear, Ease::InOut, 0.5);
    ip->start();
    run(0.25);
    // Game code moves both during the delay: only the null start follows.
    a->level = 6;
    b->level = 6;
    run(0.25);  // both begin now, at progress 0
    EXPECT_DOUBLE_EQ(a->level, 6.0);
    EXPECT_DOUBLE_EQ(b->level, 2.0);
    run(0.5);
    // Half way from the 6 picked up at the beginning to 10 is 8; the fixed start gives 2 + 8 / 2 =
    // 6 for the other, whatever was written to it during the delay.
    EXPECT_DOUBLE_EQ(a->level, 8.0);
    EXPECT_DOUBLE_EQ(b->level, 6.0);
}

TEST_F(InterpolatorTest, DelayWritesNothingUntilItIsOver) {
    a->level = 42;
    ip->interpolate(a, "level", 0.0, 1.0, 0.5, Curve::Linear, Ease::InOut, 1.0);
    ip->start();
    run(0.875);
    EXPECT_EQ(a->level, 42.0);
    EXPECT_TRUE(reports().empty());
    run(0.25);  // 1.125 s: an eighth of a second into the item
    // An eighth of a second out of a duration of half a second is a quarter of the way.
    EXPECT_DOUBLE_EQ(a->level, 0.25);
    run(0.5);
    EXPECT_EQ(a->level, 1.0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"completed", "all_completed"}));
}

TEST_F(InterpolatorTest, SpeedStretchesRealTime) {
    ip->speed = 0.5;
    ip->interpolate(a, "level", 0.0, 10.0, 1.0);
    ip->interpolate(b, "level", 0.0, 10.0, 0.5, Curve::Linear, Ease::InOut, 0.5);
    ip->start();
    run(1.0);
    // One real second at speed 0.5 is half a second of item time: half of the first item, and
    // exactly the delay of the second, which therefore stands at progress 0.
    EXPECT_DOUBLE_EQ(a->level, 5.0);
    EXPECT_EQ(b->level, 0.0);  // its delay is stretched as well
    run(1.0);
    EXPECT_EQ(a->level, 10.0);
    EXPECT_EQ(b->level, 10.0);

    // The same through the property, as game code sets it.
    ASSERT_TRUE(ip->set("speed", 4.0));
    Value v;
    ASSERT_TRUE(ip->get("speed", v));
    EXPECT_EQ(v, Value(4.0));
    // Both earlier items have ended, yet this one runs without another start(). At speed 4 a
    // single frame of 0.125 s counts as 0.5 s, half its duration.
    ip->interpolate(a, "level", 0.0, 10.0, 1.0);
    run(0.125);
    EXPECT_DOUBLE_EQ(a->level, 5.0);
    EXPECT_FALSE(ip->set("speed", std::string("fast")));
}

TEST_F(InterpolatorTest, ZeroDurationLandsOnTheFirstAdvance) {
    // Progress cannot be elapsed time over duration here, since that would divide by zero; the
    // item has to go straight to its target and still report like the rest.
    ip->interpolate(a, "level", 0.0, 3.0, 0.0);
    ip->start();
    tree->frame(0.125);
    EXPECT_EQ(a->level, 3.0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"completed", "all_completed"}));
}

TEST_F(InterpolatorTest, ReportsNameTheObjectAndPropertyAndAllCompletedComesOnce) {
    ip->interpolate(a, "level", 0.0, 1.0, 0.5);
    ip->interpolate(b, "position", glm::vec3(0), glm::vec3(1), 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    ip->start();
    run(0.5);
    // One item is done and two are running, so there is no all-completed yet.
    ASSERT_EQ(listener->log.size(), 1u);
    EXPECT_EQ(listener->log[0].method, "completed");
    EXPECT_EQ(listener->log[0].args, (Args{ref(a), Value(std::string("level"))}));
    run(1.0);
    // The two that end together report in the order they were added, then
    // one all-completed.
    ASSERT_EQ(reports(), (std::vector<std::string>{"completed", "completed", "completed", "all_completed"}));
    EXPECT_EQ(listener->log[1].args, (Args{ref(b), Value(std::string("position"))}));
    EXPECT_EQ(listener->log[2].args, (Args{ref(b), Value(std::string("level"))}));
    // Further frames with nothing left to run must not repeat the all-completed.
    run(1.0);
    EXPECT_EQ(listener->log.size(), 4u);
}

TEST_F(InterpolatorTest, RemovingOneObjectLeavesTheOthers) {
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->interpolate(a, "position", glm::vec3(0), glm::vec3(1), 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    ip->start();
    run(0.5);
    // Drops both items of this object and leaves its values where they were, at neither start nor
    // target. Removed items make no report, but the remaining one still brings the all-completed.
    ip->remove_all(a);
    EXPECT_EQ(ip->count(), 1u);
    run(1.0);
    EXPECT_DOUBLE_EQ(a->level, 0.5);
    EXPECT_EQ(b->level, 1.0);
    ASSERT_EQ(listener->log.size(), 2u);
    EXPECT_EQ(listener->log[0].args[0], ref(b));
    EXPECT_EQ(listener->log[1].method, "all_completed");
}

TEST_F(InterpolatorTest, RemoveOneProperty) {
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->interpolate(a, "x", 0.0, 1.0, 1.0);
    ip->start();
    // Removed before the first frame, so the level is not written even once; the other item of the
    // same object goes on.
    ip->remove(a, "level");
    run(1.0);
    EXPECT_EQ(a->level, 0.0);
    EXPECT_EQ(a->position.x, 1.0f);
}

TEST_F(InterpolatorTest, StopAllRemovesEverythingSilently) {
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    ip->start();
    run(0.5);
    // Unlike running out of items, stopping sends no all-completed, and the half-way value stays.
    ip->stop_all();
    EXPECT_FALSE(ip->is_active());
    EXPECT_EQ(ip->count(), 0u);
    run(1.0);
    EXPECT_DOUBLE_EQ(a->level, 0.5);
    EXPECT_TRUE(reports().empty());
}

TEST_F(InterpolatorTest, HandlerThatAddsAnInterpolationChainsOn) {
    ip->interpolate(a, "level", 0.0, 1.0, 0.5);
    listener->on_call = [&](std::string_view m, const Args&) {
        // The log already holds the current call when this runs, so a size of 1 means the first
        // report. Without that check the chained item's own completion would queue another, and
        // the chain would not end.
        if (m == "completed" && listener->log.size() == 1) ip->interpolate(b, "level", 0.0, 2.0, 0.5);
    };
    ip->start();
    run(0.5);
    // The chained item is still running: nothing is all completed yet.
    EXPECT_EQ(reports(), (std::vector<std::string>{"completed"}));
    run(0.25);
    EXPECT_DOUBLE_EQ(b->level, 1.0);
    run(0.25);
    EXPECT_EQ(b->level, 2.0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"completed", "completed", "all_completed"}));
}

TEST_F(InterpolatorTest, HandlerThatStopsAllSkipsNoReportOfThisAdvance) {
    ip->interpolate(a, "level", 0.0, 1.0, 0.5);
    ip->interpolate(b, "level", 0.0, 1.0, 0.5);
    ip->interpolate(b, "x", 0.0, 1.0, 2.0);
    listener->on_call = [&](std::string_view m, const Args&) {
        // Called during the first report, while the second is still due. Reports of items that
        // finished in this advance must therefore not depend on the list that stop_all() empties.
        if (m == "completed") ip->stop_all();
    };
    ip->start();
    run(0.5);
    // Both finished items report; the stopped one does not, nor does an all-completed.
    ASSERT_EQ(reports(), (std::vector<std::string>{"completed", "completed"}));
    EXPECT_EQ(listener->log[0].args[0], ref(a));
    EXPECT_EQ(listener->log[1].args[0], ref(b));
    run(2.0);
    EXPECT_EQ(listener->log.size(), 2u);
    // Stopped after 0.5 s of its 2 s, so a quarter of the way.
    EXPECT_FLOAT_EQ(b->position.x, 0.25f);
}

TEST_F(InterpolatorTest, DestroyedNodeIsForgotten) {
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    ip->start();
    run(0.5);
    destroy_now(a);
    // The item goes with its node at once, before another frame is run.
    EXPECT_EQ(ip->count(), 1u);
    run(1.0);
    EXPECT_EQ(b->level, 1.0);
    ASSERT_EQ(listener->log.size(), 2u);
    EXPECT_EQ(listener->log[0].args[0], ref(b));
}

TEST_F(InterpolatorTest, NodeDestroyedByAReportGetsNoReportOfItsOwn) {
    ip->interpolate(a, "level", 0.0, 1.0, 0.5);
    ip->interpolate(b, "level", 0.0, 1.0, 0.5);
    listener->on_call = [&](std::string_view m, const Args&) {
        // The pointer is cleared after the first destruction, so a further report could not
        // destroy the same node twice.
        if (m == "completed" && b) {
            destroy_now(b);
            b = nullptr;
        }
    };
    ip->start();
    run(0.5);
    ASSERT_EQ(reports(), (std::vector<std::string>{"completed", "all_completed"}));
    EXPECT_EQ(listener->log[0].args[0], ref(a));
}

TEST_F(InterpolatorTest, ReportThatFreesTheInterpolatorSilencesTheRest) {
    ip->interpolate(a, "level", 0.0, 1.0, 0.5);
    ip->interpolate(b, "level", 0.0, 1.0, 0.5);
    listener->on_call = [&](std::string_view m, const Args&) {
        // The interpolator is only queued for freeing here and still exists while its advance goes
        // on, yet the second report and the all-completed must be held back.
        if (m == "completed") ip->queue_free();
    };
    ip->start();
    run(0.5);
    EXPECT_EQ(reports(), (std::vector<std::string>{"completed"}));
    EXPECT_EQ(b->level, 1.0);  // both had moved before any report went out
    EXPECT_EQ(tree->root()->find_child("ip"), nullptr);
    run(0.5);
    EXPECT_EQ(listener->log.size(), 1u);
}

// An object whose setter runs arbitrary code, as a script field's may.
struct Hook : Object {
    double v = 0;
    std::function<void()> on_set;
    bool get(std::string_view p, Value& out) const override {
        if (p != "v") return false;
        out = v;
        return true;
    }
    // The value is stored before the callback runs, and nothing of the interpolator is used after
    // it, so the callback may remove items or destroy the interpolator. Only a double is accepted.
    bool set(std::string_view p, const Value& x) override {
        if (p != "v" || !std::holds_alternative<double>(x)) return false;
        v = std::get<double>(x);
        if (on_set) on_set();
        return true;
    }
};

TEST_F(InterpolatorTest, SetterThatRemovesItemsOrFreesTheInterpolatorIsSurvived) {
    // Not a node and not in the tree: the interpolator animates it through get() and set() alone.
    Hook hook;
    // Removes the item after it and adds one: the removed one is not
    // written, the added one waits for the next frame.
    bool added = false;
    hook.on_set = [&] {
        ip->remove_all(b);
        // The setter runs on each write, so the flag keeps it from queuing a new item every frame.
        if (!added) ip->interpolate(a, "x", 0.0, 1.0, 1.0);
        added = true;
    };
    ip->interpolate(&hook, "v", 0.0, 1.0, 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    ip->start();
    tree->frame(0.5);
    EXPECT_DOUBLE_EQ(hook.v, 0.5);
    EXPECT_EQ(b->level, 0.0);
    EXPECT_EQ(a->position.x, 0.0f);
    // The added item gets its first time in this frame, 0.5 of its 1 s. The hook's own item ends
    // here too, and its report is the reason the log is cleared below.
    tree->frame(0.5);
    EXPECT_FLOAT_EQ(a->position.x, 0.5f);

    // The setter frees the interpolator: nothing after it is touched.
    ip->stop_all();
    listener->log.clear();
    // The interpolator is destroyed inside its own advance, during the write to the first item.
    // Its pointer is dead from then on, so the test looks for it by name in the tree.
    hook.on_set = [&] { destroy_now(ip); };
    ip->interpolate(&hook, "v", 0.0, 1.0, 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    ip->start();
    tree->frame(0.5);
    EXPECT_EQ(tree->root()->find_child("ip"), nullptr);
    EXPECT_EQ(b->level, 0.0);
    tree->frame(0.5);  // and the tree runs on without it
    EXPECT_EQ(b->level, 0.0);
    EXPECT_TRUE(reports().empty());
}

TEST_F(InterpolatorTest, WrongKindOfValueIsDroppedSilently) {
    ip->interpolate(a, "level", glm::vec3(0), glm::vec3(1), 1.0);  // level takes numbers
    ip->interpolate(a, "no_such_property", 0.0, 1.0, 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    ip->start();
    run(0.125);
    // Both bad items are gone after one frame, and the reports at the end show that neither was
    // announced as completed.
    EXPECT_EQ(ip->count(), 1u);
    EXPECT_EQ(a->level, 0.0);
    run(1.0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"completed", "all_completed"}));
    EXPECT_EQ(listener->log[0].args[0], ref(b));
}

TEST_F(InterpolatorTest, NullStartOfAMissingPropertyIsDropped) {
    // With no start given, the property has to be read first; as it cannot be, there is nothing to
    // animate from.
    ip->interpolate(a, "no_such_property", Value{}, 1.0, 1.0);
    ip->start();
    run(0.125);
    EXPECT_EQ(ip->count(), 0u);
}

TEST_F(InterpolatorTest, NoTimeNoMovement) {
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->start();
    ip->advance(0);
    ip->advance(-1);
    // NaN makes every ordered comparison false, so a guard such as "delta <= 0" would let it
    // through and spoil the elapsed time. The item must survive all three calls untouched.
    ip->advance(std::nan(""));
    EXPECT_EQ(a->level, 0.0);
    EXPECT_EQ(ip->count(), 1u);
    ip->speed = 0;
    run(1.0);
    EXPECT_EQ(a->level, 0.0);
}

TEST_F(InterpolatorTest, PausedTreeHoldsAStoppedInterpolator) {
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->start();
    run(0.5);
    tree->set_pause(true);
    run(1.0);
    // Time spent paused is not made up later: the remaining half second is still needed after the
    // pause ends.
    EXPECT_DOUBLE_EQ(a->level, 0.5);
    tree->set_pause(false);
    run(0.5);
    EXPECT_EQ(a->level, 1.0);
}

TEST_F(InterpolatorTest, InterpolatorThatProcessesRunsThroughPause) {
    ip->pause_mode = PauseMode::Process;  // e.g. the pause menu's own fades
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->start();
    tree->set_pause(true);
    run(0.5);
    // Only the interpolator's mode was changed; its target is written although the tree is paused.
    EXPECT_DOUBLE_EQ(a->level, 0.5);
}

TEST_F(InterpolatorTest, AnimatesSharedResourcesToo) {
    // The raw pointer outlives the handle it is taken from, so the test relies on the library
    // keeping the material.
    Material* glow = resources.material("glow").get();
    glow->emission_energy = 0;
    ip->interpolate(glow, "emission_energy", Value{}, 2.0, 1.0);
    ip->interpolate(glow, "albedo", Color{0, 0, 0, 1}, Color{1, 1, 1, 1}, 1.0);
    ip->start();
    run(0.5);
    EXPECT_FLOAT_EQ(glow->emission_energy, 1.0f);
    EXPECT_FLOAT_EQ(glow->albedo.g, 0.5f);
    run(0.5);
    // Two completed items and one all-completed. The reported object is the material itself, so a
    // handler must not assume it gets a node.
    ASSERT_EQ(listener->log.size(), 3u);
    EXPECT_EQ(listener->log[0].args[0], ref(glow));
}

TEST_F(InterpolatorTest, NamedOperationsAndProperties) {
    ip->interpolate(a, "level", 0.0, 1.0, 1.0);
    ip->interpolate(b, "level", 0.0, 1.0, 1.0);
    // The operations are reached by name, with arguments passed as values. The result only says
    // whether the call was accepted, so the effects are checked separately.
    EXPECT_TRUE(ip->call("start"));
    Value active;
    ASSERT_TRUE(ip->get("active", active));
    EXPECT_EQ(active, Value(true));
    EXPECT_FALSE(ip->set("active", false));  // read-only

    EXPECT_TRUE(ip->call("remove_all", {ref(a)}));
    EXPECT_EQ(ip->count(), 1u);
    EXPECT_TRUE(ip->call("stop_all"));
    EXPECT_EQ(ip->count(), 0u);
    ASSERT_TRUE(ip->get("active", active));
    EXPECT_EQ(active, Value(false));
    EXPECT_FALSE(ip->call("no_such_operation"));
}

}  // namespace
}  // namespace plat
