#include "scripts/movement_startD.h"

#include "platform/scene/area.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "scripts/movement.h"

namespace game {

MovementStart::MovementStart() {
    op("_on_detect_area_entered", [this](const plat::Args&) {
        auto* body = static_cast<plat::Body*>(node);
        if (plat::Node* main = get_node("/root/main")) main->call("spawn", {double(body->position.z) + 80});
        return plat::Value{};
    });
}

void MovementStart::physics(double step) {
    Global& g = Global::of(node);
    move_along_tunnel(node, g.speed, step, !tree().paused());
    auto* body = static_cast<plat::Body*>(node);
    float z = body->position.z + body->velocity.z * static_cast<float>(step);
    if (z < -69 || g.super) node->queue_free();
}

}  // namespace game
