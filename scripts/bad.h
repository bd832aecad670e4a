#pragma once
// bad: an obstacle on the track (barrel, pit, or another blocking object).
// A hit slows the cat and either grants the last chance or ends the run.
#include <string>

#include "platform/scene/script.h"

namespace game {

class Bad : public plat::Script {
public:
    Bad();
    void ready() override;
    void on_entered(plat::Node* other);
    void on_exited(plat::Node* other);
    void hit();
    void healthdown();
    void xr_tween(const std::string& stat);

    std::string type;
    bool past = false;
};

// badcar: the hit area of a past-world car. Its hit ends the run at once.
class BadCar : public plat::Script {
public:
    BadCar();
    void on_entered(plat::Node* other);
    void healthdown();

    bool past = true;
};

}  // namespace game
