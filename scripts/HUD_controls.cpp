/*
 * Lane buttons, swipes and keys all feed one signed step count, which release_button_tween turns
 * into at most one call on the cat and then clears. A jump runs through the same release with a
 * flag set, so it discards the pending step. The remaining methods show or hide controls and keep
 * the coin label current.
 */
#include "scripts/HUD_controls.h"

#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "scripts/HUD.h"
#include "scripts/global.h"

namespace game {

using plat::Value;

void HudControls::left_down() {
    if (hud_.G().first_control_access) cat_napr -= 1;
}

void HudControls::right_down() {
    if (hud_.G().first_control_access) cat_napr += 1;
}

// Only a count of exactly -1 or 1 moves the cat: left and right pressed together sum to 0 and
// cancel, and two lefts make -2, which is dropped as well.
void HudControls::release_button_tween() {
    if (!jumped_swipe) {
        if (plat::Node* c = hud_.cat()) {
            if (cat_napr == -1) c->call("tweenleft");
            else if (cat_napr == 1) c->call("tweenright");
        }
        cat_napr = 0;
    } else {
        jumped_swipe = false;
        cat_napr = 0;
    }
}

void HudControls::Jump_pressed() {
    jumped_swipe = true;
    plat::Node* c = hud_.cat();
    Value in_game, step;
    hud_.main_node()->get("in_game", in_game);
    if (c && c->get("jump_step", step) && plat::is_null(step) && plat::as_bool(in_game)) c->call("start_jump");
    // Runs even when the jump was refused, so a lane button still held does not add a step on its
    // later release.
    release_button_tween();
}

void HudControls::input(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    Global& g = hud_.G();
    bool swipe_mode = g.Control_swipe_type;
    // Handled ahead of the pause test, so a finger lifted while paused still arms the next swipe.
    if (e.type == T::TouchUp) {
        if (swipe_mode) input_swipe_stage = false;
        return;
    }
    if (e.type == T::Key && plat::is_back_key(e.key)) {
        if (auto* p = hud_.get_node("pause"); p && p->is_visible_in_tree()) hud_.run_end._on_pause_pressed();
        return;
    }
    // A paused run is not steered: the pause menu or the death screen is up.
    if (hud_.tree().paused()) return;
    if (e.type == T::Key) {
        // The keyboard steers in either mode, like the buttons.
        if (!g.first_control_access) return;
        if (e.key == "Left") {
            // Assigned rather than added, so a lane button held at the same time cannot cancel the
            // key's step.
            cat_napr = -1;
            release_button_tween();
        } else if (e.key == "Right") {
            cat_napr = 1;
            release_button_tween();
        } else if (e.key == "Up" || e.key == "Space") {
            Jump_pressed();
        }
        return;
    }
    if (e.type != T::Drag || !g.first_control_access) return;
    // Upward motion is tested first: a diagonal drag of (-30, -30) jumps and makes no lane step.
    if (e.relative.y < -20) {
        if (!swipe_mode) {
            Jump_pressed();
        } else if (!input_swipe_stage) {
            Jump_pressed();
            input_swipe_stage = true;
        }
        return;
    }
    if (!swipe_mode || input_swipe_stage) return;
    if (e.relative.x < -20) {
        cat_napr -= 1;
        release_button_tween();
        // One touch gives one action; further drags are ignored until the release clears this.
        input_swipe_stage = true;
    } else if (e.relative.x > 20) {
        cat_napr += 1;
        release_button_tween();
        input_swipe_stage = true;
    }
}

void HudControls::set_control() {
    bool tap = !hud_.G().Control_swipe_type;
    hud_.show("left", tap);
    hud_.show("right", tap);
}

void HudControls::hud_first() {
    for (const char* n : {"left", "right", "Scoreboost", "HP", "score", "pause"}) hud_.show(n, false);
}

void HudControls::hud_nofirst() {
    hud_.show("pause", true);
    hud_.show("Scoreboost", true);
    hud_.abilities.start_hide();
}

void HudControls::to_cat_anim_first(bool on) {
    if (plat::Node* c = hud_.cat()) c->call("first_anim", {on});
}

void HudControls::flick() {
    if (auto* clips = hud_.get<plat::ClipPlayer>("Clips")) clips->play("flick");
}

void HudControls::coin_up() {
    const long long coins = Global::count(hud_.G().coins_timeless);
    auto* l = hud_.get<plat::Label>("HP/Label");
    if (l) l->text = hud_.tree().services().translate("_coins") + std::to_string(coins);
    hud_.show("HP/icon", true);
    // A coin more: the label swells and settles back.
    auto* bump = hud_.get<plat::Interpolator>("HP/Bump");
    if (l && bump && coins > coins_shown_) {
        // Taken once, before the first bump, so a size caught mid-bump never becomes the base. A
        // size of 20 swells to 27 and returns to 20.
        if (coin_font_ <= 0) coin_font_ = l->font_size;
        bump->remove_all(l);
        bump->interpolate(l, "font_size", double(coin_font_ * 1.35f), double(coin_font_), 0.35, plat::Curve::Quad,
                          plat::Ease::In);
        bump->start();
    }
    // Stored after a drop too, so the next gain is measured from the lower count.
    coins_shown_ = coins;
}

}  // namespace game
