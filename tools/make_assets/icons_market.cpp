// The box market's pictures: the price tags its cost plane shows (white, so
// that the board's green or red tint colours them), the buy object's cart
// and the mystery box of the random lot.
#include "glyphs.h"
#include "jobs.h"
#include "style.h"

namespace art {
namespace {

using namespace palette;

// Every price a lot of the stand has (tools/scene_gen/ui_scenes.py, LOTS).
constexpr int kPrices[] = {100, 200, 300, 500, 1000};

// A wide tag: a coin sign and the price, white on clear.
bool price_tag(const std::string& out, int price) {
    Canvas c(256, 108, 256);
    const std::string digits = std::to_string(price);
    const float coin_r = 26;
    Sdf text = game_font().text(digits, {150, 54}, 54, 170);
    Sdf coin = subtract(circle({38, 54}, coin_r), ring({38, 54}, coin_r - 7, 2.2f));
    Sdf mark = grow(paw({38, 56}, 9), 0.5f);
    Sdf ink = unite({text, subtract(coin, mark)});
    c.soft(ink, solid({1, 1, 1, 0.35f}), 6);  // a halo that the tint lights up
    c.fill(ink, solid({1, 1, 1, 1}));
    return c.save_png(out);
}

bool cart(const std::string& out) {
    Canvas c(128, 128);
    Sdf basket = grow(polygon({{30, 40}, {108, 40}, {98, 78}, {40, 78}}), 3);
    Sdf handle = polyline({{12, 26}, {26, 26}, {42, 82}, {98, 82}}, 5);
    Sdf wheels = unite({circle({50, 100}, 9), circle({90, 100}, 9)});
    drop_shadow(c, unite({basket, handle, wheels}), 0.6f);
    neon(c, unite({handle, wheels}), yellow, 0.3f);
    neon(c, basket, gold, 0.35f);
    for (float x : {52.f, 68.f, 84.f}) c.fill(segment({x, 48}, {x - 2, 70}, 2.2f), solid(with_alpha(ink, 0.55f)));
    return c.save_png(out);
}

bool mystery_box(const std::string& out) {
    Canvas c(128, 128);
    Sdf body = rounded_rect({64, 74}, {40, 34}, 6);
    Sdf lid = rounded_rect({64, 40}, {46, 10}, 5);
    drop_shadow(c, unite({body, lid}), 0.6f);
    c.glow(body, with_alpha(cyan, 0.35f), 16);
    solid_shape(c, body, hex("2a3a4c"), 0.35f);
    solid_shape(c, lid, hex("3a4e64"), 0.4f);
    c.fill(rect({64, 74}, {6, 34}), solid(with_alpha(cyan, 0.8f)));
    c.fill(rect({64, 40}, {6, 10}), solid(with_alpha(cyan, 0.9f)));
    Sdf q = game_font().text("?", {64, 80}, 34);
    neon(c, q, white, 0.5f);
    return c.save_png(out);
}

}  // namespace

void add_market_icons(Jobs& jobs) {
    for (int price : kPrices)
        jobs.push_back({"sprites/BoxMarket_Ico/" + std::to_string(price) + ".png",
                        [price](const std::string& o) { return price_tag(o, price); }});
    jobs.push_back({"sprites/BoxMarket_Ico/buy.png", cart});
    jobs.push_back({"sprites/random_shop.png", mystery_box});
}

}  // namespace art
