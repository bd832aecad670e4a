/*
 * Hides the sibling description panel, then hands it this item's type through toshow, which finds
 * it already invisible.
 */
#include "scripts/UPbutton.h"

namespace game {

UPbutton::UPbutton() {
    field("type", type);
    op("showparam", [this] { showparam(); });
}

void UPbutton::showparam() {
    plat::Node* panel = get_node("../Opisanie");
    if (!panel) return;
    panel->visible = false;
    panel->call("toshow", {type});
}

}  // namespace game
