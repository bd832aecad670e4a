/*
 * Turns rolled items into stock counts and moves loot between its memory, text and save forms. One
 * table, searched by kind, decides both which kinds exist and what each adds, so a new row serves
 * every function here. Both ways back into a Loot end in read_loot(), which does the checking;
 * loot_from_text() only rebuilds the JSON array it expects.
 */
#include "scripts/loot.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/services/random.h"
#include "scripts/global.h"

namespace game {

namespace {

struct KindRow {
    const char* kind;
    double Global::*count;  // null: adds nothing
    int per_unit;
};

// What taking one item of amount n adds: n times `per_unit` to the count.
const KindRow kKinds[] = {
    {"metal", &Global::iron, 1},
    {"plastic", &Global::plastic, 1},
    {"rubber", &Global::rubber, 1},
    {"gold", &Global::gold, 1},
    {"boost", &Global::scoreboost, 1},
    {"armor", &Global::armor, 1},
    {"100monet", &Global::coins, 100},
    {"500monet", &Global::coins, 500},
    {"1000monet", &Global::coins, 1000},
    {"energy", nullptr, 0},
};

const KindRow* row_of(std::string_view kind) {
    for (const KindRow& r : kKinds)
        if (kind == r.kind) return &r;
    return nullptr;
}

// Amounts beyond any roll (9 doubled) are still taken, but a save form
// cannot grow a count without bound.
constexpr double kMaxSavedAmount = 1000000;

}  // namespace

bool is_loot_kind(std::string_view kind) { return row_of(kind) != nullptr; }

LootItem material_box_item(const std::string& kind, plat::Random& rnd) {
    const int draw = rnd.range(0, 99);
    return {kind, draw < 60 ? 1 : draw < 90 ? 2 : 3};
}

void add_loot(Global& g, const LootItem& item) {
    const KindRow* r = row_of(item.kind);
    if (!r || !r->count || item.amount <= 0) return;
    // The product is formed in double, so a large amount cannot overflow int. Two of "500monet"
    // add 2 * 500 = 1000 to coins.
    g.*(r->count) += double(item.amount) * r->per_unit;
}

void take_pending_loot(Global& g) {
    // Returning here also skips the save when nothing is pending.
    if (g.lotsPending.empty()) return;
    for (const LootItem& item : g.lotsPending) add_loot(g, item);
    g.lotsPending.clear();
    g.save_main();  // the counts and the end of the pending loot in one write
}

std::string loot_text(const Loot& loot) {
    std::string out;
    for (const LootItem& item : loot) {
        if (!out.empty()) out += ' ';
        out += item.kind + ' ' + std::to_string(item.amount);
    }
    return out;
}

Loot loot_from_text(std::string_view text) {
    nlohmann::json form = nlohmann::json::array();
    std::istringstream in{std::string(text)};
    std::string kind, amount;
    // A last word without an amount fails the read and is dropped.
    while (in >> kind >> amount) {
        form.push_back(kind);
        char* end = nullptr;
        double n = std::strtod(amount.c_str(), &end);
        // An amount such as "3x" stays a string, so read_loot() drops its pair.
        form.push_back(end && *end == '\0' ? nlohmann::json(n) : nlohmann::json(amount));
    }
    return read_loot(form);
}

void write_loot(std::string& out, const Loot& loot) {
    out += '[';
    for (std::size_t i = 0; i < loot.size(); ++i) {
        if (i) out += ',';
        out += nlohmann::json(loot[i].kind).dump();
        out += ',';
        out += std::to_string(loot[i].amount);
    }
    out += ']';
}

Loot read_loot(const nlohmann::json& form) {
    Loot loot;
    if (!form.is_array()) return loot;
    // Skipped pairs still advance by two, which keeps kinds and amounts aligned, and they don't
    // count towards the limit.
    for (std::size_t i = 0; i + 1 < form.size() && loot.size() < kMaxLootItems; i += 2) {
        const auto& kind = form[i];
        const auto& amount = form[i + 1];
        if (!kind.is_string() || !amount.is_number()) continue;
        const double n = amount.get<double>();
        // Written as a negated range so that NaN, which fails every comparison, is rejected too.
        // 2.5 fails the floor test; what passes fits int exactly.
        if (!(n >= 1 && n <= kMaxSavedAmount) || n != std::floor(n)) continue;
        std::string k = kind.get<std::string>();
        if (!is_loot_kind(k)) continue;
        loot.push_back({std::move(k), int(n)});
    }
    return loot;
}

}  // namespace game
