#pragma once
// ShopBox: one lot of the box market's stand, a touchable 3D area under the
// market. A material or random lot shows a material box in shop mode as its
// model; the others show what the scene gives them.
//
// Hooks: ready() builds the model; "input_event" (a press through the
// camera) selects the lot at the market unless its boxes are gone.
#include <string>

#include "platform/scene/script.h"

namespace game {

class ShopBox : public plat::Script {
public:
    ShopBox();
    void ready() override;
    void _on_ShopBox_input_event(bool pressed);
    // One box sold: the count goes down and an empty lot hides its model.
    void sold_one();

    std::string type;  // "metal", "plastic", "rubber", "gold", "random", "armor"
    int lot = 3;       // boxes left; at 0 the lot can no longer be selected
    int cost = 0;      // price in coins
};

}  // namespace game
