/*
 * Turns JSON scene templates into live node trees and checks the result, then checks the way back
 * from Values to JSON. Fixture tests hand template data to a TemplateLibrary, in memory through
 * put() or as files in a temporary folder, ask it for an instance, and often hang that instance
 * under a SceneTree root so that areas, timers and sound players come alive. Library and tree
 * share one ResourceLibrary, so a mesh or material can be compared by pointer. The Coin script is
 * created by name through the script registry, takes its fields from the template and records the
 * arguments of its collect calls.
 */
#include "platform/scene/scene_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/mixer.h"
#include "platform/render/resources.h"
#include "platform/scene/area.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/script.h"
#include "platform/scene/sound_player.h"
#include "platform/scene/timer.h"
#include "tests/unit/recording_node.h"
#include "tests/unit/subtree_description.h"

namespace plat {
namespace {

using json = nlohmann::json;
using test::add_node;
using ::test::describe;
using test::RecordingNode;
namespace fs = std::filesystem;

// Script that template data names as "loader_coin". A number field and a bool field let tests see
// a value accepted and one refused, such as `past` given the number 1, while the recorded calls
// show which instance a signal reached and with what arguments.
class Coin : public Script {
public:
    Coin() {
        // Ties a name to the member itself, so "speed": 4 in a template ends up in this double.
        // The names are bound in the constructor and so exist before a field can be applied.
        field("speed", speed);
        field("past", past);
        // The lambda captures `this`, so the operation writes into the Coin that declared it. A
        // copied instance therefore needs a Coin of its own; sharing one would mix the recorded
        // calls of two nodes.
        op("collect", [this](const Args& a) {
            collected.push_back(a);
            return Value{};
        });
    }
    double speed = 0;
    bool past = false;
    // One entry per call, in call order. Within an entry the emitted arguments come first and the
    // connection's binds follow.
    std::vector<Args> collected;
};

// A namespace-scope initialiser, so the name is registered before a test body asks for it. The
// factory makes a new Coin at each request, which keeps two nodes from sharing a script.
const bool kRegistered = [] {
    ScriptRegistry::instance().add("loader_coin", [] { return std::make_unique<Coin>(); });
    return true;
}();

// Template data written to a fresh folder, read back through the library.
class SceneLoaderTest : public testing::Test {
protected:
    // The folder name joins the process id and the test name, so parallel runs and different tests
    // don't read each other's templates. The order matters: the folder comes first, then the
    // library that reads from it, then the tree, whose services are plain pointers to the library
    // and the resources.
    SceneLoaderTest() {
        dir = fs::temp_directory_path() /
              ("scene_loader_test_" + std::to_string(::getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        lib = std::make_unique<TemplateLibrary>(dir.string(), &resources);
        Services s;
        s.resources = &resources;
        s.templates = lib.get();
        tree = std::make_unique<SceneTree>(s);
    }
    ~SceneLoaderTest() override {
        // The tree goes while the library and resources its services point to are still alive, and
        // before the folder is removed.
        tree.reset();
        // With an error_code, remove_all reports a failure instead of throwing. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void write(const std::string& name, const std::string& text) {
        fs::path p = dir / (name + ".json");
        // A template name may contain a slash: "objects/box" becomes objects/box.json, and the
        // stream can't create the missing folder by itself.
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the library looks for it.
        std::ofstream(p) << text;
    }
    // Builds an instance and gives it to the root, which owns it from then on; the returned
    // pointer is just for looking. It is null when the library builds nothing. Tests that need an
    // instance outside the tree call lib->instance() themselves.
    Node* place(const std::string& name) {
        auto n = lib->instance(name);
        return n ? tree->root()->add_child(std::move(n)) : nullptr;
    }
    // Null for a null node, a node without a script and a script of another class, so a caller can
    // assert on one pointer.
    static Coin* coin(Node* n) { return n ? dynamic_cast<Coin*>(n->script()) : nullptr; }

    fs::path dir;
    ResourceLibrary resources;
    std::unique_ptr<TemplateLibrary> lib;
    std::unique_ptr<SceneTree> tree;
};

TEST_F(SceneLoaderTest, BuildsNodesOfEveryKindWithTheirProperties) {
    auto mesh = std::make_shared<Mesh>();
    // Registered before the instance is built, so that the name "cube" resolves to this very mesh.
    // The test later compares look->mesh with the same pointer.
    resources.put_mesh("cube", mesh);
    lib->put("level", json::parse(R"({"name": "level", "children": [
        {"name": "pickup", "type": "Area", "props": {"layer": 2, "mask": 5, "position": [1, 2, 3]},
         "children": [{"name": "shape", "type": "Shape", "props": {"radius": 0.3}}]},
        {"name": "look", "type": "MeshInstance", "props": {"mesh": "cube", "materials": ["metal", "glass"]}},
        {"name": "eye", "type": "Camera", "props": {"far": 40, "current": true}},
        {"name": "fuse", "type": "Timer", "props": {"wait_time": 2.5, "one_shot": false}},
        {"name": "title", "type": "Label", "props": {"text": "_HELLO", "position": [10, 20], "anchor": [1, 0]}},
        {"name": "menu", "type": "PopupMenu", "props": {"items": [{"id": 4, "text": "A"}, {"id": 9, "text": "B"}]}},
        {"name": "hidden", "visible": false, "pause": "process"}]})"));
    Node* level = place("level");
    ASSERT_NE(level, nullptr);
    // Children must keep the order of the JSON array; the names are gathered to compare the whole
    // sequence at once.
    std::vector<std::string> names;
    for (auto& c : level->children()) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"pickup", "look", "eye", "fuse", "title", "menu", "hidden"}));

    auto* pickup = level->get<Area>("pickup");
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->layer, 2u);
    EXPECT_EQ(pickup->mask, 5u);
    EXPECT_EQ(pickup->position, glm::vec3(1, 2, 3));
    auto* shape = level->get<Shape>("pickup/shape");
    ASSERT_NE(shape, nullptr);
    // The data gives a radius and no form, and the shape is a sphere.
    EXPECT_EQ(shape->form, Shape::Form::Sphere);
    EXPECT_FLOAT_EQ(shape->radius, 0.3f);

    auto* look = level->get<MeshInstance>("look");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->mesh, mesh);
    // An assertion, not an expectation: the next line indexes the vector, so a shorter list has to
    // stop the test here.
    ASSERT_EQ(look->materials.size(), 2u);
    EXPECT_EQ(look->materials[1], resources.material("glass")) << "materials are the shared ones";

    auto* eye = level->get<Camera>("eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_FLOAT_EQ(eye->far_dist, 40);
    EXPECT_TRUE(eye->current);
    auto* fuse = level->get<Timer>("fuse");
    ASSERT_NE(fuse, nullptr);
    EXPECT_DOUBLE_EQ(fuse->wait_time, 2.5);
    EXPECT_FALSE(fuse->one_shot);
    auto* title = level->get<Label>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "_HELLO");
    // The same "position" key holds two numbers here and three on the Area. The array's length
    // decides whether it is read as a vec2 or a vec3.
    EXPECT_EQ(title->position, glm::vec2(10, 20));
    EXPECT_EQ(title->anchor, glm::vec2(1, 0));
    auto* menu = level->get<PopupMenu>("menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), 2u);
    EXPECT_EQ(menu->items[1].id, 9);
    EXPECT_EQ(menu->items[1].text, "B");
    Node* hidden = level->get_node("hidden");
    EXPECT_FALSE(hidden->visible);
    EXPECT_EQ(hidden->pause_mode, PauseMode::Process);
    // An entry without "type" becomes a plain Node. Its "visible" and "pause" keys stand beside
    // "props", not inside it.
    EXPECT_STREQ(hidden->kind(), "Node");
}

// Field routing: a name the script declares goes to the script's member, while other fields and
// unclaimed props are kept on the node. "type" inside "fields" is ordinary data and doesn't choose
// the node's kind. Numbers are kept as doubles, so 10 compares equal to Value(10.0).
TEST_F(SceneLoaderTest, FieldsGoToTheScriptAndTheRestStaysOnTheNode) {
    lib->put("coin", json::parse(R"({"script": "loader_coin",
        "fields": {"speed": 4, "past": true, "type": "gold", "value": 10},
        "props": {"worth": 3}})"));
    Node* n = place("coin");
    ASSERT_NE(coin(n), nullptr);
    EXPECT_DOUBLE_EQ(coin(n)->speed, 4);
    EXPECT_TRUE(coin(n)->past);
    EXPECT_EQ(n->field("type"), Value(std::string("gold")));
    EXPECT_EQ(n->field("value"), Value(10.0));
    EXPECT_EQ(n->field("worth"), Value(3.0)) << "a prop nothing claims is kept too";
    // A second copy on the node would go stale as soon as the script changed its own `speed`, so
    // the node's map must not hold the name.
    EXPECT_EQ(n->fields.count("speed"), 0u) << "claimed by the script, not copied";
    // The second argument is handed back when neither script nor node knows the name.
    EXPECT_EQ(n->field("missing", 7.0), Value(7.0));
}

TEST_F(SceneLoaderTest, ConnectionsReachOperationsWithTheirBinds) {
    lib->put("stage", json::parse(R"({"children": [
        {"name": "coin", "script": "loader_coin",
         "connect": [{"signal": "self", "method": "collect", "binds": [5]}]},
        {"name": "button", "type": "Button",
         "connect": [{"signal": "pressed", "to": "../coin", "method": "collect", "binds": [1, "x", [1, 2, 3]]},
                     {"signal": "pressed", "to": "../coin", "method": "collect"}]}]})"));
    Node* stage = place("stage");
    Coin* c = coin(stage->get_node("coin"));
    ASSERT_NE(c, nullptr);
    // Two connections listen to "pressed", and they run in the order listed. The first call gets
    // the emitted true followed by its binds 1, "x" and [1, 2, 3], where the three numbers arrive
    // as a vec3: four arguments in all. The second has no binds and gets just true.
    stage->get_node("button")->emit("pressed", {true});
    ASSERT_EQ(c->collected.size(), 2u);
    EXPECT_EQ(c->collected[0], (Args{true, 1.0, std::string("x"), glm::vec3(1, 2, 3)}));
    EXPECT_EQ(c->collected[1], (Args{true}));
    stage->get_node("coin")->emit("self");  // no target: the node itself
    ASSERT_EQ(c->collected.size(), 3u);
    // Nothing was emitted along with "self", so the bind 5 is the whole argument list.
    EXPECT_EQ(c->collected[2], (Args{5.0}));
}

TEST_F(SceneLoaderTest, InstancesInheritTheirTemplateAndOverrideParts) {
    lib->put("coin", json::parse(R"({"name": "coin", "type": "Area", "script": "loader_coin",
        "props": {"layer": 2, "mask": 1}, "fields": {"speed": 1},
        "children": [{"name": "shape", "type": "Shape", "props": {"radius": 0.2}},
                     {"name": "look", "type": "Node3D"}]})"));
    // Derives "gold" from "coin" and touches each kind of part. The mask goes from 1 to 4 and the
    // speed from 1 to 9, while layer 2 is inherited. The "sparkle" override names a child that
    // this same template adds, so overrides have to be applied after own children are in place.
    // The "nowhere" path matches no node and must not keep the instance from being built.
    lib->put("gold", json::parse(R"({"instance": "coin", "name": "gold",
        "props": {"mask": 4}, "fields": {"speed": 9},
        "children": [{"name": "sparkle", "type": "Node3D"}],
        "override": {"shape": {"props": {"radius": 0.6}},
                     "look": {"visible": false, "fields": {"tint": "ffd700"}},
                     "sparkle": {"props": {"position": [0, 1, 0]}},
                     "nowhere": {"visible": false}}})"));
    Node* g = place("gold");
    ASSERT_NE(g, nullptr);
    auto* area = dynamic_cast<Area*>(g);
    ASSERT_NE(area, nullptr) << "the kind comes from the template";
    EXPECT_EQ(g->name, "gold");
    EXPECT_EQ(area->layer, 2u);
    EXPECT_EQ(area->mask, 4u);
    EXPECT_DOUBLE_EQ(coin(g)->speed, 9);
    EXPECT_FLOAT_EQ(g->get<Shape>("shape")->radius, 0.6f);
    EXPECT_FALSE(g->get_node("look")->visible);
    EXPECT_EQ(g->get_node("look")->field("tint"), Value(std::string("ffd700")));
    std::vector<std::string> names;
    for (auto& c : g->children()) names.push_back(c->name);
    EXPECT_EQ(names, (std::vector<std::string>{"shape", "look", "sparkle"})) << "own children come after";
    EXPECT_EQ(g->get<Node3D>("sparkle")->position, glm::vec3(0, 1, 0));

    // The template itself is untouched, and each instance is a fresh subtree.
    Node* plain = place("coin");
    // This plain coin is made after a gold one, so a radius of 0.6 here would mean that the
    // override had been written into the shared template.
    EXPECT_FLOAT_EQ(plain->get<Shape>("shape")->radius, 0.2f);
    EXPECT_TRUE(plain->get_node("look")->visible);
    EXPECT_DOUBLE_EQ(coin(plain)->speed, 1);
    Node* again = place("gold");
    EXPECT_NE(again->get_node("shape"), g->get_node("shape"));
    EXPECT_NE(coin(again), coin(g));
    // `again` already exists when `g` is changed. Its values staying at 9 and 0.6 shows that the
    // two hold no script or shape in common.
    coin(g)->speed = 100;
    g->get<Shape>("shape")->radius = 5;
    EXPECT_DOUBLE_EQ(coin(again)->speed, 9);
    EXPECT_FLOAT_EQ(again->get<Shape>("shape")->radius, 0.6f);
}

// Instances are copies of one prepared subtree: whatever happens to one of
// them (its script, its animations, its clips, its wiring, its properties)
// reaches neither the template nor any other instance.
TEST_F(SceneLoaderTest, EachInstanceIsItsOwnCopyOfThePreparedTemplate) {
    // "past" is given the number 1, which a bool field refuses. The refusal must come out the same
    // in each copy: the script keeps false and the node keeps the 1.
    lib->put("coin", json::parse(R"({"type": "Area", "script": "loader_coin",
        "props": {"layer": 2, "mask": 1, "position": [0, 0, 3]},
        "fields": {"speed": 4, "past": 1, "kind": "gold"},
        "connect": [{"signal": "picked", "method": "collect", "binds": [7]}],
        "children": [
            {"name": "shape", "type": "Shape", "props": {"radius": 0.2}},
            {"name": "Tween", "type": "Interpolator"},
            {"name": "Clips", "type": "ClipPlayer", "props": {"clips": {"spin": {"length": 1,
                "tracks": [{"target": ".", "property": "x", "keys": [[0, 0], [1, 2]]}]}}}},
            {"name": "fuse", "type": "Timer", "props": {"wait_time": 0.5}},
            {"name": "tag", "type": "Label", "props": {"text": "a"}},
            {"name": "tap", "type": "Button"}]})"));
    lib->put("pair", json::parse(R"({"children": [{"name": "c", "instance": "coin",
        "fields": {"speed": 6}, "override": {"shape": {"props": {"radius": 0.4}}}}]})"));

    Node* a = place("coin");
    Node* b = place("coin");
    ASSERT_TRUE(a && b);
    EXPECT_NE(coin(a), coin(b));
    for (Node* n : {a, b}) {
        // A copied script must point back at its own copy of the node. A pointer left on the
        // prepared subtree would make hooks act on a node that isn't in play.
        EXPECT_EQ(coin(n)->node, n);
        EXPECT_DOUBLE_EQ(coin(n)->speed, 4);
        EXPECT_FALSE(coin(n)->past);
        EXPECT_EQ(n->fields.at("past"), Value(1.0)) << "a value the script field refused stays on the node";
        EXPECT_EQ(n->field("kind"), Value(std::string("gold")));
    }
    // The instance is a temporary that lives to the end of this statement, long enough for the
    // shape found inside it to be read.
    EXPECT_FLOAT_EQ(lib->instance("pair")->get<Shape>("c/shape")->radius, 0.4f);
    EXPECT_DOUBLE_EQ(coin(lib->instance("pair")->get_node("c"))->speed, 6);

    // Change everything that can change on `a`.
    auto* area_a = static_cast<Area*>(a);
    coin(a)->speed = 100;
    a->fields["kind"] = std::string("lead");
    area_a->mask = 8;
    // A second connection, with the bind 1, next to the one from the template. One "picked" from
    // `a` must later produce two calls, while other instances keep their single connection.
    a->connect("picked", ".", "collect", {1.0});
    a->get<Shape>("shape")->radius = 3;
    a->get<Label>("tag")->text = "changed";
    a->get<ClipPlayer>("Clips")->clips["spin"].length = 9;
    a->get<ClipPlayer>("Clips")->play("spin");
    a->get<Timer>("fuse")->start();
    auto* tween_a = a->get<Interpolator>("Tween");
    tween_a->interpolate(a, "z", 3.0, 10.0, 1.0);
    tween_a->start();
    a->get_node("tap")->queue_free();
    // A quarter of a second for clip, tween and timer to move, and the frame end at which the
    // queued button leaves. The clip's x runs from 0 to 2 between its keys at 0 and 1 second, so x
    // is 0.25 * 2 = 0.5 afterwards, whatever the changed clip length.
    tree->frame(0.25);

    // `b` was in the tree while `a` was changed and animated; the second entry is made only now.
    // The first would show state shared between instances, the second a template altered through
    // one of them.
    for (Node* other : {b, place("coin")}) {
        SCOPED_TRACE(other == b ? "the other instance" : "a later instance");
        EXPECT_DOUBLE_EQ(coin(other)->speed, 4);
        EXPECT_EQ(other->field("kind"), Value(std::string("gold")));
        EXPECT_EQ(static_cast<Area*>(other)->mask, 1u);
        EXPECT_EQ(other->connections.size(), 1u);
        EXPECT_FLOAT_EQ(other->get<Shape>("shape")->radius, 0.2f);
        EXPECT_EQ(other->get<Label>("tag")->text, "a");
        EXPECT_DOUBLE_EQ(other->get<ClipPlayer>("Clips")->clips.at("spin").length, 1);
        EXPECT_FALSE(other->get<ClipPlayer>("Clips")->is_playing());
        EXPECT_FALSE(other->get<Timer>("fuse")->running());
        EXPECT_EQ(other->get<Interpolator>("Tween")->count(), 0u);
        EXPECT_FALSE(other->get<Interpolator>("Tween")->is_active());
        EXPECT_FLOAT_EQ(static_cast<Node3D*>(other)->position.z, 3) << "nothing animates it";
        EXPECT_NE(other->get_node("tap"), nullptr);
    }
    // The call that started the tween names no curve, so the test asks just that z has left 3 on
    // its way to 10.
    EXPECT_GT(area_a->position.z, 3.f) << "a's own animation runs";
    EXPECT_FLOAT_EQ(area_a->position.x, 0.5f) << "a's own clip runs";

    // Reports reach each instance's own script, with its own wiring.
    b->emit("picked");
    ASSERT_EQ(coin(b)->collected.size(), 1u);
    EXPECT_EQ(coin(b)->collected[0], (Args{7.0}));
    EXPECT_TRUE(coin(a)->collected.empty());
    a->emit("picked");
    EXPECT_EQ(coin(a)->collected.size(), 2u);
    EXPECT_EQ(coin(b)->collected.size(), 1u);

    // Overlaps are each instance's own too: both shapes register with their own area.
    EXPECT_EQ(area_a->shapes.size(), 1u);
    EXPECT_EQ(static_cast<Area*>(b)->shapes.size(), 1u);
    // Two areas under one physics id would be taken for the same body when overlaps are reported.
    EXPECT_NE(area_a->physics_id, static_cast<Area*>(b)->physics_id);
}

// A spare copy is made a few nodes a frame, handed out whole, and is what an
// instance made at that moment would be, whatever happened to the instances
// before it; then the next spare is made, never in the call that follows the
// handing out.
TEST_F(SceneLoaderTest, ASpareCopyIsAFreshInstanceMadeAhead) {
    lib->put("coin", json::parse(R"({"type": "Area", "script": "loader_coin",
        "props": {"layer": 2, "mask": 1, "position": [0, 0, 3]},
        "fields": {"speed": 4, "kind": "gold"},
        "connect": [{"signal": "picked", "method": "collect", "binds": [7]}],
        "children": [
            {"name": "shape", "type": "Shape", "props": {"radius": 0.2}},
            {"name": "Tween", "type": "Interpolator"},
            {"name": "fuse", "type": "Timer", "props": {"wait_time": 0.5}},
            {"name": "row", "children": [{"name": "a", "type": "Label", "props": {"text": "x"}},
                                         {"name": "b", "script": "loader_coin", "fields": {"speed": 2}}]}]})"));
    // The description of an untouched instance, taken before anything is changed. Later copies,
    // spare or not, are compared with it as a whole instead of property by property.
    const json fresh = describe(*lib->instance("coin"));

    // An instance in play, changed in every way it can be, and taken apart.
    Node* played = place("coin");
    coin(played)->speed = 100;
    coin(played->get_node("row/b"))->past = true;
    played->fields["kind"] = std::string("lead");
    static_cast<Area*>(played)->mask = 8;
    played->get<Timer>("fuse")->start();
    played->get<Interpolator>("Tween")->interpolate(played, "z", 3.0, 10.0, 1.0);
    played->get<Interpolator>("Tween")->start();
    played->get_node("row/a")->queue_free();
    played->get_node("shape")->queue_free();
    tree->frame(0.25);

    ASSERT_FALSE(lib->has_spare("coin"));
    // Asking for a spare only notes the wish, and copy_ahead() does the copying. The result tells
    // whether the template is known, which the next line checks with a name that isn't.
    ASSERT_TRUE(lib->keep_spare("coin"));
    EXPECT_FALSE(lib->keep_spare("no such template"));
    // Seven nodes, three a call: complete at the third.
    for (int call = 1; call <= 3; ++call) {
        // The seven nodes are the coin, shape, Tween, fuse, row, a and b, copied as 3, 3 and 1.
        // Checked before each call, so a half-made copy must never count as a spare.
        EXPECT_FALSE(lib->has_spare("coin")) << call;
        lib->copy_ahead(3);
    }
    EXPECT_TRUE(lib->has_spare("coin"));
    EXPECT_EQ(lib->nodes_copied_ahead(), 7u);

    auto spare = lib->instance("coin");
    ASSERT_TRUE(spare);
    EXPECT_FALSE(lib->has_spare("coin")) << "handed out";
    EXPECT_EQ(describe(*spare), fresh);
    EXPECT_EQ(coin(spare.get())->node, spare.get());
    // The script two levels down needs the same care as the one on top: its node pointer must lead
    // into the spare, not the prepared subtree.
    EXPECT_EQ(coin(spare->get_node("row/b"))->node, spare->get_node("row/b"));
    Node* placed = tree->root()->add_child(std::move(spare));
    EXPECT_EQ(static_cast<Area*>(placed)->shapes.size(), 1u);
    placed->emit("picked");
    ASSERT_EQ(coin(placed)->collected.size(), 1u);
    EXPECT_EQ(coin(placed)->collected[0], (Args{7.0}));
    EXPECT_TRUE(coin(played)->collected.empty());

    // With no spare, an instance is copied at once, as before.
    EXPECT_EQ(describe(*lib->instance("coin")), fresh);

    // The running count of copied nodes shows whether a call did any work. It must stand still in
    // the first call after a spare was handed out and move in the second.
    const size_t before = lib->nodes_copied_ahead();
    lib->copy_ahead(100);
    EXPECT_EQ(lib->nodes_copied_ahead(), before) << "the call after a handing out does nothing";
    lib->copy_ahead(100);
    EXPECT_TRUE(lib->has_spare("coin"));
    EXPECT_EQ(describe(*lib->instance("coin")), fresh);

    // New data for the template: the next spare is made from it.
    lib->copy_ahead(100);
    lib->copy_ahead(100);
    ASSERT_TRUE(lib->has_spare("coin"));
    // Replacing the data must drop the finished spare at once. Otherwise the next instance would
    // still be the old coin, with its script and children.
    lib->put("coin", json::parse(R"({"type": "Area", "props": {"layer": 4}})"));
    EXPECT_FALSE(lib->has_spare("coin"));
    lib->copy_ahead(100);
    auto renewed = lib->instance("coin");
    // build() makes a subtree straight from JSON without a template name, which gives an
    // independent picture of what the new data means.
    EXPECT_EQ(describe(*renewed), describe(*lib->build(json::parse(R"({"type": "Area", "props": {"layer": 4}})"))));
}

TEST_F(SceneLoaderTest, OverridesReachIntoNestedInstances) {
    lib->put("coin", json::parse(R"({"type": "Area", "children": [
        {"name": "shape", "type": "Shape", "props": {"radius": 0.2}}]})"));
    lib->put("row", json::parse(R"({"children": [
        {"name": "c1", "instance": "coin"},
        {"name": "c2", "instance": "coin", "override": {"shape": {"props": {"disabled": true}}}}]})"));
    // The path "row/c1/shape" crosses two instance borders, from segment into row and from row
    // into coin. Only c1's shape gets 0.9; c2's keeps 0.2 from coin and its disabled flag from
    // row, so overrides at different depths must add up.
    lib->put("segment", json::parse(R"({"children": [{"name": "row", "instance": "row"}],
        "override": {"row/c1/shape": {"props": {"radius": 0.9}},
                     "row/c2": {"connect": [{"signal": "area_entered", "to": "..", "method": "hit"}]}}})"));
    Node* seg = place("segment");
    ASSERT_NE(seg, nullptr);
    EXPECT_FLOAT_EQ(seg->get<Shape>("row/c1/shape")->radius, 0.9f);
    EXPECT_FLOAT_EQ(seg->get<Shape>("row/c2/shape")->radius, 0.2f);
    EXPECT_TRUE(seg->get<Shape>("row/c2/shape")->disabled);
    EXPECT_FALSE(seg->get<Shape>("row/c1/shape")->disabled);
    ASSERT_EQ(seg->get_node("row/c2")->connections.size(), 1u);
    EXPECT_EQ(seg->get_node("row/c2")->connections[0].method, "hit");
}

TEST_F(SceneLoaderTest, ReadsTemplatesFromTheScenesFolderOnce) {
    // Goes through a file because the comment inside has to be accepted by the library's own
    // reading; json::parse as called elsewhere here would reject it.
    write("objects/box", R"({
        // comments are allowed in scene data
        "type": "Node3D", "props": {"position": [0, 0, 7]}})");
    ASSERT_TRUE(lib->has("objects/box"));
    Node* b = place("objects/box");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<Node3D*>(b)->position.z, 7);
    // Rewrites the file after its first use. z stays 7 and not 1, since the kept data is used and
    // the disk isn't read again.
    write("objects/box", R"({"type": "Node3D", "props": {"position": [0, 0, 1]}})");
    Node* again = place("objects/box");
    EXPECT_EQ(static_cast<Node3D*>(again)->position.z, 7) << "parsed once, then kept";
}

TEST_F(SceneLoaderTest, BadTemplatesBuildNothingAndSayWhy) {
    write("broken", R"({"type": "Node", )");
    write("list", R"([1, 2])");
    write("outside", R"({"type": "Node"})");
    struct Case {
        std::string name;
        // Text that last_error() must contain; when empty, the message isn't checked, just the
        // refusal.
        std::string error_has;
    };
    const Case cases[] = {
        {"missing", "missing"},
        {"broken", "broken"},
        {"list", "list"},
        {"../outside", ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(lib->has(c.name));
        EXPECT_EQ(lib->instance(c.name), nullptr);
        if (!c.error_has.empty()) {
            EXPECT_NE(lib->last_error().find(c.error_has), std::string::npos) << lib->last_error();
        }
    }

    lib->put("odd", json::parse(R"({"type": "Gizmo"})"));
    EXPECT_EQ(lib->instance("odd"), nullptr);
    EXPECT_NE(lib->last_error().find("Gizmo"), std::string::npos);

    lib->put("loop", json::parse(R"({"instance": "loop"})"));
    EXPECT_EQ(lib->instance("loop"), nullptr) << "a template that instances itself ends";

    // A fault costs only the part it is in. The unknown script leaves the node without one, the
    // child of unknown kind is dropped, and its neighbours on both sides remain, so two children
    // are left and "also_good" moves up to index 1.
    lib->put("partial", json::parse(R"({"script": "no_such_script", "children": [
        {"name": "good"}, {"name": "bad", "type": "Gizmo"}, {"name": "also_good"}]})"));
    auto p = lib->instance("partial");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->script(), nullptr);
    ASSERT_EQ(p->children().size(), 2u);
    EXPECT_EQ(p->children()[1]->name, "also_good");
}

TEST_F(SceneLoaderTest, ExtraKindsCanBeAdded) {
    // A kind added by name is built by the given factory, and props the node itself declares, here
    // `level` and `label`, are applied as for built-in kinds.
    lib->add_kind("Recorder", [] { return std::make_unique<RecordingNode>(); });
    lib->put("rec", json::parse(R"({"type": "Recorder", "props": {"level": 2.5, "label": "x"}})"));
    auto n = lib->instance("rec");
    auto* r = dynamic_cast<RecordingNode*>(n.get());
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->level, 2.5);
    EXPECT_EQ(r->label, "x");
    EXPECT_EQ(lib->make("Nothing"), nullptr);
}

TEST_F(SceneLoaderTest, SoundPlayersFromSceneDataPlayThroughTheMixer) {
    Mixer mixer;  // no device: advanced by hand
    ASSERT_TRUE(mixer.load_pcm("beep", std::vector<float>(4410, 0.5f), 44100));  // 0.1 s
    // Set before the jukebox is placed: autoplay starts on entering the tree and needs the mixer
    // by then.
    tree->services().mixer = &mixer;
    lib->put("jukebox", json::parse(R"({"children": [
        {"name": "beep", "type": "SoundPlayer", "props": {"stream": "beep", "autoplay": true, "volume_db": -6}},
        {"name": "hum", "type": "SoundPlayer", "props": {"stream": "beep", "loop": true}}]})"));
    Node* box = place("jukebox");
    auto* beep = box->get<SoundPlayer>("beep");
    auto* hum = box->get<SoundPlayer>("hum");
    ASSERT_TRUE(beep && hum);
    EXPECT_TRUE(beep->playing()) << "autoplay starts on entering the tree";
    EXPECT_FALSE(hum->playing());
    EXPECT_FLOAT_EQ(beep->volume_db, -6);
    ASSERT_TRUE(hum->call("play"));
    // Half a second is five times the length of the sound, so the one-off voice has ended for
    // certain and the loop has wrapped several times.
    mixer.advance(0.5);
    EXPECT_FALSE(beep->playing()) << "a one-off sound ends";
    EXPECT_TRUE(hum->playing()) << "a looping one goes on";
    // The mixer is local and ends with this body, before the fixture's tree does, so the players
    // using it are destroyed here first.
    test::destroy_now(box);  // leaving the tree silences it
    bool any = false;
    for (int v = 0; v < Mixer::kMaxVoices; ++v) any = any || mixer.playing(v);
    EXPECT_FALSE(any);
}

TEST(ValueToJson, WritesValuesAsSceneDataDoes) {
    ResourceLibrary res;
    Services s;
    s.resources = &res;
    // References are written as paths, so the table needs a node that really sits in a tree.
    SceneTree tree(s);
    Node* hud = add_node<Node>(tree.root(), "HUD");
    struct Case {
        Value v;
        json j;
    };
    // The fractions used are exact in float as well as double, so widening a vector's components
    // to JSON numbers doesn't disturb the comparison.
    const Case cases[] = {
        {Value{}, nullptr},
        {true, true},
        {3.0, 3},
        {-2.0, -2},
        {1.5, 1.5},
        {std::string("hi"), "hi"},
        {glm::vec3(1, 2, 3), json::array({1.0, 2.0, 3.0})},
        {glm::vec2(0.5f, 4), json::array({0.5, 4.0})},
        {Color{1, 0, 0.5f, 1}, json::array({1.0, 0.0, 0.5, 1.0})},
        {ref(hud), "/root/HUD"},
        {ref(nullptr), nullptr},
    };
    for (const auto& c : cases) {
        json got = value_to_json(c.v);
        EXPECT_EQ(got, c.j) << got.dump();
    }
    // JSON equality treats 3 and 3.0 as the same, so the table above can't see the difference;
    // this asks for the stored number type.
    EXPECT_TRUE(value_to_json(3.0).is_number_integer()) << "whole numbers are written without a fraction";
    // What scene data can say comes back unchanged.
    for (const Value& v : {Value(2.0), Value(0.25), Value(std::string("t")), Value(glm::vec3(1, -2, 3)),
                           Value(glm::vec2(5, 6)), Value(Color{0.5f, 0.25f, 1, 0.75f}), Value(false)})
        EXPECT_EQ(json_to_value(value_to_json(v)), v);
    double nan = std::nan("");
    // NaN equals no whole number, so it must take the floating-point branch and not be turned into
    // an integer.
    EXPECT_TRUE(value_to_json(nan).is_number_float());
}

}  // namespace
}  // namespace plat
