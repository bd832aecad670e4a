// The market's purchase and take killed at random moments: a child process
// boots the game, opens the workshop and buys and takes metal boxes over
// and over (each box forced to hold one unit) until it is killed with
// SIGKILL. Whatever the moment, the file holds the state before a purchase,
// a purchase with its loot pending, or the loot taken: the coins spent
// always match the metal held plus the metal pending. A fresh game then
// takes what is pending exactly once.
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
#include "platform/services/random.h"
#include "platform/services/storage.h"
#include "scripts/box_market.h"
#include "scripts/global.h"

namespace fs = std::filesystem;
using game::Global;
using game::kCountOffset;

namespace {

constexpr double kStartCoins = 1000000;
constexpr double kPrice = 100;  // the stand's metal lot

std::unique_ptr<game::Game> make_game(const std::string& dir) {
    game::GameOptions o;
    o.headless = true;
    o.user_data = dir;
    o.seed = 7;
    return std::make_unique<game::Game>(o);
}

void frames(game::Game& g, int n) {
    for (int i = 0; i < n; ++i) g.frame(1.0 / 60);
}

void open_workshop(game::Game& g) {
    frames(g, 1);
    g.main()->get_node("Menu")->call("_on_shop_pressed");
}

[[noreturn]] void buy_until_killed(const std::string& dir, int ready_fd) {
    auto g = make_game(dir);
    if (!g->boot()) _exit(3);
    open_workshop(*g);
    plat::Node* market = g->main()->get_node("Shop/box_market");
    plat::Node* lot = g->main()->get_node("Shop/box_market/metal");
    if (!market || !lot) _exit(5);
    plat::Storage::flush_all();  // the start's save is on disk before a purchase can be killed
    char one = 1;
    if (::write(ready_fd, &one, 1) != 1) _exit(4);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < give_up) {
        market->call("_on_just_take_pressed");  // loot left by the last round first
        lot->set("lot", 3.0);
        market->call("select_lot", {std::string("metal")});
        g->random().queue({0});  // one unit of metal
        dynamic_cast<game::BoxMarket*>(market->script())->Sbuy();
    }
    _exit(0);
}

struct Saved {
    double spent_boxes = 0, metal = 0, pending = 0;
};

// Empty when the file is a whole save whose coins match its metal; else
// what is wrong.
std::string problem(const std::string& text, Saved& out) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.contains("/root/G")) return "not a save";
    const auto& g = j["/root/G"];
    out.spent_boxes = (kCountOffset + kStartCoins - g["coins"].get<double>()) / kPrice;
    out.metal = g["iron"].get<double>() - kCountOffset;
    out.pending = 0;
    if (g.contains("lotsPending")) {
        const auto& p = g["lotsPending"];
        if (p.size() != 2 || p[0] != "metal" || p[1] != 1) return "pending loot is not the one metal box: " + p.dump();
        out.pending = 1;
        if (g.size() != 38) return "pending loot beside " + std::to_string(g.size() - 1) + " keys";
    } else if (g.size() != 37) {
        return "has " + std::to_string(g.size()) + " keys";
    }
    if (out.spent_boxes != out.metal + out.pending)
        return "coins for " + std::to_string(out.spent_boxes) + " boxes, metal " + std::to_string(out.metal) +
               " held and " + std::to_string(out.pending) + " pending: a purchase or a take half kept";
    return "";
}

TEST(MarketKill, KilledAtAnyMomentKeepsThePurchaseWholeAndItsLootOnce) {
    KillFolder folder("catrun_market_kill");
    ASSERT_FALSE(folder.path.empty());
    const std::string dir = folder.path;
    const std::string file = dir + "/cat_released.json";
    {
        auto g = make_game(dir);
        ASSERT_TRUE(g->boot());
        g->G().coins = kCountOffset + kStartCoins;
        g->G().save_main();
    }

    std::mt19937 gen(20261230);
    const int kRounds = 60;
    double last_spent = 0;
    int with_pending = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const KillOutcome k = kill_child([&](int ready_fd) { buy_until_killed(dir, ready_fd); }, true,
                                         std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(gen)));
        ASSERT_TRUE(k.started) << "no child could be started";
        ASSERT_TRUE(k.ready) << "the child did not boot, status " << k.status;
        ASSERT_TRUE(k.killed()) << "status " << k.status;

        auto text = read_whole(file);
        ASSERT_TRUE(text.has_value()) << "the save has vanished";
        Saved s;
        ASSERT_EQ(problem(*text, s), "") << *text;
        ASSERT_GE(s.spent_boxes, last_spent) << "the file went back to an older save";
        last_spent = s.spent_boxes;
        if (s.pending) ++with_pending;

        // A fresh game shows the pending loot in the workshop and its take
        // adds it once; a game after that finds nothing more to add.
        auto g = make_game(dir);
        ASSERT_TRUE(g->boot());
        open_workshop(*g);
        plat::Node* loot = g->main()->get_node("Shop/loot");
        EXPECT_EQ(loot->visible, s.pending > 0);
        loot->call("_on_just_take_pressed");
        EXPECT_EQ(g->G().iron - kCountOffset, s.metal + s.pending);
        g.reset();
        auto again = make_game(dir);
        ASSERT_TRUE(again->boot());
        frames(*again, 1);
        EXPECT_TRUE(again->G().lotsPending.empty());
        EXPECT_EQ(again->G().iron - kCountOffset, s.metal + s.pending) << "the loot was taken twice";
    }
    EXPECT_GT(last_spent, 0) << "no round ever bought";
    EXPECT_GT(with_pending, 0) << "no kill landed between a purchase and its take";
    std::printf("[   INFO   ] %d rounds, %.0f boxes bought, %d kills between a purchase and its take\n", kRounds,
                last_spent, with_pending);
}

}  // namespace
