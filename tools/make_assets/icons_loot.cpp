// What a loot box can hold, as drawn in the shop: the four crafting
// materials, the ability charges and bags of coins.
#include <cmath>

#include "jobs.h"
#include "style.h"

namespace art {
namespace {

using namespace palette;

// A cast bar seen from the front and a little above: `base` is the middle of
// its bottom edge.
void ingot(Canvas& c, vec2 base, float w, vec4 colour, bool stamp = true) {
    // All sizes follow from w, and y grows downwards, so "up" is minus. At w = 56 the front is
    // about 19 high, narrows to about 40 at its upper edge, and the top face rises 12 more.
    float h = w * 0.34f, top_w = w * 0.72f, depth = w * 0.22f;
    Path front = {{base.x - w / 2, base.y}, {base.x + w / 2, base.y}, {base.x + top_w / 2, base.y - h}, {base.x - top_w / 2, base.y - h}};
    Path top = {{base.x - top_w / 2, base.y - h}, {base.x + top_w / 2, base.y - h},
                {base.x + top_w / 2 - depth * 0.45f, base.y - h - depth}, {base.x - top_w / 2 + depth * 0.45f, base.y - h - depth}};
    Sdf f = grow(polygon(front), 1.2f), t = grow(polygon(top), 1.2f);
    drop_shadow(c, unite({f, t}), 0.5f);
    c.fill(f, linear({base.x - w / 2, base.y - h}, lighten(colour, 0.1f), {base.x + w / 2, base.y}, darken(colour, 0.35f)));
    c.fill(t, linear({base.x - top_w / 2, base.y - h - depth}, lighten(colour, 0.55f), {base.x + top_w / 2, base.y - h}, lighten(colour, 0.15f)));
    // Both faces were grown by 1.2 and so overlap along the edge they share; this bright line is
    // drawn last to mark that edge cleanly.
    c.fill(segment({base.x - top_w / 2, base.y - h}, {base.x + top_w / 2, base.y - h}, 0.7f), solid(with_alpha(lighten(colour, 0.7f), 0.9f)));
    // a stamped mark on the front
    if (stamp)
        c.fill(outline(rounded_rect({base.x, base.y - h * 0.5f}, {w * 0.16f, h * 0.22f}, 1.5f), 0.8f), solid(with_alpha(darken(colour, 0.45f), 0.7f)));
    gloss(c, t, {base.x - top_w * 0.3f, base.y - h - depth}, depth * 1.4f, 0.35f);
}

bool metal(const std::string& out) {
    Canvas c(128, 128);
    const vec4 steel_light = hex("b9c6d2");
    ingot(c, {58, 98}, 96, steel_light, false);
    // a hex nut resting against the bar
    const vec2 m(92, 70);
    // The hole is cut out of the shape instead of being painted on, so whatever was drawn there
    // before, here part of the bar, still shows through it.
    Sdf nut = subtract(grow(polygon(regular(m, 20, 6, deg(30))), 2), circle(m, 8));
    solid_shape(c, nut, hex("aab7c4"), 0.3f);
    c.fill(ring(m, 9.5f, 1.2f), solid(hex("5d6875")));
    c.fill(outline(grow(polygon(regular(m, 16, 6, deg(30))), 1), 0.7f), solid(with_alpha(hex("e8eef4"), 0.6f)));
    gloss(c, nut, m + vec2(-8, -10), 12, 0.35f);
    // The result of the save is the result of the job: main reports a false, counts it and ends
    // with exit code 1.
    return c.save_png(out);
}

bool gold_bars(const std::string& out) {
    Canvas c(128, 128);
    c.glow(circle({64, 70}, 30), with_alpha(gold, 0.25f), 20);
    // The lower bars span x = 12 to 68 and 60 to 116, so the right one overlaps the left by 8. The
    // third must come last: its base at y = 78 falls within their top faces, which run from about
    // 83 up to 71, so it seems to rest on them.
    ingot(c, {40, 102}, 56, gold);
    ingot(c, {88, 102}, 56, gold);
    ingot(c, {64, 78}, 56, lighten(gold, 0.05f));
    return c.save_png(out);
}

bool plastic(const std::string& out) {
    Canvas c(128, 128);
    const vec4 col = hex("20d8ff");
    // Two shapes melt together per call, so the calls are nested: the first two circles become one
    // body and the third is blended into that.
    Sdf blob = smooth_unite(smooth_unite(circle({54, 62}, 27), circle({80, 56}, 20), 12), circle({70, 86}, 21), 12);
    Sdf drop = circle({30, 96}, 9), drop2 = circle({100, 92}, 6);
    // A plain unite keeps the two drops as separate islands, while one neon call still styles all
    // three alike.
    neon(c, unite({blob, drop, drop2}), col, 0.35f);
    gloss(c, blob, {50, 48}, 20, 0.6f);
    gloss(c, drop, {27, 92}, 5, 0.6f);
    c.fill(ellipse({46, 46}, {7, 4.5f}), solid({1, 1, 1, 0.75f}));
    return c.save_png(out);
}

bool rubber(const std::string& out) {
    Canvas c(128, 128);
    const vec2 m(64, 64);
    Sdf tyre = circle(m, 50);
    drop_shadow(c, tyre, 0.6f);
    c.fill(tyre, radial(m + vec2(-10, -14), 64, hex("4a525c"), hex("16191d")));
    // tread blocks around the rim
    std::vector<Sdf> blocks;
    // Twenty blocks stand 18 degrees apart. Their centres lie 45 from the middle and they are 5
    // long each way, so they run from about 40 out to the tyre's edge at 50; the extra 20 degrees
    // slants each one.
    for (int i = 0; i < 20; ++i) {
        float a = 2 * kPi * i / 20;
        vec2 at = m + 45.f * vec2(std::cos(a), std::sin(a));
        blocks.push_back(rotated(rounded_rect(at, {5, 2}, 1), at, a + deg(20)));
    }
    c.fill(unite(blocks), solid(hex("0c0e10", 0.9f)));
    c.fill(ring(m, 34, 1.2f), solid(hex("5c6671", 0.8f)));
    Sdf hub = circle(m, 24);
    c.fill(hub, radial(m + vec2(-6, -8), 30, hex("dde5ec"), hex("6f7b87")));
    // Five bolts, 72 degrees apart. Taking off a quarter turn puts the first straight above the
    // middle, at (64, 50).
    for (int i = 0; i < 5; ++i) {
        float a = 2 * kPi * i / 5 - kPi / 2;
        c.fill(circle(m + 14.f * vec2(std::cos(a), std::sin(a)), 3), solid(hex("3a424b")));
    }
    c.fill(circle(m, 6), solid(hex("2a3038")));
    gloss(c, tyre, m + vec2(-20, -24), 30, 0.25f);
    return c.save_png(out);
}

bool energy(const std::string& out) {
    Canvas c(128, 128);
    Sdf bolt = grow(polygon({{76, 12}, {34, 70}, {60, 70}, {50, 116}, {94, 52}, {68, 52}}), 2.5f);
    c.glow(bolt, with_alpha(green, 0.5f), 12);
    neon(c, bolt, green, 0.3f);
    return c.save_png(out);
}

bool armor(const std::string& out) {
    Canvas c(128, 128);
    draw_shield(c, {64, 64}, 104);
    return c.save_png(out);
}

bool boost(const std::string& out) {
    Canvas c(128, 128);
    // The helper takes nothing but the canvas, so the rocket's place and size can't be set from
    // here.
    draw_rocket(c);
    return c.save_png(out);
}

bool coins(const std::string& out, int count) {
    Canvas c(128, 128);
    if (count == 1) {
        coin(c, {64, 64}, 46);
    } else {
        float r = 36, step = 8.5f;
        // This keeps the pile centred whatever its height: 3 coins lie at y = 86.5, 78 and 69.5,
        // and 5 run from 95 up to 61, both with their middle at 78.
        float top = 64 + (count - 1) * step / 2 - 4;
        c.glow(ellipse({64, top + 10 - count * step / 2}, {r * 0.7f, count * step * 0.4f + 6}), with_alpha(gold, 0.18f), 14);
        // Bottom coin first, so that each later one covers part of the one below.
        for (int i = 0; i < count; ++i) {
            // The remainder gives a fixed sideways shift, -2.4, -0.8, 0.8, 2.4 and -1.6 for the
            // first five coins, so every build draws the same pile.
            float x = 64 + ((i * 37) % 7 - 3) * 0.8f;  // a hand-stacked pile is not quite straight
            coin_flat(c, {x, top + 18 - i * step}, r);
        }
    }
    return c.save_png(out);
}

}  // namespace

void add_loot_icons(Jobs& jobs) {
    auto add = [&](const std::string& kind, std::function<bool(const std::string&)> f) {
        // main refuses to run if two jobs share a path, so a kind must be unique here and must not
        // repeat another list's "_shop.png" name.
        jobs.push_back({"sprites/" + kind + "_shop.png", std::move(f)});
    };
    add("metal", metal);
    add("plastic", plastic);
    add("rubber", rubber);
    add("gold", gold_bars);
    add("energy", energy);
    add("armor", armor);
    add("boost", boost);
    // A job's function takes only the output path, so the lambda supplies the count. It is the
    // number of coins drawn, 1, 3 or 5, not the amount in the file name.
    add("100monet", [](const std::string& o) { return coins(o, 1); });
    add("500monet", [](const std::string& o) { return coins(o, 3); });
    add("1000monet", [](const std::string& o) { return coins(o, 5); });
}

}  // namespace art
