// Glow, going down: halves the image with a 5-tap dual filter.
uniform sampler2D u_source;
uniform vec2 u_texel;   // one texel of the source

in vec2 v_uv;
out vec4 o_color;

void main() {
    vec2 h = u_texel * 0.5;
    vec3 sum = texture(u_source, v_uv).rgb * 4.0;
    sum += texture(u_source, v_uv + vec2(-h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, -h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(-h.x, h.y)).rgb;
    sum += texture(u_source, v_uv + vec2(h.x, h.y)).rgb;
    o_color = vec4(sum * 0.125, 1.0);
}
