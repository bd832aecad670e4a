/*
 * Renders signed-distance shapes into a float RGBA buffer and writes it out as a PNG. The drawing
 * calls turn a shape's distance at a pixel into coverage and pass a straight-alpha colour to
 * over(), which blends it onto the premultiplied buffer, so later calls paint on top of earlier
 * ones. Reading back through px or rgba8 divides the alpha out again. Shapes and paints work in
 * design units; only the buffer is in pixels.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Kept static so it cannot clash with another copy linked into the game.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace art {

// Expects six digits without a leading "#": "ff9a2a" gives 1, 154/255 and 42/255. Text that is not
// hexadecimal leaves v at 0, which is black.
vec4 hex(const char* s, float alpha) {
    unsigned v = 0;
    std::sscanf(s, "%6x", &v);
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, alpha};
}

vec4 mix(vec4 a, vec4 b, float t) { return a + (b - a) * t; }
vec4 lighten(vec4 c, float t) { return {glm::mix(glm::vec3(c), glm::vec3(1), t), c.a}; }
vec4 darken(vec4 c, float t) { return {glm::vec3(c) * (1 - t), c.a}; }
vec4 with_alpha(vec4 c, float a) { return {glm::vec3(c), a}; }

Paint solid(vec4 c) {
    return [=](vec2) { return c; };
}

Paint linear(vec2 from, vec4 c0, vec2 to, vec4 c1) {
    vec2 d = to - from;
    // The floor avoids dividing by zero when both ends coincide; the result is then c0 everywhere.
    float len2 = std::max(glm::dot(d, d), 1e-6f);
    return [=](vec2 p) { return mix(c0, c1, std::clamp(glm::dot(p - from, d) / len2, 0.f, 1.f)); };
}

Paint vertical(float y0, vec4 top, float y1, vec4 bottom) { return linear({0, y0}, top, {0, y1}, bottom); }

Paint radial(vec2 c, float r, vec4 inner, vec4 outer) {
    return [=](vec2 p) { return mix(inner, outer, std::clamp(glm::length(p - c) / r, 0.f, 1.f)); };
}

Canvas::Canvas(int w, int h, float units) : w_(w), h_(h), scale_(w / units), data_(std::size_t(w) * h, vec4(0)) {}

template <class F>
void Canvas::each(F&& f) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) f(std::size_t(y) * w_ + x, vec2(x + 0.5f, y + 0.5f) / scale_);
}

void Canvas::over(std::size_t i, vec4 c, float cov) {
    float a = std::clamp(c.a * cov, 0.f, 1.f);
    if (a <= 0) return;
    vec4& d = data_[i];
    d = vec4(glm::vec3(c) * a, a) + d * (1 - a);
}

void Canvas::fill(const Sdf& shape, const Paint& paint, float opacity) {
    each([&](std::size_t i, vec2 p) {
        // The distance in pixels becomes coverage: 0.5 on the edge, 1 from half a pixel inside, 0
        // from half a pixel outside.
        float cov = std::clamp(0.5f - shape(p) * scale_, 0.f, 1.f);
        if (cov > 0) over(i, paint(p), cov * opacity);
    });
}

void Canvas::soft(const Sdf& shape, const Paint& paint, float blur, float opacity) {
    // Never narrower than one pixel, so a zero blur still leaves a smooth edge and no division by
    // zero.
    blur = std::max(blur, 1 / scale_);
    each([&](std::size_t i, vec2 p) {
        float t = std::clamp(0.5f - shape(p) / blur, 0.f, 1.f);
        float cov = t * t * (3 - 2 * t);
        if (cov > 0) over(i, paint(p), cov * opacity);
    });
}

void Canvas::shadow(const Sdf& shape, vec2 offset, float blur, float alpha) {
    soft(moved(shape, offset), solid({0.f, 0.f, 0.02f, 1.f}), blur, alpha);
}

void Canvas::glow(const Sdf& shape, vec4 c, float radius) {
    each([&](std::size_t i, vec2 p) {
        // Inside the shape d is 0 and the coverage full (0.6 + 0.4); one radius out it is about
        // 0.14.
        float d = std::max(shape(p), 0.f) / radius;
        float cov = std::exp(-d * d * 2.5f) * 0.6f + std::exp(-d * 1.5f) * 0.4f;
        if (cov > 0.002f) over(i, c, cov);
    });
}

void Canvas::shade(const std::function<vec4(vec2)>& f) {
    each([&](std::size_t i, vec2 p) { over(i, f(p), 1); });
}

void Canvas::blend_px(int x, int y, vec4 c) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) over(std::size_t(y) * w_ + x, c, 1);
}

vec4 Canvas::px(int x, int y) const {
    vec4 d = data_[std::size_t(y) * w_ + x];
    return d.a > 0 ? vec4(glm::vec3(d) / d.a, d.a) : vec4(0);
}

std::vector<unsigned char> Canvas::rgba8() const {
    std::vector<unsigned char> out(data_.size() * 4);
    for (std::size_t i = 0; i < data_.size(); ++i) {
        vec4 d = data_[i];
        vec4 s = d.a > 1e-6f ? vec4(glm::vec3(d) / d.a, d.a) : vec4(0);
        for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<unsigned char>(std::lround(std::clamp(s[k], 0.f, 1.f) * 255));
    }
    return out;
}

bool Canvas::save_png(const std::string& path) const {
    auto px = rgba8();
    return stbi_write_png(path.c_str(), w_, h_, 4, px.data(), w_ * 4) != 0;
}

}  // namespace art
