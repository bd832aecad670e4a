// The last full-screen pass: scene plus glow, saturation, and a touch of
// dither so the dark fog gradients do not band.
uniform sampler2D u_scene;
uniform sampler2D u_bloom;
uniform float u_glow_intensity;  // 0 when glow is off
uniform float u_saturation;

in vec2 v_uv;
out vec4 o_color;

void main() {
    vec3 color = texture(u_scene, v_uv).rgb;
    if (u_glow_intensity > 0.0) {
        vec3 glow = texture(u_bloom, v_uv).rgb * 5.0 * u_glow_intensity;  // stored at half, averaged over the levels
        // Screen blend: glow lifts the dark around a light more than the light
        // itself, so bright colours keep their hue instead of clipping to white.
        color = color + glow * (1.0 - clamp(color, 0.0, 1.0));
    }
    float grey = dot(color, vec3(0.2126, 0.7152, 0.0722));
    color = mix(vec3(grey), color, u_saturation);
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    color += (noise - 0.5) / 255.0;
    o_color = vec4(clamp(color, 0.0, 1.0), 1.0);
}
