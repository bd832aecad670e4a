// The standard material: albedo x texture, ambient plus one directional
// light, emission (left out of the variant for surfaces that emit nothing),
// linear distance fog. Writes the glow source to target 1.
uniform vec4 u_albedo;
uniform sampler2D u_albedo_tex;
uniform vec3 u_emission;        // colour x energy
uniform float u_shine_through_fog;  // share of the emission the fog leaves uncovered
uniform float u_glow_threshold;
uniform float u_additive;       // 1 for Add/Sub blending: fog fades to nothing, not to the fog colour

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
#ifdef VERTEX_LIGHTING
in vec3 v_diffuse;
#ifdef SPECULAR
in vec3 v_specular;
#endif
#endif

layout(location = 0) out vec4 o_color;
layout(location = 1) out vec4 o_glow;

void main() {
    vec4 texel = texture(u_albedo_tex, v_uv);
    vec4 base = u_albedo * texel;
#if defined(UNSHADED)
    vec3 lit = base.rgb;
#elif defined(VERTEX_LIGHTING)
    vec3 lit = base.rgb * v_diffuse;
#ifdef SPECULAR
    lit += v_specular;
#endif
#else
    vec3 n = normalize(v_normal) * (gl_FrontFacing ? 1.0 : -1.0);
    vec3 v = normalize(u_camera_pos - v_world);
    vec3 lit = base.rgb * (ambient_term(n) + u_light_color * diffuse_term(n, u_light_dir, v));
#ifdef SPECULAR
    lit += u_light_color * specular_term(n, u_light_dir, v);
#endif
#endif
    float fog = fog_amount(v_world);
#ifdef NO_EMISSION
    vec3 color = mix(lit, u_fog_color.rgb * (1.0 - u_additive), fog);
    vec3 glow = max(lit - vec3(u_glow_threshold), 0.0) * (1.0 - fog);
#else
    // Emission follows the texture's pattern, so a glowing surface keeps its detail.
    vec3 emitted = u_emission * (0.1 + 0.9 * texel.rgb);
    lit += emitted;
    vec3 color = mix(lit, u_fog_color.rgb * (1.0 - u_additive), fog) + emitted * (fog * u_shine_through_fog);
    vec3 glow = (max(lit - vec3(u_glow_threshold), 0.0) + u_emission * 0.5) * (1.0 - fog);
#endif
    o_color = vec4(color, base.a);
    o_glow = vec4(glow * 0.5, base.a);
}
