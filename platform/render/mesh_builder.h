#pragma once
// Procedural meshes from JSON, so models are data. A description is one
// primitive or a group {"parts": [...]}; groups nest. Every node may carry
//   "pos" [x,y,z], "rot" [deg x,y,z] (applied Z, then X, then Y),
//   "scale" [x,y,z] or a number, "surface" (material slot, inherited by a
//   group's parts, default 0), "uv_scale" [u,v] or a number (multiplies down
//   the groups), and "repeat": {"count": n, "step": [dx,dy,dz],
//   "rot_step": [deg...]} which lays out n copies in the same mesh: copy i is
//   moved by i*step and turned by i*rot_step about the parent's origin.
// Primitives ("prim"), all centred on the origin unless noted, front faces
// counter-clockwise, normals outward:
//   box      size [x,y,z]; "uv_world": true gives UVs in metres
//   plane    size [x,z] facing +y; "divisions" [nx,nz]; "uv_world"
//   disc     radius, inner_radius (a ring when > 0), segments; facing +y
//   cylinder radius, radius_top (cone/frustum), height, segments, caps; axis y
//   sphere   radius, rings, segments; "hemisphere": true is a dome on y = 0
//            ("caps": true closes its base)
//   capsule  radius, height (overall), rings (per end), segments; axis y
//   torus    radius, tube, segments, sides; lying in the xz plane
//   arch     radius, wall (height of the straight walls), length, segments,
//            length_segments; floor centre at the origin, extruded along z;
//            "inside": true turns it into a tunnel seen from within. UVs in
//            metres (u across the section, v along z) so textures tile.
//   tube     points [[x,y,z]...], radius, sides, smooth (Catmull-Rom steps
//            per span, 1 = straight), caps; u around, v in metres along it
// Mesh::surfaces[i] holds every part of slot i (empty when none uses it).
// Malformed data never throws: missing or mistyped fields take defaults and
// unknown primitives add nothing.
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "platform/render/resources.h"

namespace plat {

std::shared_ptr<Mesh> build_mesh(const nlohmann::json& desc);  // never null

// Builds once per distinct description; the library keeps it under desc.dump().
std::shared_ptr<Mesh> mesh_from_description(ResourceLibrary& lib, const nlohmann::json& desc);

}  // namespace plat
