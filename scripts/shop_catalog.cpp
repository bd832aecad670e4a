/*
 * Answers the shop's questions about an entry from its kind string: level, price, panel rows and
 * text keys. A kind is "Chip", a prosthesis name or a craft name, and an unknown one gets neutral
 * answers. Prices and rows build on level_of, which first brings the stored real level into range.
 * The functions read a const Global and keep no state, so they can be called in any order.
 */
#include "scripts/shop_catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scripts/whole_number.h"

namespace game {

bool is_upgrade_kind(std::string_view kind) { return kind == "Chip" || prosthesis_named(kind); }
bool is_craft_kind(std::string_view kind) { return prosthesis_crafted_as(kind) != nullptr; }

int top_level_of(const Global& g, std::string_view kind) {
    if (kind == "ScoreX") return int(g.ScoreXLVLmax);
    return 4;
}

int level_of(const Global& g, std::string_view kind) {
    if (kind == "Chip") return int(whole_within(g.ChipLVL, 0, 4));
    const Prosthesis* p = prosthesis_named(kind);
    if (!p) p = prosthesis_crafted_as(kind);
    if (!p) return 0;
    // The stored level is floored, then clamped: with a top of 4, 2.7 gives 2, 9 gives 4 and NaN
    // gives 1. The top is looked up by p->name, so a craft kind shares the limit of its
    // prosthesis.
    return int(whole_within(g.*(p->level), 1, top_level_of(g, p->name)));
}

Price price_of(const Global& g, std::string_view kind) {
    // Craft kinds are settled first, since they have a flat price that drops to nothing once
    // bought.
    if (const Prosthesis* p = prosthesis_crafted_as(kind)) return g.*(p->bought) ? Price{} : p->craft_price;
    if (!is_upgrade_kind(kind)) return {};
    const long long L = level_of(g, kind);
    if (const Prosthesis* p = prosthesis_named(kind)) {
        const Price& per = p->upgrade_price_per_level;
        // The price grows with the present level, so going from 3 to 4 costs three times the
        // per-level amounts. The top level plays no part here.
        return {per.metal * L, per.plastic * L, per.rubber * L, per.gold * L, per.coin * L};
    }
    // Level 0 costs 10, 10, 5, 2 and 500; level 2 costs 70, 70, 45, 22 and 1500.
    return {30 * L + 10, 30 * L + 10, 20 * L + 5, 10 * L + 2, 500 * L + 500};  // Chip
}

bool affords(const Global& g, const Price& p) {
    return Global::affords(g.iron, double(p.metal)) && Global::affords(g.plastic, double(p.plastic)) &&
           Global::affords(g.rubber, double(p.rubber)) && Global::affords(g.gold, double(p.gold)) &&
           Global::affords(g.coins, double(p.coin));
}

ValueRows values_of(const Global& g, std::string_view kind) {
    ValueRows r;
    if (!is_upgrade_kind(kind)) {
        r.craft = true;
        return r;
    }
    const int L = level_of(g, kind);
    const bool top = L >= top_level_of(g, kind);
    // Table rows at the level now and at the next one (the same at the top).
    auto at = [&](const double* table, int level) { return table[std::clamp(level, 1, 4) - 1]; };
    // At the top level the next value repeats the current one, whatever the caller passed as next.
    auto row1 = [&](double now, double next) {
        r.now1 = now;
        r.next1 = top ? now : next;
    };
    auto row2 = [&](double now, double next) {
        r.now2 = now;
        r.next2 = top ? now : next;
    };
    const std::string icon = "sprites/Shop_Ico/" + std::string(kind) + ".png";
    r.icon1 = icon;
    if (kind == "Tween") {
        // The next value here is a fixed step from the current one, not a table read, as with the
        // cooldowns, the chance and the sight below. Changing the steps of such a table means
        // changing the matching constant too.
        row1(at(g.TweenspeedTimeLVL, L), at(g.TweenspeedTimeLVL, L) - 0.2);
        r.name1 = "_row_lane_time";
    } else if (kind == "Slow") {
        row1(at(g.SlowmoTimeLVL, L), at(g.SlowmoTimeLVL, L + 1));
        row2(at(g.SlowmoCDLVL, L), at(g.SlowmoCDLVL, L) - 15);
        r.icon2 = icon;
        r.name1 = "_row_slow_time";
        r.name2 = "_row_cooldown";
    } else if (kind == "TM") {
        row1(at(g.TMTimeLVL, L), at(g.TMTimeLVL, L + 1));
        row2(at(g.TMCDLVL, L), at(g.TMCDLVL, L) - 30);
        r.icon2 = icon;
        r.name1 = "_row_past_time";
        r.name2 = "_row_cooldown";
    } else if (kind == "Chance") {
        row1(at(g.ChanceTimeLVL, L), at(g.ChanceTimeLVL, L + 1));
        row2(at(g.ChancePercentLVL, L), at(g.ChancePercentLVL, L) + 5);
        r.icon2 = icon;
        r.name1 = "_row_countdown";
        r.name2 = "_row_chance";
    } else if (kind == "Echo") {
        row1(at(g.EchoLVLtable, L), at(g.EchoLVLtable, L) + 5);
        r.name1 = "_row_sight";
    } else {  // ScoreX, Chip: the level itself
        row1(L, L + 1);
        r.name1 = kind == "Chip" ? "_row_slots" : "_row_multiplier";
    }
    return r;
}

std::vector<std::string> text_keys_of(std::string_view kind) {
    if (kind == "Chip") return {"_chip_up1"};
    // An upgrade has two text parts, keys ending in 1 and 2; its craft entry uses the first alone.
    if (const Prosthesis* p = prosthesis_named(kind)) return {std::string(p->text_key) + "1", std::string(p->text_key) + "2"};
    if (const Prosthesis* p = prosthesis_crafted_as(kind)) return {std::string(p->text_key) + "1"};
    return {};
}

std::string panel_number(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The zeros stop at the point, so 100.000000 becomes "100." and then "100", while 2.500000
    // becomes "2.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.0000001 prints as -0.000000 and is trimmed to "-0".
    if (s == "-0") s = "0";
    return s;
}

}  // namespace game
