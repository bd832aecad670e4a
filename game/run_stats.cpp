/*
 * Measures the time between drawn frames and prints the run's totals at exit. FrameTimes is fed
 * once after each drawn frame; collect_stats then gathers the counters, and print_stats reduces
 * the times through summarize and writes them out. RunStats only points at the renderer's numbers
 * and the frame times, so both must outlive it.
 */
#include "game/run_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ostream>
#include <string>

#include "platform/scene/scene_tree.h"

namespace game {

void FrameTimes::frame_drawn(double game_seconds, const plat::RenderStats& render) {
    const auto now = std::chrono::steady_clock::now();
    // The first call has no earlier frame to measure from and only sets the starting point. With
    // frames at game times 0.99 and 1.01, the gap between those two is the first one kept.
    if (started_ && game_seconds > kSettleSeconds) {
        ms_.push_back(std::chrono::duration<double, std::milli>(now - last_time_).count());
        // Takes the counts of the previous frame, so this must happen before last_ is replaced
        // below. If that frame had 10 programs linked and this one has 11, the new one counts as
        // made after the first second.
        if (!settled_) settled_at_ = last_;  // as the first second ended
        settled_ = true;
    }
    last_time_ = now;
    last_ = render;
    started_ = true;
}

// Takes its own copy because it sorts, leaving the caller's times in drawing order. No times give
// a summary of zeros.
FrameTimeSummary summarize(std::vector<double> ms) {
    FrameTimeSummary s;
    s.frames = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    auto rank = [&](double q) {  // nearest rank: the smallest time that q of the frames do not exceed
        // For 10 frames, q 0.95 gives 9.5, rounded up to rank 10, which is index 9; q 0.50 gives
        // rank 5, index 4. The clamp keeps the rank inside the list.
        const auto at = std::size_t(std::ceil(q * double(ms.size())));
        return ms[std::clamp<std::size_t>(at, 1, ms.size()) - 1];
    };
    s.p50 = rank(0.50);
    s.p95 = rank(0.95);
    s.p99 = rank(0.99);
    s.max = ms.back();
    for (double t : ms) {
        // Each comparison adds 0 or 1. A frame of 40 ms counts in both totals.
        s.over_16 += t > 1000.0 / 60.0;
        s.over_33 += t > 2000.0 / 60.0;
    }
    return s;
}

namespace {
// Three significant digits, never an exponent: 1.87, 11.2, 257.
std::string milliseconds_text(double ms) {
    char buf[32];
    const int decimals = ms < 10 ? 2 : ms < 100 ? 1 : 0;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, ms);
    return buf;
}
// One line of output; the compiler checks each format against its values.
[[gnu::format(printf, 2, 3)]] void line(std::ostream& out, const char* fmt, ...) {
    char buf[256];
    va_list v;
    va_start(v, fmt);
    // Text beyond 255 characters would be cut off, not overflow the buffer.
    std::vsnprintf(buf, sizeof buf, fmt, v);
    va_end(v);
    out << buf << '\n';
}
}  // namespace

RunStats collect_stats(const plat::SceneTree& tree, const WallClock& clock, const plat::RenderStats* render,
                       const FrameTimes* frame_times) {
    RunStats s;
    s.frames = tree.frames();
    s.physics_steps = tree.physics_steps();
    s.wall_seconds = clock.seconds();
    s.sim_seconds = tree.real_time();
    // Dropped when no frame was rendered, which also spares print_stats a division by zero in its
    // averages.
    s.render = render && render->frames > 0 ? render : nullptr;
    s.frame_times = frame_times;
    return s;
}

void print_stats(std::ostream& out, const RunStats& s) {
    line(out, "stats: frames %ld", s.frames);
    line(out, "stats: physics steps %ld", s.physics_steps);
    line(out, "stats: wall time %.3f s", s.wall_seconds);
    line(out, "stats: simulated time %.3f s", s.sim_seconds);
    line(out, "stats: sim-seconds per wall second %.2f", s.wall_seconds > 0 ? s.sim_seconds / s.wall_seconds : 0.0);
    if (!s.render) {
        line(out, "stats: nothing rendered");
        return;
    }
    const plat::RenderStats& r = *s.render;
    // A double, so that the averages below keep their fraction.
    const double n = static_cast<double>(r.frames);
    line(out, "stats: rendered frames %ld", r.frames);
    line(out, "stats: draw calls last %d avg %.1f max %d", r.draw_calls, r.total_draw_calls / n, r.max_draw_calls);
    line(out, "stats: triangles last %d avg %.1f max %d", r.triangles, r.total_triangles / n, r.max_triangles);
    if (!s.frame_times) return;
    const FrameTimeSummary t = summarize(s.frame_times->milliseconds());
    // A run that ended within the first second has no times to rank, so the lines about frame
    // times and late work are left out.
    if (t.frames == 0) return;
    line(out, "stats: frame time p50 %s ms, p95 %s ms, p99 %s ms, max %s ms, over 16.7 ms %zu, over 33.3 ms %zu",
         milliseconds_text(t.p50).c_str(), milliseconds_text(t.p95).c_str(), milliseconds_text(t.p99).c_str(),
         milliseconds_text(t.max).c_str(), t.over_16, t.over_33);
    line(out, "stats: made after the first second: programs %ld, images %ld, draw states %ld",
         s.frame_times->programs_linked_after(), s.frame_times->textures_uploaded_after(),
         s.frame_times->states_first_drawn_after());
}

}  // namespace game
