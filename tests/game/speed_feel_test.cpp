// How fast a run feels: the streaks along the walls, the wind and the field
// of view follow the speed, and all of it stands down when the run does.
#include "game_fixture.h"
#include "platform/audio/mixer.h"
#include "platform/scene/node3d.h"

namespace {

class SpeedFeel : public GameFixture {
protected:
    // Reads one number from the node "rush". A missing field fails the test under its name, and
    // the test still runs on.
    double rush(const char* field) {
        plat::Value v;
        EXPECT_TRUE(node("rush")->get(field, v)) << field;
        return plat::as_number(v);
    }
    float fov() { return dynamic_cast<plat::Camera*>(node("Camera"))->fov; }
    struct Felt {
        double streaks, wind_db;
        float fov;
    };
    // Two seconds at `speed`, nothing in the way.
    Felt at_speed(double speed) {
        // Stays off for the rest of the test; nothing here switches it back on.
        G().collidecat = false;
        for (int i = 0; i < 120; ++i) {
            // Written again before each of the 120 frames, so a change the game makes to the speed
            // in one frame cannot build up.
            G().speed = speed;
            frames(1);
        }
        return {rush("streaks_shown"), rush("wind_db"), fov()};
    }
};

TEST_F(SpeedFeel, StreaksWindAndTheViewGrowWithTheSpeed) {
    boot_past_the_tutorial();
    const float menu_fov = fov();
    seconds(1);
    EXPECT_EQ(rush("streaks_shown"), 0) << "none on the menu";
    EXPECT_LE(rush("wind_db"), plat::Mixer::kSilentDb);
    press("Menu/play");
    seconds(2.5);
    const Felt slow = at_speed(250), middle = at_speed(500), fast = at_speed(800);
    EXPECT_GT(slow.streaks, 0);
    EXPECT_LT(slow.streaks, middle.streaks);
    EXPECT_LT(middle.streaks, fast.streaks);
    EXPECT_LT(slow.wind_db, middle.wind_db);
    EXPECT_LT(middle.wind_db, fast.wind_db);
    // 15 dB is about 5.6 times the amplitude.
    EXPECT_GE(fast.wind_db - slow.wind_db, 15) << "the wind is clearly louder at the top speed";
    EXPECT_NEAR(slow.fov, menu_fov, 1);
    EXPECT_GT(fast.fov, slow.fov + 6) << "the view widens";
    EXPECT_LT(fast.fov, menu_fov + 15) << "a little";
    // at_speed leaves the boost alone, so at the same 800 only the boost can account for a wider
    // view than `fast`.
    G().boost = true;
    EXPECT_GT(at_speed(800).fov, fast.fov) << "the boost widens it further";
}

TEST_F(SpeedFeel, TheyStandDownWhenTheRunStandsStill) {
    boot_past_the_tutorial();
    press("Menu/play");
    seconds(2.5);
    at_speed(800);
    // Without streaks before the pause, the zero checked during it would prove nothing.
    ASSERT_GT(rush("streaks_shown"), 20);
    game->tree().set_pause(true);
    seconds(0.5);
    EXPECT_EQ(rush("streaks_shown"), 0);
    EXPECT_LE(rush("wind_db"), plat::Mixer::kSilentDb);
    game->tree().set_pause(false);
    // The speed is not written again here: the run has to bring the streaks back by itself.
    seconds(1);
    EXPECT_GT(rush("streaks_shown"), 20) << "back when the run goes on";
}

}  // namespace
