/*
 * Lets an area entry through to healthdown only for the cat, with collisions on and G.super set.
 * healthdown then plays the effects, saves, pauses the tree and tells the HUD and the cat.
 */
#include "scripts/badcar.h"

#include "platform/scene/scene_tree.h"
#include "scripts/fx.h"
#include "scripts/global.h"
#include "scripts/sfx.h"

namespace game {

using plat::Args;
using plat::Value;

BadCar::BadCar() {
    field("past", past);
    op("_on_area_entered", [this](const Args& a) {
        if (!a.empty()) on_entered(plat::as_node(a[0]));
        return Value{};
    });
    op("_on_area_exited", [](const Args&) { return Value{}; });
}

void BadCar::on_entered(plat::Node* other) {
    Global& g = Global::of(node);
    if (!other || other->name != "cat" || !g.collidecat || !g.super) return;
    if (g.speed < g.speedMin) g.speed = g.speedMin;
    healthdown();
}

void BadCar::healthdown() {
    Global& g = Global::of(node);
    play_sfx(node, Sfx::CarCrash);
    fx_burst(node, "car", impact_point(node));
    g.save_main();
    g.chance = false;
    // The pause comes before the search for main, so the run halts even when there is no HUD or
    // cat to tell.
    tree().set_pause(true);
    plat::Node* main = get_node("/root/main");
    if (!main) return;
    if (auto* hud = main->find_child("HUD")) hud->call("died");
    if (auto* cat = main->find_child("cat")) cat->call("die", {false});
}

}  // namespace game
