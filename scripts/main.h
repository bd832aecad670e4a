#pragma once
// main: the root of the game scene. One game object, its parts in files by
// concern: the scene-start reset, the operations and the score (main.cpp),
// the run's start and its tunnel segments (main_run.cpp), the continue
// (main_continue.cpp), the last chance (main_last_chance.cpp), the switch
// between the worlds (main_world.*), the graphics presets and the sight
// (main_presets.cpp) and the bridge to the ad service (main_ads.cpp).
#include <optional>
#include <string>

#include "platform/scene/script.h"
#include "scripts/main_world.h"

namespace plat {
class Body;
class Environment;
class Label;
}  // namespace plat

namespace game {

class Global;

class Main : public plat::Script {
public:
    Main();
    void ready() override;
    void physics(double step) override;
    void exit() override;

    // Run control.
    void play_hud();
    void bring_the_first_lesson_near();
    void spawn(double place);
    void keep_segments_ready();

    // The continue: clears the hazards that stand where the cat comes back.
    void clear_at_cat();

    // The last chance.
    void lastHP();
    void chance_down();
    void lastHP_back();
    void _on_timerlasthp_timeout();
    void warning_look_on();
    std::string warning_text() const;  // the countdown's words, before the seconds left

    // The switch between the present and the past world.
    WorldSwitch world{*this};

    // The X-ray sweep at the start of a run without the sonar prosthesis.
    void _on_xr_active_timeout();

    // Graphics presets.
    void high_quality();
    void medium_quality();
    void low_quality();
    void set_quality(const std::string& diffuse, bool vertex, double roughness, bool glow, bool low);
    void Sonar_custom();

    // Ad bridge.
    void ads_reload(int kind);
    void ads_set_reward(const std::string& kind);
    void ads_start(int kind);
    void hide_ban(int arg);
    void err_do();
    void load_err();

    bool in_game = false;
    std::string currentMenu = "menu";
    int many = 0;
    int chance_exist = 0;
    bool ready_inter = false, ready_reward = false;
    std::string currency_ad;  // what the video asked for pays; empty: nothing asked

private:
    Global& G() const;
    plat::Environment& env() const;
    void connect_ads();
    void on_reward();
    double shown_score_ = -1;  // the score the HUD's label shows
};

}  // namespace game
