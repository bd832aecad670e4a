// Glow, merged at a quarter of the size for the composite: the tight glow as
// it is, the same softened by a blur of 1.5 texels, and the halo stretched
// up from a sixteenth. Each counts as a share of the light, so the glow keeps
// a bright core and a wide halo that fades slowly.
uniform sampler2D u_source;   // the glow at a quarter, same size as the target
uniform sampler2D u_halo;     // the halo at a sixteenth
uniform vec2 u_texel;         // one texel of the source

in vec2 v_uv;
out vec4 o_color;

void main() {
    vec3 tight = texelFetch(u_source, ivec2(gl_FragCoord.xy), 0).rgb;
    // A Gaussian of 1.5 texels from 3 x 3 bilinear taps: the taps at 1.34
    // texels weigh the texels at 1 and 2 as the curve does.
    vec2 d = u_texel * 1.339;
    vec3 edges = texture(u_source, v_uv + vec2(-d.x, 0.0)).rgb + texture(u_source, v_uv + vec2(d.x, 0.0)).rgb +
                 texture(u_source, v_uv + vec2(0.0, -d.y)).rgb + texture(u_source, v_uv + vec2(0.0, d.y)).rgb;
    vec3 corners = texture(u_source, v_uv + vec2(-d.x, -d.y)).rgb + texture(u_source, v_uv + vec2(d.x, -d.y)).rgb +
                   texture(u_source, v_uv + vec2(-d.x, d.y)).rgb + texture(u_source, v_uv + vec2(d.x, d.y)).rgb;
    // 1D weights 1 (centre) and 1.212 (each side), over 3.424.
    vec3 soft = (tight + edges * 1.212 + corners * 1.469) * (1.0 / 11.724);
    vec3 halo = texture(u_halo, v_uv).rgb;
    o_color = vec4(tight * 0.25 + soft * 0.25 + halo * 0.5, 1.0);
}
