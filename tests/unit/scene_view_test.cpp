/*
 * Builds small scene trees, flattens them with collect_frame and checks the RenderFrame that comes
 * out: mesh surfaces in items, controls in ui, and the camera, environment, time and design size
 * beside them. The fixture holds a tree with one current camera and one cube shared by the meshes.
 * A test adds nodes, collects, changes some property and collects again, so the effect of a change
 * is read from the next frame. Mesh checks compare world positions, or just whether anything was
 * drawn, which is why leftover nodes would spoil a later check.
 */
#include "platform/scene/scene_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/resources.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using test::add_node;

// A unit cube centred on its origin, with two surfaces.
std::shared_ptr<Mesh> cube_mesh() {
    auto m = std::make_shared<Mesh>();
    // The three low bits of i pick the corner: bit 0 is x, bit 1 is y, bit 2 is z. So i = 5
    // (binary 101) gives (0.5, -0.5, 0.5), and corners 0-3 lie on the back side, 4-7 on the front.
    for (int i = 0; i < 8; ++i)
        m->vertices.push_back({{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}, {0, 1, 0}, {0, 0}});
    // Only the two sides facing along z have triangles, six indices each. That is enough here,
    // since bounds come from the vertices and nothing is rasterized.
    m->indices = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    m->surfaces = {{0, 6}, {6, 6}};
    // Has to follow the vertices: bounds taken from an empty list would not cover the cube, and
    // the cull tests depend on them.
    m->compute_bounds();
    return m;
}

class SceneViewTest : public testing::Test {
protected:
    // Only the resource library is handed to the tree; the other services keep their defaults. The
    // far distance of 50 is the number the cull tests count from.
    SceneViewTest() {
        Services s;
        s.resources = &resources;
        tree = std::make_unique<SceneTree>(s);
        mesh = cube_mesh();
        cam = add_node<Camera>(tree->root(), "cam");
        cam->current = true;
        cam->far_dist = 50;
    }
    // A null parent means the root. The position is local to the parent, and the two materials
    // match the cube's two surfaces in order.
    MeshInstance* mesh_at(Node* parent, std::string name, glm::vec3 pos) {
        auto* mi = add_node<MeshInstance>(parent ? parent : tree->root(), std::move(name));
        mi->mesh = mesh;
        mi->position = pos;
        mi->materials = {resources.material("body"), resources.material("eyes")};
        return mi;
    }
    // Collects without stepping the tree, so an edit made just before the call must show up by
    // itself, with no tree->frame() in between.
    RenderFrame collect() {
        RenderFrame f;
        collect_frame(*tree, f);
        return f;
    }
    // World positions of the drawn meshes, one per mesh (first surface).
    static std::vector<glm::vec3> drawn_at(const RenderFrame& f) {
        std::vector<glm::vec3> out;
        // A mesh gives one item per surface, so counting surface 0 alone avoids duplicates. Column
        // 3 of a glm matrix holds the translation.
        for (auto& it : f.items)
            if (it.surface == 0) out.push_back(glm::vec3(it.world[3]));
        return out;
    }

    // Declared before the tree, which receives its address, so that it is destroyed after the
    // tree.
    ResourceLibrary resources;
    std::unique_ptr<SceneTree> tree;
    std::shared_ptr<Mesh> mesh;
    Camera* cam;
};

TEST_F(SceneViewTest, DrawsEverySurfaceOfVisibleMeshesWithTheirMaterials) {
    Node3D* group = add_node<Node3D>(tree->root(), "group");
    group->position = {0, 0, -5};
    MeshInstance* mi = mesh_at(group, "cat", {1, 0, 0});
    RenderFrame f = collect();
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[0].mesh, mesh.get());
    EXPECT_EQ(f.items[0].material, resources.material("body").get());
    EXPECT_EQ(f.items[1].material, resources.material("eyes").get());
    EXPECT_EQ(f.items[1].surface, 1);
    EXPECT_EQ(glm::vec3(f.items[0].world[3]), glm::vec3(1, 0, -5)) << "placed through its 3D ancestors";
    // Depth is the straight distance from the camera at the origin, sqrt(1 + 0 + 25) = 5.099, not
    // the 5 units along the view direction.
    EXPECT_NEAR(f.items[0].depth, std::sqrt(26.f), 1e-4);

    mi->materials = {resources.material("body")};  // one material for every surface
    f = collect();
    ASSERT_EQ(f.items.size(), 2u);
    EXPECT_EQ(f.items[1].material, resources.material("body").get());
}

// The plain node has no transform of its own, yet its visible flag must still reach the mesh two
// levels down.
TEST_F(SceneViewTest, HiddenMeshesAndMeshesUnderHiddenNodesAreNotDrawn) {
    Node* plain = add_node<Node>(tree->root(), "plain");
    Node3D* group = add_node<Node3D>(plain, "group");
    MeshInstance* a = mesh_at(group, "a", {0, 0, -3});
    MeshInstance* b = mesh_at(tree->root(), "b", {0, 0, -4});
    EXPECT_EQ(drawn_at(collect()).size(), 2u);
    plain->visible = false;
    // b hangs directly under the root, so its local position is also its world position.
    EXPECT_EQ(drawn_at(collect()), (std::vector<glm::vec3>{b->position}));
    plain->visible = true;
    a->visible = false;
    b->visible = false;
    EXPECT_TRUE(collect().items.empty());
    // b stays hidden, so the mesh-less node is the only candidate left and an empty list can be
    // put down to it.
    a->visible = true;
    a->mesh = nullptr;
    EXPECT_TRUE(collect().items.empty()) << "nothing to draw without a mesh";
}

// From z = 10 a far distance of 50 reaches z = -40. The cube's corners lie about 0.87 from its
// centre, so at -40.5 it can still touch that limit, while at -42 its nearest point is more than
// 51 away. Behind the camera the same margin keeps a centre at 10.5 and drops one at 12.
TEST_F(SceneViewTest, MeshesBeyondTheFarDistanceOrBehindTheCameraAreCulled) {
    cam->position = {0, 0, 10};
    cam->rotation = {0, 0, 0};  // looking down -z
    struct Case {
        glm::vec3 pos;
        bool drawn;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},
        {{0, 0, -39}, true},        // 49 ahead: within 50
        {{0, 0, -40.5f}, true},     // its near side still within reach
        {{0, 0, -42}, false},       // wholly beyond
        {{3, 0, -30}, true},
        {{0, 0, 12}, false},        // behind
        {{0, 0, 10.5f}, true},      // around the camera itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.z);
        MeshInstance* mi = mesh_at(nullptr, "m", c.pos);
        EXPECT_EQ(!collect().items.empty(), c.drawn);
        // Without this the mesh of an earlier case would keep the list non-empty and hide a wrong
        // cull in the next one.
        test::destroy_now(mi);
    }
    // Turned around, what was behind is ahead.
    cam->rotation = {0, 180, 0};
    // Facing +z from z = 10, a cube at 20 is 10 ahead and one at 0 is 10 behind, the reverse of
    // the cases above.
    MeshInstance* mi = mesh_at(nullptr, "m", {0, 0, 20});
    EXPECT_FALSE(collect().items.empty());
    mi->position = {0, 0, 0};
    EXPECT_TRUE(collect().items.empty());
}

// A long rail whose middle has passed the camera still shows its near end:
// the cull reaches as far as the mesh's longest axis, however it is turned.
TEST_F(SceneViewTest, AStretchedMeshStaysDrawnWhileItsFarEndIsAhead) {
    cam->position = {0, 0, 10};
    cam->rotation = {0, 0, 0};  // looking down -z
    // Each case stretches a different local axis and turns it onto z, so all three rails cover z =
    // 5 to 45. A cull that looked only at the z scale would pass the first and lose the other two.
    struct Case {
        glm::vec3 scale, rotation;
    } cases[] = {{{1, 1, 40}, {0, 0, 0}}, {{40, 1, 1}, {0, 90, 0}}, {{1, 40, 1}, {90, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        // 40 long, its middle 15 behind the camera: the near end is 5 ahead.
        MeshInstance* mi = mesh_at(nullptr, "rail", {0, 0, 25});
        mi->scale = c.scale;
        mi->rotation = c.rotation;
        EXPECT_FALSE(collect().items.empty());
        test::destroy_now(mi);
    }
}

TEST_F(SceneViewTest, CameraAndEnvironmentComeFromTheTree) {
    Camera* other = add_node<Camera>(tree->root(), "other");
    other->position = {1, 2, 3};
    other->fov = 55;
    other->near_dist = 0.2f;
    other->far_dist = 80;
    // The first camera stays in the tree with its flag off, so the choice must follow the flag and
    // not the tree order.
    cam->current = false;
    other->current = true;
    auto* env = add_node<EnvironmentNode>(tree->root(), "env");
    env->environment = "tunnel";
    // Added after "env": with two environment nodes the first one in the tree decides.
    add_node<EnvironmentNode>(tree->root(), "second")->environment = "ignored";
    // Moves the tree's clock to 0.25, which the frame's time must repeat.
    tree->frame(0.25);
    RenderFrame f = collect();
    EXPECT_EQ(f.camera.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(f.camera.fov_deg, 55);
    EXPECT_FLOAT_EQ(f.camera.near_dist, 0.2f);
    EXPECT_FLOAT_EQ(f.camera.far_dist, 80);
    // The fourth component is 1 so that the view's translation applies; a 0 would only rotate the
    // vector.
    glm::vec4 origin = f.camera.view * glm::vec4(1, 2, 3, 1);
    EXPECT_NEAR(glm::length(glm::vec3(origin)), 0, 1e-5) << "the view puts the camera at the origin";
    EXPECT_EQ(f.environment, resources.environment("tunnel").get());
    EXPECT_DOUBLE_EQ(f.time, 0.25);
    EXPECT_EQ(f.design_size, tree->view_size);
}

TEST_F(SceneViewTest, ControlsInTreeOrderWithOpenPopupsLast) {
    // These rects are all 10 by 10, the mark by which rect_colours() tells them from whatever the
    // menu draws for itself.
    auto rect = [&](Node* parent, std::string name, Color c) {
        auto* r = add_node<ColorRect>(parent, std::move(name));
        r->color = c;
        r->size = {10, 10};
        return r;
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1},
        white{1, 1, 1, 1}, black{0, 0, 0, 1};
    ColorRect* back = rect(tree->root(), "back", red);
    // Placed between the red and green rects, so being drawn last can't be explained by its place
    // in the tree.
    auto* menu = add_node<PopupMenu>(tree->root(), "menu");
    ColorRect* in_menu = rect(menu, "in_menu", white);
    ColorRect* front = rect(tree->root(), "front", green);
    rect(front, "child", blue);
    Control* faded = add_node<Control>(tree->root(), "faded");
    // Zero alpha on a parent must drop its children too, even though the black rect itself is
    // opaque.
    faded->modulate.a = 0;
    rect(faded, "under_faded", black);
    Control* hidden = add_node<Control>(tree->root(), "hidden");
    hidden->visible = false;
    rect(hidden, "under_hidden", grey);
    (void)back;
    (void)in_menu;

    auto rect_colours = [&] {
        std::vector<Color> out;
        // The loop binds to a member of the temporary frame, which keeps the whole frame alive
        // until the loop ends.
        for (auto& it : collect().ui)
            if (it.kind == UiItem::Kind::Rect && it.size == glm::vec2(10, 10)) out.push_back(it.color);
        return out;
    };
    EXPECT_EQ(rect_colours(), (std::vector<Color>{red, green, blue})) << "a closed menu draws nothing";
    menu->popup();
    EXPECT_EQ(rect_colours(), (std::vector<Color>{red, green, blue, white})) << "the open menu and its children on top";
    auto ui = collect().ui;
    // The colour list skips the menu's own background, so its place is checked here: the first
    // panel must come after the green rect, or it would be painted beneath it.
    auto first_panel = std::find_if(ui.begin(), ui.end(), [](const UiItem& it) { return it.kind == UiItem::Kind::Panel; });
    auto green_at = std::find_if(ui.begin(), ui.end(), [&](const UiItem& it) { return it.color == green; });
    ASSERT_NE(first_panel, ui.end());
    EXPECT_GT(first_panel - ui.begin(), green_at - ui.begin());
}

TEST_F(SceneViewTest, ThreeDUnderAControlBranchStillDrawsAndControlsUnderThreeDToo) {
    Control* hud = add_node<Control>(tree->root(), "hud");
    mesh_at(hud, "gizmo", {0, 0, -2});
    Node3D* world = add_node<Node3D>(tree->root(), "world");
    auto* label = add_node<Label>(world, "tag");
    label->text = "hello";
    RenderFrame f = collect();
    EXPECT_EQ(drawn_at(f).size(), 1u);
    ASSERT_EQ(f.ui.size(), 1u);
    EXPECT_EQ(f.ui[0].runs.at(0).text, "hello");
    // Visibility crosses the two kinds of node as well: a hidden control takes its mesh along, a
    // hidden 3D node its label.
    hud->visible = false;
    world->visible = false;
    f = collect();
    EXPECT_TRUE(f.items.empty());
    EXPECT_TRUE(f.ui.empty());
}

// Transforms and rects are kept from frame to frame; every kind of change
// must still reach what is drawn.
TEST_F(SceneViewTest, KeptTransformsAndRectsFollowEveryChange) {
    Node3D* group = add_node<Node3D>(tree->root(), "group");
    Node3D* other = add_node<Node3D>(tree->root(), "other");
    other->position = {0, 2, 0};
    MeshInstance* mi = mesh_at(group, "cat", {1, 0, -5});
    EXPECT_EQ(drawn_at(collect()), (std::vector<glm::vec3>{{1, 0, -5}}));
    EXPECT_EQ(drawn_at(collect()), (std::vector<glm::vec3>{{1, 0, -5}})) << "unchanged";
    group->position.x = 3;  // the parent moves
    EXPECT_EQ(drawn_at(collect()), (std::vector<glm::vec3>{{4, 0, -5}}));
    // The scale appears on the matrix diagonal, as nothing here is rotated.
    mi->scale = {2, 2, 2};  // the node itself changes
    RenderFrame f = collect();
    EXPECT_FLOAT_EQ(f.items.at(0).world[0][0], 2.f);
    // detach_child hands over ownership and the node itself lives on, so mi stays valid after the
    // move. Its own transform is unchanged, so only the new parent can tell that the kept one is
    // stale: (4, 0, -5) becomes (1, 2, -5).
    auto moved = group->detach_child(mi);  // another parent, same own transform
    other->add_child(std::move(moved));
    EXPECT_EQ(drawn_at(collect()), (std::vector<glm::vec3>{{1, 2, -5}}));
    mi->position.z = -60;  // beyond the far distance now: the bounds follow too
    EXPECT_TRUE(collect().items.empty());

    Control* hud = add_node<Control>(tree->root(), "hud");
    hud->full_rect = true;
    auto* box = add_node<ColorRect>(hud, "box");
    // Anchored to the right edge of the full-size parent, the box sits 30 to the left of it: at a
    // width of 1600 that is x = 1570. Its own fields don't change when the screen does.
    box->anchor = {1, 0};
    box->position = {-30, 10};
    box->size = {20, 20};
    auto box_item = [&] {
        // Returns a copy, because the frame ends with the loop; a box that isn't drawn gives a
        // default item.
        for (auto& it : collect().ui)
            if (it.size == glm::vec2(20, 20)) return it;
        return UiItem{};
    };
    EXPECT_EQ(box_item().pos, glm::vec2(tree->view_size.x - 30, 10));
    tree->view_size = {1600, 720};  // a wider screen
    EXPECT_EQ(box_item().pos, glm::vec2(1570, 10));
    EXPECT_EQ(box_item().pos, box->global_rect().pos);
    // The parent's fade multiplies into the colour of the box, whose own fields are left alone.
    hud->modulate.a = 0.5f;
    EXPECT_FLOAT_EQ(box_item().color.a, 0.5f);
}

}  // namespace
}  // namespace plat
