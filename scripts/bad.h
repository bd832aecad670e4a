#pragma once
// bad: an obstacle on the track (barrel, pit, or another blocking object).
// A hit slows the cat and either grants the last chance or ends the run.
#include <string>

#include "platform/scene/script.h"
#include "scripts/track_object.h"

namespace game {

class Bad : public TrackObject {
public:
    Bad();
    void ready() override;
    void on_entered(plat::Node* other) override;
    void on_exited(plat::Node* other) override;
    void hit();
    void healthdown();

    std::string type;
};

}  // namespace game
