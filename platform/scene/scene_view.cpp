#include "platform/scene/scene_view.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/resources.h"
#include "platform/scene/controls.h"
#include "platform/scene/node3d.h"
#include "platform/scene/scene_tree.h"

namespace plat {

namespace {

struct Collector {
    RenderFrame& out;
    glm::vec3 cam_pos;
    glm::vec3 cam_fwd;
    float far_dist;
    std::vector<const Control*> popups;
    const EnvironmentNode* env = nullptr;

    void visit(const Node* n, const glm::mat4& parent_world) {
        if (!n->visible) return;
        glm::mat4 world = parent_world;
        if (auto* n3 = n->as_3d()) world = parent_world * n3->local_transform();
        if (auto* mi = dynamic_cast<const MeshInstance*>(n)) add_mesh(mi, world);
        if (!env)
            if (auto* e = dynamic_cast<const EnvironmentNode*>(n)) env = e;
        if (auto* c = dynamic_cast<const Control*>(n)) {
            if (c->is_modal()) {
                popups.push_back(c);
                return;  // drawn last, with its children
            }
            draw_control(c);
        }
        for (auto& ch : n->children()) visit(ch.get(), world);
    }

    void add_mesh(const MeshInstance* mi, const glm::mat4& world) {
        const Mesh* mesh = mi->mesh.get();
        if (!mesh || mesh->surfaces.empty()) return;
        // Cull what lies beyond the far distance or wholly behind the camera.
        glm::vec3 lo = mesh->aabb_min, hi = mesh->aabb_max;
        glm::vec3 centre = glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 1));
        float radius = glm::length(hi - lo) * 0.5f *
                       std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                                 glm::length(glm::vec3(world[2]))});
        glm::vec3 d = centre - cam_pos;
        float along = glm::dot(d, cam_fwd);
        if (along < -radius || along - radius > far_dist) return;
        float depth = glm::length(d);
        for (size_t s = 0; s < mesh->surfaces.size(); ++s) {
            if (mesh->surfaces[s].count == 0) continue;
            auto mat = mi->material(static_cast<int>(s));
            if (!mat && !mi->materials.empty()) mat = mi->materials[0];
            DrawItem it;
            it.mesh = mesh;
            it.surface = static_cast<int>(s);
            it.material = mat.get();
            it.world = world;
            it.depth = depth;
            out.items.push_back(it);
        }
    }

    void draw_control(const Control* c) {
        Color tint = c->global_modulate();
        if (tint.a <= 0.001f) return;
        c->draw(out.ui, c->global_rect(), tint);
    }

    void draw_subtree(const Node* n) {
        if (!n->visible) return;
        if (auto* c = dynamic_cast<const Control*>(n)) draw_control(c);
        for (auto& ch : n->children()) draw_subtree(ch.get());
    }
};

}  // namespace

void collect_frame(SceneTree& tree, RenderFrame& out) {
    out.items.clear();
    out.ui.clear();
    out.design_size = tree.view_size;
    out.time = tree.real_time();
    Camera* cam = tree.camera();
    Collector col{out, glm::vec3(0), glm::vec3(0, 0, 1), 100.f};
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
    col.visit(tree.root(), glm::mat4(1));
    for (const Control* p : col.popups) col.draw_subtree(p);
    if (col.env && tree.services().resources)
        out.environment = tree.resources().environment(col.env->environment).get();
}

}  // namespace plat
