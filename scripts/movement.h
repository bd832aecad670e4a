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

// A segment's velocity for this step: along -z at `speed`, or none.
void move_along_tunnel(plat::Node* segment, double speed, double step, bool moving);

}  // namespace game
