// How long a save holds up the frame that asks for it. The save is written
// by the storage's writer thread, so the frame only builds the text and
// hands it over; the disk (temporary file, flush, rename, folder flush)
// never stalls a frame. Each iteration is one frame of a busy run with a
// save in it; the counters give the longest and the mean time the save call
// took on the frame's thread, and the first save (which starts the writer).
//   build-bench/bench/save_stall_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "game/game.h"
#include "platform/services/storage.h"
#include "scripts/global.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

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
    // The first save of a fresh storage starts its writer thread.
    plat::Storage fresh(dir + "/fresh");
    plat::Storage::ensure_dir(dir + "/fresh");
    auto t0 = Clock::now();
    fresh.write_later("cat_released.json", g->G().save());
    const double first = ms_since(t0);
    double longest = 0, total = 0;
    long saves = 0;
    for (auto _ : state) {
        g->G().collidecat = false;
        g->G().coins += 1;
        t0 = Clock::now();
        g->G().save_main();
        const double took = ms_since(t0);
        g->frame(1.0 / 60);
        longest = std::max(longest, took);
        total += took;
        ++saves;
    }
    g->storage().flush();
    state.counters["longest_ms"] = longest;
    state.counters["mean_ms"] = saves ? total / double(saves) : 0;
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_LongestFrameStallBySave)->Unit(benchmark::kMicrosecond)->Iterations(2000);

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
