#include "scripts/Shop.h"

#include <glm/geometric.hpp>

#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "scripts/shop_catalog.h"

namespace game {

using plat::Value;

Shop::Shop() {
    field("chipsetmax", chipsetmax);
    field("animplay", animplay);
    op("reloadmat", [this] { reloadmat(); });
    op("_on_UPbutton_pressed", [this] { _on_UPbutton_pressed(); });
    op("_on_CRbutton_pressed", [this] { _on_CRbutton_pressed(); });
    op("_on_gift_pressed", [this] { _on_gift_pressed(); });
    op("_on_rate_pressed", [this] { _on_rate_pressed(); });
    op("_on_later_pressed", [this] { _on_later_pressed(); });
    // The loot window's double take through the ad bridge.
    op("x2_shop_first", [this] { get_node("..")->call("ads_set_reward", {std::string("shop")}); });
    op("x2_shop_second", [this] { relay_to_market("_on_x2_take_pressed_access"); });
    op("shop_dooble_err", [this] { relay_to_market("shop_dooble_err"); });
    op("x2_shop_closed", [this] { relay_to_market("x2_video_closed"); });
    op("_on_back_pressed", [this] {
        if (auto* menu = get_node("../Menu")) menu->call("_on_Menu_pressed");
    });
}

Global& Shop::G() const { return Global::of(node); }

void Shop::ready() {
    // Both toggles start released; their frames are shared styles that
    // outlive the scene, so they are set back here.
    for (const char* toggle : {"UP_button", "CR_button"})
        if (auto* t = get_node(toggle)) t->call("set_pressd", {false});
    reloadmat();
    if (G().rated)
        if (auto* gift = get_node("gift")) gift->queue_free();
    node->frame_processing = true;
}

// On a screen wider than 16:9 the shop's view reaches the cat, which stands
// by the camera's side, as a giant head in the corner. The cat is hidden
// while the shop shows and the camera rests at the shop mark (a 16:9 view
// has lost it by then), and shown again as soon as the camera moves off.
void Shop::process(double) {
    auto* cam = get<plat::Node3D>("../Camera");
    auto* mark = get<plat::Node3D>("../position/shop");
    const bool at_rest = node->visible && cam && mark && glm::distance(cam->position, mark->position) < 0.01f;
    if (at_rest == cat_hidden_) return;  // only what this hid is shown again
    cat_hidden_ = at_rest;
    for (const char* part : {"../cat/anatomy", "../cat/Shadow"})
        if (plat::Node* n = get_node(part)) n->visible = !at_rest;
}

void Shop::relay_to_market(const char* op) {
    if (auto* market = get_node("box_market")) market->call(op);
}

void Shop::reloadmat() {
    Chipreload();
    Global& g = G();
    auto set = [&](const char* path, double stored) {
        if (auto* l = get<plat::Label>(path)) l->text = std::to_string(Global::count(stored));
    };
    set("materials/gold/Label", g.gold);
    set("materials/plastic/Label", g.plastic);
    set("materials/rubber/Label", g.rubber);
    set("materials/metal/Label", g.iron);
    set("materials/coin/Label", g.coins);
    set("Boost/Label", g.scoreboost);
    set("Armor/Label", g.armor);
    // Each upgrade tile tells its level out of its last.
    auto& tr = tree().services().translate;
    for (const Prosthesis& p : kProstheses) {
        if (auto* tile = get<plat::Button>(std::string("list/Upgrade/") + p.name))
            tile->text = tr(std::string("_name_") + p.name) + " " + std::to_string(level_of(g, p.name)) + "/" +
                         std::to_string(top_level_of(g, p.name));
    }
}

// ---------- the two lists ----------

bool Shop::toggle_pressed(const char* toggle) const {
    Value v;
    plat::Node* t = get_node(toggle);
    return t && t->get("pressd", v) && plat::as_bool(v);
}

void Shop::press_toggle(const char* toggle, const char* list, const char* category) {
    plat::Node* t = get_node(toggle);
    if (!t) return;
    if (!toggle_pressed(toggle)) {
        t->call("set_pressd", {true});
        view(category);
    } else {
        t->call("set_pressd", {false});
        if (auto* l = get_node(list)) l->visible = false;
    }
    animstart();
}

void Shop::_on_UPbutton_pressed() { press_toggle("UP_button", "list/Upgrade", "UP"); }
void Shop::_on_CRbutton_pressed() { press_toggle("CR_button", "list/Craft", "CR"); }

void Shop::view(const std::string& category) {
    if (category == "UP") {
        if (toggle_pressed("CR_button")) _on_CRbutton_pressed();
        if (auto* l = get_node("list/Upgrade")) l->visible = true;
    } else if (category == "CR") {
        if (toggle_pressed("UP_button")) _on_UPbutton_pressed();
        if (auto* l = get_node("list/Craft")) l->visible = true;
    }
}

void Shop::animstart() {
    auto* clips = get<plat::ClipPlayer>("Clips");
    if (!toggle_pressed("UP_button") && !toggle_pressed("CR_button")) {
        animplay = true;
        if (clips) clips->play_backwards("hidechip");
    } else if (animplay) {
        animplay = false;
        if (clips) clips->play("hidechip");
    }
}

}  // namespace game
