/*
 * Plays a parsed script against a running game and counts what goes wrong. run_script_file reads
 * and parses the file, boots the game off-screen and hands the commands to a ScriptRunner, whose
 * exec turns each one into input, frames, reads or writes. Input goes through the router as
 * InputEvents, and time passes only in step, a sixtieth of a second at a time. The maps held_,
 * touching_ and last_point_ remember the fingers between commands, so a new press does not take a
 * finger that is still down. A failed command is reported and counted, and the run goes on.
 */
#include "game/script_runner.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iostream>
#include <sstream>

#include "game/frame_target.h"
#include "game/game.h"
#include "game/options.h"
#include "game/run_stats.h"
#include "game/script_start.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/view.h"
#include "platform/scene/area.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/file_read.h"
#include "platform/services/random.h"
#include "platform/services/storage.h"

namespace game {

// No script of ours comes near this; more is a mistake in the command line.
constexpr std::size_t kMaxScriptBytes = std::size_t(16) << 20;

using Op = Command::Op;
using T = plat::InputEvent::Type;

// %g leaves out trailing zeros, so a point prints as (640, 360) rather than with six decimals.
static std::string point_text(glm::vec2 p) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
    return buf;
}

static std::string node_name(const plat::Node* n) { return n ? n->path() : "nothing"; }

ScriptRunner::ScriptRunner(Game& game, RunnerSetup setup)
    : game_(game), setup_(std::move(setup)), overlay_(game.simulated_ads()), router_(game, overlay_) {
    // Streams left null fall back to the standard ones, so the other methods can write without
    // testing the pointers.
    if (!setup_.out) setup_.out = &std::cout;
    if (!setup_.err) setup_.err = &std::cerr;
}

// Returns true when no command failed, also when the script or the game ended the run early. After
// each command `quit_` is tested first: `quit` and `app close` set it and leave without the save
// below, which `app close` has already done for itself.
bool ScriptRunner::run(const std::vector<Command>& commands) {
    for (size_t i = 0; i < commands.size(); ++i) {
        exec(commands[i]);
        if (quit_) break;
        if (game_.quit_requested()) {
            // The game left the app (Back on the menu): it saves as the app
            // does when it ends, and nothing runs after that.
            game_.save_now();
            *setup_.out << setup_.file << ':' << commands[i].line << ": the game left the app";
            // With five commands and the game leaving during the second, i is 1 and the line says
            // 5 - 1 - 1 = 3 commands were not run.
            if (i + 1 < commands.size()) *setup_.out << "; " << commands.size() - i - 1 << (commands.size() - i - 1 == 1 ? " command" : " commands") << " not run";
            *setup_.out << '\n';
            break;
        }
    }
    setup_.out->flush();
    return failures_ == 0;
}

// The time step is fixed and does not depend on the wall clock, so a slow machine simulates the
// same lengths of time as a fast one.
void ScriptRunner::step() {
    game_.frame(1.0 / kScriptFps);
    if (setup_.draw_every_frame) draw();
}

// Called by step when every frame is wanted and by do_shot for a single picture. Without a
// renderer it does nothing, and the times are recorded only when someone gave a place for them.
void ScriptRunner::draw() {
    if (!setup_.renderer) return;
    draw_frame(game_, overlay_, *setup_.renderer);
    if (setup_.frame_times) setup_.frame_times->frame_drawn(game_.tree().real_time(), setup_.renderer->stats());
}

// Only counts and prints; callers must return by themselves if the command cannot go on.
void ScriptRunner::fail(const Command& c, const std::string& message) {
    ++failures_;
    setup_.out->flush();  // keep printed values and failures in order on a terminal
    *setup_.err << setup_.file << ':' << c.line << ": " << message << std::endl;
}

void ScriptRunner::send(T type, int finger, glm::vec2 pos, glm::vec2 rel) {
    plat::InputEvent e;
    e.type = type;
    e.finger = finger;
    e.pos = pos;
    e.relative = rel;
    router_.deliver(e);
}

// Finds the lowest number from `from` up that neither a `touch` nor a `down` is using. With finger
// 1 touching and finger 2 held, a search from 1 gives 3. The loop ends because both maps are
// finite.
int ScriptRunner::free_finger(int from) const {
    for (int f = from;; ++f) {
        bool taken = touching_.count(f) > 0;
        for (const auto& [path, h] : held_) taken = taken || h.finger == f;
        if (!taken) return f;
    }
}

// The frame between the two events lets the game process the finger as down before it is lifted; a
// tap therefore takes two frames.
void ScriptRunner::tap(int finger, glm::vec2 point) {
    send(T::TouchDown, finger, point);
    step();
    send(T::TouchUp, finger, point);
    step();
}

// Finds the point to press for a path. There are two kinds of failure: with `send_anyway` false
// there is no usable point, while with it true the point is on the screen but something keeps the
// finger from the target. The caller then reports the failure and still sends the press, as a real
// finger would.
bool ScriptRunner::aim(const std::string& path, Target& t, std::string& why, bool& send_anyway) {
    send_anyway = false;
    plat::Node* main = game_.main();
    plat::Node* n = resolve_path(main, path);
    // A node that really stands at the path wins; the reading as a popup item is tried only when
    // there is none.
    if (n) {
        auto* c = dynamic_cast<plat::Control*>(n);
        if (!c) {
            why = path + " is not a control (kind " + n->kind() + ")";
            return false;
        }
        t = {c, c->global_rect().centre()};
    } else {
        // "menu/3": item id 3 of the popup menu at "menu".
        const auto slash = path.rfind('/');
        auto* popup = slash == std::string::npos ? nullptr
                                                 : dynamic_cast<plat::PopupMenu*>(resolve_path(main, path.substr(0, slash)));
        // For "menu/3" the slash is at 4, the popup is looked up at "menu" and the id is 3. A path
        // without a slash, an empty id or one like "3x" ends in the plain "nothing at" message.
        int id = 0;
        const std::string_view id_text = slash == std::string::npos ? std::string_view{} : std::string_view(path).substr(slash + 1);
        auto res = std::from_chars(id_text.data(), id_text.data() + id_text.size(), id);
        if (!popup || res.ec != std::errc() || res.ptr != id_text.data() + id_text.size()) {
            why = "nothing at " + path;
            return false;
        }
        if (!popup->is_visible_in_tree()) {
            why = "the popup " + path.substr(0, slash) + " is not open";
            return false;
        }
        // The id is what the script names, the index is the place in the list; they can differ, so
        // the rectangle is asked for by index.
        const int index = popup->index_of(id);
        if (index < 0) {
            why = "the popup " + path.substr(0, slash) + " has no item " + std::string(id_text);
            return false;
        }
        t = {popup, popup->item_rect(index).centre()};
    }
    const glm::vec2 view = game_.tree().view_size;
    // The right and bottom edges are outside: in a view 1280 wide, x = 1280 is refused and 1279 is
    // accepted.
    if (t.point.x < 0 || t.point.y < 0 || t.point.x >= view.x || t.point.y >= view.y) {
        why = path + " is off-screen, its centre is at " + point_text(t.point);
        return false;
    }
    why = reach_problem(t, path);
    send_anyway = true;
    return why.empty();
}

// Asks the router what a finger at the point would really meet and explains the difference; an
// empty text means the target itself is reached. Something lying on top is named first, and only
// then the target's own state: hidden, not taking touches, or paused.
std::string ScriptRunner::reach_problem(const Target& t, const std::string& path) const {
    const InputRouter::Reach r = router_.reach(t.point);
    if (r.kind == InputRouter::Reach::Kind::Control && r.node == t.node) return {};
    const std::string at = " (a finger at " + point_text(t.point) + " reaches ";
    switch (r.kind) {
        case InputRouter::Reach::Kind::AdPanel: return path + " is covered by the ad panel";
        case InputRouter::Reach::Kind::Control:
            return path + " is covered by " + node_name(r.node) + at + "that)";
        default: break;
    }
    auto* c = dynamic_cast<plat::Control*>(t.node);
    const std::string what = r.kind == InputRouter::Reach::Kind::Area ? "the 3D area " + node_name(r.node) : "nothing";
    if (!t.node->is_visible_in_tree()) return path + " is hidden" + at + what + ")";
    if (c && !c->takes_touch()) return path + " does not take touches" + at + what + ")";
    if (!t.node->can_process()) return path + " is stopped while the game is paused" + at + what + ")";
    return path + " cannot be reached" + at + what + ")";
}

// The search starts at finger 0, so a press uses 0 unless a script's `touch` is holding it.
void ScriptRunner::do_press(const Command& c) {
    Target t;
    std::string why;
    bool send_anyway = false;
    if (!aim(c.text, t, why, send_anyway)) {
        fail(c, "press " + why);
        if (!send_anyway) return;
    }
    tap(free_finger(0), t.point);
}

void ScriptRunner::do_down(const Command& c) {
    // The map holds one finger for each path, so a second `down` would overwrite the first and
    // leave its finger down with no way to lift it.
    if (held_.count(c.text)) {
        fail(c, "down " + c.text + ": it is already held down");
        return;
    }
    Target t;
    std::string why;
    bool send_anyway = false;
    if (!aim(c.text, t, why, send_anyway)) {
        fail(c, "down " + why);
        if (!send_anyway) return;
    }
    // Starting at 1 leaves finger 0 to `press` and `click3d` while this one is held.
    const int finger = free_finger(1);
    // The point is kept together with the finger, since `up` releases there without aiming again;
    // the control may have moved or vanished by then. The entry is also made when the target was
    // covered, so the matching `up` still works.
    held_[c.text] = {finger, t.point};
    send(T::TouchDown, finger, t.point);
    step();
}

void ScriptRunner::do_up(const Command& c) {
    auto it = held_.find(c.text);
    if (it == held_.end()) {
        fail(c, "up " + c.text + ": it is not held down (no down before)");
        return;
    }
    // Copied before the erase, which makes the iterator and the entry it points to invalid.
    const Held h = it->second;
    held_.erase(it);
    send(T::TouchUp, h.finger, h.point);
    step();
}

// Clicks an area in the 3D scene. Unlike a press it sends nothing when a check fails: the area
// must be in front of the camera, inside the view, the one picked at that point, and not under a
// control or the ad panel.
void ScriptRunner::do_click3d(const Command& c) {
    plat::Node* n = resolve_path(game_.main(), c.text);
    auto* area = dynamic_cast<plat::Area*>(n);
    if (!area) {
        fail(c, "click3d " + c.text + (n ? std::string(": it is not an area (kind ") + n->kind() + ")" : ": nothing there"));
        return;
    }
    plat::SceneTree& tree = game_.tree();
    if (!tree.camera()) {
        fail(c, "click3d " + c.text + ": there is no current camera");
        return;
    }
    const glm::vec2 view = tree.view_size;
    // Aim at the middle of the area's first shape: its origin may sit on an
    // edge (a lot's base), where a neighbour is hit first.
    glm::vec3 aim = area->world_position();
    // The first shape that is not disabled gives the point; an area without one is aimed at by its
    // own origin.
    for (auto& child : area->children())
        if (auto* shape = dynamic_cast<plat::Shape*>(child.get()); shape && !shape->disabled) {
            aim = shape->world_position();
            break;
        }
    const std::optional<glm::vec2> on_screen = tree.screen_point(aim);
    if (!on_screen) {
        fail(c, "click3d " + c.text + ": it is behind the camera");
        return;
    }
    const glm::vec2 point = *on_screen;
    if (point.x < 0 || point.y < 0 || point.x >= view.x || point.y >= view.y) {
        fail(c, "click3d " + c.text + ": it is off-screen at " + point_text(point));
        return;
    }
    // Another area nearer to the camera can cover the middle of this one. The message names the
    // one that was picked, or "nothing".
    if (plat::Area* picked = tree.pick_area(point); picked != area) {
        fail(c, "click3d " + c.text + ": a press at " + point_text(point) + " picks " + node_name(picked));
        return;
    }
    // A control or the ad panel over the area takes the finger first.
    const InputRouter::Reach r = router_.reach(point);
    if (r.kind != InputRouter::Reach::Kind::Area) {
        fail(c, "click3d " + c.text + ": covered by " +
                    (r.kind == InputRouter::Reach::Kind::AdPanel ? std::string("the ad panel") : node_name(r.node)));
        return;
    }
    tap(free_finger(0), point);
}

// Draws the current state and writes it to a file. No step is run, so taking a picture does not
// advance the game's time.
void ScriptRunner::do_shot(const Command& c) {
    if (!setup_.can_shot || !setup_.renderer) {
        fail(c, "shot " + c.text + ": screenshots need a rendered run (without --headless)");
        return;
    }
    // Drawn right before reading, because the run draws no other frames unless `draw_every_frame`
    // is set.
    draw();
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    if (!setup_.renderer->read_pixels(rgba, w, h)) {
        fail(c, "shot " + c.text + ": the renderer could not read the frame back");
        return;
    }
    if (!plat::save_png(c.text, rgba, w, h)) fail(c, "shot " + c.text + ": cannot write the file");
}

// The opened addresses are kept by the game and not in the node tree, so this one expression is
// answered here and the rest by read_expr. `print` and `expect` both read through this; `set` does
// not.
bool ScriptRunner::read(const Expr& e, Json& out, std::string& error) {
    if (e.kind == Expr::Kind::Property && e.path == "app" && e.prop == "opened_urls") {
        out = Json::array();
        for (const std::string& url : game_.opened_urls()) out.push_back(url);
        return true;
    }
    return read_expr(game_.main(), e, out, error);
}

// Waits, input and clicks run frames; `set`, `print`, `expect`, `draws`, `ads` and `shot` run
// none. An `expect` right after a `set` therefore sees the tree before the game has had a frame to
// react.
void ScriptRunner::exec(const Command& c) {
    switch (c.op) {
        case Op::Wait:
        case Op::Frames:
            for (long i = 0; i < c.frames; ++i) step();
            break;
        case Op::Press: do_press(c); break;
        case Op::Down: do_down(c); break;
        case Op::Up: do_up(c); break;
        case Op::Click3d: do_click3d(c); break;
        case Op::Drag:
        case Op::Touch:
        case Op::Lift:
        case Op::Key:
        case Op::App:
        case Op::Resize:
            report(c);
            step();
            break;
        case Op::AppClose: report(c); break;
        case Op::Group:
            // The reports are all delivered before the one shared step, so the game meets them in
            // the same frame. An `app close` at the end sets `quit_`, and then that frame is not
            // run.
            for (const Command& r : c.group) report(r);
            if (!quit_) step();
            break;
        case Op::Seed:
        case Op::Size:
        case Op::Lang:
        case Op::Quality:
        case Op::AdService:
        case Op::StartSave: break;  // read before the game started
        case Op::Draws: game_.random().queue(c.draws); break;
        case Op::Ads:
            // The simulated service may be absent, and then the mode has nowhere to go.
            if (auto* ads = game_.simulated_ads()) ads->set_mode(c.ad_mode);
            else fail(c, "ads: the game runs without the simulated ad service (--ads none)");
            break;
        case Op::Set: {
            std::string error;
            if (!write_expr(game_.main(), c.expr, c.value, error)) fail(c, "set " + c.expr.text + ": " + error);
            break;
        }
        case Op::Print: {
            Json v;
            std::string error;
            if (!read(c.expr, v, error)) fail(c, "print " + c.expr.text + ": " + error);
            else *setup_.out << v.dump() << '\n';
            break;
        }
        case Op::Expect: {
            Json v;
            std::string error;
            if (!read(c.expr, v, error))
                fail(c, "expect " + c.expr.text + ": " + error);
            else if (!json_matches(c.value, v))
                fail(c, "expect " + c.expr.text + ": expected " + c.value.dump() + ", got " + v.dump());
            break;
        }
        case Op::Shot: do_shot(c); break;
        case Op::Quit: quit_ = true; break;
    }
}

// Delivers one input report without running a frame; exec decides when the step follows. Keeping
// the two apart is what lets a group put several reports into one frame.
void ScriptRunner::report(const Command& c) {
    switch (c.op) {
        case Op::Drag: {
            auto last = last_point_.find(c.finger);
            // An explicit end point wins; otherwise the motion is added to the finger's last
            // point. After `touch 100 200`, `drag 10 -5` ends at (110, 195). A finger not seen
            // before starts from (640, 360), so the same drag ends at (650, 355).
            const glm::vec2 to = c.at ? *c.at : (last != last_point_.end() ? last->second : glm::vec2(640, 360)) + c.xy;
            send(T::Drag, c.finger, to, c.xy);
            last_point_[c.finger] = to;
            // Only a finger that is down is updated here. Adding an entry for one that merely
            // moved would make free_finger treat it as taken.
            if (touching_.count(c.finger)) touching_[c.finger] = to;
            break;
        }
        case Op::Touch:
        case Op::Lift:
            if (c.op == Op::Touch) touching_[c.finger] = c.xy;
            else touching_.erase(c.finger);
            // Kept after a lift as well, so a later drag of the same finger goes on from where it
            // was lifted.
            last_point_[c.finger] = c.xy;
            send(c.op == Op::Touch ? T::TouchDown : T::TouchUp, c.finger, c.xy);
            break;
        case Op::Key: {
            plat::InputEvent e;
            e.type = T::Key;
            e.key = c.text;
            router_.deliver(e);
            break;
        }
        case Op::App: game_.app_event(c.app_event); break;
        case Op::Resize:
            // The design view follows from the pixel size, and aim and do_click3d compare their
            // points with it, so presses after a resize are checked against the new view. The
            // callback for the real target is optional.
            game_.tree().view_size = plat::design_view_size(c.width, c.height);
            if (setup_.resize) setup_.resize(c.width, c.height);
            break;
        case Op::AppClose:
            // As the window does when it is closed: save, and stop.
            game_.save_now();
            quit_ = true;
            break;
        default: break;
    }
}

// Returns 0 when every command passed, 1 when a command failed or the graphics or the game could
// not start, and 2 when the script, its start or its data folder cannot be used. The script is
// parsed before anything is opened, so a malformed one costs no boot.
int run_script_file(const CliOptions& cli, std::ostream& out, std::ostream& err) {
    // Only a plain file of a script's size: a FIFO would hang the start and a
    // device such as /dev/zero would be read until memory runs out.
    std::string text;
    switch (plat::read_regular_file(cli.script, text, kMaxScriptBytes)) {
        case plat::FileRead::Ok: break;
        case plat::FileRead::NotRegular: {
            std::error_code ec;
            // The overload with an error code does not throw; if the query fails the message falls
            // back to "not a regular file".
            const bool folder = std::filesystem::is_directory(cli.script, ec);
            err << "catrun: the script " << cli.script << (folder ? " is a folder, not a file\n" : " is not a regular file\n");
            return 2;
        }
        case plat::FileRead::TooLarge:
            err << "catrun: the script " << cli.script << " is too large (more than " << (kMaxScriptBytes >> 20)
                << " MiB)\n";
            return 2;
        default:
            err << "catrun: cannot read the script " << cli.script << '\n';
            return 2;
    }
    std::vector<Command> commands;
    ScriptError perr;
    if (!parse_script(text, commands, perr)) {
        err << cli.script << ':' << perr.line << ": " << perr.message << '\n';
        return 2;
    }

    // A recorded game's start: its seed, size, language ... and its save.
    CliOptions run_cli = cli;
    // Declared before the target and the game, so it is destroyed after them and lasts for the
    // whole run.
    ScriptStartFolder start_folder;
    std::string error;
    // The start commands change `run_cli`, a copy. The options for the game and the target must be
    // read from that copy, after this call.
    if (!start_folder.apply(script_start(commands), cli.script, run_cli, err, error)) {
        err << cli.script << ": " << error << '\n';
        return 2;
    }

    GameOptions gopts = game_options(run_cli);
    FrameTarget target;
    FrameTarget::Config tc;
    tc.headless = run_cli.headless;
    tc.hidden = true;
    tc.gles = run_cli.gles;
    // Without waiting for the display, frames run as fast as the machine allows; the simulated
    // time per frame stays the same.
    tc.vsync = false;
    tc.width = run_cli.width;
    tc.height = run_cli.height;
    tc.asset_dir = gopts.asset_dir;
    if (!target.open(tc, error)) {
        err << "catrun: cannot open an off-screen GL context: " << error << '\n';
        return 1;
    }

    auto booted = boot_game(target, gopts, err);
    if (!booted) return 1;
    // The game is owned by `booted`, which was made after `target` and so is destroyed before it.
    Game& game = *booted;
    // A script runs against a folder of its own: one another game holds would
    // be neither saved to nor what the script expects.
    if (game.storage().in_use_elsewhere()) {
        err << "catrun: the user-data folder " << game.storage().dir() << " is in use by another catrun\n";
        return 2;
    }

    WallClock clock;
    RunnerSetup setup;
    setup.file = cli.script;
    setup.out = &out;
    setup.err = &err;
    setup.renderer = &target.renderer();
    setup.draw_every_frame = cli.stats;
    FrameTimes frame_times;
    setup.frame_times = cli.stats ? &frame_times : nullptr;
    // A renderer is passed in every run here, so this flag is what makes do_shot refuse when the
    // target has no real pixels.
    setup.can_shot = target.real_pixels();
    // The callback refers to `target`, which must outlive the runner; the order of declaration
    // sees to that.
    setup.resize = [&target](int w, int h) { target.resize(w, h); };
    ScriptRunner runner(game, setup);
    const bool ok = runner.run(commands);
    target.renderer().finish();  // the wall time counts every frame drawn
    if (cli.stats) print_stats(out, collect_stats(game.tree(), clock, &target.renderer().stats(), &frame_times));
    if (!ok) err << cli.script << ": " << runner.failures() << " failed\n";
    return ok ? 0 : 1;
}

}  // namespace game
