#include "scripts/box.h"

#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/random.h"
#include "scripts/glow.h"
#include "scripts/fx.h"
#include "scripts/global.h"
#include "scripts/loot.h"
#include "scripts/sfx.h"

namespace game {

using plat::Args;
using plat::Value;

// Slot 2 of the body mesh shows the box's type.
static constexpr int kIndicatorSlot = 2;

// A box's indicator by type: colour and emission on the track, and as a
// lot on the market's stand (a metal lot is lighter, to read on the stand).
struct IndicatorLook {
    const char* type;
    const char *track_base, *track_emission;
    const char *lot_base, *lot_emission;
};
static constexpr IndicatorLook kLooks[] = {
    {"metal", "000000", "a3a3a3", "7d7d7d", "585858"},
    {"plastic", "08ff00", "08ff00", "08ff00", "08ff00"},
    {"rubber", "000000", "000000", "000000", "000000"},
    {"gold", "ffd800", "775900", "ffd800", "775900"},
};
static const IndicatorLook* look_of(const std::string& type) {
    for (const IndicatorLook& l : kLooks)
        if (type == l.type) return &l;
    return nullptr;
}

Box::Box() {
    wants_input = true;
    field("shoped", shoped);
    field("boosted", boosted);
    field("type", type);
    op("shopset", [this](const Args& a) {
        shopset(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
}

void Box::set_indicator(const char* base, const char* emission) {
    // Each box owns its indicator, so boxes of different types show side by side.
    plat::Material* m = own_material(get_node("Body"), kIndicatorSlot);
    if (!m) return;
    m->albedo = plat::hex_color(base);
    if (emission) {
        m->emission = plat::hex_color(emission);
        m->emission_energy = std::max(m->emission_energy, 1.5f);
    }
}

std::vector<plat::Material*> Box::glow_targets() {
    std::vector<plat::Material*> targets;
    if (plat::Material* m = own_material(get_node("Body"), 0)) targets.push_back(m);
    return targets;
}

void Box::ready() {
    if (shoped) xr_tween("off");
    if (!shoped && !boosted) {
        plat::Random& rnd = *tree().services().random;
        const bool kept = rnd.range(0, 2) != 0;
        if (!kept) node->queue_free();
        const int t = rnd.range(1, 15);
        type = t <= 7 ? "metal" : t <= 12 ? "plastic" : t <= 14 ? "rubber" : "gold";
        // A box that goes at once is never drawn: it needs its type, not its look.
        if (kept) {
            const IndicatorLook* l = look_of(type);
            set_indicator(l->track_base, l->track_emission);
        }
    } else {
        shopset(type);
    }
}

void Box::shopset(const std::string& typ) {
    type = typ;
    if (const IndicatorLook* l = look_of(typ)) set_indicator(l->lot_base, l->lot_emission);
    else if (typ == "random") {
        set_indicator("ffffff", nullptr);
        // A looping clip (the box's data): it turns for as long as it lives.
        if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("random");
    }
}

void Box::input(const plat::InputEvent& e) {
    if (e.type == plat::InputEvent::Type::Key && e.key == "End") xr_tween("on");
}

void Box::on_entered(plat::Node* other) {
    if (!other) return;
    Global& g = Global::of(node);
    if (other->name == "DelT") {
        node->queue_free();
    } else if (other->name == "trigger_xray" && !shoped) {
        xr_tween("on");
    } else if (other->name == "cat" && past == g.super) {
        pick_up();
    }
}

void Box::on_exited(plat::Node* other) {
    if (other && other->name == "trigger_xray" && !shoped) xr_tween("off");
}

void Box::pick_up() {
    Global& g = Global::of(node);
    node->queue_free();
    const LootItem item = material_box_item(type, *tree().services().random);
    play_sfx(node, Sfx::Box);
    fx_burst(node, "box", world_position(node) + glm::vec3(0, 0.7f, 0), type);
    add_loot(g, item);
    plat::Node* items = get_node("/root/main/HUD/Items");
    if (!items) return;
    // The first free slot, counting the notices in the order they came.
    int slot = 0;
    for (auto& n : items->children()) {
        Value numb = n->field("numb", -1.0);
        if (plat::as_number(numb) == slot) ++slot;
    }
    auto notice = tree().templates().instance("ui/PlusItem");
    if (!notice) return;
    notice->set("type", type);
    notice->set("lot", double(item.amount));
    notice->set("numb", double(slot));
    if (auto* c = dynamic_cast<plat::Control*>(notice.get())) c->position.y += slot * 50.f;
    items->add_child(std::move(notice));
}

}  // namespace game
