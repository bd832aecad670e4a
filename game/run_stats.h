#pragma once
// The numbers `--stats` prints at exit: frames, physics steps, wall and
// simulated time, the renderer's draw calls and triangles, and how long the
// frames took from one to the next.
#include <chrono>
#include <iosfwd>
#include <vector>

#include "platform/render/frame.h"

namespace plat {
class SceneTree;
}

namespace game {

// Wall time from one drawn frame to the next, which takes in the renderer's
// wait for the GPU to finish the frames before it: what a player sees as a
// frame's length, a stutter included. The first second (of the game's own
// time) is left out: the window opens and the menu settles then.
class FrameTimes {
public:
    static constexpr double kSettleSeconds = 1.0;
    // After a frame is drawn; `game_seconds` is the game's time at that frame.
    void frame_drawn(double game_seconds, const plat::RenderStats& render);
    const std::vector<double>& milliseconds() const { return ms_; }
    // What the renderer made after the first second: each such program or
    // image stalled a frame of play.
    long programs_linked_after() const { return settled_ ? last_.programs_linked - settled_at_.programs_linked : 0; }
    long textures_uploaded_after() const { return settled_ ? last_.texture_uploads - settled_at_.texture_uploads : 0; }
    long states_first_drawn_after() const {
        return settled_ ? last_.states_first_drawn - settled_at_.states_first_drawn : 0;
    }

private:
    std::vector<double> ms_;
    plat::RenderStats settled_at_, last_;
    bool settled_ = false;
    std::chrono::steady_clock::time_point last_time_{};
    bool started_ = false;
};

struct FrameTimeSummary {
    std::size_t frames = 0;
    double p50 = 0, p95 = 0, p99 = 0, max = 0;  // milliseconds
    std::size_t over_16 = 0, over_33 = 0;       // frames longer than one / two frames at 60 Hz
};
FrameTimeSummary summarize(std::vector<double> milliseconds);

struct RunStats {
    long frames = 0;
    long physics_steps = 0;
    double wall_seconds = 0;
    double sim_seconds = 0;
    const plat::RenderStats* render = nullptr;  // none when nothing was drawn
    const FrameTimes* frame_times = nullptr;    // none when frames were not timed
};

// Wall time since construction.
class WallClock {
public:
    WallClock() : start_(std::chrono::steady_clock::now()) {}
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

RunStats collect_stats(const plat::SceneTree& tree, const WallClock& clock, const plat::RenderStats* render,
                       const FrameTimes* frame_times = nullptr);
void print_stats(std::ostream& out, const RunStats& s);

}  // namespace game
