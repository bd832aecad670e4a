#pragma once
// What every object on the track has in common: the world it belongs to,
// the reports of the areas it meets, and the reveal glow of its materials.
#include <string>
#include <vector>

#include "platform/render/resources.h"
#include "platform/scene/script.h"

namespace game {

class TrackObject : public plat::Script {
public:
    TrackObject();

    // When an area begins / ends overlapping this one.
    virtual void on_entered(plat::Node* other) = 0;
    virtual void on_exited(plat::Node* other) {}

    // "on" fades the glow in, "off" out; any other value does nothing.
    void xr_tween(const std::string& stat);

    bool past = false;

protected:
    // The materials the glow fades (the object's own copies).
    virtual std::vector<plat::Material*> glow_targets();
};

}  // namespace game
