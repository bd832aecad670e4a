// The sonar: rings of light that leave `shift_dist` ahead of the object's
// origin every `interval` seconds and sweep along its +z axis (world +z when
// it is not turned), each trailing a faint scan-line wake and fading as it
// travels. Distances are in world units. Drawn additively. Where the rings
// are and how bright is worked out once a frame (u_rings); a pixel only
// shapes them.
uniform vec4 u_albedo;    // ring colour; alpha scales the strength
uniform vec3 u_emission;
uniform vec4 u_rings;     // the pulse's crest distance and strength, then its echo's
uniform vec4 u_ring_shape;  // x: the width of a ring's crest

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in float v_axial;         // distance ahead of the origin along the axis

layout(location = 0) out vec4 o_color;

float ring(float d) {  // d < 0: already swept
    float width = u_ring_shape.x;
    float crest = exp2(d * d * (-1.442695 / (width * width)));
    float wake = d < 0.0 ? exp2(d * (1.442695 / (width * 6.0))) : 0.0;
    // Scan lines in the wake: a narrow bump every 1.5 widths (a polynomial
    // of the same shape as a cosine to the eighth power).
    float s = fract(d / (width * 1.5) + 0.5) - 0.5;
    float q = 1.0 - 4.0 * s * s;
    q *= q;
    q *= q;
    q *= q;
    float lines = q * q;
    return crest + wake * (0.12 + 0.25 * lines);
}

void main() {
    float level = ring(v_axial - u_rings.x) * u_rings.y;
#ifdef SONAR_ECHO
    level += ring(v_axial - u_rings.z) * u_rings.w;  // built in only while the echo shows
#endif
    vec3 n = normalize(v_normal);
    vec3 v = normalize(u_camera_pos - v_world);
    float facing = 0.55 + 0.45 * (1.0 - abs(dot(n, v)));
    float fade = 1.0 - fog_amount(v_world) * 0.85;
    vec3 light = (u_albedo.rgb + u_emission) * level * facing * u_albedo.a * fade;
    // Added onto the scene: its glow adds as well.
    o_color = vec4(saturated(light * (1.0 + 0.5 * u_glow_gain)), 1.0);
}
