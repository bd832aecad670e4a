#pragma once
// The workshop's catalogue: the prostheses (kProstheses) and the chip slots as
// the shop sells them. For each entry kind (each prosthesis's upgrade and craft
// entries, the chip slots): its level and top level, its price, its
// description keys and the values its panel shows. Pure rules over G; the
// screen and its panels read them, nothing here touches a node.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scripts/global.h"
#include "scripts/prostheses.h"

namespace game {

bool is_upgrade_kind(std::string_view kind);  // a prosthesis name or "Chip"
bool is_craft_kind(std::string_view kind);

// What the next purchase of `kind` costs; an upgrade at the level it has now,
// a bought craft entry nothing, an unknown kind nothing.
Price price_of(const Global& g, std::string_view kind);
// The player holds every amount.
bool affords(const Global& g, const Price& p);

// The level of an upgrade kind as a whole number within its table, and its top.
int level_of(const Global& g, std::string_view kind);
int top_level_of(const Global& g, std::string_view kind);

// The panel's two value rows: current and next value of each, with icons.
struct ValueRows {
    double now1 = 0, next1 = 0, now2 = 0, next2 = 0;
    std::string icon1, icon2;
    std::string name1, name2;  // translation keys naming what each row measures
    bool craft = false;  // a craft entry: no rows, no icons
};
ValueRows values_of(const Global& g, std::string_view kind);

// The translation keys of the entry's description, joined without a separator.
std::vector<std::string> text_keys_of(std::string_view kind);

// A number as the panel writes it: rounded to six decimals, no trailing zeros.
std::string panel_number(double v);

}  // namespace game
