/*
 * Turns the command-line words into a CliOptions and then into the GameOptions the game starts
 * with. parse_options reads the words once, left to right, and stops at the first bad one with a
 * message; the small parsers above it accept a text only when all of it fits. Parsing never
 * touches the disk: check_user_data does that separately and may create the folder. After a false
 * return the outputs can be half filled, so they are to be used only on true.
 */
#include "game/options.h"

#include <charconv>
#include <filesystem>

namespace game {

// from_chars skips no spaces and stops at the first character that does not fit, so the end
// pointer is compared too: "12a" stops at 'a' and fails. "-5" parses but is not above 0, and a
// number too large for an int sets res.ec. `out` may be overwritten even on failure.
static bool parse_positive(std::string_view s, int& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && out > 0;
}

// Splits at the first lowercase 'x'. "1280x720" gives 1280 and 720; "1280x720x2" leaves "720x2"
// for the height, which fails, and "x720" fails on its empty width.
static bool parse_size(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    return parse_positive(std::string_view(s).substr(0, x), w) && parse_positive(std::string_view(s).substr(x + 1), h);
}

// Frames are drawn through several full-size targets: past 8K the memory
// runs to gigabytes for nothing a screen shows.
static bool size_allowed(int w, int h) {
    // Both limits are needed: 8192x8192 passes the side check, but its 67,108,864 pixels exceed
    // the 33,177,600 allowed, while 7680x4320 meets that number exactly.
    return w <= kMaxFrameSide && h <= kMaxFrameSide && double(w) * h <= double(kMaxFramePixels);
}

// The messages name no option, so that a caller can put its own in front. A size that is well
// formed but too large has already been written to w and h when this returns false.
bool parse_frame_size(const std::string& v, int& w, int& h, std::string& error) {
    if (!parse_size(v, w, h)) {
        error = "'" + v + "' is not WIDTHxHEIGHT (e.g. 1280x720)";
        return false;
    }
    if (!size_allowed(w, h)) {
        error = v + " is too large (at most " + std::to_string(kMaxFrameSide) + " pixels a side and 7680x4320 in all)";
        return false;
    }
    return true;
}

// The unsigned type makes from_chars refuse a minus sign, so "-1" fails while "0" is a valid seed.
// A number past 64 bits sets res.ec and fails as well.
bool parse_seed(const std::string& s, std::uint64_t& out) {
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool parse_options(const std::vector<std::string>& args, CliOptions& out, std::string& error) {
    // Nothing of an earlier parse survives. An option given twice keeps its last value.
    out = CliOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the word after the option and moves i onto it, so the loop does not read it again
        // as an option. The word is taken whatever it looks like: "--script --stats" names a
        // script file "--stats". `a` still refers to the option itself, which the message needs.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after this, so a malformed word later in the line still makes the whole
        // call fail.
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--gles") {
            out.gles = true;
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--user-data") {
            if (!value(out.user_data)) return false;
            // An empty string in CliOptions means the option was not given, so an explicit empty
            // argument has to be refused here or it would be silently ignored. The same holds for
            // --data, --script and --record.
            if (out.user_data.empty()) {
                error = "--user-data needs a folder";
                return false;
            }
        } else if (a == "--data") {
            if (!value(out.data_dir)) return false;
            if (out.data_dir.empty()) {
                error = "--data needs a folder";
                return false;
            }
            out.asset_dir = out.data_dir;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
            if (out.script.empty()) {
                error = "--script needs a file";
                return false;
            }
        } else if (a == "--record") {
            if (!value(out.record)) return false;
            if (out.record.empty()) {
                error = "--record needs a file";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // Parsed into a local first: out.seed is an optional, and it must stay unset unless a
            // whole number was read. That also keeps seed 0 distinct from no seed.
            std::uint64_t s = 0;
            if (!parse_seed(v, s)) {
                error = "--seed: '" + v + "' is not a whole number";
                return false;
            }
            out.seed = s;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parse_frame_size(v, out.width, out.height, error)) {
                error = "--size: " + error;
                return false;
            }
        } else if (a == "--lang") {
            if (!value(v)) return false;
            if (v != "en" && v != "ru") {
                error = "--lang: '" + v + "' is not en or ru";
                return false;
            }
            out.lang = v;
        } else if (a == "--quality") {
            if (!value(v)) return false;
            if (v != "high" && v != "medium" && v != "low") {
                error = "--quality: '" + v + "' is not high, medium or low";
                return false;
            }
            out.quality = v;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "simulated" && v != "none") {
                error = "--ads: '" + v + "' is not simulated or none";
                return false;
            }
            out.ads = v;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked after the loop because the options may come in either order: "--record a --headless"
    // and "--headless --record a" must both be refused.
    if (!out.record.empty() && (out.headless || !out.script.empty())) {
        error = "--record plays in a window: not with --headless or --script";
        return false;
    }
    return true;
}

// A missing folder is no failure here: the error code of status is ignored and only the kind of
// entry counts. If the status cannot be read, for instance because the name is too long, the path
// counts as missing and the attempt to create it supplies the message.
bool check_user_data(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto st = fs::status(dir, ec);
    if (fs::exists(st) && !fs::is_directory(st)) {
        error = "--user-data: '" + dir + "' is not a folder";
        return false;
    }
    if (!fs::exists(st)) {
        fs::create_directories(dir, ec);
        // create_directories makes missing parents too. The second test runs only when it reported
        // no error, and it reuses ec, so the message falls back to "unknown error" when the path
        // is no folder yet no code was set.
        if (ec || !fs::is_directory(dir, ec)) {
            error = "--user-data: cannot make the folder '" + dir + "': " + (ec ? ec.message() : "unknown error");
            return false;
        }
    }
    return true;
}

// The defaults named in this text are written by hand and have to be kept in step with the initial
// values in CliOptions.
std::string usage_text() {
    return "usage: catrun [options]\n"
           "  (no options)        play in a window\n"
           "  --headless          no window, no GPU, no sound device\n"
           "  --user-data DIR     folder of the save file\n"
           "  --seed N            reproducible randomness\n"
           "  --data DIR          folder of the game's data (default: data/ or ../share/catrun\n"
           "                      beside the program, or the CATRUN_DATA variable)\n"
           "  --script FILE       run the commands of FILE, then exit\n"
           "                      (0: every expect held, 1: a failure, 2: malformed script)\n"
           "  --record FILE       play in a window and write what is played to FILE as a\n"
           "                      script that --script replays (the start save beside it)\n"
           "  --size WxH          window or off-screen size in pixels (default 1280x720)\n"
           "  --gles              OpenGL ES 3.0 context instead of OpenGL 3.3 core\n"
           "  --lang en|ru        language\n"
           "  --stats             print frame, timing and renderer statistics at exit\n"
           "  --ads simulated|none  ad service (default simulated)\n"
           "  --quality high|medium|low  start with this graphics preset, as if picked in the settings\n"
           "  --help              this text\n";
}

// The frame size and the GLES choice are not carried over: the frame target takes those from
// CliOptions directly.
GameOptions game_options(const CliOptions& cli) {
    GameOptions o;
    o.headless = cli.headless;
    o.user_data = cli.user_data;
    o.seed = cli.seed;
    o.lang = cli.lang;
    o.ads = cli.ads;
    o.quality = cli.quality;
    o.show_frame_rate = cli.stats;
    // Sound and opening links follow one rule: either --headless or --script turns both off, while
    // --record, which plays in a window, keeps them.
    o.audio_device = !cli.headless && cli.script.empty();
    o.open_urls = !cli.headless && cli.script.empty();
    // Assigned only when given, so that otherwise the folders a fresh GameOptions starts with
    // remain.
    if (!cli.data_dir.empty()) o.data_dir = cli.data_dir;
    if (!cli.asset_dir.empty()) o.asset_dir = cli.asset_dir;
    return o;
}

}  // namespace game
