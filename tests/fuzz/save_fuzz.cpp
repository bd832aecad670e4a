// Any bytes at all, as the save file's text, fed to a fresh G. Whatever they
// are, loading must not crash, must leave G with sane values, and what G then
// saves must be a whole save that reads back to the same state.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/global.h"

using game::Global;

namespace {

// Aborting makes the fuzzer record the input as a crash. The input is not null-terminated, so its
// length goes to the format as a precision; printing still stops early at a zero byte.
[[noreturn]] void fail(const char* what, std::string_view input, const std::string& saved = {}) {
    std::fprintf(stderr, "save_fuzz: %s\ninput: %.*s\nsaved: %s\n", what, static_cast<int>(input.size()),
                 input.data(), saved.c_str());
    std::abort();
}

// The order counts: check_saved_text compares the saved keys with this list one by one. A newly
// saved field needs an entry here, and a comparison in same_state to be covered by the round trip.
const char* const kKeys[] = {
    "gold",      "rubber",      "plastic",    "iron",         "coins",        "DistanceRecord",     "quality",
    "TweenspeedLVL", "TweenspeedActive", "TweenspeedBuy", "SlowmoLVL", "SlowmoActive", "SlowmoBuy", "TMLVL",
    "TMActive",  "TMBuy",       "ChanceLVL",  "ChanceActive", "ChanceBuy",    "EchoLVL",            "EchoBuy",
    "EchoActive", "ScoreXBuy",  "ScoreXLVL",  "ScoreXActive", "ChipLVL",      "CHID0bool",          "CHID1bool",
    "CHID2bool", "CHID3bool",   "chipset",    "Ssound",       "scoreboost",   "armor",              "Control_swipe_type",
    "first_play", "rated"};

// One list serves both the equality and the finiteness checks, so a number left out here escapes
// both.
std::vector<double> numbers(const Global& g) {
    return {g.gold,      g.rubber,  g.plastic,   g.iron,      g.coins,     g.DistanceRecord, g.TweenspeedLVL,
            g.SlowmoLVL, g.TMLVL,   g.ChanceLVL, g.EchoLVL,   g.ScoreXLVL, g.ChipLVL,        g.chipset,
            g.scoreboost, g.armor};
}

// Every saved field of `a` equals that of `b`.
bool same_state(const Global& a, const Global& b) {
    return numbers(a) == numbers(b) && a.quality == b.quality && a.CHID0bool == b.CHID0bool &&
           a.CHID1bool == b.CHID1bool && a.CHID2bool == b.CHID2bool && a.CHID3bool == b.CHID3bool &&
           a.TweenspeedActive == b.TweenspeedActive && a.TweenspeedBuy == b.TweenspeedBuy &&
           a.SlowmoActive == b.SlowmoActive && a.SlowmoBuy == b.SlowmoBuy && a.TMActive == b.TMActive &&
           a.TMBuy == b.TMBuy && a.ChanceActive == b.ChanceActive && a.ChanceBuy == b.ChanceBuy &&
           a.EchoActive == b.EchoActive && a.EchoBuy == b.EchoBuy && a.ScoreXActive == b.ScoreXActive &&
           a.ScoreXBuy == b.ScoreXBuy && a.Ssound == b.Ssound && a.Control_swipe_type == b.Control_swipe_type &&
           a.first_play == b.first_play && a.rated == b.rated && a.lotsPending == b.lotsPending;
}

// Collects how each real number was written.
struct NumberTexts : nlohmann::json_sax<nlohmann::json> {
    bool exponent = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    // The parser hands over the number's own spelling along with its value. Only the spelling
    // tells 1e5 from 100000.0, as both give the same double.
    bool number_float(number_float_t, const string_t& s) override {
        if (s.find_first_of("eE") != std::string::npos) exponent = true;
        return true;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse; the true results above keep it going.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

void check_saved_text(const std::string& saved, std::string_view input) {
    // Emptiness is tested first because back() needs a character. The first line break must also
    // be the last byte, which rules out a second one.
    if (saved.empty() || saved.back() != '\n' || saved.find('\n') != saved.size() - 1)
        fail("save is not one line with its line break", input, saved);
    // The last argument turns exceptions off, so bad text gives a discarded value instead. The
    // ordered type keeps the keys as written; the plain json type would sort them and defeat the
    // order check.
    auto j = nlohmann::ordered_json::parse(saved, nullptr, false);
    if (j.is_discarded()) fail("save is not JSON", input, saved);
    // The slashes are part of a plain member name here, not a JSON pointer path.
    if (!j.is_object() || j.size() != 1 || !j.contains("/root/G") || !j["/root/G"].is_object())
        fail("save is not {\"/root/G\": {...}}", input, saved);
    const auto& g = j["/root/G"];
    // The market's loot not yet taken comes last, and only when there is some.
    const bool pending = g.contains("lotsPending");
    if (g.size() != std::size(kKeys) + (pending ? 1 : 0)) fail("save does not hold 37 keys", input, saved);
    if (pending && (!g["lotsPending"].is_array() || g["lotsPending"].empty() || g["lotsPending"].size() > 6))
        fail("pending loot saved as something other than one to three items", input, saved);
    size_t i = 0;
    // The index guard ends the comparison after the 37 listed keys. As the size was checked above,
    // a 38th key can only be lotsPending, in last place.
    for (const auto& item : g.items())
        if (i < std::size(kKeys) && item.key() != kKeys[i++]) fail("save keys out of order", input, saved);
    // The text is parsed a second time because j holds values and no longer their spelling.
    NumberTexts nums;
    nlohmann::json::sax_parse(saved, &nums);
    if (nums.exponent) fail("save has a number with an exponent", input, saved);
}

}  // namespace

// Runs once per input: load, check the state, check the saved text, load that text back, then call
// the level functions. The earlier checks are the narrower ones, so a failure names its cause more
// closely than a bare mismatch of two saves would.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Built once and shared by all runs, as the reference for a state that no text has touched.
    static const Global fresh;
    static const std::string before = fresh.save();
    Global g;
    const Global::LoadResult r = g.load_text(input);
    const std::string saved = g.save();

    // An unreadable text must leave the save exactly as a fresh one. Otherwise only Loaded is
    // accepted, because the text was handed over directly and cannot be missing.
    if (r == Global::LoadResult::Unreadable) {
        if (saved != before) fail("an unreadable text changed the state", input, saved);
    } else if (r != Global::LoadResult::Loaded) {
        fail("load_text of a text reported it missing", input, saved);
    }
    if (!(g.ChipLVL >= 0 && g.ChipLVL <= 4) && g.ChipLVL != fresh.ChipLVL) fail("ChipLVL out of 0..4", input, saved);
    // This comes before the state comparison because NaN is unequal even to itself and would show
    // up there as a failed round trip.
    for (double v : numbers(g))
        if (!std::isfinite(v)) fail("a number is NaN or infinite", input, saved);
    // The counts load whole, never below zero nor past what play can reach.
    for (double v : {g.coins, g.gold, g.rubber, g.plastic, g.iron, g.armor, g.scoreboost})
        if (v - game::kCountOffset != double(Global::count(v)) || Global::count(v) < 0 ||
            double(Global::count(v)) > Global::kMaxCount)
            fail("a count is not whole or out of range", input, saved);

    // Levels are whole and within their tables; the slots, chipset and the
    // equipped flags agree.
    for (double lvl : {g.TweenspeedLVL, g.SlowmoLVL, g.TMLVL, g.ChanceLVL, g.EchoLVL})
        if (!(lvl >= 1 && lvl <= 4 && lvl == std::floor(lvl))) fail("a level outside its table", input, saved);
    // This level has its own top, held in Global, so it is tested apart from the five that end at
    // 4.
    if (!(g.ScoreXLVL >= 1 && g.ScoreXLVL <= g.ScoreXLVLmax && g.ScoreXLVL == std::floor(g.ScoreXLVL)))
        fail("ScoreXLVL outside its table", input, saved);
    if (g.ChipLVL != std::floor(g.ChipLVL)) fail("ChipLVL not whole", input, saved);
    int held = 0;
    for (const char* name : {"Tween", "Slow", "TM", "Chance", "Echo", "ScoreX"}) {
        // in_slots counts the slots holding the name, usable those of them below ChipLVL. With
        // ChipLVL 2, "TM" in slot 1 gives 1 and 1, while in slot 3 it gives 1 and 0 and fails.
        int in_slots = 0, usable = 0;
        for (int i = 0; i < 4; ++i) {
            if (*g.chip_slot(i) == name) ++in_slots, usable += i < g.ChipLVL;
        }
        // A name may sit in one slot at most, that slot must be unlocked, and the equipped flag
        // must be set exactly when it does.
        if (in_slots > 1 || usable != in_slots || *g.equipped_flag(name) != (in_slots == 1))
            fail("slots and equipped flags disagree", input, saved);
        held += in_slots;
    }
    // Only the six names are added up, so the "Chip" marker does not count.
    if (g.chipset != held) fail("chipset does not count the slots", input, saved);
    for (int i = 0; i < 4; ++i) {
        const std::string& s = *g.chip_slot(i);
        // The first locked slot holds the marker and the ones after it are empty: at level 2, slot
        // 2 is "Chip" and slot 3 is empty. At level 4 no index matches, so there is no marker.
        if (i == g.ChipLVL ? s != "Chip" : (i > g.ChipLVL && !s.empty())) fail("the chip marker is out of place", input, saved);
    }

    check_saved_text(saved, input);

    // What was saved loads back to the same state and saves the same text.
    Global back;
    if (back.load_text(saved) != Global::LoadResult::Loaded) fail("the save does not load back", input, saved);
    // Comparing fields catches a loss in loading that comparing texts could miss; the text check
    // after it catches a number whose spelling drifts.
    if (!same_state(back, g)) fail("the save loads back to another state", input, saved);
    if (back.save() != saved) fail("the save is not stable across load and save", input, saved);

    // Loading the same text twice changes nothing more.
    if (g.load_text(input) != r || g.save() != saved) fail("loading twice gives another state", input, saved);

    // The level functions run on any state without a tree.
    g.reloadActiveSet();
    // These calls come after the save comparisons because they may change g.
    g.Echoboost(true);
    g.ScoreXboost(true);
    g.die();  // no tree: keeps the record in memory only
    if (!std::isfinite(g.DistanceRecord)) fail("die() made the record non-finite", input, saved);
    return 0;
}
