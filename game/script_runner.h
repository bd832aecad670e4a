#pragma once
// Runs a checked test script against a booted game in simulated time: every
// frame is exactly 1/60 s. Taps go in the way a finger would put them
// (through the ad panel and the scene tree), and each input command runs
// the frames that let the game see it:
//   press PATH    down, 1 frame, up, 1 frame (a finger not otherwise held)
//   down PATH     down with a finger kept for PATH (1, 2, ...), 1 frame
//   up PATH       up of that finger where it landed, 1 frame
//   touch / lift  down / up of a finger (0 unless named), 1 frame
//   drag DX DY    a drag report of a finger (0 unless named), 1 frame
//   click3d PATH  down, 1 frame, up, 1 frame on the area's projected point
//   key NAME      the key report, 1 frame
//   app EVENT     what the system tells the app, 1 frame
//   resize W H    the window's new drawable size, 1 frame
//   A ; B ; C     these reports in one frame, then that frame
//   app close     the app ends: the game saves and the script stops
// When the game leaves the app (Back on the menu) it saves as the app does
// and the script stops.
// A failed check (expect, press on a covered control, shot without GL...)
// is reported on the error stream and the script goes on.
#include <glm/vec2.hpp>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "game/ad_overlay.h"
#include "game/input_router.h"
#include "game/script_parser.h"

namespace plat {
class Renderer;
class Node;
}  // namespace plat

namespace game {

class Game;
class FrameTimes;
struct CliOptions;

struct RunnerSetup {
    std::string file = "script";  // for messages: FILE:LINE
    std::ostream* out = nullptr;  // print
    std::ostream* err = nullptr;  // failures
    plat::Renderer* renderer = nullptr;  // null: nothing is drawn
    bool draw_every_frame = false;       // for --stats
    FrameTimes* frame_times = nullptr;   // each drawn frame is timed into it (--stats)
    bool can_shot = false;               // the renderer reads back real pixels
    // The drawable size changes (`resize`): the target follows. The view
    // size of the tree is set by the runner.
    std::function<void(int, int)> resize;
};

class ScriptRunner {
public:
    ScriptRunner(Game& game, RunnerSetup setup);

    // Runs the commands in order until the end or `quit`. True when nothing failed.
    bool run(const std::vector<Command>& commands);
    int failures() const { return failures_; }

    // One frame of 1/60 s, drawn when asked for.
    void step();

private:
    struct Target {
        plat::Node* node = nullptr;  // what the finger must reach: the control, or the open popup
        glm::vec2 point{0};
    };
    struct Held {
        int finger;
        glm::vec2 point;
    };

    void exec(const Command& c);
    // An input report of touch, lift, drag, key, app, resize or app close,
    // without the frame that follows it.
    void report(const Command& c);
    // An expression's value; `app.opened_urls` reads the web addresses the game asked to open.
    bool read(const Expr& e, Json& out, std::string& error);
    void fail(const Command& c, const std::string& message);
    void draw();
    // Finds what `press`/`down` aim at and checks that a finger there
    // reaches it. False with the reason otherwise; `send` then tells whether
    // the touch still goes out (it lands on whatever covers the target) or
    // cannot (nothing named, off-screen, a popup that is not open).
    bool aim(const std::string& path, Target& t, std::string& why, bool& send);
    std::string reach_problem(const Target& t, const std::string& path) const;
    int free_finger(int from) const;
    void tap(int finger, glm::vec2 point);
    void send(plat::InputEvent::Type type, int finger, glm::vec2 pos, glm::vec2 rel = {0, 0});

    void do_press(const Command& c);
    void do_down(const Command& c);
    void do_up(const Command& c);
    void do_click3d(const Command& c);
    void do_shot(const Command& c);

    Game& game_;
    RunnerSetup setup_;
    AdOverlay overlay_;
    InputRouter router_;
    std::map<std::string, Held> held_;  // down PATH -> its finger
    std::map<int, glm::vec2> touching_;  // fingers down by touch, at their last point
    std::map<int, glm::vec2> last_point_;  // every finger's last point (a drag goes on from it)
    int failures_ = 0;
    bool quit_ = false;
};

// The whole of `--script`: reads and checks the file, boots the game
// (rendered off-screen unless headless) and runs it. The exit code: 0 all
// held, 1 a failure (or the game did not start), 2 a missing or malformed script.
int run_script_file(const CliOptions& cli, std::ostream& out, std::ostream& err);

}  // namespace game
