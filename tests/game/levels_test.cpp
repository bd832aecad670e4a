// The prostheses' level functions on the real G of a booted game: effective
// values from the level tables when equipped, level-1 values when not, and
// the x-ray trigger of the game scene that follows Echo's reach.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <vector>

#include "game/game.h"
#include "platform/scene/node3d.h"
#include "scripts/global.h"

namespace fs = std::filesystem;
using game::Global;

namespace {

struct Output {
    const char* name;
    double Global::*field;
    std::array<double, 4> table;  // by level 1..4
};

struct Prosthesis {
    const char* name;  // as the scenes call it: name + "boost"
    double Global::*level;
    bool Global::*active;
    void (Global::*boost)(bool);
    std::vector<Output> outputs;
};

const std::vector<Prosthesis>& prostheses() {
    static const std::vector<Prosthesis> all = {
        {"Tween", &Global::TweenspeedLVL, &Global::TweenspeedActive, &Global::Tweenboost,
         {{"TweenspeedTime", &Global::TweenspeedTime, {1, 0.8, 0.6, 0.4}}}},
        {"Slow", &Global::SlowmoLVL, &Global::SlowmoActive, &Global::Slowboost,
         {{"SlowmoTime", &Global::SlowmoTime, {5, 8, 12, 15}}, {"SlowmoCD", &Global::SlowmoCD, {60, 45, 30, 15}}}},
        {"TM", &Global::TMLVL, &Global::TMActive, &Global::TMboost,
         {{"TMTime", &Global::TMTime, {10, 20, 30, 60}}, {"TMCD", &Global::TMCD, {120, 90, 60, 30}}}},
        {"Chance", &Global::ChanceLVL, &Global::ChanceActive, &Global::Chanceboost,
         {{"ChancePercent", &Global::ChancePercent, {5, 10, 15, 20}}}},
        {"Echo", &Global::EchoLVL, &Global::EchoActive, &Global::Echoboost,
         {{"EchoLoc", &Global::EchoLoc, {5, 10, 15, 20}}}},
    };
    return all;
}

constexpr double kSentinel = -777;  // an effective value no table holds

class Levels : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/catrun_levels_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        game::GameOptions o;
        o.headless = true;
        o.user_data = dir_;
        o.seed = 1;
        game_ = std::make_unique<game::Game>(o);
        std::string err;
        ASSERT_TRUE(game_->boot(&err)) << err;
        game_->frame(1.0 / 60);
    }
    void TearDown() override {
        game_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Global& G() { return game_->G(); }
    // Read from the scene itself, not through G.
    plat::Node3D* trigger() {
        return dynamic_cast<plat::Node3D*>(game_->tree().root()->get_node("/root/main/trigger_xray"));
    }
    void fill(const Prosthesis& p, double v) {
        for (const Output& o : p.outputs) G().*o.field = v;
    }
    // Expects every effective value of `p` at the table's `level` (1..4).
    void expect_level(const Prosthesis& p, int level) {
        for (const Output& o : p.outputs)
            EXPECT_DOUBLE_EQ(G().*o.field, o.table[level - 1]) << p.name << " " << o.name << " at level " << level;
    }

    std::string dir_;
    std::unique_ptr<game::Game> game_;
};

TEST_F(Levels, EquippingTakesTheValuesOfTheCurrentLevel) {
    for (const Prosthesis& p : prostheses()) {
        for (int level = 1; level <= 4; ++level) {
            SCOPED_TRACE(std::string(p.name) + " level " + std::to_string(level));
            G().*p.level = level;
            G().*p.active = false;
            fill(p, kSentinel);
            (G().*p.boost)(true);
            EXPECT_TRUE(G().*p.active);
            expect_level(p, level);
            // Once equipped, a call without the flip keeps them.
            fill(p, kSentinel);
            (G().*p.boost)(false);
            EXPECT_TRUE(G().*p.active);
            expect_level(p, level);
        }
    }
}

TEST_F(Levels, NotEquippedGivesLevelOneValuesWhateverTheLevel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Prosthesis& p : prostheses()) {
        for (double level : {1.0, 2.0, 3.0, 4.0, 2.5, 0.0, 7.0, -1.0, nan}) {
            SCOPED_TRACE(std::string(p.name) + " level " + std::to_string(level));
            G().*p.level = level;
            // Unequipping with the flip...
            G().*p.active = true;
            fill(p, kSentinel);
            (G().*p.boost)(true);
            EXPECT_FALSE(G().*p.active);
            expect_level(p, 1);
            // ...and refreshing while not equipped.
            fill(p, kSentinel);
            (G().*p.boost)(false);
            EXPECT_FALSE(G().*p.active);
            expect_level(p, 1);
        }
    }
}

TEST_F(Levels, DoubleToggleEndsWhereItStarted) {
    for (const Prosthesis& p : prostheses()) {
        SCOPED_TRACE(p.name);
        G().*p.level = 3;
        G().*p.active = false;
        (G().*p.boost)(true);
        (G().*p.boost)(true);
        EXPECT_FALSE(G().*p.active);
        expect_level(p, 1);
        G().*p.active = true;
        (G().*p.boost)(true);
        (G().*p.boost)(true);
        EXPECT_TRUE(G().*p.active);
        expect_level(p, 3);
    }
}

// Levels are compared by value: 2.0 read from a file is level 2. A level that
// matches no table entry (only a level set in memory can: the loader brings
// levels within their tables) leaves the effective values as they were.
TEST_F(Levels, LevelOutsideTheTableLeavesTheValues) {
    for (const Prosthesis& p : prostheses()) {
        const std::string key = p.name == std::string("Tween")  ? "TweenspeedLVL"
                                : p.name == std::string("Slow") ? "SlowmoLVL"
                                                                : std::string(p.name) + "LVL";
        SCOPED_TRACE(p.name);
        ASSERT_EQ(G().load_text(R"({"/root/G":{")" + key + R"(":2.0}})"), Global::LoadResult::Loaded);
        ASSERT_EQ(G().*p.level, 2);
        G().*p.active = true;
        (G().*p.boost)(false);
        expect_level(p, 2);
        for (double odd : {2.5, 0.0, 5.0, -1.0, 1e300, 1.0000000001}) {
            SCOPED_TRACE(odd);
            G().*p.level = 4;
            (G().*p.boost)(false);
            expect_level(p, 4);
            G().*p.level = odd;
            (G().*p.boost)(false);
            expect_level(p, 4);
            // Equipping at such a level keeps them too.
            G().*p.active = false;
            (G().*p.boost)(false);
            expect_level(p, 1);
            (G().*p.boost)(true);
            EXPECT_TRUE(G().*p.active);
            expect_level(p, 1);
        }
        G().*p.level = std::numeric_limits<double>::quiet_NaN();
        fill(p, kSentinel);
        (G().*p.boost)(false);
        for (const Output& o : p.outputs) EXPECT_EQ(G().*o.field, kSentinel) << o.name;
    }
}

// The x-ray trigger sits at Echo's reach + 13 when equipped, at 5 when not,
// and is placed again on every call.
TEST_F(Levels, EchoPlacesTheXrayTriggerOfTheScene) {
    ASSERT_NE(trigger(), nullptr);
    struct Case {
        double level;
        bool equipped;
        float z;
    };
    for (Case c : {Case{1, false, 5}, Case{4, false, 5}, Case{1, true, 18}, Case{2, true, 23}, Case{3, true, 28},
                   Case{4, true, 33}}) {
        SCOPED_TRACE(std::to_string(c.level) + (c.equipped ? " equipped" : " not equipped"));
        G().EchoLVL = c.level;
        G().EchoActive = !c.equipped;
        trigger()->position.z = 99;
        G().Echoboost(true);
        EXPECT_FLOAT_EQ(trigger()->position.z, c.z);
        trigger()->position.z = 99;
        G().Echoboost(false);
        EXPECT_FLOAT_EQ(trigger()->position.z, c.z) << "placed on every call";
    }
    // A level outside the table keeps the reach, and the trigger follows it.
    G().EchoLVL = 4;
    G().EchoActive = true;
    G().Echoboost(false);
    G().EchoLVL = 2.5;
    trigger()->position.z = 99;
    G().Echoboost(false);
    EXPECT_EQ(G().EchoLoc, 20);
    EXPECT_FLOAT_EQ(trigger()->position.z, 33);
    // Other coordinates of the trigger are the scene's own.
    EXPECT_FLOAT_EQ(trigger()->position.x, 0);
    EXPECT_FLOAT_EQ(trigger()->position.y, 0);
}

// After the game scene is rebuilt, Echo moves the new scene's trigger.
TEST_F(Levels, EchoFindsTheTriggerOfAReloadedScene) {
    plat::Node3D* old = trigger();
    ASSERT_NE(old, nullptr);
    G().EchoLVL = 2;
    G().EchoActive = true;
    G().reset();
    game_->frame(1.0 / 60);
    plat::Node3D* now = trigger();
    ASSERT_NE(now, nullptr);
    now->position.z = 99;
    G().Echoboost(false);
    EXPECT_FLOAT_EQ(trigger()->position.z, 23);
}

TEST_F(Levels, ScoreXMultipliesByItsLevelWhenEquipped) {
    for (int level = 1; level <= 10; ++level) {
        G().ScoreXLVL = level;
        G().ScoreXActive = false;
        G().ScoreX = kSentinel;
        G().ScoreXboost(true);
        EXPECT_TRUE(G().ScoreXActive);
        EXPECT_EQ(G().ScoreX, level);
        G().ScoreXboost(true);
        EXPECT_FALSE(G().ScoreXActive);
        EXPECT_EQ(G().ScoreX, 1) << "not equipped at level " << level;
    }
    // Levels that are no level of it leave the multiplier.
    for (double odd : {0.0, 11.0, 2.5, -3.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(odd);
        G().ScoreXLVL = 6;
        G().ScoreXActive = true;
        G().ScoreXboost(false);
        ASSERT_EQ(G().ScoreX, 6);
        G().ScoreXLVL = odd;
        G().ScoreXboost(false);
        EXPECT_EQ(G().ScoreX, 6);
        G().ScoreXActive = false;
        G().ScoreXboost(false);
        EXPECT_EQ(G().ScoreX, 1);
    }
}

TEST_F(Levels, ReloadActiveSetRefreshesAllWithoutFlipping) {
    Global& g = G();
    g.TweenspeedLVL = 4, g.TweenspeedActive = true;
    g.SlowmoLVL = 3, g.SlowmoActive = false;
    g.TMLVL = 2, g.TMActive = true;
    g.ChanceLVL = 4, g.ChanceActive = true;
    g.EchoLVL = 3, g.EchoActive = true;
    g.ScoreXLVL = 7, g.ScoreXActive = true;
    for (const Prosthesis& p : prostheses()) fill(p, kSentinel);
    g.ScoreX = kSentinel;
    trigger()->position.z = 99;
    g.reloadActiveSet();
    EXPECT_TRUE(g.TweenspeedActive);
    EXPECT_FALSE(g.SlowmoActive);
    EXPECT_TRUE(g.TMActive && g.ChanceActive && g.EchoActive && g.ScoreXActive);
    EXPECT_DOUBLE_EQ(g.TweenspeedTime, 0.4);
    EXPECT_EQ(g.SlowmoTime, 5);
    EXPECT_EQ(g.SlowmoCD, 60);
    EXPECT_EQ(g.TMTime, 20);
    EXPECT_EQ(g.TMCD, 90);
    EXPECT_EQ(g.ChancePercent, 20);
    EXPECT_EQ(g.EchoLoc, 15);
    EXPECT_EQ(g.ScoreX, 7);
    EXPECT_FLOAT_EQ(trigger()->position.z, 28);
}

// Scenes reach the level functions by name on /root/G: "Echoboost" with a
// true argument flips, without one it only refreshes.
TEST_F(Levels, LevelFunctionsAnswerByName) {
    plat::Node* gnode = game_->tree().root()->get_node("/root/G");
    ASSERT_NE(gnode, nullptr);
    for (const Prosthesis& p : prostheses()) {
        SCOPED_TRACE(p.name);
        const std::string op = std::string(p.name) + "boost";
        G().*p.level = 3;
        G().*p.active = false;
        ASSERT_TRUE(gnode->call(op, {plat::Value(true)}));
        EXPECT_TRUE(G().*p.active);
        expect_level(p, 3);
        fill(p, kSentinel);
        ASSERT_TRUE(gnode->call(op));
        EXPECT_TRUE(G().*p.active);
        expect_level(p, 3);
        EXPECT_TRUE(G().level_function(p.name, true));
        EXPECT_FALSE(G().*p.active);
        expect_level(p, 1);
    }
    G().ScoreXLVL = 9;
    G().ScoreXActive = false;
    ASSERT_TRUE(gnode->call("ScoreXboost", {plat::Value(true)}));
    EXPECT_EQ(G().ScoreX, 9);
    EXPECT_FALSE(G().level_function("Armor", true));
    EXPECT_FALSE(G().level_function("", true));
}

}  // namespace
