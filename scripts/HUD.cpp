/*
 * Forms the scene-facing side of the in-run interface: other nodes, signals and timers reach it by
 * op name, and each op passes the call to one of the parts for controls, abilities, slow motion,
 * time shift or the end of the run. The parts share run state through Global and use the small
 * helpers here for button texts and one-second countdowns. ready() prepares the parts and then
 * resets the flags a former run may have left, after which process() drives the work done on each
 * frame.
 */
#include "scripts/HUD.h"

#include "platform/scene/clip_player.h"
#include "platform/scene/timer.h"
#include "scripts/global.h"

namespace game {

using plat::Value;

HUD::HUD() {
    wants_input = true;
    // The fields belong to the parts but are registered under flat names, so a caller need not
    // know which part holds them.
    field("cat_napr", controls.cat_napr);
    field("jumped_swipe", controls.jumped_swipe);
    field("input_swipe_stage", controls.input_swipe_stage);
    field("time", run_end.time);
    field("contin", run_end.contin);
    field("armor_cd", abilities.armor_cd);
    field("SlowmoCDbreak", slowmo.SlowmoCDbreak);
    field("SlowmoCD", slowmo.SlowmoCD);
    field("TMCDbreak", timeshift.TMCDbreak);

    // Controls.
    op("_on_left_button_down", [this] { controls.left_down(); });
    op("_on_right_button_down", [this] { controls.right_down(); });
    op("release_button_tween", [this] { controls.release_button_tween(); });
    op("set_control", [this] { controls.set_control(); });
    op("hud_first", [this] { controls.hud_first(); });
    op("hud_nofirst", [this] { controls.hud_nofirst(); });
    op("to_cat_anim_first", [this](const plat::Args& a) {
        // A call without an argument counts as false.
        controls.to_cat_anim_first(!a.empty() && plat::as_bool(a[0]));
        return Value{};
    });
    op("flick", [this] { controls.flick(); });
    op("coin_up", [this] { controls.coin_up(); });

    // Abilities.
    op("start_hide", [this] { abilities.start_hide(); });
    op("_on_Scoreboost_pressed", [this] { abilities._on_Scoreboost_pressed(); });
    op("boost_check", [this] { abilities.boost_check(); });
    op("hide_check", [this] { abilities.hide_check(); });
    op("Btween_completed", [this] { abilities.Btween_completed(); });
    op("show_counts", [this] { abilities.show_counts(); });
    op("_on_Armor_pressed", [this] { abilities._on_Armor_pressed(); });
    op("armor_cdtimer", [this] { abilities.armor_cdtimer(); });
    op("_on_Armor_timer_timeout", [this] { abilities._on_Armor_timer_timeout(); });
    // The workshop equips between runs, in the same scene: the buttons follow.
    op("show_equipped", [this] {
        show("Slow", G().SlowmoActive);
        show("TM", G().TMActive);
    });
    op("_on_slow_pressed", [this] { slowmo._on_slow_pressed(); });
    op("_on_slowmotimeout", [this] { slowmo._on_slowmotimeout(); });
    // Takes the argument list, though unused, because this form of op can hand a result back to
    // the caller.
    op("_on_TM_pressed", [this](const plat::Args&) { return Value(timeshift._on_TM_pressed()); });
    op("_on_TMtimeout", [this] { timeshift._on_TMtimeout(); });

    // End of the run.
    op("_on_pause_pressed", [this] { run_end._on_pause_pressed(); });
    op("_on_pausemenu_id_pressed", [this](const plat::Args& a) {
        // A call without an id passes -1 on.
        run_end._on_pausemenu_id_pressed(a.empty() ? -1 : int(plat::as_number(a[0])));
        return Value{};
    });
    // Closing the popup and the `continue_run` op end in the same method, so a change to how a run
    // resumes covers both.
    op("_on_pausemenu_popup_hide", [this] { run_end.continue_run(); });
    op("app_paused", [this] { run_end.app_paused(); });
    op("continue_run", [this] { run_end.continue_run(); });
    op("_on_restart_pressed", [this] { run_end._on_restart_pressed(); });
    op("_on_menu_pressed", [this] { run_end._on_menu_pressed(); });
    op("chance", [this] { run_end.chance(); });
    op("_on_Clips_animation_finished", [this](const plat::Args& a) {
        run_end.on_clip_finished(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
    op("died", [this] { run_end.died(); });
    op("die_anim", [this] { run_end.die_anim(); });
    // The press itself does not continue the run: it asks the main node for the "life" reward, and
    // the outcome has separate ops, `_access` and `_err`.
    op("_on_continue_pressed", [this] { main_node()->call("ads_set_reward", {std::string("life")}); });
    op("_on_continue_pressed_access", [this] { run_end._on_continue_pressed_access(); });
    op("_on_continue_pressed_err", [this] { run_end._on_continue_pressed_err(); });
    op("_on_pass_pressed", [this] { run_end._on_pass_pressed(); });
    // Same split as for "life": the request goes out here, while the reward's effect and its
    // failure are handled by the two ops below.
    op("_on_dooble_pressed", [this] { main_node()->call("ads_set_reward", {std::string("coins")}); });
    op("_on_dooble_pressed_access", [this] { run_end._on_dooble_pressed_access(); });
    op("_on_dooble_pressed_err", [this] { run_end._on_dooble_pressed_err(); });
}

Global& HUD::G() const { return Global::of(node); }

void HUD::show(std::string_view path, bool on) {
    // A path that leads to no node is ignored, so the parts can call this without checking the
    // scene first.
    if (auto* n = get_node(path)) n->visible = on;
}

void HUD::button_text(std::string_view button, const std::string& text) {
    if (auto* b = get_node(button)) b->set("text", text);
}

void HUD::button_seconds(std::string_view button, double seconds) {
    button_text(button, plat::as_string(Value(seconds)));
}

void HUD::count_next_second(std::string_view button) {
    // Runs one second of a countdown on the button's own `timer` child. It does not repeat the
    // count by itself: the next second needs another call.
    if (auto* t = get<plat::Timer>(std::string(button) + "/timer")) t->start(1);
}

bool HUD::phase_second(std::string_view button, int& elapsed, double length) {
    // With a length of 3, successive calls show 2, 1 and 0 and return false; the fourth resets the
    // count and returns true, so a phase takes one call more than its length. The test is for
    // inequality, so `length` must be a whole number no smaller than `elapsed`, or the count never
    // ends. Starting the timer for the next second is left to the caller.
    if (elapsed != length) {
        elapsed += 1;
        button_seconds(button, length - elapsed);
        return false;
    }
    elapsed = 0;
    return true;
}

void HUD::ready() {
    Global& g = G();
    // The parts get ready before the resets below, so whatever they read from those Global flags
    // here has not been reset yet.
    run_end.ready();
    abilities.ready();
    slowmo.ready();
    timeshift.ready();
    if (auto* b = get_node("pause")) b->set("text", std::string("_pause_key"));
    g.TMCDbool = false;
    g.chance_time = 10;
    // A run left while its boost ran: the boost never ended, and its cap
    // 1000 must not carry into this run.
    if (g.boost) g.speedMax = g.speedMaxOutsideBoost;
    // Cleared after the check above, which needs the old value to know whether the speed cap must
    // be put back.
    g.boost = false;
    g.slow = false;
    // Cars test this flag on each physics step and remove themselves once it is false.
    g.super = false;
    g.collidecat = true;
    // The armour's cycle belongs to the run that started it: a run left with
    // the armour on must not start the next one shielded.
    g.armored = false;
    g.collidecat_deactive = false;
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("run");
    // Turns on the per-frame calls that process() depends on.
    node->frame_processing = true;
}

void HUD::process(double real_dt) {
    // Charge marks are refreshed on each frame from the current state, so no op has to ask for it;
    // the frame time goes on to the end-of-run part alone.
    abilities.mark_empty_charges();
    run_end.process(real_dt);
}

}  // namespace game
