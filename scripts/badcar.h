#pragma once
#include "platform/scene/script.h"

namespace game {

// badcar: the hit area of a past-world car. Its hit ends the run at once.
class BadCar : public plat::Script {
public:
    BadCar();
    void on_entered(plat::Node* other);
    void healthdown();

    bool past = true;
};

}  // namespace game
