// What the overlay shows a player beyond the rules' own texts: the frame
// rate only when asked for, and ability buttons that look spent when no
// charge is left.
#include <gtest/gtest.h>

#include "platform/scene/controls.h"
#include "tests/game/game_fixture.h"

namespace {

class HudLooks : public GameFixture {
protected:
    void boot_with_frame_rate(bool shown) {
        game::GameOptions o;
        o.headless = true;
        o.user_data = dir.string();
        o.seed = 7;
        o.lang = "en";
        o.show_frame_rate = shown;
        game = std::make_unique<game::Game>(o);
        std::string err;
        ASSERT_TRUE(game->boot(&err)) << err;
    }
    plat::Control* control(const std::string& path) { return dynamic_cast<plat::Control*>(node(path)); }
};

// G writes the rate either way; it is drawn only with --stats, in the menu,
// in a run and after the scene is reloaded.
TEST_F(HudLooks, TheFrameRateIsDrawnOnlyWhenAskedFor) {
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "--stats" : "plain");
        boot_with_frame_rate(asked);
        frames(2);
        EXPECT_EQ(text("FPS").rfind("FPS: ", 0), 0u) << text("FPS");
        EXPECT_EQ(control("FPS")->is_visible_in_tree(), asked) << "menu";
        G().first_play = false;
        press("Menu/play");
        frames(30);
        EXPECT_EQ(control("FPS")->is_visible_in_tree(), asked) << "run";
        press("HUD/pause");
        pick_item("HUD/pausemenu", 2);
        frames(3);
        ASSERT_TRUE(control("Menu")->is_visible_in_tree());
        EXPECT_EQ(text("FPS").rfind("FPS: ", 0), 0u) << text("FPS");
        EXPECT_EQ(control("FPS")->is_visible_in_tree(), asked) << "after the reload";
        TearDown();
        SetUp();
    }
}

// A button whose count is 0 is dimmed, its count grey; with a charge, or
// while its phase runs on the last charge, it is bright.
TEST_F(HudLooks, AnAbilityWithNoChargeLeftLooksSpent) {
    // The button dims only when it cannot be used; its count is grey whenever it reads 0.
    auto looks_spent = [&](const std::string& button) {
        const plat::Color c = dynamic_cast<plat::Label*>(node(button + "/count"))->color;
        EXPECT_EQ(text(button + "/count") == "0", c.g < 0.9f || c.a < 0.9f) << button << ": a 0 is grey, a charge bright";
        return control(button)->modulate.a < 0.75f;
    };
    boot_past_the_tutorial();
    G().scoreboost = game::kCountOffset;  // none
    G().armor = game::kCountOffset + 1;   // one
    press("Menu/play");  // the HUD wrote the counts when it entered: a new scene
    press("HUD/pause");
    pick_item("HUD/pausemenu", 1);  // restart: the counts are written for this stock
    frames(3);
    ASSERT_TRUE(G().in_game);
    ASSERT_EQ(text("HUD/Scoreboost/count"), "0");
    EXPECT_TRUE(looks_spent("HUD/Scoreboost"));
    seconds(6);  // the unused boost sweeps away; the armour shows
    ASSERT_TRUE(control("HUD/Armor")->is_visible_in_tree());
    ASSERT_EQ(text("HUD/Armor/count"), "1");
    EXPECT_FALSE(looks_spent("HUD/Armor"));
    press("HUD/Armor");
    ASSERT_EQ(text("HUD/Armor/count"), "0");
    EXPECT_TRUE(G().armored);
    EXPECT_FALSE(looks_spent("HUD/Armor")) << "the shield runs on the last charge";
    // The armour's timer runs out twice (the active phase, then the
    // cooldown), without waiting for a track that might kill the cat.
    node("HUD")->call("_on_Armor_timer_timeout");
    node("HUD")->call("_on_Armor_timer_timeout");
    frames(2);
    ASSERT_FALSE(G().armored);
    EXPECT_TRUE(looks_spent("HUD/Armor"));
}

}  // namespace
