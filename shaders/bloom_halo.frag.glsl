// Glow, the wide halo: at a sixteenth of the size, the mean of a narrow and a
// wide blur (a short and a long reach of the light), one pass of 9 x 9 texels.
uniform sampler2D u_source;   // the glow at a sixteenth, same size as the target

out vec4 o_color;

// Gaussians of 0.67 and 1.64 texels, each summing to one over the nine texels.
const float kNarrow[9] = float[9](0.0, 0.00003, 0.00691, 0.19543, 0.59527, 0.19543, 0.00691, 0.00003, 0.0);
const float kWide[9] = float[9](0.01249, 0.04589, 0.11626, 0.20307, 0.24456, 0.20307, 0.11626, 0.04589, 0.01249);

void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(u_source, 0) - 1;
    vec3 narrow = vec3(0.0), wide = vec3(0.0);
    for (int y = 0; y < 9; ++y) {
        vec3 row_narrow = vec3(0.0), row_wide = vec3(0.0);
        int ty = clamp(at.y + y - 4, 0, last.y);
        for (int x = 0; x < 9; ++x) {
            vec3 c = texelFetch(u_source, ivec2(clamp(at.x + x - 4, 0, last.x), ty), 0).rgb;
            row_narrow += c * kNarrow[x];
            row_wide += c * kWide[x];
        }
        narrow += row_narrow * kNarrow[y];
        wide += row_wide * kWide[y];
    }
    o_color = vec4((narrow + wide) * 0.5, 1.0);
}
