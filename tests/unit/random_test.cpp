// Chance: results stay inside the asked range, spread evenly, replay exactly
// for a seed on every platform, and queued results come first.
#include "platform/services/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

using plat::Random;

namespace {

std::vector<int> draws(Random& r, int n, int lo = 0, int hi = 1000000) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.range(lo, hi));
    return out;
}

TEST(Random, RangeIsInclusiveAndNeverOutside) {
    struct Case {
        int lo, hi;
    } cases[] = {{0, 1}, {1, 6}, {-3, 3}, {5, 5}, {-10, -7}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 2}};
    Random r;
    r.seed(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::map<int, int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            ++seen[v];
        }
        EXPECT_EQ(seen.size(), size_t(int64_t(c.hi) - c.lo + 1));  // both ends reached
    }
}

TEST(Random, WholeIntRangeAndSwappedBounds) {
    Random r;
    r.seed(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    for (int i = 0; i < 200; ++i) {
        int v = r.range(10, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 10);
    }
}

TEST(Random, RoughlyUniform) {
    // Chi-square over 10 buckets (9 degrees of freedom); 40 is far beyond
    // any honest fluctuation (p < 1e-5), while a skewed mapping lands way above.
    for (auto [lo, hi] : {std::pair{0, 9}, std::pair{-50, 49}, std::pair{0, 2999999}}) {
        Random r;
        r.seed(20261230);
        const int n = 100000, buckets = 10;
        std::vector<int> count(buckets);
        const int64_t span = int64_t(hi) - lo + 1;
        for (int i = 0; i < n; ++i) ++count[size_t((int64_t(r.range(lo, hi)) - lo) * buckets / span)];
        double chi2 = 0, expected = double(n) / buckets;
        for (int c : count) chi2 += (c - expected) * (c - expected) / expected;
        EXPECT_LT(chi2, 40.0) << lo << ".." << hi;
    }
}

TEST(Random, SameSeedSameSequence) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    EXPECT_EQ(draws(a, 500), draws(b, 500));
    b.seed(43);
    a.seed(42);
    EXPECT_NE(draws(a, 50), draws(b, 50));
}

// The sequence for a seed is part of the game: a replay recorded on one
// platform must replay on another. It is pinned to the standard engine, whose
// output the C++ standard fixes, and to a plain remainder (the rejected draws
// are rarer than 1 in 2^32 for these ranges, so none occur here).
TEST(Random, SequenceIsFixedByTheStandardEngine) {
    for (auto [lo, hi] : {std::pair{0, 15}, std::pair{1, 6}, std::pair{-100, 250}, std::pair{0, 999999}}) {
        Random r;
        r.seed(7);
        std::mt19937_64 reference(7);
        const uint64_t span = uint64_t(int64_t(hi) - lo + 1);
        for (int i = 0; i < 1000; ++i) {
            int expected = int(lo + int64_t(reference() % span));
            ASSERT_EQ(r.range(lo, hi), expected) << "draw " << i << " of " << lo << ".." << hi;
        }
    }
    // The draws a seed-7 replay starts with, written down: a different
    // engine or mapping would replay every recorded game differently.
    Random r;
    r.seed(7);
    std::vector<int> first;
    for (int i = 0; i < 10; ++i) first.push_back(r.range(0, 99));
    EXPECT_EQ(first, (std::vector<int>{15, 50, 78, 46, 21, 28, 9, 18, 81, 40}));
}

TEST(Random, ForcedSeedWinsOverTheClock) {
    Random expected;
    expected.seed(1234);
    const auto reference = draws(expected, 20);

    Random r;
    r.force_seed(1234);
    EXPECT_EQ(draws(r, 20), reference);  // forcing seeds at once
    r.reseed_from_clock();
    EXPECT_EQ(draws(r, 20), reference);  // and again at every reseed
    r.reseed_from_clock();
    EXPECT_EQ(draws(r, 20), reference);

    r.seed(5);  // an explicit seed is honoured as given
    Random five;
    five.seed(5);
    EXPECT_EQ(draws(r, 20), draws(five, 20));

    r.force_seed(std::nullopt);
    r.reseed_from_clock();
    EXPECT_NE(draws(r, 20), reference);
}

TEST(Random, ClockReseedsDiffer) {
    Random a, b;
    EXPECT_NE(draws(a, 8), draws(b, 8));
    a.reseed_from_clock();
    auto first = draws(a, 8);
    a.reseed_from_clock();
    EXPECT_NE(draws(a, 8), first);
}

TEST(Random, QueuedValuesComeFirstClamped) {
    Random r;
    r.seed(11);
    r.queue({3, 100, -5});
    r.queue({7});
    EXPECT_EQ(r.queued(), 4u);
    EXPECT_EQ(r.range(0, 10), 3);
    EXPECT_EQ(r.range(0, 10), 10);  // 100 clamped to the top
    EXPECT_EQ(r.queued(), 2u);
    EXPECT_EQ(r.range(0, 10), 0);   // -5 clamped to the bottom
    EXPECT_EQ(r.range(8, 9), 8);    // clamped to this draw's range
    EXPECT_EQ(r.queued(), 0u);

    // The queue didn't consume random draws: what follows is the seed's sequence.
    Random plain;
    plain.seed(11);
    EXPECT_EQ(draws(r, 30, 0, 10), draws(plain, 30, 0, 10));
}

}  // namespace
