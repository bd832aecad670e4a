/*
 * Places a new car in the sibling cars container at the spawner's own position. The choice, the
 * placing and the restart of the timer all happen in its timeout handler.
 */
#include "scripts/carspawn.h"

#include "platform/scene/node3d.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_tree.h"
#include "platform/scene/timer.h"
#include "platform/services/random.h"
#include "scripts/global.h"

namespace game {

CarSpawn::CarSpawn() {
    field("Capri", Capri);
    field("Chevelle", Chevelle);
    op("_on_Timer_timeout", [this] { _on_Timer_timeout(); });
}

void CarSpawn::_on_Timer_timeout() {
    // Leaving before the restart below is what ends the chain.
    if (!Global::of(node).super) return;
    plat::Random& rnd = *tree().services().random;
    int a = rnd.range(0, 1);
    int b = rnd.range(0, 1);
    plat::Node* cars = get_node("../cars");
    auto* self = node->as_3d();
    if (a == 0 && cars && self) {
        if (auto car = tree().templates().instance(b == 0 ? Capri : Chevelle)) {
            // The cars container shares the spawners' frame.
            if (auto* n3 = car->as_3d()) n3->position = self->position;
            cars->add_child(std::move(car));
        }
    }
    // Outside the attempt, so a draw without a car, or a template that gives none, still keeps the
    // chain going.
    if (auto* t = get<plat::Timer>("Timer")) t->start(rnd.range(0, 1) == 0 ? 1 : 2);
}

}  // namespace game
