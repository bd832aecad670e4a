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

    // Pause, countdown and leaving the run.
    void _on_pause_pressed();
    void _on_pausemenu_id_pressed(int id);
    void continue_run();
    void _on_restart_pressed();
    void _on_menu_pressed();

    // The last chance's warning loop and the death sequence.
    void chance();
    void on_clip_finished(const std::string& name);
    void died();
    void die_anim();
    void _on_continue_pressed_access();
    void _on_continue_pressed_err();
    void _on_pass_pressed();
    void _on_dooble_pressed_access();
    void _on_dooble_pressed_err();

    // The score boost.
    void _on_Scoreboost_pressed();
    void boost_check();
    void hide_check();
    void Btween_completed();

    // The armour.
    void armor_pressed();
    void armor_cdtimer();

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
    void leave_run(bool restart);
    bool popup_open() const;
    void bar_sweep(const char* ability, glm::vec2 size = {0, 0});
    bool warning_loop_ = false;
    // From the fatal hit until a continue: the run is over, so no pause menu
    // may resume it behind the death panels.
    bool dying_ = false;
};

}  // namespace game
