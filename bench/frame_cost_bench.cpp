// What a frame costs beyond the simulation: headless speed with every frame
// collected for drawing, collection against simulation, a segment spawn
// against a normal frame, start to the first menu frame (font and atlas
// included; in the process and of the catrun process; run under
// `taskset -c 0` for one CPU), and the CPU of a rendered
// frame by graphics preset. Times differ from machine to machine: the rows
// that carry across are the ratios measured side by side in one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "game/ad_overlay.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "platform/app/sdl_app.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::string temp_dir(const char* tag) {
    auto d = std::filesystem::temp_directory_path() / (std::string("catrun-bench-") + tag);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

game::GameOptions options(const char* tag) {
    game::GameOptions o;
    o.headless = true;
    o.user_data = temp_dir(tag);
    o.seed = 11;
    return o;
}

std::unique_ptr<game::Game> booted(const char* tag) {
    auto g = std::make_unique<game::Game>(options(tag));
    g->boot();
    return g;
}

// Past the tutorial into a run, collisions off so it lasts.
void start_run(game::Game& g) {
    g.frame(1.0 / 60);
    g.G().first_play = false;
    g.G().collidecat = false;
    g.main()->get_node("Menu")->call("_play_pressed");
}

void step(game::Game& g) {
    g.G().collidecat = false;
    g.frame(1.0 / 60);
}

// A run at full speed with the chain of segments built up.
void build_up(game::Game& g) {
    start_run(g);
    g.G().speed = g.G().speedMax = 800;
    for (int i = 0; i < 60 * 20; ++i) step(g);
}

std::unique_ptr<game::Game> busy_run(const char* tag) {
    auto g = booted(tag);
    build_up(*g);
    return g;
}

// As `catrun --headless --stats` runs: the game started on the headless
// target, whose renderer has the game's font (so the game fits its texts and
// the renderer lays them out, as catrun's does), and every frame drawn
// through it and counted.
void BM_HeadlessSimulatedSecondDrawn(benchmark::State& state) {
    game::FrameTarget target;
    game::FrameTarget::Config c;
    c.headless = true;
    c.asset_dir = CATRUN_ASSET_DIR;
    std::string error;
    target.open(c, error);
    auto g = game::boot_game(target, options("simdrawn"), std::cerr);
    if (!g) {
        state.SkipWithError("the game did not start");
        return;
    }
    build_up(*g);
    game::AdOverlay overlay(g->simulated_ads());
    for (auto _ : state)
        for (int i = 0; i < 60; ++i) {
            step(*g);
            target.draw(*g, overlay);
        }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(target.font() ? "with the font" : "no font found");
}
BENCHMARK(BM_HeadlessSimulatedSecondDrawn)->Unit(benchmark::kMillisecond);

// Collecting a frame for drawing against simulating it, side by side.
void BM_CollectAgainstSimulation(benchmark::State& state) {
    auto g = busy_run("collect");
    plat::RenderFrame f;
    std::vector<double> sim, collect;
    for (auto _ : state) {
        auto t0 = Clock::now();
        step(*g);
        sim.push_back(since(t0));
        t0 = Clock::now();
        g->collect(f);
        collect.push_back(since(t0));
        benchmark::DoNotOptimize(f.items.size());
    }
    state.counters["simulate_us"] = median(sim);
    state.counters["collect_us"] = median(collect);
    state.counters["collect_per_simulate"] = median(collect) / std::max(median(sim), 1e-9);
}
BENCHMARK(BM_CollectAgainstSimulation)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The frames of a busy run in three kinds, side by side: those that spawn
// segments, those that copy the spare segments ahead (the work a spawn
// leaves for the frames after it), and the others: medians and the longest
// of each, in wall time.
void BM_SegmentSpawnFrame(benchmark::State& state) {
    auto g = busy_run("spawn");
    plat::Node* loc = g->main()->get_node("loc");
    const plat::TemplateLibrary& templates = g->tree().templates();
    std::vector<double> spawn, ahead, normal;
    for (auto _ : state) {
        const std::size_t before = loc ? loc->children().size() : 0;
        const std::size_t copied = templates.nodes_copied_ahead();
        auto t0 = Clock::now();
        step(*g);
        const double us = since(t0);
        const bool spawned = loc && loc->children().size() > before;
        const bool copied_ahead = templates.nodes_copied_ahead() > copied;
        (spawned ? spawn : copied_ahead ? ahead : normal).push_back(us);
    }
    auto longest = [](const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); };
    const double normal_us = std::max(median(normal), 1e-9);
    state.counters["spawns"] = double(spawn.size());
    state.counters["spawn_frame_us"] = median(spawn);
    state.counters["normal_frame_us"] = median(normal);
    state.counters["spawn_per_normal"] = median(spawn) / normal_us;
    state.counters["ahead_frames"] = double(ahead.size());
    state.counters["ahead_per_normal"] = median(ahead) / normal_us;
    state.counters["longest_spawn_us"] = longest(spawn);
    state.counters["longest_ahead_us"] = longest(ahead);
    state.counters["longest_normal_us"] = longest(normal);
}
BENCHMARK(BM_SegmentSpawnFrame)->Unit(benchmark::kMicrosecond)->Iterations(30000);

double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// As catrun starts headless: the font with its atlas, the game, its first
// frame stepped, collected and drawn. Each round starts on a fresh user-data
// folder, made before the clock starts; ending the game is timed apart
// (`quit_ms`: it finishes the start's save, which no frame waits for).
// Run under `taskset -c 0` for the one-CPU figure; `wall_ms` and `cpu_ms`
// are medians, the start's own thread for the CPU.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
    std::vector<double> wall, cpu, quit;
    for (auto _ : state) {
        game::GameOptions o = options("start");
        const double cpu0 = thread_cpu_ms();
        auto t0 = Clock::now();
        auto target = std::make_unique<game::FrameTarget>();
        game::FrameTarget::Config c;
        c.headless = true;
        c.asset_dir = CATRUN_ASSET_DIR;
        std::string error;
        target->open(c, error);
        auto g = game::boot_game(*target, o, std::cerr);
        if (!g) {
            state.SkipWithError("the game did not start");
            return;
        }
        g->frame(1.0 / 60);
        game::AdOverlay overlay(g->simulated_ads());
        game::draw_frame(*g, overlay, target->renderer());
        benchmark::DoNotOptimize(target->renderer().stats().frames);
        const double us = since(t0);
        wall.push_back(us / 1e3);
        cpu.push_back(thread_cpu_ms() - cpu0);
        state.SetIterationTime(us / 1e6);
        t0 = Clock::now();
        g.reset();
        target.reset();
        quit.push_back(since(t0) / 1e3);
    }
    state.counters["wall_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["quit_ms"] = median(quit);
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same from outside: the catrun process itself, from its launch (the
// loader, the libraries, the game's start) to its first menu frame drawn
// headless and its exit, which waits for the start's save to be on disk.
// `cpu_ms` is every thread of the process.
void BM_ProcessStartToFirstMenuFrame(benchmark::State& state) {
    const std::string dir = temp_dir("process");
    const std::string script = dir + "/first_frame.cat";
    std::ofstream(script) << "frames 1\n";
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const std::string user = dir + "/user";
        std::filesystem::remove_all(user);
        std::vector<std::string> args = {CATRUN_BINARY, "--headless", "--stats", "--script", script, "--user-data", user};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        const auto t0 = Clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, CATRUN_BINARY, &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        int status = 0;
        rusage use{};
        if (spawned != 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("catrun did not run");
            return;
        }
        const double us = since(t0);
        wall.push_back(us / 1e3);
        cpu.push_back(double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                      double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["wall_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
}
BENCHMARK(BM_ProcessStartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU of the whole process (the software rasteriser's threads too) per
// rendered frame of a run, by preset, through an off-screen GL 3.3 window:
// ten seconds from the first second of a run, the X-ray sweep included, as
// the render-cost script plays them.
void BM_RenderedRunFrameCpu(benchmark::State& state) {
    static const char* presets[] = {"low", "medium", "high"};
    const char* preset = presets[state.range(0)];
    game::FrameTarget target;
    game::FrameTarget::Config c;
    c.hidden = true;
    c.vsync = false;
    c.asset_dir = CATRUN_ASSET_DIR;
    std::string error;
    if (!target.open(c, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto g = game::boot_game(target, options("rendered"), std::cerr);
    g->tree().services().font = target.font();
    g->main()->call(std::string(preset) + "_quality");
    start_run(*g);
    game::AdOverlay overlay(g->simulated_ads());
    auto cpu_ms = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    for (int i = 0; i < 60; ++i) {  // into the run, shaders built
        step(*g);
        target.draw(*g, overlay);
    }
    target.renderer().finish();
    long frames = 0;
    const double cpu0 = cpu_ms();
    for (auto _ : state) {
        step(*g);
        target.draw(*g, overlay);
        target.app()->swap();
        ++frames;
    }
    target.renderer().finish();  // the rasteriser's threads may still be drawing the last frames
    state.counters["cpu_ms_per_frame"] = (cpu_ms() - cpu0) / double(std::max(frames, 1L));
    state.SetLabel(preset);
}
BENCHMARK(BM_RenderedRunFrameCpu)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
