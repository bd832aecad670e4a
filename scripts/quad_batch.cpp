/*
 * Keeps one mesh of fixed size whose triangle list is built once, so a frame rewrites only
 * vertices. A round runs begin, then add for each quad, then finish, which hides the leftover
 * quads, refits the bounds and bumps the revision.
 */
#include "scripts/quad_batch.h"

#include <algorithm>

namespace game {

QuadBatch::QuadBatch(int capacity) : mesh_(std::make_shared<plat::Mesh>()), capacity_(capacity) {
    mesh_->vertices.assign(std::size_t(capacity) * 4, plat::Vertex{{0, 0, 0}, {0, 0, 1}, {0, 0}});
    mesh_->indices.reserve(std::size_t(capacity) * 6);
    for (int q = 0; q < capacity; ++q) {
        const auto b = std::uint32_t(q * 4);
        // Both triangles share the diagonal from corner 0 to corner 2: quad 1 gets 4, 5, 6 and 4,
        // 6, 7.
        for (std::uint32_t i : {b, b + 1, b + 2, b, b + 2, b + 3}) mesh_->indices.push_back(i);
    }
    mesh_->surfaces.push_back({0, std::uint32_t(mesh_->indices.size())});
}

bool QuadBatch::add(glm::vec3 centre, glm::vec3 half_x, glm::vec3 half_y, int column, int row) {
    if (used_ >= capacity_) return false;
    const float cell = 1.f / kAtlasCells;
    const float u0 = float(std::clamp(column, 0, kAtlasCells - 1)) * cell;
    const float v0 = float(std::clamp(row, 0, kAtlasCells - 1)) * cell;
    plat::Vertex* v = &mesh_->vertices[std::size_t(used_) * 4];
    // The lower corners take the larger v. Column 7, row 0 spans u 0.875 to 1 and v 0 to 0.125.
    v[0].pos = centre - half_x - half_y, v[0].uv = {u0, v0 + cell};
    v[1].pos = centre + half_x - half_y, v[1].uv = {u0 + cell, v0 + cell};
    v[2].pos = centre + half_x + half_y, v[2].uv = {u0 + cell, v0};
    v[3].pos = centre - half_x + half_y, v[3].uv = {u0, v0};
    ++used_;
    return true;
}

int QuadBatch::finish() {
    auto& verts = mesh_->vertices;
    // The indices still cover the full capacity, so unused quads collapse to a single live point,
    // where they have no area and cannot stretch the bounds.
    const glm::vec3 fold = used_ > 0 ? verts[0].pos : glm::vec3(0);
    for (std::size_t i = std::size_t(used_) * 4; i < verts.size(); ++i) verts[i].pos = fold;
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (std::size_t i = 0; i < std::size_t(used_) * 4; ++i) {
        lo = glm::min(lo, verts[i].pos);
        hi = glm::max(hi, verts[i].pos);
    }
    mesh_->aabb_min = used_ > 0 ? lo : glm::vec3(0);
    mesh_->aabb_max = used_ > 0 ? hi : glm::vec3(0);
    ++mesh_->revision;
    return used_;
}

}  // namespace game
