// Shared random generator: reference outputs, bounds, reproducibility, spread.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "platform/core/Random.h"

using namespace engine;

// Checks a generator whose state is shared by all callers: its raw output, seeding, saved state,
// ranges and spread. Each test seeds it first, so the draws do not depend on test order and the
// statistical limits give the same result on every run.
TEST(Random, matches_the_published_pcg32_reference_sequence) {
    // pcg32 demo output for seed 42, sequence 54.
    Random::Seed(42, 54);
    const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t e : expected) EXPECT_EQ(Random::Next(), e);
}

TEST(Random, the_same_seed_replays_and_another_seed_does_not) {
    auto draw = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<float> v;
        // Even steps draw through the int overload and odd steps through the float one, so the
        // replay covers a mix of both.
        for (int i = 0; i < 20; ++i) v.push_back(i % 2 ? Random::Range(0.0f, 1.0f) : static_cast<float>(Random::Range(0, 1000)));
        return v;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));

    Random::Seed(3);
    Random::Next();
    const Random::State saved = Random::state();
    const uint32_t next = Random::Next();
    Random::SetState(saved);
    EXPECT_EQ(Random::Next(), next);
}

TEST(Random, integer_range_excludes_the_upper_bound) {
    struct Case {
        int a, b, lo, hi;
    };
    // Each row holds the two arguments, then the smallest and largest result expected. {0, 26}
    // gives 0 to 25, while an empty or reversed range such as {7, 3} always gives the first
    // argument.
    const Case cases[] = {{0, 1, 0, 0},           {5, 5, 5, 5},         {7, 3, 7, 7},
                          {-3, 3, -3, 2},         {0, 26, 0, 25},       {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
                          {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1}};
    Random::Seed(11);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.a, c.b);
            ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
            ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
            seen.insert(v);
        }
        // Computed in 64 bits, because the INT_MIN to INT_MAX row has a width that overflows int.
        const int64_t width = int64_t(c.hi) - c.lo + 1;
        // Only narrow ranges can be covered fully; with 2000 draws over at most 26 values, a miss
        // is very unlikely.
        if (width < 30) {
            EXPECT_EQ(static_cast<int64_t>(seen.size()), width) << "every value occurs";
        }
    }
}

TEST(Random, float_range_stays_within_its_bounds_in_either_order) {
    Random::Seed(5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    // Each starts at the opposite end, so the draws must pull lo down and hi up.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::Range(5.0f, -1.0f);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 5.0f);
        float u = Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}

TEST(Random, integers_spread_evenly) {
    Random::Seed(99);
    const int kBuckets = 10, kDraws = 100000;
    int counts[kBuckets] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(0, kBuckets)];
    double chi2 = 0;
    // Each bucket expects 10000 draws. A count of 10100 is off by 100 and adds 100 * 100 / 10000 =
    // 1 to the sum.
    for (int c : counts) chi2 += (c - kDraws / kBuckets) * double(c - kDraws / kBuckets) / (kDraws / kBuckets);
    EXPECT_LT(chi2, 27.9) << "chi-square, 9 degrees of freedom, p = 0.001";
}
