// The shield: a translucent cyan-blue skin drawn additively over its owner,
// bright at the silhouette, with bands of energy crawling over it.
uniform vec4 u_albedo;    // tint; alpha scales the strength
uniform vec3 u_emission;
uniform float u_time;

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;

layout(location = 0) out vec4 o_color;

void main() {
    vec3 n = normalize(v_normal);
    vec3 v = normalize(u_camera_pos - v_world);
    float rim = 1.0 - abs(dot(n, v));
    float fresnel = pow(rim, 2.2);
    float bands = 0.5 + 0.5 * sin(v_world.y * 22.0 - u_time * 5.0 + sin(v_world.x * 9.0 + u_time * 1.3) * 1.6);
    float sparkle = 0.5 + 0.5 * sin(dot(v_world, vec3(31.0, 17.0, 23.0)) + u_time * 7.0);
    float pulse = 0.85 + 0.15 * sin(u_time * 3.1);
    vec3 cyan = vec3(0.30, 0.90, 1.00);
    vec3 blue = vec3(0.10, 0.35, 1.00);
    vec3 color = mix(blue, cyan, fresnel) * u_albedo.rgb + u_emission;
    float strength = (0.10 + 1.1 * fresnel + 0.22 * bands * (0.3 + fresnel) + 0.08 * sparkle * fresnel) * pulse;
    float fade = 1.0 - fog_amount(v_world);
    vec3 light = color * strength * u_albedo.a * fade;
    // Added onto the scene: its glow, brightest at the rim, adds as well.
    o_color = vec4(saturated(light * (1.0 + 0.5 * fresnel * u_glow_gain)), 1.0);
}
