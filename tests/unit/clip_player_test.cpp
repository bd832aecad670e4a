/*
 * Drives a clip player inside a small live scene tree and compares node values, playback positions
 * and the logged order of calls with what the clip data asks for. The fixture puts a recording
 * stage above a panel and the player. A started clip moves when the tree runs frames: it writes
 * the panel's level and calls methods on the stage, whose log also receives the finished report.
 * The ClipData cases parse JSON without a tree and check what survives malformed input. The
 * default frame is an eighth of a second, which binary floating point holds exactly, so many
 * positions can be compared without tolerance.
 */
#include "platform/scene/clip_player.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/render/resources.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using json = nlohmann::json;
using test::add_node;
using test::destroy_now;
using test::RecordingNode;
using Names = std::vector<std::string>;

// "open": a panel sliding over a second with calls at both ends and halfway,
// "steps": step keys, "spin": a looping clip.
const char* kClips = R"({
  "open": {"length": 1, "tracks": [
    {"type": "property", "target": "Panel", "property": "level", "keys": [[0, 0], [1, 4]]},
    {"type": "call", "target": ".", "keys": [[0, "k0"], [0.5, "mid", [7, "x"]], [1, "k1"]]}]},
  "steps": {"length": 1, "tracks": [
    {"target": "Panel", "property": "level", "step": true, "keys": [[0.5, 3], [0.25, 1], [0.75, 5]]}]},
  "spin": {"length": 1, "loop": true, "tracks": [
    {"target": "Panel", "property": "level", "keys": [[0, 0], [1, 1]]},
    {"type": "call", "keys": [[0, "lap"], [0.5, "half"]]}]}
})";

// The player sits under `stage`, its targets' base; the stage also hears
// the finished report, so its log holds calls and reports in one sequence.
class ClipPlayerTest : public testing::Test {
protected:
    // Builds the scene from the top down, since a node needs its parent first. A fatal assertion
    // in here keeps the test body from running, so no case plays clips that failed to load.
    void SetUp() override {
        Services s;
        s.resources = &resources;
        tree = std::make_unique<SceneTree>(s);
        stage = add_node<RecordingNode>(tree->root(), "stage");
        panel = add_node<RecordingNode>(stage, "Panel");
        player = add_node<ClipPlayer>(stage, "anim");
        // The path is relative to the player, so ".." is the stage, and the report arrives there
        // as an operation called "finished".
        player->connect("animation_finished", "..", "finished");
        ASSERT_TRUE(player->load_clips(json::parse(kClips)));
        // The hook also runs for the finished report, so `at` gains one entry per logged
        // operation, in log order. Cases that install their own hook no longer fill `at`.
        stage->on_call = [this](std::string_view, const Args&) { at.push_back(player->position()); };
    }
    // Turns a duration into a whole number of equal frames. Rounding matters because a quotient
    // such as 0.3 / 0.1 comes out just under 3, and truncation would lose a frame. With the
    // default step, run(0.25) is two frames.
    void run(double seconds, double step = 0.125) {
        for (int i = 0, n = int(std::lround(seconds / step)); i < n; ++i) tree->frame(step);
    }
    Names log() const { return stage->methods(); }

    // Declared before the tree because members are destroyed in reverse order: the tree was given
    // this library's address and has to go first.
    ResourceLibrary resources;
    std::unique_ptr<SceneTree> tree;
    // Borrowed pointers to nodes in the tree. Once destroy_now() has taken one of them, the
    // pointer must not be followed again.
    RecordingNode *stage, *panel;
    ClipPlayer* player;
    std::vector<double> at;  // player position when each stage operation ran
};

TEST_F(ClipPlayerTest, LinearTrackForwards) {
    player->play("open");
    // The level runs from 0 to 4 over one second, so 0.25 s gives 4 * 0.25 = 1 and 0.75 s gives 3.
    run(0.25);
    EXPECT_DOUBLE_EQ(player->position(), 0.25);
    EXPECT_DOUBLE_EQ(panel->level, 1.0);
    run(0.5);
    EXPECT_DOUBLE_EQ(panel->level, 3.0);
    EXPECT_TRUE(player->is_playing());
    run(0.25);
    // Compared exactly: the last frame must land on the final key's own value and not on a blend
    // close to it.
    EXPECT_EQ(panel->level, 4.0);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(log(), (Names{"k0", "mid", "k1", "finished"}));
    // Entry 1 is "mid". The JSON integer 7 reaches the method as a double, so the expected
    // argument is 7.0.
    EXPECT_EQ(stage->log[1].args, (Args{7.0, std::string("x")}));
    EXPECT_EQ(stage->log[3].args, (Args{std::string("open")}));
}

TEST_F(ClipPlayerTest, LinearTrackBackwards) {
    player->play_backwards("open");
    // The position moves to the end as soon as playback is requested, before any frame has run.
    EXPECT_DOUBLE_EQ(player->position(), 1.0);
    run(0.25);
    EXPECT_DOUBLE_EQ(player->position(), 0.75);
    EXPECT_DOUBLE_EQ(panel->level, 3.0);
    run(0.75);
    EXPECT_EQ(panel->level, 0.0);
    EXPECT_EQ(player->position(), 0.0);
    // The calls come in reverse order, yet the finished report still comes last, after the key at
    // time 0.
    EXPECT_EQ(log(), (Names{"k1", "mid", "k0", "finished"}));
    EXPECT_EQ(stage->log[3].args, (Args{std::string("open")}));
}

TEST_F(ClipPlayerTest, TrackValueAtEachTime) {
    struct Case {
        const char* clip;
        double t, level;
    };
    const Case cases[] = {
        // step: the first key before it starts, then the last key at or before t
        {"steps", 0.0, 1}, {"steps", 0.25, 1}, {"steps", 0.49, 1}, {"steps", 0.5, 3},
        {"steps", 0.74, 3}, {"steps", 0.75, 5}, {"steps", 1.0, 5},
        // linear: a blend of the keys around t
        {"open", 0.0, 0}, {"open", 0.125, 0.5}, {"open", 0.5, 2}, {"open", 1.0, 4},
    };
    for (const auto& k : cases) {
        // play() makes the clip current and stop() halts it, so seek() works on a halted player.
        // No frame runs in this loop, which means seek() itself has to write the pose to the
        // panel.
        player->play(k.clip);
        player->stop();
        player->seek(k.t);
        EXPECT_DOUBLE_EQ(panel->level, k.level) << k.clip << " at " << k.t;
    }
    EXPECT_TRUE(log().empty());  // seeking runs no calls
}

TEST_F(ClipPlayerTest, StepTrackWhilePlaying) {
    player->play("steps");
    std::vector<double> seen;
    for (int i = 0; i < 8; ++i) {
        tree->frame(0.125);
        seen.push_back(panel->level);
    }
    // The frames end at 0.125, 0.25 and so on up to 1.0. The first three come before the key at
    // 0.5 and show 1, the next two show 3, and from 0.75 onwards the value is 5.
    EXPECT_EQ(seen, (std::vector<double>{1, 1, 1, 3, 3, 5, 5, 5}));
}

TEST_F(ClipPlayerTest, CallKeysRunOnceEachWhenPassedWhateverTheFrameRate) {
    // The steps cover an exact divisor of the length, inexact ones, sizes that jump over the
    // middle key, and 2.0, which passes the whole clip in one frame.
    const double steps[] = {0.125, 0.1, 1.0 / 60, 0.3, 0.7, 2.0};
    for (bool backwards : {false, true})
        for (double step : steps) {
            SCOPED_TRACE(testing::Message() << (backwards ? "backwards" : "forwards") << " frames of " << step);
            stage->log.clear();
            at.clear();
            player->play("open", backwards);
            // The cap ends the loop if the clip never finishes. The smallest step, 1/60, needs
            // about 60 frames, well below 200.
            for (int i = 0; i < 200 && player->is_playing(); ++i) tree->frame(step);
            Names want = backwards ? Names{"k1", "mid", "k0", "finished"} : Names{"k0", "mid", "k1", "finished"};
            // Fatal on a mismatch, because the loop below indexes `at` and `want` and needs an
            // entry for each of the three keys.
            ASSERT_EQ(log(), want);
            // Each ran on the frame that passed it.
            const double key[] = {backwards ? 1.0 : 0.0, 0.5, backwards ? 0.0 : 1.0};
            for (int i = 0; i < 3; ++i) {
                // Distance past the key in the direction of play, so one range check serves both
                // directions. With frames of 0.3 the key at 0.5 is passed by the second frame, and
                // the distance must stay below 0.3. The 1e-9 margins absorb rounding in the summed
                // steps.
                double passed = backwards ? key[i] - at[i] : at[i] - key[i];
                EXPECT_GE(passed, -1e-9) << want[i];
                EXPECT_LT(passed, step + 1e-9) << want[i];
            }
        }
}

TEST_F(ClipPlayerTest, FinishesOnTheFrameThatReachesTheEnd) {
    // Ten frames of 0.1 s add up to a hair under one second.
    player->play("open");
    for (int i = 0; i < 9; ++i) tree->frame(0.1);
    EXPECT_TRUE(player->is_playing());
    // Needs a tolerance in the player's end check: the sum is 0.9999999999999999, so a plain
    // comparison with 1.0 would put the finish off to an eleventh frame.
    tree->frame(0.1);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(log(), (Names{"k0", "mid", "k1", "finished"}));
}

TEST_F(ClipPlayerTest, PlayingTheSameClipGoesOn) {
    player->play("open");
    run(0.5);
    // Asking for the clip that is already playing in the same direction neither rewinds it nor
    // makes the key at 0 due again, so "k0" appears once in the log.
    player->play("open");
    EXPECT_DOUBLE_EQ(player->position(), 0.5);
    run(0.5);
    EXPECT_EQ(log(), (Names{"k0", "mid", "k1", "finished"}));
}

TEST_F(ClipPlayerTest, ReversingMidWayFoldsBackFromWhereItIs) {
    player->play("open");
    run(0.625);
    EXPECT_DOUBLE_EQ(panel->level, 2.5);
    player->play_backwards("open");
    EXPECT_DOUBLE_EQ(player->position(), 0.625);
    EXPECT_DOUBLE_EQ(panel->level, 2.5);  // no jump to either end
    // One frame back from 0.625 lands on 0.5, where the level is 2 and the "mid" key counts as
    // reached.
    run(0.125);
    EXPECT_DOUBLE_EQ(panel->level, 2.0);
    run(0.5);
    // The key passed on the way out runs again on the way back.
    EXPECT_EQ(log(), (Names{"k0", "mid", "mid", "k0", "finished"}));
    EXPECT_EQ(panel->level, 0.0);
}

TEST_F(ClipPlayerTest, ReversingExactlyOnAKeyDoesNotRunItTwice) {
    player->play("open");
    run(0.5);
    // "mid" ran on the frame that arrived at 0.5. After the turn, the stretch still to be played
    // must leave out its own starting point, or that key would run a second time.
    player->play_backwards("open");
    run(0.5);
    EXPECT_EQ(log(), (Names{"k0", "mid", "k0", "finished"}));
}

TEST_F(ClipPlayerTest, ReplayAfterTheEndStartsAfresh) {
    player->play("open");
    run(1.0);
    stage->log.clear();
    player->play("open");  // finished: plays again from the start
    EXPECT_EQ(player->position(), 0.0);
    run(1.0);
    EXPECT_EQ(log(), (Names{"k0", "mid", "k1", "finished"}));
    stage->log.clear();
    // A finished clip starts anew at the end that suits the direction. Here the position is
    // already 1.0, and "k1" must still run, because a fresh start includes the key at its starting
    // point, unlike a turn in mid-play.
    player->play_backwards("open");  // from the end, whose key is due again
    run(1.0);
    EXPECT_EQ(log(), (Names{"k1", "mid", "k0", "finished"}));
}

TEST_F(ClipPlayerTest, AnotherClipSwitchesAtOnceFromItsStart) {
    player->play("open");
    run(0.25);
    // Asking for a different clip replaces the current one without waiting for its end, and the
    // position returns to 0 instead of carrying over 0.25.
    player->play("steps");
    EXPECT_EQ(player->current(), "steps");
    EXPECT_EQ(player->position(), 0.0);
    run(0.5);
    EXPECT_EQ(panel->level, 3.0);
    player->play_backwards("open");
    EXPECT_EQ(player->position(), 1.0);
    run(0.25);
    EXPECT_DOUBLE_EQ(panel->level, 3.0);
    // Nothing more of the first "open" ran, no finished report for "steps".
    EXPECT_EQ(log(), (Names{"k0", "k1"}));
}

TEST_F(ClipPlayerTest, UnknownClipChangesNothing) {
    // With nothing played before, an unknown name leaves the current clip empty. With "open"
    // running, it leaves name, position and playback as they were.
    player->play("nope");
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->current(), "");
    player->play("open");
    run(0.25);
    player->play("nope");
    EXPECT_EQ(player->current(), "open");
    EXPECT_TRUE(player->is_playing());
    EXPECT_DOUBLE_EQ(player->position(), 0.25);
}

TEST_F(ClipPlayerTest, SpeedScalesPlayback) {
    player->speed = 2;
    player->play("open");
    // At double speed, half a second of frames covers the full second of the clip, including its
    // calls and its finish.
    run(0.5);
    EXPECT_EQ(log(), (Names{"k0", "mid", "k1", "finished"}));

    // Setting the speed by property name has the same effect as the field: one second at 0.5
    // advances the clip by half a second. A text value is refused.
    ASSERT_TRUE(player->set("speed", 0.5));
    player->play("open");
    run(1.0);
    EXPECT_DOUBLE_EQ(player->position(), 0.5);
    EXPECT_DOUBLE_EQ(panel->level, 2.0);
    EXPECT_FALSE(player->set("speed", std::string("fast")));

    player->speed = 0;  // holds the pose
    run(1.0);
    EXPECT_DOUBLE_EQ(player->position(), 0.5);
}

TEST_F(ClipPlayerTest, SpeedCanBeFadedByAnInterpolator) {
    auto* ip = add_node<Interpolator>(tree->root(), "ip");
    player->play("spin");
    // Fades the player's speed from 1 to 0 within one second, while the player reads it anew as
    // frames go by. The remaining second of the run checks that the clip then stands still.
    ip->interpolate(player, "speed", 1.0, 0.0, 1.0);
    ip->start();
    run(2.0);
    EXPECT_EQ(player->speed, 0.0);
    // Average speed one half over the fade, then stopped: about half a lap.
    EXPECT_NEAR(player->position(), 0.5, 0.07);
}

TEST_F(ClipPlayerTest, FinishedIsReportedOnceAndTheEndIsHeld) {
    player->play("open");
    run(3.0);
    EXPECT_EQ(log(), (Names{"k0", "mid", "k1", "finished"}));
    EXPECT_EQ(player->position(), 1.0);
    EXPECT_EQ(player->current(), "open");
    EXPECT_EQ(panel->level, 4.0);
}

TEST_F(ClipPlayerTest, LoopingClipWrapsAndNeverFinishes) {
    player->play("spin");
    run(2.5);
    // The end of one lap and the start of the next are the same moment, so the key at 0 runs once
    // per wrap: at 0, 1 and 2 seconds, with "half" at 0.5, 1.5 and 2.5.
    EXPECT_EQ(log(), (Names{"lap", "half", "lap", "half", "lap", "half"}));
    EXPECT_TRUE(player->is_playing());
    EXPECT_DOUBLE_EQ(player->position(), 0.5);
    EXPECT_DOUBLE_EQ(panel->level, 0.5);
}

TEST_F(ClipPlayerTest, LoopRunsTheCallsOfEveryLapInOneLongFrame) {
    player->play("spin");
    // One frame covers two full laps and a quarter. The calls of the laps in between must be run
    // in order, not skipped by reducing the position straight to 0.25.
    tree->frame(2.25);
    EXPECT_EQ(log(), (Names{"lap", "half", "lap", "half", "lap"}));
    EXPECT_DOUBLE_EQ(player->position(), 0.25);
}

TEST_F(ClipPlayerTest, LoopingBackwards) {
    player->play_backwards("spin");
    run(2.0);
    // Playback begins at 1.0, where this clip has no key, so "half" comes first. "lap" follows
    // when the position comes down to 0, and the wrap to the end does not run it again.
    EXPECT_EQ(log(), (Names{"half", "lap", "half", "lap"}));
    EXPECT_TRUE(player->is_playing());
    run(0.25);
    EXPECT_DOUBLE_EQ(player->position(), 0.75);
}

TEST_F(ClipPlayerTest, StopHoldsAndRunsNothingMore) {
    player->play("open");
    run(0.25);
    player->stop();
    run(1.0);
    EXPECT_FALSE(player->is_playing());
    EXPECT_DOUBLE_EQ(player->position(), 0.25);
    EXPECT_DOUBLE_EQ(panel->level, 1.0);
    EXPECT_EQ(log(), (Names{"k0"}));
}

TEST_F(ClipPlayerTest, PausedTreeHoldsTheClip) {
    player->play("open");
    run(0.25);
    // Frames still run while the tree is paused, but the player does not advance, so the clip
    // needs another 0.75 s after the pause to finish.
    tree->set_pause(true);
    run(1.0);
    EXPECT_DOUBLE_EQ(player->position(), 0.25);
    tree->set_pause(false);
    run(0.75);
    EXPECT_FALSE(player->is_playing());
}

TEST_F(ClipPlayerTest, CallThatStopsOrSwitchesEndsTheFrame) {
    // Both actions happen inside a call, while the player is still working through the keys of
    // that frame. The second round also relies on play() running "open" from its first key,
    // although the first round left it stopped.
    for (const char* action : {"stop", "switch"}) {
        SCOPED_TRACE(action);
        stage->log.clear();
        stage->on_call = [&](std::string_view m, const Args&) {
            if (m != "mid") return;
            if (std::string_view(action) == "stop") player->stop();
            else player->play("steps");
        };
        player->play("open");
        tree->frame(1.5);  // passes every key at once
        // The frame passed "k1" and the end as well, but neither may be reported once "mid" has
        // stopped or replaced the clip.
        EXPECT_EQ(log(), (Names{"k0", "mid"}));
        run(1.0);
        if (std::string_view(action) == "stop") {
            EXPECT_EQ(log(), (Names{"k0", "mid"}));
        } else {
            EXPECT_EQ(log(), (Names{"k0", "mid", "finished"}));
            // The report names the clip that took over, so the interrupted "open" never announces
            // a finish.
            EXPECT_EQ(stage->log.back().args, (Args{std::string("steps")}));
        }
    }
}

TEST_F(ClipPlayerTest, CallThatDestroysThePlayerEndsTheFrame) {
    stage->on_call = [&](std::string_view m, const Args&) {
        // The player is freed while its own frame step is still on the call stack. After the call
        // returns, it must not read its members, or it would use freed memory.
        if (m == "mid") destroy_now(player);
    };
    player->play("open");
    tree->frame(1.5);
    EXPECT_EQ(log(), (Names{"k0", "mid"}));
    EXPECT_EQ(stage->find_child("anim"), nullptr);
    run(1.0);
    EXPECT_EQ(log(), (Names{"k0", "mid"}));
}

TEST_F(ClipPlayerTest, TargetsAreFoundByPathEachFrame) {
    player->play("open");
    run(0.25);
    // The clip goes on without its target. If the player kept the old pointer it would write to a
    // freed node; looking up the path again finds the replacement, which gets 3 at 0.75 s.
    destroy_now(panel);
    run(0.25);  // nothing to animate: no harm done
    auto* fresh = add_node<RecordingNode>(stage, "Panel");
    run(0.25);
    EXPECT_DOUBLE_EQ(fresh->level, 3.0);
}

TEST_F(ClipPlayerTest, TargetsFollowRenamesAndMovesBetweenFrames) {
    auto* other = add_node<RecordingNode>(stage, "Other");
    player->play("spin");
    run(0.25);
    EXPECT_DOUBLE_EQ(panel->level, 0.25);
    // Renamed away, another node takes the name: that one is animated now.
    panel->name = "Retired";
    // The names are assigned straight to the fields, so nothing announces the change. A player
    // that remembers the node it found has to check that the name and parent still match.
    other->name = "Panel";
    run(0.25);
    EXPECT_DOUBLE_EQ(panel->level, 0.25);
    EXPECT_DOUBLE_EQ(other->level, 0.5);
    // Moved out from under the base, then a first child of that name again.
    auto* holder = add_node<RecordingNode>(tree->root(), "holder");
    // The node is detached and not destroyed, so it is still alive under a new parent. Its level
    // staying at 0.5 shows that being alive is not enough to remain a target.
    holder->add_child(stage->detach_child(other));
    panel->name = "Panel";
    run(0.25);
    EXPECT_DOUBLE_EQ(other->level, 0.5);
    EXPECT_DOUBLE_EQ(panel->level, 0.75);
}

TEST_F(ClipPlayerTest, CallTargetFreedEarlierInTheSameFrameIsSkipped) {
    ASSERT_TRUE(player->load_clips(json::parse(R"({"chain": {"length": 1, "tracks": [
        {"type": "call", "target": "Panel", "keys": [[0.25, "first"], [0.5, "second"]]}]}})")));
    Names reached;
    panel->on_call = [&](std::string_view m, const Args&) {
        reached.push_back(std::string(m));
        if (m == "first") destroy_now(panel);
    };
    player->play("chain");
    // One frame passes both keys. The target looked up for "first" is gone when "second" comes
    // due, so that call is dropped, while the clip itself still finishes.
    tree->frame(1.0);
    EXPECT_EQ(reached, (Names{"first"}));
    EXPECT_EQ(log(), (Names{"finished"}));
    EXPECT_EQ(stage->find_child("Panel"), nullptr);
}

TEST_F(ClipPlayerTest, CallTargetQueuedForRemovalIsSkipped) {
    ASSERT_TRUE(player->load_clips(json::parse(R"({"chain": {"length": 1, "tracks": [
        {"type": "call", "target": "Panel", "keys": [[0.25, "first"], [0.5, "second"]]}]}})")));
    Names reached;
    panel->on_call = [&](std::string_view m, const Args&) {
        reached.push_back(std::string(m));
        // Unlike immediate destruction, this only marks the node during the frame, so a queued
        // node has to count as gone even where its pointer is still valid.
        if (m == "first") panel->queue_free();
    };
    player->play("chain");
    tree->frame(1.0);
    EXPECT_EQ(reached, (Names{"first"}));
    EXPECT_EQ(log(), (Names{"finished"}));
    EXPECT_EQ(stage->find_child("Panel"), nullptr);
}

TEST_F(ClipPlayerTest, SharedMaterialAndEnvironmentTargets) {
    // Asking the library for these names creates the entries, so the tracks below find them by
    // prefix and name. The shared objects are not nodes, and no path in the tree leads to them.
    Material* glow = resources.material("glow").get();
    Environment* env = resources.environment("tunnel").get();
    ASSERT_TRUE(player->load_clips(json::parse(R"({"flash": {"length": 1, "tracks": [
        {"target": "@material:glow", "property": "emission_energy", "keys": [[0, 0], [1, 2]]},
        {"target": "@material:glow", "property": "albedo", "step": true, "keys": [[0, "ff0000"], [0.5, "00ff00"]]},
        {"target": "@environment:tunnel", "property": "fog_end", "keys": [[0, 10], [1, 20]]},
        {"target": "@material:missing", "property": "emission_energy", "keys": [[0, 5]]}]}})")));
    player->play("flash");
    run(0.25);
    // A quarter of the way, the energy is 2 * 0.25 = 0.5 and the fog end 10 + 10 * 0.25 = 12.5.
    // The stepped colour stays red until its key at 0.5.
    EXPECT_FLOAT_EQ(glow->emission_energy, 0.5f);
    EXPECT_EQ(glow->albedo, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(env->fog_end, 12.5f);
    run(0.5);
    EXPECT_EQ(glow->albedo, (Color{0, 1, 0, 1}));
    EXPECT_EQ(resources.find_material("missing"), nullptr);  // not made up on the way
}

TEST_F(ClipPlayerTest, AutoplayStartsOnEnteringTheTree) {
    auto p = std::make_unique<ClipPlayer>();
    p->name = "auto";
    ASSERT_TRUE(p->load_clips(json::parse(kClips)));
    // Set before the node joins the tree, because entering is what starts the clip. The key at 0
    // is not run on entry but waits for the first frame.
    ASSERT_TRUE(p->set("autoplay", std::string("open")));  // as scene data sets it
    ClipPlayer* ap = stage->add(std::move(p));
    EXPECT_TRUE(ap->is_playing());
    EXPECT_EQ(ap->current(), "open");
    tree->frame(0.125);
    EXPECT_EQ(log(), (Names{"k0"}));
}

TEST_F(ClipPlayerTest, NamedOperationsAndProperties) {
    // The optional second argument plays the clip backwards, which is why the position read below
    // is already 1.0.
    EXPECT_TRUE(player->call("play", {std::string("open"), true}));
    Value v;
    ASSERT_TRUE(player->get("current", v));
    EXPECT_EQ(v, Value(std::string("open")));
    ASSERT_TRUE(player->get("position", v));
    EXPECT_EQ(v, Value(1.0));
    ASSERT_TRUE(player->get("playing", v));
    EXPECT_EQ(v, Value(true));
    run(0.25);
    EXPECT_DOUBLE_EQ(player->position(), 0.75);  // the flag made it backwards

    EXPECT_TRUE(player->call("stop"));
    ASSERT_TRUE(player->get("playing", v));
    EXPECT_EQ(v, Value(false));
    EXPECT_FALSE(player->set("playing", true));  // read-only

    EXPECT_TRUE(player->call("play_backwards", {std::string("steps")}));
    EXPECT_EQ(player->current(), "steps");
    EXPECT_EQ(player->position(), 1.0);
    EXPECT_TRUE(player->call("play", {std::string("open")}));
    EXPECT_EQ(player->position(), 0.0);
    // Writing the position acts like a seek: the panel gets its level of 2 at once, without a
    // frame.
    EXPECT_TRUE(player->set("position", 0.5));
    EXPECT_DOUBLE_EQ(panel->level, 2.0);
}

// ---------- clip data ----------

TEST(ClipData, ValuesFromJson) {
    struct Case {
        const char* value;
        Value want;
    };
    const Case cases[] = {
        {"2.5", 2.5},
        {"true", true},
        {"\"ff8000\"", std::string("ff8000")},  // hex colours stay text for their setters
        {"[1, 2]", glm::vec2(1, 2)},
        {"[1, 2, 3]", glm::vec3(1, 2, 3)},
        {"[0.5, 0.25, 1, 0.75]", Color{0.5f, 0.25f, 1, 0.75f}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        Clip c;
        // The value is spliced in as JSON text, so its own type decides the result: the number of
        // elements in a list chooses between a two-part vector, a three-part vector and a colour.
        // A clip without a length still counts as well formed.
        auto j = json::parse(std::string(R"({"tracks": [{"property": "p", "keys": [[0, )") + k.value + "]]}]}");
        ASSERT_TRUE(parse_clip(j, "c", c));
        ASSERT_EQ(c.tracks.size(), 1u);
        ASSERT_EQ(c.tracks[0].keys.size(), 1u);
        EXPECT_EQ(c.tracks[0].keys[0].value, k.want);
    }
}

TEST(ClipData, WellFormedClipReadsWhole) {
    Clip c;
    ASSERT_TRUE(parse_clip(json::parse(kClips)["spin"], "spin", c));
    EXPECT_EQ(c.name, "spin");
    EXPECT_EQ(c.length, 1.0);
    EXPECT_TRUE(c.loop);
    ASSERT_EQ(c.tracks.size(), 2u);
    // This track names no type, so a property track is the default.
    EXPECT_EQ(c.tracks[0].kind, ClipTrack::Kind::Property);
    EXPECT_EQ(c.tracks[0].target, "Panel");
    EXPECT_EQ(c.tracks[0].property, "level");
    EXPECT_EQ(c.tracks[1].kind, ClipTrack::Kind::Call);
    EXPECT_EQ(c.tracks[1].target, ".");  // the player's parent when left out
    ASSERT_EQ(c.tracks[1].keys.size(), 2u);
    EXPECT_EQ(c.tracks[1].keys[1].method, "half");
}

TEST(ClipData, KeysAreSortedByTime) {
    Clip c;
    // The source lists the keys as 0.5, 0.25, 0.75. Finding the last key at or before a time
    // depends on the sorted order.
    ASSERT_TRUE(parse_clip(json::parse(kClips)["steps"], "steps", c));
    ASSERT_EQ(c.tracks[0].keys.size(), 3u);
    EXPECT_EQ(c.tracks[0].keys[0].time, 0.25);
    EXPECT_EQ(c.tracks[0].keys[1].time, 0.5);
    EXPECT_EQ(c.tracks[0].keys[2].time, 0.75);
}

TEST(ClipData, MalformedPartsAreLeftOut) {
    struct Case {
        const char* data;
        size_t tracks, keys;  // what is kept; keys of the first track
        double length;
    };
    // A bad field falls back to its default, a track without usable type, target or property is
    // dropped, and a bad key is dropped alone. In the long property row just [0, 1] and [1, 3]
    // survive, giving 2. In the call row one key is kept, whose argument list may contain null.
    const Case cases[] = {
        {R"([1, 2])", 0, 0, 1},
        {R"("clip")", 0, 0, 1},
        {R"({"length": "long"})", 0, 0, 1},
        {R"({"length": -1})", 0, 0, 1},
        {R"({"loop": "yes", "length": 2})", 0, 0, 2},
        {R"({"tracks": 5})", 0, 0, 1},
        {R"({"tracks": [5, null]})", 0, 0, 1},
        {R"({"tracks": [{"type": "sound", "keys": [[0, 1]]}]})", 0, 0, 1},
        {R"({"tracks": [{"target": 3, "property": "p", "keys": [[0, 1]]}]})", 0, 0, 1},
        {R"({"tracks": [{"target": "Panel", "keys": [[0, 1]]}]})", 0, 0, 1},  // no property
        {R"({"tracks": [{"property": "p", "keys": 7}]})", 1, 0, 1},
        {R"({"tracks": [{"property": "p", "step": "yes", "keys": [[0, 1]]}]})", 1, 1, 1},
        {R"({"tracks": [{"property": "p", "keys": [[0, 1], ["x", 2], [0.5], [0.2, {"a": 1}],
            [0.3, null], [0.4, [1, 2, 3, 4, 5]], [0.6, [1, "a"]], [-1, 0], 4, [1, 3]]}]})", 1, 2, 1},
        {R"({"tracks": [{"type": "call", "keys": [[0, "go", [1, null, "a"]], [0.5, 7], [0.5, ""],
            [0.5, "ok", "not a list"], [0.5, "ok", [{"a": 1}]], [0.5, "ok", [], 9], [-1, "neg"]]}]})", 1, 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.data);
        Clip c;
        json j = json::parse(k.data);
        // False means that something was left out, not that the result is useless: the name, the
        // length and the readable tracks are still filled in.
        EXPECT_FALSE(parse_clip(j, "bad", c));
        EXPECT_EQ(c.name, "bad");
        EXPECT_EQ(c.length, k.length);
        ASSERT_EQ(c.tracks.size(), k.tracks);
        // Rows that keep no track have no first element to look at.
        if (k.tracks) {
            EXPECT_EQ(c.tracks[0].keys.size(), k.keys);
        }
    }
}

TEST(ClipData, LoadClipsKeepsWhatItCanRead) {
    ClipPlayer p;
    EXPECT_FALSE(p.load_clips(json::parse("[]")));
    EXPECT_TRUE(p.clips.empty());
    // One unreadable entry does not stop the others: "junk" is skipped entirely, while "half" is
    // stored with its single good key.
    EXPECT_FALSE(p.load_clips(json::parse(R"({"junk": 5, "half": {"length": 2, "tracks": [
        {"property": "level", "target": "X", "keys": [[0, 1], "bad"]}]}})")));
    EXPECT_EQ(p.clips.count("junk"), 0u);
    ASSERT_EQ(p.clips.count("half"), 1u);
    EXPECT_EQ(p.clips.at("half").length, 2.0);
    EXPECT_EQ(p.clips.at("half").tracks.at(0).keys.size(), 1u);
}

TEST_F(ClipPlayerTest, PartlyReadClipStillPlays) {
    EXPECT_FALSE(player->load_clips(json::parse(R"({"rough": {"length": 0.5, "tracks": [
        {"target": "Panel", "property": "level", "keys": [[0, 0], [0.5, {"oops": 1}], [0.5, 2]]},
        {"type": "call", "keys": [[0.25, 3], [0.5, "done"]]},
        {"target": "Nowhere", "property": "level", "keys": [[0, 1]]}]}})")));
    // The dropped middle key leaves a blend from 0 to 2 over half a second, the call without a
    // method name is gone, and the track whose target does not exist is passed over.
    player->play("rough");
    run(0.5);
    EXPECT_EQ(panel->level, 2.0);
    EXPECT_EQ(log(), (Names{"done", "finished"}));
}

}  // namespace
}  // namespace plat
