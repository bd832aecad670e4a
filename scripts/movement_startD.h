#pragma once
// movement_startD: the mover of the start segment, which begins the chain.
#include "platform/scene/script.h"

namespace game {

class MovementStart : public plat::Script {
public:
    MovementStart();
    void physics(double step) override;
};

}  // namespace game
