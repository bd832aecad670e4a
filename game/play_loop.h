#pragma once
// Playing the game in real time: in a window (poll, input, one frame of the
// real frame time, draw, swap; saved when the app goes to the background or
// closes), or headless with the null renderer until SIGINT/SIGTERM.
#include <functional>
#include <iosfwd>

namespace plat {
class SdlApp;
}

namespace game {

struct CliOptions;
class Game;

// What a test of the window loop hooks into: it pushes its input into SDL's
// queue before a frame's poll and looks at the game after the frame.
struct PlayHooks {
    std::function<void(Game&, plat::SdlApp&, long frame)> before_poll;
    std::function<void(Game&, long frame)> after_frame;
    bool real_time = true;  // a recorded game's frames wait for their time
};

// Frame times above this are clamped, so a stall (a dragged window, a
// debugger stop) does not shoot the run forward.
inline constexpr double kMaxFrameSeconds = 0.25;

// With --record (cli.record) every frame is one fixed 1/60-s step, as in a
// script, paced in real time, and what the game receives is written as a
// script that replays it (game/recorder.h).
int play_window(const CliOptions& cli, std::ostream& out, std::ostream& err, const PlayHooks* hooks = nullptr);
int play_headless(const CliOptions& cli, std::ostream& out, std::ostream& err);

}  // namespace game
