#pragma once
// Chip_button: one of the four chip slots (`CHID0` to `CHID3`, slot number
// in `type`). A press leads to what the slot holds: the chip marker to the
// craft list's chip entry, a prosthesis to its upgrade entry, an empty slot
// to the upgrade list.
#include "platform/scene/script.h"

namespace game {

class Chip_button : public plat::Script {
public:
    Chip_button();
    void pressed();
    double type = 0;
};

}  // namespace game
