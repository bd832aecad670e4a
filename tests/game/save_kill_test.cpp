// The real save path killed at random moments: a child process boots the
// game and saves over and over, changing coins each time; it is killed with
// SIGKILL. Whatever the moment, the folder then holds no save (nothing was
// saved yet) or a whole one that a fresh game loads without keeping it aside,
// and the coins never go back.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "game/game.h"
#include "kill_rounds.h"
#include "scripts/global.h"

namespace fs = std::filesystem;
using game::Global;
using game::kCountOffset;

namespace {

constexpr const char* kFile = "cat_released.json";

std::unique_ptr<game::Game> make_game(const std::string& dir) {
    game::GameOptions o;
    o.headless = true;
    o.user_data = dir;
    o.seed = 7;
    return std::make_unique<game::Game>(o);
}

// Boots, says so on `ready_fd`, then saves until killed (or, should the
// parent be gone, for a few seconds).
[[noreturn]] void save_until_killed(const std::string& dir, int ready_fd) {
    auto g = make_game(dir);
    if (!g->boot()) _exit(3);
    char one = 1;
    if (::write(ready_fd, &one, 1) != 1) _exit(4);
    Global& G = g->G();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
        G.coins += 1;
        G.DistanceRecord = Global::count(G.coins);  // a second field that must agree with the first
        G.save_main();
    }
    _exit(0);
}

// Empty when `text` is a whole save file; else what is wrong.
std::string problem(const std::string& text) {
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1) return "not one whole line";
    auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) return "not JSON";
    if (!j.is_object() || j.size() != 1 || !j.contains("/root/G") || !j["/root/G"].is_object())
        return "not a save";
    const auto& g = j["/root/G"];
    if (g.size() != 37) return "has " + std::to_string(g.size()) + " keys";
    if (!g["coins"].is_number() || !g["DistanceRecord"].is_number()) return "counts are not numbers";
    double coins = g["coins"].get<double>(), record = g["DistanceRecord"].get<double>();
    if (record != 0 && record != coins - kCountOffset) return "coins and record disagree: a mix of two saves";
    return "";
}

TEST(SaveKill, KilledAtAnyMomentLeavesNoSaveOrAWholeOne) {
    KillFolder folder("catrun_kill");
    ASSERT_FALSE(folder.path.empty());
    const std::string dir = folder.path;
    const std::string file = dir + "/" + kFile;

    std::mt19937 gen(20240611);
    const int kRounds = 80;
    double last_coins = kCountOffset;
    bool saved_before = false;  // since the folder was last emptied
    int rounds = 0, absent = 0, mid_boot = 0, mid_loop = 0;
    for (; rounds < kRounds; ++rounds) {
        SCOPED_TRACE("round " + std::to_string(rounds));
        // Now and then a new player: the kill may land before any save.
        if (rounds % 10 == 0) {
            for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
            last_coins = kCountOffset;
            saved_before = false;
        }
        // Every fourth kill lands anywhere in the start (loading, the quality
        // and sound saves); the others once the save loop runs.
        const bool in_start = rounds % 4 == 0;
        ++(in_start ? mid_boot : mid_loop);
        const int most_us = in_start ? 60000 : 8000;
        const KillOutcome k = kill_child([&](int ready_fd) { save_until_killed(dir, ready_fd); }, !in_start,
                                         std::chrono::microseconds(std::uniform_int_distribution<int>(0, most_us)(gen)));
        ASSERT_TRUE(k.started) << "no child could be started";
        ASSERT_TRUE(k.ready) << "the child did not boot, status " << k.status;
        ASSERT_TRUE(k.killed()) << "the child ended by itself, status " << k.status;

        auto text = read_whole(file);
        if (!text) {
            ++absent;
            ASSERT_FALSE(saved_before) << "a save that existed has vanished";
            continue;
        }
        ASSERT_EQ(problem(*text), "") << *text;
        double coins = nlohmann::json::parse(*text)["/root/G"]["coins"].get<double>();
        ASSERT_GE(coins, last_coins) << "the file went back to an older save";
        last_coins = coins;
        saved_before = true;

        // A fresh game takes it whole: nothing kept aside, coins as saved.
        auto g = make_game(dir);
        std::string err;
        ASSERT_TRUE(g->boot(&err)) << err;
        EXPECT_EQ(g->G().coins, coins);
        g.reset();
        for (auto& e : fs::directory_iterator(dir))
            ASSERT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path();
    }
    EXPECT_GT(mid_loop, 0);
    EXPECT_GT(mid_boot, 0);
    EXPECT_GT(last_coins, kCountOffset) << "no round ever saved";
    std::printf("[   INFO   ] %d rounds, %d with no save yet, %d killed while booting\n", rounds, absent, mid_boot);
}

}  // namespace
