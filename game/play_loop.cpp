#include "game/play_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <random>
#include <ostream>
#include <thread>
#include <vector>

#include "game/ad_overlay.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "game/input_router.h"
#include "game/options.h"
#include "game/recorder.h"
#include "game/script_parser.h"
#include "game/run_stats.h"
#include "platform/app/sdl_app.h"
#include "scripts/global.h"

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

// --record: picks the seed and copies the start save before the game reads it.
static std::unique_ptr<Recorder> start_recording(const CliOptions& cli, GameOptions& gopts, std::ostream& err) {
    if (!gopts.seed) gopts.seed = (std::uint64_t(std::random_device{}()) << 32) | std::random_device{}();
    auto rec = std::make_unique<Recorder>();
    std::string error;
    if (!rec->open(cli.record, user_data_dir(gopts) + "/" + Global::kSaveFile, error)) {
        err << "catrun: --record: " << error << '\n';
        return nullptr;
    }
    return rec;
}

int play_window(const CliOptions& cli, std::ostream& out, std::ostream& err, const PlayHooks* hooks) {
    GameOptions gopts = game_options(cli);
    FrameTarget target;
    std::string error;
    FrameTarget::Config tc = target_config(cli, gopts);
    tc.vsync = cli.record.empty();  // a recorded game paces its own frames
    if (!target.open(tc, error)) {
        err << "catrun: cannot open the window: " << error << '\n';
        return 1;
    }
    std::unique_ptr<Recorder> rec;
    if (!cli.record.empty() && !(rec = start_recording(cli, gopts, err))) return 1;
    auto booted = boot_game(target, gopts, err);
    if (!booted) return 1;
    Game& game = *booted;
    plat::SdlApp& app = *target.app();
    if (rec) rec->write_start({*gopts.seed, app.pixel_width(), app.pixel_height(), game.language(), cli.quality, cli.ads});
    app.on_quit = [&game] { game.save_now(); };
    app.on_app_event = [&game, &rec](plat::AppEvent e) {
        if (rec) rec->app_event(e);
        game.app_event(e);
    };

    AdOverlay overlay(game.simulated_ads());
    InputRouter router(game, overlay);
    WallClock clock;
    FrameTimes frame_times;
    double last = app.seconds();
    double due = last;  // when a recorded frame may start
    int drawable_w = app.pixel_width(), drawable_h = app.pixel_height();
    bool quit = false;
    std::vector<plat::InputEvent> events;
    for (long frame = 0; !quit; ++frame) {
        if (hooks && hooks->before_poll) hooks->before_poll(game, app, frame);
        events.clear();
        app.poll(events, quit);  // saves through on_quit when quitting
        if (quit) {
            // After the poll's app events, which the game heard even so.
            if (rec) rec->app_closed();
            break;
        }
        game.tree().view_size = app.design_size();
        if (rec && (app.pixel_width() != drawable_w || app.pixel_height() != drawable_h)) {
            drawable_w = app.pixel_width(), drawable_h = app.pixel_height();
            rec->resize(drawable_w, drawable_h);
        }
        // Delivered now rather than queued: the frame below would dispatch
        // them first anyway, and the ad panel must see them before the game.
        for (const auto& e : events) {
            if (rec) rec->input(e);
            router.deliver(e);
        }
        const double now = app.seconds();
        const double dt = std::clamp(now - last, 0.0, kMaxFrameSeconds);
        last = now;
        game.frame(rec ? 1.0 / kScriptFps : dt);  // recorded: one fixed step, as a script's frame
        if (rec) rec->frame_ran();
        if (hooks && hooks->after_frame) hooks->after_frame(game, frame);
        if (game.quit_requested()) break;  // Back on the menu: the app ends
        target.draw(game, overlay);
        app.swap();
        frame_times.frame_drawn(game.tree().real_time(), target.renderer().stats());
        if (rec && (!hooks || hooks->real_time)) {
            due += 1.0 / kScriptFps;
            const double ahead = due - app.seconds();
            if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
            else if (-ahead > kMaxFrameSeconds) due = app.seconds();  // after a stall, no burst of frames
        }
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
