#pragma once
// Car: a past-world car driving towards the cat in its lane. It draws its
// speed and body colour when it enters the scene, moves along -z at its own
// speed every physics step, and is removed once it has passed the cat or the
// run has left the past world. Its hit area is the child `badcar`.
#include "platform/scene/script.h"

namespace game {

class Car : public plat::Script {
public:
    Car();
    // Entering the scene: speed 900..1300 by 100, a body colour of seven.
    void ready() override;
    // Every physics step: moves unless `bad`, then leaves when done.
    void physics(double step) override;

    double speed = 1000;
    bool bad = false;   // a car with `bad` set stands still
    bool past = true;   // held for the segment movers; the car does not read it

    static constexpr double kSpeeds[] = {900, 1000, 1100, 1200, 1300};
    static constexpr const char* kColours[] = {"ffffff", "002eff", "ff0000", "000000",
                                               "dd00ff", "2eff00", "858585"};

private:
    void paint(const plat::Color& colour);
};

}  // namespace game
