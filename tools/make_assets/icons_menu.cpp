// Menu and settings icons: quality levels, control schemes, sound, settings,
// play, shop and back.
#include <cmath>

#include "jobs.h"
#include "style.h"

namespace art {
namespace {

using namespace palette;

bool quality(const std::string& out, int level) {
    Canvas c(128, 128);
    for (int i = 0; i < 3; ++i) {
        // Heights are 30, 57 and 84. Centring each bar at 106 - h / 2 puts all three on the same
        // ground line, y = 106, with their tops at 76, 49 and 22.
        float h = 30 + i * 27, x = 30 + i * 34;
        Sdf bar = rounded_rect({x, 106 - h / 2}, {12, h / 2}, 5);
        // The first `level` bars are lit and the rest stay as faint outlines, so level 1 lights
        // just the shortest and 3 lights them all.
        if (i < level) {
            neon(c, bar, cyan, 0.35f);
        } else {
            c.fill(bar, solid(with_alpha(steel, 0.22f)));
            c.fill(outline(bar, 1), solid(with_alpha(steel, 0.5f)));
        }
    }
    return c.save_png(out);
}

bool swipe(const std::string& out) {
    Canvas c(128, 128);
    draw_hand(c, {58, 46}, 72);
    // a curved double arrow above the finger: the swipe
    vec2 centre(62, 92);
    // Angles start at the right and, with y pointing down, negative ones lie above the centre. The
    // two ends are 38 degrees either side of straight up, at about (23, 42) and (101, 42).
    float r = 64, a0 = deg(-128), a1 = deg(-52);
    Sdf bow = arc(centre, r, a0, a1, 3.2f);
    vec2 left = centre + r * vec2(std::cos(a0), std::sin(a0));
    vec2 right = centre + r * vec2(std::cos(a1), std::sin(a1));
    // The vector (-sin a, cos a) is the arc's tangent towards growing angles. The right head takes
    // it as it is and the left one takes its opposite, so both point outwards and slightly down,
    // away from the middle of the bow.
    Sdf heads = unite({grow(polygon(arrow_head(left - vec2(std::sin(a0), -std::cos(a0)) * 2.f,
                                               {std::sin(a0), -std::cos(a0)}, 13, 9)), 1.5f),
                       grow(polygon(arrow_head(right + vec2(-std::sin(a1), std::cos(a1)) * 2.f,
                                               {-std::sin(a1), std::cos(a1)}, 13, 9)), 1.5f)});
    neon(c, unite({bow, heads}), cyan, 0.4f);
    return c.save_png(out);
}

// Here `c` is a point, not the canvas. `s` mirrors the shape: for size 8 pointing right, the arms
// start 3.6 left of the point and the tip lies 4.4 right of it.
Sdf chevron(vec2 c, float size, bool right, float w) {
    float s = right ? 1.f : -1.f;
    return polyline({c + vec2(-s * size * 0.45f, -size), c + vec2(s * size * 0.55f, 0), c + vec2(-s * size * 0.45f, size)}, w);
}

bool tap(const std::string& out) {
    Canvas c(128, 128);
    // The index picks both the place and the state: key 0 is the idle left one, key 1 the pressed
    // right one, which gets the glows and the stronger colours.
    for (int i = 0; i < 2; ++i) {
        vec2 at(i ? 92 : 36, 34);
        Sdf key = rounded_rect(at, {24, 19}, 7);
        if (i) c.glow(key, with_alpha(cyan, 0.35f), 6);
        drop_shadow(c, key);
        // The gradient's ends, 15 and 53, are the key's own top and bottom edges, 34 - 19 and 34 +
        // 19; move the key and they must move too.
        c.fill(key, vertical(15, lighten(panel, 0.15f), 53, panel));
        c.fill(outline(key, 1.3f), solid(with_alpha(cyan, i ? 1.f : 0.55f)));
        Sdf arrow = chevron(at, 8, i == 1, 3.2f);
        if (i) c.glow(arrow, with_alpha(cyan, 0.5f), 5);
        c.fill(arrow, solid(i ? cyan : with_alpha(cyan, 0.65f)));
    }
    // ripples where the finger lands
    vec2 touch(97, 50);
    for (int k = 0; k < 2; ++k) {
        // Each ripple is a pair of arcs, left and right, with a gap of 70 degrees straight above
        // the finger. The radii are 11 and 17, and the outer pair is fainter, 0.55 against 0.95.
        Sdf waves = unite({arc(touch, 11.f + k * 6, deg(-175), deg(-125), 1.6f), arc(touch, 11.f + k * 6, deg(-55), deg(-5), 1.6f)});
        c.fill(waves, solid(with_alpha(white, 0.95f - k * 0.4f)));
    }
    // The hand goes on last, over key and ripples, and uses the same `touch` point, so moving that
    // point keeps them together.
    draw_hand(c, touch, 66);
    return c.save_png(out);
}

// Only the shape is returned, so the on and off icons share one outline and each picks its own
// colour.
Sdf speaker() {
    Sdf body = rounded_rect({34, 64}, {9, 13}, 3);
    Sdf cone = grow(polygon({{40, 53}, {62, 34}, {62, 94}, {40, 75}}), 2.5f);
    return unite({body, cone});
}

bool sound(const std::string& out, bool on) {
    Canvas c(128, 128);
    if (on) {
        solid_shape(c, speaker(), white, 0.15f);
        // Both arcs are centred on angle 0, so they open to the right of the cone and cross its
        // axis at x = 80 and x = 95.
        Sdf waves = unite({arc({64, 64}, 16, deg(-45), deg(45), 3.6f), arc({64, 64}, 31, deg(-50), deg(50), 3.6f)});
        neon(c, waves, cyan, 0.45f);
    } else {
        solid_shape(c, speaker(), steel, 0.15f);
        Sdf cross = unite({segment({78, 50}, {106, 78}, 4.5f), segment({106, 50}, {78, 78}, 4.5f)});
        neon(c, cross, red, 0.4f);
    }
    return c.save_png(out);
}

Sdf gear(vec2 c, float r, int teeth) {
    std::vector<Sdf> parts = {circle(c, r)};
    for (int i = 0; i < teeth; ++i) {
        float a = 2 * kPi * i / teeth;
        // Tooth centres lie 4 outside the disc and reach 8 each way, so every tooth sinks 4 into
        // the disc and leaves no gap. With r = 32 they run from 28 to 44 from the middle.
        vec2 at = c + (r + 4) * vec2(std::cos(a), std::sin(a));
        parts.push_back(rotated(rounded_rect(at, {8, 7.5f}, 2.5f), at, a));
    }
    return subtract(unite(parts), circle(c, r * 0.4f));
}

bool settings(const std::string& out) {
    Canvas c(128, 128);
    Sdf g = gear({64, 64}, 32, 8);
    neon(c, g, cyan, 0.35f);
    c.fill(ring({64, 64}, 21, 1.6f), solid(with_alpha(ink, 0.35f)));
    return c.save_png(out);
}

bool play(const std::string& out) {
    Canvas c(256, 256);  // 128 design units across: the same coordinates, twice the pixels
    Sdf disc = circle({64, 64}, 54);
    c.glow(disc, with_alpha(cyan, 0.35f), 9);
    drop_shadow(c, disc, 0.6f);
    c.fill(disc, radial({64, 50}, 60, hex("233447"), hex("0c141d")));
    c.fill(ring({64, 64}, 53, 2.2f), solid(cyan));
    c.fill(ring({64, 64}, 47, 0.6f), solid(with_alpha(cyan, 0.3f)));
    // The triangle is placed by its centre of mass, (53 + 53 + 89) / 3 = 65, and not by the middle
    // of its width, 71; that makes it look centred in the disc.
    Sdf tri = grow(polygon({{53, 42}, {53, 86}, {89, 64}}), 5);
    neon(c, tri, green, 0.5f);
    return c.save_png(out);
}

bool shop(const std::string& out) {
    Canvas c(128, 128);
    // The upper half circle comes down at x = 47 and 81, the same x as the two eyelets below. The
    // bag is drawn over its ends.
    Sdf handle = arc({64, 46}, 17, deg(-180), 0, 4);
    Sdf bag = grow(polygon({{34, 48}, {94, 48}, {100, 104}, {28, 104}}), 4);
    solid_shape(c, handle, hex("c9a300"), 0.2f);
    neon(c, bag, gold, 0.3f);
    // The band is wider than the bag; cutting it with the bag's shape makes it follow the slanting
    // sides.
    c.fill(intersect(bag, rect({64, 51}, {40, 5})), solid(with_alpha(hex("b38600"), 0.5f)));
    c.fill(circle({47, 56}, 3), solid(hex("7a5c00")));
    c.fill(circle({81, 56}, 3), solid(hex("7a5c00")));
    Sdf p = paw({64, 80}, 14);
    // The pale paw lies one unit lower and the dark one covers all but its lower rim, which makes
    // the mark look pressed into the bag.
    c.fill(moved(p, {0, 1}), solid(with_alpha(hex("fff6c0"), 0.6f)));
    c.fill(p, solid(hex("a87800")));
    return c.save_png(out);
}

bool back(const std::string& out) {
    Canvas c(128, 128);
    Sdf arrow = unite({segment({42, 64}, {94, 64}, 7), polyline({{62, 40}, {36, 64}, {62, 88}}, 7)});
    neon(c, arrow, cyan, 0.4f);
    return c.save_png(out);
}

}  // namespace

// Nothing is drawn here: each entry only pairs a path with a function, which main's worker threads
// call later.
void add_menu_icons(Jobs& jobs) {
    const std::string d = "sprites/Menu_Ico/";
    jobs.push_back({d + "quality_high.png", [](const std::string& o) { return quality(o, 3); }});
    jobs.push_back({d + "quality_medium.png", [](const std::string& o) { return quality(o, 2); }});
    jobs.push_back({d + "quality_low.png", [](const std::string& o) { return quality(o, 1); }});
    jobs.push_back({d + "swipe.png", swipe});
    jobs.push_back({d + "tap.png", tap});
    jobs.push_back({d + "sound_on.png", [](const std::string& o) { return sound(o, true); }});
    jobs.push_back({d + "sound_off.png", [](const std::string& o) { return sound(o, false); }});
    jobs.push_back({d + "settings.png", settings});
    jobs.push_back({d + "play.png", play});
    jobs.push_back({d + "shop.png", shop});
    jobs.push_back({d + "back.png", back});
}

}  // namespace art
