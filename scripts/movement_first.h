#pragma once
// movement_first: the mover of the first-run tutorial segment. It streams at
// a speed of its own, so that lessons can halt the run while the player
// learns, and holds the score still while it is halted.
#include "platform/scene/script.h"

namespace game {

class MovementFirst : public plat::Script {
public:
    MovementFirst();
    void ready() override;
    void physics(double step) override;
    void on_detect(plat::Node* other);
    void on_lesson(plat::Node* area, plat::Node* other);

    double Fdist = 0, Bdist = 0;
    bool past = false;
    double speed = 0;
    bool control_to_tap = false;
    std::string current;
};

}  // namespace game
