/*
 * Runs a scene tree frame by frame and checks how bodies move, which area overlaps are reported,
 * and which area the pointer picks. Areas made by the fixture send their entered and exited
 * signals to one Reports node, which turns each into a line of text. A test changes the scene,
 * calls step() and then take(), which empties the list, so each expectation covers only what was
 * reported since the last take(). The order of the lines is part of most expectations.
 */
#include "platform/scene/physics_world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

#include "platform/render/resources.h"
#include "platform/scene/area.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/script.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using test::add_node;
using test::destroy_now;
using Lines = std::vector<std::string>;

// Hears every area report as "<watcher> + <other>" or "<watcher> - <other>",
// written down the moment it arrives (the other area may be gone later).
class Reports : public Node {
public:
    Lines lines;
    // Optional handler, run after the line is stored, so a handler that removes nodes sees its own
    // report listed before those it causes.
    std::function<void(const std::string& watcher, Node* other, bool begin)> on_report;
    // Takes the two signal methods and passes other names on to Node. Argument 0 is the other
    // area, and argument 1 is the watcher's name, bound when the signal was connected.
    bool call_builtin(std::string_view method, const Args& args, Value* result) override {
        bool begin = method == "entered";
        if (!begin && method != "exited") return Node::call_builtin(method, args, result);
        Node* other = as_node(args.at(0));
        std::string watcher = as_string(args.at(1));
        lines.push_back(watcher + (begin ? " + " : " - ") + (other ? other->name : "?"));
        if (on_report) {
            // Calls a copy, so a handler that clears or replaces on_report doesn't destroy the
            // function it is running in.
            auto fn = on_report;
            fn(watcher, other, begin);
        }
        return true;
    }
};

// One shape of an area: a box (full size) or a sphere, offset within the area.
struct Outline {
    // The form decides which measure counts: area() copies the radius for a sphere and the size
    // for a box, and ignores the other.
    enum { Box, Sphere } form = Box;
    glm::vec3 size{1};
    float radius = 0.5f;
    glm::vec3 offset{0};
};
Outline box(glm::vec3 size = glm::vec3(1), glm::vec3 offset = glm::vec3(0)) { return {Outline::Box, size, 0, offset}; }
Outline sphere(float r, glm::vec3 offset = glm::vec3(0)) { return {Outline::Sphere, glm::vec3(1), r, offset}; }

class PhysicsTest : public testing::Test {
protected:
    PhysicsTest() {
        Services s;
        s.resources = &resources;
        tree = std::make_unique<SceneTree>(s);
        reports = add_node<Reports>(tree->root(), "reports");
    }
    ~PhysicsTest() override {
        reports->on_report = nullptr;  // handlers hold the test's locals
        tree.reset();
    }

    // An area of one shape under `parent` (the root when null); every area
    // watches layer 1 and is on layer 1 unless told otherwise.
    Area* area(std::string name, glm::vec3 pos, Outline outline = box(), Node* parent = nullptr,
               unsigned layer = 1, unsigned mask = 1) {
        // The area gets its shape and its connections before add_child, so it enters the tree
        // complete and the first step can already report it.
        auto a = std::make_unique<Area>();
        a->name = name;
        a->position = pos;
        a->layer = layer;
        a->mask = mask;
        auto sh = std::make_unique<Shape>();
        sh->name = "shape";
        sh->position = outline.offset;
        if (outline.form == Outline::Sphere) {
            sh->form = Shape::Form::Sphere;
            sh->radius = outline.radius;
        } else {
            sh->size = outline.size;
        }
        a->add_child(std::move(sh));
        // The bound name follows the argument the signal itself carries, which is why Reports
        // finds it at index 1.
        a->connect("area_entered", "/root/reports", "entered", {name});
        a->connect("area_exited", "/root/reports", "exited", {name});
        // The tree takes ownership; the returned pointer is good only until the node is freed.
        return static_cast<Area*>((parent ? parent : tree->root())->add_child(std::move(a)));
    }
    Body* body(std::string name, glm::vec3 pos, glm::vec3 velocity) {
        auto* b = add_node<Body>(tree->root(), std::move(name));
        b->position = pos;
        b->velocity = velocity;
        return b;
    }
    Lines take() {
        // Swapping hands over the lines and leaves the list empty for the next check.
        Lines out;
        out.swap(reports->lines);
        return out;
    }
    void step(int n = 1) {
        // A frame as long as one tick runs one physics step, so n counts steps at whatever rate
        // the tree uses.
        for (int i = 0; i < n; ++i) tree->frame(1.0 / tree->tick_rate());
    }

    // Declared before the tree, which holds a pointer to it, so it is destroyed after the tree.
    ResourceLibrary resources;
    std::unique_ptr<SceneTree> tree;
    Reports* reports;
};

// ---------- bodies ----------

TEST_F(PhysicsTest, BodiesMoveByVelocityTimesTheStepAtEitherRate) {
    for (int rate : {60, 180}) {
        SCOPED_TRACE(rate);
        Services s;
        SceneTree t(s);
        t.set_tick_rate(rate);
        auto* b = add_node<Body>(t.root(), "runner");
        b->velocity = {0, 1.5f, -6};
        // At 60 ticks each frame is one step; at 180 each frame must run three, making 180 steps
        // in the same second.
        for (int i = 0; i < 60; ++i) t.frame(1.0 / 60);  // one second
        EXPECT_EQ(t.physics_steps(), rate);
        EXPECT_NEAR(b->position.z, -6, 1e-4);
        EXPECT_NEAR(b->position.y, 1.5, 1e-4);
        t.frame(0.5 / rate);  // half a step: nothing moves yet
        EXPECT_NEAR(b->position.z, -6, 1e-4);
        // The two halves add up to one step, so the leftover time has to be carried between
        // frames. At rate 60 z goes from -6 to -6.1.
        t.frame(0.5 / rate);
        EXPECT_NEAR(b->position.z, -6 - 6.0 / rate, 1e-4);
    }
}

TEST_F(PhysicsTest, BodiesOfStoppedNodesHoldStillWhilePaused) {
    Body* stopped = body("stopped", {0, 0, 0}, {0, 0, -6});
    Body* menu = body("menu", {0, 0, 0}, {0, 0, -6});
    menu->pause_mode = PauseMode::Process;
    Node* holder = add_node<Node>(tree->root(), "holder");
    holder->pause_mode = PauseMode::Stop;
    auto* inner = add_node<Body>(holder, "inner");
    // The inner body sets no pause mode of its own; it has to take Stop from its holder.
    inner->velocity = {6, 0, 0};
    tree->set_pause(true);
    step(30);
    EXPECT_EQ(stopped->position.z, 0);
    EXPECT_EQ(inner->position.x, 0);
    // Thirty steps are half a second, and 6 units a second for that long gives -3.
    EXPECT_NEAR(menu->position.z, -3, 1e-4);
    tree->set_pause(false);
    step(30);
    // Also -3 and not -6: the time spent paused is not made up afterwards.
    EXPECT_NEAR(stopped->position.z, -3, 1e-4);
    EXPECT_NEAR(inner->position.x, 3, 1e-4);
}

TEST_F(PhysicsTest, BodiesMoveAfterThePhysicsHooksOfTheirStep) {
    // A hook that sets the velocity sees it applied in that very step.
    struct Steer : Script {
        Body* b = nullptr;
        std::vector<float> seen;
        void physics(double) override {
            // Notes the position before setting the velocity, so seen holds where the body stood
            // at the start of each hook.
            seen.push_back(b->position.z);
            b->velocity = {0, 0, -60};
        }
    };
    Body* b = body("b", {0, 0, 0}, {0, 0, 0});
    auto s = std::make_unique<Steer>();
    Steer* steer = s.get();
    steer->b = b;
    b->set_script(std::move(s));
    b->physics_processing = true;
    step(2);
    EXPECT_EQ(steer->seen, (std::vector<float>{0, -1}));
    // This is the check that tells the order. Each move is -60 / 60 = -1, so hook then move gives
    // -2 after two steps. Moving first would use the zero velocity in step one and end at -1, with
    // the same values in seen.
    EXPECT_NEAR(b->position.z, -2, 1e-5);
}

// ---------- overlap tests ----------

TEST_F(PhysicsTest, ShapesOverlapByTheirTrueForm) {
    struct Case {
        const char* what;
        Outline a;
        glm::vec3 a_scale;
        glm::vec3 a_rot;
        Outline b;
        glm::vec3 b_pos;
        bool overlap;
    };
    const glm::vec3 one(1), none(0);
    // The distances sit close to the limit. Spheres at (0.8, 0.8) are 1.13 apart, more than their
    // radii of 0.5 + 0.5, though their bounding boxes meet. A sphere at (0.9, 0.9) is 0.57 from
    // the box corner at (0.5, 0.5) and misses with radius 0.5; at (0.8, 0.8) it is 0.42 away and
    // hits. The box scaled by 3 reaches 1.5, plus 0.5 for the other, which covers 1.9.
    const Case cases[] = {
        {"boxes apart", box(), one, none, box(), {1.1f, 0, 0}, false},
        {"boxes overlapping", box(), one, none, box(), {0.9f, 0, 0}, true},
        {"boxes apart on z only", box(), one, none, box(), {0, 0, 1.2f}, false},
        {"boxes apart on y only", box(), one, none, box(), {0.5f, 1.2f, 0.5f}, false},
        {"spheres touching", sphere(0.5f), one, none, sphere(0.5f), {0.9f, 0, 0}, true},
        {"spheres whose bounds meet but not they", sphere(0.5f), one, none, sphere(0.5f), {0.8f, 0.8f, 0}, false},
        {"sphere near a box corner", box(), one, none, sphere(0.5f), {0.9f, 0.9f, 0}, false},
        {"sphere over a box corner", box(), one, none, sphere(0.5f), {0.8f, 0.8f, 0}, true},
        {"sphere inside a box", box(glm::vec3(4)), one, none, sphere(0.2f), {0.5f, 0, 0}, true},
        {"box inside a box", box(glm::vec3(4)), one, none, box(glm::vec3(0.5f)), {0, 0, 0}, true},
        {"scaled box reaches", box(), glm::vec3(3), none, box(), {1.9f, 0, 0}, true},
        {"scaled sphere reaches", sphere(0.5f), glm::vec3(2), none, sphere(0.5f), {1.4f, 0, 0}, true},
        {"long box turned along z", box({4, 0.2f, 0.2f}), one, {0, 90, 0}, box(glm::vec3(0.2f)), {0, 0, 1.8f}, true},
        {"long box turned away from x", box({4, 0.2f, 0.2f}), one, {0, 90, 0}, box(glm::vec3(0.2f)), {1.8f, 0, 0}, false},
        {"shape offset inside its area", box(one, {3, 0, 0}), one, none, box(), {3.5f, 0, 0}, true},
        {"area origin is not its shape", box(one, {3, 0, 0}), one, none, box(), {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Area* a = area("A", {0, 0, 0}, c.a);
        a->scale = c.a_scale;
        a->rotation = c.a_rot;
        Area* b = area("B", c.b_pos, c.b);
        step();
        Lines got = take();
        if (c.overlap) EXPECT_EQ(got, (Lines{"A + B", "B + A"}));
        else EXPECT_TRUE(got.empty()) << got.front();
        // The query must agree with the reports, for pairs that don't touch as well.
        EXPECT_EQ(tree->physics().overlapping(a).size(), c.overlap ? 1u : 0u);
        destroy_now(a);
        destroy_now(b);
        // Destroying A while the two overlap makes B report an end, which must not leak into the
        // next case.
        take();
    }
}

TEST_F(PhysicsTest, LayersAndMasksChooseWhoHears) {
    struct Case {
        unsigned a_layer, a_mask, b_layer, b_mask;
        Lines heard;
    };
    // An area hears another when its own mask shares a bit with the other's layer, each direction
    // on its own. In the bit set case A's mask 2 meets B's layer 2, and B's mask 1 meets the low
    // bit of A's layer 3.
    const Case cases[] = {
        {1, 1, 1, 1, {"A + B", "B + A"}},
        {1, 2, 2, 0, {"A + B"}},      // A watches B; B watches nothing
        {2, 0, 1, 2, {"B + A"}},
        {1, 4, 2, 8, {}},             // each watches a layer the other is not on
        {3, 2, 2, 1, {"A + B", "B + A"}},  // layers are bit sets
        {0, 1, 1, 0, {"A + B"}},      // on no layer, yet watching
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a_layer << "/" << c.a_mask << " vs " << c.b_layer << "/" << c.b_mask);
        Area* a = area("A", {0, 0, 0}, box(), nullptr, c.a_layer, c.a_mask);
        Area* b = area("B", {0.5f, 0, 0}, box(), nullptr, c.b_layer, c.b_mask);
        step();
        EXPECT_EQ(take(), c.heard);
        b->position.x = 5;
        step();
        Lines ends;
        // Turns "A + B" into "A - B": the sign is at index 2 because the names are one letter
        // long. The loop variable is a copy, so the case keeps its text.
        for (auto l : c.heard) ends.push_back(l.replace(2, 1, "-"));
        EXPECT_EQ(take(), ends) << "the same areas hear the end";
        destroy_now(a);
        destroy_now(b);
    }
}

TEST_F(PhysicsTest, ReportsNameTheOtherAreasNode) {
    Area* a = area("A", {0, 0, 0});
    Area* b = area("B", {0.5f, 0, 0});
    std::vector<std::pair<std::string, Node*>> got;
    // The lines hold only names, so the handler keeps the pointers to show that the very node is
    // passed.
    reports->on_report = [&](const std::string& w, Node* other, bool) { got.push_back({w, other}); };
    step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::pair<std::string, Node*>{"A", b}));
    EXPECT_EQ(got[1], (std::pair<std::string, Node*>{"B", a}));
}

TEST_F(PhysicsTest, OverlapsBeginAndEndOnceEachAsAreasMove) {
    area("wall", {0, 0, 0}, box({1, 1, 1}));
    Body* runner = body("runner", {0, 0, 3}, {0, 0, -30});  // half a unit a step
    area("cat", {0, 0, 0}, sphere(0.25f), runner);
    std::vector<long> begins, ends;
    reports->on_report = [&](const std::string& w, Node*, bool begin) {
        // Wall hears the same overlap, so its reports are filtered out. The step counter is read
        // while the report is being delivered.
        if (w == "cat") (begin ? begins : ends).push_back(tree->physics_steps());
    };
    step(12);  // z from 3 down to -3
    // Touching while the sphere's z is within 0.75 of the wall: after the
    // 5th, 6th and 7th moves (z = 0.5, 0, -0.5); counted from 0 here.
    EXPECT_EQ(begins, (std::vector<long>{4}));
    // The 8th move takes z to -1, beyond 0.75. The counter reads 7 because the step in progress is
    // not counted yet.
    EXPECT_EQ(ends, (std::vector<long>{7}));
}

TEST_F(PhysicsTest, AreaEnteringAlreadyOverlappingReportsAtTheNextStep) {
    area("A", {0, 0, 0});
    step();
    Area* b = area("B", {0.2f, 0, 0});
    EXPECT_TRUE(take().empty()) << "nothing is reported on entering";
    // The query shows the state as of the last step, so a new area has no overlaps until one has
    // run.
    EXPECT_TRUE(tree->physics().overlapping(b).empty());
    step();
    EXPECT_EQ(take(), (Lines{"A + B", "B + A"}));
    step(3);
    EXPECT_TRUE(take().empty()) << "a lasting overlap is reported once";
}

TEST_F(PhysicsTest, RemovedAreaEndsEveryOverlapItHad) {
    area("A", {0, 0, 0});
    area("C", {0, 0.4f, 0});
    Node* holder = add_node<Node>(tree->root(), "holder");
    // B hangs under a holder, so it leaves with its parent and is not itself the node being freed.
    area("B", {0.5f, 0, 0}, box(), holder);
    step();
    take();
    holder->queue_free();
    // queue_free only marks the node, so nothing has ended yet.
    EXPECT_TRUE(take().empty());
    step();  // the removal comes at the end of this frame
    // A and C overlap each other too (0.4 apart on y), and that pair has to stay open without a
    // report.
    EXPECT_EQ(take(), (Lines{"A - B", "C - B"})) << "the removed area itself hears nothing";
    step(2);
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, AreaUnderAQueuedNodeBeginsNothingMore) {
    area("P", {0, 0, 0});
    Node3D* enemy = add_node<Node3D>(tree->root(), "enemy");
    Area* x = area("X", {5, 0, 0}, box(), enemy);
    // Made for a single step: both pointers lead to nodes that are freed at the end of it, so
    // another run of the hook would use them too late.
    struct Killer : Script {
        Node3D* enemy;
        Area* x;
        void physics(double) override {
            enemy->queue_free();
            // Enemy stands at the origin, so 0.5 puts X half inside P's unit box, and only the
            // queued removal keeps the pair from beginning.
            x->position.x = 0.5f;  // moved onto P in the very step it is leaving
        }
    };
    Node* k = add_node<Node>(tree->root(), "killer");
    auto s = std::make_unique<Killer>();
    s->enemy = enemy;
    s->x = x;
    k->set_script(std::move(s));
    k->physics_processing = true;
    step();
    EXPECT_TRUE(take().empty()) << "no overlap begins with an area on its way out";
    // Shows that the removal did happen in this frame, so the silence above wasn't for a node that
    // stayed.
    EXPECT_EQ(tree->root()->find_child("enemy"), nullptr);
}

TEST_F(PhysicsTest, AreaDestroyedOutrightStillEndsItsOverlaps) {
    area("A", {0, 0, 0});
    Area* b = area("B", {0.5f, 0, 0});
    step();
    take();
    destroy_now(b);
    // No step lies between the destruction and this check: the end is reported at once, not at the
    // next step.
    EXPECT_EQ(take(), (Lines{"A - B"}));
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, AreaRemovedInsideAReportGetsBalancedReports) {
    // "A + B" makes A's handler drop B at once: B never hears its begin, A
    // hears the end straight away, and nothing follows.
    area("A", {0, 0, 0});
    Area* b = area("B", {0.5f, 0, 0});
    area("C", {0, 0, 0.3f});
    // The handler removes an area while the step is still handing out reports, so reports still
    // due for B have to be dropped.
    reports->on_report = [&](const std::string& w, Node* other, bool begin) {
        if (w == "A" && other == b && begin) {
            destroy_now(b);
            // Cleared so that no later report is compared with the address of a freed node.
            b = nullptr;
        }
    };
    step();
    Lines got = take();
    std::map<std::string, int> balance;
    // Drops the sign from the key, so "A + B" and "A - B" both count under "AB". Zero means each
    // begin had its end, and 1 means the overlap is still open.
    for (auto& l : got) balance[l.substr(0, 1) + l.substr(4)] += l[2] == '+' ? 1 : -1;
    EXPECT_EQ(balance["AB"], 0);
    EXPECT_EQ(balance["BA"], 0);
    EXPECT_EQ(balance["AC"], 1);
    EXPECT_EQ(balance["CA"], 1);
    EXPECT_EQ(got.front(), "A + B");
    EXPECT_EQ(got[1], "A - B");
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(PhysicsTest, WatcherThatStopsMonitoringHearsTheEnd) {
    // A watches layer 2, where B is, and B watches nothing, so only A has reports to send.
    Area* a = area("A", {0, 0, 0}, box(), nullptr, 1, 2);
    area("B", {0.5f, 0, 0}, box(), nullptr, 2, 0);
    step();
    EXPECT_EQ(take(), (Lines{"A + B"}));
    a->monitoring = false;
    step();
    EXPECT_EQ(take(), (Lines{"A - B"}));
    a->monitoring = true;
    step();
    // Nothing moved, yet the overlap begins anew, because switching monitoring off had ended it.
    EXPECT_EQ(take(), (Lines{"A + B"}));
    a->mask = 0;  // stops watching B's layer
    step();
    EXPECT_EQ(take(), (Lines{"A - B"}));
}

TEST_F(PhysicsTest, DisabledShapeEndsTheOverlap) {
    Area* a = area("A", {0, 0, 0});
    area("B", {0.5f, 0, 0});
    step();
    take();
    a->get<Shape>("shape")->disabled = true;
    step();
    // Both watchers hear the end, since a disabled shape takes A out of the overlap for B as well.
    EXPECT_EQ(take(), (Lines{"A - B", "B - A"}));
    a->get<Shape>("shape")->disabled = false;
    step();
    EXPECT_EQ(take(), (Lines{"A + B", "B + A"}));
}

// An area's boxes are kept from step to step while nothing moved: every
// change that moves or resizes a shape, however far up the tree, is seen.
TEST_F(PhysicsTest, KeptBoxesFollowEveryChangeOfTheShapes) {
    Node3D* holder = add_node<Node3D>(tree->root(), "holder");
    Node* plain = add_node<Node>(holder, "plain");  // not 3D: transforms pass through it
    // The area hangs two levels below the holder with a plain node between, so a change to the
    // holder has to reach the shape through a node without a transform.
    Area* a = area("a", {0, 0, 0}, box(), plain);
    area("b", {0, 0, 3});
    step();
    EXPECT_EQ(take(), Lines{});
    Shape* shape = a->get<Shape>("shape");
    // Each undo must bring the areas apart again, or the next change would find the overlap
    // already open and report no begin.
    struct Change {
        const char* what;
        std::function<void()> apply, undo;
    };
    // The unit boxes are 3 apart and meet when their centres come within 1 on z, so a move of 2.5
    // is enough. Turning 90 degrees about x carries the area's y of 2.5 onto z. Growing by 6 gives
    // the box a reach of 3, and with b's 0.5 that passes the distance of 3.
    const Change changes[] = {
        {"the holder two levels up moves", [&] { holder->position.z = 2.5f; }, [&] { holder->position.z = 0; }},
        // Up, away from b; turned by the holder, towards it.
        {"the holder turns", [&] { a->position.y = 2.5f; holder->rotation.x = 90; },
         [&] { a->position.y = 0; holder->rotation.x = 0; }},
        {"the holder grows", [&] { holder->scale = glm::vec3(6); }, [&] { holder->scale = glm::vec3(1); }},
        {"the area moves", [&] { a->position.z = 2.5f; }, [&] { a->position.z = 0; }},
        {"the shape moves", [&] { shape->position.z = 2.5f; }, [&] { shape->position.z = 0; }},
        {"the box grows", [&] { shape->size = glm::vec3(1, 1, 6); }, [&] { shape->size = glm::vec3(1); }},
        {"the box becomes a sphere", [&] { shape->form = Shape::Form::Sphere; shape->radius = 3; },
         [&] { shape->form = Shape::Form::Box; shape->radius = 0.5f; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        step();
        EXPECT_EQ(take(), (Lines{"a + b", "b + a"}));
        c.undo();
        step();
        EXPECT_EQ(take(), (Lines{"a - b", "b - a"}));
    }
    // A second shape added, then taken away.
    auto extra = std::make_unique<Shape>();
    extra->position = {0, 0, 2.5f};
    // The first shape stays clear of b, so the area must overlap as soon as one of its shapes
    // does.
    Node* second = a->add_child(std::move(extra));
    step();
    EXPECT_EQ(take(), (Lines{"a + b", "b + a"}));
    destroy_now(second);
    step();
    EXPECT_EQ(take(), (Lines{"a - b", "b - a"}));
}

TEST_F(PhysicsTest, StoppedAreaKeepsItsPairsUntilItRunsAgain) {
    Area* still = area("still", {0, 0, 0});
    Body* mover = body("mover", {0.5f, 0, 0}, {0, 0, 0});
    // Only the mover runs on through a pause, and the area under it goes along, while the area
    // called still is frozen.
    mover->pause_mode = PauseMode::Process;
    area("moving", {0, 0, 0}, box(), mover);
    step();
    EXPECT_EQ(take(), (Lines{"still + moving", "moving + still"}));

    tree->set_pause(true);
    step(3);
    EXPECT_TRUE(take().empty()) << "pausing ends nothing";
    mover->position.x = 10;  // leaves while the other is frozen
    step(3);
    EXPECT_TRUE(take().empty());
    // The pair is kept although the areas are now 10 apart, because one of them is frozen.
    EXPECT_EQ(tree->physics().overlapping(still).size(), 1u);
    // Placed over the frozen area and well away from the moved one, so only the pair with the
    // frozen area is in question.
    Area* newcomer = area("newcomer", {0.2f, 0, 0});
    newcomer->pause_mode = PauseMode::Process;
    step(2);
    EXPECT_TRUE(take().empty()) << "a frozen area begins nothing either";

    tree->set_pause(false);
    step();
    // One running step settles everything held back: first the end of the old pair, then the begin
    // of the new one, each with the older area first.
    EXPECT_EQ(take(), (Lines{"still - moving", "moving - still", "still + newcomer", "newcomer + still"}));
}

TEST_F(PhysicsTest, ReportsComeInTheSameOrderEveryRunOlderAreaFirst) {
    // Builds its tree, resources and nodes afresh on each call, so the two runs share no state and
    // any difference comes from the order of reporting.
    auto run = [](std::vector<std::string>& out) {
        ResourceLibrary res;
        Services s;
        s.resources = &res;
        SceneTree t(s);
        auto* rep = add_node<Reports>(t.root(), "reports");
        std::vector<Body*> bodies;
        for (int i = 0; i < 8; ++i) {
            auto* b = add_node<Body>(t.root(), "b" + std::to_string(i));
            b->position = {float(i % 3), 0, float(i) * 0.7f};
            b->velocity = {i % 2 ? 2.f : -2.f, 0, i % 3 ? -3.f : 3.f};
            auto* a = add_node<Area>(b, "a" + std::to_string(i));
            a->mask = 1;
            auto* sh = add_node<Shape>(a, "s");
            sh->size = glm::vec3(0.8f);
            a->connect("area_entered", "/root/reports", "entered", {a->name});
            a->connect("area_exited", "/root/reports", "exited", {a->name});
            bodies.push_back(b);
        }
        for (int i = 0; i < 120; ++i) {
            // A removal and a late arrival change the set of areas partway, so the order has to
            // hold through both.
            if (i == 40) destroy_now(bodies[3]);
            if (i == 60) {
                auto* a = add_node<Area>(t.root(), "late");
                a->mask = 1;
                add_node<Shape>(a, "s")->size = glm::vec3(3);
                a->connect("area_entered", "/root/reports", "entered", {a->name});
                a->connect("area_exited", "/root/reports", "exited", {a->name});
            }
            t.frame(1.0 / 60);
        }
        out = rep->lines;
    };
    Lines first, second;
    run(first);
    run(second);
    // Guards against two runs that agree only because hardly anything was reported.
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(first, second);
    // Within a pair the area that entered the tree first hears first: every
    // report to the newest area comes right after its partner's.
    int late_reports = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        // rfind with position 0 tests for a prefix, so this skips lines in which late is not the
        // watcher.
        if (first[i].rfind("late ", 0) != 0) continue;
        ++late_reports;
        // In "late + a1" the sign is at index 5 and the other name starts at 7, so the line before
        // must read "a1 + late".
        std::string other = first[i].substr(7), sign = first[i].substr(5, 1);
        ASSERT_GT(i, 0u);
        EXPECT_EQ(first[i - 1], other + " " + sign + " late");
    }
    EXPECT_GT(late_reports, 0);
}

// Many areas moving, switching, pausing and leaving: every begin a watcher
// hears is followed by exactly one end, and nothing ends that never began.
TEST_F(PhysicsTest, EveryBeginIsFollowedByExactlyOneEnd) {
    // Pairs of watcher and other whose begin was heard and whose end is still due. The two
    // directions of one overlap are separate entries.
    std::set<std::pair<std::string, std::string>> open;
    // A watcher that leaves hears nothing more, its own ends included.
    auto forget = [&](const std::string& watcher) {
        // erase returns the next element, which keeps the iterator valid while entries are
        // removed.
        for (auto it = open.begin(); it != open.end();) it = it->first == watcher ? open.erase(it) : std::next(it);
    };
    int begins = 0;
    reports->on_report = [&](const std::string& w, Node* other, bool begin) {
        auto key = std::make_pair(w, other->name);
        if (begin) {
            ++begins;
            // insert reports false for a key already present, which would be a second begin
            // without an end between.
            EXPECT_TRUE(open.insert(key).second) << "second begin " << w << " + " << other->name;
        } else {
            EXPECT_EQ(open.erase(key), 1u) << "end without begin " << w << " - " << other->name;
        }
    };
    std::uint32_t seed = 12345;
    auto rnd = [&](int n) {
        // A fixed seed with wrapping unsigned arithmetic gives the same scene in each run. The
        // shift below drops the low bits, which repeat soonest in such a generator.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % unsigned(n));
    };
    std::vector<Body*> bodies;
    std::vector<Area*> areas;
    for (int i = 0; i < 14; ++i) {
        Body* b = body("b" + std::to_string(i), {float(rnd(6)), 0, float(rnd(6))}, {0, 0, 0});
        // Every fourth body runs on while paused, so there are pairs with one area frozen and the
        // other moving.
        if (i % 4 == 0) b->pause_mode = PauseMode::Process;
        // The layer is a single bit (1, 2 or 4) and the mask is 1 to 7, so many pairs are heard in
        // one direction only.
        unsigned layer = 1u << rnd(3), mask = 1u + rnd(7);
        areas.push_back(area("a" + std::to_string(i), {0, 0, 0}, i % 2 ? sphere(0.7f) : box(glm::vec3(1.2f)), b,
                             layer, mask));
        bodies.push_back(b);
    }
    for (int s = 0; s < 400; ++s) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (!bodies[i]) continue;
            bodies[i]->velocity = {float(rnd(9) - 4), 0, float(rnd(9) - 4)};
            // Puts strays back at 2, which keeps the areas crowded and also makes some overlaps
            // end by a jump.
            if (bodies[i]->position.x < -1 || bodies[i]->position.x > 6) bodies[i]->position.x = 2;
            if (bodies[i]->position.z < -1 || bodies[i]->position.z > 6) bodies[i]->position.z = 2;
            Area* a = areas[i];
            // About one draw in 40 hits each case, so most bodies just move in a given frame.
            switch (rnd(40)) {
            case 0: a->monitoring = !a->monitoring; break;
            case 1: a->mask = 1u + rnd(7); break;
            case 2: a->layer = 1u << rnd(3); break;
            case 3: a->get<Shape>("shape")->disabled = !a->get<Shape>("shape")->disabled; break;
            case 4:
                if (s > 200) {
                    // Must come before the removal, since the leaving area won't hear its own
                    // ends. Its partners' entries stay and have to be closed by reports; an end
                    // heard by the leaver after this would fail as one without a begin.
                    forget(a->name);
                    if (rnd(2)) bodies[i]->queue_free();
                    else destroy_now(bodies[i]);
                    // Cleared for both ways of leaving, because a queued body is gone after this
                    // frame too.
                    bodies[i] = nullptr;
                }
                break;
            default: break;
            }
        }
        // Pauses for ten frames out of each fifty, while the switching, moving and removing go on.
        if (s % 50 == 25) tree->set_pause(true);
        if (s % 50 == 35) tree->set_pause(false);
        tree->frame(1.0 / 60);
    }
    EXPECT_GT(begins, 50) << "the scene must really overlap";
    tree->set_pause(false);
    tree->frame(1.0 / 60);
    // Take them out one at a time: each leaving area ends every overlap that
    // its partners still hold open.
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (!bodies[i]) continue;
        forget(areas[i]->name);
        destroy_now(bodies[i]);
    }
    // The message is built only when the check fails, so begin() is not read on an empty set.
    EXPECT_TRUE(open.empty()) << open.size() << " overlaps never ended, first " << open.begin()->first << " + "
                              << open.begin()->second;
}

// ---------- picking ----------

TEST_F(PhysicsTest, PointerPicksTheNearestPickableAreaUnderIt) {
    auto* cam = add_node<Camera>(tree->root(), "cam");
    cam->position = {0, 0, 5};
    cam->current = true;
    Area* far = area("far", {0, 0, -3});
    Area* near = area("near", {0, 0, 0});
    Area* aside = area("aside", {3, 0, 0});
    for (Area* a : {far, near, aside}) a->pickable = true;
    // The camera stands at z = 5 on the axis through near and far, so the middle of the view looks
    // straight at both, and aside lies off that line.
    glm::vec2 centre = tree->view_size * 0.5f;
    EXPECT_EQ(tree->pick_area(centre), near);
    EXPECT_EQ(tree->pick_area({0, 0}), nullptr);
    near->visible = false;
    // A hidden area is passed over and doesn't block the one behind it; the same goes for one that
    // isn't pickable, checked next.
    EXPECT_EQ(tree->pick_area(centre), far);
    near->visible = true;
    near->pickable = false;
    EXPECT_EQ(tree->pick_area(centre), far);
    far->pickable = false;
    EXPECT_EQ(tree->pick_area(centre), nullptr);
}

}  // namespace
}  // namespace plat
