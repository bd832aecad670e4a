// A game played in a real window (SDL's off-screen driver, the player's
// mouse, fingers, keys and window events pushed through SDL's event queue)
// with --record, then replayed by --script: headless and rendered, the
// replay reaches the state the game had, frame for frame at every line's
// end, and the same save file byte for byte. A recording cut off (a killed
// game) replays up to its last line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <thread>

#include "game/expr.h"
#include "game/frame_target.h"
#include "game/game.h"
#include "game/options.h"
#include "game/play_loop.h"
#include "game/script_parser.h"
#include "game/script_runner.h"
#include "game/script_start.h"
#include "platform/app/sdl_app.h"
#include "platform/render/view.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "tests/sdl_events.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

game::Json value(game::Game& g, const std::string& text) {
    game::Expr e;
    std::string error;
    game::Json out;
    if (!game::parse_expr(text, e, error) || !game::read_expr(g.main(), e, out, error)) return "error: " + error;
    return out;
}

// What must be the same in the game and in its replay after a frame.
std::string digest(game::Game& g) {
    game::Json d;
    d["save"] = g.G().save();
    for (const char* e : {"G.score", "G.coins_timeless", "G.in_game", "G.continuerun", "G.speed", "G.armored",
                          "cat.position", "cat.napravlenie", "cat.jump_step", "HUD/cdie.visible", "HUD/die.visible",
                          "HUD/pausemenu.visible", "HUD/cont.visible", "engine.paused", "main.currentMenu"})
        d[e] = value(g, e);
    d["frames"] = g.tree().frames();
    return d.dump();
}

// The player: steps taken one after another, each looked at once a frame
// before the poll; a step is done when it returns true.
class Player {
public:
    using Step = std::function<bool(game::Game&, plat::SdlApp&, long frame)>;
    std::vector<Step> steps;
    size_t next = 0;
    long step_started = 0;
    std::string stuck;  // the step that never got done

    void before_poll(game::Game& g, plat::SdlApp& app, long frame) {
        if (next >= steps.size() || !stuck.empty()) return;
        if (steps[next](g, app, frame)) {
            ++next;
            step_started = frame + 1;
        } else if (frame - step_started > 60 * 60) {
            stuck = "step " + std::to_string(next) + " was not done in a minute of game time";
            push_key(app, SDLK_ESCAPE);  // leave: Back from wherever, as often as needed
        }
    }

    static Uint32 window_id(plat::SdlApp& app) { return SDL_GetWindowID(app.window()); }
    // Window coordinates of a design point.
    static glm::ivec2 to_window(plat::SdlApp& app, glm::vec2 design) {
        int w = 0, h = 0;
        SDL_GetWindowSize(app.window(), &w, &h);
        const glm::vec2 p = design / plat::design_per_window_pixel(w, h);
        return {int(std::lround(p.x)), int(std::lround(p.y))};
    }
    static void push_mouse_button(plat::SdlApp& app, bool down, glm::ivec2 at) {
        sdl_events::mouse_button(window_id(app), down, at.x, at.y);
    }
    static void push_mouse_motion(plat::SdlApp& app, glm::ivec2 at, glm::ivec2 rel) {
        sdl_events::mouse_move(window_id(app), at.x, at.y, rel.x, rel.y);
    }
    static void push_finger(Uint32 type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0) {
        sdl_events::finger(type, id, x, y, dx, dy);
    }
    static void push_key(plat::SdlApp& app, SDL_Keycode sym) { sdl_events::key(window_id(app), sym); }
    static void push_window_event(plat::SdlApp& app, Uint8 what) { sdl_events::window_event(window_id(app), what); }

    // The control at PATH, once a finger at its centre reaches it.
    static plat::Control* reachable(game::Game& g, const std::string& path) {
        auto* c = dynamic_cast<plat::Control*>(game::resolve_path(g.main(), path));
        if (!c || !c->is_visible_in_tree()) return nullptr;
        return g.tree().control_at(c->global_rect().centre()) == c ? c : nullptr;
    }

    void wait_frames(long n) {
        auto until = std::make_shared<long>(-1);
        steps.push_back([n, until](game::Game&, plat::SdlApp&, long frame) {
            if (*until < 0) *until = frame + n;
            return frame >= *until;
        });
    }
    void wait_for(const std::string& expr, game::Json want) {
        steps.push_back([expr, want](game::Game& g, plat::SdlApp&, long) { return value(g, expr) == want; });
    }
    // A mouse click on the control at PATH: down when it can be reached, up
    // the next frame.
    void click(const std::string& path) {
        auto at = std::make_shared<glm::ivec2>();
        steps.push_back([path, at](game::Game& g, plat::SdlApp& app, long) {
            plat::Control* c = reachable(g, path);
            if (!c) return false;
            *at = to_window(app, c->global_rect().centre());
            push_mouse_button(app, true, *at);
            return true;
        });
        steps.push_back([at](game::Game&, plat::SdlApp& app, long) {
            push_mouse_button(app, false, *at);
            return true;
        });
        wait_frames(20);
    }
    void key(SDL_Keycode sym) {
        steps.push_back([sym](game::Game&, plat::SdlApp& app, long) {
            push_key(app, sym);
            return true;
        });
        wait_frames(30);
    }
    // An upward mouse drag in the middle of the track: down and the first
    // motion in one frame, more motion the next, then up.
    void mouse_jump() {
        steps.push_back([](game::Game&, plat::SdlApp& app, long) {
            const glm::ivec2 at = to_window(app, {640, 420});
            push_mouse_button(app, true, at);
            push_mouse_motion(app, at + glm::ivec2(1, -4), {1, -4});
            return true;
        });
        steps.push_back([](game::Game&, plat::SdlApp& app, long) {
            const glm::ivec2 at = to_window(app, {640, 420});
            push_mouse_motion(app, at + glm::ivec2(1, -34), {0, -30});
            push_mouse_button(app, false, at + glm::ivec2(1, -34));
            return true;
        });
        wait_frames(50);
    }
    // The same with a finger of a touch screen, and a second finger landing
    // while it is down.
    void finger_jump() {
        steps.push_back([](game::Game&, plat::SdlApp&, long) {
            push_finger(SDL_FINGERDOWN, 41, 0.5f, 0.6f);
            return true;
        });
        steps.push_back([](game::Game&, plat::SdlApp&, long) {
            push_finger(SDL_FINGERDOWN, 42, 0.2f, 0.8f);
            push_finger(SDL_FINGERMOTION, 41, 0.5f, 0.5f, 0.f, -0.1f);
            return true;
        });
        steps.push_back([](game::Game&, plat::SdlApp&, long) {
            push_finger(SDL_FINGERUP, 41, 0.5f, 0.5f);
            push_finger(SDL_FINGERUP, 42, 0.2f, 0.8f);
            return true;
        });
        wait_frames(50);
    }
    void window_event(Uint8 what) {
        steps.push_back([what](game::Game&, plat::SdlApp& app, long) {
            push_window_event(app, what);
            return true;
        });
        wait_frames(30);
    }
    void resize(int w, int h) {
        steps.push_back([w, h](game::Game&, plat::SdlApp& app, long) {
            SDL_SetWindowSize(app.window(), w, h);
            return true;
        });
        wait_frames(30);
    }
    // A tap beside the pause menu closes it and counts down to the run.
    void tap_outside_the_menu() {
        steps.push_back([](game::Game&, plat::SdlApp& app, long) {
            push_mouse_button(app, true, to_window(app, {40, 680}));
            return true;
        });
        steps.push_back([](game::Game&, plat::SdlApp& app, long) {
            push_mouse_button(app, false, to_window(app, {40, 680}));
            return true;
        });
        wait_frames(10);
    }
    void until_frame(long n) {
        steps.push_back([n](game::Game&, plat::SdlApp&, long frame) { return frame >= n; });
    }
};

// The folder of one test: the player's save folder, the recording beside.
class RecordReplay : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = fs::temp_directory_path() / ("catrun-record-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "player");
        recording = dir / "game.cat";
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // A player who has played before: no tutorial, 10000 coins and 300 of
    // each material, saved as the game saves.
    void make_player_save() {
        std::ofstream(dir / "setup.cat") << "set G.first_play false\nset G.coins 17353\nset G.iron 7653\n"
                                            "set G.plastic 7653\nset G.rubber 7653\nset G.gold 7653\napp close\n";
        game::CliOptions cli;
        cli.headless = true;
        cli.script = (dir / "setup.cat").string();
        cli.user_data = (dir / "player").string();
        std::ostringstream out, err;
        ASSERT_EQ(game::run_script_file(cli, out, err), 0) << err.str();
        ASSERT_TRUE(fs::exists(dir / "player" / "cat_released.json"));
    }

    // Plays with `player` in a 640x360 window, recording; every frame's
    // digest by frame count.
    void play(Player& player) {
        game::CliOptions cli;
        cli.record = recording.string();
        cli.user_data = (dir / "player").string();
        cli.width = 640;
        cli.height = 360;
        game::PlayHooks hooks;
        hooks.real_time = false;  // the pacing waits, it decides nothing
        hooks.before_poll = [&](game::Game& g, plat::SdlApp& app, long frame) { player.before_poll(g, app, frame); };
        hooks.after_frame = [&](game::Game& g, long) {
            played[g.tree().frames()] = digest(g);
            last_frame = g.tree().frames();
        };
        std::ostringstream out, err;
        ASSERT_EQ(game::play_window(cli, out, err, &hooks), 0) << err.str();
        final_save = read_file(dir / "player" / "cat_released.json");
    }

    // Replays `file` in this process, headless, a command at a time, and
    // checks the game against the played one after each line.
    void replay_line_by_line(const fs::path& file, const fs::path& user, int* lines_checked) {
        std::vector<game::Command> cmds;
        game::ScriptError perr;
        ASSERT_TRUE(game::parse_script(read_file(file), cmds, perr)) << perr.line << ": " << perr.message;
        game::CliOptions cli;
        cli.headless = true;
        cli.script = file.string();
        cli.user_data = user.string();
        game::ScriptStartFolder start;
        std::string error;
        std::ostringstream out, err;
        ASSERT_TRUE(start.apply(game::script_start(cmds), file.string(), cli, err, error)) << error;
        game::FrameTarget target;
        game::FrameTarget::Config tc;
        tc.headless = true;
        tc.width = cli.width;
        tc.height = cli.height;
        game::GameOptions gopts = game::game_options(cli);
        tc.asset_dir = gopts.asset_dir;
        ASSERT_TRUE(target.open(tc, error)) << error;
        auto g = game::boot_game(target, gopts, err);
        ASSERT_TRUE(g) << err.str();
        game::RunnerSetup setup;
        setup.out = &out;
        setup.err = &err;
        game::ScriptRunner runner(*g, setup);
        int checked = 0;
        for (const game::Command& c : cmds) {
            const long before = g->tree().frames();
            runner.run({c});
            ASSERT_EQ(runner.failures(), 0) << "line " << c.line << ": " << err.str();
            const long f = g->tree().frames();
            if (f == before) continue;
            ASSERT_TRUE(played.count(f)) << "line " << c.line << " runs to frame " << f << ", past the played game";
            ASSERT_EQ(digest(*g), played[f]) << "after line " << c.line << " (" << c.source << "), frame " << f;
            ++checked;
            if (g->quit_requested()) break;
        }
        *lines_checked = checked;
    }

    int replay_file(const fs::path& file, const fs::path& user, bool headless, std::string* out_text = nullptr) {
        game::CliOptions cli;
        cli.headless = headless;
        cli.script = file.string();
        cli.user_data = user.string();
        std::ostringstream out, err;
        const int rc = game::run_script_file(cli, out, err);
        if (out_text) *out_text = out.str() + err.str();
        return rc;
    }

    fs::path dir, recording;
    std::map<long, std::string> played;
    long last_frame = 0;
    std::string final_save;
};

// The flows a player takes: the workshop and a purchase, a run with lane
// steps (buttons and keys), jumps (mouse and fingers), a pause from the
// button and from the window losing the focus, a death, the continue, the
// second death, back to the menu, a window resize, and Back to leave.
Player a_minute_of_play() {
    Player p;
    p.wait_frames(30);
    p.click("Menu/shop");
    p.click("Shop/CHID0");
    p.click("Shop/list/Craft/Opisanie/action");  // a chip slot
    p.click("Shop/list/Craft/TweenP");
    p.click("Shop/list/Craft/Opisanie/action");  // the blades
    p.wait_for("G.TweenspeedBuy", true);
    p.key(SDLK_ESCAPE);  // back to the menu
    p.wait_for("main.currentMenu", "menu");
    p.click("Menu/play");
    p.wait_for("G.in_game", true);
    p.wait_frames(60);
    p.click("HUD/left");
    p.click("HUD/right");
    p.key(SDLK_RIGHT);
    p.mouse_jump();
    p.key(SDLK_LEFT);
    p.finger_jump();
    p.click("HUD/pause");
    p.wait_for("HUD/pausemenu.visible", true);
    p.wait_frames(40);
    p.tap_outside_the_menu();
    p.wait_for("HUD/cont.visible", false);
    p.window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    p.wait_for("HUD/pausemenu.visible", true);
    p.window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    p.tap_outside_the_menu();
    p.wait_for("HUD/cont.visible", false);
    p.wait_for("HUD/cdie.visible", true);  // the first death
    p.wait_frames(30);
    p.click("HUD/cdie/continue");
    p.wait_for("HUD/cdie.visible", false);
    p.mouse_jump();
    p.wait_for("HUD/die.visible", true);  // the second death
    p.wait_frames(30);
    p.click("HUD/die/menu");
    p.wait_for("main.currentMenu", "menu");
    p.wait_frames(30);
    p.resize(800, 360);
    p.resize(640, 360);
    p.until_frame(3700);
    p.key(SDLK_ESCAPE);  // Back on the menu leaves the app
    p.steps.pop_back();  // no frames to wait for after it
    return p;
}

TEST_F(RecordReplay, APlayedGameReplaysToTheSameStateAndSave) {
    make_player_save();
    const std::string start_save = read_file(dir / "player" / "cat_released.json");
    Player player = a_minute_of_play();
    play(player);
    ASSERT_EQ(player.stuck, "") << "the player could not go on";
    ASSERT_EQ(player.next, player.steps.size());
    EXPECT_GE(last_frame, 3600) << "at least a minute of play";

    // What was played shows in the game's own state.
    const game::Json end = game::Json::parse(played[last_frame]);
    const std::string save = end["save"];
    EXPECT_NE(save.find("\"TweenspeedBuy\":true"), std::string::npos) << save;
    EXPECT_EQ(end["G.continuerun"], false) << "the continue was used";
    EXPECT_EQ(end["main.currentMenu"], "menu");
    EXPECT_NE(final_save, start_save);

    // The recording: the start, and the reports in the script language.
    const std::string text = read_file(recording);
    for (const char* part : {"\nseed ", "\nsize 640x360\n", "\nlang en\n", "\nad-service simulated\n",
                             "\nstart-save game.cat.start.json\n", "\ntouch ", "\nlift ", "drag ", " ; ", "\nkey Left\n",
                             "\nkey Right\n", "\nkey Escape\n", "app focus-lost", "app focus-gained", "resize 800 360",
                             "resize 640 360", "\nframes "})
        EXPECT_NE(text.find(part), std::string::npos) << "the recording holds '" << part << "'";
    EXPECT_TRUE(std::regex_search(text, std::regex("\ntouch [0-9.]+ [0-9.]+ 2 ; drag [-0-9. ]+ 1\n")))
        << "fingers of a touch screen, each by its number, reports of one frame on one line";
    EXPECT_EQ(read_file(dir / "game.cat.start.json"), start_save) << "the save the game started from, beside it";

    // Every line's end, headless, in this process.
    int checked = 0;
    replay_line_by_line(recording, dir / "line_by_line", &checked);
    EXPECT_GT(checked, 40);

    // catrun --script, headless and rendered: the same save, byte for byte.
    std::string said;
    ASSERT_EQ(replay_file(recording, dir / "headless", true, &said), 0) << said;
    EXPECT_NE(said.find("the game left the app"), std::string::npos) << said;
    EXPECT_EQ(read_file(dir / "headless" / "cat_released.json"), final_save);
    ASSERT_EQ(replay_file(recording, dir / "rendered", false, &said), 0) << said;
    EXPECT_EQ(read_file(dir / "rendered" / "cat_released.json"), final_save);

}

// A game that ends with its window closed, its recording cut at a line in
// the middle, as a game killed there leaves it: it replays (exit 0) up to
// that line, and every line's end is the played game's state.
TEST_F(RecordReplay, ARecordingCutInTheMiddleReplaysUpToItsLastLine) {
    make_player_save();
    Player p;
    p.wait_frames(20);
    p.click("Menu/play");
    p.wait_for("G.in_game", true);
    p.wait_frames(60);
    p.key(SDLK_LEFT);
    p.mouse_jump();
    p.finger_jump();
    p.wait_frames(200);
    p.key(SDLK_RIGHT);
    p.click("HUD/pause");
    p.wait_frames(60);
    // The window closes, and loses the focus in the same poll: the game
    // hears that too, so it goes before the close.
    p.steps.push_back([](game::Game&, plat::SdlApp& app, long) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        Player::push_window_event(app, SDL_WINDOWEVENT_FOCUS_LOST);
        return true;
    });
    play(p);
    ASSERT_EQ(p.stuck, "");
    const std::string text = read_file(recording);
    ASSERT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "app focus-lost ; app close\n") << "the window closed";
    int checked = 0;
    replay_line_by_line(recording, dir / "whole", &checked);
    ASSERT_GT(checked, 0);
    std::string said;
    ASSERT_EQ(replay_file(recording, dir / "whole_file", true, &said), 0) << said;
    EXPECT_EQ(read_file(dir / "whole_file" / "cat_released.json"), final_save);

    std::string cut = text.substr(0, text.find('\n', text.size() / 2) + 1);
    ASSERT_EQ(cut.find("app close"), std::string::npos);
    cut.replace(cut.find("start-save game.cat.start.json"), 30, "start-save cut.cat.start.json");
    std::ofstream(dir / "cut.cat") << cut;
    fs::copy_file(dir / "game.cat.start.json", dir / "cut.cat.start.json");
    int cut_checked = 0;
    replay_line_by_line(dir / "cut.cat", dir / "cut_lines", &cut_checked);
    EXPECT_GT(cut_checked, 3);
    EXPECT_LT(cut_checked, checked);
    EXPECT_EQ(replay_file(dir / "cut.cat", dir / "cut_replay", true, &said), 0) << said;
}

// catrun --record killed (SIGKILL) while the menu idles: every line it
// wrote is whole, and the file replays to the same save.
TEST_F(RecordReplay, AKilledRecordingReplaysToItsSave) {
    make_player_save();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string user = (dir / "player").string(), rec = recording.string();
        execl(CATRUN_PROGRAM, CATRUN_PROGRAM, "--record", rec.c_str(), "--user-data", user.c_str(), "--size", "320x180",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Until it has written three seconds of frames (or a long while passed).
    for (int i = 0; i < 1200; ++i) {
        const std::string t = read_file(recording);
        size_t n = 0;
        for (size_t at = 0; (at = t.find("frames ", at)) != std::string::npos; ++at) ++n;
        if (n >= 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "catrun ended by itself: " << status;
    const std::string text = read_file(recording);
    ASSERT_NE(text.find("\nframes 60\n"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n') << "only whole lines";
    std::string said;
    ASSERT_EQ(replay_file(recording, dir / "replay", true, &said), 0) << said;
    EXPECT_EQ(read_file(dir / "replay" / "cat_released.json"), read_file(dir / "player" / "cat_released.json"));
}

}  // namespace
