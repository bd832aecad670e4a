#include "scripts/HUD_run_end.h"

#include <cmath>

#include "platform/render/resources.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "platform/services/random.h"
#include "scripts/HUD.h"
#include "scripts/global.h"

namespace game {

void HudRunEnd::ready() {
    auto& res = hud_.tree().resources();
    // The styles are shared and outlive a run: undo a red border left by a failed ad.
    res.style("continue")->border = {0, 1, 0.5f, 1};
    res.style("dooble")->border = {0, 1, 0.5f, 0.74f};
    if (auto* l = hud_.get<plat::Label>("cdie/continue/Label")) l->text = "_continue";
    if (auto* l = hud_.get<plat::Label>("die/dooble/Label")) l->text = "x2";
    time = 3;
}

// ---------- pause and leaving the run ----------

bool HudRunEnd::popup_open() const {
    auto* menu = hud_.get<plat::PopupMenu>("pausemenu");
    return menu && menu->visible;
}

void HudRunEnd::_on_pause_pressed() {
    plat::Node* die = hud_.get_node("die");
    if (dying_ || (die && die->visible)) return;
    if (auto* menu = hud_.get<plat::PopupMenu>("pausemenu")) menu->popup();
    hud_.tree().set_pause(true);
    stop_countdown();
}

// Closing the menu starts a countdown from 3 again, and no step of the one
// stopped here comes later.
void HudRunEnd::stop_countdown() {
    if (auto* t = hud_.get<plat::Timer>("cont_timer")) t->stop();
    hud_.show("cont", false);
    time = 3;
}

bool HudRunEnd::run_is_over() const {
    auto shows = [this](const char* panel) {
        plat::Node* n = hud_.get_node(panel);
        return n && n->visible;
    };
    return dying_ || shows("die") || shows("cdie");
}

void HudRunEnd::app_paused() {
    if (!hud_.G().in_game || popup_open()) return;
    const bool counting = hud_.tree().paused() && hud_.get_node("cont") && hud_.get_node("cont")->visible;
    // Paused otherwise: a death panel, or a lesson waiting for its move.
    if (hud_.tree().paused() && !counting) return;
    _on_pause_pressed();
}

void HudRunEnd::_on_pausemenu_id_pressed(int id) {
    if (id == 0) continue_run();
    else if (id == 1) _on_restart_pressed();
    else if (id == 2) _on_menu_pressed();
}

void HudRunEnd::continue_run() {
    auto* cont = hud_.get<plat::Label>("cont");
    if (cont) cont->text = std::to_string(time);
    // A death pauses the tree too: no countdown may unpause it.
    const bool dead = run_is_over();
    if (time > 0 && !popup_open() && !dead) {
        hud_.show("cont", true);
        if (auto* t = hud_.get<plat::Timer>("cont_timer")) t->start(1);
        time -= 1;
    } else if (popup_open() || dead) {
        hud_.show("cont", false);
        time = 3;
    } else {
        hud_.show("cont", false);
        hud_.tree().set_pause(false);
        time = 3;
    }
}

void HudRunEnd::leave_run(bool restart) {
    Global& g = hud_.G();
    // The music winds down during a last chance; S outlives the reload, so
    // bring it back up before the next scene starts.
    if (g.chance) hud_.main_node()->call("lastHP_back");
    g.coins += static_cast<double>(Global::count(g.coins_timeless));
    g.restart = restart;
    g.die();
    hud_.tree().set_pause(false);
    g.reset();
}

void HudRunEnd::_on_restart_pressed() { leave_run(true); }
void HudRunEnd::_on_menu_pressed() { leave_run(false); }

// ---------- the last chance ----------

void HudRunEnd::chance() {
    warning_loop_ = true;
    if (auto* clips = hud_.get<plat::ClipPlayer>("Clips")) clips->play("warning");
}

void HudRunEnd::on_clip_finished(const std::string&) {
    if (!warning_loop_) return;
    if (hud_.G().chance) {
        if (auto* clips = hud_.get<plat::ClipPlayer>("Clips")) clips->play("warning");
        return;
    }
    warning_loop_ = false;
    hud_.main_node()->call("lastHP_back");
}

// ---------- death, continue, double coins ----------

void HudRunEnd::died() {
    dying_ = true;
    stop_countdown();
    if (auto* clips = hud_.get<plat::ClipPlayer>("Clips")) clips->play("die");
    hud_.G().chance = false;
    // The run is over: no countdown stays on the coin label behind the panels.
    hud_.controls.coin_up();
}

// The death panel's score against the best one so far: leaving the run
// records it (G.die), so a score above the stored record is a new one.
void HudRunEnd::show_score_and_best() {
    const Global& g = hud_.G();
    const auto& translate = hud_.tree().services().translate;
    const double score = std::floor(g.score);
    const bool record = score > g.DistanceRecord;
    if (auto* l = hud_.get<plat::Label>("die/score")) l->text = translate("_score") + plat::as_string(plat::Value(score));
    if (auto* l = hud_.get<plat::Label>("die/best")) {
        l->text = record ? translate("_new_record") : translate("_best_score") + plat::as_string(plat::Value(g.DistanceRecord));
        l->color = record ? plat::hex_color("ffd800") : plat::hex_color("9fb6c8");
    }
    new_record_ = record;
}

// A new record pulses on the death panel.
void HudRunEnd::process(double real_dt) {
    auto* best = hud_.get<plat::Label>("die/best");
    if (!new_record_ || !best || !best->is_visible_in_tree()) return;
    pulse_ += real_dt;
    best->font_size = 30 + 3 * float(std::sin(pulse_ * 5.0));
}

void HudRunEnd::die_anim() {
    Global& g = hud_.G();
    if (auto* l = hud_.get<plat::Label>("die/coins"))
        l->text = hud_.tree().services().translate("_coins") + std::to_string(Global::count(g.coins_timeless));
    show_score_and_best();
    if (!contin && !g.continuerun) {
        g.continuerun = true;
        hud_.show("cdie", true);
    } else if (!contin) {
        g.continuerun = false;
        g.save_main();
        hud_.show("die", true);
    } else {
        contin = false;
    }
}

void HudRunEnd::_on_continue_pressed_access() {
    Global& g = hud_.G();
    dying_ = false;
    contin = true;
    g.armor += 1;
    hud_.abilities.armor_pressed();
    // A last chance that ran out left its warning on the coin label, and its
    // timer will not tick again.
    hud_.controls.coin_up();
    if (auto* clips = hud_.get<plat::ClipPlayer>("Clips")) clips->play_backwards("die");
    hud_.show("cdie", false);
    hud_.main_node()->call("clear_at_cat");
    hud_.tree().set_pause(false);
    if (plat::Node* c = hud_.cat()) {
        c->call("startplay");
        c->call("continue_run");
    }
}

void HudRunEnd::_on_continue_pressed_err() {
    hud_.tree().resources().style("continue")->border = {1, 0, 0, 1};
    if (auto* l = hud_.get<plat::Label>("cdie/continue/Label")) l->text = "Error";
}

void HudRunEnd::_on_pass_pressed() {
    hud_.show("cdie", false);
    hud_.show("die", true);
    if (hud_.tree().services().random->range(0, 2) == 0) hud_.main_node()->call("ads_start", {1.0});
}

void HudRunEnd::_on_dooble_pressed_access() {
    Global& g = hud_.G();
    plat::Node* button = hud_.get_node("die/dooble");
    if (!button || button->is_queued_for_deletion()) return;  // the offer is taken once
    button->queue_free();
    long long doubled = Global::count(g.coins_timeless) * 2;
    g.coins_timeless = double(doubled) + kCountOffset;
    if (auto* l = hud_.get<plat::Label>("die/coins"))
        l->text = hud_.tree().services().translate("_coins") + std::to_string(doubled);
}

void HudRunEnd::_on_dooble_pressed_err() {
    hud_.tree().resources().style("dooble")->border = {1, 0, 0, 1};
    if (auto* l = hud_.get<plat::Label>("die/dooble/Label")) l->text = "Err";
}

}  // namespace game
