// The box market and its loot window through the real scene: the window
// holds the workshop while it is open, a double take pays once whatever the
// ad network reports, loot bought is taken exactly once across starts, and
// the rolls stay within their tables.
#include <gtest/gtest.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <map>

#include "platform/scene/area.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/random.h"
#include "scripts/box_market.h"
#include "scripts/loot.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/node3d.h"
#include "tests/game/scripted_ads.h"

namespace {

using game::kCountOffset;
using Ev = plat::AdEvents;

class Market : public ScriptedAdsFixture {
protected:
    plat::Node* market() { return node("Shop/box_market"); }
    void open_workshop() {
        press("Menu/shop");
        seconds(1);
    }
    // A purchase of `lot` with these draws, as the cart's press makes it.
    void buy(const std::string& lot, std::vector<int> draws) {
        market()->call("select_lot", {lot});
        game->random().queue(std::move(draws));
        script_at<game::BoxMarket>("Shop/box_market").Sbuy();
    }
    bool window_open() { return node("Shop/loot")->visible; }
    std::string field(plat::Node* n, const char* name) {
        plat::Value v;
        n->get(name, v);
        return plat::as_string(v);
    }
    // Where the middle of a lot shows on screen.
    glm::vec2 on_screen(const std::string& lot) {
        auto* area = dynamic_cast<plat::Area*>(node("Shop/box_market/" + lot));
        auto p = game->tree().screen_point(dynamic_cast<plat::Node3D*>(area->find_child("shape"))->world_position());
        EXPECT_TRUE(p.has_value());
        return p.value_or(glm::vec2{});
    }
    nlohmann::json saved() { return nlohmann::json::parse(read_save())["/root/G"]; }
    void restart_game() {
        game.reset();
        boot();
        frames(1);
    }
};

TEST_F(Market, OpenWindowHoldsTheStandTheWorkshopButtonsAndTheSwipe) {
    boot();
    frames(1);
    G().coins = kCountOffset + 5000;
    open_workshop();
    const glm::vec2 lot = on_screen("metal");
    // Closed: a finger on the lot reaches the lot.
    ASSERT_EQ(game->tree().control_at(lot), nullptr);
    ASSERT_EQ(game->tree().pick_area(lot), node("Shop/box_market/metal"));
    buy("plastic", {0});
    ASSERT_TRUE(window_open());
    // Open: the window takes the finger over the stand and over the back
    // button (controls come before the 3D areas).
    auto in_window = [&](glm::vec2 at) {
        plat::Control* c = game->tree().control_at(at);
        if (!c) return std::string("nothing");
        for (const char* part : {"Shop/loot", "Shop/loot1", "Shop/loot2", "Shop/loot3", "Shop/just_take", "Shop/x2_take"})
            if (node(part) == c || node(part)->is_ancestor_of(c)) return std::string("window");
        return c->path();
    };
    EXPECT_EQ(in_window(lot), "window");
    auto* back = dynamic_cast<plat::Control*>(node("Shop/back"));
    EXPECT_EQ(in_window(back->global_rect().centre()), "window");
    // And the market itself refuses a second purchase while loot waits.
    market()->call("select_lot", {std::string("metal")});
    EXPECT_EQ(field(market(), "currenttype"), "");
    const double coins = G().coins;
    market()->set("currenttype", std::string("metal"));
    market()->set("currentprice", 100.0);
    market()->set("currentlot", std::string("metal"));
    script_at<game::BoxMarket>("Shop/box_market").Sbuy();
    EXPECT_EQ(G().coins, coins);
    EXPECT_EQ(G().lotsPending, (game::Loot{{"plastic", 1}}));
    drag(-80, 0);
    frames(1);
    plat::Value menu;
    game->main()->get("currentMenu", menu);
    EXPECT_EQ(plat::as_string(menu), "shop");
    // Nor does Back (a phone's key, Escape) leave the shop with the loot waiting.
    key("Escape");
    game->main()->get("currentMenu", menu);
    EXPECT_EQ(plat::as_string(menu), "shop");
    EXPECT_TRUE(window_open());
    EXPECT_FALSE(game->quit_requested());
    press("Shop/just_take");
    EXPECT_FALSE(window_open());
    EXPECT_EQ(game->tree().control_at(lot), nullptr);
}

// One video, one doubling: duplicate rewards, a close before the reward and
// a second press while the video is asked for all pay once.
TEST_F(Market, DoubleTakePaysOnceWhateverTheNetworkReports) {
    struct Case {
        const char* what;
        std::function<void(ScriptedAds&, plat::Node* loot)> after_press;
        int shows;
    };
    const Case cases[] = {
        {"reward then close", [](ScriptedAds& a, plat::Node*) { a.send_reward(); a.send(&Ev::rewarded_closed); }, 1},
        {"close then reward", [](ScriptedAds& a, plat::Node*) { a.send(&Ev::rewarded_closed); a.send_reward(); }, 1},
        {"the reward twice", [](ScriptedAds& a, plat::Node*) { a.send_reward(); a.send_reward(); a.send(&Ev::rewarded_closed); }, 1},
        {"a second press while asked",
         [](ScriptedAds& a, plat::Node* loot) {
             loot->call("_on_x2_take_pressed");
             a.send_reward();
             a.send_reward();
         },
         1},
        {"a second ask after a close, then both rewards",
         [](ScriptedAds& a, plat::Node* loot) {
             a.send(&Ev::rewarded_closed);
             a.send(&Ev::rewarded_loaded);
             loot->call("_on_x2_take_pressed");
             a.send_reward();
             a.send_reward();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boot_on_scripted_ads();
        G().coins = kCountOffset + 500;
        open_workshop();
        ads.send(&Ev::rewarded_loaded);
        buy("random", {40, 15, 3});  // one item: 100 coins x3
        ASSERT_EQ(G().lotsPending, (game::Loot{{"100monet", 3}}));
        node("Shop/loot")->call("_on_x2_take_pressed");
        c.after_press(ads, node("Shop/loot"));
        frames(1);
        EXPECT_EQ(ads.reward_shows, c.shows);
        EXPECT_EQ(game::Global::count(G().coins), 600) << "three hundred coins doubled, once";
        EXPECT_FALSE(window_open());
        EXPECT_TRUE(G().lotsPending.empty());
        EXPECT_EQ(saved()["coins"].get<double>(), G().coins);
        TearDown();
        SetUp();
        ads = ScriptedAds{};
    }
}

TEST_F(Market, WorkshopAsksForAVideoWhenNoneIsReady) {
    boot_on_scripted_ads();
    const int before = ads.reward_loads;
    open_workshop();
    EXPECT_EQ(ads.reward_loads, before + 1);
    press("Shop/back");
    ads.send(&Ev::rewarded_loaded);
    open_workshop();
    EXPECT_EQ(ads.reward_loads, before + 1) << "a ready video is not asked for again";
}

TEST_F(Market, PendingLootIsTakenExactlyOnceAcrossStarts) {
    boot();
    frames(1);
    G().coins = kCountOffset + 1000;
    open_workshop();
    buy("gold", {95});
    EXPECT_EQ(saved()["lotsPending"], nlohmann::json::parse(R"(["gold",3])"));
    EXPECT_EQ(saved()["coins"].get<double>(), kCountOffset + 500);
    restart_game();  // killed before the take
    EXPECT_EQ(G().lotsPending, (game::Loot{{"gold", 3}}));
    open_workshop();
    ASSERT_TRUE(window_open());
    press("Shop/just_take");
    EXPECT_EQ(G().gold, kCountOffset + 3);
    EXPECT_FALSE(saved().contains("lotsPending"));
    EXPECT_EQ(saved().size(), 37u);
    restart_game();
    open_workshop();
    EXPECT_FALSE(window_open());
    G().first_play = false;
    press("Shop/back");
    press("Menu/play");
    EXPECT_EQ(G().gold, kCountOffset + 3) << "taken once, not again at the run start";
}

TEST_F(Market, RunStartTakesPendingLootAndSavesIt) {
    boot();
    frames(1);
    G().coins = kCountOffset + 1000;
    G().first_play = false;
    open_workshop();
    buy("random", {5, 29, 0, 33, 2, 21});  // boost x1, armour x5, 500 coins
    restart_game();
    G().first_play = false;
    press("Menu/play");
    EXPECT_EQ(G().scoreboost, kCountOffset + 1);
    EXPECT_EQ(G().armor, kCountOffset + 5);
    EXPECT_EQ(G().coins, kCountOffset + 1000);
    EXPECT_TRUE(G().lotsPending.empty());
    EXPECT_FALSE(saved().contains("lotsPending"));
    EXPECT_EQ(saved()["armor"].get<double>(), kCountOffset + 5);
}

TEST_F(Market, SavedPendingLootKeepsOnlyWhatATakeCanAdd) {
    struct Case {
        const char* form;
        game::Loot loaded;
    };
    const Case cases[] = {
        {R"(["plastic",5,"100monet",3])", {{"plastic", 5}, {"100monet", 3}}},
        {R"(["metal",1,"gold",2,"armor",3,"boost",5])", {{"metal", 1}, {"gold", 2}, {"armor", 3}}},
        {R"(["coins",5,"gold",0,"gold",-2,"gold",1.5,"gold","2",7,"rubber"])", {}},
        {R"(["rubber",2,"gold"])", {{"rubber", 2}}},
        {R"({"gold":3})", {}},
        {R"("gold 3")", {}},
        {R"(["gold",1e300])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        game::Global g;
        ASSERT_EQ(g.load_text(std::string(R"({"/root/G":{"coins":7353,"lotsPending":)") + c.form + "}}"),
                  game::Global::LoadResult::Loaded);
        EXPECT_EQ(g.lotsPending, c.loaded);
        // What loads saves back the same way.
        game::Global back;
        back.load_text(g.save());
        EXPECT_EQ(back.lotsPending, c.loaded);
    }
    game::Global g;
    g.lotsPending = {{"gold", 2}};
    g.load_text(R"({"/root/G":{"coins":7353}})");
    EXPECT_TRUE(g.lotsPending.empty()) << "a file without the key has nothing pending";
}

// Many seeded rolls keep to the tables: 0 to 3 items of known kinds, random
// materials never metal and 1 to 9, charges 1, 3 or 5, and the shares of the
// table within a few points.
TEST(MarketRolls, RollsKeepToTheirTables) {
    plat::Random rnd;
    rnd.seed(11);
    const int kBoxes = 20000;
    std::map<size_t, int> counts;
    std::map<std::string, int> kinds;
    int items = 0;
    for (int i = 0; i < kBoxes; ++i) {
        const int n = game::random_box_count(rnd);
        ++counts[size_t(n)];
        for (int k = 0; k < n; ++k, ++items) {
            const game::LootItem item = game::random_box_item(rnd);
            ++kinds[item.kind];
            if (item.kind == "plastic" || item.kind == "rubber" || item.kind == "gold") {
                ASSERT_GE(item.amount, 1);
                ASSERT_LE(item.amount, 9);
            } else if (item.kind == "boost" || item.kind == "armor") {
                ASSERT_TRUE(item.amount == 1 || item.amount == 3 || item.amount == 5) << item.amount;
            } else if (item.kind == "100monet") {
                ASSERT_GE(item.amount, 1);
                ASSERT_LE(item.amount, 5);
            } else {
                ASSERT_TRUE(item.kind == "500monet" || item.kind == "1000monet") << item.kind;
                ASSERT_EQ(item.amount, 1);
            }
        }
    }
    EXPECT_NEAR(counts[3] / double(kBoxes), 0.05, 0.01);
    EXPECT_NEAR(counts[2] / double(kBoxes), 0.15, 0.015);
    EXPECT_NEAR(counts[1] / double(kBoxes), 0.30, 0.02);
    EXPECT_NEAR(counts[0] / double(kBoxes), 0.50, 0.02);
    EXPECT_EQ(kinds.count("metal"), 0u);
    EXPECT_NEAR(kinds["100monet"] / double(items), 20.0 / 34, 0.03);
    EXPECT_NEAR(kinds["500monet"] / double(items), 5.0 / 34, 0.02);
    EXPECT_NEAR((kinds["plastic"] + kinds["rubber"] + kinds["gold"]) / double(items), 3.0 / 34, 0.015);
    for (const char* k : {"boost", "1000monet", "armor"}) EXPECT_NEAR(kinds[k] / double(items), 2.0 / 34, 0.015) << k;
    std::map<int, int> amounts;
    for (int i = 0; i < 10000; ++i) ++amounts[game::material_box_item("metal", rnd).amount];
    EXPECT_NEAR(amounts[1] / 10000.0, 0.6, 0.02);
    EXPECT_NEAR(amounts[2] / 10000.0, 0.3, 0.02);
    EXPECT_NEAR(amounts[3] / 10000.0, 0.1, 0.015);
    EXPECT_EQ(amounts.size(), 3u);
}

// Every price on the stand has its tag, every lot and loot kind its icon.
// The random lot's box turns for as long as it lives, on the menu and in the
// workshop (it turned once, in the scene's first 1.2 s, then stood still);
// the material lots' boxes stand still.
TEST_F(Market, TheRandomLotsBoxTurnsForAsLongAsItLives) {
    boot();
    frames(1);
    auto turn = [&](const char* lot) {
        return dynamic_cast<plat::Node3D*>(node(std::string("Shop/box_market/") + lot + "/box/Body"))->rotation.y;
    };
    std::vector<float> random_turns, metal_turns;
    for (int visit = 0; visit < 2; ++visit) {
        seconds(3.1);  // on the menu, well past the clip's first round
        random_turns.push_back(turn("random"));
        press("Menu/shop");
        for (int i = 0; i < 4; ++i) {
            seconds(1.7);
            random_turns.push_back(turn("random"));
            metal_turns.push_back(turn("metal"));
        }
        press("Shop/back");
    }
    for (size_t i = 1; i < random_turns.size(); ++i)
        EXPECT_NE(random_turns[i], random_turns[i - 1]) << "sample " << i << ": the box stood still";
    for (float t : metal_turns) EXPECT_EQ(t, metal_turns[0]);
    auto* clips = dynamic_cast<plat::ClipPlayer*>(node("Shop/box_market/random/box/Clips"));
    ASSERT_NE(clips, nullptr);
    EXPECT_TRUE(clips->is_playing());
    EXPECT_EQ(clips->current(), "random");
}

TEST_F(Market, EveryLotHasItsPriceTagAndEveryKindItsIcon) {
    boot();
    frames(1);
    namespace fs = std::filesystem;
    const fs::path assets = CATRUN_ASSET_DIR;
    int lots = 0;
    for (auto& child : market()->children()) {
        plat::Value cost, type;
        if (!child->get("cost", cost) || !child->get("type", type)) continue;
        ++lots;
        const std::string price = std::to_string(int(plat::as_number(cost)));
        EXPECT_TRUE(fs::exists(assets / ("sprites/BoxMarket_Ico/" + price + ".png"))) << child->name;
        EXPECT_TRUE(fs::exists(assets / ("sprites/" + plat::as_string(type) + "_shop.png"))) << child->name;
    }
    EXPECT_EQ(lots, 6);
    for (const char* kind : {"metal", "plastic", "rubber", "gold", "energy", "armor", "boost", "100monet", "500monet",
                             "1000monet"})
        EXPECT_TRUE(fs::exists(assets / (std::string("sprites/") + kind + "_shop.png"))) << kind;
}

}  // namespace

namespace {

// The loot window fits what it shows: every visible part stands inside its
// frame, and an empty box gets a small frame with its one button centred.
TEST_F(Market, TheLootWindowFramesWhatItShowsAndCentresAnEmptyBoxsButton) {
    struct Case {
        const char* what;
        std::vector<int> draws;  // a random box's roll
        bool empty;
    };
    const Case cases[] = {
        {"empty", {150}, true},
        {"one item", {40, 15, 3}, false},
        {"three items", {9, 10, 28, 2, 9, 34, 2}, false},
        {"empty after a full one", {150}, true},
    };
    boot();
    frames(1);
    G().coins = kCountOffset + 100000;
    open_workshop();
    auto rect = [&](const std::string& path) { return dynamic_cast<plat::Control*>(node(path))->global_rect(); };
    auto inside = [](const plat::Rect& in, const plat::Rect& out) {
        return in.pos.x >= out.pos.x && in.pos.y >= out.pos.y && in.pos.x + in.size.x <= out.pos.x + out.size.x &&
               in.pos.y + in.size.y <= out.pos.y + out.size.y;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node("Shop/box_market/random")->set("lot", 3.0);
        buy("random", c.draws);
        frames(1);
        ASSERT_TRUE(window_open());
        const plat::Rect frame = rect("Shop/loot/frame");
        for (const char* part : {"Shop/loot/Label", "Shop/loot/empty", "Shop/loot1", "Shop/loot2", "Shop/loot3",
                                 "Shop/just_take", "Shop/x2_take"}) {
            auto* ctl = dynamic_cast<plat::Control*>(node(part));
            if (ctl && ctl->is_visible_in_tree()) {
                EXPECT_TRUE(inside(ctl->global_rect(), frame)) << part;
            }
        }
        EXPECT_EQ(node("Shop/loot/empty")->is_visible_in_tree(), c.empty) << "the empty box's picture";
        if (c.empty) {
            EXPECT_LE(frame.size.x, 640);
            EXPECT_LE(frame.size.y, 400);
            EXPECT_NEAR(rect("Shop/just_take").centre().x, frame.centre().x, 1.0f) << "the button in the middle";
        }
        press("Shop/just_take");
        ASSERT_FALSE(window_open());
    }
}

// Each lot carries a tag with its type's icon, so that lots whose boxes look
// alike (metal and random) or hardly show their band (rubber) are told apart.
TEST_F(Market, EveryLotIsTaggedWithTheIconOfWhatItSells) {
    boot();
    frames(1);
    std::map<std::string, std::string> icon_of_type;
    for (auto& lot : market()->children()) {
        if (!lot->script() || lot->script()->class_name != "ShopBox") continue;
        const std::string type = field(lot.get(), "type");
        SCOPED_TRACE(type);
        auto* tag = dynamic_cast<plat::MeshInstance*>(lot->find_child("tag"));
        ASSERT_NE(tag, nullptr);
        const auto mat = tag->material(0);
        ASSERT_TRUE(mat && mat->albedo_texture);
        const std::string icon = mat->albedo_texture->name;
        EXPECT_NE(icon.find("sprites/" + type + "_shop.png"), std::string::npos) << icon;
        EXPECT_TRUE(std::filesystem::exists(game->options().asset_dir + "/sprites/" + type + "_shop.png"));
        icon_of_type[type] = icon;
    }
    EXPECT_GE(icon_of_type.size(), 5u) << "the four materials and the random box at least";
}

}  // namespace
