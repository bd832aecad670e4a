// The workshop through the real scene: the lists and the description panel,
// crafting, upgrading level by level, chip slots, equipping, what a refused
// press leaves, and the mends a damaged save file gets at load.
#include <functional>

#include "game_fixture.h"
#include "platform/services/random.h"
#include "platform/services/translation.h"
#include "scripts/Shop.h"
#include "scripts/box_market.h"

using game::Global;
using game::kCountOffset;

namespace {

const char* const kUp = "Shop/list/Upgrade/Opisanie";
const char* const kCr = "Shop/list/Craft/Opisanie";

struct Amounts {
    long long metal = 0, plastic = 0, rubber = 0, gold = 0, coin = 0;
};

class Workshop : public GameFixture {
protected:
    // A new game (no save file from a round before) unless the test wrote one.
    void open(bool new_game = true) {
        game.reset();
        if (new_game) std::filesystem::remove(dir / "cat_released.json");
        boot();
        frames(2);
        G().first_play = false;
        press("Menu/shop");
        seconds(1);
    }
    void give(const Amounts& a) {
        G().iron = kCountOffset + a.metal;
        G().plastic = kCountOffset + a.plastic;
        G().rubber = kCountOffset + a.rubber;
        G().gold = kCountOffset + a.gold;
        G().coins = kCountOffset + a.coin;
    }
    void rich() { give({100000, 100000, 100000, 100000, 100000}); }
    Amounts stock() {
        return {Global::count(G().iron), Global::count(G().plastic), Global::count(G().rubber),
                Global::count(G().gold), Global::count(G().coins)};
    }
    // Price rows as shown, I1 upwards: "icon name:text" for each visible row.
    std::vector<std::string> price_rows(const std::string& panel) {
        std::vector<std::string> rows;
        for (int i = 1; i <= 5; ++i) {
            const std::string row = panel + "/I" + std::to_string(i);
            if (!node(row)->visible) continue;
            plat::Value icon;
            node(row + "/UPicon")->get("texture", icon);
            std::string name = plat::as_string(icon);
            name = name.substr(std::string("sprites/").size());
            name = name.substr(0, name.find("_shop.png"));
            rows.push_back(name + ":" + text(row + "/RichText"));
        }
        return rows;
    }
    plat::Value field(const std::string& path, const char* name) {
        plat::Value v;
        node(path)->get(name, v);
        return v;
    }
    bool flag(const std::string& path, const char* name) { return plat::as_bool(field(path, name)); }
    std::vector<std::string> slots() { return {G().CHID0bool, G().CHID1bool, G().CHID2bool, G().CHID3bool}; }
    std::string slot_icon(int i) {
        plat::Value v;
        node("Shop/CHID" + std::to_string(i) + "/icon")->get("texture", v);
        return plat::as_string(v);
    }
    // Opens a list and lets the chip row slide away.
    void craft_list() {
        if (node("Shop/list/Craft")->visible) return;
        press("Shop/CR_button");
        seconds(0.4);
    }
    void upgrade_list() {
        if (node("Shop/list/Upgrade")->visible) return;
        press("Shop/UP_button");
        seconds(0.4);
    }
    // Shows `kind` in its list's panel (closing another entry first).
    void show(const std::string& kind) {
        const bool craft = kind == "Chip" || kind.back() == 'P';
        craft ? craft_list() : upgrade_list();
        const std::string panel = craft ? kCr : kUp;
        if (plat::as_string(field(panel, "to")) == kind) return;
        press(std::string(craft ? "Shop/list/Craft/" : "Shop/list/Upgrade/") + kind);
        ASSERT_EQ(plat::as_string(field(panel, "to")), kind);
    }
    void action(const std::string& kind) {
        show(kind);
        const bool craft = kind == "Chip" || kind.back() == 'P';
        press(std::string(craft ? kCr : kUp) + "/action");
    }
};

// Rows in the fixed order metal, plastic, rubber, gold, coins, without zeros.
std::vector<std::string> rows_of(const Amounts& a, const Amounts& have) {
    std::vector<std::string> rows;
    auto add = [&](const char* name, long long n, long long held) {
        if (!n) return;
        const std::string s = std::to_string(n);
        rows.push_back(std::string(name) + ":" + (n <= held ? s : "[color=red]" + s + "[/color]"));
    };
    add("metal", a.metal, have.metal);
    add("plastic", a.plastic, have.plastic);
    add("rubber", a.rubber, have.rubber);
    add("gold", a.gold, have.gold);
    add("coin", a.coin, have.coin);
    return rows;
}

Amounts minus(Amounts a, const Amounts& b) {
    return {a.metal - b.metal, a.plastic - b.plastic, a.rubber - b.rubber, a.gold - b.gold, a.coin - b.coin};
}

bool operator==(const Amounts& a, const Amounts& b) {
    return a.metal == b.metal && a.plastic == b.plastic && a.rubber == b.rubber && a.gold == b.gold &&
           a.coin == b.coin;
}
void PrintTo(const Amounts& a, std::ostream* os) {
    *os << a.metal << "/" << a.plastic << "/" << a.rubber << "/" << a.gold << "/" << a.coin;
}

struct Upgrade {
    const char* kind;
    double Global::*level;
    int first, top;
    std::function<Amounts(long long)> price;  // at the level the entry has now
    std::vector<const char*> h1, h2;           // at first, first + 1, ... top
};

const std::vector<Upgrade>& upgrades() {
    static const std::vector<Upgrade> table = {
        {"Tween", &Global::TweenspeedLVL, 1, 4, [](long long L) { return Amounts{15 * L, 15 * L, 0, 0, 200 * L}; },
         {"1([color=lime]0.8[/color])", "0.8([color=lime]0.6[/color])", "0.6([color=lime]0.4[/color])", "0.4"},
         {"", "", "", ""}},
        {"Slow", &Global::SlowmoLVL, 1, 4, [](long long L) { return Amounts{20 * L, 20 * L, 20 * L, 0, 200 * L}; },
         {"5([color=lime]8[/color])", "8([color=lime]12[/color])", "12([color=lime]15[/color])", "15"},
         {"60([color=lime]45[/color])", "45([color=lime]30[/color])", "30([color=lime]15[/color])", "15"}},
        {"TM", &Global::TMLVL, 1, 4, [](long long L) { return Amounts{20 * L, 0, 20 * L, 5 * L, 200 * L}; },
         {"10([color=lime]20[/color])", "20([color=lime]30[/color])", "30([color=lime]60[/color])", "60"},
         {"120([color=lime]90[/color])", "90([color=lime]60[/color])", "60([color=lime]30[/color])", "30"}},
        {"Chance", &Global::ChanceLVL, 1, 4, [](long long L) { return Amounts{20 * L, 20 * L, 0, 10 * L, 200 * L}; },
         {"5([color=lime]8[/color])", "8([color=lime]12[/color])", "12([color=lime]15[/color])", "15"},
         {"5([color=lime]10[/color])", "10([color=lime]15[/color])", "15([color=lime]20[/color])", "20"}},
        {"Echo", &Global::EchoLVL, 1, 4, [](long long L) { return Amounts{0, 20 * L, 20 * L, 0, 200 * L}; },
         {"5([color=lime]10[/color])", "10([color=lime]15[/color])", "15([color=lime]20[/color])", "20"},
         {"", "", "", ""}},
        {"ScoreX", &Global::ScoreXLVL, 1, 10,
         [](long long L) { return Amounts{20 * L, 20 * L, 10 * L, 5 * L, 50 * L}; },
         {"1([color=lime]2[/color])", "2([color=lime]3[/color])", "3([color=lime]4[/color])",
          "4([color=lime]5[/color])", "5([color=lime]6[/color])", "6([color=lime]7[/color])",
          "7([color=lime]8[/color])", "8([color=lime]9[/color])", "9([color=lime]10[/color])", "10"},
         std::vector<const char*>(10, "")},
        {"Chip", &Global::ChipLVL, 0, 4,
         [](long long L) { return Amounts{30 * L + 10, 30 * L + 10, 20 * L + 5, 10 * L + 2, 500 * L + 500}; },
         {"0([color=lime]1[/color])", "1([color=lime]2[/color])", "2([color=lime]3[/color])",
          "3([color=lime]4[/color])", "4"},
         {"", "", "", "", ""}},
    };
    return table;
}

}  // namespace

// Each upgrade kind from its first level to its last: the values shown at
// each level, the price shown and paid, and at the top a press that buys and
// pays nothing while the panel still shows the formula's price.
TEST_F(Workshop, EachUpgradeLevelByLevelShowsItsValuesAndPaysItsPrice) {
    for (const Upgrade& u : upgrades()) {
        SCOPED_TRACE(u.kind);
        open();
        rich();
        show(u.kind);
        const std::string panel = u.kind == std::string("Chip") ? kCr : kUp;
        for (int L = u.first; L <= u.top; ++L) {
            SCOPED_TRACE("level " + std::to_string(L));
            ASSERT_EQ(G().*u.level, L);
            EXPECT_EQ(text(panel + "/H1/RichText"), u.h1[L - u.first]);
            EXPECT_EQ(text(panel + "/H2/RichText"), u.h2[L - u.first]);
            const Amounts before = stock();
            EXPECT_EQ(price_rows(panel), rows_of(u.price(L), before));
            press(panel + "/action");
            if (L < u.top) {
                EXPECT_EQ(stock(), minus(before, u.price(L)));
            } else {
                EXPECT_EQ(G().*u.level, u.top) << "no level past the top";
                EXPECT_EQ(stock(), before) << "nothing paid at the top";
            }
        }
        EXPECT_EQ(text(panel + "/action"), "Upgrade");
        EXPECT_EQ(text(panel + "/H1/UPicon"), "<none>");
    }
}

// The six crafts: all five price rows, the purchase, then an entry that costs
// nothing, shows no price and offers to equip; the cat wears the new part.
TEST_F(Workshop, EachCraftPaysItsPriceOnceAndTurnsIntoUse) {
    struct Craft {
        const char* kind;
        bool Global::*bought;
        Amounts price;
        const char* part;  // on the cat
    };
    const Craft crafts[] = {
        {"TweenP", &Global::TweenspeedBuy, {20, 20, 20, 5, 200}, "cat/anatomy/rig/legs_pro"},
        {"SlowP", &Global::SlowmoBuy, {50, 50, 30, 10, 400}, "cat/anatomy/rig/head/head_pro"},
        {"TMP", &Global::TMBuy, {50, 50, 50, 10, 400}, "cat/anatomy/rig/chest_pro"},
        {"ChanceP", &Global::ChanceBuy, {50, 50, 50, 20, 800}, "cat/anatomy/rig/stomach_pro"},
        {"EchoP", &Global::EchoBuy, {20, 20, 20, 5, 200}, nullptr},
        {"ScoreXP", &Global::ScoreXBuy, {100, 100, 50, 30, 1000}, nullptr},
    };
    open();
    give({1000, 1000, 1000, 1000, 5000});
    for (const Craft& c : crafts) {
        SCOPED_TRACE(c.kind);
        show(c.kind);
        EXPECT_EQ(text(std::string(kCr) + "/action"), "Craft");
        EXPECT_EQ(price_rows(kCr), rows_of(c.price, stock()));
        EXPECT_EQ(text(std::string(kCr) + "/H1/RichText"), "");
        const Amounts before = stock();
        press(std::string(kCr) + "/action");
        EXPECT_TRUE(G().*c.bought);
        EXPECT_EQ(stock(), minus(before, c.price));
        EXPECT_EQ(text(std::string(kCr) + "/action"), "Use");
        EXPECT_TRUE(price_rows(kCr).empty());
        if (c.part) {
            EXPECT_TRUE(node(c.part)->visible) << c.part;
        }
        // Crafting does not equip; with no usable slot the use press changes nothing.
        const Amounts after = stock();
        press(std::string(kCr) + "/action");
        EXPECT_EQ(stock(), after);
        EXPECT_FALSE(*G().equipped_flag(std::string(c.kind).substr(0, std::string(c.kind).size() - 1)));
    }
    // The second press of the entry shown closes the panel and zeroes it.
    press("Shop/list/Craft/ScoreXP");
    EXPECT_FALSE(node(kCr)->visible);
    EXPECT_EQ(plat::as_string(field(kCr, "to")), "");
    EXPECT_EQ(plat::as_number(field(kCr, "Qcoin")), 0);
}

// The chip slot bought at every level: the marker moves on, the slot it
// leaves becomes usable, and from level 4 there is no marker.
TEST_F(Workshop, ChipSlotsBoughtOneByOneUpToFour) {
    open();
    EXPECT_EQ(slots(), (std::vector<std::string>{"Chip", "", "", ""}));
    EXPECT_TRUE(node("Shop/CHID0")->visible);
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(node("Shop/CHID" + std::to_string(i))->visible);
    EXPECT_EQ(slot_icon(0), "sprites/Shop_Ico/Chip.png");
    EXPECT_EQ(plat::as_number(field("Shop", "chipsetmax")), 0);
    rich();
    const std::vector<std::vector<std::string>> after = {
        {"", "Chip", "", ""}, {"", "", "Chip", ""}, {"", "", "", "Chip"}, {"", "", "", ""}};
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        action("Chip");
        EXPECT_EQ(G().ChipLVL, level);
        EXPECT_EQ(slots(), after[level - 1]);
        EXPECT_EQ(plat::as_number(field("Shop", "chipsetmax")), level);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(node("Shop/CHID" + std::to_string(i))->visible, i <= level) << i;
        EXPECT_EQ(slot_icon(0), "");
    }
    EXPECT_EQ(text(std::string(kCr) + "/H1/RichText"), "4");
    EXPECT_EQ(price_rows(kCr), rows_of({130, 130, 85, 42, 2500}, stock()));
}

// Equip into the first free usable slot, unequip, refuse when full; the freed
// slot 0 is used again before slot 2; the in-run values follow at once.
TEST_F(Workshop, EquipUnequipAndFullSlots) {
    open();
    rich();
    action("Chip");
    action("Chip");
    action("Chip");  // three usable slots
    for (const char* k : {"TweenP", "SlowP", "TMP", "EchoP"}) action(k);
    action("TweenP");  // use
    EXPECT_EQ(slots(), (std::vector<std::string>{"Tween", "", "", "Chip"}));
    EXPECT_TRUE(G().TweenspeedActive);
    EXPECT_EQ(G().chipset, 1);
    EXPECT_EQ(slot_icon(0), "sprites/Shop_Ico/Tween.png");
    action("SlowP");
    EXPECT_EQ(slots(), (std::vector<std::string>{"Tween", "Slow", "", "Chip"}));
    EXPECT_EQ(G().SlowmoTime, 5);
    // Upgrading an equipped one changes its in-run values at once.
    EXPECT_EQ(text("Shop/list/Upgrade/Slow"), "Visor 1/4");
    action("Slow");
    EXPECT_EQ(text("Shop/list/Upgrade/Slow"), "Visor 2/4") << "the tile tells the level";
    EXPECT_EQ(G().SlowmoTime, 8);
    EXPECT_EQ(G().SlowmoCD, 45);
    action("TweenP");  // unequip
    EXPECT_EQ(slots(), (std::vector<std::string>{"", "Slow", "", "Chip"}));
    EXPECT_FALSE(G().TweenspeedActive);
    EXPECT_EQ(G().chipset, 1);
    action("TMP");
    EXPECT_EQ(slots(), (std::vector<std::string>{"TM", "Slow", "", "Chip"}));
    action("EchoP");
    EXPECT_EQ(slots(), (std::vector<std::string>{"TM", "Slow", "Echo", "Chip"}));
    EXPECT_EQ(G().EchoLoc, 5);
    // Full: a use press changes nothing, and the file stays as it was.
    const std::string file = read_save();
    action("TweenP");
    EXPECT_EQ(slots(), (std::vector<std::string>{"TM", "Slow", "Echo", "Chip"}));
    EXPECT_FALSE(G().TweenspeedActive);
    EXPECT_EQ(G().chipset, 3);
    EXPECT_EQ(read_save(), file);
    // The saved file holds what is equipped.
    EXPECT_NE(file.find(R"("CHID0bool":"TM","CHID1bool":"Slow","CHID2bool":"Echo","CHID3bool":"Chip","chipset":3)"),
              std::string::npos)
        << file;
}

// Exactly the price buys; one unit short of any amount does nothing at all:
// no change, and the file keeps every byte. The top level is refused alike.
TEST_F(Workshop, AffordabilityAtThePriceAndOneUnitShort) {
    const Amounts price{10, 10, 5, 2, 500};  // the first chip slot
    for (int shortage = -1; shortage < 5; ++shortage) {
        SCOPED_TRACE(shortage < 0 ? std::string("exactly the price") : "short of amount " + std::to_string(shortage));
        open();
        Amounts have = price;
        long long* amounts[] = {&have.metal, &have.plastic, &have.rubber, &have.gold, &have.coin};
        if (shortage >= 0) *amounts[shortage] -= 1;
        give(have);
        G().save_main();
        show("Chip");
        EXPECT_EQ(price_rows(kCr), rows_of(price, have));
        const std::string file = read_save();
        G().DistanceRecord = 77;  // unsaved: any write would show it
        press(std::string(kCr) + "/action");
        if (shortage < 0) {
            EXPECT_EQ(G().ChipLVL, 1);
            EXPECT_EQ(stock(), Amounts{});
            EXPECT_EQ(text("Shop/materials/coin/Label"), "0");
        } else {
            EXPECT_EQ(G().ChipLVL, 0);
            EXPECT_EQ(stock(), have);
            EXPECT_EQ(slots(), (std::vector<std::string>{"Chip", "", "", ""}));
            EXPECT_EQ(read_save(), file);
        }
    }
    open();
    rich();
    G().TweenspeedLVL = 4;
    G().save_main();
    const std::string file = read_save();
    G().DistanceRecord = 77;
    action("Tween");
    EXPECT_EQ(G().TweenspeedLVL, 4);
    EXPECT_EQ(read_save(), file) << "the last level reached: nothing bought, nothing written";
}

// Two quick presses buy at most what the player can pay, each level once.
TEST_F(Workshop, TwoQuickPressesBuyEachLevelOnceAndNoMoreThanPaidFor) {
    open();
    give({15 + 30 - 1, 15 + 30, 0, 0, 200 + 400});  // level 1 and, but for one metal, level 2
    show("Tween");
    const std::string action_path = std::string(kUp) + "/action";
    press(action_path);
    press(action_path);
    EXPECT_EQ(G().TweenspeedLVL, 2);
    EXPECT_EQ(stock(), (Amounts{29, 30, 0, 0, 400}));
    // Two presses run in the same frame: the second one sees the new level's price.
    give({45, 45, 0, 0, 600});
    G().TweenspeedLVL = 1;
    node(kUp)->call("BuyAccess");
    node(kUp)->call("BuyAccess");
    node(kUp)->call("BuyAccess");
    EXPECT_EQ(G().TweenspeedLVL, 3);
    EXPECT_EQ(stock(), (Amounts{0, 0, 0, 0, 0}));
}

// Slots, lists and panels: the marker leads to the craft list's chip entry,
// an empty slot to the upgrade list, a prosthesis to its upgrade entry; the
// chip row slides away while a list is open.
TEST_F(Workshop, SlotPressesListTogglesAndTheChipRow) {
    open();
    auto border = [&](const char* frame) { return std::get<plat::Color>(field(frame, "style/border")); };
    auto row_y = [&] { return dynamic_cast<plat::Control*>(node("Shop/CHID0"))->global_rect().pos.y; };
    const float row_at_rest = row_y();
    EXPECT_FALSE(node("Shop/list/Upgrade")->visible);
    EXPECT_FALSE(node("Shop/list/Craft")->visible);
    EXPECT_TRUE(flag("Shop", "animplay"));
    EXPECT_EQ(border("Shop/Upgrade"), plat::hex_color("d7d7d7"));
    press("Shop/UP_button");
    EXPECT_TRUE(node("Shop/list/Upgrade")->visible);
    EXPECT_TRUE(flag("Shop/UP_button", "pressd"));
    EXPECT_EQ(border("Shop/Upgrade"), plat::hex_color("ff0000"));
    EXPECT_FALSE(flag("Shop", "animplay"));
    seconds(0.5);
    EXPECT_GT(row_y(), 720) << "the chip row is out of view";
    // The marker (run by the scene: a finger cannot reach it now) switches
    // to the craft list on the chip entry; the row stays where it is.
    node("Shop/CHID0")->call("_pressed");
    EXPECT_FALSE(node("Shop/list/Upgrade")->visible);
    EXPECT_TRUE(node("Shop/list/Craft")->visible);
    EXPECT_FALSE(flag("Shop/UP_button", "pressd"));
    EXPECT_TRUE(flag("Shop/CR_button", "pressd"));
    EXPECT_EQ(border("Shop/Upgrade"), plat::hex_color("d7d7d7"));
    EXPECT_EQ(border("Shop/Craft"), plat::hex_color("ff0000"));
    EXPECT_EQ(plat::as_string(field(kCr, "to")), "Chip");
    EXPECT_FALSE(flag("Shop", "animplay"));
    node("Shop/CHID0")->call("_pressed");
    EXPECT_EQ(plat::as_string(field(kCr, "to")), "") << "a second press closes the entry";
    // Closing the open list brings the row back.
    press("Shop/CR_button");
    EXPECT_TRUE(flag("Shop", "animplay"));
    seconds(0.5);
    EXPECT_EQ(row_y(), row_at_rest);
    // An empty usable slot opens the upgrade list and changes neither panel.
    G().ChipLVL = 1;
    G().CHID0bool = "";
    G().CHID1bool = "Chip";
    script_at<game::Shop>("Shop").Chipreload();
    press("Shop/CHID0");
    EXPECT_TRUE(node("Shop/list/Upgrade")->visible);
    EXPECT_EQ(plat::as_string(field(kUp, "to")), "");
    EXPECT_EQ(plat::as_string(field(kCr, "to")), "");
    // A prosthesis opens its upgrade entry; with the list closed and the
    // entry still held, a press opens the list with the panel closed.
    press("Shop/UP_button");
    seconds(0.5);
    G().TweenspeedBuy = G().TweenspeedActive = true;
    G().CHID0bool = "Tween";
    G().chipset = 1;
    script_at<game::Shop>("Shop").Chipreload();
    press("Shop/CHID0");
    EXPECT_TRUE(node("Shop/list/Upgrade")->visible);
    EXPECT_EQ(plat::as_string(field(kUp, "to")), "Tween");
    EXPECT_TRUE(node(kUp)->visible);
    press("Shop/UP_button");
    seconds(0.5);
    press("Shop/CHID0");
    EXPECT_TRUE(node("Shop/list/Upgrade")->visible);
    EXPECT_FALSE(node(kUp)->visible);
    EXPECT_EQ(plat::as_string(field(kUp, "to")), "");
}

// An open panel's price rows follow the stock wherever it changes, not only
// when the panel opens: a craft in the other list, a box bought at the
// market, the rating gift.
TEST_F(Workshop, AnOpenPanelsPricesFollowTheStockWhereverItChanges) {
    struct Case {
        const char* what;
        Amounts before;
        std::function<void()> change;
        Amounts after;
    };
    const std::vector<Case> cases = {
        {"a craft in the craft list",
         {35, 35, 20, 5, 399},
         [&] {
             action("TweenP");
             upgrade_list();
         },
         {15, 15, 0, 0, 199}},
        {"a box bought at the market",
         {15, 15, 0, 0, 250},
         [&] {
             node("Shop/box_market")->call("select_lot", {std::string("metal")});
             game->random().queue({0});
             script_at<game::BoxMarket>("Shop/box_market").Sbuy();
             frames(1);
         },
         {15, 15, 0, 0, 150}},
        {"the rating gift",
         {0, 0, 0, 0, 0},
         [&] {
             node("Shop")->call("_on_gift_pressed");
             node("Shop")->call("_on_rate_pressed");
             node("Shop")->call("_on_rate_pressed");
             frames(1);
         },
         {200, 100, 150, 50, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        give(c.before);
        show("Tween");
        ASSERT_EQ(price_rows(kUp), rows_of({15, 15, 0, 0, 200}, c.before));
        c.change();
        ASSERT_EQ(stock(), c.after);
        EXPECT_EQ(price_rows(kUp), rows_of({15, 15, 0, 0, 200}, c.after));
    }
}

// ---------- the mends of a damaged file ----------

// Levels load as whole numbers within their tables; prices stay positive.
TEST_F(Workshop, LoadedLevelsAreWholeNumbersWithinTheirTables) {
    write_save(R"({"/root/G":{"TweenspeedLVL":-5,"SlowmoLVL":2.5,"TMLVL":1e9,"ChanceLVL":0.5,"EchoLVL":4.99,
        "ScoreXLVL":37,"ChipLVL":3.7,"coins":7353}})" "\n");
    open(false);
    EXPECT_EQ(G().TweenspeedLVL, 1);
    EXPECT_EQ(G().SlowmoLVL, 2);
    EXPECT_EQ(G().TMLVL, 4);
    EXPECT_EQ(G().ChanceLVL, 1);
    EXPECT_EQ(G().EchoLVL, 4);
    EXPECT_EQ(G().ScoreXLVL, 10);
    EXPECT_EQ(G().ChipLVL, 3);
    EXPECT_EQ(slots(), (std::vector<std::string>{"", "", "", "Chip"}));
    // A price is never negative: with nothing in stock nothing is bought and nothing is added.
    show("Tween");
    EXPECT_EQ(price_rows(kUp), rows_of({15, 15, 0, 0, 200}, {}));
    press(std::string(kUp) + "/action");
    EXPECT_EQ(stock(), Amounts{});
    EXPECT_EQ(G().TweenspeedLVL, 1);
}

// The slots, chipset and the equipped flags agree after a load; equipping
// then turns a prosthesis on, never off.
TEST_F(Workshop, LoadedSlotsChipsetAndFlagsAgree) {
    write_save(R"({"/root/G":{"ChipLVL":2,"CHID0bool":"Tween","CHID1bool":"Bogus","CHID2bool":"Slow",
        "CHID3bool":"Tween","chipset":-3,"TweenspeedActive":false,"SlowmoActive":true,"ScoreXActive":true,
        "TweenspeedBuy":true,"SlowmoBuy":true}})" "\n");
    open(false);
    EXPECT_EQ(slots(), (std::vector<std::string>{"Tween", "", "Chip", ""}));
    EXPECT_EQ(G().chipset, 1);
    EXPECT_TRUE(G().TweenspeedActive);
    EXPECT_FALSE(G().SlowmoActive);
    EXPECT_FALSE(G().ScoreXActive);
    action("SlowP");
    EXPECT_TRUE(G().SlowmoActive) << "equipping turned it on";
    EXPECT_EQ(slots(), (std::vector<std::string>{"Tween", "Slow", "Chip", ""}));
    EXPECT_EQ(G().chipset, 2);
}

// A slot naming a prosthesis that was never crafted is emptied with its flag,
// for each of the six: it does not act in a run, the craft list still sells
// it, and once crafted the first "Use" puts it on (it used to take it off).
TEST_F(Workshop, ASlotWithAnUncraftedProsthesisIsEmptiedAtLoad) {
    struct Case {
        const char* name;
        const char* level_key;
        const char* flag_key;
        const char* bought_key;
        bool Global::*equipped;
    };
    const Case cases[] = {
        {"Tween", "TweenspeedLVL", "TweenspeedActive", "TweenspeedBuy", &Global::TweenspeedActive},
        {"Slow", "SlowmoLVL", "SlowmoActive", "SlowmoBuy", &Global::SlowmoActive},
        {"TM", "TMLVL", "TMActive", "TMBuy", &Global::TMActive},
        {"Chance", "ChanceLVL", "ChanceActive", "ChanceBuy", &Global::ChanceActive},
        {"Echo", "EchoLVL", "EchoActive", "EchoBuy", &Global::EchoActive},
        {"ScoreX", "ScoreXLVL", "ScoreXActive", "ScoreXBuy", &Global::ScoreXActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.reset();  // the round before has finished its saves
        write_save(std::string(R"({"/root/G":{"ChipLVL":1,"CHID0bool":")") + c.name + R"(","CHID1bool":"Chip",)" +
                   R"("chipset":1,")" + c.level_key + R"(":4,")" + c.flag_key + R"(":true,")" + c.bought_key +
                   R"(":false}})" "\n");
        open(false);
        EXPECT_EQ(slots(), (std::vector<std::string>{"", "Chip", "", ""}));
        EXPECT_FALSE(G().*c.equipped);
        EXPECT_EQ(G().chipset, 0);
        EXPECT_EQ(G().ScoreX, 1) << "no multiplier in a run";
        EXPECT_EQ(G().TweenspeedTime, 1);
        EXPECT_EQ(G().SlowmoTime, 5);
        EXPECT_EQ(G().TMTime, 10);
        EXPECT_EQ(G().EchoLoc, 5);
        rich();
        action(std::string(c.name) + "P");
        ASSERT_EQ(text(std::string(kCr) + "/action"), "Use") << "the craft list sold it";
        press(std::string(kCr) + "/action");
        EXPECT_TRUE(G().*c.equipped) << "the first Use puts it on";
        EXPECT_EQ(slots(), (std::vector<std::string>{c.name, "Chip", "", ""}));
    }
}

// In memory, slots and flags can still be set apart (a script, a test): an
// equip uses only the usable slots, and an unequip with no slot still
// unequips.
TEST_F(Workshop, EquipUsesOnlyUsableSlotsAndUnequipAlwaysUnequips) {
    open();
    G().TweenspeedBuy = G().SlowmoBuy = true;
    G().ChipLVL = 1;
    G().CHID0bool = "Chip";
    G().CHID1bool = G().CHID2bool = G().CHID3bool = "";
    G().chipset = 0;
    script_at<game::Shop>("Shop").Chipreload();
    action("TweenP");
    EXPECT_EQ(slots(), (std::vector<std::string>{"Chip", "", "", ""})) << "slot 1 is not usable";
    EXPECT_FALSE(G().TweenspeedActive);
    G().SlowmoActive = true;
    G().SlowmoLVL = 3;
    G().Slowboost(false);
    ASSERT_EQ(G().SlowmoTime, 12);
    action("SlowP");
    EXPECT_FALSE(G().SlowmoActive);
    EXPECT_EQ(G().SlowmoTime, 5);
}

namespace {

// What the action button would do is written under it, and the button looks
// off exactly when a press can do nothing; the hint tells the truth: pressing
// does what it said.
TEST_F(Workshop, TheActionButtonSaysWhatAPressDoesAndLooksOffWhenItCannot) {
    auto hint = [&](const char* panel) { return text(std::string(panel) + "/Hint"); };
    auto looks_off = [&](const char* panel) {
        return dynamic_cast<plat::Control*>(node(std::string(panel) + "/action"))->modulate.a < 0.75f;
    };
    open();
    give({10, 10, 10, 10, 100});
    show("TweenP");
    EXPECT_EQ(hint(kCr), "_hint_short");
    EXPECT_TRUE(looks_off(kCr));
    show("Tween");
    EXPECT_EQ(hint(kUp), "_hint_short");
    EXPECT_TRUE(looks_off(kUp));
    rich();
    frames(1);
    EXPECT_EQ(hint(kUp), "") << "the stock changed under the open panel";
    EXPECT_FALSE(looks_off(kUp));
    show("Chip");
    EXPECT_EQ(hint(kCr), "_hint_chip") << "the chip entry's Upgrade buys a slot";
    EXPECT_FALSE(looks_off(kCr));
    action("TweenP");  // crafted, no usable slot yet
    EXPECT_TRUE(G().TweenspeedBuy);
    EXPECT_EQ(hint(kCr), "_hint_no_slot");
    EXPECT_TRUE(looks_off(kCr));
    action("Chip");
    show("TweenP");
    EXPECT_EQ(hint(kCr), "_hint_equip");
    EXPECT_FALSE(looks_off(kCr));
    press(std::string(kCr) + "/action");
    EXPECT_TRUE(G().TweenspeedActive) << "the press equipped it, as the hint said";
    EXPECT_EQ(hint(kCr), "_hint_take_off");
    EXPECT_FALSE(looks_off(kCr));
    press(std::string(kCr) + "/action");
    EXPECT_FALSE(G().TweenspeedActive) << "the press took it off, as the hint said";
    EXPECT_EQ(hint(kCr), "_hint_equip");
    for (int level = 1; level < 4; ++level) action("Tween");
    ASSERT_EQ(G().TweenspeedLVL, 4);
    EXPECT_EQ(hint(kUp), "_hint_top");
    EXPECT_TRUE(looks_off(kUp));
    // Every hint reads as words in both languages.
    for (const char* lang : {"en", "ru"}) {
        game->tree().services().translation->set_language(lang);
        for (const char* key : {"_hint_short", "_hint_chip", "_hint_no_slot", "_hint_equip", "_hint_take_off", "_hint_top"})
            EXPECT_NE(game->tree().services().translate(key), key) << lang << " " << key;
    }
}

// Each value row says what it measures, in both languages; a row without a
// value has no name either.
TEST_F(Workshop, EveryValueRowIsNamed) {
    open();
    for (const char* kind : {"Tween", "Slow", "TM", "Chance", "Echo", "ScoreX", "Chip", "TweenP"}) {
        SCOPED_TRACE(kind);
        show(kind);
        const char* panel = std::string(kind) == "Chip" || std::string(kind).back() == 'P' ? kCr : kUp;
        for (const char* row : {"/H1", "/H2"}) {
            const std::string value = text(panel + std::string(row) + "/RichText");
            const std::string name = text(panel + std::string(row) + "/Name");
            EXPECT_EQ(value.empty(), name.empty()) << row << ": value '" << value << "', name '" << name << "'";
            for (const char* lang : {"en", "ru"}) {
                game->tree().services().translation->set_language(lang);
                if (!name.empty()) {
                    EXPECT_NE(game->tree().services().translate(name), name) << lang << row;
                }
            }
            game->tree().services().translation->set_language("en");
        }
    }
}

}  // namespace

namespace {

// On a 19.5:9 screen the shop's view would show the cat as a giant head in
// its corner: the cat is hidden while the camera rests at the shop mark, and
// is there again as soon as the player goes back (and in the run).
TEST_F(Workshop, TheCatStaysOutOfTheShopsViewOnAWideScreen) {
    boot();
    game->tree().view_size = {1560, 720};
    frames(2);
    G().first_play = false;
    auto cat_drawn = [&] { return node("cat/anatomy")->is_visible_in_tree(); };
    EXPECT_TRUE(cat_drawn()) << "the menu shows the cat";
    press("Menu/shop");
    seconds(2.5);
    EXPECT_FALSE(cat_drawn()) << "hidden at the shop mark";
    EXPECT_FALSE(node("cat/Shadow")->is_visible_in_tree());
    press("Shop/back");
    EXPECT_TRUE(cat_drawn()) << "back as the camera leaves";
    seconds(2.5);
    press("Menu/shop");
    seconds(2.5);
    drag(-60, 0);  // a swipe back as well
    frames(2);
    EXPECT_TRUE(cat_drawn());
    seconds(2.5);
    press("Menu/play");
    seconds(1);
    EXPECT_TRUE(cat_drawn()) << "the run";
    EXPECT_TRUE(node("cat/Shadow")->is_visible_in_tree());
}

}  // namespace
