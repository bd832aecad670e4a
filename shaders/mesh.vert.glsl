// Vertex stage of every 3D material. Per-vertex materials light here; an
// effect may push its surface out along the normal (u_inflate), and an axial
// one gets its distance along the object's axis, clipped to its reach.
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;

uniform mat4 u_model;
uniform mat3 u_normal_mat;
uniform mat4 u_view_proj;
uniform vec2 u_uv_scale;
uniform float u_inflate;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
#if defined(VERTEX_LIGHTING) || defined(UNSHADED)
// Surfaces that do not light each pixel take the fog's distance from their
// vertices too: one value to interpolate instead of a position.
out float v_fog_distance;
#endif
#ifdef VERTEX_LIGHTING
out vec3 v_diffuse;
#ifdef SPECULAR
out vec3 v_specular;
#endif
#endif
#ifdef AXIAL
uniform vec3 u_origin;    // the object's origin in the world
uniform vec3 u_axis;      // its +z axis in the world, normalised
out float v_axial;
#ifdef REACH_CLIP
uniform vec2 u_reach;     // the axial distances where the effect shows
#endif
#endif

void main() {
    vec3 local = a_pos + a_normal * u_inflate;
    vec4 world = u_model * vec4(local, 1.0);
    v_world = world.xyz;
    v_normal = normalize(u_normal_mat * a_normal);
    v_uv = a_uv * u_uv_scale;
#if defined(VERTEX_LIGHTING) || defined(UNSHADED)
    v_fog_distance = length(u_camera_pos - v_world);
#endif
#ifdef VERTEX_LIGHTING
    vec3 v = (u_camera_pos - v_world) / max(v_fog_distance, 1e-6);
    v_diffuse = ambient_term(v_normal) + u_light_color * diffuse_term(v_normal, u_light_dir, v);
#ifdef SPECULAR
    v_specular = u_light_color * specular_term(v_normal, u_light_dir, v);
#endif
#endif
#ifdef AXIAL
    v_axial = dot(v_world - u_origin, u_axis);
#ifdef REACH_CLIP
    gl_ClipDistance[0] = v_axial - u_reach.x;
    gl_ClipDistance[1] = u_reach.y - v_axial;
#endif
#endif
    gl_Position = u_view_proj * world;
}
