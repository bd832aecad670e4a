// main's part in a continue after a death.
#include "scripts/main.h"

#include "platform/scene/node3d.h"
#include "scripts/global.h"

namespace game {

// What the cat died on stands where the cat comes back, between it and the
// camera; the continue's armour would let it pass anyway, so it goes.
void Main::clear_at_cat() {
    const bool super = G().super;
    auto clear = [super](plat::Node* holder, float base_z) {
        if (!holder) return;
        for (auto& obj : holder->children()) {
            auto* n3 = obj->as_3d();
            const std::string cls = obj->script() ? obj->script()->class_name : "";
            if (!n3 || (cls != "bad" && cls != "Car")) continue;
            if (plat::as_bool(obj->field("past", false)) != super) continue;
            const float z = base_z + n3->position.z;
            if (z > -1.5f && z < 2.5f) obj->queue_free();
        }
    };
    for (const char* container : {"loc", "loc_pass"}) {
        plat::Node* c = get_node(container);
        if (!c) continue;
        clear(c, 0);  // a hazard placed right in the container
        for (auto& seg : c->children())
            if (auto* n3 = seg->as_3d()) clear(seg->find_child("objects"), n3->position.z);
    }
    if (auto* cars = get<plat::Node3D>("loc_pass/cars")) clear(cars, cars->position.z);
}

}  // namespace game
