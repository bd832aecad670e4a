#include "game/run_stats.h"

#include <cstdio>
#include <ostream>

#include "platform/scene/scene_tree.h"

namespace game {

RunStats collect_stats(const plat::SceneTree& tree, const WallClock& clock, const plat::RenderStats* render) {
    RunStats s;
    s.frames = tree.frames();
    s.physics_steps = tree.physics_steps();
    s.wall_seconds = clock.seconds();
    s.sim_seconds = tree.real_time();
    s.render = render && render->frames > 0 ? render : nullptr;
    return s;
}

void print_stats(std::ostream& out, const RunStats& s) {
    char buf[256];
    auto line = [&](const char* fmt, auto... v) {
        std::snprintf(buf, sizeof buf, fmt, v...);
        out << buf << '\n';
    };
    line("stats: frames %ld", s.frames);
    line("stats: physics steps %ld", s.physics_steps);
    line("stats: wall time %.3f s", s.wall_seconds);
    line("stats: simulated time %.3f s", s.sim_seconds);
    line("stats: sim-seconds per wall second %.2f", s.wall_seconds > 0 ? s.sim_seconds / s.wall_seconds : 0.0);
    if (!s.render) {
        line("stats: nothing rendered");
        return;
    }
    const plat::RenderStats& r = *s.render;
    const double n = static_cast<double>(r.frames);
    line("stats: rendered frames %ld", r.frames);
    line("stats: draw calls last %d avg %.1f max %d", r.draw_calls, r.total_draw_calls / n, r.max_draw_calls);
    line("stats: triangles last %d avg %.1f max %d", r.triangles, r.total_triangles / n, r.max_triangles);
}

}  // namespace game
