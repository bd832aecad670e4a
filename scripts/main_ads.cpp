// main's bridge to the ad service: asks for ads, shows them and hands what
// a video pays to the node that asked.
#include "scripts/main.h"

#include <utility>

#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "platform/services/ads.h"
#include "scripts/global.h"

namespace game {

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
