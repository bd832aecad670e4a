#pragma once
// Reads a test script (one command a line, '#' comments) into commands,
// checking the whole text first so that a malformed script runs nothing.
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/expr.h"
#include "platform/input/input_event.h"
#include "platform/services/ads_simulated.h"

namespace game {

struct Command {
    enum class Op {
        Wait, Frames, Press, Down, Up, Drag, Touch, Lift, Click3d, Key,
        Draws, Ads, Set, Print, Expect, Shot, Quit, App
    };
    Op op = Op::Quit;
    int line = 0;
    std::string source;   // the line without its comment, for messages
    std::string text;     // press/down/up/click3d: the path; key: its name; shot: the file
    Expr expr;            // set, print, expect
    Json value; // set, expect
    long frames = 0;      // wait (rounded to whole frames), frames
    glm::vec2 xy{0};      // drag, touch, lift
    std::vector<int> draws;
    plat::SimulatedAdService::Mode ad_mode = plat::SimulatedAdService::Mode::Ok;
    plat::AppEvent app_event = plat::AppEvent::Background;  // app
};

// Frames per simulated second in scripts.
inline constexpr int kScriptFps = 60;

// One line: true with nullopt for a blank or comment line; false with a
// message (without file and line) when it is malformed.
bool parse_line(std::string_view line, int number, std::optional<Command>& out, std::string& error);

struct ScriptError {
    int line = 0;
    std::string message;
};

// The whole script; stops at the first malformed line.
bool parse_script(std::string_view text, std::vector<Command>& out, ScriptError& error);

// The line without a '#' comment; a '#' inside a JSON string stays.
std::string_view strip_comment(std::string_view line);

}  // namespace game
