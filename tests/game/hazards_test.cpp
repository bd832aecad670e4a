// Track objects on the real game scene, headless: what an obstacle hit
// decides, the last chance's countdown and the pill, coins, material boxes
// with their notices, and the reveal glow. Objects are instanced into
// main/loc right where they must meet the cat or the reveal area, and the
// draws that decide their outcome are queued just before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/render/resources.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/timer.h"
#include "platform/services/random.h"
#include "tests/game/game_fixture.h"

namespace {

using game::kCountOffset;

constexpr double kStep = 1.0 / 60;

// Helpers for one run on the real scene. Nearly all of them go through the booted game, so boot()
// or start_run() has to come before them.
class Track : public GameFixture {
protected:
    // A run started from the menu; a normal one unless `first` (the tutorial run).
    void start_run(bool first = false) {
        boot();
        frames(1);  // the menu's first step reads the save file again
        // Set only after that first frame, because the save file read there could put the flag
        // back. Play then starts a run of the wanted kind.
        G().first_play = first;
        press("Menu/play");
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(G().in_game);
    }
    // A track object standing still in main/loc: whatever overlaps it is
    // reported on the next physics step. Its own start draws happen here.
    plat::Node3D* place(const std::string& tmpl, glm::vec3 at, bool past = false) {
        auto obj = game->tree().templates().instance(tmpl);
        EXPECT_NE(obj, nullptr) << tmpl;
        if (!obj) return nullptr;
        // The counter keeps growing when a test calls TearDown and SetUp by hand, so a name is not
        // reused within one test.
        obj->name = "placed" + std::to_string(++placed_);  // found by name once freed
        // Fields are set before the object joins the tree, since its start code runs on joining
        // and may depend on them.
        obj->set("past", past);
        auto* n3 = dynamic_cast<plat::Node3D*>(obj.get());
        n3->position = at;
        // The tree owns the object from here. The returned pointer is good only until the object
        // is freed, so tests that expect it to vanish keep its name instead.
        node("loc")->add_child(std::move(obj));
        return n3;
    }
    // Right on the cat, in whatever lane it is.
    plat::Node3D* at_cat(const std::string& tmpl, bool past = false) {
        // The cat's x is read at the moment of the call, so after a dodge the object lands in the
        // new lane.
        return place(tmpl, {cat()->position.x, 0, 0.3f}, past);
    }
    // Looks the object up by name because a pointer to a freed node could not be asked.
    bool gone(const std::string& name) { return node("loc")->find_child(name) == nullptr; }
    int placed_ = 0;
    // Draws are handed out in order, so the moment of queueing matters. Pills and boxes draw as
    // they join the tree and need their values queued before place(); an obstacle's hit draws in
    // the next frame, so its value is queued after placing. What queued() still counts at the end
    // shows how many draws were not made.
    void queue(std::vector<int> draws) { game->random().queue(std::move(draws)); }
    bool paused() { return game->tree().paused(); }
    std::string hud_clip() {
        auto* c = dynamic_cast<plat::ClipPlayer*>(node("HUD/Clips"));
        // A clip that has finished reads as an empty string, the same as no clip at all.
        return c && c->is_playing() ? c->current() : "";
    }
    std::string coin_label() { return text("HUD/HP/Label"); }
    long long run_coins() { return game::Global::count(G().coins_timeless); }
    plat::Node3D* cat() { return dynamic_cast<plat::Node3D*>(node("cat")); }
    std::string coins_text(long long n) { return "Coins: " + std::to_string(n); }
    // "!WARNING! " and the seconds left when `count` ticks have gone by.
    std::string warning(double count) { return "!WARNING! " + plat::as_string(plat::Value(G().chance_time - count)); }

    // The run ended at the hit: the world stopped and the HUD's death began.
    void expect_run_ended() {
        EXPECT_TRUE(paused());
        EXPECT_EQ(hud_clip(), "die");
        EXPECT_FALSE(G().chance);
    }
    void expect_last_chance() {
        EXPECT_FALSE(paused());
        EXPECT_TRUE(G().chance);
        // The label has no number yet; the first tick of the timer adds it.
        EXPECT_EQ(coin_label(), "!WARNING! ");
        EXPECT_EQ(hud_clip(), "warning");
        auto* t = dynamic_cast<plat::Timer*>(node("chance_timer"));
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->running());
    }
};

// ---------- what a hit decides ----------

struct HitCase {
    const char* what;
    const char* object;
    int draw;                 // the 0..99 draw of the hit
    // The highest draw that still grants: at 5 the draws 0 to 5 do, at 6 the run ends.
    double chance_percent;
    // On the tutorial run a barrel hit grants the chance whatever the draw, even while one is
    // already running.
    bool first_run;
    bool chance_running;      // a last chance runs already
    bool grants;              // a last chance rather than the end
};

// Runs one test body over the rows of the table below, each with its own fixture and game.
class HitOutcome : public Track, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitOutcome, GrantsTheLastChanceOrEndsTheRun) {
    const HitCase& c = GetParam();
    SCOPED_TRACE(c.what);
    start_run(c.first_run);
    G().ChancePercent = c.chance_percent;
    if (c.chance_running) {
        // Starts a last chance directly, without a hit, so no draw is spent and the cat has not
        // dodged when the tested hit comes.
        game->main()->call("lastHP");
        frames(1);
    }
    at_cat(c.object);
    queue({c.draw, 0});  // the hit, then the dodge's side if it draws one
    frames(1);
    if (c.grants) {
        expect_last_chance();
    } else {
        expect_run_ended();
        // The second queued value acts as a marker. With {6, 0} at 5 percent the hit takes the 6
        // and the 0 is left, so the count is 1; a dodge or a second roll would have taken it.
        EXPECT_EQ(game->random().queued(), 1u) << "the hit draws once and nothing else draws afterwards";
    }
}

// The rows sit on both sides of the limit (5 and 6 at 5 percent, 20 and 21 at 20), then cover what
// overrules the draw: a pit and a running last chance end the run even on a 0, while the first run
// survives a 99.
INSTANTIATE_TEST_SUITE_P(
    Table, HitOutcome,
    ::testing::Values(HitCase{"a draw under the percent", "objects/bochka", 0, 5, false, false, true},
                      HitCase{"a draw equal to the percent", "objects/bochka", 5, 5, false, false, true},
                      HitCase{"one above the percent", "objects/bochka", 6, 5, false, false, false},
                      HitCase{"the highest draw", "objects/bochka", 99, 5, false, false, false},
                      HitCase{"a block at the percent", "objects/block", 5, 5, false, false, true},
                      HitCase{"a block one above", "objects/block", 6, 5, false, false, false},
                      HitCase{"the Chance prosthesis' 20 at 20", "objects/bochka", 20, 20, false, false, true},
                      HitCase{"the Chance prosthesis' 20 at 21", "objects/bochka", 21, 20, false, false, false},
                      HitCase{"a pit whatever the draw", "objects/pit", 0, 5, false, false, false},
                      HitCase{"a second hit in the last chance", "objects/bochka", 0, 5, false, true, false},
                      HitCase{"the first run on the highest draw", "objects/bochka", 99, 5, true, false, true},
                      HitCase{"the first run grants it again", "objects/bochka", 99, 5, true, true, true}));

class Hits : public Track {};

// A hit leaves 80 percent of the speed but not less than speedMin: 800 becomes 640 and 400 becomes
// 320, while 300 would give 240 and 250 would give 200, so both stop at the minimum.
TEST_F(Hits, SlowTheCatByAFifthDownToTheSlowestSpeed) {
    for (double speed : {300.0, 400.0, 250.0, 800.0}) {
        SCOPED_TRACE("at speed " + std::to_string(speed));
        start_run();
        G().speed = speed;
        at_cat("objects/bochka");
        // A 99 makes the hit fatal, so this also shows that the slowing is applied when the run
        // ends.
        queue({99});
        frames(1);
        const double expected = std::max(speed * 0.8, G().speedMin);
        EXPECT_DOUBLE_EQ(G().speed, expected);
        EXPECT_DOUBLE_EQ(G().speedScore, expected);
        // Each speed gets a fresh game and folder. The last SetUp of the loop is matched by the
        // TearDown that the test framework calls itself.
        TearDown();
        SetUp();
    }
}

TEST_F(Hits, ABarrelAt300Leaves250) {
    start_run();
    G().speed = 300;
    at_cat("objects/bochka");
    // The first 0 grants the last chance and the second picks the side of the dodge, so here the
    // slowing is checked on a hit the cat survives.
    queue({0, 0});
    frames(1);
    EXPECT_DOUBLE_EQ(G().speed, 250);
    EXPECT_DOUBLE_EQ(G().speedScore, 250);
}

TEST_F(Hits, APresentObstacleInThePastWorldPassesThrough) {
    start_run();
    // With super on the cat runs in the past world, where objects placed with past false must not
    // touch it.
    G().super = true;
    G().speed = 400;
    G().speedScore = 400;
    at_cat("objects/bochka");
    at_cat("objects/pit");
    // This value is there to be left over: any hit would draw it and lower the count checked
    // below.
    queue({99});
    frames(5);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(G().chance);
    EXPECT_DOUBLE_EQ(G().speed, 400);
    EXPECT_EQ(game->random().queued(), 1u) << "nothing was drawn for a hit";
    EXPECT_NE(hud_clip(), "die");
}

// In the past world a hit ends the run but skips the slowing, so 400 stays 400 instead of dropping
// to 320.
TEST_F(Hits, APastObstacleEndsAPastRunWithoutSlowingIt) {
    start_run();
    G().super = true;
    G().speed = 400;
    at_cat("objects/bochka", /*past=*/true);
    queue({99});
    frames(1);
    expect_run_ended();
    EXPECT_DOUBLE_EQ(G().speed, 400);
}

TEST_F(Hits, TheArmourLetsEveryObstaclePass) {
    start_run();
    // With collidecat off the cat meets no obstacle, and that includes pits, which otherwise end
    // the run on any draw.
    G().collidecat = false;
    G().speed = 400;
    at_cat("objects/bochka");
    at_cat("objects/pit");
    queue({99});
    frames(5);
    EXPECT_FALSE(paused());
    EXPECT_DOUBLE_EQ(G().speed, 400);
    EXPECT_EQ(game->random().queued(), 1u);
}

TEST_F(Hits, APlainDeathFreezesTheCatWithTheWorld) {
    start_run();
    plat::Node3D* seg = dynamic_cast<plat::Node3D*>(node("loc/tonnel_old_main"));
    ASSERT_NE(seg, nullptr);
    at_cat("objects/bochka");
    queue({99});
    frames(1);
    expect_run_ended();
    // Both positions are taken after the hit, so any movement during the following second means
    // something still runs in the paused tree.
    const glm::vec3 cat_at = cat()->position, seg_at = seg->position;
    EXPECT_FALSE(cat()->can_process());
    seconds(1);
    EXPECT_EQ(cat()->position, cat_at);
    EXPECT_EQ(seg->position, seg_at);
}

TEST_F(Hits, APitDropsTheCatWhileTheWorldStandsStill) {
    start_run();
    plat::Node3D* seg = dynamic_cast<plat::Node3D*>(node("loc/tonnel_old_main"));
    ASSERT_NE(seg, nullptr);
    // Taken before the hit because the fall is measured from where the cat stood: one unit forward
    // in z and two down in y.
    const glm::vec3 start = cat()->position;
    at_cat("objects/pit");
    // A 0 would save the cat from a barrel, so the end that follows comes from the pit and not
    // from the roll.
    queue({0});
    frames(1);
    expect_run_ended();
    const glm::vec3 seg_at = seg->position;
    EXPECT_TRUE(cat()->can_process()) << "the cat keeps going while the tree is paused";
    seconds(0.5);
    // The forward step is complete by half a second, while the drop takes the whole second, so the
    // two are checked at different moments.
    EXPECT_NEAR(cat()->position.z, start.z + 1, 1e-4);
    EXPECT_GT(cat()->position.y, start.y - 2) << "half-way down only";
    seconds(0.5);
    EXPECT_NEAR(cat()->position.z, start.z + 1, 1e-4);
    EXPECT_NEAR(cat()->position.y, start.y - 2, 1e-4);
    EXPECT_EQ(seg->position, seg_at);
}

// ---------- the last chance ----------

class LastChance : public Track {
protected:
    // A lucky hit; afterwards nothing else on the track can hit the cat, so
    // only the countdown decides.
    void lucky_hit(bool first = false) {
        start_run(first);
        at_cat("objects/bochka");
        queue({0, 0});
        frames(1);
        ASSERT_TRUE(G().chance);
        // Switched off only after the hit, since with it off from the start the barrel would pass
        // through and no chance would begin. Coins and pills are still collected.
        G().collidecat = false;
    }
};

// The timer ticks once a second and the label shows chance_time less the ticks gone by: 9 after
// the first, 0 after the tenth. The eleventh tick ends the run, so the cat is alive 659 frames
// after the hit and dead at 660.
TEST_F(LastChance, CountsDownEachSecondAndEndsTheRunElevenSecondsAfterTheHit) {
    lucky_hit();
    EXPECT_EQ(G().chance_time, 10);
    for (int n = 1; n <= 10; ++n) {
        seconds(1);
        EXPECT_EQ(coin_label(), warning(n)) << "after " << n << " s";
        EXPECT_FALSE(paused()) << "after " << n << " s";
    }
    EXPECT_EQ(coin_label(), "!WARNING! 0");
    frames(59);
    EXPECT_FALSE(paused()) << "a frame before 11 s";
    EXPECT_TRUE(G().chance);
    frames(1);
    expect_run_ended();
}

TEST_F(LastChance, TheFirstRunStartsTheCountThirtySecondsBack) {
    lucky_hit(/*first=*/true);
    seconds(1);
    // The count begins at -30, so after one tick it is -29 and the label shows 10 + 29 = 39. Zero
    // comes at 40 seconds and the end at 41.
    EXPECT_EQ(coin_label(), warning(1 - 30));
    EXPECT_EQ(coin_label(), "!WARNING! 39");
    seconds(39);
    EXPECT_EQ(coin_label(), "!WARNING! 0");
    frames(59);
    EXPECT_FALSE(paused());
    frames(1);
    expect_run_ended();
}

TEST_F(LastChance, APillEndsItAndTheNextTickShowsTheCoinsAgain) {
    lucky_hit();
    at_cat("objects/coin");
    frames(1);
    EXPECT_EQ(run_coins(), 1);
    EXPECT_EQ(coin_label(), "!WARNING! ") << "the warning stays while the last chance runs";
    // Stops about midway between two ticks, so the pill's frame cannot fall on one. The hit is 91
    // frames back here and 92 after the pill; the 30 frames further on cross the second tick at
    // 120.
    seconds(1.5);
    EXPECT_EQ(coin_label(), warning(1));
    // The pill stays and lands in the lane the dodge took the cat to.
    const int lane = int(std::lround(cat()->position.x));
    ASSERT_NE(lane, 0) << "the hit made the cat dodge";
    // The 2 keeps the pill and the second value is its lane. Both are drawn as it joins the tree
    // and the lane replaces the x given to place(), so it must match the cat's.
    queue({2, lane});
    plat::Node3D* pill = at_cat("objects/heal");
    EXPECT_EQ(pill->position.x, float(lane));
    // Copied now because the pill is freed in the next frame.
    const std::string pill_name = pill->name;
    frames(1);
    EXPECT_FALSE(G().chance);
    EXPECT_TRUE(gone(pill_name));
    EXPECT_EQ(coin_label(), warning(1)) << "unchanged until the timer ticks";
    seconds(0.5);
    EXPECT_EQ(coin_label(), coins_text(1));
    // No death follows, however long the run goes on.
    seconds(11);
    EXPECT_FALSE(paused());
    EXPECT_EQ(hud_clip(), "");
    auto* look = dynamic_cast<plat::ClipPlayer*>(node("Clips"));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->current(), "normal") << "the world's colours came back";
}

TEST_F(LastChance, PillsShowOnlyWhileItRuns) {
    start_run();
    // Two values for each of the two pills: kept, then the middle lane.
    queue({2, 0, 2, 0});
    plat::Node3D* far = place("objects/heal", {0, 0, 15});
    plat::Node3D* here = at_cat("objects/heal");
    frames(2);
    EXPECT_FALSE(far->visible);
    EXPECT_FALSE(here->is_queued_for_deletion()) << "no pill is taken outside a last chance";
    EXPECT_FALSE(G().chance);
    // From here only the far pill is read, since the one at the cat can now be taken and freed.
    game->main()->call("lastHP");
    frames(1);
    EXPECT_TRUE(far->visible);
    G().chance = false;
    frames(1);
    EXPECT_FALSE(far->visible);
}

// Of the keep draws 0, 1 and 2 only the 2 lets a pill stay. The lane is drawn even for a pill that
// is thrown away, so each one uses two values.
TEST_F(LastChance, APillIsKeptOnceInThreeAndLandsInALane) {
    start_run();
    struct Case {
        int keep, lane;
        bool kept;
    };
    for (const Case& c : {Case{0, -1, false}, Case{1, 1, false}, Case{2, -1, true}, Case{2, 1, true}}) {
        queue({c.keep, c.lane});
        plat::Node3D* pill = place("objects/heal", {0, 0, 15});
        // Removal is only marked at this point and happens later in a frame, so the pill can still
        // be read here.
        EXPECT_EQ(pill->is_queued_for_deletion(), !c.kept) << "keep draw " << c.keep;
        EXPECT_EQ(pill->position.x, float(c.lane));
    }
    queue({0});
    auto tutorial = game->tree().templates().instance("objects/heal");
    // Has to be set before add_child, because the pill decides whether it stays as it joins the
    // tree.
    tutorial->set("first", true);
    auto* pill = dynamic_cast<plat::Node3D*>(node("loc")->add_child(std::move(tutorial)));
    EXPECT_FALSE(pill->is_queued_for_deletion()) << "the tutorial's pill always stays";
    EXPECT_EQ(game->random().queued(), 0u);
}

// ---------- coins ----------

class Coins : public Track {};

TEST_F(Coins, EachCountsForTheRunAndShowsOnTheLabel) {
    start_run();
    EXPECT_EQ(coin_label(), coins_text(0));
    for (int n = 1; n <= 3; ++n) {
        const std::string coin = at_cat("objects/coin")->name;
        frames(1);
        EXPECT_TRUE(gone(coin));
        EXPECT_EQ(run_coins(), n);
        EXPECT_EQ(coin_label(), coins_text(n));
    }
}

TEST_F(Coins, TheArmourStillCollectsThem) {
    start_run();
    G().collidecat = false;
    at_cat("objects/coin");
    frames(1);
    EXPECT_EQ(run_coins(), 1);
    EXPECT_EQ(coin_label(), coins_text(1));
}

TEST_F(Coins, OnlyThoseOfTheCatsWorldAreCollected) {
    start_run();
    G().super = true;
    plat::Node3D* present = at_cat("objects/coin");
    // The coin lies on the cat for two frames and is still ignored. It stays there for the next
    // step too, so the count of 1 below comes from the past coin alone.
    frames(2);
    EXPECT_EQ(run_coins(), 0);
    EXPECT_FALSE(present->is_queued_for_deletion());
    at_cat("objects/coin", /*past=*/true);
    frames(1);
    EXPECT_EQ(run_coins(), 1);
}

// ---------- boxes and their notices ----------

class Boxes : public Track {
protected:
    // A box at the cat with its entry draws (kept, `type_draw`) and the
    // amount draw of the pick.
    void pick(int type_draw, int amount_draw) {
        // Queued before the box is placed: the first two values are used as it joins the tree and
        // the third when the cat takes it in the following frame. A first value of 1 keeps the
        // box, 0 removes it.
        queue({1, type_draw, amount_draw});
        at_cat("objects/box");
        frames(1);
    }
    std::vector<plat::Node*> notices() {
        std::vector<plat::Node*> out;
        for (auto& n : node("HUD/Items")->children())
            if (!n->is_queued_for_deletion()) out.push_back(n.get());
        return out;
    }
    // Gives -1 when the notice has no such field, which matches no slot.
    int numb(plat::Node* n) { return int(plat::as_number(n->field("numb", -1.0))); }
    plat::Material* indicator(plat::Node* box) {
        auto* mi = dynamic_cast<plat::MeshInstance*>(box->find_child("Body"));
        return mi ? mi->material(2).get() : nullptr;
    }
};

struct AmountCase {
    int type_draw;
    const char* type;
    // A pointer to the member, so one test body can read whichever stock the row names.
    double game::Global::*stock;
    const char* label;
    int amount_draw;
    int amount;
};

class BoxAmount : public Boxes, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(BoxAmount, GivesItsMaterialAndAnnouncesIt) {
    const AmountCase& c = GetParam();
    start_run();
    // Stocks do not start at zero but at kCountOffset, so the gain is measured against the value
    // before the pick.
    const double before = G().*c.stock;
    pick(c.type_draw, c.amount_draw);
    EXPECT_DOUBLE_EQ(G().*c.stock, before + c.amount) << c.type << " on draw " << c.amount_draw;
    auto list = notices();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(numb(list[0]), 0);
    EXPECT_EQ(text("HUD/Items/" + list[0]->name + "/Label"), std::string(c.label) + ": " + std::to_string(c.amount));
    auto* icon = dynamic_cast<plat::TextureRect*>(list[0]->find_child("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->texture, std::string("sprites/") + c.type + "_shop.png");
}

// The rows stand at the edges of the ranges. Type draws 1 to 7 give metal, 8 to 12 plastic, 13 and
// 14 rubber, 15 gold; amount draws up to 59 give one piece, 60 to 89 two, and 90 to 99 three.
INSTANTIATE_TEST_SUITE_P(Table, BoxAmount,
                         ::testing::Values(AmountCase{1, "metal", &game::Global::iron, "Metal", 59, 1},
                                           AmountCase{7, "metal", &game::Global::iron, "Metal", 60, 2},
                                           AmountCase{8, "plastic", &game::Global::plastic, "Plastic", 89, 2},
                                           AmountCase{12, "plastic", &game::Global::plastic, "Plastic", 90, 3},
                                           AmountCase{13, "rubber", &game::Global::rubber, "Rubber", 0, 1},
                                           AmountCase{14, "rubber", &game::Global::rubber, "Rubber", 99, 3},
                                           AmountCase{15, "gold", &game::Global::gold, "Gold", 75, 2}));

TEST_F(Boxes, ARemovedBoxGivesNothing) {
    start_run();
    // The 0 removes the box, yet its type is still drawn and takes the 1. Only the 99 meant for
    // the amount is left.
    queue({0, 1, 99});
    plat::Node3D* box = at_cat("objects/box");
    EXPECT_TRUE(box->is_queued_for_deletion());
    frames(2);
    EXPECT_DOUBLE_EQ(G().iron, kCountOffset);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(game->random().queued(), 1u) << "no amount was drawn";
}

TEST_F(Boxes, ArmouredOrNotTheCatPicksUpItsWorldsBoxesOnly) {
    start_run();
    G().collidecat = false;
    pick(1, 0);
    EXPECT_DOUBLE_EQ(G().iron, kCountOffset + 1);
    // The cat is now in the past world and the second box in the present one, so the stock must
    // stay at one above the offset.
    G().super = true;
    pick(1, 0);
    EXPECT_DOUBLE_EQ(G().iron, kCountOffset + 1) << "a present box in the past world stays";
}

// The indicator tells a box's material at a glance: no two types look alike,
// on the track or on the market's stand, and boxes side by side keep their own.
TEST_F(Boxes, EachTypeShowsItsOwnIndicatorOnTheTrackAndTheStand) {
    boot();
    frames(1);
    struct Case {
        int type_draw;
        const char* type;
    };
    const Case cases[] = {{1, "metal"}, {8, "plastic"}, {13, "rubber"}, {15, "gold"}};
    struct Look {
        plat::Color base, emission;
        // Two looks are equal only if both colours match, so a difference in either one is enough
        // to tell types apart.
        bool operator==(const Look&) const = default;
    };
    auto look_of = [&](plat::Node* box) {
        plat::Material* m = indicator(box);
        EXPECT_NE(m, nullptr);
        return m ? Look{m->albedo, m->emission} : Look{};
    };
    std::vector<plat::Node*> track, stand;
    float x = -1;
    for (const Case& c : cases) {
        // No amount is queued because these boxes lie far from the cat and are not picked up.
        queue({1, c.type_draw});
        track.push_back(place("objects/box", {x, 0, 20}));
        plat::Value t;
        track.back()->get("type", t);
        EXPECT_EQ(plat::as_string(t), c.type);
        auto lot = game->tree().templates().instance("objects/box");
        // A box for the stand is given its type by name, and this must be done before it joins the
        // tree.
        lot->set("boosted", true);
        lot->set("type", std::string(c.type));
        stand.push_back(node("loc")->add_child(std::move(lot)));
        x += 0.5f;
    }
    // Looked at once all stand side by side.
    for (const auto* boxes : {&track, &stand}) {
        for (size_t a = 0; a < boxes->size(); ++a) {
            // Starts after a, so each pair is compared once: six pairs for four types. If the
            // boxes shared one material, the last one placed would have coloured them all and the
            // pairs would match.
            for (size_t b = a + 1; b < boxes->size(); ++b) {
                EXPECT_FALSE(look_of((*boxes)[a]) == look_of((*boxes)[b]))
                    << cases[a].type << " and " << cases[b].type << (boxes == &track ? " on the track" : " on the stand");
            }
        }
    }
}

TEST_F(Boxes, QuickPicksStackTheirNoticesInSlotsZeroOneTwo) {
    start_run();
    // The picks are one frame apart, far less than a notice's life, so all three are on screen
    // together.
    for (int i = 0; i < 3; ++i) pick(1, 0);
    auto list = notices();
    ASSERT_EQ(list.size(), 3u);
    const float top = dynamic_cast<plat::Control*>(list[0])->position.y;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(numb(list[i]), i);
        EXPECT_FLOAT_EQ(dynamic_cast<plat::Control*>(list[i])->position.y, top + 50.f * i);
    }
}

TEST_F(Boxes, ANoticeTakesTheFirstFreeSlotCountingInArrivalOrder) {
    struct Case {
        std::vector<int> present;  // slots of the notices on screen, oldest first
        int next;
    };
    // The expected slots follow from one pass over the notices, oldest first, starting at slot 0
    // and moving on by one when a notice holds the current slot. For {1, 2, 0} only the last
    // matches, giving 1 although that slot is taken; for {2, 0, 1} the 0 and the 1 match, giving
    // 2.
    const Case cases[] = {{{}, 0},     {{0}, 1},       {{0, 1}, 2},    {{1, 2}, 0},
                          {{1}, 0},    {{1, 2, 0}, 1}, {{2, 0, 1}, 2}, {{0, 2}, 1}};
    start_run();
    for (const Case& c : cases) {
        std::string desc;
        for (int s : c.present) desc += std::to_string(s) + " ";
        SCOPED_TRACE("notices in slots " + desc);
        // Only marks the old notices; the frame after it frees them, so the next row starts with
        // an empty list.
        for (auto& n : node("HUD/Items")->children()) n->queue_free();
        frames(1);
        for (int s : c.present) {
            auto notice = game->tree().templates().instance("ui/PlusItem");
            notice->set("type", std::string("metal"));
            notice->set("numb", double(s));
            node("HUD/Items")->add_child(std::move(notice));
        }
        pick(1, 0);
        auto list = notices();
        ASSERT_EQ(list.size(), c.present.size() + 1);
        EXPECT_EQ(numb(list.back()), c.next);
    }
}

TEST_F(Boxes, ANoticeFadesInForASecondOutForThreeAndGoes) {
    for (bool first : {false, true}) {
        SCOPED_TRACE(first ? "the first run" : "a normal run");
        start_run(first);
        // Keeps obstacles from ending the run during the up to nine seconds a notice is watched.
        G().collidecat = false;
        pick(1, 0);
        auto list = notices();
        ASSERT_EQ(list.size(), 1u);
        auto* notice = dynamic_cast<plat::Control*>(list[0]);
        const std::string name = notice->name;
        EXPECT_LT(notice->modulate.a, 0.05f);
        seconds(1);
        EXPECT_NEAR(notice->modulate.a, 1.0f, 0.05f);
        // One second of fading in, then three of fading out, or eight on the first run: 4 or 9
        // seconds in all.
        const double life = 1 + (first ? 8 : 3);
        // Stops three frames short of the end. For a life of 4 seconds that is 60 + 177 = 237 of
        // 240 frames, and the six frames below lead to 243, just past it.
        frames(int((life - 1) * 60) - 3);
        // An ASSERT because the next line reads the notice through its pointer, which would be
        // dangling if it were gone.
        ASSERT_NE(node("HUD/Items")->find_child(name), nullptr) << "still there just before " << life << " s";
        EXPECT_LT(notice->modulate.a, 0.3f);
        frames(6);
        EXPECT_EQ(node("HUD/Items")->find_child(name), nullptr) << "gone just after " << life << " s";
        TearDown();
        SetUp();
    }
}

// ---------- the reveal glow ----------

class Glow : public Track {
protected:
    void SetUp() override {
        // Goes first because it creates the folder that boot() hands to the game. No run is
        // started, so these tests stay on the menu.
        Track::SetUp();
        boot();
        frames(1);
    }
    // Read afresh on each call, since the sonar moves the area.
    float reveal_z() { return dynamic_cast<plat::Node3D*>(node("trigger_xray"))->position.z; }
    // What the object's mesh draws with now (its own copy once it has glowed).
    float glow(plat::Node* obj) {
        auto* mi = dynamic_cast<plat::MeshInstance*>(obj->find_child("Mesh"));
        auto m = mi ? mi->material(0) : nullptr;
        EXPECT_NE(m, nullptr);
        return m ? m->emission_energy : -1;
    }
    // The kind's material that every object of the kind starts with.
    plat::Material& shared(const char* name) { return *game->tree().resources().find_material(name); }
};

TEST_F(Glow, AnObstacleLightsUpWhenTheRevealAreaReachesIt) {
    struct Case {
        const char* object;
        const char* material;
    };
    for (const Case& c : {Case{"objects/bochka", "bochka"}, Case{"objects/block", "barrier"}}) {
        SCOPED_TRACE(c.object);
        // Neither 0 nor 1, so a glow written to the shared material instead of the object's own
        // copy would show up in the checks below.
        shared(c.material).emission_energy = 0.7f;  // whatever it held, the fade starts from 0
        plat::Node3D* o = place(c.object, {0, 0, 40});
        plat::Node3D* other = place(c.object, {1, 0, 40});
        // The object starts away from the area and is then moved into it, so the test sees the
        // moment of entry.
        o->position.z = reveal_z();
        // This frame reports the overlap and starts the fade at 0; it reaches 1 in half a second,
        // so a quarter of a second gives about 0.5.
        frames(1);
        EXPECT_NEAR(glow(o), 0.0, 0.05);
        seconds(0.25);
        EXPECT_NEAR(glow(o), 0.5, 0.05);
        seconds(0.25);
        EXPECT_NEAR(glow(o), 1.0, 1e-4);
        EXPECT_FLOAT_EQ(glow(other), 0.7f) << "only the object the area reached glows";
        EXPECT_FLOAT_EQ(shared(c.material).emission_energy, 0.7f);
        // Without the sonar it stays lit after the area has passed.
        o->position.z = 40;
        seconds(1);
        EXPECT_NEAR(glow(o), 1.0, 1e-4);
    }
}

TEST_F(Glow, TheSonarLightsUpToEightAndFadesOutBehindTheArea) {
    G().Echoboost(true);
    ASSERT_TRUE(G().EchoActive);
    // With the sonar on, the area's distance is EchoLoc plus 13, so objects are placed by its real
    // position rather than a fixed number.
    EXPECT_FLOAT_EQ(reveal_z(), float(G().EchoLoc + 13));
    plat::Node3D* o = place("objects/bochka", {0, 0, 40});
    o->position.z = reveal_z();
    frames(1);
    seconds(0.25);
    // The fade takes the same half second but climbs to 8, so the halfway value is 4 and the
    // tolerance is eight times wider than without the sonar.
    EXPECT_NEAR(glow(o), 4.0, 0.4);
    seconds(0.25);
    EXPECT_NEAR(glow(o), 8.0, 1e-4);
    o->position.z = 40;
    // The area has to report that the object left before the fade out begins, in the same half
    // second as the fade in.
    frames(1);
    seconds(0.25);
    EXPECT_NEAR(glow(o), 4.0, 0.4);
    seconds(0.25);
    EXPECT_NEAR(glow(o), 0.0, 1e-4);
}

TEST_F(Glow, APitNeverGlows) {
    // An odd starting value that must survive a full second in the area, twice the time a fade
    // needs.
    shared("pit").emission_energy = 0.25f;
    plat::Node3D* o = place("objects/pit", {0, 0, 40});
    o->position.z = reveal_z();
    seconds(1);
    EXPECT_FLOAT_EQ(glow(o), 0.25f);
}

TEST_F(Glow, CoinsGlowInThePresentWorldOnly) {
    shared("coin").emission_energy = 0.25f;
    G().super = true;
    for (bool past : {false, true}) {
        plat::Node3D* coin = place("objects/coin", {0, 0, 40}, past);
        coin->position.z = reveal_z();
        seconds(1);
        EXPECT_FLOAT_EQ(glow(coin), 0.25f) << "no coin glows in the past world, past " << past;
        // Moves the coin out of the area so that it is not lying there when the next one is tried
        // or the world changes.
        coin->position.z = 40;
        frames(1);
    }
    G().super = false;
    // A new coin, so its entry into the area happens with the present world already on.
    plat::Node3D* present = place("objects/coin", {0, 0, 40});
    present->position.z = reveal_z();
    frames(1);
    seconds(0.5);
    EXPECT_NEAR(glow(present), 1.0, 1e-4);
}

}  // namespace
