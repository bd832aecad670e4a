#pragma once
// coin: a coin on the track; the cat collects it for the run's coins.
#include "scripts/track_object.h"

namespace game {

class Coin : public TrackObject {
public:
    void ready() override { node->physics_processing = true; }
    void physics(double step) override;
    void on_entered(plat::Node* other) override;
    void on_exited(plat::Node* other) override;

};

}  // namespace game
