#pragma once
// An RGBA drawing surface for icons and textures: fills signed-distance
// shapes with anti-aliased edges, soft shadows and glows, then writes a PNG.
// Colours are straight-alpha RGBA in 0..1; the surface keeps them premultiplied.
#include <functional>
#include <string>
#include <vector>

#include "sdf.h"

namespace art {

using glm::vec4;
using Paint = std::function<vec4(vec2)>;

vec4 hex(const char* rrggbb, float alpha = 1);
vec4 mix(vec4 a, vec4 b, float t);
vec4 lighten(vec4 c, float t);  // towards white
vec4 darken(vec4 c, float t);   // towards black
vec4 with_alpha(vec4 c, float a);

Paint solid(vec4 c);
Paint linear(vec2 from, vec4 c0, vec2 to, vec4 c1);
Paint vertical(float y0, vec4 top, float y1, vec4 bottom);
Paint radial(vec2 centre, float radius, vec4 inner, vec4 outer);

class Canvas {
public:
    Canvas(int width, int height, float units_across = 128);

    int width() const { return w_; }
    int height() const { return h_; }
    float units_per_pixel() const { return 1 / scale_; }

    void fill(const Sdf& shape, const Paint& paint, float opacity = 1);
    // Edge spread over `blur` units: shadows and soft light.
    void soft(const Sdf& shape, const Paint& paint, float blur, float opacity = 1);
    void shadow(const Sdf& shape, vec2 offset, float blur, float alpha);
    // Light that falls off outside the shape over about `radius` units.
    void glow(const Sdf& shape, vec4 colour, float radius);
    // Per-pixel drawing for textures: `f` gets the pixel centre in design units.
    void shade(const std::function<vec4(vec2)>& f);
    // Blends an explicit straight-alpha pixel.
    void blend_px(int x, int y, vec4 c);
    vec4 px(int x, int y) const;  // straight alpha

    std::vector<unsigned char> rgba8() const;
    bool save_png(const std::string& path) const;

private:
    template <class F>
    void each(F&& f);
    void over(std::size_t i, vec4 straight, float coverage);

    int w_, h_;
    float scale_;             // pixels per design unit
    std::vector<vec4> data_;  // premultiplied
};

}  // namespace art
