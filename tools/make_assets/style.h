#pragma once
// The shared look of the game's icons: dark UI, neon accents, flat shapes lit
// from above with a soft drop shadow and a faint glow of their own colour.
#include "canvas.h"

namespace art::palette {
inline const vec4 cyan = hex("00e8ee");
inline const vec4 green = hex("3eff00");
inline const vec4 yellow = hex("ffe077");
inline const vec4 gold = hex("ffd800");
inline const vec4 red = hex("ff4a5a");
inline const vec4 white = hex("eef6fa");
inline const vec4 steel = hex("9aa7b4");
inline const vec4 ink = hex("0d1620");   // dark details drawn on light shapes
inline const vec4 panel = hex("1b2633"); // dark UI surfaces
}  // namespace art::palette

namespace art {

void drop_shadow(Canvas& c, const Sdf& s, float strength = 0.55f);
// Shadow, glow, a top-lit gradient of `colour` and a thin light rim on top.
void neon(Canvas& c, const Sdf& s, vec4 colour, float glow_alpha = 0.3f);
// The same without the glow: solid objects (metal, rubber, wood).
void solid_shape(Canvas& c, const Sdf& s, vec4 colour, float light = 0.25f);
// A glossy highlight: a soft white crescent clipped to the shape.
void gloss(Canvas& c, const Sdf& s, vec2 at, float radius, float alpha = 0.35f);
// A cat's paw print centred on `c`, about `r` across from the middle.
Sdf paw(vec2 c, float r);
// A coin seen face on, centre `c`, radius `r`.
void coin(Canvas& cv, vec2 c, float r);
// A coin lying flat in a pile (an ellipse with an edge), centre of its top face.
void coin_flat(Canvas& cv, vec2 c, float r);
// Arrow head triangle pointing along `dir` with its tip at `tip`.
Path arrow_head(vec2 tip, vec2 dir, float length, float half_width);
// A shield outline centred on `c`, `h` units tall.
Sdf shield_shape(vec2 c, float h);
Sdf rocket_body(vec2 c, float h);
// A pointing hand, fingertip at `tip`, about `size` units tall, pointing up.
void draw_hand(Canvas& c, vec2 tip, float size);

// Ability pictures shared by the HUD and the shop's loot.
void draw_rocket(Canvas& c);                    // tilted, fills a 128-unit icon
void draw_shield(Canvas& c, vec2 centre, float h);

}  // namespace art
