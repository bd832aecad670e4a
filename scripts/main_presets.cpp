// main's look of the world: the graphics presets, the sonar and the X-ray
// sweep at the start of a run.
#include "scripts/main.h"

#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

// Does nothing in the past world. Otherwise three changes are queued on one interpolator and
// started together: the tunnel's emission rises in 0.5 while the ambient light fades out and
// "White" turns from black to green over 2.0. The first two act on shared resources, which ready()
// puts back at the next scene start.
void Main::_on_xr_active_timeout() {
    if (G().super) return;
    auto* tw = get<plat::Interpolator>("Tween");
    if (!tw) return;
    auto& res = tree().resources();
    tw->interpolate(res.material("metro").get(), "emission_energy", 0.0, 1.0, 0.5, plat::Curve::Sine, plat::Ease::In);
    tw->interpolate(&env(), "ambient_energy", 1.1, 0.0, 2.0, plat::Curve::Sine, plat::Ease::In);
    tw->interpolate(res.material("White").get(), "albedo", plat::Color{0, 0, 0, 1}, plat::Color{0, 1, 0, 1}, 2.0,
                    plat::Curve::Sine, plat::Ease::Out);
    tw->start();
}

// The name stored here matters beyond the save: ready() compares it with "high" to decide whether
// a new scene shows the sonar.
void Main::high_quality() {
    G().quality = "high";
    set_quality("burley", false, 0.85, true, false);
    G().save_main();
}

void Main::medium_quality() {
    G().quality = "medium";
    set_quality("burley", false, 1, true, true);
    G().save_main();
}

void Main::low_quality() {
    G().quality = "low";
    set_quality("lambert", true, 0, false, true);
    G().save_main();
}

// Writes straight into shared materials and the shared environment, so the look outlasts the
// scene. The roughness reaches only the barrel; `low` decides nothing but the sonar.
void Main::set_quality(const std::string& diffuse, bool vertex, double roughness, bool glow, bool low) {
    // No preset has specular highlights or normal maps: every one turns them off.
    const bool specular = false, normal = false;
    auto& res = tree().resources();
    auto barrel = res.material("bochka");
    barrel->set("diffuse", diffuse);
    barrel->vertex_lighting = vertex;
    barrel->specular = specular;
    barrel->roughness = static_cast<float>(roughness);
    barrel->normal_map = normal;
    auto metro = res.material("metro");
    metro->set("diffuse", diffuse);
    metro->vertex_lighting = vertex;
    metro->specular = specular;
    auto black = res.material("box_market/black");
    black->vertex_lighting = vertex;
    black->specular = specular;
    auto box = res.material("box");
    box->set("diffuse", diffuse);
    box->vertex_lighting = vertex;
    res.material("pill/Up")->specular = specular;
    res.material("pill/Down")->specular = specular;
    env().glow = glow;
    // Medium passes low as true, so it keeps the glow but hides the sonar, in step with the check
    // in ready().
    if (auto* sonar = get_node("Sonar")) sonar->visible = !low;
}

// Sets the sonar material's two parameters from the echo level: level 3 gives a shift of 20 and an
// interval of 35. An inactive echo, or a level outside 1 to 4, keeps 0 and 30.
void Main::Sonar_custom() {
    Global& g = G();
    double shift = 0, interval = 30;
    if (g.EchoActive) {
        // The comma joins both assignments into one statement; a semicolon there would cut off the
        // else chain.
        if (g.EchoLVL == 1) shift = 10, interval = 30;
        else if (g.EchoLVL == 2) shift = 15, interval = 35;
        else if (g.EchoLVL == 3) shift = 20, interval = 35;
        else if (g.EchoLVL == 4) shift = 25, interval = 30;
    }
    if (auto* sonar = get<plat::MeshInstance>("Sonar"))
        if (auto m = sonar->material(0)) {
            m->params["shift_dist"] = static_cast<float>(shift);
            m->params["interval"] = static_cast<float>(interval);
        }
}

}  // namespace game
