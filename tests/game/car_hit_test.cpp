// The hit area of a past-world car: its hit ends the run at once, whatever
// the draw, and saves first.
#include <nlohmann/json.hpp>

#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "tests/game/game_fixture.h"

class CarHit : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_past_the_tutorial(30);
        game->tree().templates().put("test/car", nlohmann::json::parse(R"({
            "name": "Capri", "type": "Area", "script": "badcar", "props": {"layer": 2, "mask": 1},
            "children": [{"name": "shape", "type": "Shape", "props": {"size": [0.8, 0.8, 1.6], "position": [0, 0.4, 0]}}],
            "connect": [{"signal": "area_entered", "to": ".", "method": "_on_area_entered"}]})"));
    }
    // A car on the cat: the overlap reports at the next physics step.
    void car_on_cat() { node("loc_pass/cars")->add_child(game->tree().templates().instance("test/car")); }
};

TEST_F(CarHit, InThePastWorldItSavesEndsTheLastChanceAndKillsTheCat) {
    G().super = true;
    G().chance = true;
    G().coins += 5;  // something worth keeping, not saved yet
    G().speed = 240;
    car_on_cat();
    frames(1);
    EXPECT_TRUE(game->tree().paused());
    EXPECT_FALSE(G().chance);
    EXPECT_EQ(G().speed, G().speedMin);
    auto saved = nlohmann::json::parse(read_save());
    EXPECT_EQ(saved["/root/G"]["coins"].get<double>(), G().coins);
    seconds(1.5);  // the death clip reaches the panel step
    EXPECT_TRUE(node("HUD/cdie")->visible);
}

TEST_F(CarHit, NothingHappensOutsideThePastWorldOrWhileTheCatIsShielded) {
    struct Case {
        bool super, collidecat;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        G().super = c.super;
        G().collidecat = c.collidecat;
        car_on_cat();
        frames(2);
        EXPECT_FALSE(game->tree().paused()) << c.super << c.collidecat;
        EXPECT_FALSE(node("HUD/cdie")->visible);
        for (auto& car : node("loc_pass/cars")->children()) car->queue_free();
        frames(1);
    }
}
