// The 2D pass: one small program per kind of quad, chosen by UI_MODE, so a
// pixel pays only for its own kind (a software rasteriser runs every branch
// of a shader). Modes: 0 flat colour, 1 texture x tint, 2 distance-field
// text with an optional outline, 3 rounded panel with border, 4 soft panel
// shadow.
uniform sampler2D u_tex;

in vec2 v_uv;
in vec4 v_color;
in vec4 v_color2;
in vec4 v_shape;

out vec4 o_color;

float rounded_box(vec2 p, vec2 half_size, float radius) {
    vec2 q = abs(p) - half_size + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

void main() {
#if UI_MODE == 0
    o_color = v_color;
#elif UI_MODE == 1
    o_color = texture(u_tex, v_uv) * v_color;
#elif UI_MODE == 2
    float sd = (texture(u_tex, v_uv).r - 0.50196) * 1.99219 * v_shape.y;  // atlas pixels inside the edge
    float sd_w = max(fwidth(sd), 1e-4);
    float fill = clamp(sd / sd_w + 0.5, 0.0, 1.0);
    float outline = clamp((sd + v_shape.x) / sd_w + 0.5, 0.0, 1.0) * v_color2.a;
    float a = max(fill * v_color.a, outline);
    vec3 rgb = mix(v_color2.rgb, v_color.rgb, v_color2.a > 0.0 ? fill : 1.0);
    o_color = vec4(rgb, a);
#elif UI_MODE == 3
    float box = rounded_box(v_uv, v_shape.xy, min(v_shape.z, min(v_shape.x, v_shape.y)));
    float box_w = max(fwidth(box), 1e-4);
    float cover = clamp(0.5 - box / box_w, 0.0, 1.0);
    float inner = clamp(0.5 - (box + v_shape.w) / box_w, 0.0, 1.0);
    vec4 c = v_shape.w > 0.0 ? mix(v_color2, v_color, inner) : v_color;
    o_color = vec4(c.rgb, c.a * cover);
#else
    float box = rounded_box(v_uv, v_shape.xy, min(v_shape.z, min(v_shape.x, v_shape.y)));
    float t = clamp(box / max(v_shape.w, 1e-3), 0.0, 1.0);
    o_color = vec4(v_color.rgb, v_color.a * (1.0 - t) * (1.0 - t));
#endif
}
