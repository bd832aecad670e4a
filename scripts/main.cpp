#include "scripts/main.h"

#include <cmath>
#include <utility>

#include "platform/render/resources.h"
#include "platform/scene/area.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "platform/services/ads.h"
#include "platform/services/random.h"
#include "scripts/global.h"
#include "scripts/loot.h"
#include "scripts/sfx.h"

namespace game {

using plat::Args;
using plat::Value;

// The normal present-world segments, one of which each ordinary spawn builds.
static const char* kNormalSegments[] = {"PO1_tonnel_old", "PO2_tonnel_old", "PO3_tonnel_old", "PO4_tonnel_old",
                                        "PO5_tonnel_old"};
// The coin and box patterns of a boost, left, centre, right, boxes.
static const char* kBoostSegments[] = {"tonnel_old_main_coinleft", "tonnel_old_main_coincenter",
                                       "tonnel_old_main_coinright", "tonnel_old_main_boxes"};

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
    many = static_cast<int>(std::size(kNormalSegments));
    keep_segments_ready();
    connect_ads();
    // The banner shows in the menu: ask for one whenever the menu opens.
    if (!g.restart) tree().services().ads->load_banner();
}

// The first run does not open with the start segment's stretch of track:
// the segment is moved back until its far end lies just ahead of the cat,
// its pickups (now behind the camera) go, and the tutorial segment is
// attached at that end at once, as the segment's detection area would have
// asked later. The first lesson then comes within a few seconds.
void Main::bring_the_first_lesson_near() {
    auto* start = get<plat::Body>("loc/tonnel_old_main");
    if (!start) return;
    constexpr float kEndAhead = 6, kStartLength = 80;
    start->position.z = kEndAhead - kStartLength;
    if (plat::Node* objects = start->get_node("objects"))
        for (auto& o : objects->children()) o->queue_free();
    // Attached ahead of its time, not by the stream: the run still starts at
    // its first speed, and the ramp's first step comes with the next spawn.
    Global& g = G();
    const double first_speed = g.speed;
    spawn(kEndAhead);
    g.speed = g.speedScore = first_speed;
    if (plat::Node* lessons = get_node("loc/POFirst")) lessons->set("speed", first_speed);
}

void Main::play_hud() {
    Global& g = G();
    // Loot bought and not yet taken is never lost with the shop: the run
    // starts with it added, as the take button would.
    take_pending_loot(g);
    hide_ban(1);
    plat::Node* hud = get_node("HUD");
    // The workshop may have added charges since the overlay entered: the run
    // shows the counts it will use.
    if (hud) hud->call("show_counts");
    if (hud) hud->set("input_swipe_stage", true);
    g.in_game = true;
    g.run_unbanked = true;
    if (!g.first_play) g.first_control_access = true;
    tree().set_pause(false);
    in_game = true;
    if (auto* cam = get<plat::Camera>("Camera")) {
        if (!g.EchoActive) cam->far_dist = 30;
        else cam->far_dist = g.EchoLVL == 1 ? 40.f : 50.f;
    }
    Sonar_custom();
    env().fog_begin = static_cast<float>(g.EchoLoc);
    env().fog_end = static_cast<float>(g.EchoLoc + 8);
    g.speed = g.speedMin;
    g.speedScore = g.speed;
    if (auto* menu = get_node("Menu")) menu->visible = false;
    if (auto* shop = get_node("Shop")) shop->queue_free();
    if (hud) hud->visible = true;
    if (auto* coins = get<plat::Label>("HUD/HP/Label")) coins->text = tree().services().translate("_coins") + "0";
    if (auto* start = get_node("loc/tonnel_old_main")) start->physics_processing = true;
    if (g.first_play) bring_the_first_lesson_near();
    node->physics_processing = true;
    if (hud) hud->call("start_hide");
    g.continuerun = false;
    g.coins_timeless = kCountOffset;
    currentMenu = "menu";
    if (!g.EchoActive)
        if (auto* t = get<plat::Timer>("xr_active")) t->start(3);
    if (hud) hud->call(g.first_play ? "hud_first" : "set_control");
    if (!ready_reward) ads_reload(2);
    if (!ready_inter) ads_reload(1);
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

// Every segment that spawn() builds has a spare copy made ahead, a little
// in each frame, so that the frame of a spawn only starts it.
void Main::keep_segments_ready() {
    plat::TemplateLibrary& t = tree().templates();
    for (const char* name : kNormalSegments) t.keep_spare(std::string("segments/") + name);
    for (const char* name : kBoostSegments) t.keep_spare(std::string("segments/") + name);
    for (const char* name : {"POFirst", "PN1_tonnel_new", "tonnel_new_main_boost"})
        t.keep_spare(std::string("segments/") + name);
}

void Main::spawn(double place) {
    Global& g = G();
    plat::Random& rnd = *tree().services().random;
    // Builds a segment at `place`, moved on by its own Bdist unless `offset` is given.
    auto build = [&](const std::string& tmpl, const char* container, std::optional<double> offset = {}) {
        auto seg = tree().templates().instance("segments/" + tmpl);
        plat::Node* parent = get_node(container);
        if (!seg || !parent) return;
        double z = place + (offset ? *offset : plat::as_number(seg->field("Bdist", 0.0)));
        if (auto* n3 = seg->as_3d()) n3->position = {0, 0, float(z)};
        parent->add_child(std::move(seg));
    };
    if (g.boost) {
        int r = rnd.range(0, 99);
        const char* pattern = r < 30    ? kBoostSegments[0]
                              : r <= 60 ? kBoostSegments[1]
                              : r < 90  ? kBoostSegments[2]
                                        : kBoostSegments[3];
        // A fixed 30 in place of the patterns' own Bdist.
        build(pattern, "loc", 30.0);
        build("tonnel_new_main_boost", "loc_pass", 30.0);
        return;
    }
    g.speed += 10;
    if (g.speed > g.speedMax) g.speed = g.speedMax;
    g.speedScore = g.speed;
    int r = rnd.range(0, many - 1);
    std::string present = g.first_play ? "POFirst" : kNormalSegments[std::clamp(r, 0, many - 1)];
    build(present, "loc");
    build("PN1_tonnel_new", "loc_pass");
}

// ---------- the continue ----------

// What the cat died on stands where the cat comes back, between it and the
// camera; the continue's armour would let it pass anyway, so it goes.
void Main::clear_at_cat() {
    const bool super = G().super;
    auto clear = [super](plat::Node* holder, float base_z) {
        if (!holder) return;
        for (auto& obj : holder->children()) {
            auto* n3 = obj->as_3d();
            const std::string cls = obj->script() ? obj->script()->class_name : "";
            if (!n3 || (cls != "bad" && cls != "Car")) continue;
            if (plat::as_bool(obj->field("past", false)) != super) continue;
            const float z = base_z + n3->position.z;
            if (z > -1.5f && z < 2.5f) obj->queue_free();
        }
    };
    for (const char* container : {"loc", "loc_pass"}) {
        plat::Node* c = get_node(container);
        if (!c) continue;
        clear(c, 0);  // a hazard placed right in the container
        for (auto& seg : c->children())
            if (auto* n3 = seg->as_3d()) clear(seg->find_child("objects"), n3->position.z);
    }
    if (auto* cars = get<plat::Node3D>("loc_pass/cars")) clear(cars, cars->position.z);
}

// ---------- the last chance ----------

void Main::warning_look_on() {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("BW saturation");
    if (auto* snd = get_node("Sound")) snd->call("play");
    if (auto* s = get_node("/root/S")) s->call("lastHP", {true});
}

void Main::lastHP() {
    Global& g = G();
    auto* clips = get<plat::ClipPlayer>("Clips");
    if (clips && clips->is_playing()) {
        if (auto* t = get<plat::Timer>("Clips/timerlasthp")) t->start(1);
    } else {
        warning_look_on();
    }
    g.chance = true;
    chance_exist = g.first_play ? -30 : 0;
    if (auto* t = get<plat::Timer>("chance_timer")) t->start(1);
    if (auto* l = get<plat::Label>("HUD/HP/Label")) l->text = warning_text();
    // The label counts down now, not coins: no coin beside it.
    if (auto* icon = get_node("HUD/HP/icon")) icon->visible = false;
}

std::string Main::warning_text() const {
    std::string text = tree().services().translate("_warning");
    return text == "_warning" ? "!WARNING! " : text;
}

// A hit during a world switch could not start the warning look: start it
// once the clip player is free, as long as the last chance still runs.
void Main::_on_timerlasthp_timeout() {
    if (!G().chance) return;
    auto* clips = get<plat::ClipPlayer>("Clips");
    if (clips && clips->is_playing()) {
        if (auto* t = get<plat::Timer>("Clips/timerlasthp")) t->start(1);
        return;
    }
    warning_look_on();
}

void Main::chance_down() {
    Global& g = G();
    if (g.chance && chance_exist == g.chance_time) {
        tree().set_pause(true);
        if (auto* hud = get_node("HUD")) hud->call("died");
    } else if (g.chance) {
        if (auto* t = get<plat::Timer>("chance_timer")) t->start(1);
        chance_exist += 1;
        play_sfx(node, Sfx::Countdown);
        if (auto* l = get<plat::Label>("HUD/HP/Label"))
            l->text = warning_text() + plat::as_string(Value(g.chance_time - chance_exist));
    } else {
        if (auto* hud = get_node("HUD")) hud->call("coin_up");
    }
}

void Main::lastHP_back() {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play("normal");
    if (auto* s = get_node("/root/S")) s->call("lastHP", {false});
    if (auto* snd = get_node("Sound")) snd->call("stop");
}

// ---------- the X-ray sweep ----------

void Main::_on_xr_active_timeout() {
    if (G().super) return;
    auto* tw = get<plat::Interpolator>("Tween");
    if (!tw) return;
    auto& res = tree().resources();
    tw->interpolate(res.material("metro").get(), "emission_energy", 0.0, 1.0, 0.5, plat::Curve::Sine, plat::Ease::In);
    tw->interpolate(&env(), "ambient_energy", 1.1, 0.0, 2.0, plat::Curve::Sine, plat::Ease::In);
    tw->interpolate(res.material("White").get(), "albedo", plat::Color{0, 0, 0, 1}, plat::Color{0, 1, 0, 1}, 2.0,
                    plat::Curve::Sine, plat::Ease::Out);
    tw->start();
}

// ---------- graphics presets ----------

void Main::high_quality() {
    G().quality = "high";
    set_quality("burley", false, 0.85, true, false);
    G().save_main();
}

void Main::medium_quality() {
    G().quality = "medium";
    set_quality("burley", false, 1, true, true);
    G().save_main();
}

void Main::low_quality() {
    G().quality = "low";
    set_quality("lambert", true, 0, false, true);
    G().save_main();
}

void Main::set_quality(const std::string& diffuse, bool vertex, double roughness, bool glow, bool low) {
    // No preset has specular highlights or normal maps: every one turns them off.
    const bool specular = false, normal = false;
    auto& res = tree().resources();
    auto barrel = res.material("bochka");
    barrel->set("diffuse", diffuse);
    barrel->vertex_lighting = vertex;
    barrel->specular = specular;
    barrel->roughness = static_cast<float>(roughness);
    barrel->normal_map = normal;
    auto metro = res.material("metro");
    metro->set("diffuse", diffuse);
    metro->vertex_lighting = vertex;
    metro->specular = specular;
    auto black = res.material("box_market/black");
    black->vertex_lighting = vertex;
    black->specular = specular;
    auto box = res.material("box");
    box->set("diffuse", diffuse);
    box->vertex_lighting = vertex;
    res.material("pill/Up")->specular = specular;
    res.material("pill/Down")->specular = specular;
    env().glow = glow;
    if (auto* sonar = get_node("Sonar")) sonar->visible = !low;
}

void Main::Sonar_custom() {
    Global& g = G();
    double shift = 0, interval = 30;
    if (g.EchoActive) {
        if (g.EchoLVL == 1) shift = 10, interval = 30;
        else if (g.EchoLVL == 2) shift = 15, interval = 35;
        else if (g.EchoLVL == 3) shift = 20, interval = 35;
        else if (g.EchoLVL == 4) shift = 25, interval = 30;
    }
    if (auto* sonar = get<plat::MeshInstance>("Sonar"))
        if (auto m = sonar->material(0)) {
            m->params["shift_dist"] = static_cast<float>(shift);
            m->params["interval"] = static_cast<float>(interval);
        }
}

// ---------- ad bridge ----------

// The ad service and what it has loaded outlive the scene, and it reports
// a load only once: a fresh main would never hear of an ad loaded before a
// reload. G outlives it too, so the readiness is handed over there.
static constexpr const char* kReadyInter = "ads_ready_inter";
static constexpr const char* kReadyReward = "ads_ready_reward";

void Main::connect_ads() {
    const plat::Node* g = G().node;
    ready_inter = plat::as_bool(g->field(kReadyInter, false));
    ready_reward = plat::as_bool(g->field(kReadyReward, false));
    plat::AdEvents ev;
    // Every event lands on this scene's main; a reload replaces the handlers.
    // The banner belongs to the menu: one that loads in the workshop or a
    // run waits for the next return to the menu.
    ev.banner_loaded = [this] {
        if (!in_game && currentMenu == "menu") tree().services().ads->show_banner();
    };
    ev.interstitial_loaded = [this] { ready_inter = true; };
    ev.rewarded_loaded = [this] { ready_reward = true; };
    ev.rewarded = [this](const std::string&, int) { on_reward(); };
    ev.interstitial_closed = [this] {
        ready_inter = false;
        ads_reload(1);
    };
    ev.rewarded_closed = [this] {
        ready_reward = false;
        // The loot window may ask again once the video is gone, paid or not.
        if (auto* s = get_node("Shop")) s->call("x2_shop_closed");
        ads_reload(2);
    };
    // The service had nothing to show: what was loaded is gone. Ask again,
    // and the pending reward gets its error.
    ev.interstitial_show_failed = [this] {
        ready_inter = false;
        ads_reload(1);
    };
    ev.rewarded_show_failed = [this] {
        ready_reward = false;
        err_do();
        ads_reload(2);
    };
    ev.interstitial_failed = [this](int) {
        load_err();
        ready_inter = false;
    };
    ev.rewarded_failed = [this](int) {
        load_err();
        ready_reward = false;
    };
    tree().services().ads->set_events(std::move(ev));
}

void Main::exit() {
    // The next scene's main takes the ad events over.
    if (!node->tree()) return;
    tree().services().ads->set_events({});
    plat::Node* g = G().node;
    g->fields[kReadyInter] = ready_inter;
    g->fields[kReadyReward] = ready_reward;
}

void Main::ads_reload(int kind) {
    auto* ads = tree().services().ads;
    if (kind == 1) ads->load_interstitial();
    else if (kind == 2) ads->load_rewarded();
    else if (kind == 0) {
        // The banner, back on the menu: asked for if the service has none,
        // and wanted again, so it shows as soon as it is there.
        ads->load_banner();
        ads->show_banner();
    }
}

void Main::ads_set_reward(const std::string& kind) {
    if (kind == "coins") currency_ad = "coinsx2";
    else if (kind == "shop") currency_ad = "shopx2";
    else if (kind == "life") currency_ad = "life";
    if (ready_reward) tree().services().ads->show_rewarded();
    else err_do();
}

void Main::ads_start(int kind) {
    if (kind == 1 && ready_inter) tree().services().ads->show_interstitial();
}

void Main::hide_ban(int arg) {
    if (arg == 0) ads_reload(0);
    else tree().services().ads->hide_banner();
}

void Main::on_reward() {
    // One reward per ask: a network that reports it twice must not pay twice.
    const std::string currency = std::exchange(currency_ad, std::string());
    if (currency == "coinsx2") { if (auto* h = get_node("HUD")) h->call("_on_dooble_pressed_access"); }
    else if (currency == "shopx2") { if (auto* s = get_node("Shop")) s->call("x2_shop_second"); }
    else if (currency == "life") { if (auto* h = get_node("HUD")) h->call("_on_continue_pressed_access"); }
}

void Main::err_do() {
    // Nothing is shown, so no reward may follow this ask.
    const std::string currency = std::exchange(currency_ad, std::string());
    if (currency == "coinsx2") { if (auto* h = get_node("HUD")) h->call("_on_dooble_pressed_err"); }
    else if (currency == "shopx2") { if (auto* s = get_node("Shop")) s->call("shop_dooble_err"); }
    else if (currency == "life") { if (auto* h = get_node("HUD")) h->call("_on_continue_pressed_err"); }
}

void Main::load_err() {
    if (auto* t = get<plat::Timer>("ads/reload_timer")) t->start(20);
}

}  // namespace game
