// Glow, going down: halves the image with a 5-tap dual filter. The first
// step (FOUR_TO_ONE) takes the full-size glow to a quarter: four bilinear
// taps, each the mean of a 2 x 2 corner, average every texel of a 4 x 4 block.
uniform sampler2D u_source;
uniform vec2 u_texel;   // one texel of the source

in vec2 v_uv;
out vec4 o_color;

void main() {
#ifdef FOUR_TO_ONE
    vec2 h = u_texel;
    vec3 sum = texture(u_source, v_uv + vec2(-h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(-h.x, h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, h.y)).rgb;
    o_color = vec4(sum * 0.25, 1.0);
#else
    vec2 h = u_texel * 0.5;
    vec3 sum = texture(u_source, v_uv).rgb * 4.0;
    sum += texture(u_source, v_uv + vec2(-h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(-h.x, h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, h.y)).rgb;
    o_color = vec4(sum * 0.125, 1.0);
#endif
}
