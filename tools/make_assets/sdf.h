#pragma once
// Signed-distance shapes the icon rasteriser fills: negative inside, measured
// in design units (an icon is 128 units across whatever its pixel size), so
// every edge anti-aliases the same way at any resolution.
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

namespace art {

using glm::vec2;
using Sdf = std::function<float(vec2)>;
using Path = std::vector<vec2>;

constexpr float kPi = 3.14159265358979f;
inline float deg(float d) { return d * kPi / 180.f; }

Sdf circle(vec2 c, float r);
Sdf ellipse(vec2 c, vec2 radii);
Sdf rounded_rect(vec2 c, vec2 half, float radius);
Sdf rect(vec2 c, vec2 half);
Sdf segment(vec2 a, vec2 b, float half_width);      // a capsule: a stroke with round ends
Sdf polyline(Path pts, float half_width);           // open stroke, round joins
Sdf polygon(Path pts);                              // closed, any winding
Sdf polygons(std::vector<Path> contours);           // even-odd: holes allowed (glyphs)
Sdf arc(vec2 c, float r, float from, float to, float half_width);  // radians, y down
Sdf ring(vec2 c, float r, float half_width);

Sdf unite(std::initializer_list<Sdf> parts);
Sdf unite(std::vector<Sdf> parts);
Sdf smooth_unite(Sdf a, Sdf b, float k);
Sdf subtract(Sdf a, Sdf b);  // a without b
Sdf intersect(Sdf a, Sdf b);
Sdf grow(Sdf a, float by);   // negative shrinks; growing rounds corners
Sdf outline(Sdf a, float half_width);
Sdf moved(Sdf a, vec2 by);
Sdf rotated(Sdf a, vec2 pivot, float radians);
Sdf scaled(Sdf a, vec2 pivot, float factor);
Sdf tiled(Sdf a, vec2 period);  // nearest copy on a repeating lattice (seamless textures)

// Path helpers
Path quad_bezier(vec2 a, vec2 c, vec2 b, int steps = 12);
Path cubic_bezier(vec2 a, vec2 c1, vec2 c2, vec2 b, int steps = 16);
Path regular(vec2 c, float r, int n, float start_radians);
Path join(std::initializer_list<Path> parts);
vec2 rotate_point(vec2 p, vec2 pivot, float radians);

}  // namespace art
