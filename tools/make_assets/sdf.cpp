/*
 * Builds shapes as closures: each function captures its parameters and input shapes by value and
 * returns an Sdf to be asked for the distance at a point. Combinators query the shapes they hold
 * on every call, so cost grows with nesting. Transforms leave the shape alone and move the query
 * point the opposite way. The path helpers at the end make point lists for polyline and polygon.
 */
#include "sdf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {

namespace {

float seg_dist(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float len2 = glm::dot(ba, ba);
    // A zero-length segment, as from a repeated point, falls back to the distance to a instead of
    // dividing by zero.
    float h = len2 > 0 ? std::clamp(glm::dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return glm::length(pa - ba * h);
}

}  // namespace

Sdf circle(vec2 c, float r) {
    return [=](vec2 p) { return glm::length(p - c) - r; };
}

Sdf ellipse(vec2 c, vec2 r) {
    // Scaled-circle estimate corrected by the gradient length: exact enough for AA edges.
    return [=](vec2 p) {
        vec2 q = (p - c) / r;
        float k = glm::length(q);
        // At the centre the gradient vanishes and the division below would be 0/0; the shorter
        // radius is the true depth there.
        if (k < 1e-6f) return -std::min(r.x, r.y);
        vec2 g = q / (r * k);
        // With radii (4, 2) and p 8 right of the centre, k is 2 and g is (0.25, 0), giving a
        // distance of 4.
        return (k - 1) / glm::length(g);
    };
}

Sdf rounded_rect(vec2 c, vec2 half, float radius) {
    // A larger radius would turn the inner box inside out, so it stops at the shorter half side.
    radius = std::min({radius, half.x, half.y});
    return [=](vec2 p) {
        // Measures to a box shrunk by radius, then takes radius off again. For half (10, 5),
        // radius 2 and a point 13 to the right, q is (5, -3) and the result 5 - 2 = 3.
        vec2 q = glm::abs(p - c) - half + radius;
        return glm::length(glm::max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - radius;
    };
}

Sdf rect(vec2 c, vec2 half) { return rounded_rect(c, half, 0); }

Sdf segment(vec2 a, vec2 b, float w) {
    return [=](vec2 p) { return seg_dist(p, a, b) - w; };
}

Sdf polyline(Path pts, float w) {
    return [pts = std::move(pts), w](vec2 p) {
        float d = std::numeric_limits<float>::max();
        // With fewer than two points the loop never runs and the distance stays huge, so nothing
        // is inside.
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, seg_dist(p, pts[i], pts[i + 1]));
        return d - w;
    };
}

Sdf polygons(std::vector<Path> contours) {
    return [cs = std::move(contours)](vec2 p) {
        float d = std::numeric_limits<float>::max();
        bool inside = false;
        for (const Path& c : cs) {
            // j starts at the last point, which closes the contour. For an empty contour size() -
            // 1 wraps round, but the loop ends before using it.
            for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
                vec2 a = c[j], b = c[i];
                d = std::min(d, seg_dist(p, a, b));
                // Counts the edges crossed by a ray towards +x. The strict comparison on both ends
                // counts a shared vertex once and skips horizontal edges, so the divisor is never
                // zero. The parity runs across all contours, which is how an inner one cuts a
                // hole.
                if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
                    inside = !inside;
            }
        }
        return inside ? -d : d;
    };
}

Sdf polygon(Path pts) { return polygons({std::move(pts)}); }

Sdf arc(vec2 c, float r, float from, float to, float w) {
    if (to < from) std::swap(from, to);
    vec2 a = c + r * vec2(std::cos(from), std::sin(from));
    vec2 b = c + r * vec2(std::cos(to), std::sin(to));
    float mid = (from + to) / 2, half = (to - from) / 2;
    return [=](vec2 p) {
        vec2 q = p - c;
        float ang = std::atan2(q.y, q.x) - mid;
        // Brings the angle into [-pi, pi], so arcs across the atan2 seam work: with mid 3 and a
        // point at -3, -6 becomes about 0.28.
        ang = std::remainder(ang, 2 * kPi);
        if (std::abs(ang) <= half) return std::abs(glm::length(q) - r) - w;
        return std::min(glm::length(p - a), glm::length(p - b)) - w;
    };
}

Sdf ring(vec2 c, float r, float w) {
    return [=](vec2 p) { return std::abs(glm::length(p - c) - r) - w; };
}

Sdf unite(std::vector<Sdf> parts) {
    return [ps = std::move(parts)](vec2 p) {
        float d = std::numeric_limits<float>::max();
        for (const Sdf& s : ps) d = std::min(d, s(p));
        return d;
    };
}

Sdf unite(std::initializer_list<Sdf> parts) { return unite(std::vector<Sdf>(parts)); }

Sdf smooth_unite(Sdf a, Sdf b, float k) {
    return [=](vec2 p) {
        float da = a(p), db = b(p);
        // h is 1 where a is nearer by k or more and 0 where b is, leaving a plain union there. At
        // equal distances the result drops by k / 4, which fills the joint. k must not be zero.
        float h = std::clamp(0.5f + 0.5f * (db - da) / k, 0.f, 1.f);
        return db + (da - db) * h - k * h * (1 - h);
    };
}

Sdf subtract(Sdf a, Sdf b) {
    // Negating b swaps its inside and outside, so this is a intersected with everything but b.
    return [=](vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [=](vec2 p) { return std::max(a(p), b(p)); };
}

Sdf grow(Sdf a, float by) {
    return [=](vec2 p) { return a(p) - by; };
}

Sdf outline(Sdf a, float w) {
    return [=](vec2 p) { return std::abs(a(p)) - w; };
}

Sdf moved(Sdf a, vec2 by) {
    return [=](vec2 p) { return a(p - by); };
}

vec2 rotate_point(vec2 p, vec2 pivot, float r) {
    float c = std::cos(r), s = std::sin(r);
    vec2 q = p - pivot;
    return pivot + vec2(c * q.x - s * q.y, s * q.x + c * q.y);
}

Sdf rotated(Sdf a, vec2 pivot, float r) {
    return [=](vec2 p) { return a(rotate_point(p, pivot, -r)); };
}

Sdf scaled(Sdf a, vec2 pivot, float f) {
    // The query shrinks by f, so the answer comes back in a's units; multiplying by f restores
    // design units and keeps edge softness unchanged. f must be positive.
    return [=](vec2 p) { return a(pivot + (p - pivot) / f) * f; };
}

Sdf tiled(Sdf a, vec2 period) {
    return [=](vec2 p) {
        vec2 q = p - period * glm::floor(p / period);  // into the first cell
        // Neighbouring copies are tried too, so a shape that overhangs its cell still shows across
        // the border. One ring is searched, so a copy reaching further than that is missed.
        float d = std::numeric_limits<float>::max();
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) d = std::min(d, a(q + period * vec2(x, y)));
        return d;
    };
}

Path quad_bezier(vec2 a, vec2 c, vec2 b, int steps) {
    Path out;
    // Both ends are included, giving steps + 1 points; steps must be at least 1 or t is 0/0.
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        out.push_back(u * u * a + 2 * u * t * c + t * t * b);
    }
    return out;
}

Path cubic_bezier(vec2 a, vec2 c1, vec2 c2, vec2 b, int steps) {
    Path out;
    for (int i = 0; i <= steps; ++i) {
        float t = float(i) / steps, u = 1 - t;
        out.push_back(u * u * u * a + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * b);
    }
    return out;
}

Path regular(vec2 c, float r, int n, float start) {
    Path out;
    // The first point isn't repeated at the end, since polygon closes the contour itself.
    for (int i = 0; i < n; ++i) {
        float a = start + 2 * kPi * i / n;
        out.push_back(c + r * vec2(std::cos(a), std::sin(a)));
    }
    return out;
}

Path join(std::initializer_list<Path> parts) {
    Path out;
    for (const Path& p : parts)
        for (vec2 v : p)
            if (out.empty() || glm::distance(out.back(), v) > 1e-4f) out.push_back(v);
    return out;
}

}  // namespace art
