#pragma once
// The time-shift button `TM`: asks main for the world switch into the past
// world and back, counts the stay there and then the cooldown, one number a
// second on the button. The switch itself (main's clip) sets the button's
// text and restarts its count when it changes the world.
namespace game {

class HUD;

class HudTimeShift {
public:
    explicit HudTimeShift(HUD& hud) : hud_(hud) {}

    // Each scene start: ready, the key text.
    void ready();
    // The press: asks for the switch when its conditions hold; false when
    // refused. Also the end of the score boost and the end of a stay.
    bool _on_TM_pressed();
    // One second of the count (the expiry of TM's timer).
    void _on_TMtimeout();

    // From the press until main's switch clip has ended.
    bool switch_under_way() const;

    int TMCDbreak = 0;

private:
    // A return out of the past world, when nothing forbids it now.
    bool try_return();
    HUD& hud_;
    // The stay ran out but its return was refused (a last chance ran): the
    // return is asked for again each second until it is allowed.
    bool return_due_ = false;
};

}  // namespace game
