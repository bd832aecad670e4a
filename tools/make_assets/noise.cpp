/*
 * Repeatable randomness, in two kinds. Rng carries state, so its results depend on the order of
 * calls, while hash depends on its arguments alone, so noise can be sampled at points in any
 * order. perlin and worley wrap cell coordinates before hashing them, which makes opposite edges
 * match, and fbm sums octaves of perlin.
 */
#include "noise.h"

#include <cmath>
#include <limits>

namespace art {

std::uint64_t Rng::next() {  // splitmix64
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, as many as a float holds exactly, so the largest result is (2^24 - 1) /
// 2^24 and rounding can't reach 1.
float Rng::uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }
float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x27d4eb2du ^ static_cast<std::uint32_t>(x) * 0x85ebca6bu ^
                      static_cast<std::uint32_t>(y) * 0xc2b2ae35u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float hash01(int x, int y, std::uint32_t seed) { return (hash(x, y, seed) >> 8) / float(1u << 24); }

namespace {

// C++ % keeps the sign of v, hence the second step: wrap(-1, 4) goes -1, 3, 3. n must be positive.
int wrap(int v, int n) { return ((v % n) + n) % n; }

glm::vec2 gradient(int x, int y, std::uint32_t seed) {
    float a = hash01(x, y, seed) * 6.2831853f;
    return {std::cos(a), std::sin(a)};
}

float fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

float perlin(glm::vec2 p, glm::ivec2 period, std::uint32_t seed) {
    glm::vec2 i = glm::floor(p), f = p - i;
    int x0 = static_cast<int>(i.x), y0 = static_cast<int>(i.y);
    auto corner = [&](int dx, int dy) {
        // Only the gradient lookup wraps; the offset below stays relative to the real corner.
        glm::vec2 g = gradient(wrap(x0 + dx, period.x), wrap(y0 + dy, period.y), seed);
        return glm::dot(g, f - glm::vec2(dx, dy));
    };
    float u = fade(f.x), v = fade(f.y);
    float a = glm::mix(corner(0, 0), corner(1, 0), u);
    float b = glm::mix(corner(0, 1), corner(1, 1), u);
    // With unit gradients the peak is about 0.707, at a cell's centre, so 1.41 brings it to about
    // 1.
    return glm::mix(a, b, v) * 1.41f;
}

float fbm(glm::vec2 uv, glm::ivec2 cells, int octaves, std::uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * perlin(uv * glm::vec2(cells), cells, seed + o * 1013u);
        norm += amp;
        amp *= gain;
        // cells is both frequency and period, so doubling it keeps every octave whole across the
        // tile.
        cells *= 2;
    }
    return sum / norm;
}

float worley(glm::vec2 uv, int cells, std::uint32_t seed, std::uint32_t* id) {
    glm::vec2 p = uv * float(cells);
    glm::vec2 i = glm::floor(p);
    float best = std::numeric_limits<float>::max();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int cx = static_cast<int>(i.x) + dx, cy = static_cast<int>(i.y) + dy;
            int wx = wrap(cx, cells), wy = wrap(cy, cells);
            // The hash uses the wrapped cell but the position the unwrapped one: with 4 cells,
            // cell -1 borrows cell 3's point yet stays left of the edge.
            glm::vec2 point = glm::vec2(cx, cy) + glm::vec2(hash01(wx, wy, seed), hash01(wx, wy, seed ^ 0x5bd1e995u));
            float d = glm::distance(p, point);
            if (d < best) {
                best = d;
                if (id) *id = hash(wx, wy, seed + 7);
            }
        }
    return best;
}

}  // namespace art
