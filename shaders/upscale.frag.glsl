// The 3D scene, drawn below the window's size, stretched over the window
// (filtered) before the 2D pass.
uniform sampler2D u_scene;
uniform vec2 u_per_pixel;  // 1 / the window's size

out vec4 o_color;

void main() {
    o_color = vec4(texture(u_scene, gl_FragCoord.xy * u_per_pixel).rgb, 1.0);
}
