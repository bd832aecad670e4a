#include "scripts/heal.h"

#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/random.h"
#include "scripts/glow.h"
#include "scripts/global.h"

namespace game {

using plat::Args;
using plat::Value;

Heal::Heal() {
    field("past", past);
    field("first", first);
    field("sost", sost);
    op("_on_area_entered", [this](const Args& a) {
        if (!a.empty()) on_entered(plat::as_node(a[0]));
        return Value{};
    });
    op("_on_area_exited", [this](const Args& a) {
        if (!a.empty()) on_exited(plat::as_node(a[0]));
        return Value{};
    });
    op("xr_tween", [this](const Args& a) {
        xr_tween(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
}

void Heal::ready() {
    Global& g = Global::of(node);
    node->visible = g.chance;
    plat::Random& rnd = *tree().services().random;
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

void Heal::xr_tween(const std::string& stat) {
    if (stat != "on" && stat != "off") return;
    std::vector<plat::Material*> targets;
    for (int slot : {0, 1})
        if (plat::Material* m = glow_material(get_node("Icosphere"), slot)) targets.push_back(m);
    reveal_glow(get<plat::Interpolator>("Tween"), targets, stat == "on", Global::of(node));
}

void Heal::on_entered(plat::Node* other) {
    if (!other) return;
    Global& g = Global::of(node);
    if (other->name == "cat" && g.chance && g.super == past) {
        g.chance = false;
        node->queue_free();
    } else if (other->name == "trigger_xray") {
        xr_tween("on");
    }
}

void Heal::on_exited(plat::Node* other) {
    if (other && other->name == "trigger_xray") xr_tween("off");
}

}  // namespace game
