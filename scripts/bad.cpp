/*
 * Turns an overlap with the cat into a slowdown and then a verdict: on_entered filters by name,
 * collision flag and world, hit lowers the speeds held in G, and healthdown either spares the run
 * or pauses the tree and has the cat die. The same area events drive the x-ray glow and remove the
 * obstacle at DelT.
 */
#include "scripts/bad.h"

#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/random.h"
#include "scripts/glow.h"
#include "scripts/fx.h"
#include "scripts/global.h"
#include "scripts/sfx.h"

namespace game {

using plat::Args;
using plat::Value;

// rfind from position 0 can match only at the very start, so this is a prefix test.
static bool starts_with(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

Bad::Bad() {
    field("type", type);
}

void Bad::ready() {
    if (type == "bochka")
        if (auto* n3 = node->as_3d()) n3->rotation.y = float(tree().services().random->range(0, 178));
}

void Bad::on_entered(plat::Node* other) {
    if (!other) return;
    Global& g = Global::of(node);
    if (other->name == "DelT") {
        node->queue_free();
    } else if (other->name == "trigger_xray" && type != "pit" && !starts_with(node->name, "Chevelle")) {
        xr_tween("on");
    } else if (other->name == "cat" && g.collidecat && past == g.super) {
        hit();
    }
}

void Bad::on_exited(plat::Node* other) {
    if (other && other->name == "trigger_xray" && type != "pit" && Global::of(node).EchoActive) xr_tween("off");
}

void Bad::hit() {
    Global& g = Global::of(node);
    if (type == "pit")
        if (auto* cat = get_node("/root/main/cat")) cat->call("die", {true});
    // In the present world a hit costs a fifth of the speed, but not below speedMin: with a
    // minimum of 10, 12 becomes 9.6 and is raised to 10.
    if (!g.super) g.speed *= 0.8;
    if (g.speed < g.speedMin) g.speed = g.speedMin;
    if (!g.super) g.speedScore = g.speed;
    healthdown();
}

void Bad::healthdown() {
    Global& g = Global::of(node);
    plat::Node* main = get_node("/root/main");
    if (!main) return;
    plat::Node* hud = main->find_child("HUD");
    plat::Node* cat = main->find_child("cat");
    int draw = tree().services().random->range(0, 99);
    // The comparison is inclusive over draws 0 to 99, so a ChancePercent of 9 wins on ten of them;
    // first_play spares the run whatever the draw.
    bool lucky = draw <= g.ChancePercent && !g.chance && type != "pit";
    if (lucky || g.first_play) {
        play_sfx(node, type == "pit" ? Sfx::PitFall : Sfx::Hit);
        fx_burst(node, type == "pit" ? "pit" : "hit", impact_point(node));
        main->call("lastHP");
        if (hud) hud->call("chance");
        if (cat) cat->call("dodge");
        return;
    }
    play_sfx(node, type == "pit" ? Sfx::PitFall : Sfx::Crash);
    fx_burst(node, type == "pit" ? "pit" : "crash", impact_point(node));
    tree().set_pause(true);
    if (cat) {
        if (type == "pit") {
            // The fall goes on behind the death screen.
            cat->pause_mode = plat::PauseMode::Process;
            cat->call("die", {true});
        } else {
            cat->call("die", {false});
        }
    }
    if (hud) hud->call("died");
}

}  // namespace game
