// Float expressions are computed as written, each product rounded before the
// sum, on every processor the game is built for: what the game computes and
// generates is then the same on a phone as on the desktop.
#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
