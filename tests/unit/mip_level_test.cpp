// The CPU-built mip levels: sizes halve down to 1 x 1 and each texel is the
// rounded mean of the texels it covers, odd edges folded in.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/image.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

TEST(MipLevel, SizesHalveAndNeverDropBelowOne) {
    struct Case {
        int w, h, want_w, want_h;
    } cases[] = {{4, 4, 2, 2}, {5, 3, 2, 1}, {1, 8, 1, 4}, {8, 1, 4, 1}, {1, 1, 1, 1}, {3, 2, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Pixels src(std::size_t(c.w) * c.h * 4, 7), out;
        int w = 0, h = 0;
        plat::half_size(src.data(), c.w, c.h, 4, out, w, h);
        EXPECT_EQ(w, c.want_w);
        EXPECT_EQ(h, c.want_h);
        ASSERT_EQ(out.size(), std::size_t(w) * h * 4);
        for (std::uint8_t v : out) EXPECT_EQ(v, 7);  // a flat image stays flat
    }
}

TEST(MipLevel, EachTexelIsTheRoundedMeanOfItsBlock) {
    // 4 x 2 RGBA: the left block's red is 0, 10, 20, 31 -> 15.25 -> 15; the
    // right block's alpha 255, 0, 0, 0 -> 63.75 -> 64; channels stay apart.
    const Pixels src = {
        0,  1, 2, 3,   10, 1, 2, 3,   100, 0, 0, 255, 100, 0, 0, 0,
        20, 1, 2, 3,   31, 1, 2, 3,   100, 0, 0, 0,   100, 0, 0, 0,
    };
    Pixels out;
    int w = 0, h = 0;
    plat::half_size(src.data(), 4, 2, 4, out, w, h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(out, (Pixels{15, 1, 2, 3, 100, 0, 0, 64}));
}

TEST(MipLevel, AnOddLastColumnAndRowFoldIntoTheTexelsBeside) {
    // 3 x 3 single channel: one texel covers all nine -> mean 40.
    const Pixels src = {0, 10, 20, 30, 40, 50, 60, 70, 80};
    Pixels out;
    int w = 0, h = 0;
    plat::half_size(src.data(), 3, 3, 1, out, w, h);
    ASSERT_EQ(w, 1);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(out, Pixels{40});
    // 5 x 1: columns {0,1} and {2,3,4}.
    const Pixels row = {0, 2, 4, 6, 8};
    plat::half_size(row.data(), 5, 1, 1, out, w, h);
    ASSERT_EQ(w, 2);
    EXPECT_EQ(out, (Pixels{1, 6}));
}

}  // namespace
