#pragma once
// Playing the game in real time: in a window (poll, input, one frame of the
// real frame time, draw, swap; saved when the app goes to the background or
// closes), or headless with the null renderer until SIGINT/SIGTERM.
#include <iosfwd>

namespace game {

struct CliOptions;

// Frame times above this are clamped, so a stall (a dragged window, a
// debugger stop) does not shoot the run forward.
inline constexpr double kMaxFrameSeconds = 0.25;

int play_window(const CliOptions& cli, std::ostream& out, std::ostream& err);
int play_headless(const CliOptions& cli, std::ostream& out, std::ostream& err);

}  // namespace game
