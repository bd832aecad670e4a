// Float expressions are computed as written, each product rounded before the
// sum, on every processor the game is built for: what the game computes and
// generates is then the same on a phone as on the desktop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/mat4_product.h"

namespace {

// Loaded through volatile so the compiler cannot work the results out at
// build time, where it rounds as written anyway.
volatile float g_one_plus = 1.0f + 0x1p-12f;
volatile double g_third = 1.0 / 3.0;

TEST(FloatRounding, ProductsAreRoundedBeforeTheyAreAdded) {
    // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 rounds to 1 + 2^-11 in float; a
    // fused multiply-add would keep the exact square and leave 2^-24.
    // Two loads, so the compiler cannot reuse the first product.
    const float a = g_one_plus, b = g_one_plus;
    const float square = a * a;
    EXPECT_EQ(square, 1.0f + 0x1p-11f);
    EXPECT_EQ(a * b - square, 0.0f);

    // The same in double: 3 * (1/3) rounds to 1, the exact product is 1 - 2^-54.
    const double t = g_third, u = g_third;
    const double product = t * 3.0;
    EXPECT_EQ(product, 1.0);
    EXPECT_EQ(u * 3.0 - product, 0.0);
}

// Node transforms are multiplied by the engine's own product: it must give
// glm's result to the last bit, or moving the multiplication would move the
// game. Random matrices of every magnitude, with zeros of both signs.
TEST(FloatRounding, TheMatrixProductIsGlmsToTheBit) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-30, 30), kind(0, 9);
    auto element = [&] {
        const int k = kind(rng);
        if (k == 0) return 0.0f;
        if (k == 1) return -0.0f;
        if (k == 2) return 1.0f;
        return std::ldexp(mantissa(rng), exponent(rng));
    };
    for (int round = 0; round < 2000; ++round) {
        glm::mat4 a, b;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) a[c][r] = element(), b[c][r] = element();
        const glm::mat4 ours = plat::mat4_product(a, b), theirs = a * b;
        ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << "round " << round;
    }
}

// And its turn about an axis, as node rotations are built.
TEST(FloatRounding, TheTurnOfAMatrixIsGlmsToTheBit) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> angle(-720, 720), value(-50, 50);
    const float edges[] = {0.f, -0.f, 90.f, -90.f, 180.f, 360.f, 45.f, 1e-30f};
    const glm::vec3 axes[] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int round = 0; round < 3000; ++round) {
        glm::mat4 m(1);
        if (round % 3) {
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) m[c][r] = value(rng);
        }
        const float deg = round < 8 ? edges[round] : angle(rng);
        for (const glm::vec3& axis : axes) {
            const glm::mat4 ours = plat::mat4_rotated(m, glm::radians(deg), axis);
            const glm::mat4 theirs = glm::rotate(m, glm::radians(deg), axis);
            ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << deg << " degrees, round " << round;
        }
    }
}

}  // namespace
