// Tunnel surfaces: the old metro's concrete, its x-ray look, the x-ray cat,
// the clean tiles of the past-world tunnel and its road.
#include <cmath>

#include "sdf.h"
#include "texture_job.h"

namespace art {
namespace {

using glm::vec3;

void concrete(Canvas& c) {
    const float n = 512;
    c.shade([&](vec2 uv) {
        float fine = fbm(uv, {8, 8}, 6, 11);
        float broad = fbm(uv, {2, 2}, 3, 12);
        float streak = fbm(uv, {24, 2}, 4, 13);  // water that ran down the wall
        float blotch = smooth01(0.05f, 0.45f, fbm(uv, {3, 3}, 4, 14));
        float tone = 0.31f + 0.06f * fine + 0.05f * broad;
        tone *= 1 - 0.22f * blotch - 0.1f * smooth01(0.1f, 0.5f, streak);
        tone *= 0.78f + 0.22f * smooth01(0.04f, 0.14f, worley(uv, 40, 15));  // pits
        int px = int(uv.x * n), py = int(uv.y * n);
        tone += (hash01(px, py, 16) - 0.5f) * 0.035f;
        // panel seams: one vertical, two horizontal per tile, lit from above
        float sx = grid_distance(uv.x, 1) * n, sy = grid_distance(uv.y, 2) * n;
        float seam = std::min(sx, sy);
        if (seam < 2.2f) tone *= 0.45f + 0.15f * seam;
        float below = std::fmod(uv.y * 2, 1.f) * n / 2;  // just under a horizontal seam catches light
        if (below > 2.2f && below < 4.5f) tone *= 1.12f;
        vec3 warm(1.05f, 1.0f, 0.94f), cool(0.94f, 0.98f, 1.04f);
        vec3 col = tone * glm::mix(warm, cool, 0.5f + 0.5f * broad);
        col = glm::mix(col, col * vec3(0.85f, 0.82f, 0.7f), 0.5f * blotch);  // rust-brown water stains
        return rgb(col);
    });
}

void metro_xray(Canvas& c) {
    const float n = 512;
    const vec3 cyan(0.f, 0.91f, 0.93f);
    c.shade([&](vec2 uv) {
        float haze = 0.5f + 0.5f * fbm(uv, {2, 2}, 3, 21);
        vec3 col = glm::mix(vec3(0.008f, 0.02f, 0.04f), vec3(0.02f, 0.06f, 0.11f), haze);
        auto line = [&](float d_px, float core, float spread) {
            return std::exp(-(d_px * d_px) / (core * core)) + 0.35f * std::exp(-d_px / spread);
        };
        float minor = std::min(grid_distance(uv.x, 8), grid_distance(uv.y, 8)) * n;
        float major = std::min(grid_distance(uv.x, 2), grid_distance(uv.y, 2)) * n;
        float node = glm::length(vec2(grid_distance(uv.x, 8), grid_distance(uv.y, 8))) * n;
        float flicker = 0.75f + 0.25f * fbm(uv, {4, 4}, 2, 22);
        float glow = 0.45f * line(minor, 1.0f, 5) * flicker + 0.9f * line(major, 1.6f, 9) + 0.8f * std::exp(-node / 3.5f);
        col += cyan * glow;
        col += vec3(0.6f) * std::max(0.f, glow - 0.9f);  // hot white cores
        return rgb(col);
    });
}

// The body in the x-ray look: dim, grainy tissue that the albedo tints. The
// skeleton and the prostheses are meshes of their own, drawn through it.
void cat_xray(Canvas& c) {
    c.shade([&](vec2 uv) {
        float haze = fbm(uv, {4, 4}, 3, 32);
        float grain = fbm(uv, {32, 32}, 2, 31);
        float v = 0.2f + 0.1f * haze + 0.05f * grain;
        return rgb(vec3(0.85f * v, v, 0.9f * v));
    });
}

void new_tiles(Canvas& c) {
    const float n = 512, cols = 4, rows = 8;  // 128 x 64 pixel tiles, running bond
    c.shade([&](vec2 uv) {
        int row = int(uv.y * rows);
        float xo = uv.x + (row % 2 ? 0.5f / cols : 0);
        int col = int(std::floor(xo * cols)) % int(cols);
        float lx = (xo * cols - std::floor(xo * cols)) * n / cols, ly = (uv.y * rows - row) * n / rows;
        float w = n / cols, h = n / rows;
        float edge = std::min({lx, w - lx, ly, h - ly});
        vec3 grout = vec3(0.74f, 0.71f, 0.65f) * (0.95f + 0.05f * fbm(uv, {32, 32}, 2, 41));
        if (edge < 2.5f) return rgb(grout);
        float tint = hash01(col, row, 42);
        vec3 tile = vec3(0.96f, 0.93f, 0.85f) * (0.965f + 0.035f * tint);
        // glazed bevel: lit from the top left
        float bevel = smooth01(2.5f, 7.f, edge);
        float light = (ly < lx && ly < w - lx && ly < h - ly) || (lx < ly && lx < h - ly) ? 1.06f : 0.9f;
        tile *= glm::mix(light, 1.f, bevel);
        // a soft reflection across each tile's glaze
        float shine = std::exp(-std::pow((lx / w + ly / h - 0.7f) * 3.2f, 2.f));
        tile += vec3(0.04f) * shine;
        tile *= 0.985f + 0.015f * fbm(uv, {16, 16}, 3, 43);
        return rgb(tile);
    });
}

void asphalt(Canvas& c) {
    const float n = 512;
    c.shade([&](vec2 uv) {
        float tone = 0.19f + 0.04f * fbm(uv, {8, 8}, 5, 51);
        int px = int(uv.x * n), py = int(uv.y * n);
        tone += (hash01(px / 2, py / 2, 52) - 0.5f) * 0.06f;  // grit
        tone += 0.08f * (1 - smooth01(0.0f, 0.16f, worley(uv, 96, 53)));  // pale stones
        tone *= 1 - 0.18f * smooth01(0.2f, 0.6f, fbm(uv, {3, 3}, 3, 54));  // tar patches
        // a few thin cracks, only where the road is old
        float crack = 1 - std::abs(fbm(uv, {6, 6}, 4, 55));
        float aged = smooth01(0.15f, 0.4f, fbm(uv, {2, 2}, 2, 57));
        tone *= 1 - 0.4f * aged * smooth01(0.975f, 0.995f, crack);
        vec3 col = vec3(tone) * vec3(0.98f, 0.99f, 1.03f);
        // lane marks: dashed between the three lanes, solid along the kerbs
        float wear = smooth01(-0.35f, 0.2f, fbm(uv, {24, 24}, 3, 56));
        float paint = 0;
        for (float lx : {1.f / 3, 2.f / 3}) {
            float dx = std::abs(uv.x - lx) * n;
            float dash = std::fmod(uv.y, 1.f) < 0.56f ? 1.f : 0.f;
            paint = std::max(paint, dash * (1 - smooth01(5.5f, 7.f, dx)));
        }
        for (float lx : {0.035f, 0.965f}) paint = std::max(paint, 1 - smooth01(4.5f, 6.f, std::abs(uv.x - lx) * n));
        col = glm::mix(col, vec3(0.86f, 0.85f, 0.8f), paint * (0.55f + 0.45f * wear));
        return rgb(col);
    });
}

}  // namespace

void add_tunnel_textures(Jobs& jobs) {
    jobs.push_back(texture_job("textures/concrete.png", 512, concrete));
    jobs.push_back(texture_job("textures/metro_xr.png", 512, metro_xray));
    jobs.push_back(texture_job("textures/cat_xr.png", 256, cat_xray));
    jobs.push_back(texture_job("textures/tile_new.png", 512, new_tiles));
    jobs.push_back(texture_job("textures/asphalt.png", 512, asphalt));
}

}  // namespace art
