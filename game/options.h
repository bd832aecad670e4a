#pragma once
// The command line of `catrun`: how it is started (window, headless, a test
// script) and the game options that follow from it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"

namespace game {

struct CliOptions {
    bool help = false;
    bool headless = false;
    bool gles = false;
    bool stats = false;
    std::string script;  // empty: play
    std::string record;  // play in a window and write what is played as a script here
    int width = 1280, height = 720;
    std::string user_data;
    std::optional<std::uint64_t> seed;
    std::string lang;
    std::string ads = "simulated";
    std::string quality;  // empty: the saved graphics preset
    // --data sets both; tests point them at scene folders of their own.
    std::string data_dir, asset_dir;  // empty: the folder found beside the program
};

// Parses argv[1..]. False with a message on a malformed command line (the
// caller prints the usage and exits 2).
bool parse_options(const std::vector<std::string>& args, CliOptions& out, std::string& error);

std::string usage_text();

// The largest frame --size accepts.
inline constexpr int kMaxFrameSide = 8192;
inline constexpr long kMaxFramePixels = 7680L * 4320L;

// The --user-data folder is one (made when missing). False with a message
// when a file stands there or it cannot be made (a name too long, no right).
// "WIDTHxHEIGHT" within the limits above. False with a message otherwise.
bool parse_frame_size(const std::string& text, int& w, int& h, std::string& error);
// A whole number of 0 or more, all of the text.
bool parse_seed(const std::string& text, std::uint64_t& out);

bool check_user_data(const std::string& dir, std::string& error);

// What the game itself is started with. Audio opens a device only when
// playing in a window; scripts stay silent and deterministic.
GameOptions game_options(const CliOptions& cli);

}  // namespace game
