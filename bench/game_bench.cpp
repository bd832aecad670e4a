// Costs of the game against its budgets: a physics step plus a frame of a
// busy run, headless simulation speed, one save, and what a frame of a run
// asks of the GPU (start-up and frame costs: frame_cost_bench.cpp).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/game.h"
#include "platform/render/null_renderer.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace {

std::string temp_dir(const char* tag) {
    auto d = std::filesystem::temp_directory_path() / (std::string("catrun-bench-") + tag);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d.string();
}

std::unique_ptr<game::Game> booted(const char* tag) {
    game::GameOptions o;
    o.headless = true;
    o.user_data = temp_dir(tag);
    o.seed = 11;
    auto g = std::make_unique<game::Game>(o);
    g->boot();
    return g;
}

// A run at full speed with the chain of segments built up, past the tutorial.
std::unique_ptr<game::Game> busy_run(const char* tag) {
    auto g = booted(tag);
    g->frame(1.0 / 60);
    g->G().first_play = false;
    g->G().collidecat = false;  // keep the run going however long it is measured
    g->main()->get_node("Menu")->call("_play_pressed");
    g->G().speed = g->G().speedMax = 800;
    for (int i = 0; i < 60 * 20; ++i) {
        g->G().collidecat = false;
        g->frame(1.0 / 60);
    }
    return g;
}

void BM_StepAndFrameOfBusyRun(benchmark::State& state) {
    auto g = busy_run("busy");
    for (auto _ : state) {
        g->G().collidecat = false;
        g->frame(1.0 / 60);  // one physics step at 60 a second, then the frame
    }
}
BENCHMARK(BM_StepAndFrameOfBusyRun)->Unit(benchmark::kMicrosecond);

void BM_HeadlessSimulatedSecond(benchmark::State& state) {
    auto g = busy_run("sim");
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            g->G().collidecat = false;
            g->frame(1.0 / 60);
        }
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessSimulatedSecond)->Unit(benchmark::kMillisecond);

void BM_SaveGameState(benchmark::State& state) {
    auto g = booted("save");
    for (auto _ : state) g->G().save_main();
}
BENCHMARK(BM_SaveGameState)->Unit(benchmark::kMicrosecond);

// What a frame of a busy run costs the GPU, counted by the headless renderer
// exactly as the GL renderer counts it.
void BM_RunFrameDrawCalls(benchmark::State& state) {
    auto g = busy_run("draws");
    plat::NullRenderer r;
    r.resize(1280, 720);
    plat::RenderFrame f;
    for (auto _ : state) {
        g->G().collidecat = false;
        g->frame(1.0 / 60);
        g->collect(f);
        r.render(f);
    }
    state.counters["draw_calls_max"] = r.stats().max_draw_calls;
    state.counters["triangles_max"] = r.stats().max_triangles;
    state.counters["draw_calls_avg"] = double(r.stats().total_draw_calls) / double(r.stats().frames);
    state.counters["triangles_avg"] = double(r.stats().total_triangles) / double(r.stats().frames);
}
BENCHMARK(BM_RunFrameDrawCalls)->Unit(benchmark::kMicrosecond);

// The busy run moved into the past world, with a car coming in every lane
// every second (as often as a spawner can send one, on top of the
// spawners' own) and the stay held open.
struct PastWorld {
    std::unique_ptr<game::Game> g;
    int frame = 0;
    void step() {
        g->G().collidecat = false;
        if (frame++ % 60 == 0) {
            static const char* kinds[] = {"objects/Capri", "objects/Chevelle"};
            for (int lane = -1; lane <= 1; ++lane) {
                auto car = g->tree().templates().instance(kinds[(frame / 60 + lane + 1) % 2]);
                car->as_3d()->position = {float(lane), 0, 40};
                g->main()->get_node("loc_pass/cars")->add_child(std::move(car));
            }
        }
        g->frame(1.0 / 60);
    }
};

PastWorld busy_past_world(const char* tag) {
    PastWorld w{busy_run(tag)};
    w.g->G().TMTime = 1e9;
    w.g->main()->get_node("HUD")->call("_on_TM_pressed");
    for (int i = 0; i < 60 * 5; ++i) w.step();
    return w;
}

void BM_StepAndFrameOfBusyPastWorld(benchmark::State& state) {
    PastWorld w = busy_past_world("past");
    if (!w.g->G().super) state.SkipWithError("the run did not reach the past world");
    for (auto _ : state) w.step();
    state.counters["cars"] = double(w.g->main()->get_node("loc_pass/cars")->children().size());
}
BENCHMARK(BM_StepAndFrameOfBusyPastWorld)->Unit(benchmark::kMicrosecond);

void BM_PastWorldFrameDrawCalls(benchmark::State& state) {
    PastWorld w = busy_past_world("past_draws");
    if (!w.g->G().super) state.SkipWithError("the run did not reach the past world");
    plat::NullRenderer r;
    r.resize(1280, 720);
    plat::RenderFrame f;
    for (auto _ : state) {
        w.step();
        w.g->collect(f);
        r.render(f);
    }
    state.counters["draw_calls_max"] = r.stats().max_draw_calls;
    state.counters["triangles_max"] = r.stats().max_triangles;
    state.counters["draw_calls_avg"] = double(r.stats().total_draw_calls) / double(r.stats().frames);
    state.counters["triangles_avg"] = double(r.stats().total_triangles) / double(r.stats().frames);
}
BENCHMARK(BM_PastWorldFrameDrawCalls)->Unit(benchmark::kMicrosecond);

// Memory after many runs: each run is started and left through the menu.
void BM_ThousandRunsMemory(benchmark::State& state) {
    auto g = booted("runs");
    auto rss_kb = [] {
        long kb = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            long pages = 0, res = 0;
            if (std::fscanf(f, "%ld %ld", &pages, &res) == 2) kb = res * 4;
            std::fclose(f);
        }
        return kb;
    };
    auto one_run = [&] {
        g->frame(1.0 / 60);
        g->G().first_play = false;
        if (auto* m = g->main()->get_node("Menu")) m->call("_play_pressed");
        for (int i = 0; i < 120; ++i) g->frame(1.0 / 60);
        g->main()->get_node("HUD")->call("_on_menu_pressed");
        g->frame(1.0 / 60);
    };
    for (auto _ : state) {
        one_run();
        long first = rss_kb();
        for (int i = 1; i < 1000; ++i) one_run();
        state.counters["rss_growth_kb"] = double(rss_kb() - first);
    }
}
BENCHMARK(BM_ThousandRunsMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
