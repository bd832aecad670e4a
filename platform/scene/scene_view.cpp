#include "platform/scene/scene_view.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/resources.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"

namespace plat {

namespace {

// What a node's children inherit while the tree is walked once: the world
// transform of the nearest 3D ancestor and the rect and modulate of the
// nearest control (the view's for the outermost ones).
struct Inherited {
    const glm::mat4* world;       // null above every 3D node
    unsigned long world_version;  // the drawn_version() of `world` (0 when none)
    Rect rect;
    Color modulate;
};

struct Collector {
    RenderFrame& out;
    glm::vec3 cam_pos;
    glm::vec3 cam_fwd;
    float far_dist;
    struct Popup {
        const Control* control;
        Inherited from;
    };
    std::vector<Popup> popups;
    const EnvironmentNode* env = nullptr;

    // Nothing below it can be drawn: hidden, or a leaf that is no mesh, no
    // control and no environment (a shape, a timer, a tween...).
    static bool draws_nothing(const Node* n) {
        return !n->visible ||
               (n->children().empty() && !n->is(NodeKindFlag(kKindMesh | kKindControl | kKindEnvironment)));
    }

    void visit(const Node* n, const Inherited& up) {
        if (draws_nothing(n)) return;
        if (n->is(kKind3D)) {
            visit_3d(static_cast<const Node3D*>(n), up.world, up.world_version, up);
            return;
        }
        Inherited here = up;
        if (n->is(kKindEnvironment)) {
            if (!env) env = static_cast<const EnvironmentNode*>(n);
        } else if (n->is(kKindControl)) {
            const auto* c = static_cast<const Control*>(n);
            if (c->is_modal()) {
                popups.push_back({c, up});
                return;  // drawn last, with its children
            }
            draw_control(c, up, here);
        }
        for (auto& ch : n->children())
            if (!draws_nothing(ch.get())) visit(ch.get(), here);
    }

    // A 3D node and what is below it: the rect and modulate of `up` pass
    // through 3D nodes unchanged, to any control below.
    void visit_3d(const Node3D* n, const glm::mat4* parent_world, unsigned long parent_version, const Inherited& up) {
        const glm::mat4& world = n->drawn_world(parent_world, parent_version);
        const unsigned long version = n->drawn_version();
        if (n->is(kKindMesh)) add_mesh(static_cast<const MeshInstance*>(n), world);
        for (auto& ch : n->children()) {
            const Node* c = ch.get();
            if (draws_nothing(c)) continue;
            if (c->is(kKind3D)) {
                visit_3d(static_cast<const Node3D*>(c), &world, version, up);
            } else {
                Inherited here = up;
                here.world = &world;
                here.world_version = version;
                visit(c, here);
            }
        }
    }

    void add_mesh(const MeshInstance* mi, const glm::mat4& world) {
        const Mesh* mesh = mi->mesh.get();
        if (!mesh || mesh->surfaces.empty()) return;
        // Cull what lies beyond the far distance or wholly behind the camera.
        const MeshInstance::Bounds& b = mi->drawn_bounds();
        glm::vec3 d = b.centre - cam_pos;
        float along = glm::dot(d, cam_fwd);
        if (along < -b.radius || along - b.radius > far_dist) return;
        float depth = glm::length(d);
        for (size_t s = 0; s < mesh->surfaces.size(); ++s) {
            if (mesh->surfaces[s].count == 0) continue;
            const Material* mat = s < mi->materials.size() ? mi->materials[s].get() : nullptr;
            if (!mat && !mi->materials.empty()) mat = mi->materials[0].get();
            out.items.push_back(DrawItem{mesh, static_cast<int>(s), mat, world, depth});
        }
    }

    // Works out the control's rect and modulate for its children and draws it.
    void draw_control(const Control* c, const Inherited& up, Inherited& here) {
        here.rect = c->rect_in(up.rect);
        here.modulate = c->modulate_in(up.modulate);
        if (here.modulate.a <= 0.001f) return;
        c->draw(out.ui, here.rect, here.modulate);
    }

    void draw_subtree(const Node* n, const Inherited& up) {
        if (!n->visible) return;
        Inherited here = up;
        if (n->is(kKindControl)) draw_control(static_cast<const Control*>(n), up, here);
        for (auto& ch : n->children()) draw_subtree(ch.get(), here);
    }
};

}  // namespace

void collect_frame(SceneTree& tree, RenderFrame& out) {
    // The frame may be last frame's, its buffers kept: everything is set anew.
    out.items.clear();
    out.ui.clear();
    out.camera = {};
    out.environment = nullptr;
    out.design_size = tree.view_size;
    out.time = tree.real_time();
    Camera* cam = tree.camera();
    Collector col{out, glm::vec3(0), glm::vec3(0, 0, 1), 100.f, {}, nullptr};
    if (cam) {
        glm::mat4 w = cam->world_transform();
        out.camera.view = glm::inverse(w);
        out.camera.position = glm::vec3(w[3]);
        out.camera.fov_deg = cam->fov;
        out.camera.near_dist = cam->near_dist;
        out.camera.far_dist = cam->far_dist;
        col.cam_pos = out.camera.position;
        col.cam_fwd = -glm::normalize(glm::vec3(w[2]));
        col.far_dist = cam->far_dist;
    }
    const Inherited top{nullptr, 0, {{0, 0}, tree.view_size}, {1, 1, 1, 1}};
    col.visit(tree.root(), top);
    for (const auto& p : col.popups) col.draw_subtree(p.control, p.from);
    if (col.env && tree.services().resources)
        out.environment = tree.resources().environment(col.env->environment).get();
}

}  // namespace plat
