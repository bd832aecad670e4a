#pragma once
// Shop: the workshop screen between runs. It shows the player's stock, opens
// the upgrade list or the craft list (each with its description panel
// `Opisanie`), keeps the four chip slots that crafted prostheses are equipped
// into, and hosts the one-time rating gift.
//
// Hooks: `ready` when the screen enters the scene (it refreshes the stock and
// slots, and removes the gift once claimed). Everything else is an operation
// run by a press (wired in scene data), by the menu (`reloadmat` on every
// opening) or by a description panel's purchase (Opisanie, BuyAccess).
//
// Units: Shop.cpp (stock, list toggles), Shop_slots.cpp (chip slots),
// Shop_gift.cpp (rating gift).
#include <string>

#include "platform/scene/script.h"

namespace game {

class Global;

class Shop : public plat::Script {
public:
    Shop();
    void ready() override;
    // Every frame: the cat stays out of the shop's view (see the .cpp).
    void process(double real_dt) override;

    // --- stock and slots ---
    void reloadmat();     // slots and the seven stock counters
    void Chipreload();    // slot visibility and chipsetmax from G.ChipLVL, then refreshchipset
    void refreshchipset();  // slot icons from their contents; the cat's prosthesis parts
    bool setprotes(const std::string& type);  // equips into the first free usable slot
    bool delprotes(const std::string& type);  // takes it out of its slot
    void addchip();       // moves the chip marker after G.ChipLVL rose by one

    // --- the two lists ---
    void _on_UPbutton_pressed();
    void _on_CRbutton_pressed();
    void view(const std::string& category);  // "UP" or "CR"
    void animstart();     // plays "hidechip" by the toggles' state

    // --- rating gift ---
    void _on_gift_pressed();
    void _on_rate_pressed();
    void _on_later_pressed();

    double chipsetmax = 0;
    bool animplay = true;

private:
    Global& G() const;
    void press_toggle(const char* toggle, const char* list, const char* category);
    bool toggle_pressed(const char* toggle) const;
    void relay_to_market(const char* op);
    bool cat_hidden_ = false;
};

}  // namespace game
