#pragma once
// An ad network for tests: it counts what the game asks of it and reports
// only what a test sends, in whatever order the test sends it.
#include <functional>
#include <string>

#include "platform/services/ads.h"
#include "platform/services/ads_simulated.h"
#include "tests/game/game_fixture.h"

// Counts what the game asks for; reports only what a test sends.
class ScriptedAds : public plat::AdService {
public:
    int banner_loads = 0, inter_loads = 0, reward_loads = 0;
    int inter_shows = 0, reward_shows = 0, banner_shows = 0, banner_hides = 0;
    void load_banner() override { ++banner_loads; }
    void load_interstitial() override { ++inter_loads; }
    void load_rewarded() override { ++reward_loads; }
    void show_interstitial() override { ++inter_shows; }
    void show_rewarded() override { ++reward_shows; }
    void show_banner() override { ++banner_shows; }
    void hide_banner() override { ++banner_hides; }
    void update(double) override {}

    void send(std::function<void()> plat::AdEvents::*event) {
        if (auto f = events_.*event) f();
    }
    void send_failed(std::function<void(int)> plat::AdEvents::*event) {
        if (auto f = events_.*event) f(3);
    }
    void send_reward() {
        if (auto f = events_.rewarded) f("coins", 1);
    }
    bool connected() const { return bool(events_.rewarded); }
};

// A headless game whose scene runs on a ScriptedAds network.
class ScriptedAdsFixture : public GameFixture {
protected:
    ScriptedAds ads;

    // The game scene built again on the scripted network.
    void boot_on_scripted_ads() {
        boot();
        game->simulated_ads()->set_events({});
        game->tree().services().ads = &ads;
        game->tree().reload_scene("main", "main");
        frames(2);  // the reload, then the menu's first step that reads the save file
        ASSERT_TRUE(ads.connected());
    }
};
