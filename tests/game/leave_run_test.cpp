// Leaving a run, headless: once the player leaves (restart or menu) the old
// scene takes no more steps, whatever was about to happen in it, and the
// fresh scene always starts unpaused; a dead cat never answers the controls.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/random.h"
#include "tests/game/game_fixture.h"

namespace {

class LeaveRun : public GameFixture {
protected:
    void start_run() {
        boot();
        frames(1);  // the menu's first step reads the save file again
        G().first_play = false;
        press("Menu/play");
        ASSERT_TRUE(G().in_game);
    }
    plat::Node3D* cat() { return dynamic_cast<plat::Node3D*>(node("cat")); }
    // An obstacle right on the cat: it hits at the next step that runs.
    void obstacle_at_cat(const std::string& tmpl) {
        auto obj = game->tree().templates().instance(tmpl);
        auto* n3 = dynamic_cast<plat::Node3D*>(obj.get());
        n3->position = {cat()->position.x, 0, 0.3f};
        node("loc")->add_child(std::move(obj));
    }
    void pick_pause_item(int id) { pick_item("HUD/pausemenu", id); }
    bool paused() { return game->tree().paused(); }
};

// The pause holds a barrel that was about to reach the cat; leaving unpauses
// the tree, and the rest of that frame must not let the old scene hit.
TEST_F(LeaveRun, LeavingInTheFrameOfAHitStartsTheNextSceneUnpaused) {
    for (int item : {1, 2}) {
        const bool restart = item == 1;
        SCOPED_TRACE(restart ? "restart" : "menu");
        start_run();
        seconds(2);
        press("HUD/pause");
        ASSERT_TRUE(paused());
        obstacle_at_cat("objects/bochka");
        game->random().queue({99});  // an unlucky draw, were the hit to count
        pick_pause_item(item);
        EXPECT_FALSE(paused()) << "the fresh scene starts unpaused";
        EXPECT_EQ(G().in_game, restart);
        EXPECT_DOUBLE_EQ(G().score, 3) << "the left run's score step does not run again";
        if (restart) {
            seconds(1);
            EXPECT_GT(G().score, 3) << "the next run counts";
        } else {
            ASSERT_TRUE(node("Menu")->is_visible_in_tree());
            press("Menu/play");
            EXPECT_TRUE(G().in_game);
            EXPECT_FALSE(paused());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LeaveRun, TheScoreStaysThreeFromTheReloadUntilTheFirstScoreStep) {
    start_run();
    seconds(3);
    ASSERT_GT(G().score, 10);
    press("HUD/pause");
    pick_pause_item(2);
    EXPECT_DOUBLE_EQ(G().score, 3);
    seconds(2);
    EXPECT_DOUBLE_EQ(G().score, 3) << "nothing counts in the menu";
}

TEST_F(LeaveRun, TheControlsNeverMoveADeadCat) {
    start_run();
    seconds(1);
    obstacle_at_cat("objects/pit");
    frames(1);
    ASSERT_TRUE(paused());
    const glm::vec3 fallen = cat()->position;
    // The lane buttons stay on screen under the death tint; the fall plays on.
    press("HUD/left");
    press("HUD/right");
    press("HUD/right");
    seconds(2);
    EXPECT_FLOAT_EQ(cat()->position.x, fallen.x);
    plat::Value step;
    node("cat")->get("jump_step", step);
    EXPECT_TRUE(plat::is_null(step));
}

}  // namespace
