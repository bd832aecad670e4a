#pragma once
// carspawn: one of the past world's two car spawners. While the run is in the
// past world, each expiry of its timer makes one car attempt (half of them
// bring a Capri or a Chevelle, alike often) and starts the timer again for 1
// or 2 s; out of the past world the chain ends at its next expiry.
#include <string>

#include "platform/scene/script.h"

namespace game {

class CarSpawn : public plat::Script {
public:
    CarSpawn();
    // The timer's expiry, and main entering the past world.
    void _on_Timer_timeout();

    std::string Capri = "objects/Capri";        // car templates
    std::string Chevelle = "objects/Chevelle";
};

}  // namespace game
