#include "game/play_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ostream>
#include <thread>
#include <vector>

#include "game/ad_overlay.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "game/input_router.h"
#include "game/options.h"
#include "game/run_stats.h"
#include "platform/app/sdl_app.h"

namespace game {

static FrameTarget::Config target_config(const CliOptions& cli, const GameOptions& g) {
    FrameTarget::Config c;
    c.headless = cli.headless;
    c.gles = cli.gles;
    c.width = cli.width;
    c.height = cli.height;
    c.asset_dir = g.asset_dir;
    return c;
}

int play_window(const CliOptions& cli, std::ostream& out, std::ostream& err) {
    GameOptions gopts = game_options(cli);
    FrameTarget target;
    std::string error;
    if (!target.open(target_config(cli, gopts), error)) {
        err << "catrun: cannot open the window: " << error << '\n';
        return 1;
    }
    auto booted = boot_game(target, gopts, err);
    if (!booted) return 1;
    Game& game = *booted;
    plat::SdlApp& app = *target.app();
    app.on_quit = [&game] { game.save_now(); };
    app.on_app_event = [&game](plat::AppEvent e) { game.app_event(e); };

    AdOverlay overlay(game.simulated_ads());
    InputRouter router(game, overlay);
    WallClock clock;
    FrameTimes frame_times;
    double last = app.seconds();
    bool quit = false;
    std::vector<plat::InputEvent> events;
    while (!quit) {
        events.clear();
        app.poll(events, quit);  // saves through on_quit when quitting
        if (quit) break;
        game.tree().view_size = app.design_size();
        // Delivered now rather than queued: the frame below would dispatch
        // them first anyway, and the ad panel must see them before the game.
        for (const auto& e : events) router.deliver(e);
        const double now = app.seconds();
        const double dt = std::clamp(now - last, 0.0, kMaxFrameSeconds);
        last = now;
        game.frame(dt);
        if (game.quit_requested()) break;  // Back on the menu: the app ends
        target.draw(game, overlay);
        app.swap();
        frame_times.frame_drawn(game.tree().real_time());
    }
    game.save_now();  // a save still being written is finished first
    target.renderer().finish();  // the wall time counts every frame drawn
    if (cli.stats) print_stats(out, collect_stats(game.tree(), clock, &target.renderer().stats(), &frame_times));
    return 0;
}

static std::atomic<bool> g_stop{false};
extern "C" void catrun_stop_signal(int) { g_stop = true; }

int play_headless(const CliOptions& cli, std::ostream& out, std::ostream& err) {
    GameOptions gopts = game_options(cli);
    FrameTarget target;
    std::string error;
    target.open(target_config(cli, gopts), error);  // the null renderer always opens
    auto booted = boot_game(target, gopts, err);
    if (!booted) return 1;
    Game& game = *booted;
    AdOverlay overlay(game.simulated_ads());

    g_stop = false;
    std::signal(SIGINT, catrun_stop_signal);
    std::signal(SIGTERM, catrun_stop_signal);
    using clock = std::chrono::steady_clock;
    const auto frame_len = std::chrono::microseconds(1000000 / 60);
    WallClock wall;
    auto last = clock::now();
    auto next = last + frame_len;
    while (!g_stop) {
        const auto now = clock::now();
        const double dt = std::min(std::chrono::duration<double>(now - last).count(), kMaxFrameSeconds);
        last = now;
        game.frame(dt);
        if (game.quit_requested()) break;
        target.draw(game, overlay);
        std::this_thread::sleep_until(next);
        next = std::max(next + frame_len, clock::now());
    }
    game.save_now();
    if (cli.stats) print_stats(out, collect_stats(game.tree(), wall, &target.renderer().stats()));
    return 0;
}

}  // namespace game
