// Glow halos: one screen-facing quad around each small glowing object, its
// corners placed on the CPU in clip space.
layout(location = 0) in vec3 a_pos;      // normalised device coordinates, depth in front of the object
layout(location = 1) in vec2 a_offset;   // pixels from the object's centre
layout(location = 2) in vec4 a_color;    // the glow at the object's centre
layout(location = 3) in vec2 a_box;      // the object's half width and height in pixels

out vec2 v_offset;
out vec3 v_color;
out vec2 v_box;

void main() {
    v_offset = a_offset;
    v_color = a_color.rgb;
    v_box = a_box;
    gl_Position = vec4(a_pos, 1.0);
}
