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

// What every segment mover does, shared by the ordinary and the tutorial one.

// A segment's velocity for this step: along -z at `speed`, or none.
void move_along_tunnel(plat::Node* segment, double speed, double step, bool moving);
// Removed at the end of the frame once this step leaves its far end more
// than 5 units behind the cat.
void remove_when_behind(plat::Node* segment, double step, double fdist);
// The objects take the segment's world, except cars, which keep their own.
void give_objects_world(plat::Node* segment, bool past);
// A present-world segment meeting "trigger" asks main for the next one at its far end.
void ask_for_next(plat::Node* segment, const plat::Node* other, double fdist, bool past);

}  // namespace game
