#pragma once
// HUD: the in-run overlay. Turns taps and swipes into the cat's lane steps
// and jumps, shows the score and the run's coins, and resets the per-run
// values of G each time a scene starts.
#include "platform/scene/script.h"

namespace game {

class Global;

class HUD : public plat::Script {
public:
    HUD();
    void ready() override;
    void input(const plat::InputEvent& e) override;

    // Controls.
    void left_down();
    void right_down();
    void release_button_tween();
    void Jump_pressed();
    void set_control();
    void hud_first();
    void hud_nofirst();
    void to_cat_anim_first(bool on);
    void flick();
    void coin_up();
    void start_hide();

    int cat_napr = 0;
    bool jumped_swipe = false;
    bool input_swipe_stage = true;
    int time = 3;
    bool contin = false;
    bool armor_cd = false;

private:
    Global& G() const;
    plat::Node* cat() const { return get_node("../cat"); }
    void show(const char* path, bool on);
};

}  // namespace game
