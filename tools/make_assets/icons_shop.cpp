// Prostheses the shop crafts, and the loot-box price tags.
#include <cmath>

#include "glyphs.h"
#include "jobs.h"
#include "style.h"

namespace art {
namespace {

using namespace palette;

// The jobs only read these two colours, so they can be shared by drawings that run at the same
// time.
const vec4 chrome = hex("c3ced9");
const vec4 dark_metal = hex("3a4654");

void joint(Canvas& c, vec2 at, float r) {
    Sdf j = circle(at, r);
    c.glow(j, with_alpha(cyan, 0.5f), 5);
    // The light spot sits up and to the left by 0.3 r each way. The far edge is then about 1.42 r
    // from it, so a gradient of 1.4 r spends its whole range on the disc.
    c.fill(j, radial(at + vec2(-r * 0.3f, -r * 0.3f), r * 1.4f, lighten(cyan, 0.5f), darken(cyan, 0.35f)));
    c.fill(circle(at, r * 0.4f), solid(ink));
}

// Running-blade legs.
bool legs(const std::string& out) {
    Canvas c(128, 128);
    for (int i = 0; i < 2; ++i) {
        // The second leg stands 40 to the right and 5 higher. Most heights below add dy so that
        // its parts move together.
        float x = i ? 82.f : 42.f, dy = i ? -5.f : 0.f;
        Path blade = cubic_bezier({x, 58 + dy}, {x + 4, 86 + dy}, {x - 16, 94 + dy}, {x - 10, 110 + dy}, 18);
        // The toe starts at exactly the point where the blade ends, (x - 10, 110 + dy); change one
        // and the other must follow, or the joined curve gets a step.
        Path toe = quad_bezier({x - 10, 110 + dy}, {x - 6, 117 + dy}, {x + 16, 114 + dy}, 8);
        Path curve = join({blade, toe});
        Sdf spring = polyline(curve, 5);
        drop_shadow(c, spring, 0.5f);
        c.fill(spring, vertical(56, hex("8796a6"), 118, hex("3d4957")));
        // The thin light line is drawn along the same curve as the wide spring, so it stays in its
        // middle.
        c.fill(polyline(curve, 1.3f), solid(with_alpha(cyan, 0.9f)));
        c.glow(polyline(curve, 1.3f), with_alpha(cyan, 0.3f), 4);
        Sdf thigh = grow(polygon({{x - 12, 12 + dy}, {x + 12, 12 + dy}, {x + 7, 54 + dy}, {x - 7, 54 + dy}}), 3.5f);
        solid_shape(c, thigh, chrome, 0.3f);
        // The rectangle is wider than the thigh and only sets the height, 10 to 24; the sides come
        // from the thigh. The thigh itself starts at 8.5, so a thin chrome rim stays above the
        // socket.
        Sdf socket = intersect(thigh, rect({x, 17 + dy}, {20, 7}));
        c.fill(socket, vertical(10 + dy, hex("4a5868"), 24 + dy, hex("26303c")));
        c.fill(segment({x - 3, 30 + dy}, {x - 2, 48 + dy}, 1.3f), solid(with_alpha(dark_metal, 0.5f)));
        // The joint comes last because it hides a seam: the thigh ends at 57.5 and the blade
        // starts at 58, while the joint covers 50 to 66.
        joint(c, {x, 58 + dy}, 8);
    }
    return c.save_png(out);
}

Sdf cat_head(vec2 m, float r) {
    Sdf skull = ellipse(m, {r, r * 0.88f});
    Sdf ear_l = grow(polygon({m + vec2(-r * 0.95f, -r * 0.2f), m + vec2(-r * 0.8f, -r * 1.25f), m + vec2(-r * 0.2f, -r * 0.72f)}), 3);
    Sdf ear_r = grow(polygon({m + vec2(r * 0.95f, -r * 0.2f), m + vec2(r * 0.8f, -r * 1.25f), m + vec2(r * 0.2f, -r * 0.72f)}), 3);
    // The ears don't touch each other, so a plain unite will do for them; the smooth one then
    // rounds the corner where each ear meets the skull.
    return smooth_unite(skull, unite({ear_l, ear_r}), 6);
}

// A cat's head fitted with a visor module.
bool head_module(const std::string& out) {
    Canvas c(128, 128);
    const vec2 m(64, 70);
    // The size 40 is also built into the fixed offsets below. The ear tips, for example, come out
    // at (32, -50) from m, and the inner ears are drawn to (30, -42) to fit inside them. A new
    // size here means new offsets there.
    Sdf head = cat_head(m, 40);
    solid_shape(c, head, chrome, 0.3f);
    for (float s : {-1.f, 1.f})  // inner ears
        c.fill(grow(polygon({m + vec2(s * 31, -16), m + vec2(s * 30, -42), m + vec2(s * 14, -29)}), 1),
               vertical(m.y - 44, hex("ffb3c1"), m.y - 14, hex("c98797")));
    // the module: a dark band over the brow, fitted to the skull
    Sdf plate = intersect(grow(ellipse(m, {40, 35}), -1), rect(m + vec2(0, -18), {44, 11}));
    c.fill(plate, vertical(m.y - 29, hex("4a5868"), m.y - 7, hex("26303c")));
    c.fill(outline(plate, 0.7f), solid(with_alpha(cyan, 0.5f)));
    c.glow(circle(m + vec2(0, -19), 3.5f), with_alpha(green, 0.7f), 4);
    c.fill(circle(m + vec2(0, -19), 3.5f), solid(green));
    // The corner radius equals half the height, so the ends are full half circles. The visor's top
    // is 5.5 above m, which leaves a narrow strip of chrome under the band.
    Sdf visor = rounded_rect(m + vec2(0, 3), {33, 8.5f}, 8.5f);
    c.glow(visor, with_alpha(cyan, 0.5f), 6);
    c.fill(visor, vertical(m.y - 7, lighten(cyan, 0.45f), m.y + 11, darken(cyan, 0.3f)));
    c.fill(segment(m + vec2(-22, 0), m + vec2(-6, 0), 1.2f), solid({1, 1, 1, 0.7f}));
    c.fill(ellipse(m + vec2(0, 22), {5, 3.5f}), solid(hex("ff8fa3")));  // the nose
    // Two whiskers a side, mirrored by `s`. The upper one rises by 4 and the lower one drops by 2
    // on the way out, so they fan apart, and both end 44 from the middle, beyond the skull's 40.
    for (float s : {-1.f, 1.f})
        for (int k = 0; k < 2; ++k)
            c.fill(segment(m + vec2(s * 18, 22.f + k * 6), m + vec2(s * 44, 18.f + k * 12), 0.9f), solid(with_alpha(dark_metal, 0.8f)));
    return c.save_png(out);
}

void clock_face(Canvas& c, vec2 m, float r) {
    Sdf face = circle(m, r);
    c.glow(face, with_alpha(cyan, 0.45f), 6);
    c.fill(face, radial(m + vec2(-r * 0.2f, -r * 0.3f), r * 1.3f, hex("24384a"), hex("0b131c")));
    c.fill(ring(m, r - 1, 2), solid(cyan));
    // Twelve marks, 30 degrees apart, beginning at three o'clock. All look the same, so the
    // starting point doesn't show. For r = 25 they run from 18 to 21, inside the rim.
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * i / 12;
        vec2 d(std::cos(a), std::sin(a));
        c.fill(segment(m + d * (r * 0.72f), m + d * (r * 0.84f), 0.9f), solid(with_alpha(white, 0.8f)));
    }
    // The long hand points straight up. The short one leans about 25 degrees below the horizontal,
    // so the clock reads roughly four.
    c.fill(unite({segment(m, m + vec2(0, -r * 0.6f), 1.8f), segment(m, m + vec2(r * 0.42f, r * 0.2f), 1.8f)}), solid(white));
    c.fill(circle(m, 2.6f), solid(cyan));
}

// A chest plate with a clock set into it.
bool chest_clock(const std::string& out) {
    Canvas c(128, 128);
    Sdf plate = grow(polygon({{26, 22}, {102, 22}, {96, 86}, {64, 110}, {32, 86}}), 5);
    solid_shape(c, plate, chrome, 0.28f);
    for (int k = 0; k < 3; ++k) {  // ribs under the plate
        float y = 80.f + k * 8;
        // The line is drawn longer than the plate is wide and then cut to it, so the ribs get
        // shorter by themselves as the plate narrows.
        c.fill(intersect(plate, segment({20, y}, {108, y}, 1)), solid(with_alpha(dark_metal, 0.5f)));
    }
    c.fill(intersect(plate, segment({64, 18}, {64, 110}, 0.8f)), solid(with_alpha(dark_metal, 0.4f)));
    // The clock covers y = 31 to 81 and must follow the lines: it hides the middle of the centre
    // seam and part of the first rib.
    clock_face(c, {64, 56}, 25);
    return c.save_png(out);
}

Sdf heart(vec2 m, float s) {
    Sdf lobes = unite({circle(m + vec2(-s * 0.5f, -s * 0.2f), s * 0.55f), circle(m + vec2(s * 0.5f, -s * 0.2f), s * 0.55f)});
    // The triangle's upper corners lie at 1.02 s, and the lobes are about 1.01 s wide at that
    // height, so the sides run on without a step; what is left is smoothed below.
    Sdf point = polygon({m + vec2(-s * 1.02f, 0), m + vec2(s * 1.02f, 0), m + vec2(0, s * 1.15f)});
    return smooth_unite(lobes, intersect(point, rect(m + vec2(0, s * 0.5f), {s * 1.1f, s * 0.75f})), 1.5f);
}

// A capsule for the stomach with a heart: a second chance.
bool heart_pill(const std::string& out) {
    Canvas c(128, 128);
    const vec2 m(60, 68);
    const float tilt = deg(-35);
    // The pill, its coloured half and the seam are each laid out level and then turned by the same
    // angle about the same point. Give one a different tilt or pivot and they no longer line up.
    Sdf pill = rotated(segment(m + vec2(-34, 0), m + vec2(34, 0), 20), m, tilt);
    // The rectangle runs from 80 left of m to m itself, so its right edge is the middle of the
    // pill, and it is taller than the pill so that only this edge cuts.
    Sdf left_half = intersect(pill, rotated(rect(m + vec2(-40, 0), {40, 30}), m, tilt));
    drop_shadow(c, pill);
    c.fill(pill, vertical(30, hex("ffffff"), 106, hex("b8c6d2")));
    // The red half is painted over a complete white pill, not beside a white half, so no gap can
    // open at the seam.
    c.fill(left_half, vertical(40, lighten(red, 0.25f), 106, darken(red, 0.2f)));
    c.fill(rotated(segment(m + vec2(0, -19), m + vec2(0, 19), 0.9f), m, tilt), solid(with_alpha(ink, 0.35f)));
    gloss(c, pill, m + vec2(-16, -18), 26, 0.45f);
    Sdf h = heart({90, 38}, 17);
    c.glow(h, with_alpha(red, 0.6f), 8);
    neon(c, h, hex("ff3b5c"), 0.2f);
    return c.save_png(out);
}

// An eye sending out sonar pings.
bool sonar_eye(const std::string& out) {
    Canvas c(128, 128);
    const vec2 m(52, 64);
    // The three pings have radii 44, 56 and 68, and grow thinner and fainter outwards: widths 2.6,
    // 2.1 and 1.6, alphas 0.95, 0.68 and 0.41. The last one reaches x = 120, still on the canvas.
    for (int k = 0; k < 3; ++k)
        c.fill(arc(m, 44.f + k * 12, deg(-40), deg(40), 2.6f - k * 0.5f), solid(with_alpha(cyan, 0.95f - k * 0.27f)));
    c.glow(arc(m, 44, deg(-40), deg(40), 2.6f), with_alpha(cyan, 0.4f), 6);
    // Two circles whose centres lie 32 above and below overlap in a lens. It is 46 - 32 = 14 high
    // each way and about 33 wide each way, so its right corner, at x = 85, stays clear of the
    // first ping at 96.
    Sdf eye = intersect(circle(m + vec2(0, 32), 46), circle(m + vec2(0, -32), 46));
    solid_shape(c, eye, white, 0.12f);
    // The iris has radius 17 but the eye only reaches 14 up and down, so it is cut to the eye and
    // looks partly covered by the lids.
    Sdf iris = intersect(circle(m, 17), eye);
    c.glow(iris, with_alpha(cyan, 0.5f), 5);
    c.fill(iris, radial(m + vec2(-4, -5), 20, lighten(cyan, 0.4f), darken(cyan, 0.45f)));
    c.fill(ellipse(m, {4.5f, 11}), solid(ink));  // a cat's slit pupil
    c.fill(circle(m + vec2(-6, -7), 3.5f), solid({1, 1, 1, 0.9f}));
    // The outline follows the iris so that it stays whole where the two edges meet.
    c.fill(outline(eye, 1), solid(hex("7d8fa1")));
    return c.save_png(out);
}

// A multiplier sign with an arrow up: the tile names no factor (it starts at
// x1 and climbs with the level).
bool multiplier(const std::string& out) {
    Canvas c(128, 128);
    Sdf text = game_font().text("x", {52, 74}, 72, 76);
    // The shaft begins at y = 34 and the head ends at 36 before it is grown, so they overlap and
    // make one arrow.
    Sdf arrow = unite({grow(polygon({{104, 12}, {122, 36}, {86, 36}}), 1.5f), rounded_rect({104, 48}, {4, 14}, 2)});
    Sdf sign = unite({text, arrow});
    c.glow(sign, with_alpha(gold, 0.45f), 10);
    neon(c, grow(sign, 1), gold, 0.2f);
    return c.save_png(out);
}

bool chip(const std::string& out) {
    Canvas c(128, 128);
    const vec2 m(64, 64);
    std::vector<Sdf> pins;
    for (int i = 0; i < 5; ++i) {
        // Offsets are -28, -14, 0, 14 and 28, and each pass adds one pin per side, 20 in all.
        float t = -28 + i * 14.f;
        pins.push_back(rounded_rect(m + vec2(t, -38), {3, 7}, 1.5f));
        pins.push_back(rounded_rect(m + vec2(t, 38), {3, 7}, 1.5f));
        pins.push_back(rounded_rect(m + vec2(-38, t), {7, 3}, 1.5f));
        pins.push_back(rounded_rect(m + vec2(38, t), {7, 3}, 1.5f));
    }
    // Pins go under the body: they start 31 from the middle and the body reaches 33, so their
    // inner ends are hidden and 12 units stick out.
    solid_shape(c, unite(pins), hex("e0b64a"), 0.3f);
    Sdf body = rounded_rect(m, {33, 33}, 6);
    drop_shadow(c, body);
    // The ends 31 and 97 are the body's edges, 64 - 33 and 64 + 33, just as 48 and 80 below are
    // those of the die. Resize a square and its gradient needs new numbers.
    c.fill(body, vertical(31, hex("22303c"), 97, hex("0e151c")));
    c.fill(outline(body, 1), solid(with_alpha(green, 0.5f)));
    Sdf die = rounded_rect(m, {16, 16}, 3);
    c.glow(die, with_alpha(green, 0.45f), 6);
    c.fill(die, vertical(48, lighten(green, 0.3f), 80, darken(green, 0.3f)));
    // Every trace starts on the edge of the die, 16 from the middle, and stops just short of one
    // of the four dots drawn after it, which cover the open ends.
    Sdf traces = unite({polyline({m + vec2(-16, -8), m + vec2(-24, -8), m + vec2(-24, -22)}, 1.1f),
                        polyline({m + vec2(16, 6), m + vec2(25, 6), m + vec2(25, 22)}, 1.1f),
                        polyline({m + vec2(6, 16), m + vec2(6, 26)}, 1.1f), polyline({m + vec2(-6, -16), m + vec2(-6, -26)}, 1.1f)});
    c.fill(traces, solid(with_alpha(green, 0.85f)));
    for (vec2 p : {m + vec2(-24, -24), m + vec2(25, 24), m + vec2(6, 27), m + vec2(-6, -27)}) c.fill(circle(p, 2.2f), solid(green));
    c.fill(grow(polygon({m + vec2(-9, 2), m + vec2(-2, -9), m + vec2(-2, -1), m + vec2(9, -1), m + vec2(2, 9), m + vec2(2, 1)}), 0.6f),
           solid(with_alpha(ink, 0.8f)));
    return c.save_png(out);
}

// The coin of the workshop's counters and price rows.
bool coin_icon(const std::string& out) {
    Canvas c(128, 128);
    // The same call, with the same centre and radius, draws the single coin in icons_loot.cpp;
    // change both if the two pictures are to stay alike.
    coin(c, {64, 64}, 46);
    return c.save_png(out);
}

// An empty chip socket: the place a prosthesis's chip goes into.
bool slot(const std::string& out) {
    Canvas c(128, 128);
    const vec2 m(64, 64);
    Sdf socket = rounded_rect(m, {54, 54}, 12);
    c.fill(socket, vertical(10, hex("101a24"), 118, hex("060b10")));
    c.fill(outline(socket, 1.2f), solid(with_alpha(green, 0.35f)));
    Sdf inner = rounded_rect(m, {38, 38}, 7);
    c.fill(outline(inner, 1), solid(with_alpha(green, 0.22f)));
    for (int i = 0; i < 5; ++i) {  // contact pads round the socket
        float t = -28 + i * 14.f;
        // The pads use the same five offsets as the pins of the chip icon. At 46 from the middle
        // they lie between the inner frame at 38 and the socket's edge at 54.
        for (vec2 p : {m + vec2(t, -46), m + vec2(t, 46), m + vec2(-46, t), m + vec2(46, t)})
            c.fill(rounded_rect(p, {3, 3}, 1), solid(with_alpha(hex("e0b64a"), 0.55f)));
    }
    // Each `d` holds the signs of one corner, so one hook shape is mirrored into all four. For (1,
    // 1) it runs from (102, 102) to (102, 86) and then to (94, 86).
    for (vec2 d : {vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1)})
        c.fill(polyline({m + d * 38.f, m + d * vec2(38, 22), m + d * vec2(30, 22)}, 1), solid(with_alpha(green, 0.3f)));
    return c.save_png(out);
}

// A gift box with a ribbon and a star: the rating gift.
bool gift(const std::string& out) {
    Canvas c(128, 128);
    Sdf box = rounded_rect({64, 84}, {38, 28}, 5);
    Sdf lid = rounded_rect({64, 52}, {44, 10}, 4);
    neon(c, box, hex("e0344f"), 0.35f);
    neon(c, lid, hex("ff5470"), 0.35f);
    // Each strip has the same centre and half height as the box or the lid it crosses, so the
    // ribbon ends flush with them; move either one and its strip must move too.
    Sdf ribbon = unite({rect({64, 84}, {7, 28}), rect({64, 52}, {7, 10})});
    c.fill(ribbon, vertical(40, lighten(gold, 0.3f), 112, darken(gold, 0.25f)));
    Sdf bow = unite({ellipse({50, 36}, {14, 8}), ellipse({78, 36}, {14, 8})});
    // Taking a smaller ellipse out of each half turns it into a loop. The loops meet at x = 64,
    // where the knot drawn next covers the join.
    c.fill(subtract(bow, unite({ellipse({50, 36}, {6, 3}), ellipse({78, 36}, {6, 3})})), solid(gold));
    c.fill(circle({64, 38}, 6), solid(lighten(gold, 0.2f)));
    std::vector<vec2> star;
    // Ten corners, 36 degrees apart, take turns between radius 16 and 7, which gives five points.
    // The first one is straight up, at (104, 6).
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 7.f : 16.f;
        star.push_back(vec2(104, 22) + vec2(std::cos(a), std::sin(a)) * r);
    }
    Sdf s = polygon(star);
    c.glow(s, with_alpha(yellow, 0.6f), 8);
    c.fill(s, solid(yellow));
    return c.save_png(out);
}

}  // namespace

void add_shop_icons(Jobs& jobs) {
    // This name shares its folder and ending with the loot icons, so a loot kind called "coin"
    // would clash with it and main would stop with an error.
    jobs.push_back({"sprites/coin_shop.png", coin_icon});
    jobs.push_back({"sprites/Shop_Ico/slot.png", slot});
    jobs.push_back({"sprites/Shop_Ico/gift.png", gift});
    const std::string d = "sprites/Shop_Ico/";
    // The file names say little about the pictures, so these lines are the only place that ties
    // the two together: swap two functions and the shop shows the wrong drawing without any error.
    jobs.push_back({d + "Tween.png", legs});
    jobs.push_back({d + "Slow.png", head_module});
    jobs.push_back({d + "TM.png", chest_clock});
    jobs.push_back({d + "Chance.png", heart_pill});
    jobs.push_back({d + "Echo.png", sonar_eye});
    jobs.push_back({d + "ScoreX.png", multiplier});
    jobs.push_back({d + "Chip.png", chip});
    // The market's price tags are the market's own (icons_market.cpp).
}

}  // namespace art
