#pragma once
// movement: the mover of every present-world and past-world tunnel segment.
// It streams the segment towards the cat, asks main for the next one when
// its detection area meets "trigger", and removes it once it is behind.
#include "platform/scene/script.h"

namespace game {

class Movement : public plat::Script {
public:
    Movement();
    void ready() override;
    void physics(double step) override;
    void on_detect(plat::Node* other);

    double Fdist = 0, Bdist = 0;
    bool past = false;
};

// movement_startD: the mover of the start segment, which begins the chain.
class MovementStart : public plat::Script {
public:
    MovementStart();
    void physics(double step) override;
};

}  // namespace game
