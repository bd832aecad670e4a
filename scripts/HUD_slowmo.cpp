#include "scripts/HUD_slowmo.h"

#include <string>

#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "scripts/HUD.h"
#include "scripts/global.h"

namespace game {

void HudSlowmo::ready() {
    SlowmoCDbreak = 0;
    SlowmoCD = false;
    hud_.button_text("Slow", "_sm_key");
    // Shown only with its prosthesis equipped.
    hud_.show("Slow", hud_.G().SlowmoActive);
}

// Between the switch clip's toggle and its apply: slow motion started then
// would only be ended by the apply, its whole cooldown lost.
bool HudSlowmo::world_toggle_pending() const {
    plat::Value v;
    return hud_.main_node()->get("world_toggle_pending", v) && plat::as_bool(v);
}

void HudSlowmo::_on_slow_pressed() {
    Global& g = hud_.G();
    // The overlay runs while paused; slow motion does not.
    if (hud_.tree().paused()) return;
    auto* cat_tween = hud_.get<plat::Interpolator>("../cat/Tween");
    if (!g.slow && !g.boost && !SlowmoCD && !world_toggle_pending()) {
        g.slow = true;
        hud_.tree().set_tick_rate(180);
        if (cat_tween) cat_tween->speed = 0.3;
        SlowmoCDbreak = 0;
        hud_.button_seconds("Slow", g.SlowmoTime);
        hud_.count_next_second("Slow");
    } else if (g.slow) {
        g.slow = false;
        hud_.tree().set_tick_rate(60);
        if (cat_tween) cat_tween->speed = 1;
        SlowmoCD = true;
        SlowmoCDbreak = 0;
        hud_.button_seconds("Slow", g.SlowmoCD);
        hud_.count_next_second("Slow");
    }
    if (plat::Node* c = hud_.cat()) c->call("startplay");
}

void HudSlowmo::_on_slowmotimeout() {
    Global& g = hud_.G();
    if (g.slow) {
        if (!hud_.phase_second("Slow", SlowmoCDbreak, g.SlowmoTime)) return hud_.count_next_second("Slow");
        _on_slow_pressed();
        SlowmoCD = true;
        return;
    }
    if (!hud_.phase_second("Slow", SlowmoCDbreak, g.SlowmoCD)) return hud_.count_next_second("Slow");
    hud_.button_text("Slow", "_sm_key");
    SlowmoCD = false;
}

}  // namespace game
