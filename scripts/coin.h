#pragma once
// coin: a coin on the track; the cat collects it for the run's coins.
#include "platform/scene/script.h"

namespace game {

class Coin : public plat::Script {
public:
    Coin();
    void ready() override { node->physics_processing = true; }
    void physics(double step) override;
    void on_entered(plat::Node* other);
    void on_exited(plat::Node* other);
    void xr_tween(const std::string& stat);

    bool past = false;
};

}  // namespace game
