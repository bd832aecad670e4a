#include "platform/scene/node3d.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/mat4_product.h"
#include "platform/scene/scene_tree.h"

namespace plat {

glm::mat4 rotation_matrix(const glm::vec3& deg) {
    // A turn by no angle leaves the matrix as it is: most nodes turn about one axis.
    glm::mat4 m(1);
    if (deg.y != 0) m = mat4_rotated(m, glm::radians(deg.y), {0, 1, 0});
    if (deg.x != 0) m = mat4_rotated(m, glm::radians(deg.x), {1, 0, 0});
    if (deg.z != 0) m = mat4_rotated(m, glm::radians(deg.z), {0, 0, 1});
    return m;
}

// Kept out of line: the unchanged case, inlined where the matrix is asked
// for, stays small.
[[gnu::noinline]] const glm::mat4& Node3D::rebuild_local() const {
    // Translation times rotation times scale, written out: the rotation (the
    // only part with sines) is kept while only the position or scale moves.
    const LaneMask same_turn = lanes(rotation) == cached_rot_;
    if (!cache_valid_ || !(same_turn[0] && same_turn[1] && same_turn[2]))
        rotation_cache_ = rotation == glm::vec3(0) ? glm::mat4(1) : rotation_matrix(rotation);
    glm::mat4 m = rotation_cache_;
    m[3] = glm::vec4(position, 1);
    if (scale != glm::vec3(1)) {
        m[0] *= scale.x;
        m[1] *= scale.y;
        m[2] *= scale.z;
    }
    local_cache_ = m;
    cached_pos_ = lanes(position);
    cached_rot_ = lanes(rotation);
    cached_scale_ = lanes(scale);
    cache_valid_ = true;
    ++local_version_;
    return local_cache_;
}

const MeshInstance::Bounds& MeshInstance::drawn_bounds() const {
    const Mesh* m = mesh.get();
    if (bounds_version_ == drawn_version() && bounds_mesh_ == m && m && bounds_lo_ == m->aabb_min &&
        bounds_hi_ == m->aabb_max)
        return bounds_;
    bounds_version_ = drawn_version();
    bounds_mesh_ = m;
    if (!m) return bounds_ = {};
    bounds_lo_ = m->aabb_min;
    bounds_hi_ = m->aabb_max;
    const glm::mat4& world = world_cache_;
    bounds_.centre = glm::vec3(world * glm::vec4((bounds_lo_ + bounds_hi_) * 0.5f, 1));
    // The longest axis's length: the square root of the largest square, as
    // the root only ever grows with its argument (one root, not three).
    const float longest = std::sqrt(std::max({glm::dot(glm::vec3(world[0]), glm::vec3(world[0])),
                                              glm::dot(glm::vec3(world[1]), glm::vec3(world[1])),
                                              glm::dot(glm::vec3(world[2]), glm::vec3(world[2]))}));
    bounds_.radius = glm::length(bounds_hi_ - bounds_lo_) * 0.5f * longest;
    return bounds_;
}

glm::mat4 Node3D::parent_world_transform() const {
    // Up the chain of 3D ancestors, then back down multiplying.
    const Node3D* chain[64];
    int n = 0;
    for (const Node* p = parent(); p && n < 64; p = p->parent())
        if (const Node3D* n3 = p->as_3d()) chain[n++] = n3;
    glm::mat4 m(1);
    while (n > 0) m *= chain[--n]->local_transform();
    return m;
}

glm::mat4 Node3D::world_transform() const { return parent_world_transform() * local_transform(); }

// Numbers every world transform computed, across all nodes, so that a
// transform kept from an earlier step or frame is known by the number of its
// parent's.
static unsigned long g_world_serial = 0;

// Multiplied again only when this node or something above it has moved.
const glm::mat4& Node3D::recompute_world(const glm::mat4* parent_world, unsigned long parent_version,
                                         const glm::mat4& local) const {
    world_cache_ = parent_world ? mat4_product(*parent_world, local) : local;
    world_parent_serial_ = parent_version;
    world_local_version_ = local_version_;
    world_serial_ = ++g_world_serial;
    return world_cache_;
}

const glm::mat4& Node3D::world_transform_at(unsigned long stamp) const {
    if (world_stamp_ == stamp && stamp != 0) return world_cache_;
    const Node3D* up = nullptr;
    for (const Node* p = parent(); p && !up; p = p->parent())
        if (p->is(kKind3D)) up = static_cast<const Node3D*>(p);
    if (up) up->world_transform_at(stamp);
    drawn_world(up ? &up->world_cache_ : nullptr, up ? up->world_serial_ : 0);
    world_stamp_ = stamp;
    return world_cache_;
}

glm::vec3 Node3D::world_position() const { return glm::vec3(world_transform()[3]); }

bool Node3D::get_own(std::string_view prop, Value& out) const {
    if (prop == "position") { out = position; return true; }
    if (prop == "rotation") { out = rotation; return true; }
    if (prop == "scale") { out = scale; return true; }
    if (prop == "x") { out = double(position.x); return true; }
    if (prop == "y") { out = double(position.y); return true; }
    if (prop == "z") { out = double(position.z); return true; }
    if (prop == "global_position") { out = world_position(); return true; }
    return Node::get_own(prop, out);
}

static bool set_axis(float& f, const Value& v) {
    if (!std::holds_alternative<double>(v)) return false;
    f = static_cast<float>(std::get<double>(v));
    return true;
}

bool Node3D::set_own(std::string_view prop, const Value& v) {
    if (prop == "position" || prop == "rotation" || prop == "scale") {
        if (!std::holds_alternative<glm::vec3>(v)) return false;
        (prop == "position" ? position : prop == "rotation" ? rotation : scale) = std::get<glm::vec3>(v);
        return true;
    }
    if (prop == "x") return set_axis(position.x, v);
    if (prop == "y") return set_axis(position.y, v);
    if (prop == "z") return set_axis(position.z, v);
    return Node::set_own(prop, v);
}

std::shared_ptr<Material> MeshInstance::material(int surface) const {
    if (surface < 0 || surface >= static_cast<int>(materials.size())) return nullptr;
    return materials[surface];
}

bool MeshInstance::get_own(std::string_view prop, Value& out) const {
    if (prop.substr(0, 9) == "material/") {
        std::string_view rest = prop.substr(9);
        int slot = std::atoi(std::string(rest).c_str());
        auto m = material(slot);
        // "material/N/emission_energy": a property of the material in slot N.
        if (auto slash = rest.find('/'); slash != std::string_view::npos)
            return m && m->get(rest.substr(slash + 1), out);
        out = m ? m->name : std::string();
        return true;
    }
    return Node3D::get_own(prop, out);
}

bool MeshInstance::set_own(std::string_view prop, const Value& v) {
    if (prop.substr(0, 9) == "material/") {
        int slot = std::atoi(std::string(prop.substr(9)).c_str());
        if (slot < 0 || slot > 64 || !std::holds_alternative<std::string>(v) || !tree()) return false;
        if (static_cast<int>(materials.size()) <= slot) materials.resize(slot + 1);
        materials[slot] = tree()->resources().material(std::get<std::string>(v));
        return true;
    }
    return Node3D::set_own(prop, v);
}

glm::mat4 Camera::view_matrix() const { return glm::inverse(world_transform()); }

bool Camera::get_own(std::string_view prop, Value& out) const {
    if (prop == "far") { out = double(far_dist); return true; }
    if (prop == "near") { out = double(near_dist); return true; }
    if (prop == "fov") { out = double(fov); return true; }
    if (prop == "current") { out = current; return true; }
    return Node3D::get_own(prop, out);
}

bool Camera::set_own(std::string_view prop, const Value& v) {
    if (prop == "far" || prop == "near" || prop == "fov") {
        if (!std::holds_alternative<double>(v)) return false;
        float f = static_cast<float>(std::get<double>(v));
        (prop == "far" ? far_dist : prop == "near" ? near_dist : fov) = f;
        return true;
    }
    if (prop == "current") {
        current = as_bool(v);
        return true;
    }
    return Node3D::set_own(prop, v);
}

}  // namespace plat
