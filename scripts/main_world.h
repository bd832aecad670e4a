#pragma once
// main's world switch: the clip "super_pressed" toggles the world between the
// dark present-world tunnel (loc) and the bright past world with its traffic
// (loc_pass), and then applies it: the fog, the background, the camera's far
// distance, the speed, the reveal trigger, the car spawners and the `TM`
// button's count.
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

private:
    void tm_button_shows(double seconds);
    Main& main_;
};

}  // namespace game
