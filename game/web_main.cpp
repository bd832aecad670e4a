// catrun in a browser page: the game on WebGL 2 (the GL ES 3.0 path), one
// frame for each of the browser's frames, the save folder kept in the
// browser's storage and read back before the game starts. The page reports
// to us when it goes to the background, and can run scripts through the
// same runner as `catrun --script` (catrun_run_script), and read the game's
// state as the runner's `print` does (catrun_read).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/ad_overlay.h"
#include "game/expr.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "game/input_router.h"
#include "game/options.h"
#include "game/play_loop.h"
#include "game/script_runner.h"
#include "platform/app/sdl_app.h"
#include "platform/services/web_folders.h"

namespace {

// The save folder, kept in the browser's IndexedDB.
constexpr const char* kUserData = "/userdata";
// Past twice the CSS pixels (and 2400 pixels a side, a large phone's
// screen) a software-rendered or phone GPU pays for pixels nobody sees.
constexpr double kMaxPixelRatio = 2.0;
constexpr double kMaxSide = 2400;

struct WebPlay {
    game::CliOptions cli;
    game::FrameTarget target;
    std::unique_ptr<game::Game> game;
    std::unique_ptr<game::AdOverlay> overlay;
    std::unique_ptr<game::InputRouter> router;
    std::vector<plat::InputEvent> events;
    double last = 0;
    bool first_frame_told = false;
};
WebPlay* g_play = nullptr;

std::vector<std::string> split_words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The canvas's pixels follow its size on the page and the device's pixel
// ratio, capped.
void fit_canvas(plat::SdlApp& app) {
    double css_w = 0, css_h = 0;
    if (emscripten_get_element_css_size("#canvas", &css_w, &css_h) != EMSCRIPTEN_RESULT_SUCCESS || css_w < 1 || css_h < 1)
        return;
    double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxPixelRatio);
    ratio = std::min(ratio, kMaxSide / std::max(css_w, css_h));
    const int want_w = std::max(1, int(std::lround(css_w * ratio)));
    const int want_h = std::max(1, int(std::lround(css_h * ratio)));
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    if (w == want_w && h == want_h && app.pixel_width() == w && app.pixel_height() == h) return;
    emscripten_set_canvas_element_size("#canvas", want_w, want_h);
    app.refresh_size();
}

bool start(WebPlay& p) {
    game::GameOptions gopts = game::game_options(p.cli);
    gopts.open_urls = true;
    game::FrameTarget::Config c;
    c.gles = true;
    c.width = p.cli.width;
    c.height = p.cli.height;
    c.asset_dir = gopts.asset_dir;
    std::string error;
    if (!p.target.open(c, error)) {
        std::cerr << "catrun: cannot open the canvas: " << error << std::endl;
        return false;
    }
    fit_canvas(*p.target.app());
    p.game = game::boot_game(p.target, gopts, std::cerr);
    if (!p.game) return false;
    p.overlay = std::make_unique<game::AdOverlay>(p.game->simulated_ads());
    p.router = std::make_unique<game::InputRouter>(*p.game, *p.overlay);
    p.last = p.target.app()->seconds();
    return true;
}

void frame(void* arg) {
    WebPlay& p = *static_cast<WebPlay*>(arg);
    if (!plat::persistent_folders_ready()) return;  // the save is read before the game starts
    if (!p.game) {
        if (!start(p)) {
            emscripten_cancel_main_loop();
            EM_ASM(if (Module.onFailed) Module.onFailed(););
        }
        return;
    }
    plat::SdlApp& app = *p.target.app();
    fit_canvas(app);
    bool quit = false;
    p.events.clear();
    app.poll(p.events, quit);
    p.game->tree().view_size = app.design_size();
    for (const auto& e : p.events) p.router->deliver(e);
    const double now = app.seconds();
    const double dt = std::clamp(now - p.last, 0.0, game::kMaxFrameSeconds);
    p.last = now;
    p.game->frame(dt);
    p.target.draw(*p.game, *p.overlay);
    if (!p.first_frame_told) {
        p.first_frame_told = true;
        EM_ASM(if (Module.onFirstFrame) Module.onFirstFrame(););
    }
}

}  // namespace

// The page went to the background (hidden, or being left): a run pauses
// with its pause menu and the game saves, as when a phone app goes to the
// background.
extern "C" EMSCRIPTEN_KEEPALIVE void catrun_page_hidden() {
    if (g_play && g_play->game) g_play->game->app_event(plat::AppEvent::Background);
}

// A script run as `catrun ARGS` would run it (ARGS split at spaces, with
// --script FILE in the page's file system); the exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int catrun_run_script(const char* args) {
    game::CliOptions cli;
    std::string error;
    if (!game::parse_options(split_words(args), cli, error) || cli.script.empty()) {
        std::cerr << "catrun: " << (error.empty() ? "no --script" : error) << std::endl;
        return 2;
    }
    if (!cli.user_data.empty() && !game::check_user_data(cli.user_data, error)) {
        std::cerr << "catrun: " << error << std::endl;
        return 2;
    }
    const int rc = game::run_script_file(cli, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    return rc;
}

// The running game's value of a runner expression ("G.in_game",
// "HUD/pausemenu.shown"), as JSON text; "" when it cannot be read. The text
// stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* catrun_read(const char* expr) {
    static std::string text;
    text.clear();
    if (!g_play || !g_play->game) return text.c_str();
    game::Expr e;
    game::Json value;
    std::string error;
    if (game::parse_expr(expr, e, error) && game::read_expr(g_play->game->main(), e, value, error)) text = value.dump();
    return text.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A page that only runs scripts starts no game.
    if (std::find(args.begin(), args.end(), "--runner") != args.end()) {
        EM_ASM(if (Module.onRunnerReady) Module.onRunnerReady(););
        return 0;
    }
    static WebPlay play;
    std::string error;
    if (!game::parse_options(args, play.cli, error)) {
        std::cerr << "catrun: " << error << std::endl;
        return 2;
    }
    play.cli.user_data = kUserData;
    plat::mount_persistent_folder(kUserData);
    g_play = &play;
    emscripten_set_main_loop_arg(frame, &play, 0, false);
    return 0;
}
