#pragma once
// pill_beacon: the pill's way-out sign, shown with the pill during the last
// chance: a bright ring and glow round it and a column of light above it,
// beating like a pulse and always facing down the run, so that the pill
// reads at a glance in black and white.
#include "platform/scene/script.h"

namespace game {

class PillBeacon : public plat::Script {
public:
    void ready() override;
    void process(double real_dt) override;

private:
    double phase_ = 0;  // of the beat, 0..1
};

}  // namespace game
