// The save file through the real game: what a fresh start writes, what comes
// back after a restart, how odd or damaged files are taken, and the record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/game.h"
#include "platform/render/resources.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/services/storage.h"
#include "scripts/global.h"

namespace fs = std::filesystem;
using game::Global;
using game::kCountOffset;
using nlohmann::ordered_json;

namespace {

constexpr const char* kFile = "cat_released.json";

const std::vector<std::string> kKeys = {
    "gold",          "rubber",        "plastic",      "iron",        "coins",     "DistanceRecord",
    "quality",       "TweenspeedLVL", "TweenspeedActive", "TweenspeedBuy", "SlowmoLVL", "SlowmoActive",
    "SlowmoBuy",     "TMLVL",         "TMActive",     "TMBuy",       "ChanceLVL", "ChanceActive",
    "ChanceBuy",     "EchoLVL",       "EchoBuy",      "EchoActive",  "ScoreXBuy", "ScoreXLVL",
    "ScoreXActive",  "ChipLVL",       "CHID0bool",    "CHID1bool",   "CHID2bool", "CHID3bool",
    "chipset",       "Ssound",        "scoreboost",   "armor",       "Control_swipe_type", "first_play",
    "rated"};

bool is_text_key(const std::string& k) { return k == "quality" || k.rfind("CHID", 0) == 0; }
bool is_flag_key(const std::string& k) {
    auto ends = [&](const char* s) { return k.size() >= strlen(s) && k.compare(k.size() - strlen(s), strlen(s), s) == 0; };
    return ends("Active") || ends("Buy") || k == "Ssound" || k == "Control_swipe_type" || k == "first_play" ||
           k == "rated";
}

// What a fresh game holds, key by key.
ordered_json default_values() {
    const double o = kCountOffset;
    return ordered_json::parse(R"({"gold":)" + std::to_string(o) + R"(,"rubber":)" + std::to_string(o) +
                               R"(,"plastic":)" + std::to_string(o) + R"(,"iron":)" + std::to_string(o) +
                               R"(,"coins":)" + std::to_string(o) + R"(,"DistanceRecord":0,"quality":"high",
        "TweenspeedLVL":1,"TweenspeedActive":false,"TweenspeedBuy":false,
        "SlowmoLVL":1,"SlowmoActive":false,"SlowmoBuy":false,
        "TMLVL":1,"TMActive":false,"TMBuy":false,
        "ChanceLVL":1,"ChanceActive":false,"ChanceBuy":false,
        "EchoLVL":1,"EchoBuy":false,"EchoActive":false,
        "ScoreXBuy":false,"ScoreXLVL":1,"ScoreXActive":false,
        "ChipLVL":0,"CHID0bool":"Chip","CHID1bool":"","CHID2bool":"","CHID3bool":"",
        "chipset":0,"Ssound":true,"scoreboost":)" + std::to_string(o) +
                               R"(,"armor":)" + std::to_string(o) +
                               R"(,"Control_swipe_type":false,"first_play":true,"rated":false})");
}

// Collects the source text of every real number, to see how it was written.
struct NumberTexts : nlohmann::json_sax<ordered_json> {
    std::vector<std::string> floats;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t& s) override {
        floats.push_back(s);
        return true;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// Everything a save file must be whatever it holds. Empty when it is; else
// the first thing wrong with it. `inner` receives the object under "/root/G".
std::string save_shape_problem(const std::string& text, ordered_json* inner = nullptr) {
    if (text.empty() || text.back() != '\n') return "does not end with a line break";
    if (text.find('\n') != text.size() - 1) return "is more than one line";
    const std::string line = text.substr(0, text.size() - 1);
    auto j = ordered_json::parse(line, nullptr, false);
    if (j.is_discarded()) return "is not JSON";
    if (!j.is_object() || j.size() != 1 || !j.contains("/root/G")) return "top level is not {\"/root/G\": ...}";
    const ordered_json& g = j["/root/G"];
    if (!g.is_object()) return "/root/G is not an object";
    std::vector<std::string> keys;
    for (auto& [k, v] : g.items()) keys.push_back(k);
    if (keys != kKeys) return "keys differ in names or order: " + g.dump();
    for (auto& [k, v] : g.items()) {
        bool ok = is_text_key(k) ? v.is_string() : is_flag_key(k) ? v.is_boolean() : v.is_number();
        if (!ok) return "wrong type for " + k + ": " + v.dump();
    }
    // Compact: no white space outside texts.
    bool in_str = false, esc = false;
    for (char c : line) {
        if (in_str) {
            if (esc) esc = false;
            else if (c == '\\') esc = true;
            else if (c == '"') in_str = false;
        } else if (c == '"') {
            in_str = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            return "is not compact";
        }
    }
    NumberTexts nums;
    ordered_json::sax_parse(line, &nums);
    for (const std::string& s : nums.floats)
        if (s.find_first_of("eE") != std::string::npos) return "number with an exponent: " + s;
    if (inner) *inner = g;
    return "";
}

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/catrun_save_XXXXXX";
        if (mkdtemp(tmpl)) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string file(const std::string& name = kFile) const { return path + "/" + name; }
};

std::optional<std::string> read_file(const std::string& p) {
    plat::Storage::flush_all();  // saves are written off the frame
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::vector<std::string> names_in(const std::string& dir) {
    plat::Storage::flush_all();
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<game::Game> boot_in(const std::string& dir, const std::string& quality = {}) {
    game::GameOptions o;
    o.headless = true;
    o.user_data = dir;
    o.seed = 1;
    o.quality = quality;
    auto g = std::make_unique<game::Game>(o);
    std::string err;
    if (!g->boot(&err)) {
        ADD_FAILURE() << "boot failed: " << err;
        return nullptr;
    }
    return g;
}

// The file's inner object, or a test failure.
ordered_json saved_values(const TempDir& d) {
    auto text = read_file(d.file());
    if (!text) {
        ADD_FAILURE() << "no save file";
        return {};
    }
    ordered_json inner;
    std::string why = save_shape_problem(*text, &inner);
    EXPECT_EQ(why, "") << *text;
    return inner;
}

std::string wrap(const std::string& inner) { return R"({"/root/G":)" + inner + "}\n"; }

// A file in which every saved key holds something other than its default.
const char* kNonDefault = R"({"gold":7365,"rubber":7356,"plastic":7354,"iron":8352,"coins":123466789,
  "DistanceRecord":4321,"quality":"medium",
  "TweenspeedLVL":3,"TweenspeedActive":true,"TweenspeedBuy":true,
  "SlowmoLVL":2,"SlowmoActive":true,"SlowmoBuy":true,
  "TMLVL":4,"TMActive":true,"TMBuy":true,
  "ChanceLVL":3,"ChanceActive":false,"ChanceBuy":true,
  "EchoLVL":2,"EchoBuy":true,"EchoActive":false,
  "ScoreXBuy":true,"ScoreXLVL":7,"ScoreXActive":false,
  "ChipLVL":3,"CHID0bool":"TM","CHID1bool":"Tween","CHID2bool":"Slow","CHID3bool":"Chip",
  "chipset":3,"Ssound":false,"scoreboost":7358,"armor":7355,
  "Control_swipe_type":true,"first_play":false,"rated":true})";

// ---------------------------------------------------------------------------

TEST(SaveFile, FreshStartWritesOneCompactLineOfDefaultsAtOnce) {
    TempDir d;
    ASSERT_FALSE(d.path.empty());
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    // Written during boot, before any frame.
    auto text = read_file(d.file());
    ASSERT_TRUE(text.has_value()) << "a fresh start must write the save file at once";
    ordered_json inner;
    ASSERT_EQ(save_shape_problem(*text, &inner), "") << *text;
    EXPECT_EQ(inner, default_values());
    // Compact as nlohmann itself would print it, and nothing but the file is left.
    EXPECT_EQ(ordered_json::parse(*text).dump() + "\n", *text);
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{kFile});
    // The game runs and its state is what the file says.
    for (int i = 0; i < 30; ++i) g->frame(1.0 / 60);
    EXPECT_EQ(g->G().save(), *text);
}

// Texts are escaped so that they read back as written. (A slot's text that
// names no prosthesis is emptied at load, so this reads the JSON itself.)
TEST(SaveFile, TextsAreEscapedAndReadBackAsWritten) {
    const std::string tricky = "say \"meow\" \\ / \t ネコ 🐈 \x01 end";
    Global out;
    out.CHID1bool = tricky;
    out.CHID2bool = "Ünïcödé";
    const std::string text = out.save();
    ASSERT_EQ(save_shape_problem(text), "") << text;
    const auto j = ordered_json::parse(text)["/root/G"];
    EXPECT_EQ(j["CHID1bool"], tricky);
    EXPECT_EQ(j["CHID2bool"], "Ünïcödé");
}

TEST(SaveFile, NonDefaultValuesComeBackAfterARestart) {
    TempDir d;
    std::string first;
    {
        auto a = boot_in(d.path);
        ASSERT_NE(a, nullptr);
        Global& G = a->G();
        G.gold = kCountOffset + 12;
        G.rubber = kCountOffset + 3;
        G.plastic = kCountOffset;
        G.iron = kCountOffset + 999999;
        G.coins = kCountOffset + 123456789;
        G.DistanceRecord = 4321;
        G.quality = "medium";
        G.TweenspeedLVL = G.SlowmoLVL = G.TMLVL = G.ChanceLVL = G.EchoLVL = 3;
        G.ScoreXLVL = 7;
        G.TweenspeedBuy = G.SlowmoBuy = G.TMBuy = G.ChanceBuy = G.EchoBuy = G.ScoreXBuy = true;
        G.TweenspeedActive = false;
        G.SlowmoActive = false;
        G.TMActive = true;
        G.ChanceActive = false;
        G.EchoActive = true;
        G.ScoreXActive = true;
        G.ChipLVL = 4;
        G.CHID0bool = "Echo";
        G.CHID1bool = "";
        G.CHID2bool = "TM";
        G.CHID3bool = "ScoreX";
        G.chipset = 3;
        G.Ssound = false;
        G.scoreboost = kCountOffset + 5;
        G.armor = kCountOffset + 1;
        G.Control_swipe_type = true;
        G.first_play = false;
        G.rated = true;
        G.save_main();
        auto t = read_file(d.file());
        ASSERT_TRUE(t.has_value());
        first = *t;
        ASSERT_EQ(save_shape_problem(first), "") << first;
    }
    auto b = boot_in(d.path);
    ASSERT_NE(b, nullptr);
    const Global& G = b->G();
    EXPECT_EQ(G.gold, kCountOffset + 12);
    EXPECT_EQ(G.rubber, kCountOffset + 3);
    EXPECT_EQ(G.plastic, kCountOffset);
    EXPECT_EQ(G.iron, kCountOffset + 999999);
    EXPECT_EQ(G.coins, kCountOffset + 123456789);
    EXPECT_EQ(Global::count(G.coins), 123456789);
    EXPECT_EQ(G.DistanceRecord, 4321);
    EXPECT_EQ(G.quality, "medium");
    for (double lvl : {G.TweenspeedLVL, G.SlowmoLVL, G.TMLVL, G.ChanceLVL, G.EchoLVL}) EXPECT_EQ(lvl, 3);
    EXPECT_EQ(G.ScoreXLVL, 7);
    for (bool bought : {G.TweenspeedBuy, G.SlowmoBuy, G.TMBuy, G.ChanceBuy, G.EchoBuy, G.ScoreXBuy})
        EXPECT_TRUE(bought);
    EXPECT_FALSE(G.TweenspeedActive);
    EXPECT_FALSE(G.SlowmoActive);
    EXPECT_TRUE(G.TMActive);
    EXPECT_FALSE(G.ChanceActive);
    EXPECT_TRUE(G.EchoActive);
    EXPECT_TRUE(G.ScoreXActive);
    EXPECT_EQ(G.ChipLVL, 4);
    EXPECT_EQ(G.CHID0bool, "Echo");
    EXPECT_EQ(G.CHID1bool, "");
    EXPECT_EQ(G.CHID2bool, "TM");
    EXPECT_EQ(G.CHID3bool, "ScoreX");
    EXPECT_EQ(G.chipset, 3);
    EXPECT_FALSE(G.Ssound);
    EXPECT_EQ(G.scoreboost, kCountOffset + 5);
    EXPECT_EQ(G.armor, kCountOffset + 1);
    EXPECT_TRUE(G.Control_swipe_type);
    EXPECT_FALSE(G.first_play);
    EXPECT_TRUE(G.rated);
    // The restart saved again (quality, then sound) without changing a byte.
    EXPECT_EQ(read_file(d.file()).value_or(""), first);
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{kFile});
}

// A real number written to the file reads back as the very same value, in
// plain decimal form, from the smallest to the largest there is.
TEST(SaveFile, NumbersReadBackExactlyWithoutExponents) {
    const double values[] = {kCountOffset,
                             0.1,
                             1.0 / 3,
                             0.1 + 0.2,
                             2.5,
                             -0.0,
                             -7.25,
                             1e-7,
                             5e-324,
                             DBL_MIN,
                             123456789.123,
                             9007199254740992.0,
                             9223372036854775808.0,  // 2^63: past the signed 64-bit integers
                             18446744073709551616.0, // 2^64: past the unsigned ones
                             -9.3e18,
                             1e20,
                             1e300,
                             -1e300,
                             DBL_MAX,
                             -DBL_MAX};
    for (double v : values) {
        // Every number the file holds is mended at load (counts, levels,
        // slots), so the text itself is read back here.
        Global out;
        out.coins = v;
        out.DistanceRecord = -v;
        out.scoreboost = v;
        const std::string text = out.save();
        ASSERT_EQ(save_shape_problem(text), "") << v << ": " << text;
        const ordered_json back = ordered_json::parse(text)["/root/G"];
        EXPECT_EQ(back["coins"].get<double>(), v) << text;
        EXPECT_EQ(back["DistanceRecord"].get<double>(), v == 0 ? 0.0 : -v) << text;
        EXPECT_EQ(back["scoreboost"].get<double>(), v) << text;
    }
}

// At start the saved settings take effect: the quality preset through main,
// then the sound through S; both save, and the file keeps the saved choices
// (an unknown preset falls back to the low one).
TEST(SaveFile, SavedSettingsTakeEffectAtStart) {
    struct Case {
        const char* quality;
        bool sound;
        const char* applied;
        bool sonar, vertex_lighting;
    };
    for (Case c : {Case{"high", true, "high", true, false}, Case{"medium", false, "medium", false, false},
                   Case{"low", true, "low", false, true}, Case{"ultra", false, "low", false, true}}) {
        SCOPED_TRACE(std::string(c.quality) + (c.sound ? " sound on" : " sound off"));
        TempDir d;
        write_file(d.file(), wrap(std::string(R"({"quality":")") + c.quality + R"(","Ssound":)" +
                                  (c.sound ? "true" : "false") + R"(,"coins":7400})"));
        auto g = boot_in(d.path);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->G().quality, c.applied);
        plat::Node* sonar = g->main()->get_node("Sonar");
        ASSERT_NE(sonar, nullptr);
        EXPECT_EQ(sonar->visible, c.sonar);
        EXPECT_EQ(g->tree().resources().material("bochka")->vertex_lighting, c.vertex_lighting);
        plat::Value vol;
        ASSERT_TRUE(g->S()->get_node("Music")->get("volume_db", vol));
        EXPECT_EQ(plat::as_number(vol), c.sound ? 0.0 : -80.0);
        ordered_json saved = saved_values(d);
        EXPECT_EQ(saved["quality"], c.applied);
        EXPECT_EQ(saved["Ssound"], c.sound);
        EXPECT_EQ(saved["coins"], 7400);
    }
}

// `--quality` picks a preset at start over the saved one, as the settings
// would: applied, saved, and the settings' quality button shows its icon
// (a fresh game showed the "high" icon under `--quality low`).
TEST(SaveFile, AQualityGivenAtStartIsAppliedSavedAndShown) {
    struct Case {
        const char* saved;  // nullptr: a fresh game
        const char* given;
        bool sonar, vertex_lighting;
    };
    const Case cases[] = {{R"({"quality":"high","coins":7400})", "low", false, true},
                          {nullptr, "low", false, true},
                          {nullptr, "medium", false, false},
                          {R"({"quality":"low","coins":7400})", "high", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.saved ? c.saved : "fresh") + " --quality " + c.given);
        TempDir d;
        if (c.saved) write_file(d.file(), wrap(c.saved));
        auto g = boot_in(d.path, c.given);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->G().quality, c.given);
        EXPECT_EQ(g->main()->get_node("Sonar")->visible, c.sonar);
        EXPECT_EQ(g->tree().resources().material("bochka")->vertex_lighting, c.vertex_lighting);
        EXPECT_EQ(saved_values(d)["quality"], c.given);
        for (int f = 0; f < 2; ++f) g->frame(1.0 / 60);
        auto* icon = dynamic_cast<plat::TextureButton*>(g->main()->get_node("Menu/SettingsButton/Panel/graphics"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->normal, std::string("sprites/Menu_Ico/quality_") + c.given + ".png");
    }
}

// A text that is not valid UTF-8 (set by a script, say) must still leave a
// file the next start can read.
TEST(SaveFile, TextThatIsNotUtf8StillMakesAReadableFile) {
    TempDir d;
    {
        auto a = boot_in(d.path);
        ASSERT_NE(a, nullptr);
        a->G().CHID2bool = std::string("bad \xff\xfe\xc3 bytes");
        a->G().coins = kCountOffset + 77;
        a->G().save_main();
    }
    ASSERT_EQ(save_shape_problem(read_file(d.file()).value_or("")), "");
    auto b = boot_in(d.path);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->G().coins, kCountOffset + 77);
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{kFile}) << "nothing was kept aside";
}

TEST(SaveFile, AGameAtLevelThreeRestoresItAndTheEffectiveValuesFollow) {
    struct Case {
        const char* level;  // as written in the file
        bool equipped;
    };
    for (Case c : {Case{"3", true}, Case{"3.0", true}, Case{"3", false}}) {
        SCOPED_TRACE(std::string(c.level) + (c.equipped ? " equipped" : " not equipped"));
        TempDir d;
        const std::string on = c.equipped ? "true" : "false";
        const std::string L = c.level;
        write_file(d.file(), wrap(R"({"TweenspeedLVL":)" + L + R"(,"TweenspeedActive":)" + on +
                                  R"(,"TweenspeedBuy":true,"SlowmoLVL":)" + L + R"(,"SlowmoActive":)" + on +
                                  R"(,"SlowmoBuy":true,"TMLVL":)" + L + R"(,"TMActive":)" + on +
                                  R"(,"TMBuy":true,"ChanceLVL":)" + L + R"(,"ChanceActive":)" + on +
                                  R"(,"ChanceBuy":true,"EchoLVL":)" + L + R"(,"EchoBuy":true,"EchoActive":)" + on +
                                  R"(,"ScoreXBuy":true,"ScoreXLVL":)" + L + R"(,"ScoreXActive":)" + on +
                                  // Four slots: Slow and Chance, flagged but in no slot, are not equipped.
                                  (c.equipped ? R"(,"ChipLVL":4,"CHID0bool":"Tween","CHID1bool":"TM",)"
                                                R"("CHID2bool":"Echo","CHID3bool":"ScoreX")"
                                              : "") +
                                  "}"));
        auto g = boot_in(d.path);
        ASSERT_NE(g, nullptr);
        Global& G = g->G();
        for (double lvl : {G.TweenspeedLVL, G.SlowmoLVL, G.TMLVL, G.ChanceLVL, G.EchoLVL, G.ScoreXLVL})
            EXPECT_EQ(lvl, 3);
        for (bool on_ : {G.TweenspeedActive, G.TMActive, G.EchoActive, G.ScoreXActive}) EXPECT_EQ(on_, c.equipped);
        EXPECT_FALSE(G.SlowmoActive);
        EXPECT_FALSE(G.ChanceActive);
        G.reloadActiveSet();
        EXPECT_EQ(G.SlowmoTime, 5);
        EXPECT_EQ(G.SlowmoCD, 60);
        EXPECT_EQ(G.ChancePercent, 5);
        if (c.equipped) {
            EXPECT_DOUBLE_EQ(G.TweenspeedTime, 0.6);
            EXPECT_EQ(G.TMTime, 30);
            EXPECT_EQ(G.TMCD, 60);
            EXPECT_EQ(G.EchoLoc, 15);
            EXPECT_EQ(G.ScoreX, 3);
        } else {
            EXPECT_EQ(G.TweenspeedTime, 1);
            EXPECT_EQ(G.TMTime, 10);
            EXPECT_EQ(G.TMCD, 120);
            EXPECT_EQ(G.EchoLoc, 5);
            EXPECT_EQ(G.ScoreX, 1);
        }
        auto* trigger = dynamic_cast<plat::Node3D*>(g->tree().root()->get_node("/root/main/trigger_xray"));
        ASSERT_NE(trigger, nullptr);
        EXPECT_FLOAT_EQ(trigger->position.z, c.equipped ? 28.f : 5.f);
        // The file written at boot holds the levels as they came.
        EXPECT_EQ(saved_values(d)["TMLVL"], 3);
    }
}

// Keys that are missing leave their fields; keys the file does not save (G's
// run state, the level tables, effective values) or that G does not know are
// ignored.
TEST(SaveFile, PartialFileSetsWhatItHasAndIgnoresOtherKeys) {
    TempDir d;
    write_file(d.file(), wrap(R"({"coins":7400,"hack":1,"EchoLVL":2,"score":1e9,"speed":5000,
        "TweenspeedTime":0.01,"TweenspeedTimeLVL1":0.01,"ScoreXLVLmax":99,"in_game":true,
        "coins_timeless":1,"EchoLoc":99,"nested":{"coins":1},"rated":true})"));
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    const Global& G = g->G();
    EXPECT_EQ(G.coins, 7400);
    EXPECT_EQ(G.EchoLVL, 2);
    EXPECT_TRUE(G.rated);
    EXPECT_NE(G.score, 1e9);
    EXPECT_NE(G.speed, 5000);
    EXPECT_EQ(G.TweenspeedTimeLVL[0], 1);
    EXPECT_EQ(G.TweenspeedTime, 1);
    EXPECT_EQ(G.ScoreXLVLmax, 10);
    EXPECT_FALSE(G.in_game);
    EXPECT_EQ(G.coins_timeless, kCountOffset);
    EXPECT_EQ(G.EchoLoc, 5) << "not equipped: level-1 reach, not the file's";
    ordered_json expect = default_values();
    expect["coins"] = 7400;
    expect["EchoLVL"] = 2;
    expect["rated"] = true;
    EXPECT_EQ(saved_values(d), expect);
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{kFile});
}

// Members apply in file order: a repeated key counts at each place, so a
// later value of the wrong type leaves what the earlier one set. A repeated
// "/root/G" counts once, the last one.
TEST(SaveFile, RepeatedKeysApplyInFileOrder) {
    {
        TempDir d;
        write_file(d.file(), wrap(R"({"coins":7400,"coins":"lots","rated":true,"rated":5,
            "ChipLVL":9,"ChipLVL":2,"quality":"low","quality":"medium","gold":7360,"gold":7361})"));
        auto g = boot_in(d.path);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->G().coins, 7400);
        EXPECT_TRUE(g->G().rated);
        EXPECT_EQ(g->G().ChipLVL, 2);
        EXPECT_EQ(g->G().quality, "medium");
        EXPECT_EQ(g->G().gold, 7361);
    }
    {
        TempDir d;
        write_file(d.file(), R"({"/root/G":{"coins":7400},"other":{"gold":1},"/root/G":{"gold":7360}})");
        auto g = boot_in(d.path);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->G().coins, kCountOffset);
        EXPECT_EQ(g->G().gold, 7360);
        EXPECT_EQ(names_in(d.path), std::vector<std::string>{kFile});
    }
}

// A key whose value has the wrong JSON type leaves its field, and only that.
struct WrongType {
    const char* key;
    const char* value;
};
void PrintTo(const WrongType& c, std::ostream* os) { *os << c.key << ": " << c.value; }

class SaveWrongType : public ::testing::TestWithParam<WrongType> {};

TEST_P(SaveWrongType, LeavesTheFieldAsItWas) {
    const WrongType& c = GetParam();
    TempDir d;
    write_file(d.file(), wrap(kNonDefault));
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    Global& G = g->G();
    const std::string before = G.save();
    ASSERT_EQ(ordered_json::parse(before)["/root/G"], ordered_json::parse(kNonDefault));
    const std::string text = wrap(std::string(R"({")") + c.key + R"(":)" + c.value + "}");
    EXPECT_EQ(G.load_text(text), Global::LoadResult::Loaded) << text;
    EXPECT_EQ(G.save(), before) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveWrongType,
    ::testing::Values(WrongType{"coins", R"("100")"}, WrongType{"coins", "true"}, WrongType{"coins", "null"},
                      WrongType{"coins", "[1]"}, WrongType{"coins", R"({"n":1})"},
                      WrongType{"DistanceRecord", R"("120")"}, WrongType{"TweenspeedLVL", R"("1")"},
                      WrongType{"ChipLVL", "false"}, WrongType{"chipset", R"("0")"},
                      WrongType{"Ssound", "1"}, WrongType{"Ssound", "0"}, WrongType{"rated", R"("false")"},
                      WrongType{"first_play", "null"}, WrongType{"EchoActive", "[]"},
                      WrongType{"TMBuy", "0.0"}, WrongType{"quality", "5"}, WrongType{"quality", "true"},
                      WrongType{"quality", R"(["high"])"}, WrongType{"CHID0bool", "false"},
                      WrongType{"CHID1bool", "null"}, WrongType{"CHID2bool", "{}"}));

// A readable file full of wrong types is not the player's loss: it is loaded
// (nothing kept aside) and every field keeps its default.
TEST(SaveFile, FileOfWrongTypesKeepsDefaultsAndIsNotKeptAside) {
    TempDir d;
    ordered_json bad = ordered_json::object();
    for (const std::string& k : kKeys) bad[k] = is_text_key(k) ? ordered_json(1) : is_flag_key(k) ? ordered_json("yes") : ordered_json("1");
    write_file(d.file(), wrap(bad.dump()));
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(saved_values(d), default_values());
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{kFile});
}

// ChipLVL is brought to a whole number within 0..4 whatever the file says.
struct Chip {
    const char* value;
    double expect;
};
void PrintTo(const Chip& c, std::ostream* os) { *os << c.value << " -> " << c.expect; }

class SaveChipLevel : public ::testing::TestWithParam<Chip> {};

TEST_P(SaveChipLevel, IsBroughtWithinRange) {
    const Chip& c = GetParam();
    TempDir d;
    write_file(d.file(), wrap(std::string(R"({"ChipLVL":)") + c.value + R"(,"coins":7360})"));
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->G().ChipLVL, c.expect) << c.value;
    EXPECT_EQ(g->G().coins, 7360) << "the rest of the file still loads";
    EXPECT_EQ(saved_values(d)["ChipLVL"].get<double>(), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Table, SaveChipLevel,
                         ::testing::Values(Chip{"-3", 0}, Chip{"-0.5", 0}, Chip{"-1e300", 0}, Chip{"0", 0},
                                           Chip{"2", 2}, Chip{"2.5", 2}, Chip{"4", 4}, Chip{"4.0001", 4},
                                           Chip{"7", 4}, Chip{"1e300", 4},
                                           Chip{"123456789012345678901234567890", 4}));

// Huge and out-of-range numbers never wrap, overflow or stop the game: the
// counts shown stay bounded and keep their sign, and the file stays readable.
TEST(SaveFile, HugeNumbersAreHarmless) {
    TempDir d;
    write_file(d.file(), wrap(R"({"gold":1e300,"rubber":-1e300,"plastic":1e20,"iron":-1e20,
        "coins":123456789012345678901234567890123456789,"DistanceRecord":1e20,
        "scoreboost":1e400,"armor":-1e)" + std::string(400, '9') + R"(,
        "chipset":1)" + std::string(400, '0') + R"(,"CHID1bool":"1e400 -1e999",
        "TweenspeedLVL":1e300,"SlowmoLVL":-1e300,"EchoLVL":1e20,"ScoreXLVL":1e300,
        "ChanceLVL":1e300,"TMLVL":-1e20,
        "TweenspeedActive":true,"SlowmoActive":true,"TMActive":true,"ChanceActive":true,
        "EchoActive":true,"ScoreXActive":true})"));
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    Global& G = g->G();
    // Counts and the record come within what play can reach.
    EXPECT_EQ(G.gold, kCountOffset + Global::kMaxCount);
    EXPECT_EQ(G.rubber, kCountOffset);
    EXPECT_EQ(G.plastic, kCountOffset + Global::kMaxCount);
    EXPECT_EQ(G.iron, kCountOffset);
    EXPECT_EQ(G.coins, kCountOffset + Global::kMaxCount);
    EXPECT_EQ(G.DistanceRecord, Global::kMaxCount);
    // Beyond what a double holds: the field keeps its value.
    EXPECT_EQ(G.scoreboost, kCountOffset);
    EXPECT_EQ(G.armor, kCountOffset);
    EXPECT_EQ(G.chipset, 0);
    EXPECT_EQ(G.CHID1bool, "") << "no usable slot: the text names no prosthesis";
    // Levels come within their tables; no slot holds a prosthesis, so none is on.
    for (double lvl : {G.TweenspeedLVL, G.ChanceLVL, G.EchoLVL}) EXPECT_EQ(lvl, 4);
    for (double lvl : {G.SlowmoLVL, G.TMLVL}) EXPECT_EQ(lvl, 1);
    EXPECT_EQ(G.ScoreXLVL, 10);
    EXPECT_FALSE(G.TweenspeedActive || G.SlowmoActive || G.TMActive || G.ChanceActive || G.EchoActive ||
                 G.ScoreXActive);
    for (double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN(), DBL_MAX, -DBL_MAX}) {
        long long n = Global::count(odd);
        EXPECT_LE(std::llabs(n), 9007199254740992LL) << odd;
    }
    // The run goes on.
    G.reloadActiveSet();
    EXPECT_EQ(G.TweenspeedTime, 1);
    EXPECT_EQ(G.ScoreX, 1);
    for (int i = 0; i < 120; ++i) g->frame(1.0 / 60);
    G.score = 150.5;
    G.die();
    EXPECT_EQ(G.DistanceRecord, Global::kMaxCount) << "150 is no record against it";
    ordered_json saved = saved_values(d);
    EXPECT_EQ(saved["gold"].get<double>(), kCountOffset + Global::kMaxCount);
    EXPECT_EQ(saved["rubber"].get<double>(), kCountOffset);
    EXPECT_EQ(saved["DistanceRecord"].get<double>(), Global::kMaxCount);
    EXPECT_EQ(saved["coins"].get<double>(), G.coins);
    EXPECT_EQ(names_in(d.path), std::vector<std::string>{kFile});
}

// Files that are not a save of this game: kept aside byte for byte under a
// name that says so, the game starts fresh and writes a new file.
struct Unreadable {
    const char* name;
    std::string bytes;
};
void PrintTo(const Unreadable& c, std::ostream* os) { *os << c.name; }

class SaveUnreadable : public ::testing::TestWithParam<Unreadable> {};

TEST_P(SaveUnreadable, IsKeptAsideAndTheGameStartsFresh) {
    const Unreadable& c = GetParam();
    TempDir d;
    write_file(d.file(), c.bytes);
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    std::vector<std::string> kept;
    for (const std::string& n : names_in(d.path))
        if (n != kFile) kept.push_back(n);
    ASSERT_EQ(kept.size(), 1u) << "exactly one file kept aside";
    EXPECT_EQ(kept[0].rfind(std::string(kFile) + ".", 0), 0u) << kept[0];
    EXPECT_NE(kept[0].find("unreadable"), std::string::npos) << kept[0];
    EXPECT_EQ(read_file(d.file(kept[0])), c.bytes) << "kept with its exact bytes";
    EXPECT_EQ(saved_values(d), default_values());
    EXPECT_EQ(g->G().save(), Global().save()) << "every saved field at its default";
    // The new file is the game's own: the next start keeps nothing more aside.
    g.reset();
    auto again = boot_in(d.path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(names_in(d.path).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SaveUnreadable,
    ::testing::Values(Unreadable{"NotJson", "coins = 100, gold = 5"}, Unreadable{"Array", "[]"},
                      Unreadable{"SaveKeyNotObject", R"({"/root/G": 5})"},
                      Unreadable{"SaveKeyArray", R"({"/root/G": [{"coins": 9000}]})"},
                      Unreadable{"SaveKeyNull", R"({"/root/G": null})"}, Unreadable{"EmptyObject", "{}"},
                      Unreadable{"OtherKey", R"({"/root/H": {"coins": 9000}})"}, Unreadable{"Empty", ""},
                      Unreadable{"Truncated", R"({"/root/G":{"gold":7365,"rubber":7356,"plas)"},
                      Unreadable{"TrailingGarbage", R"({"/root/G":{"coins":9000}} extra)"},
                      Unreadable{"TwoLines", "{\"/root/G\":{\"coins\":9000}}\n{\"/root/G\":{}}\n"},
                      Unreadable{"OverflowWithLeadingZero", R"({"/root/G":{"coins":01e400}})"},
                      Unreadable{"OverflowThenGarbage", R"({"/root/G":{"coins":1e400-5}})"},
                      Unreadable{"OverflowNotAValue", R"({"/root/G":{"coins" 1e400}})"},
                      Unreadable{"Number", "42"}, Unreadable{"Text", "\"/root/G\""},
                      Unreadable{"Binary", std::string("\x00\x01\xff{\x00}", 6)},
                      Unreadable{"BadUtf8Key", "{\"/root/\xff\":{\"coins\":9000}}"}),
    [](const ::testing::TestParamInfo<Unreadable>& i) { return i.param.name; });

// Two bad files in a row: the second never replaces the first kept one.
TEST(SaveFile, EachUnreadableFileIsKeptSeparately) {
    TempDir d;
    write_file(d.file(), "first garbage");
    ASSERT_NE(boot_in(d.path), nullptr);
    write_file(d.file(), "second garbage");
    ASSERT_NE(boot_in(d.path), nullptr);
    std::set<std::string> contents;
    for (const std::string& n : names_in(d.path)) {
        if (n == kFile) continue;
        EXPECT_NE(n.find("unreadable"), std::string::npos) << n;
        contents.insert(read_file(d.file(n)).value_or(""));
    }
    EXPECT_EQ(contents, (std::set<std::string>{"first garbage", "second garbage"}));
}

// Keeping an unreadable file aside can fail (here every name it could take
// is taken). Then no save may replace it; once it can move, saving resumes.
TEST(SaveFile, UnreadableFileThatCannotBeKeptAsideIsNeverReplaced) {
    TempDir d;
    const std::string bad = R"({"/root/G":{"coins":98765,"gold":)";
    write_file(d.file(), bad);
    // The names keep_aside tries: "<file>.unreadable-<local time>", then "-2", "-3"...
    const std::time_t t0 = std::time(nullptr);
    for (int s = 0; s < 4; ++s) {
        std::time_t t = t0 + s;
        std::tm tm{};
        localtime_r(&t, &tm);
        char ts[32];
        std::strftime(ts, sizeof ts, "%Y%m%d-%H%M%S", &tm);
        const std::string base = std::string(kFile) + ".unreadable-" + ts;
        for (int n = 1; n < 10000; ++n) write_file(d.file(n == 1 ? base : base + "-" + std::to_string(n)), "");
    }
    if (std::time(nullptr) > t0 + 2) GTEST_SKIP() << "the machine was too slow to block the names in time";
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->G().save(), Global().save()) << "the game starts from defaults";
    g->G().score = 40;
    g->G().die();
    g->save_now();
    plat::Storage::flush_all();
    // A name of the second after the blocked ones is free: past it, the
    // saves could keep the file aside, and this check would prove nothing.
    if (std::time(nullptr) > t0 + 3) GTEST_SKIP() << "the start and its saves outlasted the blocked names";
    EXPECT_EQ(read_file(d.file()), bad) << "neither the start's saves nor a later one may replace it";
    // The names free again: the next save moves it aside, then writes.
    for (const std::string& n : names_in(d.path))
        if (n != kFile) fs::remove(d.file(n));
    g->G().save_main();
    std::vector<std::string> kept;
    for (const std::string& n : names_in(d.path))
        if (n != kFile) kept.push_back(n);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("unreadable"), std::string::npos);
    EXPECT_EQ(read_file(d.file(kept[0])), bad);
    EXPECT_EQ(saved_values(d)["DistanceRecord"], 40);
}

// die(): a whole score above the record becomes the record; the game saves
// either way. A field changed before (coins) shows that the file was written.
struct Death {
    double score, record;
    double expect_record, expect_score;
};
void PrintTo(const Death& c, std::ostream* os) { *os << "score " << c.score << " record " << c.record; }

class SaveRecord : public ::testing::TestWithParam<Death> {};

TEST_P(SaveRecord, DieSetsTheRecordAndAlwaysSaves) {
    const Death& c = GetParam();
    TempDir d;
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    Global& G = g->G();
    G.DistanceRecord = c.record;
    G.save_main();
    G.score = c.score;
    G.coins = kCountOffset + 42;  // not saved yet
    ASSERT_EQ(saved_values(d)["coins"], kCountOffset);
    G.die();
    EXPECT_EQ(G.DistanceRecord, c.expect_record);
    EXPECT_EQ(G.score, c.expect_score);
    ordered_json saved = saved_values(d);
    EXPECT_EQ(saved["DistanceRecord"].get<double>(), c.expect_record);
    EXPECT_EQ(saved["coins"].get<double>(), kCountOffset + 42) << "die() must save even without a record";
}

INSTANTIATE_TEST_SUITE_P(Table, SaveRecord,
                         ::testing::Values(Death{120, 100, 120, 120},         // new record
                                           Death{120.75, 100, 120, 120},      // cut to its whole part
                                           Death{100, 100, 100, 100},         // equal: no record
                                           Death{100.9, 100, 100, 100.9},     // whole part equal: no record
                                           Death{99.5, 100, 100, 99.5},       // below
                                           Death{3, 0, 3, 3},                 // a first run
                                           Death{0.5, 0, 0, 0.5}));           // nothing whole yet

TEST(SaveFile, RecordSurvivesARestart) {
    TempDir d;
    {
        auto g = boot_in(d.path);
        ASSERT_NE(g, nullptr);
        g->G().score = 987.6;
        g->G().die();
    }
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->G().DistanceRecord, 987);
}

// A failed write leaves the game running; saving works again once it can.
TEST(SaveFile, FailedWriteIsIgnoredAndTheGameGoesOn) {
    TempDir d;
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    Global& G = g->G();
    plat::Storage::flush_all();  // the start's own saves may still be on their way
    fs::remove_all(d.path);
    G.coins = kCountOffset + 5;
    G.score = 50;
    G.die();
    G.save_main();
    g->save_now();
    for (int i = 0; i < 10; ++i) g->frame(1.0 / 60);
    EXPECT_EQ(G.DistanceRecord, 50);
    EXPECT_FALSE(fs::exists(d.path));
    ASSERT_TRUE(fs::create_directory(d.path));
    G.save_main();
    EXPECT_EQ(saved_values(d)["coins"], kCountOffset + 5);
    EXPECT_EQ(saved_values(d)["DistanceRecord"], 50);
}

// The save file's place is taken by a folder: the write fails, the folder is
// left alone and nothing is thrown.
TEST(SaveFile, SaveFileBlockedByAFolderIsLeftAlone) {
    TempDir d;
    ASSERT_TRUE(fs::create_directory(d.file()));
    write_file(d.file() + "/inside", "keep me");
    auto g = boot_in(d.path);
    ASSERT_NE(g, nullptr);
    g->G().die();
    g->frame(1.0 / 60);
    EXPECT_TRUE(fs::is_directory(d.file()));
    EXPECT_EQ(read_file(d.file() + "/inside"), "keep me");
    for (const std::string& n : names_in(d.path)) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
}

}  // namespace
