#pragma once
// The prostheses, one row each: G registers, saves and mends their fields by
// it, the workshop lists and prices them by it, and the scene generator
// (tools/scene_gen/prosthesis_rows.py) reads the names from the rows below to
// lay out the workshop's tiles. A new prosthesis is a new row, its fields and
// level function in G, its value rows in shop_catalog, its texts and its icon.
#include <array>
#include <string>
#include <string_view>

#include "scripts/global.h"

namespace game {

// Whole amounts, never negative.
struct Price {
    long long metal = 0, plastic = 0, rubber = 0, gold = 0, coin = 0;
    constexpr bool free() const { return !metal && !plastic && !rubber && !gold && !coin; }
};

struct Prosthesis {
    const char* name;   // upgrade kind, slot content; its level function is name + "boost"
    const char* craft;  // craft kind
    // G's fields are this + "LVL", + "Buy", + "Active", by these names in
    // scripts and in the save file.
    const char* field_stem;
    double Global::*level;
    bool Global::*bought;
    bool Global::*equipped;
    void (Global::*level_function)(bool check);  // `check` flips the equipped flag first
    const char* text_key;  // "_tween_up": "1" names it, "2" tells what an upgrade brings
    // The order of its three keys in the save file: L(VL), B(uy), A(ctive).
    // Files already written hold them so; it never changes for a row.
    const char* save_order;
    Price craft_price;
    Price upgrade_price_per_level;  // times the level it has now
};

// clang-format off
inline constexpr std::array kProstheses = {
    // name, craft kind, field stem, its fields, level function, text key, save order;
    // what its craft costs, what an upgrade costs per level it has now (metal, plastic, rubber, gold, coins)
    Prosthesis{"Tween",  "TweenP",  "Tweenspeed", &Global::TweenspeedLVL, &Global::TweenspeedBuy, &Global::TweenspeedActive, &Global::Tweenboost,  "_tween_up",     "LAB",
               {20, 20, 20, 5, 200},    {15, 15, 0, 0, 200}},
    Prosthesis{"Slow",   "SlowP",   "Slowmo",     &Global::SlowmoLVL,     &Global::SlowmoBuy,     &Global::SlowmoActive,     &Global::Slowboost,   "_slow_up",      "LAB",
               {50, 50, 30, 10, 400},   {20, 20, 20, 0, 200}},
    Prosthesis{"TM",     "TMP",     "TM",         &Global::TMLVL,         &Global::TMBuy,         &Global::TMActive,         &Global::TMboost,     "_tm_up",        "LAB",
               {50, 50, 50, 10, 400},   {20, 0, 20, 5, 200}},
    Prosthesis{"Chance", "ChanceP", "Chance",     &Global::ChanceLVL,     &Global::ChanceBuy,     &Global::ChanceActive,     &Global::Chanceboost, "_extralive_up", "LAB",
               {50, 50, 50, 20, 800},   {20, 20, 0, 10, 200}},
    Prosthesis{"Echo",   "EchoP",   "Echo",       &Global::EchoLVL,       &Global::EchoBuy,       &Global::EchoActive,       &Global::Echoboost,   "_echo_up",      "LBA",
               {20, 20, 20, 5, 200},    {0, 20, 20, 0, 200}},
    Prosthesis{"ScoreX", "ScoreXP", "ScoreX",     &Global::ScoreXLVL,     &Global::ScoreXBuy,     &Global::ScoreXActive,     &Global::ScoreXboost, "_scorex_up",    "BLA",
               {100, 100, 50, 30, 1000}, {20, 20, 10, 5, 50}},
};
// clang-format on

// Each row's save order names its three keys once each, and each row has its prices.
constexpr bool is_save_order(std::string_view order) {
    return order.size() == 3 && order.find('L') != order.npos && order.find('B') != order.npos &&
           order.find('A') != order.npos;
}
static_assert([] {
    for (const Prosthesis& p : kProstheses)
        if (!is_save_order(p.save_order) || p.craft_price.free() || p.upgrade_price_per_level.free()) return false;
    return true;
}());

constexpr const Prosthesis* prosthesis_named(std::string_view name) {  // "Tween" ... "ScoreX"
    for (const Prosthesis& p : kProstheses)
        if (name == p.name) return &p;
    return nullptr;
}

constexpr const Prosthesis* prosthesis_crafted_as(std::string_view kind) {  // "TweenP" ... "ScoreXP"
    for (const Prosthesis& p : kProstheses)
        if (kind == p.craft) return &p;
    return nullptr;
}

}  // namespace game
