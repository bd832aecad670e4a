/*
 * Fades the emission of one object's materials without touching other objects that use the same
 * shared material: the material helpers first put a private copy in the mesh slot, and the fade
 * then runs on those copies.
 */
#include "scripts/glow.h"

#include "platform/scene/interpolator.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"
#include "scripts/global.h"

namespace game {

void reveal_glow(plat::Interpolator* tween, const std::vector<plat::Material*>& targets, bool on,
                 const Global& g) {
    if (!tween) return;
    double peak = g.EchoActive ? 8 : 1;
    for (plat::Material* m : targets)
        tween->interpolate(m, "emission_energy", on ? 0.0 : peak, on ? peak : 0.0, 0.5, plat::Curve::Linear,
                           plat::Ease::In);
    tween->start();
}

plat::Material* own_material(plat::Node* mesh, int slot) {
    auto* mi = dynamic_cast<plat::MeshInstance*>(mesh);
    if (!mi || !mi->tree()) return nullptr;
    auto m = mi->material(slot);
    if (!m) return nullptr;
    // The copy keeps its name, so a slot whose material differs from the one the resources hold
    // under that name already has its copy; repeated calls return it.
    if (mi->tree()->resources().find_material(m->name) != m) return m.get();  // a copy already
    auto copy = std::make_shared<plat::Material>(*m);
    mi->materials[slot] = copy;
    return copy.get();
}

std::vector<plat::Material*> mesh_children_materials(const plat::Node* object) {
    std::vector<plat::Material*> out;
    for (auto& c : object->children()) {
        if (c->name.rfind("Mesh", 0) != 0) continue;
        if (plat::Material* m = own_material(c.get(), 0)) out.push_back(m);
    }
    return out;
}

}  // namespace game
