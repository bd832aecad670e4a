// Glow halos: one screen-facing quad around each small glowing object, its
// corners placed on the CPU in clip space.
layout(location = 0) in vec3 a_pos;      // normalised device coordinates, depth in front of the object
layout(location = 1) in vec2 a_offset;   // pixels from the object's centre
layout(location = 2) in vec4 a_color;    // rgb: the glow at its centre; a: the object's radius in pixels

out vec2 v_offset;
out vec4 v_color;

void main() {
    v_offset = a_offset;
    v_color = a_color;
    gl_Position = vec4(a_pos, 1.0);
}
