// Glow, going up: doubles the coarser level with a tent filter and blends in
// this level's own blur. The weights keep a running average, so every level
// counts the same: a tight core and a wide halo that fades slowly.
uniform sampler2D u_source;   // the coarser level
uniform sampler2D u_detail;   // this level going down
uniform vec2 u_texel;         // one texel of the source
uniform vec2 u_weights;       // source, detail

in vec2 v_uv;
out vec4 o_color;

void main() {
    vec2 h = u_texel * 0.5;
    vec3 sum = texture(u_source, v_uv + vec2(-h.x * 2.0, 0.0)).rgb;
    sum += texture(u_source, v_uv + vec2(-h.x, h.y)).rgb * 2.0;
    sum += texture(u_source, v_uv + vec2(0.0, h.y * 2.0)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, h.y)).rgb * 2.0;
    sum += texture(u_source, v_uv + vec2(h.x * 2.0, 0.0)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, -h.y)).rgb * 2.0;
    sum += texture(u_source, v_uv + vec2(0.0, -h.y * 2.0)).rgb;
    sum += texture(u_source, v_uv + vec2(-h.x, -h.y)).rgb * 2.0;
    vec3 up = sum / 12.0;
    o_color = vec4(up * u_weights.x + texture(u_detail, v_uv).rgb * u_weights.y, 1.0);
}
