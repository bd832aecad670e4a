// Glow halos: the light of a small glowing object spread around it, as three
// blurs of its shape (a rounded rectangle, a disc for a round object), a
// short, a middle and a long reach, each a quarter of the glow (the object
// takes on a share itself, see glow_plan.h). A disc of radius r blurred by a Gaussian of
// sigma s keeps 1 - exp(-r^2 / 2s^2) of its light at its centre, and falls
// off as the normal distribution's tail at (distance from its edge) / s,
// taken in its logistic form. Drawn with a screen blend.
uniform vec3 u_reach;     // the three sigmas in pixels
// After lighting.glsl, for the world's saturation.

in vec2 v_offset;
in vec3 v_color;
in vec2 v_box;

out vec4 o_color;

float tail(float z) {  // the share of a normal distribution beyond z, nearly
    return 1.0 / (1.0 + exp2(z * 2.4554));
}

float blurred(float edge, float r, float s) {
    float centre = 1.0 - exp2(r * r * (-0.7213475 / (s * s)));
    return centre * tail(edge / s) / tail(-r / s);
}

void main() {
    float r = max(min(v_box.x, v_box.y), 0.5);
    vec2 q = abs(v_offset) - v_box + r;
    float edge = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;  // < 0 inside
    float spread = blurred(edge, r, u_reach.x) + blurred(edge, r, u_reach.y) + blurred(edge, r, u_reach.z);
    o_color = vec4(saturated(v_color * (spread * 0.25)), 1.0);
}
