#pragma once
// Shop: the screen between runs where coins and materials buy prostheses.
// For now it shows the player's stock and leads back to the menu.
#include "platform/scene/script.h"

namespace game {

class Shop : public plat::Script {
public:
    Shop();
    void reloadmat();
};

}  // namespace game
