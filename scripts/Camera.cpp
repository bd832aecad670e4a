/*
 * Moves the camera between marks placed in the scene, either by a jump (take) or by a timed glide
 * (glide_to). ready() picks the starting mark from the restart and readytween flags in Global, and
 * the ops later send the camera on to play, shop or menu. During a run intercam() shifts the play
 * mark itself and glides after it. Apart from these moves, process() eases the field of view on
 * each frame.
 */
#include "scripts/Camera.h"

#include <algorithm>

#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"
#include "scripts/rush.h"

namespace game {

using plat::Value;

CameraRig::CameraRig() {
    field("endcam", endcam);
    op("play", [this] { play(); });
    op("shop", [this] { shop(); });
    op("menu", [this] { menu(); });
    op("intercam", [this](const plat::Args& a) {
        intercam(a.empty() ? 0 : plat::as_number(a[0]));
        return Value{};
    });
}

plat::Node3D* CameraRig::mark(const char* name) const {
    return get<plat::Node3D>(std::string("../position/") + name);
}
plat::Interpolator* CameraRig::tween() const { return get<plat::Interpolator>("Tween"); }
plat::Camera* CameraRig::cam() const { return static_cast<plat::Camera*>(node); }

void CameraRig::take(const plat::Node3D* m) {
    if (!m) return;
    cam()->position = m->position;
    cam()->rotation = m->rotation;
}

// Position and rotation together, from wherever the camera is now.
void CameraRig::glide_to(const plat::Node3D* m, double seconds) {
    auto* tw = tween();
    if (!m || !tw) return;
    // An earlier glide still under way would go on writing the same two properties, so it is ended
    // before the new one is queued.
    tw->stop_all();
    tw->interpolate(cam(), "position", cam()->position, m->position, seconds, plat::Curve::Quad, plat::Ease::Out);
    tw->interpolate(cam(), "rotation", cam()->rotation, m->rotation, seconds, plat::Curve::Quad, plat::Ease::Out);
    tw->start();
}

void CameraRig::process(double real_dt) {
    const Global& g = Global::of(node);
    // Rush is capped at 1.2, so the view widens by at most 12 degrees over the base; outside a run
    // the target is the base itself.
    const float target = base_fov_ + (g.in_game ? kWidening * std::min(rush_of(g), 1.2f) : 0.f);
    // Closes a share of the remaining gap: at 60 frames a second about 3.3% per frame. The cap of
    // 1 keeps a frame longer than half a second from overshooting the target.
    cam()->fov += (target - cam()->fov) * std::min(1.f, float(real_dt) * 2);
}

void CameraRig::ready() {
    Global& g = Global::of(node);
    // Taken before process() changes the view, since each later target is counted from this value.
    base_fov_ = cam()->fov;
    node->frame_processing = true;
    endcam = true;
    if (g.restart) {
        take(mark("play"));
    } else if (!g.readytween) {
        take(mark("menu"));
    } else {
        // Cleared on use, so the three-second opening glide from the ready mark is not repeated
        // the next time the scene is entered.
        g.readytween = false;
        take(mark("ready"));
        glide_to(mark("menu"), 3);
    }
}

void CameraRig::play() {
    if (Global::of(node).restart) {
        // A glide still running would pull the camera away again after the jump.
        if (auto* tw = tween()) tw->stop_all();
        take(mark("play"));
    } else {
        glide_to(mark("play"), 2);
    }
    if (auto* p = mark("play")) p->visible = false;
    // The ready and shop marks go for good once play starts, while the play mark is merely hidden
    // because intercam() still moves it.
    if (auto* r = mark("ready")) r->queue_free();
    if (auto* s = mark("shop")) s->queue_free();
    endcam = false;
}

void CameraRig::shop() { glide_to(mark("shop"), 2); }
void CameraRig::menu() { glide_to(mark("menu"), 2); }

void CameraRig::intercam(double lane) {
    plat::Node3D* p = mark("play");
    if (!p) return;
    struct Row {
        int lane;
        float yaw;
    };
    static const Row rows[] = {{0, -180}, {1, -185}, {-1, -175}, {2, -172}, {-2, -188}};
    for (const Row& r : rows) {
        // The match is exact: a lane outside -2..2, or a fraction such as 0.5, changes nothing on
        // the mark, and the camera glides to where it already stands.
        if (lane != r.lane) continue;
        p->rotation = {-21, r.yaw, 0};
        p->position.x = static_cast<float>(r.lane);
    }
    glide_to(p, 1.5);
}

}  // namespace game
