#pragma once
// A batch of camera-facing quads in one mesh, rewritten every frame and drawn
// in one call: the sparks of the run and the streaks of its speed. The quads
// use cells of the sparks atlas (8 x 8: a shape and colour a column, dimmer
// down each column).
#include <glm/glm.hpp>
#include <memory>

#include "platform/render/resources.h"

namespace game {

class QuadBatch {
public:
    static constexpr int kAtlasCells = 8;

    explicit QuadBatch(int capacity);
    const std::shared_ptr<plat::Mesh>& mesh() const { return mesh_; }
    int capacity() const { return capacity_; }

    void begin() { used_ = 0; }
    // A quad round `centre` spanning ±`half_x` and ±`half_y` (world), showing
    // the atlas cell at `column`, `row`. False once the batch is full.
    bool add(glm::vec3 centre, glm::vec3 half_x, glm::vec3 half_y, int column, int row);
    // Folds the unused quads away, sets the bounds and marks the vertices
    // changed. Returns how many quads show.
    int finish();

private:
    std::shared_ptr<plat::Mesh> mesh_;
    int capacity_ = 0, used_ = 0;
};

// The camera's right and up axes in the world (for quads that face it).
struct Facing {
    glm::vec3 eye{0}, right{1, 0, 0}, up{0, 1, 0};
};

}  // namespace game
