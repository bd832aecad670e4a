// The last full-screen pass: scene plus glow, saturation, and a touch of
// dither so the dark fog gradients do not band. The glow comes merged from
// its chain at a quarter of the size and is stretched smoothly here.
uniform sampler2D u_scene;
uniform sampler2D u_bloom;        // every level of the glow, merged
uniform float u_glow_intensity;   // 0 when glow is off
uniform float u_saturation;

in vec2 v_uv;
out vec4 o_color;

void main() {
    // The scene target has the window's size: one texel a pixel, no filtering.
    vec3 color = texelFetch(u_scene, ivec2(gl_FragCoord.xy), 0).rgb;
    if (u_glow_intensity > 0.0) {
        vec3 glow = texture(u_bloom, v_uv).rgb * 5.0 * u_glow_intensity;  // stored at half, averaged over the levels
        // Screen blend: glow lifts the dark around a light more than the light
        // itself, so bright colours keep their hue instead of clipping to white.
        color = color + glow * (1.0 - clamp(color, 0.0, 1.0));
    }
    float grey = dot(color, vec3(0.2126, 0.7152, 0.0722));
    color = mix(vec3(grey), color, u_saturation);
    // Interleaved gradient noise: a hash without trigonometry.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    color += (noise - 0.5) / 255.0;
    o_color = vec4(clamp(color, 0.0, 1.0), 1.0);
}
