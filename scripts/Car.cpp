/*
 * Drives one car: ready() makes the random choices once, and physics() then sets the body's
 * velocity on each step and decides whether the car stays in the scene.
 */
#include "scripts/Car.h"

#include <iterator>

#include "platform/render/resources.h"
#include "platform/scene/area.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "platform/services/random.h"
#include "scripts/global.h"
#include "scripts/glow.h"

namespace game {

Car::Car() {
    field("speed", speed);
    field("bad", bad);
    field("past", past);
}

void Car::ready() {
    node->physics_processing = true;
    plat::Random& rnd = *tree().services().random;
    // The top index is the array size less one, so entries can be added to kSpeeds or kColours
    // without touching this code.
    speed = kSpeeds[rnd.range(0, int(std::size(kSpeeds)) - 1)];
    paint(plat::hex_color(kColours[rnd.range(0, int(std::size(kColours)) - 1)]));
}

// Each car owns its paint: a Chevelle's body (Plane007) in slots 0 and 4, a
// Capri's (Plane) in slot 0.
void Car::paint(const plat::Color& colour) {
    if (plat::Node* body = get_node("Plane007")) {
        for (int slot : {0, 4})
            if (plat::Material* m = own_material(body, slot)) m->albedo = colour;
    } else if (plat::Node* body = get_node("Plane")) {
        if (plat::Material* m = own_material(body, 0)) m->albedo = colour;
    }
}

void Car::physics(double step) {
    auto* body = static_cast<plat::Body*>(node);
    // The speed is scaled by the step here: with a step of 1/60 s, 900 gives a velocity of -15
    // along z, or 0.25 units in that step.
    body->velocity = bad ? glm::vec3(0) : glm::vec3(0, 0, float(-speed * step));
    float z = body->position.z + body->velocity.z * static_cast<float>(step);
    // The test uses the z this step leads to, not the present one. A `bad` car keeps its z, so it
    // normally stays until `super` turns false.
    if (!Global::of(node).super || z < -1) node->queue_free();
}

}  // namespace game
