#pragma once
// The numbers `--stats` prints at exit: frames, physics steps, wall and
// simulated time, and the renderer's draw calls and triangles.
#include <chrono>
#include <iosfwd>

#include "platform/render/frame.h"

namespace plat {
class SceneTree;
}

namespace game {

struct RunStats {
    long frames = 0;
    long physics_steps = 0;
    double wall_seconds = 0;
    double sim_seconds = 0;
    const plat::RenderStats* render = nullptr;  // none when nothing was drawn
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

RunStats collect_stats(const plat::SceneTree& tree, const WallClock& clock, const plat::RenderStats* render);
void print_stats(std::ostream& out, const RunStats& s);

}  // namespace game
