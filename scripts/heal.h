#pragma once
// heal: a pill on the track. It shows only while the last chance runs, and
// taking it ends the last chance.
#include "platform/scene/script.h"

namespace game {

class Heal : public plat::Script {
public:
    Heal();
    void ready() override;
    void physics(double step) override;
    void on_entered(plat::Node* other);
    void on_exited(plat::Node* other);
    void xr_tween(const std::string& stat);

    bool past = false, first = false, sost = false;
};

}  // namespace game
