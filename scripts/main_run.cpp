// main's run control: the start of a run and the tunnel segments it builds.
#include "scripts/main.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/scene/area.h"
#include "platform/scene/controls.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "platform/services/random.h"
#include "scripts/global.h"

namespace game {

// The normal present-world segments, one of which each ordinary spawn builds.
static const char* kNormalSegments[] = {"PO1_tonnel_old", "PO2_tonnel_old", "PO3_tonnel_old", "PO4_tonnel_old",
                                        "PO5_tonnel_old"};

// The coin and box patterns of a boost, left, centre, right, boxes.
static const char* kBoostSegments[] = {"tonnel_old_main_coinleft", "tonnel_old_main_coincenter",
                                       "tonnel_old_main_coinright", "tonnel_old_main_boxes"};

// The first run does not open with the start segment's stretch of track:
// the segment is moved back until its far end lies just ahead of the cat,
// its pickups (now behind the camera) go, and the tutorial segment is
// attached at that end at once, as the segment's detection area would have
// asked later. The first lesson then comes within a few seconds.
void Main::bring_the_first_lesson_near() {
    auto* start = get<plat::Body>("loc/tonnel_old_main");
    if (!start) return;
    constexpr float kEndAhead = 6, kStartLength = 80;
    start->position.z = kEndAhead - kStartLength;
    if (plat::Node* objects = start->get_node("objects"))
        for (auto& o : objects->children()) o->queue_free();
    // Attached ahead of its time, not by the stream: the run still starts at
    // its first speed, and the ramp's first step comes with the next spawn.
    Global& g = G();
    const double first_speed = g.speed;
    spawn(kEndAhead);
    g.speed = g.speedScore = first_speed;
    if (plat::Node* lessons = get_node("loc/POFirst")) lessons->set("speed", first_speed);
}

void Main::play_hud() {
    Global& g = G();
    // Loot bought and not yet taken is never lost with the shop: the run
    // starts with it added, as the take button would.
    take_pending_loot(g);
    hide_ban(1);
    plat::Node* hud = get_node("HUD");
    // The workshop may have added charges since the overlay entered: the run
    // shows the counts it will use.
    if (hud) hud->call("show_counts");
    if (hud) hud->set("input_swipe_stage", true);
    g.in_game = true;
    g.run_unbanked = true;
    if (!g.first_play) g.first_control_access = true;
    tree().set_pause(false);
    in_game = true;
    if (auto* cam = get<plat::Camera>("Camera")) {
        if (!g.EchoActive) cam->far_dist = 30;
        else cam->far_dist = g.EchoLVL == 1 ? 40.f : 50.f;
    }
    Sonar_custom();
    env().fog_begin = static_cast<float>(g.EchoLoc);
    env().fog_end = static_cast<float>(g.EchoLoc + 8);
    g.speed = g.speedMin;
    g.speedScore = g.speed;
    if (auto* menu = get_node("Menu")) menu->visible = false;
    if (auto* shop = get_node("Shop")) shop->queue_free();
    if (hud) hud->visible = true;
    if (auto* coins = get<plat::Label>("HUD/HP/Label")) coins->text = tree().services().translate("_coins") + "0";
    if (auto* start = get_node("loc/tonnel_old_main")) start->physics_processing = true;
    if (g.first_play) bring_the_first_lesson_near();
    node->physics_processing = true;
    if (hud) hud->call("start_hide");
    g.continuerun = false;
    g.coins_timeless = kCountOffset;
    currentMenu = "menu";
    if (!g.EchoActive)
        if (auto* t = get<plat::Timer>("xr_active")) t->start(3);
    if (hud) hud->call(g.first_play ? "hud_first" : "set_control");
    if (!ready_reward) ads_reload(2);
    if (!ready_inter) ads_reload(1);
}

// Every segment that spawn() builds has a spare copy made ahead, a little
// in each frame, so that the frame of a spawn only starts it.
void Main::keep_segments_ready() {
    many = static_cast<int>(std::size(kNormalSegments));
    plat::TemplateLibrary& t = tree().templates();
    for (const char* name : kNormalSegments) t.keep_spare(std::string("segments/") + name);
    for (const char* name : kBoostSegments) t.keep_spare(std::string("segments/") + name);
    for (const char* name : {"POFirst", "PN1_tonnel_new", "tonnel_new_main_boost"})
        t.keep_spare(std::string("segments/") + name);
}

void Main::spawn(double place) {
    Global& g = G();
    plat::Random& rnd = *tree().services().random;
    // Builds a segment at `place`, moved on by its own Bdist unless `offset` is given.
    auto build = [&](const std::string& tmpl, const char* container, std::optional<double> offset = {}) {
        auto seg = tree().templates().instance("segments/" + tmpl);
        plat::Node* parent = get_node(container);
        if (!seg || !parent) return;
        double z = place + (offset ? *offset : plat::as_number(seg->field("Bdist", 0.0)));
        if (auto* n3 = seg->as_3d()) n3->position = {0, 0, float(z)};
        parent->add_child(std::move(seg));
    };
    if (g.boost) {
        int r = rnd.range(0, 99);
        const char* pattern = r < 30    ? kBoostSegments[0]
                              : r <= 60 ? kBoostSegments[1]
                              : r < 90  ? kBoostSegments[2]
                                        : kBoostSegments[3];
        // A fixed 30 in place of the patterns' own Bdist.
        build(pattern, "loc", 30.0);
        build("tonnel_new_main_boost", "loc_pass", 30.0);
        return;
    }
    g.speed += 10;
    if (g.speed > g.speedMax) g.speed = g.speedMax;
    g.speedScore = g.speed;
    int r = rnd.range(0, many - 1);
    std::string present = g.first_play ? "POFirst" : kNormalSegments[std::clamp(r, 0, many - 1)];
    build(present, "loc");
    build("PN1_tonnel_new", "loc_pass");
}

}  // namespace game
