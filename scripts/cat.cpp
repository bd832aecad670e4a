/*
 * Moves the cat between lanes, makes it jump, dodge and die, and switches its looks. Almost all
 * motion goes through one Interpolator, whose completion signal comes back to on_tween_completed
 * and advances the jump or starts the x-ray fade. napravlenie is the lane index and also the
 * target x, growing to the left. The side sensors keep the counts Left and Right, from which dodge
 * picks a step or a jump. die sets dead_, which blocks steps and jumps until continue_run puts the
 * pose, lane and jump state back.
 */
#include "scripts/cat.h"

#include <cmath>

#include "platform/render/resources.h"
#include "platform/scene/clip_player.h"
#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/random.h"
#include "scripts/global.h"
#include "scripts/sfx.h"

namespace game {

using plat::Args;
using plat::Curve;
using plat::Ease;
using plat::Value;

// Height of the collision shape at the end of a jump, and after a continue.
static constexpr float kShapeRestY = 0.34f;
static constexpr float kShapeContinueY = 0.344f;

Cat::Cat() {
    field("napravlenie", napravlenie);
    field("transvec", transvec);
    field("most", most);
    field("Left", Left);
    field("Right", Right);
    field("jump_step", jump_step);
    field("albedoswitch", albedoswitch);
    op("tweenleft", [this] { tweenleft(); });
    op("tweenright", [this] { tweenright(); });
    op("start_jump", [this] { start_jump(); });
    op("dodge", [this] { dodge(); });
    op("startplay", [this] { startplay(); });
    op("first_anim", [this](const Args& a) {
        first_anim(!a.empty() && plat::as_bool(a[0]));
        return Value{};
    });
    op("armored", [this](const Args& a) {
        armored(!a.empty() && plat::as_bool(a[0]));
        return Value{};
    });
    op("protezshow", [this] { protezshow(); });
    op("backnormal", [this] { backnormal(); });
    op("die", [this](const Args& a) {
        die(!a.empty() && plat::as_bool(a[0]));
        return Value{};
    });
    op("continue_run", [this] { continue_run(); });
    op("_on_Tween_tween_completed", [this](const Args& a) {
        if (!a.empty()) on_tween_completed(plat::as_object(a[0]));
        return Value{};
    });
    // Registers four operations, such as _on_LeftSensor_area_entered. The flags are captured by
    // value, as the loop variables are gone when a signal arrives.
    for (bool left : {true, false}) {
        std::string side = left ? "LeftSensor" : "RightSensor";
        for (bool entered : {true, false}) {
            op("_on_" + side + (entered ? "_area_entered" : "_area_exited"), [this, left, entered](const Args& a) {
                if (!a.empty()) on_sensor(left, plat::as_node(a[0]), entered);
                return Value{};
            });
        }
    }
}

Global& Cat::G() const { return Global::of(node); }
plat::Interpolator* Cat::tween() const { return get<plat::Interpolator>("Tween"); }
plat::Node3D* Cat::anatomy() const { return get<plat::Node3D>("anatomy"); }
plat::Node3D* Cat::shape() const { return get<plat::Node3D>("CollisionShape"); }

void Cat::ready() {
    node->pause_mode = plat::PauseMode::Stop;
    albedoswitch = true;
    backnormal();
    protezshow();
    auto& res = tree().resources();
    // White and Pro are shared resources, so a shield pass set by armored would otherwise outlast
    // the scene that set it.
    res.material("White")->next_pass = nullptr;
    res.material("Pro")->next_pass = nullptr;
}

// ---------- lanes ----------

void Cat::step(int dir) {
    if (dead_) return;  // the controls never move a dead cat
    int lane = napravlenie;
    // The lanes run from -1 to 1, or from -2 to 2 with most set. From lane 1 without most, a left
    // step asks for 2, is refused, and the target stays at x = 1.
    int edge = most ? 2 : 1;
    int next = lane + dir;
    if (next >= -edge && next <= edge) {
        napravlenie = next;
        play_sfx(node, Sfx::Lane);
    }
    // At an edge too: the cat goes back to the lane its index names.
    transvec = {float(napravlenie), 0, 0};
    move_to_lane();
    follow_camera(dir > 0);
}

void Cat::tweenleft() { step(+1); }
void Cat::tweenright() { step(-1); }

void Cat::move_to_lane() {
    auto* tw = tween();
    auto* self = static_cast<plat::Node3D*>(node);
    if (!tw) return;
    // A move still under way would go on writing the position, so it goes first.
    tw->remove_all(self);
    // The time grows with the distance left: at a TweenspeedTime of 0.3 a full lane takes 0.3 s,
    // and a move resumed halfway 0.15 s.
    double seconds = std::fabs(self->position.x - transvec.x) * G().TweenspeedTime;
    tw->interpolate(self, "position", self->position, transvec, seconds, Curve::Cubic, Ease::Out);
    tw->start();
}

void Cat::follow_camera(bool after_left_step) {
    plat::Node* cam = get_node("../Camera");
    if (!cam) return;
    // endcam can hold the camera back on a left step only; after a right step it is not asked.
    if (after_left_step) {
        Value endcam;
        if (cam->get("endcam", endcam) && plat::as_bool(endcam)) return;
    }
    cam->call("intercam", {double(napravlenie)});
}

// ---------- jump ----------

void Cat::start_jump() {
    if (dead_) return;
    play_sfx(node, Sfx::Jump);
    // A jump started again (the dodge's) replaces the one under way: the old
    // rise's completion must not advance the new jump.
    if (auto* tw = tween()) {
        tw->remove_all(anatomy());
        tw->remove_all(shape());
    }
    jump_step = 1;
    jumpT();
}

void Cat::jumpT() {
    auto* tw = tween();
    auto* body = anatomy();
    auto* sh = shape();
    // jump_step is 1 for the rise, 2 for the fall and unset on the ground. on_tween_completed
    // raises it when the body's tween ends, so the value 3 reaches the last branch and closes the
    // jump.
    if (!tw || !body || !sh || !jump_step) return;
    if (*jump_step == 1) {
        tw->interpolate(body, "position", body->position, glm::vec3(0, 1, 0), 0.5, Curve::Cubic, Ease::Out);
        glm::vec3 up = sh->position + glm::vec3(0, 1, 0);
        tw->interpolate(sh, "position", sh->position, up, 0.5, Curve::Cubic, Ease::Out);
        tw->start();
    } else if (*jump_step == 2) {
        tw->interpolate(body, "position", body->position, G().Floor, 0.5, Curve::Cubic, Ease::In);
        glm::vec3 down{sh->position.x, kShapeRestY, sh->position.z};
        // The shape lands 0.2 s after the body. Its completion advances nothing, since only the
        // body's counts.
        tw->interpolate(sh, "position", sh->position, down, 0.7, Curve::Sine, Ease::InOut);
        tw->start();
    } else {
        jump_step.reset();
    }
}

void Cat::on_tween_completed(plat::Object* object) {
    auto& res = tree().resources();
    auto metro = res.material("metro");
    auto white = res.material("White");
    // The x-ray look, once per run, when the tunnel's sweep completes.
    if (object == metro.get() && albedoswitch) {
        // Cleared before the fades start, because the metro fade reports its own completion here
        // and would otherwise start them again.
        albedoswitch = false;
        white->albedo_texture = res.texture("textures/cat_xr.png");
        metro->ignore_ambient = false;
        if (auto* tw = tween()) {
            tw->interpolate(white.get(), "albedo", plat::Color{0, 0, 0, 1}, plat::Color{0, 1, 0, 1}, 3,
                            Curve::Linear, Ease::In);
            tw->interpolate(metro.get(), "albedo", plat::Color{0, 0, 0, 1}, plat::Color{1, 1, 1, 1}, 3,
                            Curve::Linear, Ease::In);
            tw->start();
        }
    }
    // Metro completions pass through here as well: both the sweep's and, 3 s later, the fade's set
    // the x-ray texture and full white.
    if (object == anatomy() && jump_step) {
        *jump_step += 1;
        jumpT();
    } else if (object == metro.get()) {
        metro->albedo_texture = res.texture("textures/metro_xr.png");
        metro->albedo = {1, 1, 1, 1};
    }
}

// ---------- sensors and the dodge ----------

static bool counted_name(const std::string& n) {
    auto starts = [&](const char* p) { return n.rfind(p, 0) == 0; };
    // Things the cat may run through are not counted, so that a dodge is not turned away by a coin
    // or a box.
    return !starts("coin") && n != "box" && !starts("trigger") && !starts("SB");
}

void Cat::on_sensor(bool left, plat::Node* other, bool entered) {
    if (!other || !counted_name(other->name)) return;
    Value past = other->field("past", false);
    // Objects of the other world do not count; one without a past field is taken as belonging to
    // the present.
    if (plat::as_bool(past) != G().super) return;
    int& count = left ? Left : Right;
    count += entered ? 1 : -1;
}

void Cat::dodge() {
    // A count can fall below zero when the world changes between an object's entry and its exit,
    // as just the exit is then counted. No dodge is made from such counts.
    if (Left < 0 || Right < 0) return;
    int lane = napravlenie;
    bool at_left_edge = most ? lane == 2 : lane == 1;
    bool at_right_edge = most ? lane == -2 : lane == -1;
    auto jump = [this] { start_jump(); };
    // Blocked on both sides, the cat jumps. Blocked on one, it steps to the other, or jumps if the
    // edge is there: in lane 1 without most, an object on the right leaves only the jump. With
    // both sides clear it steps inward from an edge and otherwise picks a side at random.
    if (Left > 0 && Right > 0) return jump();
    if (Left > 0) return at_right_edge ? jump() : tweenright();
    if (Right > 0) return at_left_edge ? jump() : tweenleft();
    if (at_left_edge) return tweenright();
    if (at_right_edge) return tweenleft();
    if (tree().services().random->range(0, 1) == 0) tweenright();
    else tweenleft();
}

// ---------- run animation ----------

void Cat::startplay() {
    node->pause_mode = plat::PauseMode::Stop;
    if (auto* n3 = dynamic_cast<plat::Node3D*>(node)) n3->position.y = 0;
    if (auto* clips = get<plat::ClipPlayer>("Clips")) {
        clips->speed = G().slow ? 0.3 : 1.0;
        clips->play("run");
    }
}

void Cat::first_anim(bool on) {
    auto* clips = get<plat::ClipPlayer>("Clips");
    auto* tw = tween();
    if (!clips || !tw) return;
    // Eases the clip's speed in or out over half a second instead of switching it.
    tw->interpolate(clips, "speed", on ? 0.0 : 1.0, on ? 1.0 : 0.0, 0.5, Curve::Linear, Ease::In);
    tw->start();
}

// ---------- looks ----------

void Cat::armored(bool on) {
    auto& res = tree().resources();
    auto shield = on ? res.material("sheld") : nullptr;
    // Off passes null, which takes the shield from both materials.
    res.material("White")->next_pass = shield;
    res.material("Pro")->next_pass = shield;
    if (on) play_sfx(node, Sfx::Shield);
}

void Cat::protezshow() {
    Global& g = G();
    auto show = [this](const char* path) {
        if (auto* n = get_node(path)) n->visible = true;
    };
    if (g.SlowmoBuy) show("anatomy/rig/head/head_pro");
    if (g.EchoBuy) tree().resources().material("Eye")->albedo = plat::hex_color("ffffff");
    if (g.TMBuy) show("anatomy/rig/chest_pro");
    if (g.ChanceBuy) show("anatomy/rig/stomach_pro");
    if (g.TweenspeedBuy) {
        show("anatomy/rig/legs_pro");
        // The prosthetic legs replace the plain ones, so these must be hidden too.
        if (auto* legs = get_node("anatomy/rig/legs")) legs->visible = false;
    }
}

void Cat::backnormal() {
    auto white = tree().resources().material("White");
    // A fade still running on White would overwrite the black set next.
    if (auto* tw = tween()) tw->remove_all(white.get());
    white->albedo = {0, 0, 0, 1};
}

// ---------- death and continue ----------

void Cat::die(bool pit) {
    // Set before the early returns, so steps and jumps are refused even without a Tween node.
    dead_ = true;
    if (auto* clips = get<plat::ClipPlayer>("Clips")) clips->stop();
    auto* tw = tween();
    if (!tw) return;
    // Halts any lane move or jump first, so that neither competes with the fall for the position.
    tw->stop_all();
    if (!pit) return;
    auto* self = static_cast<plat::Node3D*>(node);
    // z and y are animated apart because their times differ: from the origin the cat reaches z = 1
    // after 0.5 s and y = -2 after 1 s.
    tw->interpolate(self, "z", double(self->position.z), double(self->position.z + 1), 0.5, Curve::Expo, Ease::Out);
    tw->interpolate(self, "y", double(self->position.y), double(self->position.y - 2), 1.0, Curve::Back, Ease::In);
    tw->start();
}

void Cat::continue_run() {
    if (auto* cam = get_node("../Camera")) cam->call("intercam", {0.0});
    auto* self = static_cast<plat::Node3D*>(node);
    self->position = {0, 0, 0};
    if (auto* sh = shape()) sh->position = {0, kShapeContinueY, 0};
    if (auto* a = anatomy()) a->position = {0, 0, 0};
    // Up again from the crash pose a hit threw it into.
    if (auto* rig = get<plat::Node3D>("anatomy/rig")) rig->rotation = {0, 0, 0};
    // The index must agree with the x = 0 set above, or the next step would start from the wrong
    // lane.
    napravlenie = 0;
    // Death may have cut a jump short, leaving its step set.
    jump_step.reset();
    dead_ = false;
    // A pit death set the cat to run through the pause; from here it stops with the tree again.
    node->pause_mode = plat::PauseMode::Stop;
}

}  // namespace game
