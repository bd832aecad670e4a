#pragma once
// box_market: the box market's stand in the workshop. It holds the selected
// lot, shows its price on the cost plane (green when the player can pay it,
// red when not) and, when the buy object is touched, takes the coins, rolls
// what the box holds and hands it to the loot window (Shop/loot). The new
// balance is saved at once together with the rolled loot, which stays
// pending in G until it is taken, so a purchase is never half kept.
//
// Hooks: ready() clears the price board; the lots call select_lot; the buy
// object's "input_event" (a finger lifted over it) runs Sbuy; the menu calls
// workshop_opened each time the workshop opens. The loot window's
// operations are reachable here too, by their names.
#include <optional>
#include <string>

#include "platform/scene/script.h"
#include "scripts/loot.h"

namespace plat {
class Random;
}

namespace game {

class LootWindow;

// The rolls of a purchase. A material box: one item of its material, 1, 2
// or 3 (60 %, 30 %, 10 %). A random box: 3, 2, 1 or no items (5 %, 15 %,
// 30 %, 50 %), each drawn from the table of random_box_item.
int random_box_count(plat::Random& rnd);
LootItem random_box_item(plat::Random& rnd);

class BoxMarket : public plat::Script {
public:
    BoxMarket();
    void ready() override;

    void select_lot(const std::string& lot_name);
    void setcost();
    void Sbuy();
    void showlotwindow();
    // The workshop opens: a rewarded video is asked for, so that the double
    // take can answer, and loot still pending is shown again.
    void workshop_opened();

    std::optional<std::string> currenttype;  // none: no lot selected
    std::optional<int> currentprice = 0;
    std::optional<std::string> currentlot = std::string();
    Loot lotsSet;  // the roll of the last purchase
    int lots = 0;  // items still to roll for a random box

private:
    LootWindow* window() const;
    bool window_open() const;
    void clear_selection();
    void place_marker();
    void roll_random();
};

}  // namespace game
