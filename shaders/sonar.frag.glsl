// The sonar: rings of light that leave `shift_dist` ahead of the object's
// origin every `interval` seconds and sweep along its +z axis (world +z when
// it is not turned), each trailing a faint scan-line wake and fading as it
// travels. Distances are in world units. Drawn additively.
uniform vec4 u_albedo;    // ring colour; alpha scales the strength
uniform vec3 u_emission;
uniform float u_time;
uniform vec4 u_sonar;     // shift_dist, interval, speed, ring width
uniform vec3 u_origin;    // the object's origin in the world
uniform vec3 u_axis;      // its +z axis in the world, normalised

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;

layout(location = 0) out vec4 o_color;
layout(location = 1) out vec4 o_glow;

// How bright a pulse of this age is over its life: a quick rise, a slow fade.
float life(float age, float interval) {
    float left = 1.0 - clamp(age / interval, 0.0, 1.0);
    return clamp(age / (interval * 0.08), 0.0, 1.0) * left * sqrt(left);
}

float ring(float z, float age, float interval, float strength) {
    float front = u_sonar.x + age * u_sonar.z;
    float d = z - front;  // < 0: already swept
    float width = u_sonar.w;
    float crest = exp2(d * d * (-1.442695 / (width * width)));
    float wake = d < 0.0 ? exp2(d * (1.442695 / (width * 6.0))) : 0.0;
    float c = 0.5 + 0.5 * cos(d * (6.2832 / (width * 1.5)));
    c *= c;
    c *= c;
    float lines = c * c;
    return (crest + wake * (0.12 + 0.25 * lines)) * strength;
}

void main() {
    float interval = max(u_sonar.y, 0.05);
    float z = dot(v_world - u_origin, u_axis);
    float age = mod(u_time, interval);
    // A weaker echo of the previous pulse is still on its way out.
    float level = ring(z, age, interval, life(age, interval));
    float echo_age = age + interval * 0.5;
    level += ring(z, echo_age, interval * 1.5, 0.35 * life(echo_age, interval * 1.5));
    vec3 n = normalize(v_normal);
    vec3 v = normalize(u_camera_pos - v_world);
    float facing = 0.55 + 0.45 * (1.0 - abs(dot(n, v)));
    float fade = 1.0 - fog_amount(v_world) * 0.85;
    vec3 light = (u_albedo.rgb + u_emission) * level * facing * u_albedo.a * fade;
    o_color = vec4(light, 1.0);
    o_glow = vec4(light * 0.5, 1.0);
}
