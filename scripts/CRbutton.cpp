/*
 * Answers a press on a craft item by hiding the sibling description panel and then calling the
 * panel's op that fits the kind.
 */
#include "scripts/CRbutton.h"

#include "scripts/global.h"
#include "scripts/shop_catalog.h"

namespace game {

CRbutton::CRbutton() {
    field("type", type);
    op("showparam", [this](const plat::Args& a) {
        showparam(a.empty() ? std::string() : plat::as_string(a[0]));
        return plat::Value{};
    });
}

void CRbutton::showparam(const std::string& kind) {
    const std::string shown = kind.empty() ? type : kind;
    plat::Node* panel = get_node("../Opisanie");
    if (!panel) return;
    // Hidden before the kind is looked up, so a kind that is neither "Chip" nor in the catalog
    // leaves the panel closed.
    panel->visible = false;
    if (shown == "Chip") {
        panel->call("toshow", {shown});
    } else if (const Prosthesis* p = prosthesis_crafted_as(shown)) {
        // `bought` is a pointer to a member of Global: the catalog entry names the field, and its
        // current value is read here.
        panel->call("toshowCR", {shown, Global::of(node).*(p->bought)});
    }
}

}  // namespace game
