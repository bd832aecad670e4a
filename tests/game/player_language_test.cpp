// What a player reads, headless: every text of the run's screens in the
// player's language (Russian here: no English left over), and the last
// chance's countdown taking the coin label's place only while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ad_overlay.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/ads_simulated.h"
#include "platform/services/random.h"
#include "tests/game/game_fixture.h"

namespace {

// Boots the game in a chosen language, reads texts from the scene tree, and brings about hits by
// placing objects at the cat. Queued random draws settle what a hit leads to, so a test can start
// the last chance when it needs it. The tests run frames or seconds before they look, because a
// placed object has its effect only as the game runs.
class PlayerLanguage : public GameFixture {
protected:
    void boot_in(const std::string& lang) {
        boot(lang);
        frames(1);
    }
    std::string shown_text(const std::string& path) { return game->tree().services().translate(text(path)); }
    static bool has_latin(const std::string& s) {
        // Works byte by byte: in UTF-8 a Cyrillic letter is made of bytes from 0x80 up, so none
        // can look like an ASCII letter. Digits and punctuation pass too, as does an empty text,
        // which is why the quality buttons are checked for emptiness first.
        for (char c : s)
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
        return false;
    }
    void start_run() {
        G().first_play = false;
        press("Menu/play");
        ASSERT_TRUE(G().in_game);
    }
    plat::Node3D* cat() { return dynamic_cast<plat::Node3D*>(node("cat")); }
    void at_cat(const std::string& tmpl) {
        auto obj = game->tree().templates().instance(tmpl);
        // The position is set while obj still owns the node, as the move below empties it. The
        // template's root must be a Node3D, and the cat must exist.
        dynamic_cast<plat::Node3D*>(obj.get())->position = {cat()->position.x, 0, 0.3f};
        node("loc")->add_child(std::move(obj));
    }
    bool coin_icon_shown() { return node("HUD/HP/icon")->is_visible_in_tree(); }
};

TEST_F(PlayerLanguage, TheMenuTheQualityButtonsAndTheAdPanelsSpeakRussian) {
    boot_in("ru");
    EXPECT_EQ(text("Menu/Record/Label"), "Лучшая дистанция\n0 м");
    for (const char* q : {"low", "medium", "high"}) {
        const std::string t = shown_text(std::string("Menu/SettingsButton/Panel/graphics/Panel/") + q);
        EXPECT_FALSE(t.empty()) << q;
        EXPECT_FALSE(has_latin(t)) << q << ": " << t;
    }
    game::AdOverlay overlay(game->simulated_ads());
    for (bool rewarded : {true, false}) {
        auto* ads = game->simulated_ads();
        if (rewarded) {
            ads->load_rewarded();
            seconds(1.5);
            ads->show_rewarded();
        } else {
            ads->load_interstitial();
            seconds(1);
            ads->show_interstitial();
        }
        ASSERT_TRUE(overlay.showing());
        std::vector<plat::UiItem> ui;
        // The translate function is handed in, so the items hold finished texts and can be tested
        // as they are.
        overlay.append(ui, game->tree().view_size, game->tree().services().translate);
        int texts = 0;
        for (const auto& it : ui) {
            if (it.kind != plat::UiItem::Kind::Text) continue;
            ++texts;
            const std::string& t = it.runs.at(0).text;
            if (t != "X") {
                EXPECT_FALSE(has_latin(t)) << t;
            }
        }
        // Without a minimum, an overlay that drew no text would pass the loop above.
        EXPECT_GE(texts, 2);
        // Ended here so that the next pass can't find showing() true through this ad.
        if (rewarded) ads->skip_rewarded();
        else ads->close_interstitial();
    }
}

TEST_F(PlayerLanguage, TheCountdownReplacesTheCoinsOnlyWhileTheLastChanceRuns) {
    for (const std::string lang : {"ru", "en"}) {
        SCOPED_TRACE(lang);
        const std::string warning = lang == "ru" ? "!ВНИМАНИЕ! " : "!WARNING! ";
        boot_in(lang);
        start_run();
        seconds(1);
        ASSERT_TRUE(coin_icon_shown());
        at_cat("objects/bochka");
        game->random().queue({0, 0});  // a lucky hit, then the dodge's side
        frames(1);
        ASSERT_TRUE(G().chance);
        EXPECT_EQ(text("HUD/HP/Label"), warning);
        EXPECT_FALSE(coin_icon_shown()) << "no coin beside the countdown";
        seconds(1.2);
        // Just after the hit the label held the warning alone; 1.2 seconds on, a number follows
        // it.
        EXPECT_EQ(text("HUD/HP/Label"), warning + "9");
        // It runs out: the run is over, and behind the panels the label shows coins again.
        seconds(10.5);
        ASSERT_TRUE(game->tree().paused());
        EXPECT_EQ(text("HUD/HP/Label").find(warning), std::string::npos);
        // In English this comes to "Coins: 0", the text the pill's test spells out.
        EXPECT_EQ(text("HUD/HP/Label"), game->tree().services().translate("_coins") + "0");
        EXPECT_TRUE(coin_icon_shown());
        // Each language gets a fresh game. SetUp also runs after the last one, because the
        // framework calls TearDown once more when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(PlayerLanguage, APillBringsTheCoinsAndTheirIconBack) {
    boot_in("en");
    start_run();
    seconds(1);
    at_cat("objects/bochka");
    game->random().queue({0, 0});
    frames(1);
    ASSERT_TRUE(G().chance);
    seconds(1.5);
    game->random().queue({2, int(cat()->position.x)});  // the pill stays, in the cat's lane
    at_cat("objects/heal");
    frames(1);
    ASSERT_FALSE(G().chance);
    seconds(1);
    EXPECT_EQ(text("HUD/HP/Label"), "Coins: 0");
    EXPECT_TRUE(coin_icon_shown());
}

}  // namespace
