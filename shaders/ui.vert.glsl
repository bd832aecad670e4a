// The 2D pass: quads in design pixels mapped onto the window.
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;      // atlas/texture uv, or pixels from the rect's centre for shapes
layout(location = 2) in vec4 a_color;   // fill / tint
layout(location = 3) in vec4 a_color2;  // border / outline
layout(location = 4) in vec4 a_shape;   // per mode: half size, radius, border / outline, softness

uniform vec4 u_xform;  // design -> clip: scale.xy, offset.zw

out vec2 v_uv;
out vec4 v_color;
out vec4 v_color2;
out vec4 v_shape;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_color2 = a_color2;
    v_shape = a_shape;
    gl_Position = vec4(a_pos * u_xform.xy + u_xform.zw, 0.0, 1.0);
}
