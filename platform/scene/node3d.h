#pragma once
// Nodes with a place in the 3D world: plain transforms, meshes, the camera.
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/render/resources.h"
#include "platform/scene/node.h"

namespace plat {

class Node3D : public Node {
public:
    Node3D() { kind_flags_ |= kKind3D; }
    const char* kind() const override { return "Node3D"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Node3D(*this)); }
    Node3D* as_3d() override { return this; }
    const Node3D* as_3d() const override { return this; }
    glm::vec3 position{0};
    glm::vec3 rotation{0};  // degrees: pitch about x, yaw about y, roll about z (applied y, x, z)
    glm::vec3 scale{1};

private:
    // What every step and frame reads of a 3D node, side by side after the
    // fields it is checked against: the cached transforms come after.
    // Four lanes each, the last always 0, so the three are checked at once.
    typedef float Lanes __attribute__((vector_size(16)));
    typedef int LaneMask __attribute__((vector_size(16)));
    static Lanes lanes(const glm::vec3& v) { return Lanes{v.x, v.y, v.z, 0.f}; }
    mutable Lanes cached_pos_{0, 0, 0, 0}, cached_rot_{0, 0, 0, 0}, cached_scale_{1, 1, 1, 0};
    mutable bool cache_valid_ = false;
    mutable unsigned long local_version_ = 0;  // bumped when the local matrix is rebuilt
    mutable unsigned long world_stamp_ = 0;
    mutable unsigned long world_serial_ = 0, world_parent_serial_ = 0, world_local_version_ = 0;

public:
    glm::mat4 local_transform() const { return local_matrix(); }
    const glm::mat4& local_matrix() const {
        // Asked of every 3D node at every step and frame: the unchanged case
        // stays inline, its nine compares made four at a time.
        if (cache_valid_ && unchanged()) return local_cache_;
        return rebuild_local();
    }
    glm::mat4 world_transform() const;  // through every 3D ancestor
    glm::vec3 world_position() const;
    // The world transform, computed once per `stamp` for this node and each
    // ancestor: the physics step asks for many siblings at once.
    const glm::mat4& world_transform_at(unsigned long stamp) const;
    // Changes whenever world_transform_at gives a different transform.
    unsigned long world_serial() const { return world_serial_; }
    // The nearest 3D ancestor's world transform (identity when none).
    glm::mat4 parent_world_transform() const;

    // The world transform for drawing under `parent_world` (null when no 3D
    // node is above), whose drawn_version() is `parent_version` (0 when
    // none): multiplied again only when this node's own transform or its
    // parent's world has changed since it was last worked out, for drawing
    // or by the physics step (both keep the one transform). `drawn_version()`
    // changes whenever it does, and is never the same for two nodes.
    const glm::mat4& drawn_world(const glm::mat4* parent_world, unsigned long parent_version) const {
        const glm::mat4& local = local_matrix();
        if (world_serial_ != 0 && world_parent_serial_ == parent_version && world_local_version_ == local_version_)
            return world_cache_;
        return recompute_world(parent_world, parent_version, local);
    }
    unsigned long drawn_version() const { return world_serial_; }

    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

protected:
    // The world transform last worked out, by the physics step or for drawing.
    mutable glm::mat4 world_cache_{1};

private:
    // Position, rotation and scale as the cached local matrix was made from
    // them (compared as floats: -0 and 0 are the same).
    bool unchanged() const {
        const LaneMask m = (lanes(position) == cached_pos_) & (lanes(rotation) == cached_rot_) &
                           (lanes(scale) == cached_scale_);
        std::uint64_t half[2];
        std::memcpy(half, &m, sizeof half);
        return (half[0] & half[1]) == ~std::uint64_t(0);
    }
    const glm::mat4& rebuild_local() const;
    const glm::mat4& recompute_world(const glm::mat4* parent_world, unsigned long parent_version,
                                     const glm::mat4& local) const;
    // The local matrix, rebuilt only when position, rotation or scale change.
    mutable glm::mat4 local_cache_{1}, rotation_cache_{1};
};

class MeshInstance : public Node3D {
public:
    MeshInstance() { kind_flags_ |= kKindMesh; }
    const char* kind() const override { return "MeshInstance"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new MeshInstance(*this)); }
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;  // one per surface; shared resources
    std::shared_ptr<Material> material(int surface) const;

    // "material/N": the name of the material in slot N; setting it swaps the slot.
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;

    // The mesh's bounding sphere in the world as last drawn: kept while the
    // drawn transform and the mesh stay the same.
    struct Bounds {
        glm::vec3 centre{0};
        float radius = 0;
    };
    const Bounds& drawn_bounds() const;

private:
    mutable Bounds bounds_;
    mutable unsigned long bounds_version_ = ~0ul;
    mutable const Mesh* bounds_mesh_ = nullptr;
    mutable glm::vec3 bounds_lo_{0}, bounds_hi_{0};
};

class Camera : public Node3D {
public:
    Camera() { kind_flags_ |= kKindCamera; }
    const char* kind() const override { return "Camera"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new Camera(*this)); }
    float fov = 70.f;
    float near_dist = 0.05f;
    float far_dist = 100.f;
    bool current = false;

    glm::mat4 view_matrix() const;  // world -> camera; the camera looks along its -z
    bool get_own(std::string_view prop, Value& out) const override;
    bool set_own(std::string_view prop, const Value& v) override;
};

// Rotation matrix from the node's degrees, shared by every 3D transform.
glm::mat4 rotation_matrix(const glm::vec3& degrees);

}  // namespace plat

namespace plat {

// Names the shared environment (fog, ambient light, background...) the view uses.
class EnvironmentNode : public Node {
public:
    EnvironmentNode() { kind_flags_ |= kKindEnvironment; }
    const char* kind() const override { return "Environment"; }
    std::unique_ptr<Node> copy_alone() const override { return std::unique_ptr<Node>(new EnvironmentNode(*this)); }
    std::string environment = "default";
    bool get_own(std::string_view prop, Value& out) const override {
        if (prop == "environment") { out = environment; return true; }
        return Node::get_own(prop, out);
    }
    bool set_own(std::string_view prop, const Value& v) override {
        if (prop == "environment") { environment = as_string(v); return true; }
        return Node::set_own(prop, v);
    }
};

}  // namespace plat
