#pragma once
// The reveal glow that track objects share: an emission fade of their target
// materials on their own interpolator while the reveal area passes them.
#include <memory>
#include <vector>

#include "platform/render/resources.h"

namespace plat {
class Interpolator;
class Node;
}  // namespace plat

namespace game {

class Global;

// Glow on fades 0 -> 1 (0 -> 8 with the sonar prosthesis), glow off the
// other way; the start value is always set, never taken from the material.
void reveal_glow(plat::Interpolator* tween, const std::vector<plat::Material*>& targets, bool on,
                 const Global& g);

// The object's own copy of the material in a mesh's slot, made the first
// time it is asked for from the kind's shared material as it is then (with
// the quality preset in force: presets only change in the menu).
plat::Material* own_material(plat::Node* mesh, int slot);

// The glow targets of every direct child whose name begins with "Mesh" (slot 0).
std::vector<plat::Material*> mesh_children_materials(const plat::Node* object);

}  // namespace game
