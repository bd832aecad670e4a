// Shared by the 3D vertex and fragment stages: the environment's lights, fog
// and the diffuse/specular terms, so per-vertex and per-pixel materials match.
uniform vec3 u_camera_pos;
uniform vec3 u_ambient;       // ambient colour x energy; zero when the material ignores it
uniform vec3 u_light_dir;     // towards the light, normalised
uniform vec3 u_light_color;
uniform float u_roughness;
uniform float u_specular;     // 0 or 1
uniform vec4 u_fog_color;     // rgb, a = how fully fog covers at its end
uniform vec2 u_fog_range;     // begin, 1 / (end - begin)

// Ambient that is a little brighter from above, so shapes read in the dark.
vec3 ambient_term(vec3 n) {
    return u_ambient * (0.82 + 0.18 * n.y);
}

float pow5(float x) {
    float x2 = x * x;
    return x2 * x2 * x;
}

float diffuse_term(vec3 n, vec3 l, vec3 v) {
    float ndl = max(dot(n, l), 0.0);
#ifdef LAMBERT
    return ndl;
#else
    // Burley: rough surfaces get brighter towards grazing angles. With l and
    // v of unit length, dot(l, h)^2 for the half vector h is (1 + l.v) / 2,
    // so h itself is never needed.
    float ndv = max(dot(n, v), 0.0);
    float fd90 = 0.5 + u_roughness * (1.0 + dot(l, v));
    float fl = 1.0 + (fd90 - 1.0) * pow5(1.0 - ndl);
    float fv = 1.0 + (fd90 - 1.0) * pow5(1.0 - ndv);
    return ndl * fl * fv;
#endif
}

// Materials without highlights are built without this term.
float specular_term(vec3 n, vec3 l, vec3 v) {
#ifndef SPECULAR
    return 0.0;
#else
    vec3 h = normalize(l + v);
    float shininess = exp2(1.0 + 10.0 * (1.0 - clamp(u_roughness, 0.0, 1.0)));
    float norm = (shininess + 8.0) / 25.1327;
    // pow(x, s) as exp(s (x - 1)): one exp2 instead of a log and an exp, and
    // the same lobe where a highlight shows (x near 1).
    float lobe = exp2(shininess * 1.442695 * (max(dot(n, h), 0.0) - 1.0));
    return u_specular * 0.35 * norm * lobe * max(dot(n, l), 0.0);
#endif
}

uniform float u_glow_gain;    // how much of its own glow a surface takes on; 0 when glow is off
uniform float u_saturation;   // the world's colour: 1 as it is, 0 black and white (the last chance)

// The environment's saturation, made where the surface is drawn: the scene
// needs no pass of its own to turn grey. Blending stays right, as the
// adjustment is linear (a screen blend nearly so).
vec3 saturated(vec3 color) {
    float grey = dot(color, vec3(0.2126, 0.7152, 0.0722));
    return mix(vec3(grey), color, u_saturation);
}

float fog_at(float distance) {
    return clamp((distance - u_fog_range.x) * u_fog_range.y, 0.0, 1.0) * u_fog_color.a;
}

float fog_amount(vec3 world) {
    return fog_at(length(world - u_camera_pos));
}
