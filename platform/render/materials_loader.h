#pragma once
// Applies material data (name -> {property: value}) to the shared library, so
// how every surface looks is data, tuned without rebuilding.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/object.h"
#include "platform/render/resources.h"

namespace plat {

// JSON scalar/array -> Value: numbers, flags, text; [x,y] vec2, [x,y,z] vec3,
// [r,g,b,a] Color. Anything else is null.
Value json_to_value(const nlohmann::json& j);

// Sets every key of `props` through obj.set; "params": {k: v} is shorthand for
// "param/k". Keeps going past a bad key; false when any key was refused.
bool apply_properties(Object& obj, const nlohmann::json& props);

// {"metro": {"albedo": "ffffff", "albedo_texture": "textures/concrete.png", ...}, ...}
// Materials are created on first mention and keep their identity across calls.
bool load_materials(ResourceLibrary& lib, const nlohmann::json& defs);

}  // namespace plat
