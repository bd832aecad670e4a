/*
 * Handles a slot press in two stages: it first has the shop switch lists if the needed one is
 * hidden, then addresses the entry inside that list.
 */
#include "scripts/Chip_button.h"

#include "scripts/global.h"

namespace game {

Chip_button::Chip_button() {
    field("type", type);
    op("_pressed", [this] { pressed(); });
}

void Chip_button::pressed() {
    const std::string* slot = Global::of(node).chip_slot(int(type));
    plat::Node* shop = get_node("..");
    if (!slot || !shop) return;
    // Copied so that both stages act on the same content, even if an op called in between changes
    // the slot.
    const std::string content = *slot;
    auto hidden = [this](const char* list) {
        // A missing list counts as not hidden, so the shop is not asked to open it.
        plat::Node* l = get_node(list);
        return l && !l->visible;
    };
    if (content != "Chip") {
        if (hidden("../list/Upgrade")) shop->call("_on_UPbutton_pressed");
    } else if (hidden("../list/Craft")) {
        shop->call("_on_CRbutton_pressed");
    }
    if (content == "Chip") {
        if (auto* item = get_node("../list/Craft/Chip")) item->call("showparam", {std::string("Chip")});
    } else if (!content.empty()) {
        // An empty slot gets no further than the list, having no entry to show.
        if (auto* panel = get_node("../list/Upgrade/Opisanie")) panel->call("toshow", {content});
    }
}

}  // namespace game
