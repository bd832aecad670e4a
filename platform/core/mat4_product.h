#pragma once
// The product of two 4x4 matrices, column by column in four-wide vectors: the
// same multiplications and additions, in the same order, as glm's operator*
// (so the very same bits), without the scalar shuffling glm's generic code
// compiles to. Node transforms are multiplied this way every step and frame.
#include <cstring>
#include <glm/mat4x4.hpp>

namespace plat {

inline glm::mat4 mat4_product(const glm::mat4& a, const glm::mat4& b) {
    typedef float Lanes __attribute__((vector_size(16)));
    Lanes a0, a1, a2, a3;
    std::memcpy(&a0, &a[0], sizeof a0);
    std::memcpy(&a1, &a[1], sizeof a1);
    std::memcpy(&a2, &a[2], sizeof a2);
    std::memcpy(&a3, &a[3], sizeof a3);
    glm::mat4 out;
    for (int c = 0; c < 4; ++c) {
        const glm::vec4& bc = b[c];
        const Lanes col = a0 * bc.x + a1 * bc.y + a2 * bc.z + a3 * bc.w;
        std::memcpy(&out[c], &col, sizeof col);
    }
    return out;
}

}  // namespace plat
