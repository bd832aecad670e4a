#pragma once
// heal: a pill on the track. It shows only while the last chance runs, and
// taking it ends the last chance.
#include "scripts/track_object.h"

namespace game {

class Heal : public TrackObject {
public:
    Heal();
    void ready() override;
    void physics(double step) override;
    void on_entered(plat::Node* other) override;
    void on_exited(plat::Node* other) override;

    bool first = false, sost = false;

protected:
    std::vector<plat::Material*> glow_targets() override;
};

}  // namespace game
