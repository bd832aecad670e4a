#pragma once
// Helpers for tileable textures: each pixel is computed from its uv in [0, 1).
#include <functional>
#include <string>

#include "canvas.h"
#include "jobs.h"
#include "noise.h"

namespace art {

// A size x size texture drawn by `draw`, which gets a canvas whose design
// units are uv (one unit across).
inline Job texture_job(std::string path, int size, std::function<void(Canvas&)> draw) {
    return {std::move(path), [size, draw = std::move(draw)](const std::string& out) {
                Canvas c(size, size, 1);
                draw(c);
                return c.save_png(out);
            }};
}

// Distance in uv from the nearest line of a grid with `count` lines per tile.
inline float grid_distance(float t, float count) {
    float f = t * count - std::floor(t * count);
    return std::min(f, 1 - f) / count;
}

inline vec4 rgb(float r, float g, float b) { return {r, g, b, 1}; }
inline vec4 rgb(glm::vec3 c) { return {glm::clamp(c, 0.f, 1.f), 1}; }

}  // namespace art
