// The run itself, frame by frame on the real scene: the tunnel segments that
// stream in and leave, the speed ramp, the cat's lanes and jumps, the dodge
// after a survived hit, the controls and the camera that follows.
//
// Every expected number comes from the game's rules: 60 frames and 60 physics
// steps a second, a mover of speed v going v / 3600 units a step, lane steps
// of |distance| x TweenspeedTime seconds eased out (cubic), jumps of 0.5 s up
// (cubic out) and 0.5 s down (cubic in) with the shape settling in 0.7 s
// (sine in-out), camera glides of 1.5 s (quad out).
#include "tests/game/game_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "platform/scene/area.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_view.h"
#include "platform/render/resources.h"
#include <glm/gtc/matrix_transform.hpp>
#include "platform/services/random.h"
#include "scripts/cat.h"
#include "tests/unit/subtree_description.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFrame = 1.0 / 60;

// The easing curves, written out from their definitions.
double cubic_out(double t) { return 1 - std::pow(1 - t, 3); }
double cubic_in(double t) { return t * t * t; }
double quad_out(double t) { return 1 - (1 - t) * (1 - t); }
double sine_in_out(double t) { return (1 - std::cos(kPi * t)) / 2; }

// Frames an interpolation of `seconds` needs, counting the frame it starts in.
// Distances read from float positions carry noise far below a microsecond.
int frames_for(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-4)); }

int count_nodes(const plat::Node& n) {
    int c = 1;
    for (const auto& ch : n.children()) c += count_nodes(*ch);
    return c;
}

std::string script_of(const plat::Node& n) { return n.script() ? n.script()->class_name : ""; }

}  // namespace

class Run : public GameFixture {
protected:
    // A normal run (not the first-run tutorial), the cat safe from hits.
    void start_run(bool swipe = false) {
        boot();
        frames(1);  // the menu's first step reads the save file again
        G().first_play = false;
        G().Control_swipe_type = swipe;
        press("Menu/play");
        G().collidecat = false;
    }

    plat::Node3D* cat() { return dynamic_cast<plat::Node3D*>(node("cat")); }
    game::Cat& cat_script() { return *dynamic_cast<game::Cat*>(node("cat")->script()); }
    plat::Node3D* n3(const std::string& path) { return dynamic_cast<plat::Node3D*>(node(path)); }
    plat::Node* hud() { return node("HUD"); }
    plat::Node3D* camera() { return n3("Camera"); }
    plat::Node3D* play_mark() { return n3("position/play"); }

    void lift() {
        touch(plat::InputEvent::Type::TouchUp, {640, 360});
        frames(1);
    }
    void drag_frame(float dx, float dy) {
        drag(dx, dy);
        frames(1);
    }
    void finger_down(const std::string& path, int finger) {
        auto* c = dynamic_cast<plat::Control*>(node(path));
        ASSERT_NE(c, nullptr) << path;
        ASSERT_EQ(game->tree().control_at(c->global_rect().centre()), c) << path;
        touch(plat::InputEvent::Type::TouchDown, c->global_rect().centre(), finger);
        frames(1);
    }
    void finger_up(const std::string& path, int finger) {
        auto* c = dynamic_cast<plat::Control*>(node(path));
        ASSERT_NE(c, nullptr) << path;
        touch(plat::InputEvent::Type::TouchUp, c->global_rect().centre(), finger);
        frames(1);
    }

    void spawn(double place) { game->main()->call("spawn", {plat::Value(place)}); }

    struct Seg {
        int id;  // tree_order: unique for every node that entered the tree
        std::string name;
        float z;
        plat::Node* node;
    };
    std::vector<Seg> segments(const char* container) {
        std::vector<Seg> out;
        for (const auto& c : node(container)->children()) {
            auto* body = dynamic_cast<plat::Body*>(c.get());
            if (body && script_of(*body).rfind("movement", 0) == 0)
                out.push_back({body->tree_order, body->name, body->position.z, body});
        }
        return out;
    }
    static double num(const plat::Node* n, const char* f) { return plat::as_number(n->field(f)); }
    static bool flag(const plat::Node* n, const char* f) { return plat::as_bool(n->field(f)); }

    // The z range of an area's box shapes in the world.
    static std::pair<float, float> z_extent(const plat::Node* area) {
        float lo = 1e9f, hi = -1e9f;
        for (const auto& c : area->children())
            if (auto* s = dynamic_cast<const plat::Shape*>(c.get())) {
                float z = s->world_position().z;
                lo = std::min(lo, z - s->size.z / 2);
                hi = std::max(hi, z + s->size.z / 2);
            }
        return {lo, hi};
    }
    bool detect_meets_trigger(const plat::Node* seg) {
        auto [dlo, dhi] = z_extent(seg->find_child("detect"));
        auto [tlo, thi] = z_extent(node("trigger"));
        return dlo <= thi && tlo <= dhi;
    }
};

// ---------------------------------------------------------------------------
// What one spawn builds

class RunSpawn : public Run {
protected:
    void SetUp() override {
        Run::SetUp();
        boot();
        frames(1);
        G().first_play = false;
    }
    // The children `spawn` added to a container.
    std::vector<Seg> added(const std::vector<Seg>& before, const char* container) {
        std::set<int> old;
        for (auto& s : before) old.insert(s.id);
        std::vector<Seg> out;
        for (auto& s : segments(container))
            if (!old.count(s.id)) out.push_back(s);
        return out;
    }
};

TEST_F(RunSpawn, BuildsTheDrawnPresentSegmentAndItsPastCompanion) {
    const char* drawn[] = {"PO1_tonnel_old", "PO2_tonnel_old", "PO3_tonnel_old", "PO4_tonnel_old",
                           "PO5_tonnel_old"};
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        G().speed = 300;
        auto loc = segments("loc"), pass = segments("loc_pass");
        game->random().queue({r});
        spawn(57.5);
        auto a = added(loc, "loc"), b = added(pass, "loc_pass");
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].name, drawn[r]);
        EXPECT_FLOAT_EQ(a[0].z, 57.5f);  // Bdist 0
        EXPECT_EQ(script_of(*a[0].node), "movement");
        EXPECT_EQ(num(a[0].node, "Fdist"), 40);
        EXPECT_FALSE(flag(a[0].node, "past"));
        EXPECT_EQ(b[0].name, "PN1_tonnel_new");
        EXPECT_FLOAT_EQ(b[0].z, 57.5f);
        EXPECT_EQ(num(b[0].node, "Fdist"), 40);
        EXPECT_TRUE(flag(b[0].node, "past"));
        EXPECT_EQ(G().speed, 310);
        EXPECT_EQ(G().speedScore, 310);
    }
}

// Every segment a spawn builds has a spare made ahead in the frames before:
// the segment it gives is the one the spawn would have built then, with every
// coin, pill, box and obstacle of its template as the template has them, though
// the segment of that template before it lost all of its objects in play.
TEST_F(RunSpawn, ASegmentFromItsSpareIsTheOneASpawnBuildsThen) {
    plat::TemplateLibrary& t = game->tree().templates();
    frames(300);
    for (const char* name : {"PO1_tonnel_old", "PO2_tonnel_old", "PO3_tonnel_old", "PO4_tonnel_old", "PO5_tonnel_old",
                             "POFirst", "PN1_tonnel_new", "tonnel_old_main_coinleft", "tonnel_old_main_coincenter",
                             "tonnel_old_main_coinright", "tonnel_old_main_boxes", "tonnel_new_main_boost"})
        EXPECT_TRUE(t.has_spare(std::string("segments/") + name)) << name;

    auto spawn_drawn = [&](int draw, double z) {
        auto loc = segments("loc"), pass = segments("loc_pass");
        game->random().seed(42);  // the same turns for the barrels of each
        game->random().queue({draw});
        spawn(z);
        auto a = added(loc, "loc"), b = added(pass, "loc_pass");
        EXPECT_EQ(a.size(), 1u);
        EXPECT_EQ(b.size(), 1u);
        return std::make_pair(a.empty() ? nullptr : a[0].node, b.empty() ? nullptr : b[0].node);
    };
    auto [played, played_pass] = spawn_drawn(1, 57.5);
    ASSERT_TRUE(played && played_pass);
    plat::Node* objects = played->find_child("objects");
    ASSERT_TRUE(objects && !objects->children().empty());
    for (auto& obj : objects->children()) obj->queue_free();
    frames(300);  // the spares are made again
    ASSERT_TRUE(t.has_spare("segments/PO2_tonnel_old"));
    EXPECT_TRUE(played->find_child("objects")->children().empty());

    auto [from_spare, from_spare_pass] = spawn_drawn(1, 100);
    ASSERT_TRUE(from_spare && from_spare_pass);
    EXPECT_FALSE(t.has_spare("segments/PO2_tonnel_old")) << "the spawn took the spare";
    EXPECT_FALSE(t.has_spare("segments/PN1_tonnel_new"));
    auto [built, built_pass] = spawn_drawn(1, 100);  // no spare left: copied at the spawn
    ASSERT_TRUE(built && built_pass);
    EXPECT_EQ(test::describe(*from_spare), test::describe(*built));
    EXPECT_EQ(test::describe(*from_spare_pass), test::describe(*built_pass));
    EXPECT_EQ(from_spare->find_child("objects")->children().size(), built->find_child("objects")->children().size());
}

TEST_F(RunSpawn, TheFirstRunAlwaysGetsTheTutorialSegment) {
    G().first_play = true;
    for (int r : {0, 4}) {
        auto loc = segments("loc"), pass = segments("loc_pass");
        game->random().queue({r});
        spawn(10);
        auto a = added(loc, "loc"), b = added(pass, "loc_pass");
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].name, "POFirst");
        EXPECT_EQ(script_of(*a[0].node), "movement_first");
        EXPECT_EQ(b[0].name, "PN1_tonnel_new");
    }
}

TEST_F(RunSpawn, ABoostBuildsACoinOrBoxPatternThirtyAheadAtTheSameSpeed) {
    struct Case {
        int draw;
        const char* pattern;
    } cases[] = {{0, "coinleft"},    {29, "coinleft"},   {30, "coincenter"}, {60, "coincenter"},
                 {61, "coinright"},  {89, "coinright"},  {90, "boxes"},      {99, "boxes"}};
    G().boost = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        G().speed = 420;
        G().speedScore = 421;
        auto loc = segments("loc"), pass = segments("loc_pass");
        game->random().queue({c.draw});
        spawn(20);
        auto a = added(loc, "loc"), b = added(pass, "loc_pass");
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].name, std::string("tonnel_old_main_") + c.pattern);
        EXPECT_FLOAT_EQ(a[0].z, 50);
        EXPECT_FALSE(flag(a[0].node, "past"));
        EXPECT_EQ(b[0].name, "tonnel_new_main_boost");
        EXPECT_FLOAT_EQ(b[0].z, 50);
        EXPECT_TRUE(flag(b[0].node, "past"));
        EXPECT_EQ(G().speed, 420);
        EXPECT_EQ(G().speedScore, 421);
    }
}

TEST_F(RunSpawn, EachSpawnAddsTenUpToTheCap) {
    struct Case {
        double max, before, after;
    } cases[] = {{800, 250, 260}, {800, 789, 799}, {800, 790, 800}, {800, 795, 800},
                 {800, 800, 800}, {500, 495, 500}, {500, 480, 490}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        G().speedMax = c.max;
        G().speed = c.before;
        spawn(0);
        EXPECT_EQ(G().speed, c.after);
        EXPECT_EQ(G().speedScore, c.after);
    }
}

TEST_F(RunSpawn, OnlyAPresentSegmentMeetingTheTriggerAsksForTheNext) {
    struct Case {
        const char* container;
        const char* other;  // what entered its detection area
        bool spawns;
    } cases[] = {{"loc", "trigger", true}, {"loc_pass", "trigger", false}, {"loc", "DelT", false},
                 {"loc", "trigger_xray", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.container) + " " + c.other);
        spawn(100);
        Seg seg = segments(c.container).back();
        size_t loc = segments("loc").size(), pass = segments("loc_pass").size();
        seg.node->call("_on_detect_area_entered", {plat::ref(node(c.other))});
        auto now = segments("loc");
        ASSERT_EQ(now.size(), loc + (c.spawns ? 1 : 0));
        EXPECT_EQ(segments("loc_pass").size(), pass + (c.spawns ? 1 : 0));
        if (c.spawns) {
            EXPECT_FLOAT_EQ(now.back().z, seg.z + 40);
        }
    }
}

// ---------------------------------------------------------------------------
// The stream through a real run

TEST_F(Run, TheStartSegmentOpensAnUnbrokenChainOfSegments) {
    start_run();
    plat::Node* start = node("loc/tonnel_old_main");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(script_of(*start), "movement_startD");
    // The press ran one physics step of the run. The start segment's detection
    // area (1 deep, 60 into it) meets the trigger (0.5 deep at z 40) once it
    // has come 9.25 units from z -10: at step ceil(9.25 * 3600 / 250) = 134.
    auto [dlo, dhi] = z_extent(start->find_child("detect"));
    auto [tlo, thi] = z_extent(node("trigger"));
    const int first = static_cast<int>(std::ceil((dlo - thi) / (250.0 / 3600) - 1e-6)) + 1;
    EXPECT_EQ(first, static_cast<int>(std::ceil(9.25 * 3600 / 250)));
    frames(first - 2);
    EXPECT_EQ(segments("loc").size(), 1u);
    EXPECT_EQ(G().speed, 250);
    frames(1);
    auto loc = segments("loc");
    ASSERT_EQ(loc.size(), 2u);
    EXPECT_NEAR(loc[1].z, loc[0].z + 80, 1e-4);
    // The start segment's own companion and the new one.
    EXPECT_EQ(segments("loc_pass").size(), 2u);
    EXPECT_EQ(G().speed, 260);

    // From here on every spawn comes from the present segment whose detection
    // area has just met the trigger, and lands right at its end.
    std::map<int, bool> met;  // by segment: its detection area met the trigger last frame
    for (auto& s : segments("loc")) met[s.id] = detect_meets_trigger(s.node);
    int spawns = 0;
    for (int f = 0; f < 60 * 60; ++f) {
        auto before = segments("loc");
        size_t pass_before = segments("loc_pass").size();
        double speed_before = G().speed;
        frames(1);
        auto now = segments("loc");
        std::vector<Seg> fresh;
        std::set<int> old;
        for (auto& s : before) old.insert(s.id);
        for (auto& s : now)
            if (!old.count(s.id)) fresh.push_back(s);
        std::vector<Seg> newly_met;
        for (auto& s : now) {
            if (!old.count(s.id)) continue;
            bool m = detect_meets_trigger(s.node);
            if (m && !met[s.id]) newly_met.push_back(s);
            met[s.id] = m;
        }
        for (auto& s : fresh) met[s.id] = detect_meets_trigger(s.node);
        ASSERT_EQ(fresh.size(), newly_met.size()) << "frame " << f;
        if (fresh.empty()) continue;
        ASSERT_EQ(fresh.size(), 1u);
        ++spawns;
        const double length = script_of(*newly_met[0].node) == "movement_startD" ? 80 : 40;
        EXPECT_NEAR(fresh[0].z, newly_met[0].z + length, 1e-4) << "frame " << f;
        EXPECT_FALSE(flag(fresh[0].node, "past"));
        // Its companion, and no more: the past-world segments never spawn.
        auto pass = segments("loc_pass");
        int companions = 0;
        for (auto& s : pass) companions += s.z == fresh[0].z;
        EXPECT_EQ(companions, 1) << "frame " << f;
        EXPECT_LE(pass.size(), pass_before + 1);
        EXPECT_EQ(G().speed, std::min(speed_before + 10, 800.0));
    }
    // A minute at no less than 260 covers over 260 units: six segments at least.
    EXPECT_GE(spawns, 6);
}

// The tunnel's shells, 20 long each, cover the track from behind the camera to
// beyond the fog in both worlds through a whole score boost (its patterns are
// built 30 beyond the segment before them), the stay in the past world that
// its end starts, and the return.
TEST_F(Run, TheShellsLeaveNoGapThroughABoostAndTheStayItsEndStarts) {
    constexpr float kShell = 20;
    start_run();
    G().scoreboost = game::kCountOffset + 1;
    press("HUD/Scoreboost");
    ASSERT_TRUE(G().boost);
    int boosted = 0, past = 0;
    for (int sample = 0; sample < 4 * 45; ++sample) {
        seconds(0.25);
        boosted += G().boost;
        past += G().super;
        for (const char* container : {"loc", "loc_pass"}) {
            std::vector<std::pair<float, float>> shells;
            for (const Seg& seg : segments(container))
                for (const auto& c : seg.node->children())
                    if (auto* shell = dynamic_cast<plat::Node3D*>(c.get()); shell && c->name.rfind("shell", 0) == 0)
                        shells.push_back({seg.z + shell->position.z, seg.z + shell->position.z + kShell});
            std::sort(shells.begin(), shells.end());
            float covered = -5;  // behind the camera
            for (auto [lo, hi] : shells)
                if (lo <= covered + 1e-3f) covered = std::max(covered, hi);
            EXPECT_GE(covered, 50.f) << container << " at " << (sample + 1) * 0.25 << " s, boost " << G().boost
                                     << ", past world " << G().super;
        }
        if (HasFailure()) break;
    }
    EXPECT_GE(boosted, 4 * 20);
    EXPECT_GE(past, 4 * 5);
}

TEST_F(Run, SegmentsLeaveInTheStepThatTakesThemPastTheirEnd) {
    start_run();
    G().speedMax = 250;  // one speed, one step length: 250 / 3600
    const double step = 250.0 / 3600;
    std::map<int, Seg> last;
    int removed_normal = 0, removed_start = 0, removed_companion = 0;
    for (int f = 0; f < 60 * 60; ++f) {
        frames(1);
        std::map<int, Seg> now;
        for (const char* c : {"loc", "loc_pass"})
            for (auto& s : segments(c)) now[s.id] = s;
        for (auto& [id, s] : last) {
            if (now.count(id)) continue;
            // Gone: it was not past its end last frame, and this frame's step took it there.
            // The start segment and its companion count as 80 long.
            const double end = s.name == "tonnel_old_main" || s.name == "tonnel_new_main" ? -5 - 80 : -5 - 40;
            EXPECT_GE(s.z, end - 1e-4) << s.name << " frame " << f;
            EXPECT_LT(s.z - step, end + 1e-4) << s.name << " frame " << f;
            (s.name == "tonnel_old_main" ? removed_start : s.name == "tonnel_new_main" ? removed_companion : removed_normal)++;
        }
        for (auto& [id, s] : now) {
            const double end = s.name == "tonnel_old_main" || s.name == "tonnel_new_main" ? -85 : -45;
            EXPECT_GE(s.z, end - 1e-4) << s.name << " stayed past its end, frame " << f;
        }
        last = now;
    }
    EXPECT_EQ(removed_start, 1);
    EXPECT_EQ(removed_companion, 1);
    // 250 units a minute: at least four present segments and their companions went.
    EXPECT_GE(removed_normal, 8);
}

// Hidden with the present world, it streams on through a stay in the past
// world, so an early return finds the tunnel around the cat.
TEST_F(Run, TheStartSegmentStaysThroughAStayInThePastWorld) {
    start_run();
    frames(10);
    auto* start = node("loc/tonnel_old_main");
    ASSERT_NE(start, nullptr);
    const float z = start->as_3d()->position.z;
    G().super = true;
    frames(60);
    ASSERT_EQ(node("loc/tonnel_old_main"), start);
    EXPECT_LT(start->as_3d()->position.z, z - 4);
}

TEST_F(Run, SegmentsStandStillWhilePausedOrOutOfTheRun) {
    start_run();
    frames(5);
    auto z_of = [&](const char* name) {
        for (auto& s : segments("loc"))
            if (s.name == name) return s.z;
        ADD_FAILURE() << "no " << name;
        return 0.f;
    };
    spawn(100);  // a normal segment beside the start segment
    const std::string normal = segments("loc").back().name;
    float start = z_of("tonnel_old_main"), seg = z_of(normal.c_str());
    game->tree().set_pause(true);
    frames(30);
    EXPECT_EQ(z_of("tonnel_old_main"), start);
    EXPECT_EQ(z_of(normal.c_str()), seg);
    game->tree().set_pause(false);
    G().speedMax = 260;
    const double v = G().speed;
    frames(1);
    EXPECT_NEAR(z_of("tonnel_old_main"), start - v / 3600, 1e-4);
    EXPECT_NEAR(z_of(normal.c_str()), seg - v / 3600, 1e-4);
    // Out of the run the segments wait; the start segment goes while it steps.
    start = z_of("tonnel_old_main");
    seg = z_of(normal.c_str());
    G().in_game = false;
    frames(30);
    EXPECT_EQ(z_of(normal.c_str()), seg);
    EXPECT_NEAR(z_of("tonnel_old_main"), start - 30 * v / 3600, 1e-3);
}

TEST_F(Run, AMoverGoesItsSpeedOverTheTickRateSquaredEachStep) {
    start_run();
    G().speedMax = 250;
    frames(5);
    for (double tick : {60.0, 180.0}) {
        SCOPED_TRACE(tick);
        game->tree().set_tick_rate(tick);
        auto before = segments("loc");
        frames(1);  // 1/60 s: tick / 60 steps
        auto after = segments("loc");
        ASSERT_EQ(after.size(), before.size());
        const double steps = tick / 60;
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_NEAR(after[i].z - before[i].z, -steps * 250 / (tick * tick), 1e-5) << before[i].name;
    }
}

TEST_F(Run, TheTreeStaysBoundedOverTenMinutes) {
    start_run();
    // Past the first seconds, when the unused boost button sweeps away.
    frames(60 * 7);
    auto built = [&](const std::string& name) {
        auto n = game->tree().templates().instance(name);
        return count_nodes(*n);
    };
    // What one segment of each world holds at most, as built.
    int present_max = 0;
    for (const char* n : {"PO1_tonnel_old", "PO2_tonnel_old", "PO3_tonnel_old", "PO4_tonnel_old", "PO5_tonnel_old"})
        present_max = std::max(present_max, built(std::string("segments/") + n));
    const int companion = built("segments/PN1_tonnel_new");
    // A segment lives from its spawn at z 40 + 20.75 (its detection area has
    // just met the trigger) to z -45; the chain has no gaps, so no more than
    // ceil(105.75 / 40) = 3 of each world are alive at once.
    const int live = static_cast<int>(std::ceil((40 + 20.75 + 45) / 40));
    // Picked-up boxes put notices on the HUD that go again after a few seconds.
    const int notice = built("ui/PlusItem");
    plat::Node* items = node("HUD/Items");
    const size_t fixed_pass = 3;  // the car marks and the cars folder
    auto outside = [&] {
        int n = count_nodes(*game->tree().root());
        for (plat::Node* c : {node("loc"), node("loc_pass"), items})
            for (const auto& ch : c->children()) n -= count_nodes(*ch);
        return n;
    };
    const int rest = outside();
    int most = 0, samples = 0;
    size_t most_items = 0;
    for (int s = 0; s < 10 * 60; ++s) {
        G().collidecat = false;
        frames(60);
        ASSERT_TRUE(G().in_game);
        if (node("loc/tonnel_old_main")) continue;
        ++samples;
        EXPECT_LE(node("loc")->children().size(), size_t(live)) << "second " << s;
        EXPECT_LE(node("loc_pass")->children().size(), size_t(live) + fixed_pass) << "second " << s;
        for (auto& sg : segments("loc")) EXPECT_LE(count_nodes(*sg.node), present_max);
        for (auto& sg : segments("loc_pass")) EXPECT_LE(count_nodes(*sg.node), companion);
        EXPECT_EQ(outside(), rest) << "second " << s;
        most_items = std::max(most_items, items->children().size());
        most = std::max(most, count_nodes(*game->tree().root()));
    }
    EXPECT_GE(samples, 10 * 60 - 30);
    // A notice lasts 4 s (1 s in, 3 s out). No segment has more than one box
    // in the cat's lane, and two such boxes lie 30 units apart at least: 2.25 s
    // at 800. So no more than two notices show at once.
    EXPECT_LE(most_items, 2u);
    EXPECT_LE(most, rest + live * (present_max + companion) + int(most_items) * notice);
    EXPECT_EQ(G().speed, 800);
}

// ---------------------------------------------------------------------------
// Lanes

class RunLanes : public Run {
protected:
    void SetUp() override {
        Run::SetUp();
        start_run();
        frames(150);  // the camera has reached the play mark
    }
};

TEST_F(RunLanes, AStepTakesItsDistanceTimesTheTweenTimeEasedOut) {
    struct Case {
        const char* key;
        double tween_time;
        int lane;
    } cases[] = {{"Left", 1, 1}, {"Right", 1, -1}, {"Left", 0.6, 1}, {"Right", 0.4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.tween_time));
        G().TweenspeedTime = c.tween_time;
        key(c.key);
        EXPECT_EQ(cat_script().napravlenie, c.lane);
        const int n = frames_for(c.tween_time);
        for (int k = 1; k < n; ++k) {
            EXPECT_NEAR(cat()->position.x, c.lane * cubic_out(k * kFrame / c.tween_time), 1e-5) << "frame " << k;
            EXPECT_NE(cat()->position.x, c.lane) << "frame " << k;
            frames(1);
        }
        EXPECT_EQ(cat()->position, glm::vec3(c.lane, 0, 0));
        // And back to the middle lane over one lane's width again.
        key(c.lane > 0 ? "Right" : "Left");
        EXPECT_EQ(cat_script().napravlenie, 0);
        frames(n - 2);
        EXPECT_NE(cat()->position.x, 0);
        frames(1);
        EXPECT_EQ(cat()->position, glm::vec3(0));
    }
}

TEST_F(RunLanes, AStepFromPartWayTakesOnlyTheDistanceLeft) {
    struct Case {
        double from;
        const char* key;
        int lane;
        double tween_time;
    } cases[] = {{0.4, "Left", 1, 1}, {-0.25, "Right", -1, 1}, {0.5, "Right", -1, 1}, {0.4, "Left", 1, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        G().TweenspeedTime = c.tween_time;
        cat()->position.x = static_cast<float>(c.from);
        key(c.key);
        const double seconds = std::fabs(c.lane - c.from) * c.tween_time;  // 0.4 -> 1: 0.6 s
        const int n = frames_for(seconds);
        frames(n - 2);
        EXPECT_NEAR(cat()->position.x, c.from + (c.lane - c.from) * cubic_out((n - 1) * kFrame / seconds), 1e-5);
        EXPECT_NE(cat()->position.x, c.lane) << "still under way after " << n - 1 << " frames";
        frames(1);
        EXPECT_EQ(cat()->position.x, c.lane) << "there after " << n << " frames";
        cat()->position.x = 0;
        cat_script().napravlenie = 0;
        cat_script().transvec = glm::vec3(0);
    }
}

TEST_F(RunLanes, ANewStepReplacesTheMoveUnderWay) {
    // Early, half way and late into a whole-lane step: the step back is
    // shorter or longer than what was left of the first.
    for (int after : {6, 30, 50}) {
        SCOPED_TRACE("turned back after " + std::to_string(after) + " frames");
        key("Left");
        frames(after - 1);
        const float x = cat()->position.x;
        EXPECT_NEAR(x, cubic_out(after / 60.0), 1e-5);
        key("Right");
        EXPECT_EQ(cat_script().napravlenie, 0);
        const double seconds = x;  // back to 0 at TweenspeedTime 1
        const int n = frames_for(seconds);
        for (int k = 1; k < n; ++k) {
            EXPECT_NEAR(cat()->position.x, x * (1 - cubic_out(k * kFrame / seconds)), 1e-5) << "frame " << k;
            frames(1);
        }
        EXPECT_EQ(cat()->position.x, 0);
        frames(60);
        EXPECT_EQ(cat()->position.x, 0) << "something of the first move is left";
    }
}

TEST_F(RunLanes, AtAnEdgeTheLaneStaysAndTheCatIsAimedAtItAgain) {
    struct Case {
        bool most;
        int lane;         // reached by steps, or set as a script sets the index
        bool set_directly;
        const char* key;
        int after;
    } cases[] = {{false, 1, false, "Left", 1},  {false, -1, false, "Right", -1}, {false, 1, false, "Right", 0},
                 {true, 1, false, "Left", 2},   {true, 2, false, "Left", 2},     {true, -2, false, "Right", -2},
                 {true, 2, false, "Right", 1},  {false, 1, true, "Left", 1},     {false, -1, true, "Right", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lane) + " " + c.key + (c.most ? " with most" : "") +
                     (c.set_directly ? " (index set)" : ""));
        game::Cat& cs = cat_script();
        cs.most = c.most;
        if (c.set_directly) {
            cs.napravlenie = c.lane;
        } else {
            for (int i = 0; i < std::abs(c.lane); ++i) key(c.lane > 0 ? "Left" : "Right");
            frames(150);
        }
        ASSERT_EQ(cs.napravlenie, c.lane);
        // Off its lane towards the middle, as a move under way leaves it.
        const float from = c.lane - 0.25f * (c.lane > 0 ? 1 : -1);
        cat()->position.x = from;
        key(c.key);
        EXPECT_EQ(cs.napravlenie, c.after);
        frames(frames_for(std::fabs(c.after - from)) - 1);
        EXPECT_EQ(cat()->position.x, c.after);
        frames(5);
        EXPECT_EQ(cat()->position.x, c.after);
        // Back to the middle for the next case.
        cs.most = false;
        cs.napravlenie = 0;
        cs.transvec = glm::vec3(0);
        cat()->position = glm::vec3(0);
    }
}

TEST_F(RunLanes, TheCameraFollowsEveryRightStepAndLeftStepsOnlyWhileItIsNotEnding) {
    const glm::vec3 rest = play_mark()->position;
    ASSERT_EQ(camera()->position, rest);
    ASSERT_EQ(camera()->rotation, glm::vec3(-21, -180, 0));
    struct Case {
        const char* key;
        bool endcam;
        int lane;  // the cat's lane after the step
        bool follows;
    } cases[] = {{"Left", false, 1, true},  {"Right", false, 0, true}, {"Right", false, -1, true},
                 {"Left", true, 0, false},  {"Left", true, 1, false},  {"Right", true, 0, true},
                 {"Left", false, 1, true}};
    const std::map<int, float> yaw = {{0, -180}, {1, -185}, {-1, -175}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.endcam ? " while ending" : ""));
        node("Camera")->set("endcam", c.endcam);
        const glm::vec3 pos0 = camera()->position, rot0 = camera()->rotation;
        const glm::vec3 mark_pos0 = play_mark()->position, mark_rot0 = play_mark()->rotation;
        key(c.key);
        ASSERT_EQ(cat_script().napravlenie, c.lane);
        if (!c.follows) {
            EXPECT_EQ(play_mark()->position, mark_pos0);
            EXPECT_EQ(play_mark()->rotation, mark_rot0);
            frames(100);
            EXPECT_EQ(camera()->position, pos0);
            EXPECT_EQ(camera()->rotation, rot0);
            continue;
        }
        const float y = yaw.at(c.lane);
        EXPECT_EQ(play_mark()->rotation, glm::vec3(-21, y, 0));
        EXPECT_EQ(play_mark()->position, glm::vec3(c.lane, rest.y, rest.z));
        ASSERT_NE(pos0.x, float(c.lane)) << "each followed step moves the camera";
        for (int k = 1; k < 90; ++k) {
            const double e = quad_out(k / 90.0);
            EXPECT_NEAR(camera()->position.x, pos0.x + (c.lane - pos0.x) * e, 1e-4) << "frame " << k;
            EXPECT_NEAR(camera()->rotation.y, rot0.y + (y - rot0.y) * e, 1e-3) << "frame " << k;
            frames(1);
        }
        EXPECT_EQ(camera()->position, glm::vec3(c.lane, rest.y, rest.z));
        EXPECT_EQ(camera()->rotation, glm::vec3(-21, y, 0));
    }
}

TEST_F(Run, EachLaneHasItsOwnViewFromThePlayMark) {
    // x at the lane, the yaw turned a little towards the middle.
    struct Case {
        double lane;
        float yaw;
    } cases[] = {{1, -185}, {-1, -175}, {2, -172}, {-2, -188}, {0, -180}};
    start_run();
    frames(150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lane);
        node("Camera")->call("intercam", {plat::Value(c.lane)});
        EXPECT_EQ(play_mark()->rotation, glm::vec3(-21, c.yaw, 0));
        EXPECT_EQ(play_mark()->position, glm::vec3(float(c.lane), 2.3f, -2.7f));
        frames(89);
        EXPECT_NE(camera()->position, play_mark()->position);
        frames(1);
        EXPECT_EQ(camera()->position, play_mark()->position);
        EXPECT_EQ(camera()->rotation, play_mark()->rotation);
    }
}

TEST_F(Run, PlayGlidesFromTheMenuMarkToThePlayMarkInTwoSeconds) {
    boot();
    frames(3 * 60 + 1);  // the opening glide from the ready mark to the menu mark is over
    G().first_play = false;
    const glm::vec3 from = n3("position/menu")->position, to = n3("position/play")->position;
    const glm::vec3 rfrom = n3("position/menu")->rotation, rto = n3("position/play")->rotation;
    ASSERT_EQ(camera()->position, from);
    press("Menu/play");  // the glide starts on the release: one frame of it
    for (int k = 1; k < 120; ++k) {
        const float e = static_cast<float>(quad_out(k / 120.0));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(camera()->position[i], from[i] + (to[i] - from[i]) * e, 1e-4) << "frame " << k;
            EXPECT_NEAR(camera()->rotation[i], rfrom[i] + (rto[i] - rfrom[i]) * e, 1e-3) << "frame " << k;
        }
        frames(1);
    }
    EXPECT_EQ(camera()->position, to);
    EXPECT_EQ(camera()->rotation, rto);
}

// ---------------------------------------------------------------------------
// Jumps

class RunJump : public Run {
protected:
    void SetUp() override {
        Run::SetUp();
        start_run();
        frames(10);
    }
    float model_y() { return n3("cat/anatomy")->position.y; }
    float shape_y() { return n3("cat/CollisionShape")->position.y; }
    std::optional<int> step() { return cat_script().jump_step; }

    // Frame k (1 = the frame the jump starts in) of a jump whose shape started at `base`.
    void expect_frame(int k, float base) {
        SCOPED_TRACE("jump frame " + std::to_string(k));
        if (k < 30) {
            EXPECT_EQ(step(), 1);
            EXPECT_NEAR(model_y(), cubic_out(k / 30.0), 1e-5);
            EXPECT_GT(shape_y(), base);
            EXPECT_LT(shape_y(), base + 1);
        } else if (k == 30) {
            EXPECT_EQ(step(), 2);
            EXPECT_EQ(model_y(), 1);
            EXPECT_NEAR(shape_y(), base + 1, 1e-6);
        } else if (k < 60) {
            EXPECT_EQ(step(), 2);
            EXPECT_NEAR(model_y(), 1 - cubic_in((k - 30) / 30.0), 1e-5);
            EXPECT_NEAR(shape_y(), base + 1 - (base + 1 - 0.34) * sine_in_out((k - 30) / 42.0), 1e-5);
        } else {
            EXPECT_EQ(step(), std::nullopt);
            EXPECT_EQ(model_y(), 0);
            EXPECT_NEAR(shape_y(), base + 1 - (base + 1 - 0.34) * sine_in_out(std::min(k - 30, 42) / 42.0), 1e-5);
        }
    }
};

TEST_F(RunJump, UpForHalfASecondDownForHalfTheShapeSettlingLater) {
    ASSERT_EQ(step(), std::nullopt);
    const float base = shape_y();
    EXPECT_FLOAT_EQ(base, 0.34f);
    key("Up");
    for (int k = 1; k <= 75; ++k) {
        expect_frame(k, base);
        frames(1);
    }
    EXPECT_FLOAT_EQ(shape_y(), 0.34f);
}

// Seen from the play mark, a jump must read as a jump: at its top the cat is
// still well below the far end of the tunnel, its whole body on screen at
// rest, and its shadow stays on the track under it, smaller and paler.
TEST_F(RunJump, AtTheTopTheCatStandsAgainstTheTrackOverItsShadow) {
    frames(120);  // the glide to the play mark is over
    auto screen_y = [&](glm::vec3 world) {  // 0 at the top of the picture, 1 at the bottom
        plat::RenderFrame f;
        plat::collect_frame(game->tree(), f);
        const glm::mat4 proj =
            glm::perspective(glm::radians(f.camera.fov_deg), 16.f / 9.f, f.camera.near_dist, f.camera.far_dist);
        const glm::vec4 clip = proj * f.camera.view * glm::vec4(world, 1);
        return 0.5f - 0.5f * clip.y / clip.w;
    };
    auto feet = [&] { return glm::vec3(n3("cat/anatomy")->world_transform()[3]); };
    auto shadow = [&] { return n3("cat/Shadow")->world_transform(); };
    auto shadow_alpha = [&] { return game->tree().resources().find_material("cat_shadow")->albedo.a; };
    const float far_end = screen_y({0, 0, 1000});
    const float rest_feet = screen_y(feet()), rest_head = screen_y(feet() + glm::vec3(0, 0.56f, 0));
    EXPECT_GT(rest_head, far_end + 0.2f);
    EXPECT_LT(rest_feet, 0.85f);
    const float rest_size = glm::length(glm::vec3(shadow()[0])), rest_alpha = shadow_alpha();
    key("Up");
    frames(29);
    ASSERT_EQ(model_y(), 1);
    std::printf("[   INFO   ] far end %.3f; feet at rest %.3f, at the top of a jump %.3f; head at rest %.3f\n", far_end,
                rest_feet, screen_y(feet()), rest_head);
    EXPECT_GT(screen_y(feet()), far_end + 0.3f) << "the cat's feet at the top of a jump, against the far end at " << far_end;
    EXPECT_LT(screen_y(feet()), rest_feet - 0.1f) << "a jump lifts the cat on screen";
    const glm::mat4 top = shadow();
    EXPECT_NEAR(top[3].y, 0.f, 0.05f);
    EXPECT_FLOAT_EQ(top[3].x, feet().x);
    EXPECT_FLOAT_EQ(top[3].z, feet().z);
    EXPECT_LT(glm::length(glm::vec3(top[0])), 0.75f * rest_size);
    EXPECT_LT(shadow_alpha(), 0.7f * rest_alpha);
    frames(40);  // landed
    EXPECT_FLOAT_EQ(glm::length(glm::vec3(shadow()[0])), rest_size);
    EXPECT_FLOAT_EQ(shadow_alpha(), rest_alpha);
}

TEST_F(RunJump, RefusedInTheAirAcceptedOnLandingFromTheShapesHeightThen) {
    const float base = shape_y();
    key("Space");
    int k = 1;
    for (; k < 60; ++k) {
        if (k == 15 || k == 30 || k == 45 || k == 59) {
            // A jump asked for in the air changes nothing.
            key(k % 2 ? "Up" : "Space");
        } else {
            frames(1);
        }
        expect_frame(k + 1, base);
    }
    ASSERT_EQ(step(), std::nullopt);  // landed: the model is down, the shape still falls
    const float height = shape_y();
    EXPECT_GT(height, 0.34f);
    key("Up");
    for (int j = 1; j <= 30; ++j) {
        if (j > 1) frames(1);
        if (j < 30) {
            EXPECT_EQ(step(), 1);
        }
    }
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(model_y(), 1);
    EXPECT_NEAR(shape_y(), height + 1, 1e-5);
    frames(30);
    EXPECT_EQ(step(), std::nullopt);
    frames(12);
    EXPECT_FLOAT_EQ(shape_y(), 0.34f);
}

TEST_F(RunJump, AStepInTheAirAndAJumpDuringAStepBothRunTheirCourse) {
    const float base = shape_y();
    key("Up");
    frames(9);
    key("Left");  // jump frame 11, step frame 1
    for (int k = 12; k <= 60; ++k) {
        frames(1);
        expect_frame(k, base);
        EXPECT_NEAR(cat()->position.x, cubic_out((k - 10) / 60.0), 1e-5);
    }
    frames(10);
    EXPECT_EQ(cat()->position.x, 1);
    frames(20);
    // Now the other way round: a step, then a jump while it runs.
    key("Right");
    frames(19);
    key("Up");
    for (int k = 1; k <= 40; ++k) {
        if (k > 1) frames(1);
        EXPECT_NEAR(cat()->position.x, 1 - cubic_out((20 + k) / 60.0), 1e-5);
    }
    EXPECT_EQ(cat()->position.x, 0);
    EXPECT_EQ(step(), 2);
}

TEST_F(RunJump, ADodgeJumpInTheAirStartsAFreshJumpThatRunsItsWholeCourse) {
    key("Up");
    frames(14);  // half way up
    const float model_from = model_y(), shape_from = shape_y();
    ASSERT_GT(model_from, 0.5f);
    node("cat")->set("Left", 1.0);  // obstacles on both sides: the dodge jumps
    node("cat")->set("Right", 1.0);
    node("cat")->call("dodge");
    // The replaced rise ends where it was 16 frames later; only the new one counts.
    for (int k = 1; k < 30; ++k) {
        frames(1);
        EXPECT_EQ(step(), 1) << "frame " << k;
        EXPECT_NEAR(model_y(), model_from + (1 - model_from) * cubic_out(k / 30.0), 1e-5) << "frame " << k;
    }
    frames(1);
    EXPECT_EQ(step(), 2);
    EXPECT_EQ(model_y(), 1);
    EXPECT_NEAR(shape_y(), shape_from + 1, 1e-5);
    frames(30);
    EXPECT_EQ(step(), std::nullopt);
    EXPECT_EQ(model_y(), 0) << "it lands on the floor";
    frames(12);
    EXPECT_FLOAT_EQ(shape_y(), 0.34f);
}

// ---------------------------------------------------------------------------
// The dodge after a survived hit

class RunDodge : public Run {
protected:
    void SetUp() override {
        Run::SetUp();
        start_run();
        frames(150);
    }
};

TEST_F(RunDodge, FollowsTheObstacleCountsOnEitherSide) {
    enum What { Jump, Step, Nothing };
    struct Case {
        int left, right, lane;
        bool most;
        std::optional<int> draw;
        What what;
        int lane_after;
    } cases[] = {
        {1, 1, 0, false, {}, Jump, 0},       {2, 1, 1, false, {}, Jump, 1},      {1, 3, -1, false, {}, Jump, -1},
        {1, 0, -1, false, {}, Jump, -1},     {1, 0, 0, false, {}, Step, -1},     {1, 0, 1, false, {}, Step, 0},
        {2, 0, 0, false, {}, Step, -1},      {0, 1, 1, false, {}, Jump, 1},      {0, 1, 0, false, {}, Step, 1},
        {0, 1, -1, false, {}, Step, 0},      {0, 0, 1, false, {}, Step, 0},      {0, 0, -1, false, {}, Step, 0},
        {0, 0, 0, false, 0, Step, -1},       {0, 0, 0, false, 1, Step, 1},       {-1, 0, 0, false, {}, Nothing, 0},
        {0, -1, 1, false, {}, Nothing, 1},   {-1, 2, 0, false, {}, Nothing, 0},  {2, -1, -1, false, {}, Nothing, -1},
        // On the bridge the edges are lanes 2 and -2.
        {1, 0, -2, true, {}, Jump, -2},      {1, 0, -1, true, {}, Step, -2},     {0, 1, 2, true, {}, Jump, 2},
        {0, 1, 1, true, {}, Step, 2},        {0, 0, 2, true, {}, Step, 1},       {0, 0, -2, true, {}, Step, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Left " + std::to_string(c.left) + " Right " + std::to_string(c.right) + " lane " +
                     std::to_string(c.lane) + (c.most ? " with most" : ""));
        game::Cat& cs = cat_script();
        cs.most = c.most;
        cs.napravlenie = c.lane;
        cs.transvec = {float(c.lane), 0, 0};
        cat()->position = {float(c.lane), 0, 0};
        cs.Left = c.left;
        cs.Right = c.right;
        if (c.draw) game->random().queue({*c.draw});
        node("cat")->call("dodge");
        if (c.draw) {
            EXPECT_EQ(game->random().queued(), 0u) << "the draw was not taken";
        }
        EXPECT_EQ(cs.napravlenie, c.lane_after);
        EXPECT_EQ(cs.jump_step, c.what == Jump ? std::optional<int>(1) : std::nullopt);
        frames(75);  // whatever it did is over
        EXPECT_EQ(cat()->position, glm::vec3(float(c.lane_after), 0, 0));
        EXPECT_EQ(cs.jump_step, std::nullopt);
    }
}

TEST_F(RunDodge, TheSensorsCountObstaclesOfTheCatsOwnWorld) {
    struct Case {
        const char* name;
        bool past, super;
        bool counted;
    } cases[] = {{"bochka1", false, false, true}, {"pit3", false, false, true},     {"block1", false, false, true},
                 {"Chevelle", true, true, true},  {"bochka1", true, false, false},  {"bochka1", false, true, false},
                 {"coin4", false, false, false},  {"box", false, false, false},     {"trigger", false, false, false},
                 {"trigger_xray", false, false, false}, {"SB1", false, false, false}, {"boxes", false, false, true}};
    for (const Case& c : cases) {
        for (bool left : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (left ? " on the left" : " on the right"));
            G().super = c.super;
            plat::Area other;
            other.name = c.name;
            other.fields["past"] = c.past;
            game::Cat& cs = cat_script();
            cs.Left = cs.Right = 0;
            const std::string side = left ? "_on_LeftSensor" : "_on_RightSensor";
            node("cat")->call(side + "_area_entered", {plat::ref(&other)});
            EXPECT_EQ(left ? cs.Left : cs.Right, c.counted ? 1 : 0);
            EXPECT_EQ(left ? cs.Right : cs.Left, 0);
            node("cat")->call(side + "_area_exited", {plat::ref(&other)});
            EXPECT_EQ(cs.Left, 0);
            EXPECT_EQ(cs.Right, 0);
        }
    }
    G().super = false;
}

TEST_F(RunDodge, AnObstacleBesideTheCatIsCountedByTheSensorOnItsSide) {
    // A barrel in the left lane (x 1) and one in the right lane (x -1),
    // brought past the cat by a segment of their own.
    auto seg = game->tree().templates().instance("segments/PO1_tonnel_old");  // barrels at x -1 and 1, z 8
    ASSERT_NE(seg, nullptr);
    dynamic_cast<plat::Node3D*>(seg.get())->position.z = 4;
    node("loc")->add_child(std::move(seg));
    game::Cat& cs = cat_script();
    int left_seen = 0, right_seen = 0;
    for (int f = 0; f < 300; ++f) {
        frames(1);
        left_seen = std::max(left_seen, cs.Left);
        right_seen = std::max(right_seen, cs.Right);
    }
    EXPECT_EQ(left_seen, 1);
    EXPECT_EQ(right_seen, 1);
    EXPECT_EQ(cs.Left, 0);  // and both have gone by
    EXPECT_EQ(cs.Right, 0);
}

// ---------------------------------------------------------------------------
// Controls

class RunInput : public Run {
protected:
    int lane() { return cat_script().napravlenie; }
    bool jumping() { return cat_script().jump_step.has_value(); }
    void settle() { frames(75); }  // any step or jump is over
};

TEST_F(RunInput, TapButtonsStepOnReleaseAndCancelEachOther) {
    start_run();
    frames(5);
    ASSERT_TRUE(node("HUD/left")->visible);
    finger_down("HUD/left", 1);
    EXPECT_EQ(lane(), 0) << "nothing moves before the release";
    finger_up("HUD/left", 1);
    EXPECT_EQ(lane(), 1);
    settle();
    finger_down("HUD/right", 1);
    finger_up("HUD/right", 1);
    EXPECT_EQ(lane(), 0);
    settle();
    // Both held, released in either order: no step.
    for (bool left_first : {true, false}) {
        finger_down("HUD/left", 1);
        finger_down("HUD/right", 2);
        finger_up(left_first ? "HUD/left" : "HUD/right", left_first ? 1 : 2);
        finger_up(left_first ? "HUD/right" : "HUD/left", left_first ? 2 : 1);
        EXPECT_EQ(lane(), 0);
        EXPECT_EQ(hud()->field("cat_napr"), plat::Value(0.0));
    }
    // Without steering access a press does nothing.
    G().first_control_access = false;
    finger_down("HUD/left", 1);
    finger_up("HUD/left", 1);
    EXPECT_EQ(lane(), 0);
}

TEST_F(RunInput, DragReportsInTapMode) {
    struct Case {
        float dx, dy;
        bool jump;
    } cases[] = {{0, -21, true}, {0, -20, false}, {-30, -25, true}, {30, -40, true},
                 {-40, 0, false}, {40, 0, false}, {0, 40, false}, {-25, 30, false}};
    start_run();
    frames(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        drag_frame(c.dx, c.dy);
        EXPECT_EQ(jumping(), c.jump);
        EXPECT_EQ(lane(), 0) << "tap mode steps by the buttons only";
        settle();
    }
    // An upward drag jumps every time, lifted or not.
    for (int i = 0; i < 3; ++i) {
        drag_frame(0, -30);
        EXPECT_TRUE(jumping()) << i;
        settle();
    }
}

TEST_F(RunInput, SwipesCountOncePerTouchAndOnlyAfterALiftSinceTheStart) {
    boot();
    frames(1);
    G().first_play = false;
    G().Control_swipe_type = true;
    lift();
    drag_frame(-60, 0);  // the menu's swipe that starts the run
    ASSERT_TRUE(G().in_game);
    G().collidecat = false;
    EXPECT_FALSE(node("HUD/left")->visible);
    EXPECT_FALSE(node("HUD/right")->visible);
    EXPECT_EQ(lane(), 0) << "the starting swipe is no step";
    // Still the touch that started the run.
    drag_frame(-40, 0);
    EXPECT_EQ(lane(), 0);
    drag_frame(0, -40);
    EXPECT_FALSE(jumping());
    lift();
    drag_frame(-40, 0);
    EXPECT_EQ(lane(), 1);
    drag_frame(40, 0);
    drag_frame(0, -40);
    EXPECT_EQ(lane(), 1) << "one move per touch";
    EXPECT_FALSE(jumping());
    lift();
    drag_frame(40, 0);
    EXPECT_EQ(lane(), 0);
    lift();
    drag_frame(0, -40);
    EXPECT_TRUE(jumping());
    settle();
    drag_frame(0, -40);
    EXPECT_FALSE(jumping()) << "one jump per touch";
    lift();
    drag_frame(0, -40);
    EXPECT_TRUE(jumping());
}

TEST_F(RunInput, SwipeDirections) {
    struct Case {
        float dx, dy;
        bool jump;
        int lane;
    } cases[] = {{-21, 0, false, 1}, {21, 0, false, -1}, {-20, 0, false, 0}, {20, 0, false, 0},
                 {0, -21, true, 0},  {0, -20, false, 0}, {-30, -25, true, 0}, {-25, 30, false, 1},
                 {25, 30, false, -1}, {0, 50, false, 0}};
    start_run(true);
    frames(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        lift();
        drag_frame(c.dx, c.dy);
        EXPECT_EQ(jumping(), c.jump);
        EXPECT_EQ(lane(), c.lane);
        settle();
        // Back to the middle for the next case.
        if (lane() != 0) key(lane() > 0 ? "Right" : "Left");
        settle();
        ASSERT_EQ(lane(), 0);
    }
}

TEST_F(RunInput, TheKeyboardSteersInEitherMode) {
    for (bool swipe : {false, true}) {
        SCOPED_TRACE(swipe ? "swipe mode" : "tap mode");
        start_run(swipe);
        frames(5);
        key("Left");
        EXPECT_EQ(lane(), 1);
        key("Left");
        EXPECT_EQ(lane(), 1);
        key("Right");
        key("Right");
        EXPECT_EQ(lane(), -1);
        key("Up");
        EXPECT_TRUE(jumping());
        settle();
        key("Space");
        EXPECT_TRUE(jumping());
        settle();
        key("Down");
        key("a");
        EXPECT_EQ(lane(), -1);
        EXPECT_FALSE(jumping());
        game.reset();
    }
}

TEST_F(RunInput, TheFirstRunKeepsSteeringClosed) {
    boot();
    frames(1);
    ASSERT_TRUE(G().first_play);
    press("Menu/play");
    frames(5);
    EXPECT_FALSE(G().first_control_access);
    EXPECT_FALSE(node("HUD/left")->visible);
    for (const char* k : {"Left", "Right", "Up", "Space"}) key(k);
    drag_frame(0, -40);
    drag_frame(-40, 0);
    lift();
    drag_frame(-40, 0);
    EXPECT_EQ(lane(), 0);
    EXPECT_FALSE(jumping());
}

// ---------------------------------------------------------------------------
// A restart

TEST_F(Run, ARestartPutsTheCameraOnThePlayMarkAtOnce) {
    start_run();
    frames(30);
    key("Left");
    frames(100);
    ASSERT_NE(camera()->position, glm::vec3(0, 2.3f, -2.7f));  // following lane 1
    press("HUD/pause");
    auto* menu = dynamic_cast<plat::PopupMenu*>(node("HUD/pausemenu"));
    ASSERT_TRUE(menu && menu->is_visible_in_tree());
    // A finger on "restart": the scene reloads at the end of that frame, and
    // the new menu's first step starts the run again in the next.
    touch(plat::InputEvent::Type::TouchDown, menu->item_rect(menu->index_of(1)).centre());
    frames(1);
    touch(plat::InputEvent::Type::TouchUp, {0, 0});
    frames(1);
    EXPECT_TRUE(G().in_game);
    EXPECT_EQ(node("Menu"), nullptr);
    EXPECT_EQ(cat_script().napravlenie, 0);
    EXPECT_EQ(camera()->position, glm::vec3(0, 2.3f, -2.7f));
    EXPECT_EQ(camera()->rotation, glm::vec3(-21, -180, 0));
    frames(60);
    EXPECT_EQ(camera()->position, glm::vec3(0, 2.3f, -2.7f));
    EXPECT_EQ(camera()->rotation, glm::vec3(-21, -180, 0));
}
