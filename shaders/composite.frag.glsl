// The pass for the moments the world's colours change: the scene with its
// saturation adjusted, written to the window.
uniform sampler2D u_scene;
uniform float u_saturation;

out vec4 o_color;

void main() {
    // The scene target has the window's size: one texel a pixel, no filtering.
    vec3 color = texelFetch(u_scene, ivec2(gl_FragCoord.xy), 0).rgb;
    float grey = dot(color, vec3(0.2126, 0.7152, 0.0722));
    o_color = vec4(clamp(mix(vec3(grey), color, u_saturation), 0.0, 1.0), 1.0);
}
