// Glow halos: the light of a small glowing object spread around it, as three
// blurs of its disc, a short, a middle and a long reach, each a quarter of the
// glow (the object keeps the last quarter itself). A disc of radius r blurred
// by a Gaussian of sigma s keeps 1 - exp(-r^2 / 2s^2) of its light at its
// centre, and at distance d falls off as the normal distribution's tail at
// (d - r) / s (taken in its logistic form). Drawn with a screen blend.
uniform vec3 u_reach;     // the three sigmas in pixels

in vec2 v_offset;
in vec4 v_color;

out vec4 o_color;

float tail(float z) {  // the share of a normal distribution beyond z, nearly
    return 1.0 / (1.0 + exp2(z * 2.4554));
}

float blurred_disc(float d, float r, float s) {
    float centre = 1.0 - exp2(r * r * (-0.7213475 / (s * s)));
    return centre * tail((d - r) / s) / tail(-r / s);
}

void main() {
    float d = length(v_offset);
    float r = v_color.a;
    float spread = blurred_disc(d, r, u_reach.x) + blurred_disc(d, r, u_reach.y) + blurred_disc(d, r, u_reach.z);
    o_color = vec4(v_color.rgb * (spread * 0.25), 1.0);
}
