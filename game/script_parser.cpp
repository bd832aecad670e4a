#include "game/script_parser.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <map>

#include "platform/core/json_text.h"

namespace game {

using json = Json;
using Op = Command::Op;

namespace {

constexpr double kMaxWaitSeconds = 24 * 3600;  // a typo like "wait 1e9" should not hang CI
constexpr long kMaxFrames = static_cast<long>(kMaxWaitSeconds) * kScriptFps;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the next whitespace-separated word off the front of `s`.
std::string_view next_word(std::string_view& s) {
    s = trim(s);
    size_t end = 0;
    while (end < s.size() && !is_space(s[end])) ++end;
    std::string_view w = s.substr(0, end);
    s.remove_prefix(end);
    s = trim(s);
    return w;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    while (!(s = trim(s)).empty()) out.push_back(next_word(s));
    return out;
}

bool parse_number(std::string_view s, double& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}

bool parse_whole(std::string_view s, long& out) {
    if (s.empty()) return false;
    if (s.front() == '+') s.remove_prefix(1);
    auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string arity(std::string_view cmd, const char* wanted, size_t got) {
    return std::string(cmd) + " takes " + wanted + ", got " + std::to_string(got) +
           (got == 1 ? " argument" : " arguments");
}

const std::map<std::string_view, Op>& ops() {
    static const std::map<std::string_view, Op> m = {
        {"wait", Op::Wait},     {"frames", Op::Frames}, {"press", Op::Press},     {"down", Op::Down},
        {"up", Op::Up},         {"drag", Op::Drag},     {"touch", Op::Touch},     {"lift", Op::Lift},
        {"click3d", Op::Click3d}, {"key", Op::Key},     {"draws", Op::Draws},     {"ads", Op::Ads},
        {"set", Op::Set},       {"print", Op::Print},   {"expect", Op::Expect},   {"shot", Op::Shot},
        {"quit", Op::Quit},     {"app", Op::App},
    };
    return m;
}

// Values of a script are flat or nearly so; deeper ones are refused before
// parsing, since printing them in a message would recurse without bound.
constexpr int kMaxJsonNesting = 64;

bool parse_json_arg(std::string_view cmd, std::string_view text, json& out, std::string& error) {
    if (plat::json_nests_deeper_than(text, kMaxJsonNesting)) {
        error = std::string(cmd) + ": the JSON value nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    out = json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        error = std::string(cmd) + ": bad JSON " + quoted(text);
        return false;
    }
    return true;
}

}  // namespace

std::string_view strip_comment(std::string_view line) {
    bool in_string = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

bool parse_line(std::string_view raw, int number, std::optional<Command>& out, std::string& error) {
    out.reset();
    std::string_view line = trim(strip_comment(raw));
    if (line.empty()) return true;

    Command c;
    c.line = number;
    c.source = std::string(line);
    std::string_view rest = line;
    const std::string_view cmd = next_word(rest);
    auto it = ops().find(cmd);
    if (it == ops().end()) {
        error = "unknown command " + quoted(cmd);
        return false;
    }
    c.op = it->second;

    if (c.op == Op::Set || c.op == Op::Expect) {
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
            if (c.expr.kind == Expr::Kind::Tree || c.expr.prop == "exists") {
                error = "set: " + c.expr.text + " cannot be set";
                return false;
            }
            const json& v = c.value;
            bool ok = v.is_null() || v.is_boolean() || v.is_number() || v.is_string();
            if (v.is_array() && v.size() >= 2 && v.size() <= 4) {
                ok = true;
                for (const auto& e : v) ok = ok && e.is_number();
            }
            if (!ok) {
                error = "set: a value is null, a flag, a number, a text or 2 to 4 numbers, not " + v.dump();
                return false;
            }
        }
        out = std::move(c);
        return true;
    }

    const auto args = words(rest);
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
                error = "wait: " + quoted(args[0]) + " is not a number of seconds";
                return false;
            }
            if (s < 0 || s > kMaxWaitSeconds) {
                error = "wait: " + quoted(args[0]) + " is out of range (0 to 86400 seconds)";
                return false;
            }
            c.frames = std::lround(s * kScriptFps);
            break;
        }
        case Op::Frames: {
            if (!want(1, "1 argument (a frame count)")) return false;
            if (!parse_whole(args[0], c.frames)) {
                error = "frames: " + quoted(args[0]) + " is not a whole number of frames";
                return false;
            }
            if (c.frames < 0 || c.frames > kMaxFrames) {
                error = "frames: " + quoted(args[0]) + " is out of range";
                return false;
            }
            break;
        }
        case Op::Press:
        case Op::Down:
        case Op::Up:
        case Op::Click3d:
            if (!want(1, "1 argument (a node path)")) return false;
            c.text = std::string(args[0]);
            break;
        case Op::Key:
            // A few key names hold a space: "AC Back" (a phone's Back key), "Keypad Enter".
            if (args.size() == 2 && (args[0] == "AC" || args[0] == "Keypad")) {
                c.text = std::string(args[0]) + " " + std::string(args[1]);
                break;
            }
            if (!want(1, "1 argument (a key name)")) return false;
            c.text = std::string(args[0]);
            break;
        case Op::App: {
            if (!want(1, "1 argument (background, foreground, focus-lost or focus-gained)")) return false;
            static const std::map<std::string_view, plat::AppEvent> events = {
                {"background", plat::AppEvent::Background},
                {"foreground", plat::AppEvent::Foreground},
                {"focus-lost", plat::AppEvent::FocusLost},
                {"focus-gained", plat::AppEvent::FocusGained}};
            auto e = events.find(args[0]);
            if (e == events.end()) {
                error = "app: unknown event " + quoted(args[0]) + " (background, foreground, focus-lost or focus-gained)";
                return false;
            }
            c.app_event = e->second;
            break;
        }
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
        case Op::Drag:
        case Op::Touch:
        case Op::Lift: {
            if (!want(2, "2 arguments (x and y in design pixels)")) return false;
            double x = 0, y = 0;
            for (int i = 0; i < 2; ++i) {
                if (!parse_number(args[i], i == 0 ? x : y)) {
                    error = std::string(cmd) + ": " + quoted(args[i]) + " is not a number";
                    return false;
                }
            }
            c.xy = {static_cast<float>(x), static_cast<float>(y)};
            break;
        }
        case Op::Draws:
            if (args.empty()) {
                error = "draws takes at least one whole number";
                return false;
            }
            for (auto a : args) {
                long v = 0;
                if (!parse_whole(a, v) || v < INT32_MIN || v > INT32_MAX) {
                    error = "draws: " + quoted(a) + " is not a whole number";
                    return false;
                }
                c.draws.push_back(static_cast<int>(v));
            }
            break;
        case Op::Ads: {
            if (!want(1, "1 argument (ok, none, skip or fail)")) return false;
            auto m = plat::SimulatedAdService::parse_mode(args[0]);
            if (!m) {
                error = "ads: unknown mode " + quoted(args[0]) + " (ok, none, skip or fail)";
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
    out = std::move(c);
    return true;
}

bool parse_script(std::string_view text, std::vector<Command>& out, ScriptError& error) {
    out.clear();
    size_t pos = 0;
    for (int number = 1;; ++number) {
        const size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        std::optional<Command> c;
        std::string message;
        if (!parse_line(line, number, c, message)) {
            error = {number, message};
            out.clear();
            return false;
        }
        if (c) out.push_back(std::move(*c));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return true;
}

}  // namespace game
