#include "scripts/Shop.h"

#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

Shop::Shop() {
    op("reloadmat", [this] { reloadmat(); });
    op("_on_back_pressed", [this] {
        if (auto* menu = get_node("../Menu")) menu->call("_on_Menu_pressed");
    });
}

void Shop::reloadmat() {
    Global& g = Global::of(node);
    auto set = [&](const char* path, double stored) {
        if (auto* l = get<plat::Label>(path)) l->text = std::to_string(Global::count(stored));
    };
    set("materials/coins/Label", g.coins);
    set("materials/metal/Label", g.iron);
    set("materials/plastic/Label", g.plastic);
    set("materials/rubber/Label", g.rubber);
    set("materials/gold/Label", g.gold);
}

}  // namespace game
