#include "scripts/movement_startD.h"

#include "platform/scene/area.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "scripts/movement.h"

namespace game {

// The start segment has no extents of its own: it counts as this long.
static constexpr double kStartLength = 80;

MovementStart::MovementStart() {
    op("_on_detect_area_entered", [this](const plat::Args&) {
        auto* body = static_cast<plat::Body*>(node);
        if (plat::Node* main = get_node("/root/main")) main->call("spawn", {double(body->position.z) + kStartLength});
        return plat::Value{};
    });
}

void MovementStart::physics(double step) {
    Global& g = Global::of(node);
    move_along_tunnel(node, g.speed, step, !tree().paused());
    // It goes once its far end is as far behind the cat as an ordinary
    // segment's is when that one goes, so the track never ends under the cat.
    // It also stays, hidden, through a stay in the past world: removed there,
    // an early return would find no tunnel around the cat until the next
    // segment came near.
    remove_when_behind(node, step, kStartLength);
}

}  // namespace game
