// Glow, going down: a quarter of the size each way. Four bilinear taps, each
// the mean of a 2 x 2 corner, average every texel of a 4 x 4 block, so a thin
// bright line is never skipped.
uniform sampler2D u_source;
uniform vec2 u_texel;   // one texel of the source

in vec2 v_uv;
out vec4 o_color;

void main() {
    vec2 h = u_texel;
    vec3 sum = texture(u_source, v_uv + vec2(-h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(-h.x, h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, h.y)).rgb;
    o_color = vec4(sum * 0.25, 1.0);
}
