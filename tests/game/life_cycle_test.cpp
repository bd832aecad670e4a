// The app's life on a phone or a desktop: going to the background or losing
// the focus pauses a run with its pause menu and saves; coming back shows
// the menu, never a run that went on unseen. Back (a phone's key, Escape)
// pauses a run, leaves the settings and the shop, and on the menu leaves the app.
#include "platform/scene/node3d.h"
#include "tests/game/game_fixture.h"

using game::kCountOffset;

class LifeCycle : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot();
        frames(1);
        G().first_play = false;
    }
    void start_run() {
        press("Menu/play");
        seconds(2);
        ASSERT_TRUE(G().in_game);
        ASSERT_FALSE(game->tree().paused());
    }
    bool shown(const std::string& path) {
        plat::Node* n = node(path);
        return n && n->is_visible_in_tree();
    }
    float distance() { return static_cast<plat::Node3D*>(node("score"))->position.z; }
};

TEST_F(LifeCycle, GoingAwayPausesTheRunWithItsMenuAndSaves) {
    for (auto away : {plat::AppEvent::Background, plat::AppEvent::FocusLost}) {
        SCOPED_TRACE(away == plat::AppEvent::Background ? "background" : "focus lost");
        start_run();
        G().coins = kCountOffset + 321;  // not saved yet
        game->app_event(away);
        EXPECT_TRUE(game->tree().paused());
        EXPECT_TRUE(shown("HUD/pausemenu"));
        EXPECT_NE(read_save().find("\"coins\":" + std::to_string(long(kCountOffset) + 321)), std::string::npos);
        const float at = distance();
        seconds(5);
        game->app_event(away == plat::AppEvent::Background ? plat::AppEvent::Foreground
                                                           : plat::AppEvent::FocusGained);
        seconds(2);
        EXPECT_EQ(distance(), at) << "the run never goes on unseen";
        EXPECT_TRUE(shown("HUD/pausemenu"));
        pick_item("HUD/pausemenu", 2);  // back to the menu for the next round
        frames(3);
    }
}

TEST_F(LifeCycle, GoingAwayDuringTheCountdownOpensTheMenuAgain) {
    start_run();
    press("HUD/pause");
    pick_item("HUD/pausemenu", 0);
    seconds(1.5);
    ASSERT_TRUE(shown("HUD/cont"));
    game->app_event(plat::AppEvent::FocusLost);
    EXPECT_TRUE(shown("HUD/pausemenu"));
    EXPECT_FALSE(shown("HUD/cont"));
    seconds(5);
    EXPECT_TRUE(game->tree().paused()) << "the countdown stopped";
    pick_item("HUD/pausemenu", 0);
    seconds(3.5);
    EXPECT_FALSE(game->tree().paused()) << "a fresh 3-2-1 brings the run back";
}

TEST_F(LifeCycle, GoingAwayElsewhereOnlySaves) {
    // On the menu nothing pauses; on the death panel it stays as it is.
    G().coins = kCountOffset + 9;
    game->app_event(plat::AppEvent::Background);
    EXPECT_FALSE(game->tree().paused());
    EXPECT_TRUE(shown("Menu"));
    EXPECT_NE(read_save().find("\"coins\":" + std::to_string(long(kCountOffset) + 9)), std::string::npos);
    start_run();
    game->main()->get_node("HUD")->call("died");
    game->tree().set_pause(true);
    seconds(3);
    const bool offer = shown("HUD/cdie");
    ASSERT_TRUE(offer);
    game->app_event(plat::AppEvent::Background);
    EXPECT_FALSE(shown("HUD/pausemenu"));
    EXPECT_TRUE(shown("HUD/cdie"));
}

// Back acts on what the player sees: panels of the settings left open on the
// menu do not stand in the way of leaving the shop (it took three presses,
// the first two folding hidden panels); back on the menu, they fold one by
// one before the app leaves.
TEST_F(LifeCycle, BackInTheShopLeavesAtOnceWhateverTheMenuLeftOpen) {
    auto opened = [&](const char* path) {
        plat::Value v;
        node(path)->get("opened", v);
        return plat::as_bool(v);
    };
    press("Menu/SettingsButton");
    seconds(0.5);
    press("Menu/SettingsButton/Panel/graphics");
    seconds(0.5);
    ASSERT_TRUE(opened("Menu/SettingsButton"));
    ASSERT_TRUE(opened("Menu/SettingsButton/Panel/graphics"));
    drag(60, 0);  // a rightward swipe opens the shop
    frames(1);
    seconds(1);
    plat::Value menu;
    game->main()->get("currentMenu", menu);
    ASSERT_EQ(plat::as_string(menu), "shop");
    key("Escape");
    game->main()->get("currentMenu", menu);
    EXPECT_EQ(plat::as_string(menu), "menu") << "one press leaves the shop";
    EXPECT_TRUE(shown("Menu"));
    EXPECT_TRUE(opened("Menu/SettingsButton/Panel/graphics")) << "the menu comes back as it was left";
    key("Escape");
    EXPECT_FALSE(opened("Menu/SettingsButton/Panel/graphics"));
    EXPECT_TRUE(opened("Menu/SettingsButton"));
    key("Escape");
    EXPECT_FALSE(opened("Menu/SettingsButton"));
    EXPECT_FALSE(game->quit_requested());
    key("Escape");
    EXPECT_TRUE(game->quit_requested());
}

TEST_F(LifeCycle, BackGoesBackFromEachScreenAndLeavesFromTheMenu) {
    for (const char* back : {"AC Back", "Escape"}) {
        SCOPED_TRACE(back);
        // Settings: fold the panel, the app stays.
        press("Menu/SettingsButton");
        plat::Value opened;
        node("Menu/SettingsButton")->get("opened", opened);
        ASSERT_TRUE(plat::as_bool(opened));
        key(back);
        node("Menu/SettingsButton")->get("opened", opened);
        EXPECT_FALSE(plat::as_bool(opened));
        EXPECT_FALSE(game->quit_requested());
        // The shop: back to the menu.
        press("Menu/shop");
        seconds(1);
        key(back);
        plat::Value menu;
        game->main()->get("currentMenu", menu);
        EXPECT_EQ(plat::as_string(menu), "menu");
        EXPECT_TRUE(shown("Menu"));
        EXPECT_FALSE(game->quit_requested());
        // A run: pause.
        start_run();
        key(back);
        EXPECT_TRUE(shown("HUD/pausemenu"));
        EXPECT_FALSE(game->quit_requested());
        pick_item("HUD/pausemenu", 2);
        frames(3);
    }
    // The menu: the app leaves, without asking.
    key("AC Back");
    EXPECT_TRUE(game->quit_requested());
}
