#pragma once
// HUD: the in-run overlay. Wires its concerns to the scene: the controls
// (steering and the run's labels), the abilities (score boost and armour,
// slow motion, the time shift) and
// the end of a run (pause, the last chance's warning, death, continue). Every
// operation the scene, its clips or other objects call by name is registered
// here and handed to the part that owns it. The overlay keeps running while
// the tree is paused (pause menu, countdown, death panels).
#include <string_view>

#include "platform/scene/script.h"
#include "scripts/HUD_abilities.h"
#include "scripts/HUD_controls.h"
#include "scripts/HUD_run_end.h"
#include "scripts/HUD_slowmo.h"
#include "scripts/HUD_timeshift.h"

namespace game {

class Global;

class HUD : public plat::Script {
public:
    HUD();
    // Each scene start: resets the per-run values of G and the overlay.
    void ready() override;
    // Raw drags, releases and keys no control took.
    void input(const plat::InputEvent& e) override { controls.input(e); }
    // Every frame, paused or not: looks that follow what the labels say.
    void process(double real_dt) override;

    HudControls controls{*this};
    HudAbilities abilities{*this};
    HudSlowmo slowmo{*this};
    HudTimeShift timeshift{*this};
    HudRunEnd run_end{*this};

    // Shared by the parts.
    Global& G() const;
    plat::Node* cat() const { return get_node("../cat"); }
    plat::Node* main_node() const { return get_node(".."); }
    void show(std::string_view path, bool on);
    // An ability button's text: a key text, or seconds as a whole number.
    void button_text(std::string_view button, const std::string& text);
    void button_seconds(std::string_view button, double seconds);
    // Starts the 1-s timer of an ability button's count.
    void count_next_second(std::string_view button);
    // One second of an ability's phase (its running time or its cooldown),
    // `length` seconds long, counted in `elapsed`: shows the seconds left on
    // the button and returns false; once the phase is over, returns true with
    // `elapsed` back at 0 and leaves the button's text to the caller.
    bool phase_second(std::string_view button, int& elapsed, double length);
};

}  // namespace game
