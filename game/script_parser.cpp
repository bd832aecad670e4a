/*
 * Turns the text of a test script into a list of Command values, or into one error with its line
 * number. parse_script walks the text line by line; parse_line drops the comment, splits the rest
 * at ';' and hands each part to parse_one, which finds the command word in a table and checks its
 * arguments. Nothing is executed here, and a failure at any line empties the result, so a caller
 * gets the whole script or none of it. script_start then reads the leading start commands out of
 * the finished list, relying on the order parse_script has enforced.
 */
#include "game/script_parser.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <algorithm>
#include <map>

#include "game/options.h"
#include "platform/app/key_names.h"

#include "platform/core/json_text.h"
#include "platform/core/number_text.h"

namespace game {

using json = Json;
using Op = Command::Op;

namespace {

constexpr double kMaxWaitSeconds = 24 * 3600;  // a typo like "wait 1e9" should not hang CI
// 86400 seconds times 60 frames gives 5184000, so `frames` and `wait` share one upper limit.
constexpr long kMaxFrames = static_cast<long>(kMaxWaitSeconds) * kScriptFps;

// '\r' counts as space, so a script with CRLF line ends parses the same: the lines are cut at '\n'
// and the '\r' left over is trimmed away.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the next whitespace-separated word off the front of `s`.
std::string_view next_word(std::string_view& s) {
    // Trimming before and after the word means the caller can test `s.empty()` to learn whether
    // anything but space is left. With "  set a 1" the word is "set" and `s` becomes "a 1"; on
    // blank input both are empty.
    s = trim(s);
    size_t end = 0;
    while (end < s.size() && !is_space(s[end])) ++end;
    std::string_view w = s.substr(0, end);
    s.remove_prefix(end);
    s = trim(s);
    return w;
}

// The views point into the caller's text, so they last only as long as that text does; what a
// Command keeps of them is copied into strings.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = trim(s)).empty()) out.push_back(next_word(s));
    return out;
}

// Reads a double, allowing one leading '+'. Infinities and NaN are refused here, so the range
// tests of the callers can compare without a special case: a NaN would pass both `s < 0` and `s >
// max` as false.
bool parse_number(std::string_view s, double& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    return plat::parse_decimal(s, out) && std::isfinite(out);
}

// Design pixels as the game holds them: a float, so that the shortest text
// of a recorded value reads back as exactly that value.
bool parse_float(std::string_view s, float& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    return plat::parse_decimal(s, out) && std::isfinite(out);
}

// The whole text must be a number: "12x" stops at the 'x' and fails the end test, and a value too
// big for a long fails with an error code. from_chars does not accept a leading '+', hence its
// removal.
bool parse_whole(std::string_view s, long& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Builds messages such as "wait takes 1 argument (seconds), got 2 arguments"; `wanted` carries its
// own noun, only the count at the end is inflected here.
std::string arity(std::string_view cmd, const char* wanted, size_t got) {
    return std::string(cmd) + " takes " + wanted + ", got " + std::to_string(got) +
           (got == 1 ? " argument" : " arguments");
}

// The keys are views of string literals, which live as long as the program. Group and AppClose
// have no word of their own: parse_line builds the first for a line with ';', and parse_one makes
// the second out of `app close`.
const std::map<std::string_view, Op>& ops() {
    static const std::map<std::string_view, Op> m = {
        {"wait", Op::Wait},     {"frames", Op::Frames}, {"press", Op::Press},     {"down", Op::Down},
        {"up", Op::Up},         {"drag", Op::Drag},     {"touch", Op::Touch},     {"lift", Op::Lift},
        {"click3d", Op::Click3d}, {"key", Op::Key},     {"draws", Op::Draws},     {"ads", Op::Ads},
        {"set", Op::Set},       {"print", Op::Print},   {"expect", Op::Expect},   {"shot", Op::Shot},
        {"quit", Op::Quit},     {"app", Op::App},       {"resize", Op::Resize},
        {"seed", Op::Seed},     {"size", Op::Size},     {"lang", Op::Lang},       {"quality", Op::Quality},
        {"ad-service", Op::AdService}, {"start-save", Op::StartSave},
    };
    return m;
}

// Values of a script are flat or nearly so; deeper ones are refused before
// parsing, since printing them in a message would recurse without bound.
constexpr int kMaxJsonNesting = 64;

// Shared by `set`, `expect` and a quoted `key`. The depth is tested on the raw text, before the
// parser builds any value from it.
bool parse_json_arg(std::string_view cmd, std::string_view text, json& out, std::string& error) {
    if (plat::json_nests_deeper_than(text, kMaxJsonNesting)) {
        error = std::string(cmd) + ": the JSON value nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    // With exceptions turned off the parser reports bad text as a discarded value, which has to be
    // tested before `out` is used.
    out = json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        error = std::string(cmd) + ": bad JSON " + in_quotes(text);
        return false;
    }
    return true;
}

// The highest finger number a script may name (the app numbers a phone's
// fingers from 1 up, the mouse is 0).
constexpr long kMaxFinger = 99;

// Start commands describe how the game is booted. parse_script uses this test to keep them in
// front of all others, and a new start command must be added here as well as in script_start.
bool is_start(Op op) {
    return op == Op::Seed || op == Op::Size || op == Op::Lang || op == Op::Quality || op == Op::AdService ||
           op == Op::StartSave;
}

// The reports that may share a frame on one line.
bool is_report(Op op) {
    return op == Op::Touch || op == Op::Lift || op == Op::Drag || op == Op::Key || op == Op::App ||
           op == Op::Resize || op == Op::AppClose;
}

// Where `c` first stands at or after `from` outside a JSON string, or npos.
size_t find_outside_strings(std::string_view line, char c, size_t from) {
    bool in_string = false;
    // The scan begins at 0 even when `from` is larger, because whether a character stands inside a
    // string depends on all the quotes before it. Matches before `from` are passed over.
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (in_string) {
            // A backslash inside a string skips the character after it, so in "a\";b" the escaped
            // quote does not end the string and the ';' is not a separator.
            if (ch == '\\') ++i;
            else if (ch == '"') in_string = false;
        } else if (ch == '"') {
            in_string = true;
        } else if (ch == c && i >= from) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The parts of a line between ';' outside JSON strings.
std::vector<std::string_view> split_reports(std::string_view line) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t at; (at = find_outside_strings(line, ';', from)) != std::string_view::npos; from = at + 1)
        parts.push_back(line.substr(from, at - from));
    // The remainder is added even when it is empty, so there is at least one part, and "touch 1
    // 2;" gives two, the second of them empty. parse_line reports that empty part as an error.
    parts.push_back(line.substr(from));
    return parts;
}

// A plain file name: no folder part, nothing that leaves the script's folder.
bool plain_file_name(std::string_view s) {
    if (s.empty() || s == "." || s == "..") return false;
    // The cast to unsigned char keeps bytes above 0x7F, as in UTF-8 names, from looking like
    // negative control characters where char is signed. The backslash is refused on every
    // platform, not just where it separates folders.
    for (char c : s)
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// Declared ahead because parse_line calls it, once for a plain line and once for each part of a
// grouped one.
bool parse_one(std::string_view line, int number, Command& c, std::string& error);

}  // namespace

std::string_view strip_comment(std::string_view line) {
    // When there is no '#' the search gives npos, and substr then keeps the whole line. A '#'
    // counts as a comment even in the middle of a word unless it is in double quotes.
    return line.substr(0, find_outside_strings(line, '#', 0));
}

bool parse_line(std::string_view raw, int number, std::optional<Command>& out, std::string& error) {
    // Clearing `out` first makes the three results distinct: true with a value is a command, true
    // without one is a blank line, false is an error with no value.
    out.reset();
    std::string_view line = trim(strip_comment(raw));
    if (line.empty()) return true;
    const auto parts = split_reports(line);
    // A lone command is stored as itself and not as a group of one, so commands that are no input
    // reports, such as `wait`, are accepted here.
    if (parts.size() == 1) {
        Command c;
        if (!parse_one(line, number, c, error)) return false;
        out = std::move(c);
        return true;
    }
    // Each part is parsed as a full command first and then checked for being a report. All the
    // parts keep the line number of the group, and parse_one never makes a Group, so groups do not
    // nest.
    Command group;
    group.op = Op::Group;
    group.line = number;
    group.source = std::string(line);
    for (size_t i = 0; i < parts.size(); ++i) {
        Command c;
        if (trim(parts[i]).empty()) {
            error = "an empty report between ';'";
            return false;
        }
        if (!parse_one(parts[i], number, c, error)) return false;
        if (!is_report(c.op)) {
            error = "only touch, lift, drag, key, app and resize share a line with ';', not " +
                    in_quotes(trim(parts[i]).substr(0, trim(parts[i]).find(' ')));
            return false;
        }
        // The position is compared with the last index: "touch 5 5; app close" is accepted, "app
        // close; touch 5 5" is not. The runner depends on this, since it runs no frame after the
        // close.
        if (c.op == Op::AppClose && i + 1 < parts.size()) {
            error = "app close ends the game: nothing may follow it on its line";
            return false;
        }
        group.group.push_back(std::move(c));
    }
    out = std::move(group);
    return true;
}

namespace {

// The values are written as they are read, so `out` may hold a new x when y turns out to be bad.
// That does no harm because a command that fails to parse is dropped by parse_line.
bool parse_point(std::string_view cmd, std::string_view x, std::string_view y, glm::vec2& out, std::string& error) {
    const std::string_view texts[2] = {x, y};
    float* values[2] = {&out.x, &out.y};
    for (int i = 0; i < 2; ++i)
        if (!parse_float(texts[i], *values[i])) {
            error = std::string(cmd) + ": " + in_quotes(texts[i]) + " is not a number";
            return false;
        }
    return true;
}

bool parse_finger(std::string_view cmd, std::string_view text, int& out, std::string& error) {
    long f = 0;
    // The number is read as a long and checked against 0 to 99 before it is narrowed to int; on
    // failure `out` keeps its old value.
    if (!parse_whole(text, f) || f < 0 || f > kMaxFinger) {
        error = std::string(cmd) + ": " + in_quotes(text) + " is not a finger (0 to " + std::to_string(kMaxFinger) + ")";
        return false;
    }
    out = int(f);
    return true;
}

// `key NAME`: the name as SDL spells it, words and all ("Left Shift", "AC
// Back"), or as a JSON text when it holds a '#', a ';' or a quote.
bool parse_key(std::string_view rest, Command& c, std::string& error) {
    // An unquoted name is put together again from its words with one space between them, so "Left
    // Shift" becomes "Left Shift". This appends to `c.text`, which must be empty on entry.
    rest = trim(rest);
    if (!rest.empty() && rest.front() == '"') {
        json name;
        if (!parse_json_arg("key", rest, name, error)) return false;
        if (!name.is_string()) {
            error = "key: " + in_quotes(rest) + " is not a key name";
            return false;
        }
        c.text = name.get<std::string>();
    } else {
        for (auto w : words(rest)) c.text += (c.text.empty() ? "" : " ") + std::string(w);
    }
    // Catches both a bare `key` and the quoted empty text, before the name is looked up.
    if (c.text.empty()) {
        error = "key takes a key name";
        return false;
    }
    if (!plat::is_key_name(c.text)) {
        error = "key: " + in_quotes(c.text) + " is not a key name (names as SDL spells them: Left, Space, Escape, AC Back ...)";
        return false;
    }
    return true;
}

// Parses one command without its comment and without ';'. `c` must be freshly made, since fields
// that a command does not mention keep their defaults and some cases append. Three kinds of
// command branch off early because their arguments are not simple words: `set` and `expect` take a
// JSON value, `key` takes a name with spaces.
bool parse_one(std::string_view text, int number, Command& c, std::string& error) {
    const std::string_view line = trim(text);
    c.line = number;
    c.source = std::string(line);
    std::string_view rest = line;
    const std::string_view cmd = next_word(rest);
    auto it = ops().find(cmd);
    if (it == ops().end()) {
        error = "unknown command " + in_quotes(cmd);
        return false;
    }
    c.op = it->second;

    if (c.op == Op::Set || c.op == Op::Expect) {
        // Only the expression is a single word. All that follows stays in `rest` as the JSON
        // value, so the value may contain spaces, as in [1, 2, 3].
        const std::string_view expr = next_word(rest);
        if (expr.empty() || rest.empty()) {
            error = std::string(cmd) + " takes an expression and a JSON value";
            return false;
        }
        if (!parse_expr(expr, c.expr, error)) {
            error = std::string(cmd) + ": " + error;
            return false;
        }
        if (!parse_json_arg(cmd, rest, c.value, error)) return false;
        if (c.op == Op::Set) {
            // A tree and the `exists` property can be read but not written, so the script is
            // refused here rather than failing halfway through a run.
            if (c.expr.kind == Expr::Kind::Tree || c.expr.prop == "exists") {
                error = "set: " + c.expr.text + " cannot be set";
                return false;
            }
            const json& v = c.value;
            bool ok = v.is_null() || v.is_boolean() || v.is_number() || v.is_string();
            // An array must hold 2 to 4 numbers: [1, 2] passes, while [1], [1, "a"] and an object
            // are refused with their text in the message. `expect` skips this test and may compare
            // with any JSON value.
            if (v.is_array() && v.size() >= 2 && v.size() <= 4) {
                ok = true;
                for (const auto& e : v) ok = ok && e.is_number();
            }
            if (!ok) {
                error = "set: a value is null, a flag, a number, a text or 2 to 4 numbers, not " + v.dump();
                return false;
            }
        }
        return true;
    }

    if (c.op == Op::Key) return parse_key(rest, c, error);

    const auto args = words(rest);
    // Checks the argument count and fills in the message. The cases below call it, or test the
    // size themselves, before they index `args`.
    auto want = [&](size_t n, const char* what) {
        if (args.size() == n) return true;
        error = arity(cmd, what, args.size());
        return false;
    };

    switch (c.op) {
        case Op::Wait: {
            if (!want(1, "1 argument (seconds)")) return false;
            double s = 0;
            if (!parse_number(args[0], s)) {
                error = "wait: " + in_quotes(args[0]) + " is not a number of seconds";
                return false;
            }
            if (s < 0 || s > kMaxWaitSeconds) {
                error = "wait: " + in_quotes(args[0]) + " is out of range (0 to 86400 seconds)";
                return false;
            }
            // Rounds to the nearest frame at 60 a second: `wait 0.5` is 30 frames, `wait 0.01` is
            // 0.6 and becomes 1, and `wait 0.008` is 0.48 and becomes 0, which runs no frame at
            // all.
            c.frames = std::lround(s * kScriptFps);
            break;
        }
        case Op::Frames: {
            if (!want(1, "1 argument (a frame count)")) return false;
            if (!parse_whole(args[0], c.frames)) {
                error = "frames: " + in_quotes(args[0]) + " is not a whole number of frames";
                return false;
            }
            if (c.frames < 0 || c.frames > kMaxFrames) {
                error = "frames: " + in_quotes(args[0]) + " is out of range";
                return false;
            }
            break;
        }
        case Op::Press:
        case Op::Down:
        case Op::Up:
        case Op::Click3d:
            // The path is only stored. Whether a node stands there is known when the runner
            // reaches the command, since the tree changes while the game runs.
            if (!want(1, "1 argument (a node path)")) return false;
            c.text = std::string(args[0]);
            break;
        case Op::App: {
            // Closing is no plat::AppEvent, so it is turned into an op of its own before the event
            // table is searched.
            if (args.size() == 1 && args[0] == "close") {
                c.op = Op::AppClose;
                break;
            }
            if (!want(1, "1 argument (background, foreground, focus-lost, focus-gained or close)")) return false;
            static const std::map<std::string_view, plat::AppEvent> events = {
                {"background", plat::AppEvent::Background},
                {"foreground", plat::AppEvent::Foreground},
                {"focus-lost", plat::AppEvent::FocusLost},
                {"focus-gained", plat::AppEvent::FocusGained}};
            auto e = events.find(args[0]);
            if (e == events.end()) {
                error = "app: unknown event " + in_quotes(args[0]) +
                        " (background, foreground, focus-lost, focus-gained or close)";
                return false;
            }
            c.app_event = e->second;
            break;
        }
        case Op::Resize:
        case Op::Size: {
            long w = 0, h = 0;
            // The same two fields are filled from two spellings: `resize 1280 720` takes two words
            // during the run, `size 1280x720` takes one word at the start.
            if (c.op == Op::Resize) {
                if (!want(2, "2 arguments (width and height in pixels)")) return false;
                if (!parse_whole(args[0], w) || !parse_whole(args[1], h) || w <= 0 || h <= 0 || w > kMaxFrameSide ||
                    h > kMaxFrameSide) {
                    error = "resize: " + in_quotes(rest) + " is not a width and a height of 1 to " +
                            std::to_string(kMaxFrameSide) + " pixels";
                    return false;
                }
            } else {
                if (!want(1, "1 argument (WIDTHxHEIGHT)")) return false;
                int iw = 0, ih = 0;
                if (!parse_frame_size(std::string(args[0]), iw, ih, error)) {
                    error = "size: " + error;
                    return false;
                }
                w = iw, h = ih;
            }
            c.width = int(w), c.height = int(h);
            break;
        }
        case Op::Seed:
            if (!want(1, "1 argument (a whole number)")) return false;
            if (!parse_seed(std::string(args[0]), c.seed)) {
                error = "seed: " + in_quotes(args[0]) + " is not a whole number of 0 or more";
                return false;
            }
            break;
        case Op::Lang:
        case Op::Quality:
        case Op::AdService: {
            static const std::map<Op, std::vector<std::string_view>> allowed = {
                {Op::Lang, {"en", "ru"}}, {Op::Quality, {"high", "medium", "low"}}, {Op::AdService, {"simulated", "none"}}};
            // The three ops that lead here all have an entry in the table, so at() does not throw;
            // an op added to these case labels needs an entry too.
            const auto& values = allowed.at(c.op);
            std::string list;
            for (auto v : values) list += (list.empty() ? "" : ", ") + std::string(v);
            if (args.size() != 1 || std::find(values.begin(), values.end(), args[0]) == values.end()) {
                error = std::string(cmd) + " takes one of " + list;
                return false;
            }
            c.text = std::string(args[0]);
            break;
        }
        case Op::StartSave:
            if (!want(1, "1 argument (a file beside the script, or none)")) return false;
            if (args[0] != "none" && !plain_file_name(args[0])) {
                error = "start-save: " + in_quotes(args[0]) + " is not a plain file name (the file stands beside the script)";
                return false;
            }
            // "none" is stored as the empty text, which script_start passes on as a value that is
            // set but empty. That differs from a script without `start-save`, where the field
            // stays unset.
            c.text = args[0] == "none" ? "" : std::string(args[0]);
            break;
        case Op::Shot:
            if (!want(1, "1 argument (a PNG file)")) return false;
            c.text = std::string(args[0]);
            break;
        case Op::Print:
            if (!want(1, "1 argument (an expression)")) return false;
            if (!parse_expr(args[0], c.expr, error)) {
                error = "print: " + error;
                return false;
            }
            break;
        case Op::Touch:
        case Op::Lift:
            // Without the third argument the finger keeps its default of 0.
            if (args.size() != 2 && args.size() != 3) {
                error = arity(cmd, "2 or 3 arguments (x and y in design pixels, a finger)", args.size());
                return false;
            }
            if (!parse_point(cmd, args[0], args[1], c.xy, error)) return false;
            if (args.size() == 3 && !parse_finger(cmd, args[2], c.finger, error)) return false;
            break;
        case Op::Drag:
            // DX DY, DX DY F, DX DY X Y, DX DY X Y F.
            if (args.size() < 2 || args.size() > 5) {
                error = arity(cmd, "2 to 5 arguments (the motion, where the finger is then, a finger)", args.size());
                return false;
            }
            if (!parse_point(cmd, args[0], args[1], c.xy, error)) return false;
            // The count alone decides the meaning: with three arguments the last is a finger, with
            // four the last two are a point. `drag 10 0 100 200 2` is a motion of (10, 0) that
            // ends at (100, 200) with finger 2, while `drag 10 0 2` leaves `at` unset and the
            // runner works out the end point.
            if (args.size() >= 4) {
                glm::vec2 at;
                if (!parse_point(cmd, args[2], args[3], at, error)) return false;
                c.at = at;
            }
            if ((args.size() == 3 || args.size() == 5) && !parse_finger(cmd, args.back(), c.finger, error)) return false;
            break;
        case Op::Draws:
            if (args.empty()) {
                error = "draws takes at least one whole number";
                return false;
            }
            for (auto a : args) {
                long v = 0;
                // A long can be wider than an int, so the 32-bit range is tested before the cast.
                if (!parse_whole(a, v) || v < INT32_MIN || v > INT32_MAX) {
                    error = "draws: " + in_quotes(a) + " is not a whole number";
                    return false;
                }
                c.draws.push_back(static_cast<int>(v));
            }
            break;
        case Op::Ads: {
            if (!want(1, "1 argument (ok, none, skip or fail)")) return false;
            auto m = plat::SimulatedAdService::parse_mode(args[0]);
            if (!m) {
                error = "ads: unknown mode " + in_quotes(args[0]) + " (ok, none, skip or fail)";
                return false;
            }
            c.ad_mode = *m;
            break;
        }
        case Op::Quit:
            if (!want(0, "no argument")) return false;
            break;
        default: break;
    }
    return true;
}

}  // namespace

// Builds the list and enforces the rules that span lines: each start command stands at most once,
// and all of them come before the first other command.
bool parse_script(std::string_view text, std::vector<Command>& out, ScriptError& error) {
    out.clear();
    size_t pos = 0;
    for (int number = 1;; ++number) {
        // The last line needs no '\n'. When the text does end in one, a final empty line is parsed
        // as well; it yields no command and so changes nothing.
        const size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        std::optional<Command> c;
        std::string message;
        if (!parse_line(line, number, c, message)) {
            error = {number, message};
            out.clear();
            return false;
        }
        if (c && is_start(c->op)) {
            // Both tests look only at commands already stored, so blank and comment lines may
            // stand between start commands. `seed 1` then `seed 2` is reported as repeated; `wait
            // 1` then `seed 1` as late. When both hold, the repeat is the one named.
            const bool repeated = std::any_of(out.begin(), out.end(), [&](const Command& o) { return o.op == c->op; });
            const bool late = std::any_of(out.begin(), out.end(), [](const Command& o) { return !is_start(o.op); });
            if (repeated || late) {
                error = {number, c->source + ": " + (repeated ? "the start names this once" :
                                                                "the start comes before every other command (it is read before the game starts)")};
                out.clear();
                return false;
            }
        }
        if (c) out.push_back(std::move(*c));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return true;
}

// Collects the start commands and stops at the first other one, which is enough because
// parse_script lets none follow it. Fields not named by the script stay unset.
ScriptStart script_start(const std::vector<Command>& commands) {
    ScriptStart st;
    for (const Command& c : commands) {
        switch (c.op) {
            case Op::Seed: st.seed = c.seed; break;
            case Op::Size: st.width = c.width, st.height = c.height; break;
            case Op::Lang: st.lang = c.text; break;
            case Op::Quality: st.quality = c.text; break;
            case Op::AdService: st.ads = c.text; break;
            case Op::StartSave: st.start_save = c.text; break;
            default: return st;
        }
    }
    return st;
}

}  // namespace game
