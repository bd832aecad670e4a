#pragma once
// Deterministic randomness for the generated art and sound: the same build
// writes the same bytes. Noise is periodic so textures tile seamlessly.
#include <cstdint>
#include <glm/glm.hpp>

namespace art {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next();
    float uniform();                 // [0, 1)
    float range(float lo, float hi);
    float signed_unit() { return range(-1, 1); }

private:
    std::uint64_t s_;
};

std::uint32_t hash(int x, int y, std::uint32_t seed);
float hash01(int x, int y, std::uint32_t seed);

// Gradient noise in about [-1, 1]; repeats every `period` lattice cells.
float perlin(glm::vec2 p, glm::ivec2 period, std::uint32_t seed);
// Octaves over a unit tile: uv in [0, 1) repeats exactly; `cells` is the
// lattice size of the first octave (per axis, so noise can be stretched).
float fbm(glm::vec2 uv, glm::ivec2 cells, int octaves, std::uint32_t seed, float gain = 0.5f);
// Distance to the nearest feature point of a tiled cell grid (0 at a point),
// in cell units; `id` gets that cell's hash.
float worley(glm::vec2 uv, int cells, std::uint32_t seed, std::uint32_t* id = nullptr);

inline float smooth01(float e0, float e1, float x) {
    float t = glm::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

}  // namespace art
