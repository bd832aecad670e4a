#include "scripts/HUD_abilities.h"

#include <string>
#include <utility>

#include "platform/render/resources.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "scripts/HUD.h"
#include "scripts/global.h"

namespace game {

void HudAbilities::ready() {
    armor_cd = false;
    show_counts();
}

void HudAbilities::show_counts() {
    Global& g = hud_.G();
    if (auto* l = hud_.get<plat::Label>("Armor/count")) l->text = std::to_string(Global::count(g.armor));
    if (auto* l = hud_.get<plat::Label>("Scoreboost/count")) l->text = std::to_string(Global::count(g.scoreboost));
}

void HudAbilities::mark_empty_charges() {
    static const plat::Color kCount = plat::hex_color("3eff00"), kSpentCount{0.62f, 0.66f, 0.7f, 0.55f};
    const Global& g = hud_.G();
    // A phase under way keeps its bar bright, whatever is left.
    for (auto [button, running] : {std::pair{"Scoreboost", g.boost}, std::pair{"Armor", g.armored}}) {
        auto* b = hud_.get<plat::Control>(button);
        auto* count = hud_.get<plat::Label>(std::string(button) + "/count");
        if (!b || !count) continue;
        const bool empty = count->text == "0";
        count->color = empty ? kSpentCount : kCount;
        b->modulate.a = empty && !running ? 0.5f : 1.0f;
    }
}

void HudAbilities::bar_sweep(const char* ability, glm::vec2 fixed) {
    auto* panel = hud_.get<plat::Control>(std::string(ability) + "/Panel");
    auto* bar = hud_.get<plat::ColorRect>(std::string(ability) + "/Panel/bar");
    auto* tw = hud_.get<plat::Interpolator>(std::string(ability) + "/Tween");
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

void HudAbilities::_on_Scoreboost_pressed() {
    Global& g = hud_.G();
    // The overlay runs while paused; a run's abilities do not.
    if (hud_.tree().paused()) return;
    if (!Global::has_one(g.scoreboost) || g.super || g.slow || g.boost) return;
    // While the switch clip plays the world is changing: a boost started
    // then would run unshielded or in a world it did not start in.
    if (hud_.timeshift.switch_under_way()) return;
    g.scoreboost -= 1;
    if (plat::Node* c = hud_.cat()) c->call("armored", {true});
    g.collidecat = false;
    g.boost = true;
    g.speedMaxOutsideBoost = g.speedMax;
    g.speedMax = 1000;
    g.speed = 1000;
    g.speedScore = 10000;
    if (auto* t = hud_.get<plat::Timer>("boost_check_timer")) t->start(1);
    if (auto* bar = hud_.get<plat::ColorRect>("Scoreboost/Panel/bar")) {
        bar->color = plat::hex_color("3eff00");
        bar->blend = plat::BlendMode::Sub;
    }
    show_counts();
}

void HudAbilities::boost_check() {
    Global& g = hud_.G();
    if (g.score > 5000 * g.ScoreX - 3 || g.super) {
        g.boost = false;
        shield_ends();
        g.speed = 250;
        g.speedScore = 250;
        g.speedMax = 500;
        hud_.timeshift._on_TM_pressed();
        bar_sweep("Scoreboost", {80, 20});
        return;
    }
    if (auto* t = hud_.get<plat::Timer>("boost_check_timer")) t->start(1);
    auto* panel = hud_.get<plat::Control>("Scoreboost/Panel");
    auto* bar = hud_.get<plat::ColorRect>("Scoreboost/Panel/bar");
    if (panel && bar) {
        float h = panel->size.y;
        bar->position = {0, 0};
        bar->size = {panel->size.x, float(g.score * h / (5000 * g.ScoreX))};
    }
}

void HudAbilities::start_hide() {
    if (auto* t = hud_.get<plat::Timer>("Scoreboost/hide_timer")) t->start(5);
}

void HudAbilities::hide_check() {
    Global& g = hud_.G();
    if (!g.boost && !g.first_play) bar_sweep("Scoreboost");
}

void HudAbilities::Btween_completed() {
    if (auto* b = hud_.get_node("Scoreboost")) b->queue_free();
    hud_.show("Armor", true);
}

// ---------- the armour ----------

void HudAbilities::armor_pressed() {
    Global& g = hud_.G();
    if (armor_cd || !Global::has_one(g.armor) || g.boost || !(g.collidecat || g.collidecat_deactive)) return;
    g.collidecat_deactive = false;
    g.armored = true;
    g.collidecat = false;
    g.armor -= 1;
    // This use ends the return grace: its timer must not end the new phase.
    if (auto* t = hud_.get<plat::Timer>("../collidecat")) t->stop();
    if (auto* t = hud_.get<plat::Timer>("Armor/timer")) t->start(10);
    if (plat::Node* c = hud_.cat()) c->call("armored", {true});
    auto* panel = hud_.get<plat::Control>("Armor/Panel");
    auto* bar = hud_.get<plat::ColorRect>("Armor/Panel/bar");
    auto* tw = hud_.get<plat::Interpolator>("Armor/Tween");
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
    show_counts();
}

void HudAbilities::_on_Armor_pressed() {
    // The overlay runs while paused; the armour button does not (the
    // continue's own use of the armour calls armor_pressed itself).
    if (!hud_.tree().paused()) armor_pressed();
}

bool HudAbilities::shielded() const {
    const Global& g = hud_.G();
    return g.boost || (g.armored && !armor_cd);
}

void HudAbilities::shield_ends() {
    if (shielded()) return;
    if (plat::Node* c = hud_.cat()) c->call("armored", {false});
    hud_.G().collidecat = true;
}

void HudAbilities::end_grace() {
    Global& g = hud_.G();
    if (!g.collidecat_deactive) return;
    g.collidecat_deactive = false;
    // The grace only opens a cat that nothing else protects.
    if (!shielded()) g.collidecat = true;
}

void HudAbilities::end_active_phase() {
    armor_cd = true;
    shield_ends();
    if (auto* t = hud_.get<plat::Timer>("Armor/timer")) t->start(10);
    auto* panel = hud_.get<plat::Control>("Armor/Panel");
    auto* bar = hud_.get<plat::ColorRect>("Armor/Panel/bar");
    auto* tw = hud_.get<plat::Interpolator>("Armor/Tween");
    if (panel && bar && tw) {
        bar->color = plat::hex_color("ffe077");
        bar->blend = plat::BlendMode::Sub;
        tw->stop_all();
        tw->interpolate(bar, "size", glm::vec2(panel->size.x, panel->size.y), glm::vec2(panel->size.x, 0), 10,
                        plat::Curve::Linear, plat::Ease::In);
        tw->start();
    }
}

void HudAbilities::_on_Armor_timer_timeout() {
    // The active phase ends on its own timer, whatever a return from the
    // past world did to collidecat meanwhile.
    if (!armor_cd && hud_.G().armored) {
        end_grace();
        end_active_phase();
        return;
    }
    armor_cdtimer();
}

void HudAbilities::armor_cdtimer() {
    Global& g = hud_.G();
    end_grace();
    // An active phase ends on the armour's own timer only (above): the grace's
    // end while it runs leaves it running. A boost's shield does not hold the
    // cooldown back (nothing would end it then).
    if (armor_cd && (g.collidecat || g.boost)) {
        armor_cd = false;
        bar_sweep("Armor");
        g.armored = false;
    }
}

}  // namespace game
