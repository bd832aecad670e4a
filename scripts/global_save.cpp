// The save file: one line of compact JSON, {"/root/G": {the saved keys}}, written
// whole and atomically after every change worth keeping.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/json_text.h"
#include "platform/core/number_text.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/storage.h"
#include "scripts/global.h"
#include "scripts/prostheses.h"

namespace game {

namespace {

using Member = std::variant<double Global::*, bool Global::*, std::string Global::*>;

struct SavedKey {
    std::string key;
    Member member;
};

// Written after the saved keys, only while the market's loot waits to be taken.
constexpr const char* kPendingLootKey = "lotsPending";
// Written after them, only while a run is under way and not yet banked:
// {"coins": whole run coins, "score": the run's score}.
constexpr const char* kRunSoFarKey = "runSoFar";

// The file's keys, in the order they are written: the prostheses' keys, row by
// row in each row's own order, between "quality" and "ChipLVL".
std::vector<SavedKey> saved_keys() {
    std::vector<SavedKey> keys = {
        {"gold", &Global::gold},
        {"rubber", &Global::rubber},
        {"plastic", &Global::plastic},
        {"iron", &Global::iron},
        {"coins", &Global::coins},
        {"DistanceRecord", &Global::DistanceRecord},
        {"quality", &Global::quality},
    };
    for (const Prosthesis& p : kProstheses) {
        const std::string stem = p.field_stem;
        for (const char* c = p.save_order; *c; ++c) {
            if (*c == 'L') keys.push_back({stem + "LVL", p.level});
            else if (*c == 'B') keys.push_back({stem + "Buy", p.bought});
            else keys.push_back({stem + "Active", p.equipped});
        }
    }
    keys.insert(keys.end(), {
        {"ChipLVL", &Global::ChipLVL},
        {"CHID0bool", &Global::CHID0bool},
        {"CHID1bool", &Global::CHID1bool},
        {"CHID2bool", &Global::CHID2bool},
        {"CHID3bool", &Global::CHID3bool},
        {"chipset", &Global::chipset},
        {"Ssound", &Global::Ssound},
        {"scoreboost", &Global::scoreboost},
        {"armor", &Global::armor},
        {"Control_swipe_type", &Global::Control_swipe_type},
        {"first_play", &Global::first_play},
        {"rated", &Global::rated},
    });
    return keys;
}
const std::vector<SavedKey> kSaved = saved_keys();

// Plain decimal, shortest text that reads back as the same value.
void write_number(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0;  // JSON has no infinity; never write an unreadable file
    if (v == 0) v = 0;             // "-0" would read back as 0 and the file would not be stable
    out += plat::shortest_fixed_text(v);
}

// The whole of `t` is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view t) {
    size_t i = 0;
    auto digits = [&] {
        size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

// A number too large for a double is valid JSON, but the parser refuses the
// whole text for it. Such numbers become null, a wrong type, so that only
// their fields are left as they were and the rest of the file still loads.
std::string without_overflowing_numbers(std::string_view text) {
    std::string out;
    bool in_string = false, escaped = false;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            out += c;
            ++i;
            continue;
        }
        if (c == '"') in_string = true;
        if (c != '-' && !(c >= '0' && c <= '9')) {
            out += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && text[end] != '\0' && std::strchr("0123456789+-.eE", text[end])) ++end;
        std::string token(text.substr(i, end - i));
        // Anything else stays as it is, for the parser to judge.
        bool overflows = is_json_number(token) && std::isinf(std::strtod(token.c_str(), nullptr));
        out += overflows ? "null" : token;
        i = end;
    }
    return out;
}

// No saved value nests: the file is an object of objects. Deeper text is a
// damaged file, refused before parsing, since copying a parsed value deeply
// nested would recurse without bound.
constexpr int kMaxNesting = 32;

// A string the parser would refuse (bytes that are not UTF-8, a lone
// surrogate escape, a raw control character) would make the whole file
// unreadable. As a value it becomes null, a wrong type, so only its field
// keeps its value; as a key it becomes one that names no field.
std::string without_broken_strings(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        size_t end = i + 1;
        for (bool escaped = false; end < text.size(); ++end) {
            if (escaped) escaped = false;
            else if (text[end] == '\\') escaped = true;
            else if (text[end] == '"') break;
        }
        if (end >= text.size()) {  // never closed: the parser judges the rest
            out.append(text.substr(i));
            break;
        }
        std::string_view token = text.substr(i, end + 1 - i);
        if (nlohmann::json::accept(token)) {
            out.append(token);
        } else {
            size_t next = end + 1;
            while (next < text.size() && text[next] != '\0' && std::strchr(" \t\r\n", text[next])) ++next;
            const bool is_key = next < text.size() && text[next] == ':';
            out += is_key ? "\"\\ufffd\"" : "null";
        }
        i = end + 1;
    }
    return out;
}

// Whole numbers within what play reaches; anything else is no run at all.
std::optional<Global::RunSoFar> read_run_so_far(const nlohmann::json& v) {
    if (!v.is_object()) return std::nullopt;
    auto whole = [&](const char* key) -> std::optional<double> {
        auto it = v.find(key);
        if (it == v.end() || !it->is_number()) return std::nullopt;
        const double d = it->get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return std::clamp(std::floor(d), 0.0, Global::kMaxCount);
    };
    const auto coins = whole("coins"), score = whole("score");
    if (!coins || !score) return std::nullopt;
    return Global::RunSoFar{*coins, *score};
}

}  // namespace

std::string Global::save() const {
    std::string out = "{";
    out += nlohmann::json(kSaveKey).dump();
    out += ":{";
    bool first = true;
    for (const SavedKey& k : kSaved) {
        if (!first) out += ',';
        first = false;
        out += nlohmann::json(k.key).dump();
        out += ':';
        std::visit(
            [&](auto m) {
                const auto& v = this->*m;
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, double>) write_number(out, v);
                else if constexpr (std::is_same_v<T, bool>) out += v ? "true" : "false";
                else out += nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            },
            k.member);
    }
    // Loot paid for and not yet taken rides along with the balance that paid
    // for it; without any, the file keeps its saved keys alone.
    if (!lotsPending.empty()) {
        out += ",\"";
        out += kPendingLootKey;
        out += "\":";
        write_loot(out, lotsPending);
    }
    // The run so far rides along while it is not banked; never after `die`
    // has added it, so it is banked exactly once.
    if (run_unbanked && in_game) {
        out += ",\"";
        out += kRunSoFarKey;
        out += "\":{\"coins\":";
        write_number(out, double(std::max(0LL, count(coins_timeless))));
        out += ",\"score\":";
        write_number(out, score);
        out += '}';
    }
    out += "}}\n";
    return out;
}

void Global::save_main() {
    if (!node || !node->tree()) return;
    plat::Storage* st = node->tree()->services().storage;
    if (!st) return;
    // Another game owns the folder: what it saves is not ours to replace.
    if (st->in_use_elsewhere()) return tell_player("_save_in_use");
    // The player's file is there but cannot be read: never write over it.
    if (file_unreadable_) return;
    // An unreadable file that could not be moved aside at load is never
    // replaced: try again now, and hold the save back while it stays.
    if (unreadable_in_place_) {
        if (st->exists(kSaveFile) && !st->keep_aside(kSaveFile, "unreadable")) return tell_player("_save_unreadable");
        unreadable_in_place_ = false;
    }
    // Written off the frame; a failed write leaves the previous file whole,
    // keeps this state for the next try and is told to the player.
    st->write_later(kSaveFile, save());
}

void Global::save_and_wait() {
    save_main();
    if (!node || !node->tree()) return;
    if (plat::Storage* st = node->tree()->services().storage) st->flush();
    note_failed_writes();
}

void Global::note_failed_writes() {
    plat::Storage* st = node && node->tree() ? node->tree()->services().storage : nullptr;
    if (!st || st->take_failures() == 0) return;
    tell_player("_save_failed");
}

void Global::clamp_counts() {
    for (double* c : {&gold, &rubber, &plastic, &iron, &coins, &scoreboost, &armor})
        *c = kCountOffset + std::clamp(double(count(*c)), 0.0, kMaxCount);
    DistanceRecord = std::clamp(std::floor(DistanceRecord), 0.0, kMaxCount);
}

Global::LoadResult Global::load_text(std::string_view text) {
    // The save object's members in file order, as the parser meets them, so
    // that a repeated key is applied at each of its places. A later
    // "/root/G" replaces an earlier one, as it does in the parsed result.
    using Event = nlohmann::json::parse_event_t;
    std::vector<std::pair<std::string, nlohmann::json>> members;
    std::string top_key, member_key;
    auto collect = [&](int depth, Event ev, nlohmann::json& parsed) {
        if (depth == 1 && ev == Event::key) {
            top_key = parsed.get<std::string>();
            if (top_key == kSaveKey) members.clear();
        } else if (depth == 2 && top_key == kSaveKey) {
            if (ev == Event::key) member_key = parsed.get<std::string>();
            else if (ev == Event::value || ev == Event::object_end || ev == Event::array_end)
                members.emplace_back(member_key, parsed);
        }
        return true;
    };
    if (plat::json_nests_deeper_than(text, kMaxNesting)) return LoadResult::Unreadable;
    nlohmann::json j =
        nlohmann::json::parse(without_overflowing_numbers(without_broken_strings(text)), collect, false);
    if (j.is_discarded() || !j.is_object()) return LoadResult::Unreadable;
    auto it = j.find(kSaveKey);
    if (it == j.end() || !it->is_object()) return LoadResult::Unreadable;
    lotsPending.clear();  // a file without the key has nothing pending
    run_in_file_.reset();
    for (const auto& [key, value] : members) {
        if (key == kPendingLootKey) {
            lotsPending = read_loot(value);
            continue;
        }
        if (key == kRunSoFarKey) {
            run_in_file_ = read_run_so_far(value);
            continue;
        }
        for (const SavedKey& k : kSaved) {
            if (key != k.key) continue;
            // A value of the wrong type leaves the field as it was. (`v`, not
            // the binding: clang before 16 cannot capture a binding in a lambda.)
            const nlohmann::json& v = value;
            std::visit(
                [&](auto m) {
                    auto& field = this->*m;
                    using T = std::decay_t<decltype(field)>;
                    if constexpr (std::is_same_v<T, double>) {
                        if (v.is_number()) {
                            double d = v.get<double>();
                            if (std::isfinite(d)) field = d;
                        }
                    } else if constexpr (std::is_same_v<T, bool>) {
                        if (v.is_boolean()) field = v.get<bool>();
                    } else {
                        if (v.is_string()) field = v.get<std::string>();
                    }
                },
                k.member);
            break;
        }
    }
    clamp_levels();
    make_slots_agree();
    clamp_counts();
    return LoadResult::Loaded;
}

void Global::load_game() {
    if (!node || !node->tree()) return;
    plat::Storage* st = node->tree()->services().storage;
    if (!st) return;
    std::string text;
    switch (st->load(kSaveFile, text)) {
        case plat::Storage::ReadStatus::Missing: file_unreadable_ = false; return;  // a new game
        case plat::Storage::ReadStatus::Failed:
            file_unreadable_ = true;
            tell_player("_save_unreadable");
            return;
        case plat::Storage::ReadStatus::Ok: file_unreadable_ = false; break;
    }
    if (load_text(text) == LoadResult::Unreadable) {
        // Not the game's own data: keep it aside, so that the next save
        // does not destroy what the player had.
        unreadable_in_place_ = !st->keep_aside(kSaveFile, "unreadable");
        // It stays where the saves go (a read-only folder): nothing is saved
        // over it, and the player hears so, as for the other failures.
        if (unreadable_in_place_) tell_player("_save_unreadable");
    }
}

void Global::bank_run_left_behind() {
    if (!run_in_file_) return;
    const RunSoFar run = *run_in_file_;
    run_in_file_.reset();
    plat::Storage* st = node && node->tree() ? node->tree()->services().storage : nullptr;
    // Another game owns the folder: the run there is its own, still under way.
    if (!st || st->in_use_elsewhere()) return;
    coins += run.coins;
    clamp_counts();
    if (run.score > DistanceRecord) DistanceRecord = run.score;
    save_main();
}

void Global::die() {
    run_unbanked = false;  // banked by the caller; this save must not hold it again
    double whole = std::floor(score);
    if (whole > DistanceRecord) {
        DistanceRecord = whole;
        score = whole;
    }
    save_main();
}

}  // namespace game
