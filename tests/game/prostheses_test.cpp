// The prostheses' table is what G's fields, its level functions and the
// workshop's tiles follow: scripts reach each prosthesis by the names below,
// and the workshop scene (written by tools/scene_gen/ui_scenes.py from the
// table's rows) has one upgrade and one craft tile for each row, in its order.
#include "game_fixture.h"
#include "scripts/prostheses.h"

using game::kProstheses;
using game::Prosthesis;

namespace {

// What scripts and the save file call each prosthesis's fields.
struct Names {
    const char* prosthesis;
    const char* level;
    const char* bought;
    const char* equipped;
};
const Names kNames[] = {
    {"Tween", "TweenspeedLVL", "TweenspeedBuy", "TweenspeedActive"},
    {"Slow", "SlowmoLVL", "SlowmoBuy", "SlowmoActive"},
    {"TM", "TMLVL", "TMBuy", "TMActive"},
    {"Chance", "ChanceLVL", "ChanceBuy", "ChanceActive"},
    {"Echo", "EchoLVL", "EchoBuy", "EchoActive"},
    {"ScoreX", "ScoreXLVL", "ScoreXBuy", "ScoreXActive"},
};

class Prostheses : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot();
        frames(2);
    }
    // The tiles of a workshop list, the description panel left out.
    std::vector<std::string> tiles(const std::string& list) {
        std::vector<std::string> names;
        for (const auto& c : node("Shop/list/" + list)->children())
            if (c->name != "Opisanie") names.push_back(c->name);
        return names;
    }
};

TEST_F(Prostheses, GsFieldsByTheirNamesAreTheRowsMembersAndEachLevelFunctionIsCalledByName) {
    ASSERT_EQ(std::size(kNames), kProstheses.size());
    game::Global& g = G();
    for (const Names& n : kNames) {
        SCOPED_TRACE(n.prosthesis);
        const Prosthesis* p = game::prosthesis_named(n.prosthesis);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(g.set_field(n.level, plat::Value(3.0)));
        EXPECT_EQ(g.*(p->level), 3);
        for (bool on : {true, false}) {
            ASSERT_TRUE(g.set_field(n.bought, plat::Value(on)));
            EXPECT_EQ(g.*(p->bought), on);
            ASSERT_TRUE(g.set_field(n.equipped, plat::Value(on)));
            EXPECT_EQ(g.*(p->equipped), on);
        }
        // "<name>boost" with true flips the equipped flag, the same one the
        // equipped field names.
        ASSERT_TRUE(g.node->call(std::string(n.prosthesis) + "boost", {plat::Value(true)}));
        plat::Value equipped;
        ASSERT_TRUE(g.get_field(n.equipped, equipped));
        EXPECT_TRUE(plat::as_bool(equipped));
        EXPECT_EQ(g.equipped_flag(n.prosthesis), &(g.*(p->equipped)));
    }
    EXPECT_EQ(g.equipped_flag("Chip"), nullptr);
    EXPECT_FALSE(g.level_function("Chip", true));
}

TEST_F(Prostheses, TheWorkshopHasATileForEachRowInTheTablesOrder) {
    std::vector<std::string> upgrades, crafts;
    for (const Prosthesis& p : kProstheses) {
        upgrades.push_back(p.name);
        crafts.push_back(p.craft);
    }
    crafts.push_back("Chip");
    EXPECT_EQ(tiles("Upgrade"), upgrades);
    EXPECT_EQ(tiles("Craft"), crafts);
    for (const std::string& kind : upgrades) {
        plat::Value type;
        ASSERT_TRUE(node("Shop/list/Upgrade/" + kind)->script()->get_field("type", type)) << kind;
        EXPECT_EQ(plat::as_string(type), kind);
    }
}

}  // namespace
