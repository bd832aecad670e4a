// The first slice a player meets: the menu, its settings, starting a run and
// the score that counts up, and what is kept for the next start.
#include "tests/game/game_fixture.h"

#include <nlohmann/json.hpp>

// Boots the game headfully as a player would meet it and drives the menu by node path, with
// presses and drags, then compares labels, node visibility and the global state. The tests lean on
// one order: a save is read during boot, so it must be written before boot, and what persists is
// checked by dropping the game and booting again on the same data. Frames are stepped by hand,
// which makes distances and scores exact numbers instead of timings.
class MenuTest : public GameFixture {};

TEST_F(MenuTest, RecordLabelShowsMetresLessTheStartingThree) {
    struct Case {
        int record;
        const char* shown;
    } cases[] = {{0, "0 m"}, {2, "0 m"}, {3, "0 m"}, {103, "100 m"}};
    for (const Case& c : cases) {
        // The save has to exist before boot. The label takes 3 off the record and stops at zero:
        // 103 shows 100 m, while 0 and 2 show 0 m instead of a negative distance.
        write_save("{\"/root/G\":{\"DistanceRecord\":" + std::to_string(c.record) + "}}\n");
        boot();
        frames(1);
        EXPECT_EQ(text("Menu/Record/Label"), std::string("Best distance\n") + c.shown) << c.record;
        // Dropping the game lets the next case boot afresh on its own save.
        game.reset();
    }
}

TEST_F(MenuTest, PlayButtonStartsTheRunAndTheScoreCountsByTheMotionModel) {
    boot();
    frames(1);
    EXPECT_FALSE(G().in_game);
    // Keep the ramp at the starting speed so the distance is easy to follow,
    // on a track that no lesson halts.
    G().speedMax = 250;
    G().first_play = false;
    press("Menu/play");
    EXPECT_TRUE(G().in_game);
    // With the cap equal to the starting speed the ramp has no room, so the formula below can use
    // a constant 250.
    EXPECT_EQ(G().speed, 250);
    EXPECT_EQ(node("Menu"), nullptr);  // removed at the end of the frame
    EXPECT_EQ(node("Shop"), nullptr);
    EXPECT_TRUE(node("HUD")->visible);
    EXPECT_EQ(text("HUD/HP/Label"), "Coins: 0");
    // One step of the press frame has run; 250 moves 250/60 units a second.
    auto score_after_steps = [](int steps) { return 3 + std::floor(steps * 250.0 / 3600.0 + 1e-9); };
    // Sixty frames plus the press frame make 61 steps: 61 * 250 / 3600 is 4.23, floored to 4, plus
    // the starting 3 gives 7. The later checks continue the same count, 301 steps giving 23 and
    // 601 giving 44. The small term in the formula keeps a whole result from flooring one too low
    // through rounding.
    seconds(1);
    EXPECT_EQ(G().score, score_after_steps(61));
    seconds(4);
    EXPECT_EQ(G().score, score_after_steps(301));
    seconds(5);
    EXPECT_EQ(G().score, score_after_steps(601));
    EXPECT_EQ(text("HUD/score/Label"), "Score: " + std::to_string(int(G().score)));
    EXPECT_EQ(text("HUD/HP/Label"), "Coins: " + std::to_string(game::Global::count(G().coins_timeless)));
}

TEST_F(MenuTest, ScoreStaysThreeUntilTheRunStepsAndFollowsTheMultiplier) {
    boot();
    frames(30);
    EXPECT_EQ(G().score, 3);
    G().ScoreXActive = true;
    G().ScoreXLVL = 3;
    G().ScoreXboost(false);
    press("Menu/play");
    seconds(2);
    EXPECT_EQ(std::fmod(G().score, 3.0), 0.0);
    // Two seconds at 250 cover about 8.4 units, so a plain score would be near 11; passing 24
    // needs the multiplier of 3.
    EXPECT_GT(G().score, 3 * 8);
}

TEST_F(MenuTest, ALeftwardDragOfMoreThanFiftyPixelsStartsTheRun) {
    boot();
    frames(1);
    // The limit is strict: exactly 50 pixels is not enough, and 51 is the first whole pixel past
    // it.
    drag(-50, 0);
    frames(2);
    EXPECT_FALSE(G().in_game);
    drag(-51, 0);
    frames(2);
    EXPECT_TRUE(G().in_game);
}

TEST_F(MenuTest, ARightwardSwipeOpensTheShopAndALeftwardOneComesBack) {
    boot();
    frames(1);
    drag(60, 0);
    frames(1);
    // The same touch cannot also bring the player back.
    drag(-60, 0);
    frames(1);
    plat::Value current;
    game->main()->get("currentMenu", current);
    EXPECT_EQ(plat::as_string(current), "shop");
    EXPECT_TRUE(node("Shop")->visible);
    EXPECT_FALSE(node("Menu")->visible);
    // Lifting the finger ends the touch that opened the shop. Without it the leftward drag below
    // would still belong to that used touch and would not lead back to the menu.
    touch(plat::InputEvent::Type::TouchUp, {640, 360});
    drag(60, 0);  // rightward in the shop does nothing
    frames(1);
    game->main()->get("currentMenu", current);
    EXPECT_EQ(plat::as_string(current), "shop");
    drag(-60, 0);
    frames(1);
    game->main()->get("currentMenu", current);
    EXPECT_EQ(plat::as_string(current), "menu");
    EXPECT_FALSE(G().in_game);
    // The shop is hidden now: a finger cannot reach its return button.
    auto* back = dynamic_cast<plat::Control*>(node("Shop/back"));
    // A hidden button still has a rectangle, so the hit test is asked at its centre; whatever else
    // is found there is fine, as long as it is not this button.
    EXPECT_NE(game->tree().control_at(back->global_rect().centre()), back);
}

TEST_F(MenuTest, ShopButtonAndBackButtonMoveBetweenTheScreens) {
    boot();
    frames(1);
    press("Menu/shop");
    EXPECT_TRUE(node("Shop")->visible);
    press("Shop/back");
    EXPECT_TRUE(node("Menu")->visible);
    EXPECT_FALSE(node("Shop")->visible);
}

TEST_F(MenuTest, ControlTypeSwitchFlipsAndSavesEachTime) {
    boot();
    frames(1);
    press("Menu/SettingsButton");
    frames(20);
    // Parses the file anew on each call. No frame runs between a press and this read, so the
    // switch must have saved by the time the press returns.
    auto saved_swipe = [this] {
        auto j = nlohmann::json::parse(read_save());
        return j["/root/G"]["Control_swipe_type"].get<bool>();
    };
    auto* icon = dynamic_cast<plat::TextureButton*>(node("Menu/SettingsButton/Panel/control"));
    ASSERT_NE(icon, nullptr);
    press("Menu/SettingsButton/Panel/control");
    EXPECT_TRUE(G().Control_swipe_type);
    EXPECT_TRUE(saved_swipe());
    EXPECT_EQ(icon->normal, "sprites/Menu_Ico/swipe.png");
    press("Menu/SettingsButton/Panel/control");
    EXPECT_FALSE(G().Control_swipe_type);
    EXPECT_FALSE(saved_swipe());
    EXPECT_EQ(icon->normal, "sprites/Menu_Ico/tap.png");
}

TEST_F(MenuTest, QualityChoiceIsShownAndKeptForTheNextStart) {
    boot();
    frames(1);
    press("Menu/SettingsButton");
    frames(20);
    press("Menu/SettingsButton/Panel/graphics");
    frames(20);
    // The preset sits two panels deep, so the settings and then the graphics panel are opened
    // first, each with 20 frames to unfold.
    press("Menu/SettingsButton/Panel/graphics/Panel/low");
    EXPECT_EQ(G().quality, "low");
    auto* icon = dynamic_cast<plat::TextureButton*>(node("Menu/SettingsButton/Panel/graphics"));
    EXPECT_EQ(icon->normal, "sprites/Menu_Ico/quality_low.png");
    EXPECT_FALSE(node("Sonar")->visible);
    // Nothing here saves explicitly, so the choice survives the restart only if the press itself
    // saved it.
    game.reset();
    boot();
    frames(1);
    EXPECT_EQ(G().quality, "low");
    EXPECT_FALSE(game->tree().resources().environment("main_env")->glow);
}

TEST_F(MenuTest, SettingsKeptAcrossStarts) {
    boot();
    frames(1);
    G().Control_swipe_type = true;
    G().Ssound = false;
    // The fields were set directly, past the buttons that would save them, so the save is made by
    // hand before the game is dropped.
    G().save_main();
    game.reset();
    boot();
    frames(1);
    EXPECT_TRUE(G().Control_swipe_type);
    EXPECT_FALSE(G().Ssound);
    auto* sound = dynamic_cast<plat::TextureButton*>(node("Menu/SettingsButton/Panel/sound"));
    EXPECT_EQ(sound->normal, "sprites/Menu_Ico/sound_off.png");
}

namespace {

// The quality choice lights the preset in force, from the start (the saved
// one) and after every choice; and each settings icon has its name beside it.
TEST_F(MenuTest, TheSettingsNameTheirIconsAndTheQualityInForceIsLit) {
    // Joins the names of all lit presets, so comparing with a single name also proves that no
    // other is lit: two would give "low,medium", none an empty string.
    auto lit = [&] {
        std::string on;
        for (const char* q : {"low", "medium", "high"}) {
            plat::Value style;
            node(std::string("Menu/SettingsButton/Panel/graphics/Panel/") + q)->get("style", style);
            if (plat::as_string(style) == "play") on += std::string(on.empty() ? "" : ",") + q;
        }
        return on;
    };
    boot();
    frames(1);
    EXPECT_EQ(lit(), G().quality) << "the saved preset, at start";
    press("Menu/SettingsButton");
    frames(20);
    for (const char* name : {"sound_name", "graphics_name", "control_name", "back_name"}) {
        const std::string key = text(std::string("Menu/SettingsButton/Panel/") + name);
        // The label holds a translation key; getting the key itself back would mean the name has
        // no translation.
        EXPECT_NE(game->tree().services().translate(key), key) << name;
        EXPECT_TRUE(dynamic_cast<plat::Control*>(node(std::string("Menu/SettingsButton/Panel/") + name))->is_visible_in_tree());
    }
    press("Menu/SettingsButton/Panel/graphics");
    frames(20);
    // Each press moves to a different preset, so the old one must go dark every time. Ending on
    // low sets what the restart below expects.
    for (const char* q : {"low", "high", "medium", "low"}) {
        press(std::string("Menu/SettingsButton/Panel/graphics/Panel/") + q);
        EXPECT_EQ(G().quality, q);
        EXPECT_EQ(lit(), q);
    }
    game.reset();
    boot();
    frames(1);
    EXPECT_EQ(lit(), "low") << "kept for the next start";
}

}  // namespace
