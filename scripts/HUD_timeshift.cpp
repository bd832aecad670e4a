/*
 * Counts the time shift in two phases, the stay and then the cooldown, with TMCDbool telling which
 * one runs. Each expiry of the timer enters _on_TMtimeout; the world switch itself is left to
 * main's super_anim. A refused return stays in return_due_ and is retried during the cooldown.
 */
#include "scripts/HUD_timeshift.h"

#include <string>

#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "scripts/HUD.h"
#include "scripts/global.h"

namespace game {

void HudTimeShift::ready() {
    TMCDbreak = 0;
    return_due_ = false;
    hud_.button_text("TM", "_tm_key");
    // Shown only with its prosthesis equipped.
    hud_.show("TM", hud_.G().TMActive);
}

// From the press until the clip has switched the world: a second press
// then would flip the world back before it was entered.
bool HudTimeShift::switch_under_way() const {
    plat::Value v;
    return hud_.main_node()->get("switching", v) && plat::as_bool(v);
}

bool HudTimeShift::_on_TM_pressed() {
    Global& g = hud_.G();
    if (hud_.tree().paused() || switch_under_way()) return false;
    // Running slow motion blocks the way into the past world but not the way back, when super is
    // set.
    if (g.boost || g.TMCDbool || g.chance || (g.slow && !g.super)) return false;
    g.collidecat = false;
    hud_.main_node()->call("super_anim");
    return true;
}

// Leaves out the TMCDbool test, which would refuse a return retried during the cooldown.
bool HudTimeShift::try_return() {
    Global& g = hud_.G();
    if (!g.super || g.boost || g.chance || switch_under_way()) return false;
    g.collidecat = false;
    hud_.main_node()->call("super_anim");
    return true;
}

void HudTimeShift::_on_TMtimeout() {
    Global& g = hud_.G();
    if (!g.TMCDbool) {
        if (hud_.phase_second("TM", TMCDbreak, g.TMTime)) {
            if (g.slow) hud_.slowmo._on_slow_pressed();
            // Asked before TMCDbool is set, because _on_TM_pressed refuses while it is true.
            return_due_ = !_on_TM_pressed() && g.super;
            g.TMCDbool = true;
        }
        hud_.count_next_second("TM");
        return;
    }
    if (return_due_) return_due_ = g.super && !try_return();
    if (!hud_.phase_second("TM", TMCDbreak, g.TMCD)) return hud_.count_next_second("TM");
    hud_.button_text("TM", "_tm_key");
    g.TMCDbool = false;
    if (return_due_) return_due_ = g.super && !_on_TM_pressed();
}

}  // namespace game
