#pragma once
// A random player for the whole game: it looks at which screen is up, picks
// one of that screen's actions (or taps any control a finger can reach, so
// new screens are played without being named here), and after every
// sequence of actions checks what a player relies on:
//   - never stuck: from wherever the game stands, a few presses start a run;
//   - no count below zero, chip slots within 0..4;
//   - the node and area counts stay bounded;
//   - every reward is paid at most once (and never more than the ad service gave);
//   - after each save the file, read back, holds the state in memory;
//   - leaving the app and starting it again loses nothing that was saved.
// Everything runs in simulated time (1/60 s a frame), reproducible by seed.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/ad_overlay.h"
#include "game/game.h"
#include "game/input_router.h"

namespace play {

struct Finding {
    double at_seconds = 0;  // simulated time of the seed
    std::string what;
};

struct PlayStats {
    long sequences = 0, actions = 0, runs = 0, deaths = 0, continues = 0, doubles = 0, pauses = 0;
    long shop_visits = 0, app_restarts = 0, backgrounds = 0, saves_checked = 0;
    double simulated_seconds = 0;
};

class RandomPlayer {
public:
    // Plays in `user_data` (an existing folder), seeded by `seed`.
    RandomPlayer(std::string user_data, std::uint64_t seed);
    ~RandomPlayer();

    // Plays sequences until `seconds` of simulated time have passed or a
    // finding stops the game from going on (a stuck game). False on a failed boot.
    bool play_for(double seconds);
    // One sequence of random actions, then the checks.
    void sequence();

    const std::vector<Finding>& findings() const { return findings_; }
    const PlayStats& stats() const { return stats_; }
    game::Game& game() { return *game_; }
    // A finding stops the seed only when the game cannot go on.
    bool stopped() const { return stopped_; }

private:
    enum class Screen { AdPanel, ContinueOffer, DeathPanel, PauseMenu, Countdown, Lesson, Run, Shop, Menu, Other };
    struct Action {
        int weight;
        std::function<void()> act;
    };

    bool boot();
    Screen screen();
    std::vector<Action> actions_for(Screen s);
    void act_once();

    // --- inputs, as a finger, a key or the system would give them ---
    void frames(int n);
    void tap(glm::vec2 at, int finger = 0);
    bool press(const std::string& path);  // false when a finger cannot reach it
    void drag(float dx, float dy);
    void key(const std::string& name);
    void tap_any_control();
    void lesson_moves();
    void restart_app();

    // --- state ---
    plat::Node* node(const std::string& path) const;
    bool shown(const std::string& path) const;
    bool reachable(const std::string& path) const;
    bool running();
    std::string describe();
    std::string value(const std::string& path, const std::string& prop) const;

    // --- checks ---
    void observe();  // after every action: rewards, saves
    void check_invariants();
    bool can_start_run();
    void found(const std::string& what);

    std::string dir_;
    std::uint64_t seed_;
    std::mt19937_64 rnd_;
    std::unique_ptr<game::Game> game_;
    std::unique_ptr<game::AdOverlay> overlay_;
    std::unique_ptr<game::InputRouter> router_;
    std::vector<Finding> findings_;
    PlayStats stats_;
    bool stopped_ = false;
    double base_seconds_ = 0;  // simulated time of the earlier app starts

    // What was seen at the previous observation, for the reward ledger.
    plat::Node* seen_main_ = nullptr;
    bool seen_cdie_ = false, seen_die_ = false, seen_in_game_ = false;
    long long seen_run_coins_ = 0, seen_bank_ = 0;
    // The run's coins as the death panels show them (doubled once the double is paid).
    long long panel_coins_ = 0;
    int continues_this_run_ = 0, doubles_this_run_ = 0;
    long paid_ = 0;
    long writes_seen_ = 0;

    int pick(int n) { return int(rnd_() % std::uint64_t(n)); }
};

}  // namespace play
