#pragma once
// The end of a run, as the overlay shows it: pause with its menu and the
// 3-2-1 countdown, leaving by restart or menu, the last chance's warning loop,
// the death sequence with its one continue, and the double-coins offer.
#include <string>

namespace game {

class HUD;

class HudRunEnd {
public:
    explicit HudRunEnd(HUD& hud) : hud_(hud) {}

    // Each scene start: the ad buttons' labels and borders, the countdown.
    void ready();

    void _on_pause_pressed();
    // The app went to the background: a run under way (or counting back in)
    // pauses with its menu open, so nothing goes on unseen.
    void app_paused();
    void _on_pausemenu_id_pressed(int id);
    // One second of the countdown back into the run (the countdown timer's expiry).
    void continue_run();
    void _on_restart_pressed();
    void _on_menu_pressed();

    // The warning loop: plays "warning" until the last chance ends.
    void chance();
    void on_clip_finished(const std::string& name);

    void died();
    void die_anim();
    void _on_continue_pressed_access();
    void _on_continue_pressed_err();
    void _on_pass_pressed();
    void _on_dooble_pressed_access();
    void _on_dooble_pressed_err();
    // Every frame: the new record's pulse on the death panel.
    void process(double real_dt);

    int time = 3;
    bool contin = false;

private:
    void leave_run(bool restart);
    bool popup_open() const;
    // Stops a countdown under way and hides it; the next one counts from 3.
    void stop_countdown();
    // A death has paused the tree: the death clip or one of its panels.
    bool run_is_over() const;
    void show_score_and_best();
    bool new_record_ = false;
    double pulse_ = 0;
    HUD& hud_;
    bool warning_loop_ = false;
    // From the fatal hit until a continue: the run is over, so no pause menu
    // may resume it behind the death panels.
    bool dying_ = false;
};

}  // namespace game
