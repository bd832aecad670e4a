// The cat's x-ray look on the real scene: the skeleton shows through the body
// once the x-ray sweep has turned it green, the prostheses glow through it
// only where they are equipped, and nothing shows through the floor once the
// cat has sunk into a pit.
#include "tests/game/game_fixture.h"

#include <functional>
#include <vector>

#include "platform/render/resources.h"
#include "platform/scene/node3d.h"

namespace {

void each_named(plat::Node* n, const std::string& name, const std::function<void(plat::Node*)>& f) {
    for (auto& c : n->children()) {
        if (c->name == name) f(c.get());
        each_named(c.get(), name, f);
    }
}

}  // namespace

class CatXray : public GameFixture {
protected:
    // Visible flags of every `name` node under the cat, in tree order.
    std::vector<bool> shown(const std::string& name) {
        std::vector<bool> v;
        each_named(node("cat"), name, [&](plat::Node* n) { v.push_back(n->visible); });
        return v;
    }
    bool glow_shown(const std::string& part) { return node("cat/anatomy/rig/" + part + "/xray_glow")->visible; }
    std::shared_ptr<plat::Material> material(const char* name) {
        return game->tree().resources().find_material(name);
    }
};

TEST_F(CatXray, TheSkeletonAndTheEquippedProsthesesShowThroughTheGreenBodyAboveTheTrack) {
    // Two prostheses bought, one of them equipped in the one chip slot.
    write_save(R"({"/root/G":{"first_play":false,"ChipLVL":1,"CHID0bool":"Slow","CHID1bool":"Chip","SlowmoBuy":true,"SlowmoActive":true,"TMBuy":true,"TMActive":false}})");
    boot();
    frames(1);
    const std::vector<bool> none(shown("xray_bone").size(), false), all(none.size(), true);
    ASSERT_GE(all.size(), 7u);  // trunk, skull, tail and four legs
    EXPECT_EQ(shown("xray_bone"), none) << "a black cat shows no skeleton";
    press("Menu/play");
    G().collidecat = false;
    seconds(2.5);
    EXPECT_EQ(shown("xray_bone"), none) << "before the sweep";
    seconds(4.5);  // the sweep at 3 s and the body's 3-s fade to green
    ASSERT_FLOAT_EQ(material("White")->albedo.g, 1);
    EXPECT_EQ(shown("xray_bone"), all);
    EXPECT_FLOAT_EQ(material("Bone")->albedo.a, 1);
    EXPECT_TRUE(glow_shown("head/head_pro")) << "equipped";
    EXPECT_FALSE(glow_shown("chest_pro")) << "bought but not equipped";
    EXPECT_FALSE(glow_shown("stomach_pro")) << "not bought";

    // Sunk into a pit: nothing of it shows through the floor.
    node("cat")->as_3d()->position.y = -1;
    frames(1);
    EXPECT_EQ(shown("xray_bone"), none);
    EXPECT_FALSE(glow_shown("head/head_pro"));
    node("cat")->as_3d()->position.y = 0;
    frames(1);
    EXPECT_EQ(shown("xray_bone"), all);

    // Black again (the past world without the sonar prosthesis): gone.
    node("cat")->call("backnormal");
    frames(1);
    EXPECT_EQ(shown("xray_bone"), none);
    EXPECT_FALSE(glow_shown("head/head_pro"));
    EXPECT_FLOAT_EQ(material("Bone")->albedo.a, 0);
}
