#include "scripts/HUD.h"

#include "platform/render/resources.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/timer.h"
#include "platform/services/random.h"
#include "scripts/global.h"

namespace game {

using plat::Value;

HUD::HUD() {
    wants_input = true;
    field("cat_napr", cat_napr);
    field("jumped_swipe", jumped_swipe);
    field("input_swipe_stage", input_swipe_stage);
    field("time", time);
    field("contin", contin);
    field("armor_cd", armor_cd);
    op("_on_left_button_down", [this] { left_down(); });
    op("_on_right_button_down", [this] { right_down(); });
    op("release_button_tween", [this] { release_button_tween(); });
    op("Jump_pressed", [this] { Jump_pressed(); });
    op("set_control", [this] { set_control(); });
    op("hud_first", [this] { hud_first(); });
    op("hud_nofirst", [this] { hud_nofirst(); });
    op("to_cat_anim_first", [this](const plat::Args& a) {
        to_cat_anim_first(!a.empty() && plat::as_bool(a[0]));
        return Value{};
    });
    op("flick", [this] { flick(); });
    op("coin_up", [this] { coin_up(); });
    op("start_hide", [this] { start_hide(); });
    op("_on_pause_pressed", [this] { _on_pause_pressed(); });
    op("_on_pausemenu_id_pressed", [this](const plat::Args& a) {
        _on_pausemenu_id_pressed(a.empty() ? -1 : int(plat::as_number(a[0])));
        return Value{};
    });
    op("_on_pausemenu_popup_hide", [this] { continue_run(); });
    op("continue_run", [this] { continue_run(); });
    op("_on_restart_pressed", [this] { _on_restart_pressed(); });
    op("_on_menu_pressed", [this] { _on_menu_pressed(); });
    op("chance", [this] { chance(); });
    op("_on_Clips_animation_finished", [this](const plat::Args& a) {
        on_clip_finished(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
    op("died", [this] { died(); });
    op("die_anim", [this] { die_anim(); });
    op("_on_continue_pressed", [this] { get_node("..")->call("ads_set_reward", {std::string("life")}); });
    op("_on_continue_pressed_access", [this] { _on_continue_pressed_access(); });
    op("_on_continue_pressed_err", [this] { _on_continue_pressed_err(); });
    op("_on_pass_pressed", [this] { _on_pass_pressed(); });
    op("_on_dooble_pressed", [this] { get_node("..")->call("ads_set_reward", {std::string("coins")}); });
    op("_on_dooble_pressed_access", [this] { _on_dooble_pressed_access(); });
    op("_on_dooble_pressed_err", [this] { _on_dooble_pressed_err(); });
    op("_on_Scoreboost_pressed", [this] { _on_Scoreboost_pressed(); });
    op("boost_check", [this] { boost_check(); });
    op("hide_check", [this] { hide_check(); });
    op("Btween_completed", [this] { Btween_completed(); });
    op("armor_pressed", [this] { armor_pressed(); });
    op("armor_cdtimer", [this] { armor_cdtimer(); });
}

Global& HUD::G() const { return Global::of(node); }

void HUD::show(const char* path, bool on) {
    if (auto* n = get_node(path)) n->visible = on;
}

void HUD::ready() {
    Global& g = G();
    auto& res = tree().resources();
    // The styles are shared and outlive a run: undo a red border left by a failed ad.
    res.style("continue")->border = {0, 1, 0.5f, 1};
    res.style("dooble")->border = {0, 1, 0.5f, 0.74f};
    if (auto* l = get<plat::Label>("cdie/continue/Label")) l->text = "_continue";
    if (auto* l = get<plat::Label>("die/dooble/Label")) l->text = "x2";
    show("TM", g.TMActive);
    show("Slow", g.SlowmoActive);
    if (auto* b = get_node("Slow")) b->set("text", std::string("_sm_key"));
    if (auto* b = get_node("TM")) b->set("text", std::string("_tm_key"));
    if (auto* b = get_node("pause")) b->set("text", std::string("_pause_key"));
    g.TMCDbool = false;
    g.chance_time = 10;
    g.boost = false;
    g.slow = false;
    g.super = false;
    g.collidecat = true;
    armor_cd = false;
    time = 3;
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("run");
    if (auto* l = get<plat::Label>("Armor/count")) l->text = std::to_string(Global::count(g.armor));
    if (auto* l = get<plat::Label>("Scoreboost/count")) l->text = std::to_string(Global::count(g.scoreboost));
}

void HUD::left_down() {
    if (G().first_control_access) cat_napr -= 1;
}

void HUD::right_down() {
    if (G().first_control_access) cat_napr += 1;
}

void HUD::release_button_tween() {
    if (!jumped_swipe) {
        if (plat::Node* c = cat()) {
            if (cat_napr == -1) c->call("tweenleft");
            else if (cat_napr == 1) c->call("tweenright");
        }
        cat_napr = 0;
    } else {
        jumped_swipe = false;
        cat_napr = 0;
    }
}

void HUD::Jump_pressed() {
    jumped_swipe = true;
    plat::Node* c = cat();
    Value in_game, step;
    get_node("..")->get("in_game", in_game);
    if (c && c->get("jump_step", step) && plat::is_null(step) && plat::as_bool(in_game)) c->call("start_jump");
    release_button_tween();
}

void HUD::input(const plat::InputEvent& e) {
    using T = plat::InputEvent::Type;
    Global& g = G();
    bool swipe_mode = g.Control_swipe_type;
    if (e.type == T::TouchUp) {
        if (swipe_mode) input_swipe_stage = false;
        return;
    }
    if (e.type == T::Key && e.key == "Escape") {
        if (auto* p = get_node("pause"); p && p->is_visible_in_tree()) _on_pause_pressed();
        return;
    }
    // A paused run is not steered: the pause menu or the death screen is up.
    if (tree().paused()) return;
    if (e.type == T::Key) {
        // The keyboard steers in either mode, like the buttons.
        if (!g.first_control_access) return;
        if (e.key == "Left") {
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
        input_swipe_stage = true;
    } else if (e.relative.x > 20) {
        cat_napr += 1;
        release_button_tween();
        input_swipe_stage = true;
    }
}

void HUD::set_control() {
    bool tap = !G().Control_swipe_type;
    show("left", tap);
    show("right", tap);
}

void HUD::hud_first() {
    for (const char* n : {"left", "right", "Scoreboost", "HP", "score", "pause"}) show(n, false);
}

void HUD::hud_nofirst() {
    show("pause", true);
    show("Scoreboost", true);
    start_hide();
}

void HUD::to_cat_anim_first(bool on) {
    if (plat::Node* c = cat()) c->call("first_anim", {on});
}

void HUD::flick() {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("flick");
}

void HUD::coin_up() {
    if (auto* l = get<plat::Label>("HP/Label"))
        l->text = tree().services().translate("_coins") + std::to_string(Global::count(G().coins_timeless));
}

void HUD::start_hide() {
    if (auto* t = get<plat::Timer>("Scoreboost/hide_timer")) t->start(5);
}

}  // namespace game

namespace game {

bool HUD::popup_open() const {
    auto* menu = get<plat::PopupMenu>("pausemenu");
    return menu && menu->visible;
}

void HUD::_on_pause_pressed() {
    plat::Node* die = get_node("die");
    if (dying_ || (die && die->visible)) return;
    if (auto* menu = get<plat::PopupMenu>("pausemenu")) menu->popup();
    tree().set_pause(true);
    show("cont", false);
}

void HUD::_on_pausemenu_id_pressed(int id) {
    if (id == 0) continue_run();
    else if (id == 1) _on_restart_pressed();
    else if (id == 2) _on_menu_pressed();
}

void HUD::continue_run() {
    auto* cont = get<plat::Label>("cont");
    if (cont) cont->text = std::to_string(time);
    plat::Node* die = get_node("die");
    bool dead = die && die->visible;
    if (time > 0 && !popup_open() && !dead) {
        show("cont", true);
        if (auto* t = get<plat::Timer>("cont_timer")) t->start(1);
        time -= 1;
    } else if (popup_open() || dead) {
        show("cont", false);
        time = 3;
    } else {
        show("cont", false);
        tree().set_pause(false);
        time = 3;
    }
}

void HUD::leave_run(bool restart) {
    Global& g = G();
    // The music winds down during a last chance; S outlives the reload, so
    // bring it back up before the next scene starts.
    if (g.chance) get_node("..")->call("lastHP_back");
    g.coins += static_cast<double>(Global::count(g.coins_timeless));
    g.restart = restart;
    g.die();
    tree().set_pause(false);
    g.reset();
}

void HUD::_on_restart_pressed() { leave_run(true); }
void HUD::_on_menu_pressed() { leave_run(false); }

}  // namespace game

namespace game {

// ---------- the last chance ----------

void HUD::chance() {
    warning_loop_ = true;
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("warning");
}

void HUD::on_clip_finished(const std::string&) {
    if (!warning_loop_) return;
    if (G().chance) {
        if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("warning");
        return;
    }
    warning_loop_ = false;
    get_node("..")->call("lastHP_back");
}

// ---------- death, continue, double coins ----------

void HUD::died() {
    dying_ = true;
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("die");
    G().chance = false;
}

void HUD::die_anim() {
    Global& g = G();
    if (auto* l = get<plat::Label>("die/coins"))
        l->text = tree().services().translate("_coins") + std::to_string(Global::count(g.coins_timeless));
    if (!contin && !g.continuerun) {
        g.continuerun = true;
        show("cdie", true);
    } else if (!contin) {
        g.continuerun = false;
        g.save_main();
        show("die", true);
    } else {
        contin = false;
    }
}

void HUD::_on_continue_pressed_access() {
    Global& g = G();
    dying_ = false;
    contin = true;
    g.armor += 1;
    armor_pressed();
    // A last chance that ran out left its warning on the coin label, and its
    // timer will not tick again.
    coin_up();
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play_backwards("die");
    show("cdie", false);
    tree().set_pause(false);
    if (plat::Node* c = cat()) {
        c->call("startplay");
        c->call("continue_run");
    }
}

void HUD::_on_continue_pressed_err() {
    tree().resources().style("continue")->border = {1, 0, 0, 1};
    if (auto* l = get<plat::Label>("cdie/continue/Label")) l->text = "Error";
}

void HUD::_on_pass_pressed() {
    show("cdie", false);
    show("die", true);
    if (tree().services().random->range(0, 2) == 0) get_node("..")->call("ads_start", {1.0});
}

void HUD::_on_dooble_pressed_access() {
    Global& g = G();
    plat::Node* button = get_node("die/dooble");
    if (!button || button->is_queued_for_deletion()) return;  // the offer is taken once
    button->queue_free();
    long long doubled = Global::count(g.coins_timeless) * 2;
    g.coins_timeless = double(doubled) + kCountOffset;
    if (auto* l = get<plat::Label>("die/coins"))
        l->text = tree().services().translate("_coins") + std::to_string(doubled);
}

void HUD::_on_dooble_pressed_err() {
    tree().resources().style("dooble")->border = {1, 0, 0, 1};
    if (auto* l = get<plat::Label>("die/dooble/Label")) l->text = "Err";
}

// ---------- the armour ----------

void HUD::bar_sweep(const char* ability, glm::vec2 fixed) {
    auto* panel = get<plat::Control>(std::string(ability) + "/Panel");
    auto* bar = get<plat::ColorRect>(std::string(ability) + "/Panel/bar");
    auto* tw = get<plat::Interpolator>(std::string(ability) + "/Tween");
    if (!panel || !bar || !tw) return;
    tw->stop_all();
    float h = panel->size.y;
    // A strip passes up across the panel and leaves it at the top.
    bar->size = fixed.x > 0 ? fixed : glm::vec2(panel->size.x, h / 4);
    bar->color = plat::hex_color("00e8ee");
    bar->blend = plat::BlendMode::Add;
    tw->interpolate(bar, "position", glm::vec2(0, h), glm::vec2(0, -h / 4), 0.6, plat::Curve::Linear, plat::Ease::In);
    tw->start();
}

// ---------- the score boost ----------

void HUD::_on_Scoreboost_pressed() {
    Global& g = G();
    if (!Global::has_one(g.scoreboost) || g.super || g.slow || g.boost) return;
    g.scoreboost -= 1;
    if (plat::Node* c = cat()) c->call("armored", {true});
    g.collidecat = false;
    g.boost = true;
    g.speedMax = 1000;
    g.speed = 1000;
    g.speedScore = 10000;
    if (auto* t = get<plat::Timer>("Scoreboost/check_timer")) t->start(1);
    if (auto* bar = get<plat::ColorRect>("Scoreboost/Panel/bar")) {
        bar->color = plat::hex_color("3eff00");
        bar->blend = plat::BlendMode::Sub;
    }
    if (auto* l = get<plat::Label>("Scoreboost/count")) l->text = std::to_string(Global::count(g.scoreboost));
}

void HUD::boost_check() {
    Global& g = G();
    if (g.score > 5000 * g.ScoreX - 3 || g.super) {
        g.boost = false;
        if (plat::Node* c = cat()) c->call("armored", {false});
        g.speed = 250;
        g.speedScore = 250;
        g.speedMax = 500;
        g.collidecat = true;
        call("_on_TM_pressed", {});
        bar_sweep("Scoreboost", {80, 20});
        return;
    }
    if (auto* t = get<plat::Timer>("Scoreboost/check_timer")) t->start(1);
    auto* panel = get<plat::Control>("Scoreboost/Panel");
    auto* bar = get<plat::ColorRect>("Scoreboost/Panel/bar");
    if (panel && bar) {
        float h = panel->size.y;
        bar->position = {0, 0};
        bar->size = {panel->size.x, float(g.score * h / (5000 * g.ScoreX))};
    }
}

void HUD::hide_check() {
    Global& g = G();
    if (!g.boost && !g.first_play) bar_sweep("Scoreboost");
}

void HUD::Btween_completed() {
    if (auto* b = get_node("Scoreboost")) b->queue_free();
    show("Armor", true);
}

void HUD::armor_pressed() {
    Global& g = G();
    if (armor_cd || !Global::has_one(g.armor) || g.boost || !(g.collidecat || g.collidecat_deactive)) return;
    g.collidecat_deactive = false;
    g.armored = true;
    g.collidecat = false;
    g.armor -= 1;
    if (auto* t = get<plat::Timer>("Armor/timer")) t->start(10);
    if (plat::Node* c = cat()) c->call("armored", {true});
    auto* panel = get<plat::Control>("Armor/Panel");
    auto* bar = get<plat::ColorRect>("Armor/Panel/bar");
    auto* tw = get<plat::Interpolator>("Armor/Tween");
    if (panel && bar && tw) {
        bar->position = {0, 0};
        bar->blend = plat::BlendMode::Sub;
        bar->color = plat::hex_color("3eff00");
        tw->stop_all();
        bar->size = {panel->size.x, 0};
        tw->interpolate(bar, "size", glm::vec2(panel->size.x, 0), glm::vec2(panel->size.x, panel->size.y), 10,
                        plat::Curve::Linear, plat::Ease::In);
        tw->start();
    }
    if (auto* l = get<plat::Label>("Armor/count")) l->text = std::to_string(Global::count(g.armor));
}

void HUD::armor_cdtimer() {
    Global& g = G();
    if (g.collidecat_deactive) {
        g.collidecat = true;
        g.collidecat_deactive = false;
    }
    auto* panel = get<plat::Control>("Armor/Panel");
    auto* bar = get<plat::ColorRect>("Armor/Panel/bar");
    auto* tw = get<plat::Interpolator>("Armor/Tween");
    if (!armor_cd && !g.collidecat) {
        armor_cd = true;
        if (plat::Node* c = cat()) c->call("armored", {false});
        g.collidecat = true;
        if (auto* t = get<plat::Timer>("Armor/timer")) t->start(10);
        if (panel && bar && tw) {
            bar->color = plat::hex_color("ffe077");
            bar->blend = plat::BlendMode::Sub;
            tw->stop_all();
            tw->interpolate(bar, "size", glm::vec2(panel->size.x, panel->size.y), glm::vec2(panel->size.x, 0), 10,
                            plat::Curve::Linear, plat::Ease::In);
            tw->start();
        }
    } else if (armor_cd && g.collidecat) {
        armor_cd = false;
        bar_sweep("Armor");
        g.armored = false;
    }
}

}  // namespace game
