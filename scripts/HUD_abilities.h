#pragma once
// The overlay's abilities: the score boost, offered at the start of a run and
// ended by a score mark, and the armour that follows it, a 10-s shield with a
// 10-s cooldown; each with a count label and a bar that shows its phase.
#include <glm/vec2.hpp>

namespace game {

class HUD;

class HudAbilities {
public:
    explicit HudAbilities(HUD& hud) : hud_(hud) {}

    // Each scene start: counts, the ability buttons and their key texts.
    void ready();

    // The score boost: its press, its check each second, the hide check 5 s
    // after the run starts, and the end of the sweep that removes the button.
    void _on_Scoreboost_pressed();
    void boost_check();
    void start_hide();
    void hide_check();
    void Btween_completed();
    // Both count labels: the charges held now.
    void show_counts();

    // The armour: its press (also the continue's) and its timer's step (also
    // the return grace's expiry).
    void armor_pressed();
    void _on_Armor_pressed();  // the button: refused while the tree is paused
    void armor_cdtimer();
    // The armour timer's own expiry: ends an active phase, else armor_cdtimer.
    void _on_Armor_timer_timeout();

    bool armor_cd = false;

    // Every frame: a button whose count reads 0 looks spent (icon and count
    // dimmed), whoever wrote the count.
    void mark_empty_charges();

private:
    // The boost or the armour's active phase shields the cat now.
    bool shielded() const;
    // A shield (the boost's or the armour's) has ended: the cat shows none
    // and can be hit, unless the other one still shields it.
    void shield_ends();
    // The return grace ends (only the grace: the cat stays shielded if it is).
    void end_grace();
    void end_active_phase();
    // A cyan strip passes up across the ability's panel.
    void bar_sweep(const char* ability, glm::vec2 fixed_size = {0, 0});
    HUD& hud_;
};

}  // namespace game
