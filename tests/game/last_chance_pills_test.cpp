// The last chance counts on the track: wherever an obstacle that can grant
// it stands, a pill lies within reach ahead, whatever the draws did to the
// pills that may not show. Checked on the real stream, headless, over
// several seeds and at both ends of the speed ramp.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/scene/node3d.h"
#include "tests/game/game_fixture.h"

namespace {

class LastChancePills : public GameFixture {
protected:
    void boot_with_seed(unsigned seed) {
        game::GameOptions o;
        o.headless = true;
        o.user_data = dir.string();
        o.seed = seed;
        o.lang = "en";
        game = std::make_unique<game::Game>(o);
        std::string err;
        ASSERT_TRUE(game->boot(&err)) << err;
    }
};

// Where a track object is along the tunnel (the cat runs at z 0).
static float world_z(plat::Node* segment, plat::Node* object) {
    return dynamic_cast<plat::Node3D*>(segment)->position.z + dynamic_cast<plat::Node3D*>(object)->position.z;
}

TEST_F(LastChancePills, APillLiesInReachAheadOfEveryObstacleThatCanGrantTheLastChance) {
    // Within 9 of the 10 seconds at the slowest speed, and no nearer than a
    // two-lane move allows at the top speed.
    const double nearest = 800.0 / 60;
    for (double speed : {250.0, 800.0}) {
        const double farthest = speed / 60 * 9;
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE("speed " + std::to_string(int(speed)) + ", seed " + std::to_string(seed));
            boot_with_seed(seed);
            frames(1);
            G().first_play = false;
            G().speedMin = G().speedMax = speed;
            press("Menu/play");
            G().collidecat = false;  // the cat runs through everything
            // Distances run when each obstacle and each pill passed the cat.
            std::vector<double> obstacles, pills;
            std::map<plat::Node*, float> last_z;
            double run = 0;
            for (int f = 0; f < 60 * 60; ++f) {
                frames(1);
                run += G().speed / 3600;
                std::map<plat::Node*, float> now;
                for (auto& seg : node("loc")->children()) {
                    plat::Node* objects = seg->find_child("objects");
                    if (!objects) continue;
                    for (auto& obj : objects->children()) {
                        if (obj->is_queued_for_deletion() || !obj->script()) continue;
                        const float z = world_z(seg.get(), obj.get());
                        now[obj.get()] = z;
                        auto was = last_z.find(obj.get());
                        if (was == last_z.end() || was->second <= 0 || z > 0) continue;
                        const std::string kind = plat::as_string(obj->field("type", std::string()));
                        if (obj->script()->class_name == "heal") pills.push_back(run);
                        else if (kind == "bochka" || kind == "block") obstacles.push_back(run);
                    }
                }
                last_z.swap(now);
            }
            ASSERT_GT(obstacles.size(), 3u);
            for (double at : obstacles) {
                if (at > run - farthest) break;  // its pills come after the end of the sampled run
                bool reachable = false;
                for (double p : pills) reachable |= p - at >= nearest && p - at <= farthest;
                EXPECT_TRUE(reachable) << "no pill in reach of the obstacle passed after " << at << " units";
            }
            TearDown();
            SetUp();
        }
    }
}

}  // namespace
