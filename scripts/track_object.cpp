/*
 * Passes overlap reports to the virtual on_entered and on_exited, and fades the glow of whatever
 * materials glow_targets returns. A derived class changes either part by overriding those methods.
 */
#include "scripts/track_object.h"

#include "platform/scene/interpolator.h"
#include "scripts/global.h"
#include "scripts/glow.h"

namespace game {

using plat::Args;
using plat::Value;

TrackObject::TrackObject() {
    field("past", past);
    op("_on_area_entered", [this](const Args& a) {
        if (!a.empty()) on_entered(plat::as_node(a[0]));
        return Value{};
    });
    op("_on_area_exited", [this](const Args& a) {
        if (!a.empty()) on_exited(plat::as_node(a[0]));
        return Value{};
    });
}

std::vector<plat::Material*> TrackObject::glow_targets() { return mesh_children_materials(node); }

void TrackObject::xr_tween(const std::string& stat) {
    // Once other words are turned away, a stat that is not "on" must be "off".
    if (stat != "on" && stat != "off") return;
    reveal_glow(get<plat::Interpolator>("Tween"), glow_targets(), stat == "on", Global::of(node));
}

}  // namespace game
