/*
 * Shows a pickup only while the global `chance` flag is set. Each physics step spins it and
 * follows that flag; the cat's entry clears the flag, plays the effects and removes the node,
 * while the reveal trigger's entry and exit switch its glow.
 */
#include "scripts/heal.h"

#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/random.h"
#include "scripts/glow.h"
#include "scripts/fx.h"
#include "scripts/global.h"
#include "scripts/sfx.h"

namespace game {

using plat::Args;
using plat::Value;

Heal::Heal() {
    field("first", first);
    field("sost", sost);
}

void Heal::ready() {
    Global& g = Global::of(node);
    node->visible = g.chance;
    plat::Random& rnd = *tree().services().random;
    // Removal is only queued, so the lines below still run on this node; `first` exempts it from
    // both the draw and the sideways shift.
    if (rnd.range(0, 2) <= 1 && !first) node->queue_free();
    if (!first)
        if (auto* n3 = node->as_3d()) n3->position.x = float(rnd.range(-1, 1));
    node->physics_processing = true;
}

void Heal::physics(double) {
    if (auto* n3 = node->as_3d()) n3->rotation.y = std::fmod(n3->rotation.y + 1.f, 360.f);
    bool chance = Global::of(node).chance;
    if (chance != sost) {
        sost = chance;
        node->visible = chance;
    }
}

std::vector<plat::Material*> Heal::glow_targets() {
    std::vector<plat::Material*> targets;
    for (int slot : {0, 1})
        if (plat::Material* m = own_material(get_node("Icosphere"), slot)) targets.push_back(m);
    return targets;
}

void Heal::on_entered(plat::Node* other) {
    if (!other) return;
    Global& g = Global::of(node);
    if (other->name == "cat" && g.chance && g.super == past) {
        // Other instances read the same flag: they can no longer be taken and hide at their next
        // physics step.
        g.chance = false;
        play_sfx(node, Sfx::Pill);
        fx_burst(node, "pill", world_position(node) + glm::vec3(0, 0.42f, 0));
        node->queue_free();
    } else if (other->name == "trigger_xray") {
        xr_tween("on");
    }
}

void Heal::on_exited(plat::Node* other) {
    if (other && other->name == "trigger_xray") xr_tween("off");
}

}  // namespace game
