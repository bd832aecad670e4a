// Surfaces of the things on the track: rails, sleepers, barrels, the warning
// edges of gaps, crates and the cat's fur.
#include <cmath>

#include "sdf.h"
#include "texture_job.h"

namespace art {
namespace {

using glm::vec3;

void rail(Canvas& c) {
    c.shade([&](vec2 uv) {
        float brushed = fbm(uv, {32, 2}, 4, 61);
        float tone = 0.5f + 0.1f * brushed;
        // the running surface is polished by wheels, the flanks are duller
        float head = std::exp(-std::pow((uv.x - 0.5f) * 5.f, 2.f));
        tone += 0.22f * head;
        vec3 col = vec3(tone) * vec3(0.95f, 0.98f, 1.04f);
        float rust = smooth01(0.2f, 0.55f, fbm(uv, {6, 6}, 4, 62)) * (1 - head);
        col = glm::mix(col, vec3(0.42f, 0.25f, 0.14f), 0.6f * rust);
        return rgb(col);
    });
}

void wood(Canvas& c) {
    c.shade([&](vec2 uv) {
        float warp = fbm(uv, {2, 4}, 3, 71);
        float rings = 0.5f + 0.5f * std::sin((uv.y * 18 + warp * 2.5f) * 2 * kPi);
        float grain = fbm(uv, {4, 48}, 3, 72);
        float tone = 0.55f + 0.2f * rings + 0.15f * grain;
        vec3 col = glm::mix(vec3(0.16f, 0.1f, 0.06f), vec3(0.38f, 0.27f, 0.17f), tone);
        // splits along the grain, where the sleeper has dried out
        float crack = 1 - std::abs(fbm(uv, {3, 16}, 3, 73));
        float dry = smooth01(0.1f, 0.35f, fbm(uv, {2, 2}, 2, 75));
        col *= 1 - 0.6f * dry * smooth01(0.98f, 0.996f, crack);
        col *= 1 - 0.25f * smooth01(0.1f, 0.5f, fbm(uv, {3, 3}, 3, 74));  // creosote and oil
        return rgb(col);
    });
}

void barrel(Canvas& c) {
    c.shade([&](vec2 uv) {
        vec3 paint(0.62f, 0.12f, 0.08f);
        paint *= 0.9f + 0.1f * fbm(uv, {8, 8}, 4, 81);
        // hazard band with diagonal stripes, eight around the barrel
        float band = std::abs(uv.y - 0.5f);
        if (band < 0.1f) {
            float s = uv.x * 8 + uv.y * 2.5f;
            bool yellow = s - std::floor(s) < 0.5f;
            paint = yellow ? vec3(0.95f, 0.76f, 0.05f) : vec3(0.06f, 0.06f, 0.06f);
            if (band > 0.092f) paint = vec3(0.08f);
        }
        // rolling hoops: a raised ring lit from above
        for (float hy : {0.27f, 0.73f}) {
            float d = uv.y - hy;
            if (std::abs(d) < 0.025f) paint *= d < 0 ? 1.25f : 0.7f;
        }
        if (uv.y < 0.035f || uv.y > 0.965f) paint = vec3(0.3f, 0.1f, 0.07f);
        // rust eats the paint, most where rain ran off the hoops
        float drip = fbm(uv, {16, 2}, 3, 82) * 0.5f + 0.5f;
        float rust = smooth01(0.15f, 0.5f, fbm(uv, {5, 5}, 5, 83) + 0.25f * drip);
        vec3 rusty = glm::mix(vec3(0.32f, 0.16f, 0.08f), vec3(0.55f, 0.3f, 0.12f), 0.5f + 0.5f * fbm(uv, {24, 24}, 2, 84));
        vec3 col = glm::mix(paint, rusty, 0.85f * rust);
        float scratch = 1 - std::abs(fbm(uv, {12, 3}, 3, 85));
        float knocked = smooth01(0.25f, 0.45f, fbm(uv, {3, 3}, 2, 86));
        col = glm::mix(col, vec3(0.5f, 0.48f, 0.45f), 0.45f * knocked * smooth01(0.985f, 0.998f, scratch));
        return rgb(col);
    });
}

// Warning edge of a gap in the track: yellow and black diagonal stripes,
// worn at the rims where the wheels and boots scuff them.
void hazard(Canvas& c) {
    c.shade([&](vec2 uv) {
        float s = (uv.x + uv.y) * 4;
        vec3 col = s - std::floor(s) < 0.5f ? vec3(0.96f, 0.74f, 0.06f) : vec3(0.07f, 0.06f, 0.05f);
        float wear = smooth01(0.3f, 0.7f, fbm(uv, {8, 8}, 4, 87));
        col = glm::mix(col, vec3(0.35f, 0.3f, 0.22f), 0.3f * wear);
        return rgb(col);
    });
}

vec3 plank_wood(vec2 uv, float along, float seed, float base) {
    float grain = fbm(uv, along > 0 ? glm::ivec2(2, 24) : glm::ivec2(24, 2), 4, 91 + int(seed));
    float fleck = fbm(uv, {16, 16}, 2, 92);
    vec3 col = vec3(0.66f, 0.48f, 0.3f) * (base + 0.12f * grain + 0.04f * fleck);
    return col;
}

void crate(Canvas& c) {
    const float n = 256;
    c.shade([&](vec2 uv) {
        int plank = int(uv.y * 4);
        float gap = std::abs(uv.y * 4 - std::round(uv.y * 4)) / 4 * n;
        vec3 col = plank_wood(uv, 1, float(plank), 0.86f + 0.1f * hash01(plank, 0, 93));
        if (gap < 1.5f) col *= 0.35f;
        return rgb(col);
    });
    // the frame and its diagonal brace, a little darker and raised
    const float b = 0.11f;
    Sdf frame = subtract(rect({0.5f, 0.5f}, {0.5f, 0.5f}), rect({0.5f, 0.5f}, {0.5f - b, 0.5f - b}));
    Sdf brace = intersect(rotated(rect({0.5f, 0.5f}, {0.8f, 0.055f}), {0.5f, 0.5f}, deg(-45)), rect({0.5f, 0.5f}, {0.5f - b, 0.5f - b}));
    c.shadow(brace, {0.004f, 0.01f}, 0.02f, 0.5f);
    c.fill(brace, [](vec2 uv) { return rgb(plank_wood(uv, 1, 5, 0.78f)); });
    c.fill(outline(brace, 0.002f), solid(rgb(0.2f, 0.13f, 0.07f)));
    c.fill(frame, [](vec2 uv) {
        bool vertical_bar = std::min(uv.x, 1 - uv.x) < std::min(uv.y, 1 - uv.y);
        return rgb(plank_wood(uv, vertical_bar ? -1.f : 1.f, vertical_bar ? 7 : 8, 0.72f));
    });
    c.fill(outline(rect({0.5f, 0.5f}, {0.5f - b, 0.5f - b}), 0.003f), solid(rgb(0.18f, 0.12f, 0.07f)));
    for (float x : {b / 2, 1 - b / 2})
        for (float y : {b / 2, 1 - b / 2, 0.5f}) {
            c.fill(circle({x, y}, 0.012f), solid(rgb(0.2f, 0.2f, 0.22f)));
            c.fill(circle({x - 0.003f, y - 0.003f}, 0.005f), solid(rgb(0.55f, 0.55f, 0.58f)));
        }
}

void fur(Canvas& c) {
    c.shade([&](vec2 uv) {
        // hair runs down the texture: long thin noise, two scales of strands
        float coarse = fbm(uv, {40, 5}, 4, 101);
        float fine = fbm(uv, {96, 10}, 3, 102);
        float clumps = fbm(uv, {4, 4}, 3, 103);
        float v = std::clamp(0.5f + 0.55f * (0.6f * coarse + 0.4f * fine) + 0.15f * clumps, 0.f, 1.f);
        vec3 col = glm::mix(vec3(0.07f, 0.065f, 0.06f), vec3(0.33f, 0.3f, 0.28f), v * v);
        return rgb(col);
    });
}

// The atlas of the run's sparks and streaks: 8 x 8 cells, one shape and
// colour a column, dimmer down each column (a spark fades by stepping down
// its column). Black is nothing: the effects are drawn adding light.
void sparks(Canvas& c) {
    constexpr int kCells = 8;
    const vec3 colours[kCells] = {{1.f, 0.8f, 0.25f},  {1.f, 0.8f, 0.25f}, {1, 1, 1},           {1, 1, 1},
                                  {0.35f, 1.f, 0.45f}, {1.f, 0.55f, 0.15f}, {0.6f, 0.85f, 1.f}, {0.75f, 0.9f, 1.f}};
    c.shade([&](vec2 uv) {
        const int col = std::min(int(uv.x * kCells), kCells - 1), row = std::min(int(uv.y * kCells), kCells - 1);
        // within the cell, -1..1, with a margin so mip levels do not bleed
        const vec2 p = (glm::fract(uv * float(kCells)) - 0.5f) * 2.3f;
        const float r = glm::length(p);
        float v = 0;
        if (col == 7) {  // a streak: long along u, thin across v
            v = std::exp(-p.y * p.y * 9) * smooth01(1.15f, 0.2f, std::abs(p.x));
        } else if (col == 1 || col == 3) {  // a four-pointed star round a hot core
            float rays = std::exp(-std::abs(p.x * p.y) * 60) * smooth01(1.1f, 0.f, r);
            v = std::max(rays, std::exp(-r * r * 10));
        } else {  // a soft round dot with a hot core
            v = 0.7f * std::exp(-r * r * 5) + 0.6f * std::exp(-r * r * 28);
            v *= smooth01(1.1f, 0.7f, r);
        }
        const float dim = std::pow(0.72f, float(row));
        return rgb(colours[col] * std::min(v, 1.f) * dim);
    });
}

// The pill's way-out sign, both drawn adding light: a ring round a soft glow,
// and a column of light that fades upwards (v runs up the column).
void pill_halo(Canvas& c) {
    c.shade([&](vec2 uv) {
        const float r = glm::length((uv - 0.5f) * 2.f);
        float v = std::exp(-std::pow((r - 0.62f) / 0.07f, 2.f)) + 0.45f * std::exp(-r * r * 4);
        v *= smooth01(1.f, 0.9f, r);
        return rgb(vec3(std::min(v, 1.f)));
    });
}

void pill_beam(Canvas& c) {
    c.shade([&](vec2 uv) {
        const float x = (uv.x - 0.5f) * 2.f;
        float across = 0.75f * std::exp(-x * x * 30) + 0.35f * std::exp(-x * x * 5);
        across *= smooth01(1.f, 0.85f, std::abs(x));
        const float up = 1.f - smooth01(0.f, 1.f, uv.y);
        return rgb(vec3(std::min(across * up, 1.f)));
    });
}

// A pit's shaft wall: rough concrete in courses, lit at the rim and lost in
// darkness further down (v runs from the rim to the bottom).
void pit_wall(Canvas& c) {
    c.shade([](vec2 uv) {
        float rough = 0.5f + 0.5f * fbm(uv, {6, 12}, 4, 121);
        float course = smooth01(0.0f, 0.02f, grid_distance(uv.y, 8)) * 0.25f + 0.75f;
        float light = std::pow(1 - uv.y, 6.f);
        vec3 col = vec3(0.3f, 0.28f, 0.26f) * (0.6f + 0.5f * rough) * course * light;
        return rgb(col);
    });
}

}  // namespace

void add_prop_textures(Jobs& jobs) {
    jobs.push_back(texture_job("textures/pit_wall.png", 128, pit_wall));
    jobs.push_back(texture_job("textures/sparks.png", 256, sparks));
    jobs.push_back(texture_job("textures/rail.png", 128, rail));
    jobs.push_back(texture_job("textures/wood.png", 256, wood));
    jobs.push_back(texture_job("textures/barrel.png", 256, barrel));
    jobs.push_back(texture_job("textures/hazard.png", 128, hazard));
    jobs.push_back(texture_job("textures/box.png", 256, crate));
    jobs.push_back(texture_job("textures/fur.png", 256, fur));
    jobs.push_back(texture_job("textures/pill_halo.png", 128, pill_halo));
    jobs.push_back(texture_job("textures/pill_beam.png", 128, pill_beam));
}

void add_textures(Jobs& jobs) {
    add_tunnel_textures(jobs);
    add_prop_textures(jobs);
}

}  // namespace art
