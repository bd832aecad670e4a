#pragma once
// The slow-motion button `Slow`: slows the world to a third (tick rate 180)
// and the cat's own motion to 0.3 for the prosthesis's running time, then
// counts its cooldown; the button shows the seconds left of each phase, one
// number a second, then the key text again.
namespace game {

class HUD;

class HudSlowmo {
public:
    explicit HudSlowmo(HUD& hud) : hud_(hud) {}

    // Each scene start: ready, the key text.
    void ready();
    // The press: starts slow motion when ready, ends it while it runs. Also
    // called by the count, the time shift's count and the world switch.
    void _on_slow_pressed();
    // One second of the count (the expiry of Slow's timer).
    void _on_slowmotimeout();

    int SlowmoCDbreak = 0;
    bool SlowmoCD = false;  // the cooldown runs

private:
    bool world_toggle_pending() const;
    HUD& hud_;
};

}  // namespace game
