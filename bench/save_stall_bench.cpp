// How long a save holds up the frame that asks for it. The save is written
// by the storage's writer thread, so the frame only builds the text and
// hands it over; the disk (temporary file, flush, rename, folder flush)
// never stalls a frame. Each iteration is one frame of a busy run with a
// save in it; the counters give, for the save call on the frame's thread,
// the longest time on the CPU (what the save itself costs; wall times on a
// shared machine also hold the moments another process had the core), the
// longest and 99.9th-percentile wall time, the mean, and the first save of a
// fresh storage (its writer thread started with it; the median of 25 and the
// longest on the CPU).
//   build-bench/bench/save_stall_bench
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "game/game.h"
#include "platform/services/storage.h"
#include "scripts/global.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::unique_ptr<game::Game> busy_run(const std::string& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    game::GameOptions o;
    o.headless = true;
    o.user_data = dir;
    o.seed = 11;
    auto g = std::make_unique<game::Game>(o);
    g->boot();
    g->frame(1.0 / 60);
    g->G().first_play = false;
    g->main()->get_node("Menu")->call("_play_pressed");
    for (int i = 0; i < 60 * 5; ++i) {
        g->G().collidecat = false;
        g->frame(1.0 / 60);
    }
    return g;
}

void BM_LongestFrameStallBySave(benchmark::State& state) {
    const auto dir = (std::filesystem::temp_directory_path() / "catrun-bench-stall").string();
    auto g = busy_run(dir);
    // The first save of a fresh storage (no thread is made for it), in 25
    // storages one after the other: the median wall time and the longest time
    // on the CPU.
    std::vector<double> first_walls;
    double first_cpu = 0;
    for (int i = 0; i < 25; ++i) {
        const std::string fresh_dir = dir + "/fresh" + std::to_string(i);
        plat::Storage::ensure_dir(fresh_dir);
        plat::Storage fresh(fresh_dir);
        const std::string text = g->G().save();
        const double cpu0 = thread_cpu_ms();
        const auto t0 = Clock::now();
        fresh.write_later("cat_released.json", text);
        first_walls.push_back(ms_since(t0));
        first_cpu = std::max(first_cpu, thread_cpu_ms() - cpu0);
    }
    std::sort(first_walls.begin(), first_walls.end());
    Clock::time_point t0;
    double longest_cpu = 0;
    std::vector<double> walls, yardstick;
    walls.reserve(size_t(state.max_iterations));
    yardstick.reserve(size_t(state.max_iterations));
    for (auto _ : state) {
        g->G().collidecat = false;
        g->G().coins += 1;
        const double cpu0 = thread_cpu_ms();
        t0 = Clock::now();
        g->G().save_main();
        walls.push_back(ms_since(t0));
        longest_cpu = std::max(longest_cpu, thread_cpu_ms() - cpu0);
        g->frame(1.0 / 60);
        // The yardstick, side by side: only the text of a save, no hand-over.
        // Its tail is what the machine's other processes add to any work.
        t0 = Clock::now();
        benchmark::DoNotOptimize(g->G().save());
        yardstick.push_back(ms_since(t0));
    }
    g->storage().flush();
    std::sort(walls.begin(), walls.end());
    std::sort(yardstick.begin(), yardstick.end());
    state.counters["yardstick_p999_wall_ms"] =
        yardstick.empty() ? 0 : yardstick[size_t(double(yardstick.size() - 1) * 0.999)];
    double total = 0;
    for (double w : walls) total += w;
    state.counters["longest_cpu_ms"] = longest_cpu;
    state.counters["longest_wall_ms"] = walls.empty() ? 0 : walls.back();
    state.counters["p999_wall_ms"] = walls.empty() ? 0 : walls[size_t(double(walls.size() - 1) * 0.999)];
    state.counters["mean_wall_ms"] = walls.empty() ? 0 : total / double(walls.size());
    state.counters["first_ms"] = first_walls[first_walls.size() / 2];
    state.counters["first_longest_cpu_ms"] = first_cpu;
}
BENCHMARK(BM_LongestFrameStallBySave)->Unit(benchmark::kMicrosecond)->Iterations(5000);

// The same saves written on the frame's thread, as a yardstick: what a frame
// would wait for if the disk were written there.
void BM_SaveWrittenOnTheFrame(benchmark::State& state) {
    const auto dir = (std::filesystem::temp_directory_path() / "catrun-bench-sync").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    plat::Storage st(dir);
    game::Global g;
    double longest = 0;
    for (auto _ : state) {
        g.coins += 1;
        const auto t0 = Clock::now();
        st.write_atomic("cat_released.json", g.save());
        longest = std::max(longest, ms_since(t0));
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_SaveWrittenOnTheFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
