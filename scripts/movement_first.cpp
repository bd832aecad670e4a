/*
 * Runs the lessons of the first run as a chain of areas, clips and taps. When the cat enters a
 * lesson area, on_lesson usually halts the segment, starts a clip and sets its text;
 * on_clip_finished moves on to the next clip, or records in current which lesson waits for a tap,
 * and input answers that tap with the closing clip. Clips call back through operations registered
 * in the constructor, and control_exit brings the speed back. The segment's own speed can fall to
 * 0 while G().speed keeps the value to return to.
 */
#include "scripts/movement_first.h"

#include "platform/scene/area.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/controls.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "scripts/movement.h"

namespace game {

using plat::Args;
using plat::Value;

MovementFirst::MovementFirst() {
    wants_input = true;
    hears_taken_touches = true;  // "tap to go on" means a press anywhere, on a lane button too
    field("Fdist", Fdist);
    field("Bdist", Bdist);
    field("past", past);
    // Registered by name because glide_speed's tween and Main's bring_the_first_lesson_near both
    // write it as "speed".
    field("speed", speed);
    field("control_to_tap", control_to_tap);
    field("current", current);
    op("_on_detect_area_entered", [this](const Args& a) {
        if (!a.empty()) on_detect(plat::as_node(a[0]));
        return Value{};
    });
    op("_on_lesson_area_entered", [this](const Args& a) {
        if (a.size() >= 2) on_lesson(plat::as_string(a[1]), plat::as_node(a[0]));
        return Value{};
    });
    op("_on_Clips_animation_finished", [this](const Args& a) {
        on_clip_finished(a.empty() ? "" : plat::as_string(a[0]));
        return Value{};
    });
    op("_on_Button_tap_pressed", [this] { choose_mode(false); });
    op("_on_Button_swipe_pressed", [this] { choose_mode(true); });
    // Operations the lesson clips call.
    op("anim_control2", [this] { play("Control2"); });
    // The mode is read when the clip asks, so the choice made in the control lesson decides which
    // variant plays.
    op("right_anim_choose", [this] { play(G().Control_swipe_type ? "rightS" : "rightT"); });
    op("left_anim_choose", [this] { play(G().Control_swipe_type ? "leftS" : "leftT"); });
    op("acess_control", [this](const Args& a) {
        G().first_control_access = !a.empty() && plat::as_bool(a[0]);
        return Value{};
    });
    op("control_swith", [this] { control_to_tap = true; });
    op("hud_flick", [this] {
        if (plat::Node* h = hud()) h->call("flick");
    });
    op("control_exit", [this] { control_exit(); });
}

Global& MovementFirst::G() const { return Global::of(node); }

void MovementFirst::ready() {
    // Main::spawn raises G().speed before it builds this segment, so this copy may hold the raised
    // value until bring_the_first_lesson_near sets it back.
    speed = G().speed;
    node->physics_processing = true;
    if (auto* scores = get<plat::Control>("Lesson/scores")) {
        scores->anchor = {1, 0};
        scores->position.x = -370;
    }
    give_objects_world(node, past);
}

void MovementFirst::physics(double step) {
    Global& g = G();
    // At its own speed, so that a lesson can hold it.
    move_along_tunnel(node, speed, step, g.in_game && !tree().paused());
    // Has to follow the move, since it judges the position by the velocity just set.
    remove_when_behind(node, step, Fdist);
    // The score stands still while a lesson holds the run.
    g.speedScore = speed;
}

void MovementFirst::on_detect(plat::Node* other) { ask_for_next(node, other, Fdist, past); }

void MovementFirst::play(const std::string& clip, bool backwards) {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->play(clip, backwards);
}

void MovementFirst::stop_clip() {
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->stop();
}

void MovementFirst::set_text(const char* label, const std::string& key) {
    if (auto* l = get<plat::Label>(label)) l->text = key;
}

void MovementFirst::glide_speed(double from, double to) {
    auto* tw = get<plat::Interpolator>("Tween");
    if (!tw) return;
    // Drops a glide still under way, so that a halt and a release close together do not both write
    // speed.
    tw->remove_all(node);
    tw->interpolate(node, "speed", from, to, 0.5, plat::Curve::Linear, plat::Ease::In);
    tw->start();
}

void MovementFirst::halt() {
    // The glide starts from the run's speed, even if an earlier one had left speed part of the
    // way; from 200 it passes 100 halfway down to 0.
    speed = G().speed;
    glide_speed(speed, 0);
    if (plat::Node* h = hud()) h->call("to_cat_anim_first", {false});
}

void MovementFirst::control_exit() {
    // Counts on the segment standing still: the glide starts from 0 whatever speed holds.
    glide_speed(0, G().speed);
    if (plat::Node* h = hud()) h->call("to_cat_anim_first", {true});
}

void MovementFirst::choose_mode(bool swipe) {
    G().Control_swipe_type = swipe;
    // Nothing is released yet: when Control3 finishes, on_clip_finished calls control_exit and has
    // the HUD set the control.
    play("Control3", true);
}

void MovementFirst::on_lesson(const std::string& area, plat::Node* other) {
    if (!other || other->name != "cat") return;
    bool swipe = G().Control_swipe_type;
    if (area == "Set_control") {
        halt();
        play("Control ");
        set_text("Lesson/Panel/Main", "_Obychenie_1");
    } else if (area == "right") {
        halt();
        play("right_on");
        set_text("Lesson/Panel/Main", swipe ? "_Obychenie_2S" : "_Obychenie_2T");
    } else if (area == "right_access" || area == "left_access") {
        stop_clip();
        play("right_access", true);
    } else if (area == "left") {
        halt();
        play("left_on");
        set_text("Lesson/Panel/Main", swipe ? "_Obychenie_3S" : "_Obychenie_3T");
    } else if (area == "jump") {
        halt();
        play("jump_on");
        set_text("Lesson/Panel/Main", "_Obychenie_4");
    } else if (area == "jump_access") {
        stop_clip();
        play("jump_access", true);
    } else if (area == "box_and_coin") {
        halt();
        play("Buy_on");
        set_text("Lesson/Panel/Main", "_Obychenie_5");
    } else if (area == "box_and_coin2") {
        halt();
        play("Buy_on2");
        set_text("Lesson/items", "_Obychenie_5.1");
        set_text("Lesson/coins", "_Obychenie_5.2");
        set_text("Lesson/scores", "_Obychenie_5.3");
    } else if (area == "pill") {
        halt();
        play("survive");
        set_text("Lesson/Panel/Main", "_Obychenie_6");
    } else if (area == "end") {
        // Set at once rather than glided, since this lesson does not halt the run.
        speed = G().speed;
        play("end");
        set_text("Lesson/Panel/Main", "_Obychenie_7");
        // From now on Main::spawn picks ordinary segments instead of POFirst; first_control_access
        // waits until the end clip has finished.
        G().first_play = false;
    }
}

void MovementFirst::on_clip_finished(const std::string& clip) {
    if (clip == "Control3") {
        control_exit();
        if (plat::Node* h = hud()) h->call("set_control");
    } else if (clip == "jump_on") {
        play("jump");
    } else if (clip == "Buy_on") {
        current = "Buy_on";
        // The clip "tap" serves three lessons, so current is what tells input which closing clip
        // to play.
        play("tap");
    } else if (clip == "Buy_on2") {
        set_text("Lesson/Panel/Main", "_Obychenie_5.4");
        set_text("Lesson/Panel/Second", "_Obychenie_5.5");
        play("Buy_on3");
        current = "Buy_on2";
    } else if (clip == "Buy_on3") {
        current = "Buy_on3";
        play("tap");
    } else if (clip == "survive") {
        current = "survive";
        play("tap");
    } else if (clip == "end") {
        G().first_control_access = true;
        if (plat::Node* h = hud()) {
            h->call("hud_nofirst");
            // From here on the player sees the coins and the score too.
            for (const char* n : {"HP", "score"})
                if (plat::Node* c = h->find_child(n)) c->visible = true;
        }
    }
}

void MovementFirst::input(const plat::InputEvent& e) {
    if (e.type != plat::InputEvent::Type::TouchDown || !control_to_tap) return;
    // Cleared before the clip is chosen, so one press closes one lesson and further presses do
    // nothing until control_to_tap is set again.
    control_to_tap = false;
    if (current == "Buy_on") play("Buy_on_end", true);
    else if (current == "Buy_on3") play("Buy_on3_end", true);
    else if (current == "survive") play("survive_end", true);
}

}  // namespace game
