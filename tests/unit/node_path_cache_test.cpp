/*
 * Changes a small scene tree one step at a time and requires each path cache to give the same node
 * as a fresh walk with get_node. The fixture holds one cache per path, and each cache is kept
 * through the whole test, so an answer remembered before a change is asked for again after it. The
 * second test instead gives a single cache different bases and paths.
 */
#include "platform/scene/node_path_cache.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/scene_tree.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using test::add_node;
using test::destroy_now;

// A rig like the cat's: base/anatomy/rig/legs/{FL,FR}, plus a spare node.
class NodePathCacheTest : public testing::Test {
protected:
    void SetUp() override {
        tree = std::make_unique<SceneTree>(Services{});
        base = add_node<Node>(tree->root(), "base");
        rig = add_node<Node>(add_node<Node>(base, "anatomy"), "rig");
        legs = add_node<Node>(rig, "legs");
        fl = add_node<Node>(legs, "FL");
        fr = add_node<Node>(legs, "FR");
        spare = add_node<Node>(base, "spare");
    }
    // After each change the caches, already filled, answer what a walk does.
    void expect_follows(const char* change) {
        for (size_t i = 0; i < std::size(kPaths); ++i)
            EXPECT_EQ(caches[i].find(base, kPaths[i]), base->get_node(kPaths[i])) << change << ", " << kPaths[i];
    }

    // Index i pairs a path with caches[i]. BL does not exist at first, so its lookup starts as a
    // miss and must become a hit once a change adds the node. The others include a doubled slash,
    // a parent step and an absolute path.
    static constexpr const char* kPaths[] = {"anatomy/rig/legs/FL", "anatomy/rig/legs/FR", "anatomy/rig",
                                             "./anatomy//rig/legs/FL", "anatomy/rig/legs/BL", ".",
                                             "anatomy/../spare", "/root/base/spare"};
    NodePathCache caches[std::size(kPaths)];
    std::unique_ptr<SceneTree> tree;
    Node *base, *rig, *legs, *fl, *fr, *spare;
};

TEST_F(NodePathCacheTest, FindsWhatTheWalkFindsAfterEveryChange) {
    // Pins the answer to a known node, since agreement with get_node alone would also hold if both
    // gave null.
    ASSERT_EQ(caches[0].find(base, kPaths[0]), fl);
    expect_follows("at the start");
    expect_follows("asked again, nothing changed");

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The order matters, as each step starts from the tree the last one left. The lambdas capture
    // by reference, so later steps use the reassigned fl and legs. While the old rig is called
    // rig2, "anatomy/rig" leads to the fresh node, so that is the one freed.
    const Change changes[] = {
        {"the target renamed", [&] { fl->name = "FL_old"; }},
        {"another leg renamed to the target's name", [&] { fr->name = "FL"; }},
        {"the old name given back to an earlier sibling", [&] { fl->name = "FL"; }},
        {"a missing name appearing", [&] { add_node<Node>(legs, "BL"); }},
        {"the target moved to another parent", [&] { spare->add_child(legs->detach_child(fl)); }},
        {"the target moved back", [&] { legs->add_child(spare->detach_child(fl)); }},
        {"a node along the way renamed", [&] { rig->name = "rig2"; }},
        {"a fresh node with the way's name", [&] { add_node<Node>(add_node<Node>(add_node<Node>(base->find_child("anatomy"), "rig"), "legs"), "FL"); }},
        {"the fresh way freed", [&] { destroy_now(base->get_node("anatomy/rig")); }},
        {"the old way renamed back", [&] { rig->name = "rig"; }},
        {"the target freed", [&] { destroy_now(fl); }},
        {"a new target made in its place", [&] { fl = add_node<Node>(legs, "FL"); }},
        {"the legs freed at the end of the frame", [&] { legs->queue_free(); tree->frame(1.0 / 60); }},
        {"new legs made", [&] { legs = add_node<Node>(rig, "legs"); fl = add_node<Node>(legs, "FL"); }},
    };
    for (const Change& c : changes) {
        c.apply();
        expect_follows(c.what);
    }
    EXPECT_EQ(caches[0].find(base, kPaths[0]), fl);
}

TEST_F(NodePathCacheTest, FollowsItsBaseAndPath) {
    NodePathCache cache;
    EXPECT_EQ(cache.find(base, "anatomy/rig"), rig);
    // Base and path both differ from the previous call; the next line changes only the path. An
    // answer kept under just one of the two would be wrong here.
    EXPECT_EQ(cache.find(rig, "legs"), legs);
    EXPECT_EQ(cache.find(rig, "legs/FR"), fr);
    EXPECT_EQ(cache.find(base, "spare"), spare);
    EXPECT_EQ(cache.find(base, ""), nullptr);
}

}  // namespace
}  // namespace plat
