// The chip slots: which are usable, what they hold, equipping and unequipping.
// The usable slots are 0 .. G.ChipLVL - 1; below level 4 the chip marker
// sits in slot G.ChipLVL; a prosthesis in a slot is equipped and sits there
// only; G.chipset counts the slots that hold one.
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "scripts/Shop.h"
#include "scripts/global.h"

namespace game {

static std::string slot_path(int i) { return "CHID" + std::to_string(i); }

void Shop::Chipreload() {
    Global& g = G();
    const int level = int(g.ChipLVL);
    for (int i = 0; i < 4; ++i)
        if (auto* slot = get_node(slot_path(i))) slot->visible = i <= level;
    chipsetmax = level;
    refreshchipset();
}

void Shop::refreshchipset() {
    Global& g = G();
    for (int i = 0; i < 4; ++i) {
        auto* icon = get<plat::TextureRect>(slot_path(i) + "/icon");
        if (!icon) continue;
        const std::string& content = *g.chip_slot(i);
        icon->texture = content.empty() ? "" : "sprites/Shop_Ico/" + content + ".png";
    }
    if (auto* cat = get_node("../cat")) cat->call("protezshow");
    if (auto* hud = get_node("../HUD")) hud->call("show_equipped");
}

bool Shop::setprotes(const std::string& type) {
    Global& g = G();
    if (!(g.chipset < chipsetmax) || !g.equipped_flag(type)) return false;
    // Only the usable slots; the marker's slot and those above are not free.
    const int usable = int(g.ChipLVL);
    for (int i = 0; i < usable && i < 4; ++i) {
        std::string& slot = *g.chip_slot(i);
        if (!slot.empty()) continue;
        g.chipset += 1;
        g.set_equipped(type, true);
        slot = type;
        refreshchipset();
        g.save_main();
        return true;
    }
    return false;
}

bool Shop::delprotes(const std::string& type) {
    Global& g = G();
    bool* equipped = g.equipped_flag(type);
    if (!equipped) return false;
    bool found = false;
    for (int i = 0; i < 4 && !found; ++i) {
        std::string& slot = *g.chip_slot(i);
        if (slot != type) continue;
        g.chipset -= 1;
        slot.clear();
        found = true;
    }
    // Unequipped also when no slot held it, so that a flag that lost its
    // slot cannot keep the prosthesis on.
    if (!found && !*equipped) return false;
    g.set_equipped(type, false);
    g.save_main();
    refreshchipset();
    return true;
}

void Shop::addchip() {
    Global& g = G();
    const int level = int(g.ChipLVL);
    if (level >= 0 && level < 4) *g.chip_slot(level) = "Chip";
    if (level >= 1 && level <= 4) g.chip_slot(level - 1)->clear();
    Chipreload();
}

}  // namespace game
