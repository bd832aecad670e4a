// In-run HUD: the lane buttons, pause, the coin counter and the ability icons.
#include <cmath>

#include "jobs.h"
#include "style.h"

namespace art {
namespace {

using namespace palette;

// Translucent round button so the track stays visible beneath a thumb.
void hud_disc(Canvas& c, float r = 54) {
    // Coordinates here and below are in the canvas's default 128 units across, so (64, 64) is the
    // middle whatever the size in pixels.
    Sdf disc = circle({64, 64}, r);
    c.soft(disc, solid({0, 0, 0.02f, 1}), 3, 0.3f);
    c.fill(disc, radial({64, 52}, r, {0.08f, 0.12f, 0.16f, 0.42f}, {0.02f, 0.03f, 0.05f, 0.42f}));
    c.fill(ring({64, 64}, r - 1.5f, 1.6f), solid(with_alpha(white, 0.55f)));
}

bool lane_button(const std::string& out, bool right) {
    Canvas c(192, 192);
    hud_disc(c);
    // Mirrors the chevron about x = 64: the tip lies at 80 for right and at 48 for left, with the
    // tails at 54 and 74.
    float s = right ? 1.f : -1.f;
    Sdf arrow = polyline({{64 - s * 10, 38}, {64 + s * 16, 64}, {64 - s * 10, 90}}, 8);
    // Shadow, glow and fill go down in this order because each one covers what lies beneath it.
    c.shadow(arrow, {0, 2.5f}, 6, 0.45f);
    c.glow(arrow, with_alpha(cyan, 0.25f), 6);
    c.fill(arrow, vertical(38, {1, 1, 1, 0.95f}, 90, {0.82f, 0.9f, 0.95f, 0.88f}));
    return c.save_png(out);
}

bool pause(const std::string& out) {
    Canvas c(128, 128);
    hud_disc(c, 52);
    Sdf bars = unite({rounded_rect({50, 64}, {8, 24}, 4), rounded_rect({78, 64}, {8, 24}, 4)});
    neon(c, bars, white, 0.2f);
    return c.save_png(out);
}

bool coin_icon(const std::string& out) {
    Canvas c(128, 128);
    coin(c, {64, 64}, 48);
    return c.save_png(out);
}

}  // namespace

// The ability icons are shared with the loot icons of the shop.
void draw_rocket(Canvas& c) {
    const vec2 mid(64, 64);
    const float tilt = deg(45), grow_by = 1.22f;
    // Lifts a shape by 4 units, enlarges it about the middle and then tilts it, so the parts below
    // can be laid out as an upright rocket.
    auto turn = [&](const Sdf& s) { return rotated(scaled(moved(s, {0, -4}), mid, grow_by), mid, tilt); };
    // The same steps for a single point. Paints and gloss take canvas positions and do not follow
    // turn(), so their centres must be carried along: (61, 49) moves to about (60.3, 40.8) before
    // the tilt.
    auto place = [&](vec2 p) { return rotate_point(mid + (p + vec2(0, -4) - mid) * grow_by, mid, tilt); };
    // The flame is painted before the fins and body, which then cover its upper end.
    Sdf flame = turn(smooth_unite(circle({64, 92}, 11), polygon({{55, 92}, {73, 92}, {64, 124}}), 4));
    Sdf flame_core = turn(smooth_unite(circle({64, 92}, 6), polygon({{59, 92}, {69, 92}, {64, 112}}), 3));
    c.glow(flame, with_alpha(hex("ff9a2a"), 0.5f), 8);
    c.fill(flame, vertical(80, yellow, 124, hex("ff6a00", 0.9f)));
    c.fill(flame_core, solid(hex("fffbe0")));
    Sdf fins = turn(unite({grow(polygon({{46, 70}, {40, 90}, {52, 84}}), 2.5f), grow(polygon({{82, 70}, {88, 90}, {76, 84}}), 2.5f),
                           rounded_rect({64, 84}, {4, 8}, 2)}));
    solid_shape(c, fins, cyan, 0.25f);
    Sdf body = turn(rocket_body({64, 58}, 72));
    solid_shape(c, body, white, 0.1f);
    // Cutting the band out of the body itself keeps the red tip within the hull's outline.
    Sdf nose = intersect(body, turn(rect({64, 22}, {30, 13})));
    c.fill(nose, vertical(10, lighten(red, 0.2f), 35, darken(red, 0.15f)));
    Sdf window = turn(circle({64, 52}, 8.5f));
    // The wider disc goes down first and shows as a rim around the window, 11 - 8.5 = 2.5 units
    // before enlarging and about 3 after.
    c.fill(turn(circle({64, 52}, 11)), solid(hex("8fa3b5")));
    c.fill(window, radial(place({61, 49}), 12, lighten(cyan, 0.5f), darken(cyan, 0.45f)));
    gloss(c, body, place({58, 40}), 18, 0.5f);
}

void draw_shield(Canvas& c, vec2 centre, float h) {
    Sdf sh = shield_shape(centre, h);
    neon(c, sh, cyan, 0.4f);
    // A negative growth shrinks the shield, so the thin line runs inside the edge, 9 units in for
    // a height of 100. Sizes here are fractions of h, which lets the emblem be drawn at any scale.
    Sdf inner = grow(shield_shape(centre, h), -h * 0.09f);
    c.fill(outline(inner, 1.3f), solid(with_alpha(white, 0.55f)));
    Sdf p = paw(centre + vec2(0, h * 0.02f), h * 0.2f);
    // A light copy 1.2 units lower goes under the dark paw and leaves a bright lower edge, as if
    // the paw were pressed in.
    c.fill(moved(p, {0, 1.2f}), solid(with_alpha(white, 0.35f)));
    c.fill(p, solid(darken(cyan, 0.55f)));
    gloss(c, sh, centre + vec2(-h * 0.15f, -h * 0.2f), h * 0.35f, 0.3f);
}

namespace {

bool boost(const std::string& out) {
    Canvas c(128, 128);
    draw_rocket(c);
    return c.save_png(out);
}

bool armor(const std::string& out) {
    Canvas c(128, 128);
    draw_shield(c, {64, 64}, 100);
    return c.save_png(out);
}

bool slow(const std::string& out) {
    Canvas c(128, 128);
    // The waist between y = 62 and 66 is 8 units wide before growing, which also rounds the
    // corners.
    Sdf glass = grow(polygon({{40, 26}, {88, 26}, {68, 62}, {68, 66}, {88, 102}, {40, 102}, {60, 66}, {60, 62}}), 4);
    c.glow(glass, with_alpha(cyan, 0.3f), 7);
    c.fill(glass, solid(with_alpha(cyan, 0.14f)));
    Sdf sand_top = grow(polygon({{49, 42}, {79, 42}, {64, 60}}), 2);
    Sdf sand_bottom = grow(polygon({{45, 97}, {83, 97}, {64, 80}}), 2.5f);
    Sdf stream = segment({64, 60}, {64, 94}, 1.3f);
    c.glow(unite({sand_top, sand_bottom}), with_alpha(yellow, 0.35f), 5);
    c.fill(unite({sand_top, sand_bottom, stream}), vertical(40, lighten(yellow, 0.2f), 100, hex("e0a030")));
    // The outline comes after the sand so that the grains do not cover the glass edge.
    c.fill(outline(glass, 1.6f), solid(cyan));
    Sdf caps = unite({rounded_rect({64, 20}, {34, 6}, 3), rounded_rect({64, 108}, {34, 6}, 3)});
    solid_shape(c, caps, white, 0.15f);
    Sdf posts = unite({rounded_rect({34, 64}, {2.5f, 40}, 2), rounded_rect({94, 64}, {2.5f, 40}, 2)});
    solid_shape(c, posts, steel, 0.15f);
    return c.save_png(out);
}

bool time_shift(const std::string& out) {
    Canvas c(128, 128);
    const vec2 mid(64, 66);
    // counter-clockwise arrow around the clock: back in time
    float from = deg(-232), to = deg(28);
    Sdf bow = arc(mid, 50, from, to, 4);
    // Angles run clockwise on screen because y points down. The arc's start at -232 degrees is
    // therefore at the lower left, near (33, 105), and that is where the arrow ends.
    vec2 end = mid + 50.f * vec2(std::cos(from), std::sin(from));
    // (sin, -cos) is the direction of falling angle, counter-clockwise on screen; the head is set
    // 9 units further along it, beyond the end of the bow.
    Sdf head = grow(polygon(arrow_head(end + vec2(std::sin(from), -std::cos(from)) * 9.f, {std::sin(from), -std::cos(from)}, 15, 10)), 1.5f);
    neon(c, unite({bow, head}), green, 0.4f);

    Sdf face = circle(mid, 36);
    drop_shadow(c, face);
    c.fill(face, radial(mid + vec2(-6, -8), 44, hex("24384a"), hex("0b131c")));
    c.fill(ring(mid, 35, 2.6f), solid(cyan));
    for (int i = 0; i < 12; ++i) {
        float a = 2 * kPi * i / 12;
        vec2 d(std::cos(a), std::sin(a));
        // Every third mark, at 12, 3, 6 and 9 o'clock, is longer and thicker: it starts at 24
        // units from the middle instead of 27, and both kinds end at 30.
        float inner = i % 3 ? 27.f : 24.f;
        c.fill(segment(mid + d * inner, mid + d * 30.f, i % 3 ? 1.f : 1.8f), solid(with_alpha(white, 0.85f)));
    }
    Sdf hands = unite({segment(mid, mid + vec2(0, -21), 2.6f), segment(mid, mid + vec2(15, 8), 2.6f)});
    c.glow(hands, with_alpha(cyan, 0.5f), 4);
    c.fill(hands, solid(white));
    // Painted last to cover the joint of the two hands.
    c.fill(circle(mid, 4), solid(cyan));
    return c.save_png(out);
}

bool warning(const std::string& out) {
    Canvas c(128, 128);
    Sdf tri = grow(polygon({{64, 22}, {108, 100}, {20, 100}}), 7);
    neon(c, tri, gold, 0.45f);
    // The same triangle grown by 1 rather than 7, so this line runs inside the sign's edge.
    c.fill(outline(grow(polygon({{64, 22}, {108, 100}, {20, 100}}), 1), 1.2f), solid(with_alpha(hex("b98a1a"), 0.7f)));
    Sdf mark = unite({segment({64, 48}, {64, 74}, 5.5f), circle({64, 89}, 6)});
    c.fill(mark, solid(ink));
    return c.save_png(out);
}

// A screen with a play mark: the offer plays a video.
bool video(const std::string& out) {
    Canvas c(128, 128);
    Sdf screen = rounded_rect({64, 64}, {52, 40}, 12);
    drop_shadow(c, screen);
    c.fill(screen, vertical(24, lighten(panel, 0.25f), 104, panel));
    c.fill(outline(screen, 2.2f), solid(white));
    Sdf play = grow(polygon({{52, 44}, {84, 64}, {52, 84}}), 3);
    neon(c, play, green, 0.45f);
    return c.save_png(out);
}

}  // namespace

// Pairs each relative path with a function that draws to the path it is given and returns whether
// the PNG was written. The lambdas only fix the side of the lane button; the other functions
// already have the right signature.
void add_hud_icons(Jobs& jobs) {
    const std::string d = "sprites/HUD/";
    jobs.push_back({d + "left.png", [](const std::string& o) { return lane_button(o, false); }});
    jobs.push_back({d + "right.png", [](const std::string& o) { return lane_button(o, true); }});
    jobs.push_back({d + "pause.png", pause});
    jobs.push_back({d + "coin.png", coin_icon});
    jobs.push_back({d + "boost.png", boost});
    jobs.push_back({d + "armor.png", armor});
    jobs.push_back({d + "slow.png", slow});
    jobs.push_back({d + "tm.png", time_shift});
    jobs.push_back({d + "warning.png", warning});
    jobs.push_back({d + "video.png", video});
}

}  // namespace art
