// The standard material: albedo x texture, ambient plus one directional
// light, emission (left out of the variant for surfaces that emit nothing),
// linear distance fog, and the surface's own share of its glow.
uniform vec4 u_albedo;
uniform sampler2D u_albedo_tex;
uniform vec3 u_emission;        // colour x energy
uniform float u_shine_through_fog;  // share of the emission the fog leaves uncovered
uniform float u_glow_threshold;
uniform float u_additive;       // 1 for Add/Sub blending: fog fades to nothing, not to the fog colour
#ifdef RIM
uniform vec4 u_rim;             // edge light: colour x energy, a = share of the albedo colour x energy
#endif

in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
#if defined(VERTEX_LIGHTING) || defined(UNSHADED)
in float v_fog_distance;
#endif
#ifdef VERTEX_LIGHTING
in vec3 v_diffuse;
#ifdef SPECULAR
in vec3 v_specular;
#endif
#endif

layout(location = 0) out vec4 o_color;

// A surface's glow lifts its own colour by a screen blend, so bright colours
// keep their hue instead of clipping to white; the light it spreads around
// small objects is drawn apart, as halos.
vec3 with_glow(vec3 color, vec3 glow) {
    // At most two a channel, as if the glow were kept in 8 bits at half.
    return color + min(glow, vec3(2.0)) * u_glow_gain * (1.0 - clamp(color, 0.0, 1.0));
}

// Interleaved gradient noise of a level either way, so the dark fog
// gradients do not band; a hash without trigonometry. It comes with the glow,
// as it came with the glow's pass: the lowest preset goes without both.
vec3 dithered(vec3 color) {
#ifdef NO_DITHER
    return color;
#endif
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    return color + (noise - 0.5) / 255.0;
}

void main() {
#ifdef NO_TEXTURE
    vec4 texel = vec4(1.0);
#else
    vec4 texel = texture(u_albedo_tex, v_uv);
#endif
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
    // One square root for the view direction and the fog's distance.
    vec3 to_camera = u_camera_pos - v_world;
    float square = dot(to_camera, to_camera);
    float inv_length = inversesqrt(max(square, 1e-12));
    vec3 v = to_camera * inv_length;
    float view_distance = square * inv_length;
    vec3 lit = base.rgb * (ambient_term(n) + u_light_color * diffuse_term(n, u_light_dir, v));
#ifdef SPECULAR
    lit += u_light_color * specular_term(n, u_light_dir, v);
#endif
#endif
#ifdef RIM
    // Brightest where the surface turns away from the eye: the silhouette.
    float edge = 1.0 - abs(dot(normalize(v_normal), normalize(u_camera_pos - v_world)));
    lit += (u_rim.rgb + u_albedo.rgb * u_rim.a) * (edge * edge * edge);
#endif
#if defined(UNSHADED) || defined(VERTEX_LIGHTING)
    float fog = fog_at(v_fog_distance);
#else
    float fog = fog_at(view_distance);
#endif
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
#ifndef NO_GLOW
    color = with_glow(color, glow);
#endif
    // Clamped first, as the window keeps it: grey is taken of what shows.
    o_color = vec4(dithered(saturated(min(color, vec3(1.0)))), base.a);
}
