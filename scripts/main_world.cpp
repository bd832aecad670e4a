/*
 * Moves the run between the tunnel under loc and the one under loc_pass in two steps, so that a
 * clip can play between decision and effect. super_anim starts the clip; hidelast flips g.super
 * and notes in toggled_ whether it did; _super_pressed uses up that note and brings the fog,
 * camera, visibility and TM count in line with g.super. hidelast comes first, because
 * _super_pressed applies the flag as it finds it.
 */
#include "scripts/main_world.h"

#include "platform/render/resources.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "scripts/global.h"
#include "scripts/main.h"
#include "scripts/sfx.h"

namespace game {

void WorldSwitch::super_anim() {
    auto* clips = main_.get<plat::ClipPlayer>("Clips");
    if (!clips) return;
    clips->play("super_pressed");
    play_sfx(main_.node, Sfx::TimeShift);
}

bool WorldSwitch::switching() const {
    auto* clips = main_.get<plat::ClipPlayer>("Clips");
    return clips && clips->is_playing() && clips->current() == "super_pressed";
}

// While slow motion runs, toggled_ becomes false rather than empty, which tells _super_pressed
// that the toggle was skipped, not that hidelast never ran.
void WorldSwitch::hidelast() {
    Global& g = Global::of(main_.node);
    toggled_ = !g.slow;
    if (*toggled_) g.super = !g.super;
}

void WorldSwitch::tm_button_shows(double seconds) {
    if (auto* b = main_.get_node("HUD/TM")) b->set("text", plat::as_string(plat::Value(seconds)));
}

void WorldSwitch::end_slow_motion() {
    if (!Global::of(main_.node).slow) return;
    if (plat::Node* hud = main_.get_node("HUD")) hud->call("_on_slow_pressed");
}

void WorldSwitch::_super_pressed() {
    Global& g = Global::of(main_.node);
    plat::Node* hud = main_.get_node("HUD");
    // Slow motion that ended between the toggle and here must not undo what
    // the toggle did: the world the run is in is the one that is shown.
    const bool toggled = toggled_.value_or(!g.slow);
    // Emptied so that toggle_pending turns false and the next switch cannot act on this one's
    // answer.
    toggled_.reset();
    if (toggled) {
        if (g.super) {
            _on_super_active();
            tm_button_shows(g.TMTime);
            g.TMCDbool = false;
        } else {
            end_slow_motion();
            _on_super_deactive();
            tm_button_shows(g.TMCD);
            g.TMCDbool = true;
        }
    } else if (g.super) {
        // The toggle was skipped in the past world: leave slow motion, then it.
        end_slow_motion();
        _on_super_deactive();
        tm_button_shows(g.TMCD);
        g.TMCDbool = true;
    } else {
        g.TMCDbool = true;
    }
    if (hud) hud->set("TMCDbreak", 0.0);
    if (auto* t = main_.get<plat::Timer>("HUD/TM/timer")) t->start(1);
    // Open again unless the armour's cycle or a boost still shields the cat.
    if (!g.armored && !g.boost) g.collidecat = true;
}

void WorldSwitch::_on_super_active() {
    Global& g = Global::of(main_.node);
    auto& res = main_.tree().resources();
    auto env = res.environment("main_env");
    // An X-ray sweep under way ends here.
    if (auto* tw = main_.get<plat::Interpolator>("Tween")) {
        // Tweens on main_env have to go before the fog is set below, or a running one could write
        // over the new values.
        tw->stop_all();
        tw->remove_all(res.material("metro").get());
        tw->remove_all(env.get());
        tw->remove_all(res.material("White").get());
    }
    if (env->ambient_energy != 1) env->ambient_energy = 1;
    env->fog_begin = 25;
    env->fog_end = 35;
    if (auto* cam = main_.get<plat::Camera>("Camera")) cam->far_dist = 40;
    g.super = true;
    // At 300 the speed drops to 250 and at 299 it stays; the score speed loses the same 50, and
    // _on_super_deactive does not give it back.
    if (g.speed >= 300) {
        g.speed -= 50;
        g.speedScore -= 50;
    }
    if (auto* loc = main_.get_node("loc")) loc->visible = false;
    if (auto* past = main_.get_node("loc_pass")) past->visible = true;
    for (const char* spawner : {"loc_pass/carspawn1", "loc_pass/carspawn2"})
        if (auto* s = main_.get_node(spawner)) s->call("_on_Timer_timeout");
    env->background = plat::hex_color("ffffff");
    env->fog_color = plat::hex_color("d2ccf7ff");
    if (!g.EchoActive)
        if (auto* cat = main_.get_node("cat")) cat->call("backnormal");
}

void WorldSwitch::_on_super_deactive() {
    Global& g = Global::of(main_.node);
    auto env = main_.tree().resources().environment("main_env");
    // For an EchoLoc of 20 the fog runs from 20 to 28 and the camera sees to 30, so the view is
    // cut off beyond full fog.
    env->fog_begin = float(g.EchoLoc);
    env->fog_end = float(g.EchoLoc + 8);
    if (auto* cam = main_.get<plat::Camera>("Camera")) cam->far_dist = float(g.EchoLoc + 10);
    // Needed when the toggle was skipped under slow motion: g.super is then still true on arrival.
    g.super = false;
    if (auto* past = main_.get_node("loc_pass")) past->visible = false;
    if (auto* loc = main_.get_node("loc")) loc->visible = true;
    env->background = plat::hex_color("000000");
    env->fog_color = plat::hex_color("f5000000");
    g.place_reveal_trigger();
    if (!g.EchoActive) main_._on_xr_active_timeout();
    g.collidecat_deactive = true;
    g.collidecat = false;
    if (auto* t = main_.get<plat::Timer>("collidecat")) t->start(5);
}

}  // namespace game
