// The one-time rating gift: a first press of `rate` opens the game's store
// page, a second one in a row pays the gift; the gift then leaves for good.
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/Shop.h"
#include "scripts/global.h"

namespace game {

namespace {

std::string text_of(plat::Node* n) {
    plat::Value v;
    return n && n->get("text", v) ? plat::as_string(v) : std::string();
}

}  // namespace

void Shop::_on_gift_pressed() {
    plat::Node* window = get_node("gift/main");
    if (!window) return;
    window->visible = true;
    if (auto* t = get_node("gift/main/text")) t->set("text", std::string("_rate"));
    if (auto* r = get_node("gift/main/rate")) r->set("text", std::string("_rate_b"));
}

void Shop::_on_later_pressed() {
    if (auto* window = get_node("gift/main")) window->visible = false;
}

void Shop::_on_rate_pressed() {
    plat::Node* gift = get_node("gift");
    plat::Node* rate = get_node("gift/main/rate");
    Global& g = G();
    if (!gift || !rate || g.rated || gift->is_queued_for_deletion()) return;
    const std::string stage = text_of(rate);
    if (stage == "_rate_b") {
        if (auto* t = get_node("gift/main/text")) t->set("text", std::string("_rate2"));
        rate->set("text", std::string("_rate_b2"));
        plat::Value url;
        auto& open = tree().services().open_url;
        if (gift->get("store_url", url) && open) open(plat::as_string(url));
    } else if (stage == "_rate_b2") {
        gift->visible = false;
        g.iron += 200;
        g.rubber += 150;
        g.plastic += 100;
        g.gold += 50;
        g.coins += 2000;
        g.rated = true;
        reloadmat();
        g.save_main();
        gift->queue_free();
    }
}

}  // namespace game
