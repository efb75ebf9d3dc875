// The lagged-Fibonacci generator and its draws. The fixed sequences below were computed by an
// independent implementation of the same rules; the word counts matter as much as the values,
// because every later draw of a land generation depends on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "random/lfprng.h"

using lfprng::LaggedFibonacciPRNG;
using lfprng::WeightedIndex;

namespace {

// The generator advanced by `words` calls of next_u32, for comparing how much a draw consumed.
LaggedFibonacciPRNG advanced(LaggedFibonacciPRNG g, int words) {
    for (int i = 0; i < words; ++i) g.next_u32();
    return g;
}

bool same_state(const LaggedFibonacciPRNG& a, const LaggedFibonacciPRNG& b) {
    return a.index() == b.index() && a.state() == b.state();
}

}  // namespace

TEST(LaggedFibonacci, KnownSequencesFromSeeds) {
    struct Case {
        std::string seed;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"zbengine", {0x0e11767d, 0xbc63327b, 0x3f24c478, 0x8e876bf1, 0xec264f0e}},
        {"", {0x65dcf199, 0xfed113d4, 0xdbe9b729}},
        // A zero byte replaces its fill word, so it differs from the empty seed.
        {std::string(1, '\0'), {0x4a811a75, 0x592debbd, 0x6fdccdea}},
    };
    for (const auto& c : cases) {
        LaggedFibonacciPRNG g(c.seed);
        EXPECT_EQ(g.index(), 0u) << "seed size " << c.seed.size();
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(g.next_u32(), c.expected[i]) << "seed size " << c.seed.size() << " word " << i;
    }
}

TEST(LaggedFibonacci, SeedBytesAfterTheFiftyFourthAreIgnored) {
    std::string base(54, 'a');
    LaggedFibonacciPRNG a(base + "tail one"), b(base + "another tail"), c(base.substr(0, 53) + "b");
    for (int i = 0; i < 100; ++i) {
        uint32_t va = a.next_u32();
        EXPECT_EQ(va, b.next_u32());
        if (i == 0) {
            EXPECT_NE(va, c.next_u32());
        }
    }
}

TEST(LaggedFibonacci, NextU64CombinesBothStepsAndFillBytesUsesOneStepPerWord) {
    LaggedFibonacciPRNG g("zbengine");
    LaggedFibonacciPRNG copy = g;
    EXPECT_EQ(g.next_u64(), 0xb2a7cd990e11767dull);
    EXPECT_EQ(static_cast<uint32_t>(0xb2a7cd990e11767dull), copy.next_u32());
    EXPECT_TRUE(same_state(g, copy));
    EXPECT_EQ(g.next_u64(), 0xc045da64bc63327bull);

    // 10 bytes: two single steps, then two steps for the 2-byte tail.
    LaggedFibonacciPRNG f("zbengine");
    std::array<uint8_t, 10> bytes{};
    EXPECT_TRUE(f.try_fill_bytes(bytes));
    const std::array<uint8_t, 10> expected{0x99, 0xcd, 0xa7, 0xb2, 0x7d, 0x76, 0x11, 0x0e, 0x7b, 0x32};
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(same_state(f, advanced(LaggedFibonacciPRNG("zbengine"), 2)));
    EXPECT_EQ(f.index(), 4u);
}

// A run of words gives the words of next_u32 and leaves the generator where as many calls leave
// it, for runs ending before, on and after the ends of the blocks it makes ahead, from every
// place of the ring; its range draws take the same words as the generator's.
TEST(LaggedFibonacci, WordRunTakesTheWordsOfNextU32) {
    for (const int start : {0, 1, 31, 63}) {
        for (const int words : {0, 1, 2, 223, 224, 225, 447, 448, 449, 1000}) {
            LaggedFibonacciPRNG g("run");
            g = advanced(g, start);
            LaggedFibonacciPRNG plain = g;
            {
                lfprng::WordRun run(g);
                for (int i = 0; i < words; ++i) ASSERT_EQ(run.next_u32(), plain.next_u32()) << start << " " << i;
            }
            EXPECT_TRUE(same_state(g, plain)) << start << " " << words;
        }
    }
    LaggedFibonacciPRNG g("range"), plain = g;
    {
        lfprng::WordRun run(g);
        for (uint32_t r = 1; r < 2000; ++r) ASSERT_EQ(run.random_range_u32(3, 3 + r), plain.random_range_u32(3, 3 + r));
    }
    EXPECT_TRUE(same_state(g, plain));
}

TEST(LaggedFibonacci, RangeDrawsGiveKnownValuesAndConsumeKnownWords) {
    struct Draw {
        int32_t value;
        int words;
    };
    // Half-open 10 .. 16 (r = 7) and -5 .. 4 (r = 10, signed bounds), drawn in sequence.
    const Draw unsigned_draws[] = {{10, 1}, {15, 1}, {11, 1}, {16, 2}, {14, 2}, {11, 1}, {15, 1}, {14, 1}};
    const Draw signed_draws[] = {{-5, 1}, {2, 1}, {-3, 1}, {0, 1}, {4, 1}, {1, 2}, {-5, 4}, {-3, 1}};
    LaggedFibonacciPRNG u("zbengine"), s("zbengine");
    for (const auto& d : unsigned_draws) {
        LaggedFibonacciPRNG expected_after = advanced(u, d.words);
        EXPECT_EQ(u.random_range_u32(10, 17), static_cast<uint32_t>(d.value));
        EXPECT_TRUE(same_state(u, expected_after));
    }
    for (const auto& d : signed_draws) {
        LaggedFibonacciPRNG expected_after = advanced(s, d.words);
        EXPECT_EQ(s.random_range_i32(-5, 5), d.value);
        EXPECT_TRUE(same_state(s, expected_after));
    }
}

TEST(LaggedFibonacci, SingleValueRangesRejectTheUpperHalfOfWords) {
    // r = 1: zone is 2^31 - 1, so words are drawn until one below 2^31 comes.
    for (int seed = 0; seed < 20; ++seed) {
        LaggedFibonacciPRNG half_open(std::to_string(seed)), inclusive(std::to_string(seed));
        LaggedFibonacciPRNG probe(std::to_string(seed));
        while (probe.next_u32() >= 0x80000000u) {
        }
        EXPECT_EQ(half_open.random_range_u32(0, 1), 0u);
        EXPECT_EQ(inclusive.random_range_inclusive_i32(5, 5), 5);
        EXPECT_TRUE(same_state(half_open, probe));
        EXPECT_TRUE(same_state(inclusive, probe));
    }
}

TEST(LaggedFibonacci, RangeZoneForThreeRejectsTheTopQuarter) {
    // r = 3: zone 0xBFFFFFFF on the low half of v * 3.
    for (int seed = 0; seed < 50; ++seed) {
        LaggedFibonacciPRNG g(std::to_string(seed)), probe(std::to_string(seed));
        uint64_t p;
        do {
            p = static_cast<uint64_t>(probe.next_u32()) * 3;
        } while (static_cast<uint32_t>(p) > 0xBFFFFFFFu);
        EXPECT_EQ(g.random_range_u32(7, 10), 7 + static_cast<uint32_t>(p >> 32));
        EXPECT_TRUE(same_state(g, probe));
    }
}

TEST(LaggedFibonacci, WholeSpanInclusiveDrawTakesOneWord) {
    LaggedFibonacciPRNG g("span"), probe("span");
    EXPECT_EQ(g.random_range_inclusive_i32(INT32_MIN, INT32_MAX), static_cast<int32_t>(probe.next_u32()));
    EXPECT_TRUE(same_state(g, probe));
}

TEST(LaggedFibonacci, WideRangesUseSixtyFourBitWords) {
    // r = 2^40 + 5: zone = (r << 23) - 1, compared with the low 64 bits of a 128-bit product.
    const uint64_t r = (uint64_t{1} << 40) + 5;
    const uint64_t zone = (r << 23) - 1;
    for (int seed = 0; seed < 30; ++seed) {
        LaggedFibonacciPRNG g("wide" + std::to_string(seed)), probe("wide" + std::to_string(seed));
        unsigned __int128 p;
        do {
            p = static_cast<unsigned __int128>(probe.next_u64()) * r;
        } while (static_cast<uint64_t>(p) > zone);
        EXPECT_EQ(g.random_range_u64(3, 3 + r), 3 + static_cast<uint64_t>(p >> 64));
        EXPECT_TRUE(same_state(g, probe));
    }
}

TEST(LaggedFibonacci, ChooseDrawsNothingForAnEmptyList) {
    LaggedFibonacciPRNG g("choose"), untouched("choose");
    EXPECT_FALSE(g.choose_index(0).has_value());
    EXPECT_EQ(g.choose(std::span<int>()), nullptr);
    EXPECT_TRUE(same_state(g, untouched));

    std::array<int, 7> items{0, 1, 2, 3, 4, 5, 6};
    LaggedFibonacciPRNG ranged("choose");
    for (int i = 0; i < 20; ++i) {
        int* chosen = g.choose(std::span<int>(items));
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(static_cast<uint32_t>(*chosen), ranged.random_range_u32(0, 7));
    }
}

TEST(LaggedFibonacci, WeightedChoiceFollowsWeightsAndKnownSequence) {
    auto w = WeightedIndex::create(std::array<uint32_t, 5>{5, 1, 7, 2, 9});
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->total(), 24u);
    LaggedFibonacciPRNG g("zbengine");
    const std::size_t expected[] = {0, 4, 1, 3, 4, 2, 4, 0, 4, 4};
    for (std::size_t e : expected) EXPECT_EQ(w->sample(g), e);

    auto sparse = WeightedIndex::create(std::array<uint32_t, 4>{0, 3, 0, 1});
    ASSERT_TRUE(sparse.has_value());
    LaggedFibonacciPRNG h("sparse");
    int counts[4] = {};
    for (int i = 0; i < 2000; ++i) ++counts[sparse->sample(h)];
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    EXPECT_GT(counts[1], counts[3]);

    auto single = WeightedIndex::create(std::array<uint32_t, 1>{1});
    ASSERT_TRUE(single.has_value());
    LaggedFibonacciPRNG one("one"), probe("one");
    EXPECT_EQ(single->sample(one), 0u);
    probe.next_u32();
    EXPECT_TRUE(same_state(one, probe));
}

// The weighted choice rejects exactly (2^32 - W) mod W of the low halves of v * W and then counts
// the cumulative sums at or below the high half; totals and sums wrap modulo 2^32.
TEST(LaggedFibonacci, WeightedChoiceRejectsByTheExactCount) {
    const std::vector<uint32_t> weight_sets[] = {
        {0x80000000u, 0x40000000u},  // W = 3 * 2^30: a quarter of the words is rejected
        {3, 0, 0x60000000u, 1},
        {0xFFFFFFFFu, 2, 5},  // the partial sums wrap: 0xFFFFFFFF, then 1
    };
    for (const auto& weights : weight_sets) {
        const auto w = WeightedIndex::create(weights);
        ASSERT_TRUE(w.has_value());
        std::vector<uint32_t> sums;
        uint32_t total = 0;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            total += weights[i];
            if (i + 1 < weights.size()) sums.push_back(total);
        }
        const uint32_t zone = 0xFFFFFFFFu - (0u - total) % total;
        for (int seed = 0; seed < 40; ++seed) {
            LaggedFibonacciPRNG g("weighted" + std::to_string(seed)), probe("weighted" + std::to_string(seed));
            uint64_t p;
            do {
                p = static_cast<uint64_t>(probe.next_u32()) * total;
            } while (static_cast<uint32_t>(p) > zone);
            const uint32_t u = static_cast<uint32_t>(p >> 32);
            const auto expected = std::count_if(sums.begin(), sums.end(), [u](uint32_t c) { return c <= u; });
            EXPECT_EQ(w->sample(g), static_cast<std::size_t>(expected)) << weights[0] << " seed " << seed;
            EXPECT_TRUE(same_state(g, probe)) << weights[0] << " seed " << seed;
        }
    }
}

TEST(LaggedFibonacci, WeightedChoiceRefusesNoWeightsAndZeroTotal) {
    EXPECT_FALSE(WeightedIndex::create(std::span<const uint32_t>()).has_value());
    EXPECT_FALSE(WeightedIndex::create(std::array<uint32_t, 3>{0, 0, 0}).has_value());
    // The total is taken modulo 2^32: weights that wrap to zero are refused too.
    EXPECT_FALSE(WeightedIndex::create(std::array<uint32_t, 2>{0x80000000u, 0x80000000u}).has_value());
}

TEST(LaggedFibonacciDeathTest, EmptyRangeStopsInsteadOfDrawing) {
    LaggedFibonacciPRNG g("empty");
    EXPECT_EXIT(g.random_range_u32(4, 4), ::testing::KilledBySignal(SIGABRT), "empty range");
    EXPECT_EXIT(g.random_range_u64(9, 9), ::testing::KilledBySignal(SIGABRT), "empty range");
}
