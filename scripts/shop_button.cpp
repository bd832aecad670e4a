/*
 * Holds a toggle's open state and mirrors it in its frame's border colour; the set_pressd op
 * treats missing arguments as false.
 */
#include "scripts/shop_button.h"

namespace game {

ShopButton::ShopButton() {
    field("pressd", pressd);
    field("frame", frame);
    op("set_pressd", [this](const plat::Args& a) {
        set_pressd(!a.empty() && plat::as_bool(a[0]));
        return plat::Value{};
    });
}

void ShopButton::set_pressd(bool on) {
    pressd = on;
    if (plat::Node* f = get_node(frame)) f->set("style/border", std::string(on ? "ff0000" : "d7d7d7"));
}

}  // namespace game
