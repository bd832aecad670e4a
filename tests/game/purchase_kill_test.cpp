// A purchase killed at random moments: a child process buys ScoreX levels
// over and over through the workshop's description panel (and starts again
// at level 1 in memory after the last one); it is killed with SIGKILL. Every
// file it leaves holds a level and the payment for exactly that level, never
// one without the other.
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
#include "platform/services/storage.h"
#include "scripts/global.h"

namespace fs = std::filesystem;
using game::Global;
using game::kCountOffset;

namespace {

constexpr double kStartCoins = 1e6, kStartMetal = 1e6;

// Paid for levels 1 .. L-1 of ScoreX: 50 coins and 20 metal a level step.
double coins_at(double L) { return kCountOffset + kStartCoins - 50 * (L - 1) * L / 2; }
double metal_at(double L) { return kCountOffset + kStartMetal - 20 * (L - 1) * L / 2; }

[[noreturn]] void buy_until_killed(const std::string& dir, int ready_fd) {
    game::GameOptions o;
    o.headless = true;
    o.user_data = dir;
    o.seed = 7;
    game::Game g(o);
    if (!g.boot()) _exit(3);
    g.frame(1.0 / 60);
    Global& G = g.G();
    plat::Node* panel = g.main()->get_node("Shop/list/Upgrade/Opisanie");
    if (!panel) _exit(5);
    auto restart = [&] {
        G.ScoreXLVL = 1;
        G.coins = coins_at(1);
        G.iron = metal_at(1);
        G.plastic = G.rubber = G.gold = kCountOffset + 1e6;
    };
    restart();
    panel->call("toshow", {std::string("ScoreX")});
    // The start's save is on disk before the first purchase can be killed:
    // saves are written off the frame.
    plat::Storage::flush_all();
    char one = 1;
    if (::write(ready_fd, &one, 1) != 1) _exit(4);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
        if (G.ScoreXLVL >= G.ScoreXLVLmax) restart();
        panel->call("BuyAccess");
    }
    _exit(0);
}

TEST(PurchaseKill, AKilledPurchaseLeavesTheLevelAndItsPaymentTogether) {
    KillFolder folder("catrun_buykill");
    ASSERT_FALSE(folder.path.empty());
    const std::string dir = folder.path;
    std::mt19937 gen(8);
    int bought = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const KillOutcome k = kill_child([&](int ready_fd) { buy_until_killed(dir, ready_fd); }, true,
                                         std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(gen)));
        ASSERT_TRUE(k.started) << "no child could be started";
        ASSERT_TRUE(k.ready) << "the child did not boot, status " << k.status;
        ASSERT_TRUE(WIFSIGNALED(k.status)) << "the child ended by itself, status " << k.status;

        auto text = read_whole(dir + "/cat_released.json");
        ASSERT_TRUE(text.has_value()) << "the start saves before any purchase";
        auto j = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << *text;
        const auto& g = j["/root/G"];
        const double L = g["ScoreXLVL"].get<double>();
        if (L == 1 && g["coins"].get<double>() == kCountOffset) continue;  // killed before the first purchase
        EXPECT_EQ(g["coins"].get<double>(), coins_at(L)) << "level " << L << " with another payment: " << *text;
        EXPECT_EQ(g["iron"].get<double>(), metal_at(L)) << *text;
        bought += L > 1;
    }
    EXPECT_GT(bought, 0) << "no round was killed after a purchase";
}

}  // namespace
