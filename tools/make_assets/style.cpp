/*
 * Composes icons from signed distance shapes, negative inside, and paints them onto the caller's
 * Canvas from back to front: glow or shadow, then body, then highlights. The shape builders only
 * return geometry, and the painting functions keep no state of their own, so the order of fills
 * decides what covers what. Y grows downwards, so light edges sit at small y.
 */
#include "style.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {

// Vertical extent of a shape, found on a coarse grid; enough to place a gradient.
glm::vec2 vertical_extent(const Sdf& s) {
    float top = 1e9f, bottom = -1e9f;
    // The step of 2 makes the extent good to about 2 units; parts outside -32..288 are not
    // counted.
    for (float y = -32; y <= 288; y += 2)
        for (float x = -32; x <= 288; x += 2)
            if (s({x, y}) < 0) top = std::min(top, y), bottom = std::max(bottom, y);
    // No grid point fell inside, so the start values are still crossed and a default span is used.
    if (top > bottom) return {0, 128};
    return {top, bottom};
}

}  // namespace

void drop_shadow(Canvas& c, const Sdf& s, float strength) { c.shadow(s, {0, 3.5f}, 8, strength); }

void neon(Canvas& c, const Sdf& s, vec4 colour, float glow_alpha) {
    if (glow_alpha > 0) c.glow(s, with_alpha(colour, glow_alpha), 8);
    drop_shadow(c, s);
    glm::vec2 ext = vertical_extent(s);
    c.fill(s, vertical(ext.x, lighten(colour, 0.3f), ext.y, darken(colour, 0.22f)));
    // Cutting away a copy shifted 2.2 units down leaves only the upward-facing edges, which form
    // the rim.
    c.fill(subtract(s, moved(s, {0, 2.2f})), solid({1, 1, 1, 0.45f}));
}

void solid_shape(Canvas& c, const Sdf& s, vec4 colour, float light) {
    drop_shadow(c, s);
    glm::vec2 ext = vertical_extent(s);
    c.fill(s, vertical(ext.x, lighten(colour, light), ext.y, darken(colour, light)));
    c.fill(subtract(s, moved(s, {0, 1.8f})), solid({1, 1, 1, light}));
}

void gloss(Canvas& c, const Sdf& s, vec2 at, float radius, float alpha) {
    // The bite is pushed down and right, so the crescent is thickest at the upper left. With
    // radius 10 its centre moves 4.95 and its radius is 9.5, leaving about 5.45 units there.
    Sdf spot = subtract(circle(at, radius), circle(at + vec2(radius * 0.35f, radius * 0.35f), radius * 0.95f));
    c.soft(intersect(s, spot), solid({1, 1, 1, 1}), 2.5f, alpha);
}

Sdf paw(vec2 c, float r) {
    return unite({ellipse(c + vec2(0, r * 0.28f), vec2(r * 0.42f, r * 0.34f)),
                  circle(c + vec2(-r * 0.5f, -r * 0.18f), r * 0.17f), circle(c + vec2(-r * 0.2f, -r * 0.5f), r * 0.17f),
                  circle(c + vec2(r * 0.2f, -r * 0.5f), r * 0.17f), circle(c + vec2(r * 0.5f, -r * 0.18f), r * 0.17f)});
}

void coin(Canvas& cv, vec2 c, float r) {
    const vec4 bright = hex("fff2a0"), mid = palette::gold, deep = hex("c98a00");
    Sdf disc = circle(c, r);
    cv.glow(disc, with_alpha(palette::gold, 0.25f), 7);
    drop_shadow(cv, disc);
    cv.fill(disc, linear(c - vec2(r * 0.6f, r), bright, c + vec2(r * 0.5f, r), deep));
    cv.fill(ring(c, r * 0.8f, r * 0.055f), solid(with_alpha(deep, 0.8f)));
    Sdf face = circle(c, r * 0.74f);
    cv.fill(face, linear(c - vec2(0, r), mid, c + vec2(0, r), hex("e8a800")));
    Sdf p = paw(c + vec2(0, r * 0.05f), r * 0.55f);
    // Painted before the dark paw, so only a thin pale lip shows below it and the print looks
    // stamped in.
    cv.fill(moved(p, {0, r * 0.04f}), solid(with_alpha(hex("fff6c0"), 0.7f)));
    cv.fill(p, solid(deep));
    gloss(cv, disc, c - vec2(r * 0.35f, r * 0.4f), r * 0.7f, 0.4f);
}

void coin_flat(Canvas& cv, vec2 c, float r) {
    const float ry = r * 0.42f, t = r * 0.22f;
    Sdf top = ellipse(c, {r, ry});
    Sdf body = unite({top, ellipse(c + vec2(0, t), {r, ry}), rect(c + vec2(0, t / 2), {r, t / 2})});
    drop_shadow(cv, body, 0.45f);
    // the milled edge: darker gold with ridges
    cv.fill(body, [=](vec2 p) {
        float ridge = 0.5f + 0.5f * std::cos((p.x - c.x) / r * 22.f);
        // 1 in the middle and 0 at both ends, which keeps the mix weight below within 0.3 to 1.
        float side = std::clamp(1 - std::abs(p.x - c.x) / r, 0.f, 1.f);
        return mix(hex("a86e00"), hex("e0a200"), 0.3f + 0.5f * side + 0.2f * ridge);
    });
    cv.fill(top, linear(c - vec2(r, ry), hex("fff0a0"), c + vec2(r, ry), hex("e8a800")));
    cv.fill(outline(ellipse(c, {r * 0.78f, ry * 0.74f}), 0.9f), solid(with_alpha(hex("c98a00"), 0.8f)));
    cv.fill(subtract(top, moved(top, {0, 1.5f})), solid({1, 1, 1, 0.5f}));
}

Path arrow_head(vec2 tip, vec2 dir, float length, float half_width) {
    // Makes length a true distance whatever the size of dir, which must not be zero.
    dir = glm::normalize(dir);
    vec2 side(-dir.y, dir.x), base = tip - dir * length;
    return {tip, base + side * half_width, base - side * half_width};
}

Sdf shield_shape(vec2 c, float h) {
    float w = 0.4f * h, y0 = c.y - h / 2, y1 = c.y + h / 2;
    Path right = cubic_bezier({c.x + w, c.y - 0.05f * h}, {c.x + w, c.y + 0.28f * h}, {c.x + 0.45f * w, y1 - 0.1f * h},
                              {c.x, y1});
    Path left = cubic_bezier({c.x, y1}, {c.x - 0.45f * w, y1 - 0.1f * h}, {c.x - w, c.y + 0.28f * h},
                             {c.x - w, c.y - 0.05f * h});
    Path top = quad_bezier({c.x - w, y0 + 0.12f * h}, {c.x - 0.5f * w, y0 + 0.06f * h}, {c.x, y0});
    Path top2 = quad_bezier({c.x, y0}, {c.x + 0.5f * w, y0 + 0.06f * h}, {c.x + w, y0 + 0.12f * h});
    // Each curve starts where the one before it ends, so the order of the pieces must stay.
    return grow(polygon(join({top, top2, right, left})), 0.02f * h);
}

Sdf rocket_body(vec2 c, float h) {
    // For h = 100, R is 62 and d is 45, so the lens is 17 wide each side of c and its nose is
    // about 42.6 above; the rect then cuts the tail flat 26 below.
    float R = h * 0.62f, d = R - h * 0.17f;
    Sdf lens = intersect(circle(c + vec2(-d, 0), R), circle(c + vec2(d, 0), R));
    return intersect(lens, rect(c + vec2(0, -h * 0.12f), {h, h * 0.38f}));
}

void draw_hand(Canvas& c, vec2 tip, float size) {
    const float u = size / 100;  // hand units
    auto at = [&](float x, float y) { return tip + vec2(x, y) * u; };
    const float fw = 9 * u;
    // Starts one finger radius below the tip so the round end just touches it.
    Sdf index = segment(at(0, fw / u), at(0, 44), fw);
    Sdf palm = rounded_rect(at(12, 66), vec2(21, 20) * u, 10 * u);
    Sdf thumb = segment(at(-10, 58), at(-3, 74), 7.5f * u);
    std::vector<Sdf> curled = {segment(at(11, 48), at(11, 55), 8 * u), segment(at(21, 51), at(21, 58), 7.5f * u),
                               segment(at(30, 55), at(30, 61), 6.5f * u)};
    Sdf cuff = rounded_rect(at(12, 92), vec2(19, 7) * u, 3 * u);
    // A single shadow for the union keeps the parts from shadowing each other.
    Sdf all = unite({index, palm, thumb, curled[0], curled[1], curled[2], cuff});
    drop_shadow(c, all, 0.6f);

    const vec4 skin = palette::white, line = with_alpha(hex("7d8fa1"), 1);
    auto part = [&](const Sdf& s) {
        c.fill(s, vertical(tip.y, lighten(skin, 0.3f), tip.y + size, darken(skin, 0.12f)));
        c.fill(outline(s, 0.7f), solid(line));
    };
    c.fill(cuff, vertical(tip.y + 84 * u, lighten(palette::cyan, 0.2f), tip.y + 100 * u, darken(palette::cyan, 0.3f)));
    part(palm);
    part(thumb);
    // Reversed so that the finger beside the index is painted last of the three and overlaps its
    // neighbour.
    for (auto it = curled.rbegin(); it != curled.rend(); ++it) part(*it);
    part(index);
    c.fill(subtract(index, moved(index, {0, 1.5f})), solid({1, 1, 1, 0.6f}));
}

}  // namespace art
