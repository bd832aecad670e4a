#pragma once
// fx: what a hit or a pickup looks like for a moment. Bursts of sparks where
// a coin, a box or a pill was taken and where the cat hit something (all in
// one batch, one draw), a flash of the screen, and the cat thrown into a
// crash pose while the run stands still behind the death screen. It runs
// while the game is paused, so a death's burst plays out.
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/scene/script.h"
#include "scripts/quad_batch.h"

namespace plat {
class MeshInstance;
}

namespace game {

// Starts a burst of the scene's fx at `at`; at the node's own place when
// `at` is not given.
void fx_burst(plat::Node* from, const std::string& kind, std::optional<glm::vec3> at = std::nullopt,
              const std::string& type = "");

// Where a node is in the world (0 for a node with no place).
glm::vec3 world_position(const plat::Node* n);
// Where the cat meets the hazard `obstacle`: halfway between them, at the cat's chest.
glm::vec3 impact_point(const plat::Node* obstacle);

class Fx : public plat::Script {
public:
    Fx();
    void ready() override;
    void process(double real_dt) override;

    // `kind`: "coin", "box" (with the box's `type`), "pill", "hit" (the last
    // chance's dodge), "crash" (the run ends at an obstacle), "car", "pit"
    // (a darkening only).
    // `at` is where it happened, in the world.
    void burst(const std::string& kind, glm::vec3 at, const std::string& type = "");

    int live_sparks() const { return int(sparks_.size()); }
    double flash_alpha() const { return flash_.a * flash_left_ / std::max(flash_length_, 1e-6); }

private:
    struct Spark {
        glm::vec3 pos, vel;
        float age = 0, life = 0.5f;
        float size = 0.08f, end_size = 0.02f;
        float gravity = 0, drag = 0;
        float stretch = 0;  // > 0: drawn along its motion, this long per unit of speed
        float drift = 0;    // share of the tunnel's motion it is carried back with
        int column = 2;
    };
    struct Shape {  // one group of a burst
        int count, column;
        float speed_lo, speed_hi, up, size, end_size, life, gravity, drag, stretch;
        bool ring = false;  // flat round the point instead of every way
    };
    void spray(glm::vec3 at, const Shape& s, float drift);
    void flash(float r, float g, float b, float alpha, double seconds);
    void pose(glm::vec3 degrees);
    void draw();
    Facing facing() const;

    QuadBatch batch_{192};
    std::vector<Spark> sparks_;
    std::mt19937 rng_{7};  // looks only: never the game's draws
    plat::Color flash_{1, 1, 1, 0};
    double flash_left_ = 0, flash_length_ = 0;
    std::optional<glm::vec3> pose_;  // the crash pose the cat is thrown into
};

}  // namespace game
