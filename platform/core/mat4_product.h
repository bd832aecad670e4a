#pragma once
// Matrix products for node transforms, column by column in four-wide
// vectors: the same multiplications and additions, in the same order, as
// glm's operator* and glm::rotate (so the very same bits), without the scalar
// shuffling glm's generic code compiles to. Node transforms are multiplied
// and turned this way every step and frame.
#include <cmath>
#include <cstring>
#include <glm/mat4x4.hpp>

namespace plat {

namespace mat4_lanes {
typedef float Lanes __attribute__((vector_size(16)));
inline Lanes column(const glm::mat4& m, int c) {
    Lanes l;
    std::memcpy(&l, &m[c], sizeof l);
    return l;
}
inline void set_column(glm::mat4& m, int c, const Lanes& l) { std::memcpy(&m[c], &l, sizeof l); }
}  // namespace mat4_lanes

inline glm::mat4 mat4_product(const glm::mat4& a, const glm::mat4& b) {
    using namespace mat4_lanes;
    const Lanes a0 = column(a, 0), a1 = column(a, 1), a2 = column(a, 2), a3 = column(a, 3);
    glm::mat4 out;
    for (int c = 0; c < 4; ++c) {
        const glm::vec4& bc = b[c];
        set_column(out, c, a0 * bc.x + a1 * bc.y + a2 * bc.z + a3 * bc.w);
    }
    return out;
}

// glm::rotate(m, radians, axis) for an axis of length one, which glm's
// normalising leaves as it is.
inline glm::mat4 mat4_rotated(const glm::mat4& m, float radians, const glm::vec3& axis) {
    using namespace mat4_lanes;
    const float c = std::cos(radians), s = std::sin(radians);
    const glm::vec3 temp = (1.f - c) * axis;
    const float r[3][3] = {
        {c + temp[0] * axis[0], temp[0] * axis[1] + s * axis[2], temp[0] * axis[2] - s * axis[1]},
        {temp[1] * axis[0] - s * axis[2], c + temp[1] * axis[1], temp[1] * axis[2] + s * axis[0]},
        {temp[2] * axis[0] + s * axis[1], temp[2] * axis[1] - s * axis[0], c + temp[2] * axis[2]},
    };
    const Lanes m0 = column(m, 0), m1 = column(m, 1), m2 = column(m, 2);
    glm::mat4 out;
    for (int k = 0; k < 3; ++k) set_column(out, k, m0 * r[k][0] + m1 * r[k][1] + m2 * r[k][2]);
    out[3] = m[3];
    return out;
}

}  // namespace plat
