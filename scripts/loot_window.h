#pragma once
// The loot window of the box market (the node Shop/loot): shows what a box
// held in up to three slots (Shop/loot1..loot3: left, middle, right), takes
// it into the stock, or takes it with one item doubled for a rewarded video.
// While it is open it covers the workshop, so the stand, the other buttons
// and the swipe back wait until the loot is taken.
//
// Hooks: ready() is the shop start's part (the double-take button's look);
// the market opens it with open(); its buttons run the operations below by
// name; the shop's ad relays run the double take's answer.
#include <optional>
#include <string>

#include "platform/scene/script.h"
#include "scripts/loot.h"

namespace game {

class LootWindow : public plat::Script {
public:
    LootWindow();
    void ready() override;

    void open(const Loot& loot);
    bool is_open() const;
    void _on_just_take_pressed();
    void select_slot(int n);
    void _on_x2_take_pressed();
    void _on_x2_take_pressed_access();
    void shop_dooble_err();
    void x2_video_closed();

    // Slot n (1..3): its kind (none when empty) and amount.
    std::optional<std::string> lot1type, lot2type, lot3type;
    std::optional<int> lot1, lot2, lot3;
    int lotX2set = 0;        // the slot chosen for the double take; 0 none
    bool x2_asked = false;   // a video was asked for and has not answered yet

private:
    std::optional<std::string>& kind_of(int n);
    std::optional<int>& amount_of(int n);
    plat::Node* slot(int n) const;
    bool one_item() const;
    void fill_slot(int n, const LootItem& item);
    void set_shadow(int n, bool selected);
    void set_label(const char* button, const std::string& text);
    std::string tr(const char* key) const;
    void ask_double();
    void lay_out(bool held_something);
};

}  // namespace game
