#pragma once
// Loot: what a box of the market holds, item by item; the kinds table that
// turns an item into counts of G; and the save file's form of the loot that
// a purchase rolled and the player has not taken yet.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class Random;
}

namespace game {

class Global;

struct LootItem {
    std::string kind;  // "metal" ... "1000monet": also names the icon and the text key
    int amount = 0;
    bool operator==(const LootItem&) const = default;
};
using Loot = std::vector<LootItem>;

inline constexpr std::size_t kMaxLootItems = 3;  // a box never holds more

// A kind that a roll can produce.
bool is_loot_kind(std::string_view kind);
// One material box's item: the kind with 1 unit (60%), 2 (30%) or 3 (10%),
// one draw from 0 to 99. A box on the track and a market lot roll alike.
LootItem material_box_item(const std::string& kind, plat::Random& rnd);

// Adds one item to the stock by the kinds table; "energy" adds nothing.
void add_loot(Global& g, const LootItem& item);
// The take of loot still pending in G (a run that starts before the loot
// window was used): adds it all, forgets it and saves. Nothing pending:
// nothing happens.
void take_pending_loot(Global& g);

// The form scripts read and write: "kind amount kind amount", "" for none.
// Unsound pairs are left out, as in the save form.
std::string loot_text(const Loot& loot);
Loot loot_from_text(std::string_view text);

// Save form: ["kind", amount, ...], in slot order.
void write_loot(std::string& out, const Loot& loot);
// Reads the save form back; anything unsound (a wrong type, an unknown
// kind, an amount below 1 or not whole, more than three items) is left out.
Loot read_loot(const nlohmann::json& form);

}  // namespace game
