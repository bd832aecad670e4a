#pragma once
// main's world switch: the clip "super_pressed" toggles the world between the
// dark present-world tunnel (loc) and the bright past world with its traffic
// (loc_pass), and then applies it: the fog, the background, the camera's far
// distance, the speed, the reveal trigger, the car spawners and the `TM`
// button's count.
#include <optional>

namespace game {

class Main;

class WorldSwitch {
public:
    explicit WorldSwitch(Main& main) : main_(main) {}

    // Plays the switch clip (the `TM` press).
    void super_anim();
    // The clip's first call: toggles the world flag, unless slow motion runs.
    void hidelast();
    // The clip's second call: applies the toggled world, restarts TM's count.
    void _super_pressed();
    void _on_super_active();
    void _on_super_deactive();

    // The switch clip plays: from the press until its end.
    bool switching() const;
    // The clip has toggled the world and not yet applied it.
    bool toggle_pending() const { return toggled_.has_value() && switching(); }

private:
    void tm_button_shows(double seconds);
    void end_slow_motion();
    Main& main_;
    // Whether the clip's toggle changed the world (slow motion was off then):
    // its apply follows that, whatever slow motion did in between.
    std::optional<bool> toggled_;
};

}  // namespace game
