// A long run of a player doing anything at all: taps anywhere, swipes, keys,
// pauses, continues, restarts. Nothing may crash, and the game must stay
// in a state it can be in.
#include <random>

#include "platform/scene/physics_world.h"
#include "tests/game/game_fixture.h"

class Monkey : public GameFixture {};

TEST_F(Monkey, TenMinutesOfRandomPlayKeepTheGameWhole) {
    boot();
    frames(1);
    std::mt19937 rnd(12345);
    auto pick = [&](int n) { return int(rnd() % unsigned(n)); };
    const char* keys[] = {"Left", "Right", "Up", "Space", "Escape", "End"};
    int in_run = 0, dead = 0, paused = 0;
    for (int second = 0; second < 600; ++second) {
        for (int k = 0; k < 4; ++k) {
            glm::vec2 at{float(pick(1280)), float(pick(720))};
            switch (pick(5)) {
                case 0:
                    touch(plat::InputEvent::Type::TouchDown, at, pick(3));
                    frames(1);
                    touch(plat::InputEvent::Type::TouchUp, at, pick(3));
                    break;
                case 1: drag(float(pick(160) - 80), float(pick(160) - 80)); break;
                case 2: {
                    plat::InputEvent e;
                    e.type = plat::InputEvent::Type::Key;
                    e.key = keys[pick(6)];
                    game->tree().push_input(e);
                    break;
                }
                default: break;
            }
            frames(15);
        }
        in_run += G().in_game;
        paused += game->tree().paused();
        if (plat::Node* hud = node("HUD")) {
            plat::Node* c = hud->find_child("cdie");
            plat::Node* d = hud->find_child("die");
            dead += (c && c->visible) || (d && d->visible);
        }
        // The invariants a player relies on.
        ASSERT_NE(game->main(), nullptr);
        EXPECT_GE(game::Global::count(G().coins), 0);
        EXPECT_GE(G().speed, 0);
        EXPECT_LE(G().speed, 1000);
        EXPECT_GE(G().ChipLVL, 0);
        EXPECT_LE(G().ChipLVL, 4);
        EXPECT_LT(game->tree().physics().area_count(), 2000u);
    }
    // The monkey got around: runs, deaths and pauses all happened.
    EXPECT_GT(in_run, 60);
    EXPECT_GT(dead, 5);
    EXPECT_GT(paused, 5);
    // The save file is whole after all of it.
    EXPECT_NE(read_save().find("\"/root/G\""), std::string::npos);
}
