// The action button of a description panel: an upgrade, a chip slot, a
// craft, or equipping a crafted prosthesis. A purchase raises what it buys
// and pays for it before the one save that follows, so the file holds both or
// neither; a press that buys or changes nothing leaves the file untouched.
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/Opisanie.h"
#include "scripts/Shop.h"
#include "scripts/global.h"
#include "scripts/shop_catalog.h"

namespace game {

namespace {

// The Shop of a panel at Shop/list/<list>/Opisanie.
Shop* shop_of(plat::Node* panel) {
    plat::Node* n = panel->get_node("../../..");
    return n ? dynamic_cast<Shop*>(n->script()) : nullptr;
}

}  // namespace

void Opisanie::BuyAccess() {
    Shop* shop = shop_of(node);
    if (!shop || to.empty()) return;
    Global& g = G();
    // The amounts of the state as it is now, so that two presses in one
    // frame, or a balance changed elsewhere, are judged on what they cost.
    sprice();
    const Price price{(long long)Qmetal, (long long)Qplastic, (long long)Qrubber, (long long)Qgold, (long long)Qcoin};
    if (!affords(g, price)) return;
    const std::string before = g.save();
    auto pay = [&] {
        g.iron -= Qmetal;
        g.plastic -= Qplastic;
        g.rubber -= Qrubber;
        g.gold -= Qgold;
        g.coins -= Qcoin;
    };
    auto refresh = [&] {
        stext();
        sprice();
        show_text();
    };
    const Prosthesis* upgraded = prosthesis_named(to);
    const Prosthesis* crafted = prosthesis_crafted_as(to);
    if (upgraded && level_of(g, to) < top_level_of(g, to)) {
        g.*(upgraded->level) = level_of(g, to) + 1;
        g.level_function(upgraded->name, false);
        pay();
        refresh();
    } else if (to == "Chip" && level_of(g, to) < 4) {
        g.ChipLVL = level_of(g, to) + 1;
        shop->addchip();
        shop->Chipreload();
        pay();
        refresh();
    } else if (crafted && !(g.*(crafted->bought))) {
        g.*(crafted->bought) = true;
        shop->Chipreload();
        pay();
        refresh();
        set_action("_use_button");
    } else if (crafted) {
        if (g.*(crafted->equipped)) shop->delprotes(crafted->name);
        else shop->setprotes(crafted->name);
    }
    shop->Chipreload();
    shop->reloadmat();
    if (g.save() != before) g.save_main();
}

}  // namespace game
