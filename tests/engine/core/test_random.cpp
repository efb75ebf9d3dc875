// The deterministic generator, Adler-32 and the cosmetic source. The expected sequences were
// worked out by hand-running the ring rules (seeding, 2048 discarded steps, lags 24 and 55)
// outside the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/random.h"

namespace {

std::vector<uint32_t> Draws(uint32_t Bound, int Count) {
    std::vector<uint32_t> V;
    for (int I = 0; I < Count; ++I) V.push_back(RandomBelow(Bound));
    return V;
}

struct TSeedCase {
    const char* Seed;
    bool StopAtBar;
    std::vector<uint32_t> Wide;      // five draws below 0xFFFFFFFF
    std::vector<uint32_t> Below100;  // the five draws after them, below 100
};

TEST(RandomGenerator, KnownSequencesForSeeds) {
    const TSeedCase Cases[] = {
        {"", false, {1198029677, 492095972, 1243991613, 1198036009, 1667829037}, {72, 27, 44, 1, 31}},
        {"{a1b2c3d4-e5f6-7890-abcd-ef1234567890}",
         false,
         {2048130330, 604756008, 659286804, 1989110052, 627614212},
         {61, 53, 4, 75, 83}},
        {"zbengine", true, {1373954662, 1489504637, 876315578, 2053658990, 1854366791}, {31, 24, 12, 49, 38}},
    };
    for (const auto& C : Cases)
        // The same seed twice in a row: the second seeding starts from the ring the first left,
        // drawn from and mixed into.
        for (int Round = 0; Round < 2; ++Round) {
            SCOPED_TRACE(std::string(C.Seed) + (Round == 0 ? "" : ", again"));
            // Stale ring entries from earlier draws must not leak into a fresh seeding.
            for (int I = 0; I < 100; ++I) MixIntoRandom(0xDEADBEEF + I);
            SeedRandom(C.Seed, C.StopAtBar);
            EXPECT_EQ(RandomRingIndex(), 54);
            EXPECT_EQ(Draws(0xFFFFFFFF, 5), C.Wide);
            EXPECT_EQ(Draws(100, 5), C.Below100);
        }
}

TEST(RandomGenerator, SeedTextRules) {
    const std::string Base(54, 'q');
    SeedRandom(Base + "first tail", false);
    const auto A = Draws(0xFFFFFFFF, 8);
    SeedRandom(Base + "another, longer tail", false);
    EXPECT_EQ(Draws(0xFFFFFFFF, 8), A) << "only the first 54 characters count";

    SeedRandom("seed", false);
    const auto Plain = Draws(1000000, 8);
    SeedRandom("seed|script part", true);
    EXPECT_EQ(Draws(1000000, 8), Plain) << "StopAtBar ignores the text from the bar on";
    SeedRandom("seed|script part", false);
    EXPECT_NE(Draws(1000000, 8), Plain) << "without StopAtBar the bar and tail count";

    // A bar beyond the 54th character is never seen.
    SeedRandom(Base + "|x", true);
    const auto Long = Draws(1000, 4);
    SeedRandom(Base, false);
    EXPECT_EQ(Draws(1000, 4), Long);
}

TEST(RandomGenerator, DrawsAdvanceTheRingByTheirStepCount) {
    SeedRandom("zbengine", false);
    EXPECT_EQ(RandomBelow(1), 0u);
    EXPECT_EQ(RandomRingIndex(), 56) << "RandomBelow takes two steps even for a bound of 1";

    SeedRandom("zbengine", false);
    const zbFloat F = RandomFraction();
    EXPECT_FALSE(F.IsNeg);
    EXPECT_EQ(F.Magnitude, 1373954662u) << "the second step's value is the raw magnitude";
    EXPECT_EQ(RandomRingIndex(), 56);

    // RandomSign takes one step and copies its bit 0; the magnitude is untouched, zero included.
    const zbFloat Signed = RandomSign(zbFloatRaw(0, false));
    EXPECT_EQ(RandomRingIndex(), 57);
    EXPECT_TRUE(Signed.IsNeg);
    EXPECT_EQ(Signed.Magnitude, 0u);
    const zbFloat Odd = zbFloatRaw(0x123456789ABCDEF0ull, true);
    for (int I = 0; I < 64; ++I) EXPECT_EQ(RandomSign(Odd).Magnitude, Odd.Magnitude);
}

TEST(RandomGenerator, FractionStaysBelowOneHalfAndSignsMix) {
    SeedRandom("fractions", false);
    int Negatives = 0;
    for (int I = 0; I < 20000; ++I) {
        const zbFloat F = RandomFraction();
        ASSERT_FALSE(F.IsNeg);
        ASSERT_LT(F.Magnitude, 0x80000000u);
        if (RandomSign(zb_1).IsNeg) ++Negatives;
    }
    EXPECT_GT(Negatives, 9000);
    EXPECT_LT(Negatives, 11000);
}

TEST(RandomGenerator, MixIntoRandomShiftsLaterDraws) {
    SeedRandom("zbengine", false);
    MixIntoRandom(0x12345678);
    MixIntoRandom(0);
    EXPECT_EQ(RandomRingIndex(), 56);
    EXPECT_EQ(Draws(1000, 4), (std::vector<uint32_t>{637, 578, 990, 791}));

    // Mixing zero changes no entry but still moves the index, so every later draw shifts.
    SeedRandom("zbengine", false);
    const auto Plain = Draws(0xFFFFFFFF, 6);
    SeedRandom("zbengine", false);
    MixIntoRandom(0);
    EXPECT_NE(Draws(0xFFFFFFFF, 6), Plain);

    // A mixed entry may carry the top bit; the next step written there masks it again.
    SeedRandom("zbengine", false);
    MixIntoRandom(0x80000000u);
    EXPECT_GE(RandomRingEntry(55), 0x80000000u);
    for (int I = 0; I < 64; ++I) RandomFraction();
    for (int I = 0; I < 64; ++I) EXPECT_LT(RandomRingEntry(I), 0x80000000u) << I;
}

TEST(RandomGenerator, ZeroBoundIsReportedNotFatal) {
    SeedRandom("zbengine", false);
    EXPECT_EQ(RandomBelow(0), 0u);
    EXPECT_TRUE(NoFatalError);
    EXPECT_EQ(RandomRingIndex(), 56) << "a refused draw keeps the step count of a normal one";
    // The sequence goes on as if a normal draw had happened.
    EXPECT_EQ(RandomBelow(0xFFFFFFFF), 1489504637u);
}

TEST(Adler32, MatchesReferenceForAnySplit) {
    std::vector<uint8_t> Pattern(100000);
    for (std::size_t I = 0; I < Pattern.size(); ++I) Pattern[I] = static_cast<uint8_t>(I * 7 + 3);
    const std::vector<uint8_t> Ones(20000, 0xFF);  // worst case for the block reduction
    const std::string Word = "Wikipedia";

    struct TCase {
        const uint8_t* Data;
        int32_t Len;
        uint32_t Start, Expected;
    } Cases[] = {
        {reinterpret_cast<const uint8_t*>(Word.data()), 9, 1, 0x11E60398},
        {Pattern.data(), 100000, 1, 0x2DFB940F},
        {Ones.data(), 20000, 1, 0x9F51D664},
        {reinterpret_cast<const uint8_t*>("abc"), 3, 0x12345678, 0x17F5579E},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Adler32Update(C.Start, C.Data, C.Len), C.Expected);
        for (int32_t Split : {1, 3853, 3854, 3855, C.Len / 2, C.Len - 1}) {
            if (Split <= 0 || Split >= C.Len) continue;
            const uint32_t Head = Adler32Update(C.Start, C.Data, Split);
            EXPECT_EQ(Adler32Update(Head, C.Data + Split, C.Len - Split), C.Expected) << "split at " << Split;
        }
    }
    EXPECT_EQ(Adler32Update(0xCAFEBABE, Pattern.data(), 0), 0xCAFEBABEu);
    EXPECT_EQ(Adler32Update(0xCAFEBABE, Pattern.data(), -5), 0xCAFEBABEu);
    EXPECT_EQ(Adler32Update(1, nullptr, 0), 1u);
}

TEST(CosmeticRandom, StaysInRangeAndLeavesTheGameRingAlone) {
    SeedRandom("zbengine", false);
    SeedCosmeticRandom(12345);
    bool Seen[10] = {};
    for (int I = 0; I < 2000; ++I) {
        const uint32_t V = CosmeticRandom(10);
        ASSERT_LT(V, 10u);
        Seen[V] = true;
        ASSERT_LT(CosmeticRandom64(uint64_t{1} << 40), uint64_t{1} << 40);
    }
    for (bool S : Seen) EXPECT_TRUE(S);
    EXPECT_EQ(CosmeticRandom(0), 0u);
    EXPECT_EQ(CosmeticRandom64(0), 0u);
    EXPECT_EQ(CosmeticRandom(1), 0u);
    EXPECT_EQ(RandomRingIndex(), 54);
    EXPECT_EQ(RandomBelow(0xFFFFFFFF), 1373954662u) << "cosmetic draws must not touch the ring";
}

}  // namespace
