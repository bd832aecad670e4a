// The past world's traffic: the spawners' draws over many attempts, the cars'
// speeds and colours, and cars leaving with the past world.
#include <map>
#include <set>
#include <string>

#include "platform/render/resources.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/timer.h"
#include "scripts/Car.h"
#include "tests/game/game_fixture.h"

class Traffic : public GameFixture {
protected:
    // The past world is switched on after the boot, so every test starts inside it; the second
    // test switches it off to watch the chain end.
    void SetUp() override {
        GameFixture::SetUp();
        boot_past_the_tutorial(10);
        G().super = true;
    }
    plat::Node* cars() { return node("loc_pass/cars"); }
    // A missing property reads as -1, which matches none of the expected speeds.
    static double number(plat::Node* n, const char* prop) {
        plat::Value v;
        return n->get(prop, v) ? plat::as_number(v) : -1;
    }
    // A missing part or material gives -1 in each channel. That matches no listed colour, so the
    // test reports it instead of following a null pointer.
    static plat::Color paint(plat::Node* car, const char* part, int slot) {
        auto* mesh = dynamic_cast<plat::MeshInstance*>(car->find_child(part));
        return mesh && mesh->material(slot) ? mesh->material(slot)->albedo : plat::Color{-1, -1, -1, -1};
    }
};

TEST_F(Traffic, HalfTheAttemptsBringACarOfEitherKindAtTheSetSpeedsAndColours) {
    // Colours are compared as text. Both sides go through std::to_string, which keeps six
    // decimals, so smaller float differences do not matter.
    std::set<std::string> colours;
    for (const char* c : game::Car::kColours) {
        plat::Color k = plat::hex_color(c);
        colours.insert(std::to_string(k.r) + "," + std::to_string(k.g) + "," + std::to_string(k.b));
    }
    const int attempts = 4000;
    int with_car = 0, capri = 0, one_second = 0;
    std::map<double, int> speeds;
    std::map<std::string, int> seen_colours;
    auto* spawner = node("loc_pass/carspawn1");
    auto* timer = dynamic_cast<plat::Timer*>(node("loc_pass/carspawn1/Timer"));
    ASSERT_TRUE(spawner && timer);
    for (int i = 0; i < attempts; ++i) {
        const size_t before = cars()->children().size();
        spawner->call("_on_Timer_timeout");
        // Each attempt must start the timer for the next one. No frame runs between the call and
        // this look, so the time left is still exactly the 1 or 2 seconds that were drawn.
        ASSERT_TRUE(timer->running());
        one_second += timer->time_left() == 1;
        EXPECT_TRUE(timer->time_left() == 1 || timer->time_left() == 2);
        const size_t after = cars()->children().size();
        ASSERT_LE(after, before + 1);
        if (after == before) continue;
        ++with_car;
        plat::Node* car = cars()->children().back().get();
        const bool is_capri = car->find_child("Plane") != nullptr;
        capri += is_capri;
        // Exactly one of the two parts must be there: a car with both or with neither fails.
        EXPECT_EQ(is_capri, car->find_child("Plane007") == nullptr);
        EXPECT_EQ(car->as_3d()->position, node("loc_pass/carspawn1")->as_3d()->position);
        speeds[number(car, "speed")]++;
        plat::Color c = is_capri ? paint(car, "Plane", 0) : paint(car, "Plane007", 0);
        if (!is_capri) {
            plat::Color copy = paint(car, "Plane007", 4);
            EXPECT_TRUE(copy.r == c.r && copy.g == c.g && copy.b == c.b);
        }
        std::string key = std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        EXPECT_TRUE(colours.count(key)) << key;
        seen_colours[key]++;
        // The car stays among the children until a frame ends, which is why `before` is counted
        // afresh for each attempt.
        car->queue_free();
        if (i % 200 == 0) frames(1);  // removals happen at the end of a frame
    }
    // Four standard deviations of a fair coin over these counts.
    EXPECT_NEAR(with_car, attempts / 2, 4 * 32);
    // The deviation of a fair coin is sqrt(n) / 2: 31.6 for 4000 attempts and about 22.4 for some
    // 2000 cars, rounded up to 32 and 23.
    EXPECT_NEAR(capri, with_car / 2, 4 * 23);
    EXPECT_NEAR(one_second, attempts / 2, 4 * 32);
    std::set<double> speed_set;
    for (auto& [s, n] : speeds) {
        speed_set.insert(s);
        // With 2000 cars each of the five speeds is due 400 times, give or take 200.
        EXPECT_NEAR(n, with_car / 5, with_car / 10) << s;
    }
    EXPECT_EQ(speed_set, (std::set<double>{900, 1000, 1100, 1200, 1300}));
    // Each seen colour was checked against the list above, so equal sizes mean that every listed
    // colour came up.
    EXPECT_EQ(seen_colours.size(), colours.size());
    // Each car owns its paint: the shared material stays white.
    EXPECT_EQ(game->tree().resources().material("car_body")->albedo.g, 1);
}

TEST_F(Traffic, OutOfThePastWorldTheChainEndsAndEveryCarLeavesAtItsNextStep) {
    auto* spawner = node("loc_pass/carspawn2");
    auto* timer = dynamic_cast<plat::Timer*>(node("loc_pass/carspawn2/Timer"));
    // With a car in half the attempts, twenty in a row without one happen about once in a million.
    for (int i = 0; i < 20 && cars()->children().empty(); ++i) spawner->call("_on_Timer_timeout");
    ASSERT_FALSE(cars()->children().empty());
    // Standing far ahead, it drives towards the cat at speed / 60 a second.
    plat::Node* car = cars()->children().back().get();
    // Far enough for the whole second: the fastest car, at 1300, covers 21.7 and is still at 8.3
    // when it is measured.
    car->as_3d()->position.z = 30;
    const double speed = number(car, "speed");
    frames(60);
    EXPECT_NEAR(car->as_3d()->position.z, 30 - speed / 60, 1e-3);
    G().super = false;
    // Stopped by hand, so that a timer found running after the next call could only have been
    // started by that call.
    timer->stop();
    const size_t before = cars()->children().size();
    spawner->call("_on_Timer_timeout");
    EXPECT_EQ(cars()->children().size(), before);
    EXPECT_FALSE(timer->running());
    frames(1);
    EXPECT_TRUE(cars()->children().empty());
}

TEST_F(Traffic, ACarLeavesOncePastTheCatAndABadOneStandsStill) {
    G().collidecat = false;  // it stands on the cat
    auto car = game->tree().templates().instance("objects/Capri");
    car->as_3d()->position.z = 0;
    // The tree takes over the car below, so this pointer holds only until the car leaves; it is
    // not used after the last frames.
    plat::Node* bad = car.get();
    cars()->add_child(std::move(car));
    ASSERT_TRUE(bad->set("bad", true));
    frames(30);
    ASSERT_EQ(cars()->children().size(), 1u);
    EXPECT_EQ(bad->as_3d()->position.z, 0);
    bad->set("bad", false);
    frames(10);  // 900 / 3600 at least per step: under -1 within four steps
    EXPECT_TRUE(cars()->children().empty());
}
