/*
 * Drives a SceneTree frame by frame and checks who is called, in which order, and who no longer
 * is. Tests build small trees by hand or from templates, attach Probe scripts whose hooks write to
 * one shared Journal, run frame() and compare the journal with the expected lines. Callbacks on a
 * probe let a test act in the middle of a pass, for instance to remove a node, reload a scene or
 * change the tick rate. Step, frame and input hooks reach a probe only after physics_processing,
 * frame_processing or wants_input has been switched on.
 */
#include "platform/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/render/resources.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/script.h"
#include "platform/scene/timer.h"
#include "tests/unit/recording_node.h"

namespace plat {
namespace {

using json = nlohmann::json;
using test::add_node;
using test::destroy_now;
using test::RecordingNode;
using Lines = std::vector<std::string>;

// Every hook of every probe lands here as "<node name> <hook>", so a test
// sees the order across nodes.
struct Journal {
    Lines lines;
    void add(std::string s) { lines.push_back(std::move(s)); }
    // Matches whole lines, so asking for "b exit" doesn't also count a line for a node whose name
    // merely ends in b.
    int count(std::string_view line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    // The names of the nodes that logged a given hook, in order: "A1 ready" asked for "ready"
    // gives "A1". The suffix starts with a space, so a hook name that merely ends the same way
    // isn't taken. The size test comes first because the subtraction after it would wrap around on
    // a shorter line.
    Lines ending(std::string_view hook) const {
        Lines out;
        std::string suffix = " " + std::string(hook);
        for (auto& l : lines)
            if (l.size() > suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l.substr(0, l.size() - suffix.size()));
        return out;
    }
};

Journal* g_journal = nullptr;  // where probes made by scene data write

// Script that records its calls. In the step, frame and input hooks the argument is stored first,
// then the line is logged, then the test's callback runs. A callback therefore finds its own call
// already counted: in the first step steps.size() is 1. It may also destroy other nodes, since
// nothing of the hook is left to do after it.
class Probe : public Script {
public:
    explicit Probe(Journal* j) : journal_(j) {
        op("ping", [this](const Args& a) {
            pings.push_back(a);
            log("ping");
            // Returns how many pings there have been, this one included, so a caller can see that
            // a result travels back through call().
            return Value(double(pings.size()));
        });
        field("count", count);
        field("speed", speed);
        field("title", title);
        field("flag", flag);
        field("where", where);
        field("slot", slot);
    }
    // Left empty unless a test sets them; the hooks check before calling. They usually capture
    // locals of the test by reference, so they are meant to run while that test body is active.
    std::function<void()> on_ready, on_physics, on_process, on_exit;
    std::function<void(const InputEvent&)> on_input;
    std::vector<double> steps, deltas;
    std::vector<InputEvent> inputs;
    std::vector<Args> pings;
    int count = 0;
    double speed = 0;
    std::string title;
    bool flag = false;
    glm::vec3 where{0};
    // The one field that may be empty. By name it reads as null when unset, and setting null
    // clears it again.
    std::optional<int> slot;

    void ready() override {
        log("ready");
        if (on_ready) on_ready();
    }
    void physics(double step) override {
        steps.push_back(step);
        log("physics");
        if (on_physics) on_physics();
    }
    void process(double dt) override {
        deltas.push_back(dt);
        log("process");
        if (on_process) on_process();
    }
    void input(const InputEvent& e) override {
        inputs.push_back(e);
        log("input");
        if (on_input) on_input(e);
    }
    void exit() override {
        log("exit");
        if (on_exit) on_exit();
    }

private:
    void log(const char* hook) {
        // A null journal silences the probe but the vectors still fill. The line needs the owner's
        // name, so `node` must be set before a hook runs.
        if (journal_) journal_->add(node->name + " " + hook);
    }
    Journal* journal_;
};

const bool kRegistered = [] {
    // g_journal is read when a script is made, not when the factory is registered, so probes built
    // from template data write to the journal of the test now running.
    ScriptRegistry::instance().add("tree_probe", [] { return std::make_unique<Probe>(g_journal); });
    return true;
}();

class SceneTreeTest : public testing::Test {
protected:
    // The folder isn't meant to exist: templates in these tests come from put() alone. `resources`
    // is declared before `templates`, so its address belongs to a finished object here.
    SceneTreeTest() : templates("/nonexistent", &resources) {
        g_journal = &journal;
        Services s;
        s.resources = &resources;
        s.templates = &templates;
        tree = std::make_unique<SceneTree>(s);
    }
    ~SceneTreeTest() override {
        // Destroying the tree can still run exit hooks. These log through the pointer each probe
        // holds, not through g_journal.
        tree.reset();
        // A probe made by the registry between tests then gets no journal, instead of a pointer to
        // one that is gone.
        g_journal = nullptr;
    }

    Node* node(Node* parent, std::string name) { return add_node<Node>(parent, std::move(name)); }
    // A node with a probe script; `start` false leaves it waiting for start().
    Probe* probe(Node* parent, std::string name, bool start = true) {
        auto n = std::make_unique<Node>();
        n->name = std::move(name);
        auto p = std::make_unique<Probe>(&journal);
        Probe* raw = p.get();
        // The script is attached before the node enters the tree, so its ready() runs as part of
        // add_child when `start` is true. The raw pointer stays valid as long as the node keeps
        // the script.
        n->set_script(std::move(p));
        parent->add_child(std::move(n), start);
        return raw;
    }
    static Probe* probe_of(Node* n) { return n ? dynamic_cast<Probe*>(n->script()) : nullptr; }
    // With the default delta and the rate left alone, one frame makes one physics step, so n
    // frames are n steps.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) tree->frame(dt);
    }

    Journal journal;  // outlives the tree: exits are logged while it goes
    ResourceLibrary resources;
    TemplateLibrary templates;
    std::unique_ptr<SceneTree> tree;
};

// ---------- paths ----------

TEST_F(SceneTreeTest, PathsResolveRelativelyAndAbsolutely) {
    Node* main = node(tree->root(), "main");
    Node* hud = node(main, "HUD");
    Node* hp = node(hud, "HP");
    node(hud, "HPBar");  // a name that shares a prefix must not match
    Node* label = node(hp, "Label");
    Node* world = node(main, "World");
    Node* g = node(tree->root(), "G");
    Node* root = tree->root();

    struct Case {
        Node* from;
        const char* path;
        Node* expected;
    };
    // Climbing stops at the root: from HUD, ".." is main, "../.." is the root and one more gives
    // null. An absolute path has to name the root first, as in "/root/G". An empty path finds
    // nothing, not the node itself.
    const Case cases[] = {
        {main, "HUD/HP/Label", label},
        {main, "HUD/HP", hp},
        {label, "..", hp},
        {label, ".", label},
        {hp, "./Label", label},
        {label, "../..", hud},
        {label, "../../../World", world},
        {label, "../../HP/Label", label},
        {label, "/root/G", g},
        {world, "/root/main/HUD/HP", hp},
        {label, "/root", root},
        {main, "HUD/Missing", nullptr},
        {main, "Missing/HP", nullptr},
        {main, "HUD/HP/Label/Deeper", nullptr},
        {main, "/main", nullptr},  // absolute paths begin at the root
        {main, "/G", nullptr},
        {root, "..", nullptr},
        {hud, "../../..", nullptr},
        {main, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from->name << " -> '" << c.path << "'");
        EXPECT_EQ(c.from->get_node(c.path), c.expected);
    }
    EXPECT_EQ(label->path(), "/root/main/HUD/HP/Label");
    // What path() writes, get_node() must read back to the same node, from wherever it is asked.
    EXPECT_EQ(root->get_node(label->path()), label);
    EXPECT_EQ(main->get<Node3D>("HUD"), nullptr);  // right path, wrong kind
}

TEST_F(SceneTreeTest, VisibleInTreeNeedsEveryAncestorVisible) {
    Node* main = node(tree->root(), "main");
    Node* hud = node(main, "HUD");
    Node* label = node(hud, "Label");
    struct Case {
        bool main, hud, label, expected;
    };
    // One hidden node anywhere on the way up is enough. {true, false, true} hides the label
    // although its own flag is set.
    const Case cases[] = {
        {true, true, true, true},   {false, true, true, false}, {true, false, true, false},
        {true, true, false, false}, {false, false, true, false},
    };
    for (const auto& c : cases) {
        main->visible = c.main;
        hud->visible = c.hud;
        label->visible = c.label;
        EXPECT_EQ(label->is_visible_in_tree(), c.expected) << c.main << c.hud << c.label;
        Value shown;
        // The property read by name has to agree with is_visible_in_tree(), not with the node's
        // own `visible` flag.
        ASSERT_TRUE(label->get("shown", shown));
        EXPECT_EQ(shown, Value(c.expected));
    }
}

// ---------- start order ----------

TEST_F(SceneTreeTest, ChildrenStartBeforeTheirParentInTemplateOrder) {
    // "plain" has no script, so it logs nothing itself, but the walk must still go through it to
    // start P1 between A and B1.
    templates.put("level", json::parse(R"({"name": "level", "script": "tree_probe", "children": [
        {"name": "A", "script": "tree_probe", "children": [
            {"name": "A1", "script": "tree_probe"}, {"name": "A2", "script": "tree_probe"}]},
        {"name": "plain", "children": [{"name": "P1", "script": "tree_probe"}]},
        {"name": "B", "script": "tree_probe", "children": [{"name": "B1", "script": "tree_probe"}]}]})"));
    auto level = templates.instance("level");
    ASSERT_TRUE(level);
    EXPECT_TRUE(journal.lines.empty()) << "nothing starts outside the tree";
    Node* placed = tree->root()->add_child(std::move(level));
    EXPECT_EQ(journal.ending("ready"), (Lines{"A1", "A2", "A", "P1", "B1", "B", "level"}));

    // Moved elsewhere, a started subtree does not start again.
    tree->root()->add_child(tree->root()->detach_child(placed));
    EXPECT_EQ(journal.ending("ready").size(), 7u);
    EXPECT_EQ(journal.count("level exit"), 1);
}

TEST_F(SceneTreeTest, ParentReadySeesItsChildrenStarted) {
    // Entered without starting, which leaves time to add the child and set the callback before any
    // ready() runs.
    Probe* parent = probe(tree->root(), "parent", false);
    probe(parent->node, "child", false);
    // Minus one tells a callback that never ran apart from one that ran before the child was
    // started, which would give 0.
    int child_ready_when_parent_started = -1;
    parent->on_ready = [&] { child_ready_when_parent_started = journal.count("child ready"); };
    parent->node->start();
    EXPECT_EQ(child_ready_when_parent_started, 1);
}

TEST_F(SceneTreeTest, DeferredStartWaitsForStartAndRunsOnce) {
    // As the game does: every singleton enters first, then each starts in turn.
    Probe* g = probe(tree->root(), "G", false);
    Probe* s = probe(tree->root(), "S", false);
    probe(s->node, "S_child", false);
    EXPECT_TRUE(journal.ending("ready").empty());
    EXPECT_TRUE(g->node->in_tree());
    EXPECT_EQ(tree->root()->get_node("S/S_child")->name, "S_child") << "entered, reachable, not started";

    g->node->start();
    EXPECT_EQ(journal.ending("ready"), (Lines{"G"}));
    // start() covers the subtree below the node, children first, and leaves G alone. The repeated
    // calls further down add nothing, as a started node stays started.
    s->node->start();
    EXPECT_EQ(journal.ending("ready"), (Lines{"G", "S_child", "S"}));
    s->node->start();
    g->node->start();
    EXPECT_EQ(journal.ending("ready").size(), 3u);
}

TEST_F(SceneTreeTest, NodesAddedDuringReadyStartToo) {
    Probe* spawner = probe(tree->root(), "spawner", false);
    // The child is added while its parent is still inside ready(). It must start within the same
    // start() call, and the parent must not be started again because of it.
    spawner->on_ready = [&] { probe(spawner->node, "spawned"); };
    spawner->node->start();
    EXPECT_EQ(journal.count("spawned ready"), 1);
    EXPECT_EQ(journal.count("spawner ready"), 1);
}

// ---------- removal ----------

TEST_F(SceneTreeTest, QueuedNodeLeavesAfterTheFrameAndHearsNothingMeanwhile) {
    Probe* killer = probe(tree->root(), "killer");
    Probe* victim = probe(tree->root(), "victim");
    auto* listener = add_node<RecordingNode>(tree->root(), "listener");
    Node* v = victim->node;
    // The killer was added first and so comes first in the pass. That lets it queue the victim
    // before the victim's own hook in the same step is due.
    killer->node->physics_processing = true;
    victim->node->physics_processing = true;
    victim->node->frame_processing = true;
    victim->node->connect("hit", "../listener", "on_hit");
    listener->connect("poke", "../victim", "ping");

    Node* seen_during_frame = nullptr;
    killer->on_physics = [&] {
        // Acts in the first step only: physics_steps() still reads 0 while the hooks of that step
        // run.
        if (tree->physics_steps() > 0) return;
        v->queue_free();
        v->emit("hit");       // a removed node reports nothing
        listener->emit("poke");  // and is reached by nothing
    };
    killer->node->frame_processing = true;
    // Frame hooks run later in the same frame than the physics hook that queued the victim, so
    // this shows that the node can still be found although it no longer takes part.
    killer->on_process = [&] { seen_during_frame = tree->root()->get_node("victim"); };
    tree->frame(1.0 / 60);

    EXPECT_EQ(seen_during_frame, v) << "still in the tree until the frame ends";
    EXPECT_EQ(tree->root()->find_child("victim"), nullptr);
    EXPECT_TRUE(listener->log.empty());
    EXPECT_EQ(journal.count("victim physics"), 0) << "the victim comes after the killer in the step";
    EXPECT_EQ(journal.count("victim process"), 0);
    EXPECT_EQ(journal.count("victim ping"), 0);
    EXPECT_EQ(journal.count("victim exit"), 1);
}

TEST_F(SceneTreeTest, EverythingUnderAQueuedNodeFallsSilentAtOnce) {
    Probe* killer = probe(tree->root(), "killer");
    Node* enemy = node(tree->root(), "enemy");
    Probe* brain = probe(enemy, "brain");
    auto* fuse = add_node<Timer>(enemy, "fuse");
    auto* listener = add_node<RecordingNode>(tree->root(), "listener");
    brain->node->frame_processing = true;
    brain->node->physics_processing = true;
    brain->node->connect("alarm", "/root/listener", "on_alarm");
    fuse->connect("timeout", "/root/listener", "on_fuse");
    listener->connect("poke", "/root/enemy/brain", "ping");
    fuse->start(1.0 / 60);  // would run out this very frame

    killer->node->physics_processing = true;
    // Starts as true so that the test fails if the killer's callback never runs.
    bool brain_could_process = true;
    killer->on_physics = [&] {
        // Only the top of the branch is queued. The probe and the timer below it are never marked
        // themselves, so asking whether a node may act has to look at its ancestors too.
        enemy->queue_free();
        brain_could_process = brain->node->can_process();
        brain->node->emit("alarm");
        listener->emit("poke");
    };
    tree->frame(1.0 / 60);

    EXPECT_FALSE(brain_could_process);
    EXPECT_EQ(journal.count("brain physics"), 0);
    EXPECT_EQ(journal.count("brain process"), 0);
    EXPECT_EQ(journal.count("brain ping"), 0);
    EXPECT_TRUE(listener->log.empty()) << "reported " << listener->log.size() << " times, first "
                                       << (listener->log.empty() ? "" : listener->log[0].method);
    EXPECT_EQ(tree->root()->find_child("enemy"), nullptr);
    EXPECT_EQ(journal.count("brain exit"), 1);
}

TEST_F(SceneTreeTest, NodeQueuedWithItsAncestorIsFreedOnce) {
    // Both orders: child first, then parent; and parent first, then child.
    for (bool child_first : {true, false}) {
        SCOPED_TRACE(child_first ? "child first" : "parent first");
        // The same names and journal serve both rounds, so lines from the first must not count in
        // the second.
        journal.lines.clear();
        Probe* parent = probe(tree->root(), "parent");
        Probe* mid = probe(parent->node, "mid");
        Probe* leaf = probe(mid->node, "leaf");
        if (child_first) {
            leaf->node->queue_free();
            mid->node->queue_free();
            parent->node->queue_free();
        } else {
            parent->node->queue_free();
            leaf->node->queue_free();
            mid->node->queue_free();
        }
        tree->frame(1.0 / 60);
        // The exits come leaf first in both rounds. The order follows the tree, not the order in
        // which the nodes were queued, and a node that has gone with its ancestor isn't handled
        // again.
        EXPECT_EQ(journal.ending("exit"), (Lines{"leaf", "mid", "parent"}));
        EXPECT_TRUE(tree->root()->children().empty());
    }
}

// A removed subtree leaves the tree at the end of its frame, as ever; its
// memory is given back afterwards, a few nodes at the end of each frame,
// leaves first, and not in a frame that brought a subtree in.
TEST_F(SceneTreeTest, ARemovedSubtreeLeavesAtOnceAndIsGivenBackAFewNodesAFrame) {
    // Counts destructions, which the journal can't show: an exit line says a node left the tree,
    // not that its memory was given back.
    struct Counted : Node {
        explicit Counted(int* gone) : gone_(gone) {}
        ~Counted() override { ++*gone_; }
        int* gone_;
    };
    int gone = 0;
    // The wreck and 30 parts. The expectations below need two frames not to finish them and three
    // to be enough, so they hold for a kReleasedNodesPerFrame from 11 to 15; this number has to be
    // chosen again if that constant moves outside the range.
    constexpr int kNodes = 31;
    auto wreck = std::make_unique<Counted>(&gone);
    wreck->name = "wreck";
    wreck->set_script(std::make_unique<Probe>(&journal));
    for (int i = 1; i < kNodes; ++i) {
        auto part = std::make_unique<Counted>(&gone);
        part->name = "part" + std::to_string(i);
        wreck->add_child(std::move(part));
    }
    Node* w = tree->root()->add_child(std::move(wreck));
    // Lets the frame that took the wreck in pass first, since such a frame gives nothing back and
    // would upset the counts.
    frames(1);
    ASSERT_EQ(tree->nodes_awaiting_release(), 0u);

    w->queue_free();
    frames(1);
    EXPECT_EQ(tree->root()->find_child("wreck"), nullptr);
    EXPECT_EQ(journal.count("wreck exit"), 1) << "it left at the end of its frame";
    const int per_frame = int(SceneTree::kReleasedNodesPerFrame);
    // The frame that takes the wreck out already releases its first share; the rest is counted as
    // waiting.
    EXPECT_EQ(gone, per_frame);
    EXPECT_EQ(tree->nodes_awaiting_release(), size_t(kNodes - per_frame));

    node(tree->root(), "newcomer");
    frames(1);
    EXPECT_EQ(gone, per_frame) << "a frame that brought a subtree in gives nothing back";

    frames(1);
    EXPECT_EQ(gone, 2 * per_frame);
    frames(1);
    EXPECT_EQ(gone, kNodes);
    EXPECT_EQ(tree->nodes_awaiting_release(), 0u);

    // What is still waiting goes with the tree.
    auto second = std::make_unique<Counted>(&gone);
    // Two shares of children plus the top node, 2 * per_frame + 1 in all, so one frame can't
    // release them and some are still waiting when the tree is destroyed.
    for (int i = 0; i < 2 * per_frame; ++i) second->add_child(std::make_unique<Counted>(&gone));
    Node* s2 = tree->root()->add_child(std::move(second));
    frames(1);
    s2->queue_free();
    frames(1);
    EXPECT_EQ(gone, kNodes + per_frame);
    tree.reset();
    // The 31 of the wreck plus the whole second subtree. Nodes in the waiting list belong to the
    // tree, which must free them when it goes.
    EXPECT_EQ(gone, kNodes + 2 * per_frame + 1);
}

TEST_F(SceneTreeTest, NodesQueuedWhileOthersLeaveGoInTheSameFrame) {
    Probe* a = probe(tree->root(), "a");
    Probe* b = probe(tree->root(), "b");
    Probe* inner = probe(b->node, "inner");
    a->on_exit = [&] {
        // Runs while the queue is being emptied, so the queue grows during the pass over it. Both
        // new entries must be dealt with before the frame ends, and `inner`, which leaves with
        // `b`, must exit once only.
        b->node->queue_free();
        inner->node->queue_free();  // already going with b
    };
    a->node->queue_free();
    tree->frame(1.0 / 60);
    EXPECT_TRUE(tree->root()->children().empty());
    EXPECT_EQ(journal.count("inner exit"), 1);
    EXPECT_EQ(journal.count("b exit"), 1);
}

TEST_F(SceneTreeTest, NodeDestroyedOutrightDuringAStepGetsNoMoreHooks) {
    // Game code may detach and drop a node at once; nodes later in the same
    // pass must not be touched after that.
    Probe* killer = probe(tree->root(), "killer");
    Probe* victim = probe(tree->root(), "victim");
    Probe* bystander = probe(tree->root(), "bystander");
    for (Probe* p : {killer, victim, bystander}) {
        p->node->physics_processing = true;
        p->node->frame_processing = true;
    }
    Node* v = victim->node;
    // The pointer is cleared after use because the killer goes on getting steps in the later
    // frames of this test, and the node may be destroyed just once.
    killer->on_physics = [&] {
        if (v) destroy_now(v);
        v = nullptr;
    };
    tree->frame(1.0 / 60);
    EXPECT_EQ(journal.count("victim physics"), 0);
    EXPECT_EQ(journal.count("victim process"), 0);
    EXPECT_EQ(journal.count("victim exit"), 1);
    // The bystander comes after the destroyed node in the pass, so the pass has to step over the
    // gap and carry on, not stop there.
    EXPECT_EQ(journal.count("bystander physics"), 1);
    EXPECT_EQ(journal.count("bystander process"), 1);

    // The same during the frame hooks and during raw input.
    Probe* second = probe(tree->root(), "second");
    second->node->frame_processing = true;
    second->wants_input = true;
    Node* s = second->node;
    killer->on_process = [&] {
        if (s) destroy_now(s);
        s = nullptr;
    };
    killer->wants_input = true;
    // `second` comes after the killer in tree order, so it is gone before its own frame hook is
    // due. The exit is logged once, by its destruction.
    tree->frame(1.0 / 60);
    EXPECT_EQ(journal.count("second process"), 0);
    EXPECT_EQ(journal.count("second exit"), 1);

    Probe* third = probe(tree->root(), "third");
    third->wants_input = true;
    Node* t = third->node;
    killer->on_input = [&](const InputEvent&) {
        if (t) destroy_now(t);
        t = nullptr;
    };
    InputEvent key;
    key.type = InputEvent::Type::Key;
    key.key = "Space";
    // Pushing only stores the event; it is handed out at the start of the next frame().
    tree->push_input(key);
    tree->frame(1.0 / 60);
    EXPECT_EQ(journal.count("third input"), 0);
    EXPECT_EQ(journal.count("third exit"), 1);
}

TEST_F(SceneTreeTest, QueuedNodeThenDestroyedWithItsParentIsNotFreedAgain) {
    Node* parent = node(tree->root(), "parent");
    Probe* child = probe(parent, "child");
    // Leaves an entry in the removal queue for a node that no longer exists when the queue is
    // worked through. The tree has to forget it when the node is destroyed, or the frame's end
    // would touch freed memory.
    child->node->queue_free();
    destroy_now(parent);  // takes the queued child with it, before the frame ends
    tree->frame(1.0 / 60);
    EXPECT_EQ(journal.count("child exit"), 1);
    EXPECT_TRUE(tree->root()->children().empty());
}

TEST_F(SceneTreeTest, TheRootCannotBeQueued) {
    Probe* p = probe(tree->root(), "p");
    p->node->frame_processing = true;
    p->node->connect("quit", "..", "queue_free");  // scene data aiming one level too high
    // ".." leads from p to the root, and "queue_free" can be called by name on any node, so the
    // connection really arrives there. The root has to refuse it.
    p->node->emit("quit");
    tree->frame(1.0 / 60);
    EXPECT_FALSE(tree->root()->is_queued_for_deletion());
    // Had the root been marked, p would fall silent as well, since a queued ancestor stops the
    // whole branch.
    EXPECT_TRUE(p->node->can_process());
    EXPECT_EQ(p->deltas.size(), 1u);
}

// ---------- scene reload ----------

TEST_F(SceneTreeTest, ReloadRebuildsOnlyThatSceneAfterTheFrame) {
    templates.put("game", json::parse(R"({"script": "tree_probe", "children": [
        {"name": "HUD", "script": "tree_probe"}]})"));
    Probe* g = probe(tree->root(), "G");
    Probe* s = probe(tree->root(), "S");
    Node* main = tree->root()->add_child(templates.instance("game"));
    // reload_scene() finds the scene by its name among the root's children, and the template gives
    // none, so it is set here.
    main->name = "main";
    Node* overlay = node(tree->root(), "overlay");  // after the scene: drawn over it
    Node* old_hud = main->get_node("HUD");
    main->frame_processing = true;
    old_hud->queue_free();  // already queued when the reload comes: freed once

    Node* reloaded = nullptr;
    tree->on_scene_reloaded = [&](Node* fresh) { reloaded = fresh; };
    int old_processed_after_request = 0;
    // Adds one for each frame hook the old scene gets while a reload is pending; a count of 0
    // means it was cut off at the request and not at the frame's end.
    probe_of(main)->on_process = [&] { old_processed_after_request += tree->reload_pending(); };
    g->node->physics_processing = true;
    // The request comes from a node outside the scene, in the first step only. Without the check,
    // the next frame would ask again.
    g->on_physics = [&] {
        if (tree->physics_steps() == 0) tree->reload_scene("main", "game");
    };
    // Drops the lines from setting up, so that exits and readies are counted for the reload alone.
    journal.lines.clear();
    tree->frame(1.0 / 60);

    EXPECT_EQ(old_processed_after_request, 0) << "the old scene stops at the request";
    EXPECT_FALSE(tree->reload_pending());
    Node* fresh = tree->root()->find_child("main");
    ASSERT_NE(fresh, nullptr);
    // The callback receives the new scene, already placed, and not the one being discarded.
    EXPECT_EQ(reloaded, fresh);
    EXPECT_NE(fresh->get_node("HUD"), nullptr);
    EXPECT_EQ(journal.count("HUD exit"), 1);
    EXPECT_EQ(journal.count("main exit"), 1);
    EXPECT_EQ(journal.count("HUD ready"), 1);
    EXPECT_EQ(journal.count("main ready"), 1);
    EXPECT_EQ(journal.count("G exit") + journal.count("S exit"), 0);
    EXPECT_EQ(tree->root()->find_child("G"), g->node);
    EXPECT_EQ(tree->root()->find_child("S"), s->node);
    // The fresh scene takes the old one's place among the root's children.
    std::vector<Node*> order;
    for (auto& c : tree->root()->children()) order.push_back(c.get());
    // A fresh scene appended at the end would sit after the overlay and be drawn over it, so it
    // has to be inserted where the old one stood.
    EXPECT_EQ(order, (std::vector<Node*>{g->node, s->node, fresh, overlay}));
}

TEST_F(SceneTreeTest, TheLeftSceneStepsNoMoreAndTheFreshOneStartsUnpaused) {
    templates.put("game", json::parse(R"({"script": "tree_probe", "children": [
        {"name": "Timer", "type": "Timer"}]})"));
    Probe* g = probe(tree->root(), "G");
    Node* main = tree->root()->add_child(templates.instance("game"));
    main->name = "main";
    auto* timer = dynamic_cast<Timer*>(main->get_node("Timer"));
    ASSERT_NE(timer, nullptr);
    // So short that it would run out in the very next frame if its scene were still allowed to
    // run. Its report goes to G, which survives the reload and could hear it.
    timer->start(0.001);
    timer->connect("timeout", "/root/G", "ping");
    int old_steps = 0;
    main->physics_processing = true;
    probe_of(main)->on_physics = [&] {
        ++old_steps;
        tree->set_pause(true);  // as a hit would, were the old scene still running
    };
    tree->set_pause(true);
    // G has to keep running while the tree is paused, or nobody could lift the pause and ask for
    // the reload.
    g->node->pause_mode = PauseMode::Process;
    g->node->physics_processing = true;
    g->on_physics = [&] {
        if (tree->physics_steps() == 0) {
            tree->set_pause(false);  // leaving the run unpauses, then reloads
            tree->reload_scene("main", "game");
        }
    };
    tree->frame(2.0 / 60);  // two steps: the second would be the old scene's
    EXPECT_EQ(old_steps, 0);
    EXPECT_TRUE(g->pings.empty()) << "its timer reports nothing";
    EXPECT_FALSE(tree->paused());
    tree->set_pause(true);
    tree->reload_scene("main", "game");
    // G's callback does nothing this time, as physics_steps() has moved past 0. What clears the
    // pause here is the reload itself.
    tree->frame(1.0 / 60);
    EXPECT_FALSE(tree->paused()) << "a scene always starts unpaused";
}

TEST_F(SceneTreeTest, ReloadOfAMissingTemplateStillDiscardsTheScene) {
    Probe* main = probe(tree->root(), "main");
    (void)main;
    // The old scene is dropped although nothing can take its place, so the root ends up with no
    // "main" at all.
    tree->reload_scene("main", "no_such_template");
    tree->frame(1.0 / 60);
    EXPECT_EQ(tree->root()->find_child("main"), nullptr);
    EXPECT_EQ(journal.count("main exit"), 1);
}

// ---------- pause ----------

TEST_F(SceneTreeTest, PauseModesDecideWhoRuns) {
    Node* parent = node(tree->root(), "parent");
    Node* child = node(parent, "child");
    using P = PauseMode;
    struct Case {
        bool paused;
        P parent, child;
        bool expected;
    };
    // While paused, the nearest mode other than Inherit decides, going upwards from the child, and
    // the root counts as Stop. With the parent on Process, an inheriting child runs and one on
    // Stop doesn't.
    const Case cases[] = {
        {false, P::Stop, P::Stop, true},         // nothing stops while running
        {true, P::Inherit, P::Inherit, false},   // the root stops
        {true, P::Process, P::Inherit, true},    // inherits the parent's
        {true, P::Process, P::Stop, false},      // its own wins
        {true, P::Stop, P::Process, true},
        {true, P::Inherit, P::Process, true},
        {true, P::Stop, P::Inherit, false},
    };
    for (const auto& c : cases) {
        tree->set_pause(c.paused);
        parent->pause_mode = c.parent;
        child->pause_mode = c.child;
        EXPECT_EQ(child->can_process(), c.expected)
            << "paused " << c.paused << " parent " << int(c.parent) << " child " << int(c.child);
    }
}

TEST_F(SceneTreeTest, StoppedNodesGetNoHooksWhilePaused) {
    Probe* stopped = probe(tree->root(), "stopped");
    Probe* menu = probe(tree->root(), "menu");
    menu->node->pause_mode = PauseMode::Process;
    for (Probe* p : {stopped, menu}) {
        p->node->physics_processing = true;
        p->node->frame_processing = true;
        p->wants_input = true;
    }
    tree->set_pause(true);
    InputEvent key;
    key.type = InputEvent::Type::Key;
    key.key = "Escape";
    tree->push_input(key);
    // Three frames at the default delta give the menu three steps and three frame hooks, but one
    // input: the key was pushed once and is used up in the first frame.
    frames(3);
    EXPECT_EQ(stopped->steps.size() + stopped->deltas.size() + stopped->inputs.size(), 0u);
    EXPECT_EQ(menu->steps.size(), 3u);
    EXPECT_EQ(menu->deltas.size(), 3u);
    EXPECT_EQ(menu->inputs.size(), 1u);
    EXPECT_EQ(tree->physics_steps(), 3) << "the tree keeps stepping while paused";

    tree->set_pause(false);
    frames(2);
    // Two frames give exactly two steps. The three steps spent paused are not made up for
    // afterwards.
    EXPECT_EQ(stopped->steps.size(), 2u);
    EXPECT_EQ(stopped->deltas.size(), 2u);
}

TEST_F(SceneTreeTest, TimersInterpolatorsAndClipsOfStoppedNodesHoldStill) {
    auto* game_target = add_node<RecordingNode>(tree->root(), "game_target");
    Node* menu = node(tree->root(), "menu");
    menu->pause_mode = PauseMode::Process;
    auto* menu_target = add_node<RecordingNode>(menu, "menu_target");
    auto* game_tw = add_node<Interpolator>(tree->root(), "game_tw");
    auto* menu_tw = add_node<Interpolator>(menu, "menu_tw");
    // Linear from 0 to 1 in one second, so `level` simply reads how many seconds the tween has
    // run. The clip's z goes to 10 in the same time and reads ten times that.
    game_tw->interpolate(game_target, "level", 0.0, 1.0, 1.0, Curve::Linear, Ease::In);
    menu_tw->interpolate(menu_target, "level", 0.0, 1.0, 1.0, Curve::Linear, Ease::In);
    game_tw->start();
    menu_tw->start();
    // Clips resolve their targets from the player's parent.
    auto* game_clip = add_node<ClipPlayer>(game_target, "clip");
    auto* menu_clip = add_node<ClipPlayer>(menu_target, "clip");
    const json clip = json::parse(R"({"slide": {"length": 1, "tracks": [
        {"target": ".", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 10]]]}]}})");
    for (ClipPlayer* c : {game_clip, menu_clip}) {
        ASSERT_TRUE(c->load_clips(clip));
        c->play("slide");
    }
    // 15 frames run both sides for 0.25 s, then 30 paused frames go to the menu alone. The game
    // side holds at 0.25 and z 2.5 while the menu reaches 45/60 = 0.75 and z 7.5. After 15 more
    // frames the game side stands at 0.5 and not at 1.
    frames(15);
    tree->set_pause(true);
    frames(30);
    EXPECT_NEAR(game_target->level, 0.25, 1e-6);
    EXPECT_NEAR(game_target->position.z, 2.5, 1e-4);
    EXPECT_NEAR(menu_target->level, 0.75, 1e-6);
    EXPECT_NEAR(menu_target->position.z, 7.5, 1e-4);
    tree->set_pause(false);
    frames(15);
    EXPECT_NEAR(game_target->level, 0.5, 1e-6);
    EXPECT_NEAR(game_target->position.z, 5, 1e-4);
}

// ---------- the frame ----------

TEST_F(SceneTreeTest, FrameRunsInputThenStepsThenFrameHooksThenAdvancersThenRemovals) {
    Probe* p = probe(tree->root(), "p");
    p->node->physics_processing = true;
    p->node->frame_processing = true;
    p->wants_input = true;
    p->op("tick", [&] { journal.add("p timeout"); });
    auto* t = add_node<Timer>(tree->root(), "t");
    t->connect("timeout", "../p", "tick");
    // Due after exactly the length of the coming frame. The timer therefore runs out in it, but
    // after the frame hook in which p queues itself.
    t->start(2.0 / 60);
    p->on_process = [&] { p->node->queue_free(); };
    InputEvent key;
    key.type = InputEvent::Type::Key;
    tree->push_input(key);
    tree->frame(2.0 / 60);
    // The frame of 2/60 s makes two steps but one frame hook. The exit comes last, and there is no
    // "p timeout" between.
    EXPECT_EQ(journal.lines,
              (Lines{"p ready", "p input", "p physics", "p physics", "p process", "p exit"}))
        << "a queued node hears no timeout";

    journal.lines.clear();
    Probe* q = probe(tree->root(), "q");
    q->node->physics_processing = true;
    q->node->frame_processing = true;
    q->wants_input = true;
    q->op("tick", [&] { journal.add("q timeout"); });
    // The same timer gets a second connection. The first still names p, which has left the tree,
    // and must be passed over quietly.
    t->connect("timeout", "../q", "tick");
    t->start(1.0 / 60);
    tree->push_input(key);
    tree->frame(1.0 / 60);
    EXPECT_EQ(journal.lines, (Lines{"q ready", "q input", "q physics", "q process", "q timeout"}));
    // Steps are given 1 / tick rate, whereas the frame hook is given the delta passed to frame().
    EXPECT_DOUBLE_EQ(q->deltas.at(0), 1.0 / 60) << "frame hooks get the real delta";
}

// A subtree that enters between steps takes its place in the hook passes as
// if every list were made again from the tree: physics hooks and timers run
// in depth-first tree order wherever the subtree went in.
TEST_F(SceneTreeTest, SubtreesThatEnterTakeTheirTreeOrderInEveryPass) {
    // Makes a probe node with a timer below it whose timeout makes the node log "<name> ring".
    // With a parent the new node belongs to the parent; without one it is released to the caller,
    // who has to take ownership.
    auto scripted = [&](Node* parent, std::string name) {
        auto n = std::make_unique<Node>();
        n->name = std::move(name);
        auto p = std::make_unique<Probe>(&journal);
        // Holds the plain node pointer. That is sound because the operation lives in the script,
        // and the script belongs to that same node.
        p->op("ring", [&journal = journal, raw = n.get()] { journal.add(raw->name + " ring"); });
        n->set_script(std::move(p));
        n->physics_processing = true;
        auto* t = add_node<Timer>(n.get(), "t");
        t->connect("timeout", "..", "ring");
        return parent ? parent->add_child(std::move(n)) : n.release();
    };
    // A detached subtree: `top` with `kids` probes below it, one of them nested.
    auto subtree = [&](std::string top, std::vector<std::string> kids) {
        // Takes back the ownership that scripted() released, so the subtree is freed properly if
        // it never reaches a tree.
        std::unique_ptr<Node> n(scripted(nullptr, top));
        Node* inner = node(n.get(), top + "_inner");
        for (auto& k : kids) scripted(inner, k);
        return n;
    };
    Node* root = tree->root();
    scripted(root, "a");
    Node* box = node(root, "box");
    scripted(box, "b");
    Node* c = scripted(box, "c");
    scripted(root, "d");
    frames(1);

    // Depth-first order of every probe, as a walk of the whole tree finds it.
    auto tree_order = [&] {
        Lines out;
        // The walk visits a node before its children. Comparing against it means the expected
        // order needs no lists written by hand after each change.
        tree->walk([&](Node* n) {
            if (probe_of(n)) out.push_back(n->name);
        });
        return out;
    };
    auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        std::vector<Timer*> timers;
        tree->walk([&](Node* n) {
            if (auto* t = dynamic_cast<Timer*>(n)) timers.push_back(t);
        });
        // Starting them in reverse keeps the start order from passing for the tree order. Half a
        // frame's length is short enough for each to run out in the one frame that follows.
        for (auto it = timers.rbegin(); it != timers.rend(); ++it) (*it)->start(0.5 / 60);  // started last first
        // Clears the ready lines of a subtree just added, and the previous round's hooks.
        journal.lines.clear();
        frames(1);
        EXPECT_EQ(journal.ending("physics"), tree_order());
        EXPECT_EQ(journal.ending("ring"), tree_order()) << "timers run in tree order";
    };
    check("the first tree");
    // Goes in after c but before d: the new nodes belong in the middle of the pass, so appending
    // them to the end of a list would be wrong.
    box->add_child(subtree("e", {"e1", "e2"}));
    check("after the last child of a node in the middle");
    c->add_child(subtree("f", {"f1"}));
    check("below a node that had no children");
    root->children().front()->add_child(subtree("g", {}));
    check("below the first node, before everything after it");
    // h belongs at the very end, and i, added later, before d. The order of arrival and the tree
    // order disagree here.
    root->add_child(subtree("h", {"h1"}));
    box->add_child(subtree("i", {}));
    check("two in one frame, the second before the first");
    // c leaves with f and f1 below it. The frame after this finishes the removal, so j is placed
    // in lists that have already shrunk.
    probe_of(c)->node->queue_free();
    frames(1);
    box->add_child(subtree("j", {"j1"}));
    check("after a removal");
}

TEST_F(SceneTreeTest, FixedStepsFollowRealTime) {
    struct Case {
        int rate;
        double dt;
        int frames;
        long steps;
    };
    // The time adds up to one second per row, except the last. 144 frames of 1/144 s must give 60
    // steps and not 59, although the sum of the deltas isn't exact in binary; at 180 steps a
    // second, a frame of 1/30 s holds six.
    const Case cases[] = {
        {60, 1.0 / 60, 60, 60},  {60, 1.0 / 30, 30, 60},   {60, 1.0 / 120, 120, 60},
        {60, 1.0 / 144, 144, 60}, {180, 1.0 / 60, 60, 180}, {180, 1.0 / 30, 30, 180},
        {60, 0.0, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, frames of " << c.dt);
        // A tree of its own for each row, so that leftover time and the step count start from
        // zero.
        SceneTree t(tree->services());
        t.set_tick_rate(c.rate);
        auto n = std::make_unique<Node>();
        // No journal: these probes are read through their step lists alone.
        auto pr = std::make_unique<Probe>(nullptr);
        Probe* p = pr.get();
        n->set_script(std::move(pr));
        n->physics_processing = true;
        t.root()->add_child(std::move(n));
        for (int i = 0; i < c.frames; ++i) t.frame(c.dt);
        EXPECT_EQ(t.physics_steps(), c.steps);
        ASSERT_EQ(p->steps.size(), size_t(c.steps));
        for (double s : p->steps) ASSERT_DOUBLE_EQ(s, 1.0 / c.rate);
    }
}

TEST_F(SceneTreeTest, TickRateChangesBetweenStepsOfOneFrame) {
    Probe* p = probe(tree->root(), "p");
    p->node->physics_processing = true;
    // The rate changes inside the first step. The frame is 2/60 s long: one step uses 1/60, and
    // the remaining 1/60 holds three steps of 1/180, four in total. The time left over must be
    // divided by the new rate, not the old one.
    p->on_physics = [&] {
        if (p->steps.size() == 1) tree->set_tick_rate(180);
    };
    tree->frame(2.0 / 60);
    // One step at 60 a second, then the remaining 1/60 s at 180 a second.
    ASSERT_EQ(p->steps.size(), 4u);
    EXPECT_DOUBLE_EQ(p->steps[0], 1.0 / 60);
    for (int i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(p->steps[i], 1.0 / 180);
    frames(10);
    // Ten frames of 1/60 s at three steps each.
    EXPECT_EQ(p->steps.size(), 4u + 30u);
    tree->set_tick_rate(0);  // refused
    EXPECT_EQ(tree->tick_rate(), 180);
}

TEST_F(SceneTreeTest, CatchUpIsCappedAndTheBacklogDropped) {
    tree->max_steps_per_frame = 8;
    tree->frame(3.0 / 60);
    EXPECT_EQ(tree->physics_steps(), 3) << "a short hitch is caught up";
    // A full second asks for 60 steps, and 8 are made. If the other 52 were kept, the following
    // frames would each run 8 as well instead of one.
    tree->frame(1.0);  // a stall
    EXPECT_EQ(tree->physics_steps(), 3 + 8);
    for (int i = 0; i < 5; ++i) {
        tree->frame(1.0 / 60);
        EXPECT_EQ(tree->physics_steps(), 3 + 8 + i + 1) << "frame " << i << " after the stall";
    }
    tree->frame(0.25);
    tree->frame(0.5 / 60);
    tree->frame(0.5 / 60);
    // 0.25 s asks for 15 steps and gets 8. The two half frames then make one step between them,
    // which shows that less than a step's worth of time is carried over from the stall, and that
    // ordinary fractions are still kept.
    EXPECT_EQ(tree->physics_steps(), 3 + 8 + 5 + 8 + 1);
}

// ---------- raw input ----------

class InputRouting : public SceneTreeTest {
protected:
    // Runs after the fixture's constructor, so the tree is ready. The button covers 0 to 100 in
    // both directions: a touch at (50, 50) hits it and one at (500, 500) doesn't.
    void SetUp() override {
        auto b = std::make_unique<Button>();
        b->name = "button";
        b->position = {0, 0};
        b->size = {100, 100};
        button = static_cast<Button*>(tree->root()->add_child(std::move(b)));
        recorder = add_node<RecordingNode>(tree->root(), "rec");
        // Each signal goes to an operation of the same name, so the recorder's method list reads
        // as the button's reports in order.
        for (const char* s : {"button_down", "button_up", "pressed"}) button->connect(s, "../rec", s);
        script = probe(tree->root(), "script");
        script->wants_input = true;
    }
    // Pushes one event and runs a frame at once, so its effects can be checked as soon as this
    // returns.
    void send(InputEvent::Type type, glm::vec2 pos, int finger = 0) {
        InputEvent e;
        e.type = type;
        e.pos = pos;
        e.finger = finger;
        tree->push_input(e);
        tree->frame(1.0 / 60);
    }
    std::vector<InputEvent::Type> seen() const {
        std::vector<InputEvent::Type> out;
        for (auto& e : script->inputs) out.push_back(e.type);
        return out;
    }
    Button* button;
    RecordingNode* recorder;
    Probe* script;
};

using T = InputEvent::Type;

TEST_F(InputRouting, ControlsTakeTouchesScriptsGetTheRest) {
    send(T::TouchDown, {50, 50});
    EXPECT_TRUE(script->inputs.empty()) << "the button took the touch";
    send(T::Drag, {60, 50});
    // The release comes at (60, 50), still on the button, so a press is reported after the
    // release.
    send(T::TouchUp, {60, 50});
    EXPECT_EQ(recorder->methods(), (Lines{"button_down", "button_up", "pressed"}));
    EXPECT_EQ(seen(), (std::vector<T>{T::Drag, T::TouchUp})) << "every release and drag reaches scripts";

    send(T::TouchDown, {500, 500});
    send(T::TouchUp, {500, 500});
    InputEvent key;
    key.type = T::Key;
    key.key = "Left";
    tree->push_input(key);
    tree->frame(1.0 / 60);
    EXPECT_EQ(seen(), (std::vector<T>{T::Drag, T::TouchUp, T::TouchDown, T::TouchUp, T::Key}));
    EXPECT_EQ(script->inputs.back().key, "Left");
    // Still the three reports from before: the touch outside the button, its release and the key
    // added none.
    EXPECT_EQ(recorder->log.size(), 3u);
}

TEST_F(InputRouting, AScriptThatHearsEveryTouchAlsoHearsTheOnesAControlTakes) {
    Probe* anywhere = probe(tree->root(), "anywhere");
    anywhere->wants_input = true;
    // The flag alone isn't enough; wants_input is still what lets the script hear anything at all.
    anywhere->hears_taken_touches = true;
    send(T::TouchDown, {50, 50});
    send(T::TouchUp, {50, 50});
    EXPECT_EQ(recorder->methods(), (Lines{"button_down", "button_up", "pressed"})) << "the button still works";
    ASSERT_EQ(anywhere->inputs.size(), 2u);
    EXPECT_EQ(anywhere->inputs[0].type, T::TouchDown);
    EXPECT_EQ(seen(), (std::vector<T>{T::TouchUp})) << "other scripts hear only what no control took";
    send(T::TouchDown, {500, 500});
    // Two earlier events and this one. The event could reach the script on two ways, as one of all
    // touches and as one that no control took, and must not be delivered on both.
    EXPECT_EQ(anywhere->inputs.size(), 3u) << "a touch no control takes is heard once";
}

TEST_F(InputRouting, ScriptsThatStartListeningLaterHearInput) {
    Probe* late = probe(tree->root(), "late");
    tree->frame(1.0 / 60);  // the tree has settled
    // Switched on long after the node entered the tree. The tree has to look at the flag when an
    // event is handed out, not remember what it was on entry; switching it off again must work
    // just as directly.
    late->wants_input = true;
    send(T::TouchDown, {500, 500});
    EXPECT_EQ(late->inputs.size(), 1u);
    late->wants_input = false;
    send(T::TouchUp, {500, 500});
    EXPECT_EQ(late->inputs.size(), 1u);
}

TEST_F(InputRouting, ScriptAttachedToANodeInTheTreeGetsItsHooks) {
    Node* n = node(tree->root(), "later");
    tree->frame(1.0 / 60);
    auto pr = std::make_unique<Probe>(&journal);
    Probe* p = pr.get();
    p->wants_input = true;
    // The node had no script when it entered, so whatever the tree notes about nodes with hooks
    // must be brought up to date here. All three kinds of hook are then expected in the very next
    // frame.
    n->set_script(std::move(pr));
    n->physics_processing = true;
    n->frame_processing = true;
    send(T::Key, {0, 0});
    EXPECT_EQ(p->inputs.size(), 1u);
    EXPECT_EQ(p->steps.size(), 1u);
    EXPECT_EQ(p->deltas.size(), 1u);
}

// ---------- connections ----------

TEST_F(SceneTreeTest, ConnectionsReachScriptOperationsWithBindsAppended) {
    Node* main = node(tree->root(), "main");
    Node* emitter = node(main, "emitter");
    Probe* target = probe(main, "target");
    emitter->connect("hit", "../target", "ping", {std::string("bound"), 7.0});
    // An operation nobody offers and, on the next line, a target that doesn't exist. Neither may
    // keep the good connection from being served.
    emitter->connect("hit", "../target", "no_such_op");
    emitter->connect("hit", "../missing", "ping");
    emitter->connect("other", "../target", "ping");
    emitter->emit("hit", {1.0});
    ASSERT_EQ(target->pings.size(), 1u);
    // The emitted 1 comes first and the binds follow in the order they were given.
    EXPECT_EQ(target->pings[0], (Args{1.0, std::string("bound"), 7.0}));

    // The probe declares no "hide". A name the script doesn't know goes on to the operations of
    // the node itself.
    emitter->connect("hide_me", "/root/main/target", "hide");  // what the node kind offers
    emitter->emit("hide_me");
    EXPECT_FALSE(target->node->visible);

    Value r;
    EXPECT_TRUE(target->node->call("ping", {}, &r));
    // The emitted signal was the first ping and this call is the second, so the result is 2.
    EXPECT_EQ(r, Value(2.0));
    EXPECT_FALSE(target->node->call("nothing_by_this_name"));
}

TEST_F(SceneTreeTest, TargetQueuedDuringAReportIsSkipped) {
    Node* emitter = node(tree->root(), "emitter");
    auto* first = add_node<RecordingNode>(tree->root(), "first");
    auto* second = add_node<RecordingNode>(tree->root(), "second");
    emitter->connect("go", "../first", "a");
    emitter->connect("go", "../second", "b");
    // Connections are served in the order they were made, so `second` is queued when its turn
    // comes. Whether a target may still hear is asked right before each call, not once at the
    // start of the report.
    first->on_call = [&](std::string_view, const Args&) { second->queue_free(); };
    emitter->emit("go");
    EXPECT_EQ(first->log.size(), 1u);
    EXPECT_TRUE(second->log.empty()) << "queued during the report: skipped";
}

// ---------- script fields ----------

TEST_F(SceneTreeTest, ScriptFieldsByNameRefuseWrongTypes) {
    Probe* p = probe(tree->root(), "p");
    Node* n = p->node;
    struct Case {
        const char* field;
        Value value;
        bool accepted;
    };
    // The rows build on each other: count becomes 3 in the first and has to survive four refusals,
    // slot goes from 4 to empty. NaN, infinity and 1e12 are numbers, but no int can hold them, so
    // an integer field must refuse them before converting.
    const Case cases[] = {
        {"count", 3.0, true},
        {"count", std::string("3"), false},
        {"count", true, false},
        {"count", std::numeric_limits<double>::quiet_NaN(), false},
        {"count", 1e12, false},
        {"speed", 2.5, true},
        {"speed", std::string("fast"), false},
        {"title", std::string("cat"), true},
        {"title", 1.0, false},
        {"flag", true, true},
        {"flag", 1.0, false},
        {"where", glm::vec3(1, 2, 3), true},
        {"where", glm::vec2(1, 2), false},
        {"slot", 4.0, true},
        {"slot", Value{}, true},
        {"slot", std::string("4"), false},
        {"slot", std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " = " << as_string(c.value));
        Value before;
        // Reads the current value first, so that a refused row can be checked against what was
        // really there and not against a fixed default.
        ASSERT_TRUE(n->get(c.field, before));
        EXPECT_EQ(n->set(c.field, c.value), c.accepted);
        Value after;
        ASSERT_TRUE(n->get(c.field, after));
        if (c.accepted) EXPECT_EQ(after, c.value);
        else EXPECT_EQ(after, before) << "a refused value leaves the field alone";
    }
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->title, "cat");
    EXPECT_FALSE(p->slot.has_value());
}

TEST_F(SceneTreeTest, EmptyOptionalFieldReadsAsNull) {
    Probe* p = probe(tree->root(), "p");
    // Starts with a number so that a get() that succeeds without writing would be noticed.
    Value v = 1.0;
    ASSERT_TRUE(p->node->get("slot", v));
    EXPECT_TRUE(is_null(v));
    p->slot = 2;
    ASSERT_TRUE(p->node->get("slot", v));
    EXPECT_EQ(v, Value(2.0));
    EXPECT_EQ(p->node->field("slot"), Value(2.0));
    EXPECT_EQ(p->field_names().front(), "count") << "in the order the script declared them";
}

TEST_F(SceneTreeTest, WrongTypedFieldInSceneDataOpensNoBackDoor) {
    // "many" can't go into an int field. The script must keep its 0, and the text must not turn
    // into a loose field of the same name that hides the script's or opens it to other types.
    templates.put("thing", json::parse(R"({"script": "tree_probe", "fields": {"count": "many", "extra": 5}})"));
    Node* n = tree->root()->add_child(templates.instance("thing"));
    Probe* p = probe_of(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 0);
    EXPECT_FALSE(n->set("count", std::string("lots"))) << "the script's field still refuses text";
    Value v;
    ASSERT_TRUE(n->get("count", v));
    // The answer comes from the script's member, as the number 0, and not from the text in the
    // scene data.
    EXPECT_EQ(v, Value(0.0));
    // A field no script claims is kept on the node, free to change.
    EXPECT_EQ(n->field("extra"), Value(5.0));
    EXPECT_TRUE(n->set("extra", std::string("any")));
    EXPECT_EQ(n->field("extra"), Value(std::string("any")));
    // set() changes what exists and creates nothing: a name that neither the script nor the scene
    // data brought in is refused.
    EXPECT_FALSE(n->set("never_declared", 1.0));
}

}  // namespace
}  // namespace plat
