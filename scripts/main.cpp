#include "scripts/main.h"

#include <cmath>

#include "platform/scene/area.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/ads.h"
#include "platform/services/random.h"
#include "scripts/global.h"

namespace game {

using plat::Args;
using plat::Value;

Main::Main() {
    field("in_game", in_game);
    field("currentMenu", currentMenu);
    field("many", many);
    field("chance_exist", chance_exist);
    field("ready_inter", ready_inter);
    field("ready_reward", ready_reward);
    field("currency_ad", [this] { return currency_ad.empty() ? Value{} : Value(currency_ad); },
          [this](const Value& v) {
              currency_ad = plat::as_string(v);
              return true;
          });

    op("play_hud", [this] { play_hud(); });
    op("spawn", [this](const Args& a) {
        spawn(a.empty() ? 0 : plat::as_number(a[0]));
        return Value{};
    });
    op("high_quality", [this] { high_quality(); });
    op("medium_quality", [this] { medium_quality(); });
    op("low_quality", [this] { low_quality(); });
    op("ads_reload", [this](const Args& a) {
        ads_reload(a.empty() ? 0 : int(plat::as_number(a[0])));
        return Value{};
    });
    op("ads_set_reward", [this](const Args& a) {
        ads_set_reward(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
    op("ads_start", [this](const Args& a) {
        ads_start(a.empty() ? 0 : int(plat::as_number(a[0])));
        return Value{};
    });
    op("hide_ban", [this](const Args& a) {
        hide_ban(a.empty() ? 0 : int(plat::as_number(a[0])));
        return Value{};
    });
    op("lastHP", [this] { lastHP(); });
    op("clear_at_cat", [this] { clear_at_cat(); });
    op("chance_down", [this] { chance_down(); });
    op("lastHP_back", [this] { lastHP_back(); });
    op("_on_timerlasthp_timeout", [this] { _on_timerlasthp_timeout(); });
    op("_on_xr_active_timeout", [this] { _on_xr_active_timeout(); });
    field("switching", [this] { return Value(world.switching()); }, [](const Value&) { return false; });
    field("world_toggle_pending", [this] { return Value(world.toggle_pending()); },
          [](const Value&) { return false; });
    op("super_anim", [this] { world.super_anim(); });
    op("hidelast", [this] { world.hidelast(); });
    op("_super_pressed", [this] { world._super_pressed(); });
    op("_on_reload_timer_timeout", [this] {
        if (!ready_inter) ads_reload(1);
    });
}

Global& Main::G() const { return Global::of(node); }

plat::Environment& Main::env() const { return *tree().resources().environment("main_env"); }

void Main::ready() {
    Global& g = G();
    g.in_game = false;
    g.first_control_access = false;
    if (auto* panel = get_node("ColorPanel")) panel->visible = false;
    env().ambient_energy = 1;
    tree().set_tick_rate(60);
    g.chance = false;
    g.super = false;
    env().saturation = 1;
    env().background = plat::hex_color("000000");
    env().fog_color = plat::hex_color("f5000000");
    auto metro = tree().resources().material("metro");
    metro->albedo = {1, 1, 1, 1};
    metro->emission_energy = 0;
    node->physics_processing = false;
    if (auto* start = get_node("loc/tonnel_old_main")) start->physics_processing = false;
    g.reloadActiveSet();
    // The environment is shared: a run left in the past world must not carry
    // its fog into the menu or the next run.
    env().fog_begin = static_cast<float>(g.EchoLoc);
    env().fog_end = static_cast<float>(g.EchoLoc + 8);
    // The preset's materials and glow are shared and stay set; the sonar mesh
    // is this scene's own, so every scene start hides or shows it again.
    if (auto* sonar = get_node("Sonar")) sonar->visible = g.quality == "high";
    tree().services().random->reseed_from_clock();
    keep_segments_ready();
    connect_ads();
    // The banner shows in the menu: ask for one whenever the menu opens.
    if (!g.restart) tree().services().ads->load_banner();
}

void Main::physics(double step) {
    Global& g = G();
    auto* mover = get<plat::Body>("score");
    if (!mover) return;
    mover->velocity = tree().paused() ? glm::vec3(0) : glm::vec3(0, 0, float(g.speedScore * step));
    // The body moves right after this hook: count the distance it will have run.
    float z = mover->position.z + mover->velocity.z * static_cast<float>(step);
    g.score = std::floor(z) * g.ScoreX;
    // The text changes only with the score: rebuild it only then.
    if (g.score == shown_score_) return;
    if (auto* label = get<plat::Label>("HUD/score/Label")) {
        label->text = tree().services().translate("_score") + plat::as_string(Value(g.score));
        shown_score_ = g.score;
    }
}

}  // namespace game
