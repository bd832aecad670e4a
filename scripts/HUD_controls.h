#pragma once
// The overlay's controls: turns lane-button presses, swipes and keys into the
// cat's lane steps and jumps, switches between tap and swipe steering, shows
// and hides the run's controls around the tutorial, and writes the coin label.
#include "platform/input/input_event.h"

namespace game {

class HUD;

class HudControls {
public:
    explicit HudControls(HUD& hud) : hud_(hud) {}

    // Lane buttons: a press counts the step, the release makes it.
    void left_down();
    void right_down();
    void release_button_tween();
    void Jump_pressed();
    // Drags, releases and keys that reached the overlay.
    void input(const plat::InputEvent& e);
    // The lane buttons show only in tap mode.
    void set_control();
    // The tutorial hides the run's controls and shows them again at its end.
    void hud_first();
    void hud_nofirst();
    void to_cat_anim_first(bool on);
    void flick();
    // The coin label shows the run's coins, and bumps when they grow.
    void coin_up();

    int cat_napr = 0;
    bool jumped_swipe = false;
    bool input_swipe_stage = true;

private:
    HUD& hud_;
    long long coins_shown_ = 0;
    float coin_font_ = 0;  // the label's own size, which a bump returns to
};

}  // namespace game
