#pragma once
// Reads a test script (one command a line, '#' comments) into commands,
// checking the whole text first so that a malformed script runs nothing.
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <cstdint>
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
        Draws, Ads, Set, Print, Expect, Shot, Quit, App,
        Resize,    // the window's drawable size changes (pixels)
        AppClose,  // `app close`: the window is closed, the game saves, the script stops
        Group,     // several input reports of one frame, then that one frame
        // The start: read before the game boots, only before every other command.
        Seed, Size, Lang, Quality, AdService, StartSave
    };
    Op op = Op::Quit;
    int line = 0;
    std::string source;   // the line without its comment, for messages
    std::string text;     // press/down/up/click3d: the path; key: its name; shot: the file;
                          // lang, quality, ad-service: the value; start-save: the file name ("" for none)
    Expr expr;            // set, print, expect
    Json value; // set, expect
    long frames = 0;      // wait (rounded to whole frames), frames
    glm::vec2 xy{0};      // drag: the motion; touch, lift: the point
    std::optional<glm::vec2> at;  // drag: where the finger is after it (default: its last point + the motion)
    int finger = 0;       // touch, lift, drag
    int width = 0, height = 0;  // resize, size
    std::uint64_t seed = 0;     // seed
    std::vector<Command> group; // group: its reports in order
    std::vector<int> draws;
    plat::SimulatedAdService::Mode ad_mode = plat::SimulatedAdService::Mode::Ok;
    plat::AppEvent app_event = plat::AppEvent::Background;  // app
};

// What a script's start commands ask for; unset fields leave the command
// line's choice.
struct ScriptStart {
    std::optional<std::uint64_t> seed;
    std::optional<int> width, height;
    std::optional<std::string> lang, quality, ads;
    std::optional<std::string> start_save;  // a file beside the script; "" for no save file
};
ScriptStart script_start(const std::vector<Command>& commands);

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
