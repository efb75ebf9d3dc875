// The Perlin-noise generator: the fade table, gradients and noise in integers, the permutation
// shuffle, the hog limits and thresholds of the settings, what stays of floating land, bad input,
// and golden digests that pin the whole land.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>

#include "core/random.h"
#include "land_fixture.h"
#include "terrain/land_gen.h"
#include "terrain/outline.h"
#include "terrain/perlin_gen.h"

namespace {

TEST(PerlinFade, RisesFromZeroTo4095AlongTheSmoothStep) {
    EXPECT_EQ(PerlinFade[0], 0);
    EXPECT_EQ(PerlinFade[64], 424);    // 4096 * f(1/4) = 424 exactly
    EXPECT_EQ(PerlinFade[128], 2048);  // f(1/2) = 1/2
    EXPECT_EQ(PerlinFade[192], 3672);
    EXPECT_EQ(PerlinFade[248], 4094);
    for (int I = 249; I < 256; ++I) EXPECT_EQ(PerlinFade[I], 4095) << I;
    EXPECT_TRUE(std::is_sorted(PerlinFade.begin(), PerlinFade.end()));
}

TEST(PerlinGradient, PicksAndSignsTheCornerOffsetsByTheLowFourBits) {
    // U0 = 3, V0 = 5: each hash value gives one signed sum.
    const int32_t Expected[16] = {8, 2, -2, -8, 3, -3, 3, -3, 5, -5, 5, -5, 8, -5, 2, -5};
    for (uint32_t H = 0; H < 16; ++H) {
        EXPECT_EQ(PerlinGradient(H, 3, 5), Expected[H]) << H;
        EXPECT_EQ(PerlinGradient(H + 32, 3, 5), Expected[H]) << "only the low four bits count";
    }
}

TEST(PerlinSettings, ThresholdAndScaleFollowTheFeatureSizeAndFilter) {
    struct TCase {
        int32_t Feature;
        uint32_t Filter;
        int32_t Threshold;
        int64_t Scale;
    } Cases[] = {
        {12, 0, 56, 1644000}, {12, 1, 56, 1096000}, {12, 5, 56, 548000}, {1, 3, 85, 2700000},  // 100, clamped
        {25, 2, 15, 132000},                                                                   // 4, raised
        {22, 4, 16, 456000},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(PerlinThreshold(C.Feature), C.Threshold) << C.Feature;
        EXPECT_EQ(PerlinScale(C.Feature, C.Filter), C.Scale) << C.Feature << " " << C.Filter;
    }
}

TEST(PerlinLevel, TiltsTheNoiseAndPushesDownTheOuterColumns) {
    struct TCase {
        int32_t X, Y, N, Level;
    } Cases[] = {
        {1000, 2047, 0, 31},  // (8188 - 8) / 256
        {1000, 2047, -2000, 39},
        {1000, 1000, 0, -17},                 // -4384 / 256 truncates toward zero
        {1000, 1000, 65536 - 4000 + 5, -32},  // the noise wraps round 65536
        {200, 2047, 0, 31},
        {199, 2047, 0, 30},  // the first pushed columns drop by one...
        {3896, 2047, 0, 31},
        {3897, 2047, 0, 30},
        {0, 2047, 0, -169},
        {4095, 2047, 0, -168},  // ...the outermost by 200 and 199
    };
    for (const TCase& C : Cases) EXPECT_EQ(PerlinLevel(C.X, C.Y, C.N), C.Level) << C.X << "," << C.Y << " " << C.N;
}

class PerlinNoiseTest : public ::testing::Test {
  protected:
    void TearDown() override { PerlinPerm.fill(0); }
};

TEST_F(PerlinNoiseTest, IsZeroOnLatticePointsAndInterpolatesBetweenThem) {
    PerlinPerm.fill(0);  // every corner hashes to 0: gradient U + V
    EXPECT_EQ(PerlinNoise2D(0, 0), 0);
    EXPECT_EQ(PerlinNoise2D(7 << 16, 3 << 16), 0);
    // A quarter down a cell: corners 16384 and -49152 mixed by fade(1/4) = 424 / 4096.
    EXPECT_EQ(PerlinNoise2D(16384, 0), 16384 - 6784);
    // Both fractions a quarter: the row mixes, then the column mix of the two row values.
    EXPECT_EQ(PerlinNoise2D(16384, 16384), 25984 - 6784);
    // Near a lattice point the fade is flat: the corner gradient alone.
    EXPECT_EQ(PerlinNoise2D(0x100, 0), 256);
}

// A row reuses the corner hashes while its columns stay in one lattice cell; columns that move
// to another cell, back again, or round the 256-cell wrap must get fresh ones.
TEST_F(PerlinNoiseTest, ARowGivesTheNoiseOfEachOfItsPoints) {
    SeedRandom("{row}", false);
    ShufflePerlinPermutation();
    const uint32_t Columns[] = {0x00001234, 0x00008000, 0x0000FFFF, 0x00010000, 0x00017777, 0x00004321,
                                0x00FF1000, 0x00FFF000, 0x01000010, 0x01000100, 0x00023456, 0x00023457};
    constexpr int32_t Count = static_cast<int32_t>(std::size(Columns));
    for (uint32_t R : {0u, 0x0003A000u, 0x00FFFFFFu, 0x12345678u}) {
        int32_t Row[Count];
        PerlinNoiseRow(R, Columns, Row, Count);
        for (int32_t I = 0; I < Count; ++I)
            EXPECT_EQ(Row[I], PerlinNoise2D(R, Columns[I])) << "row " << R << " column " << Columns[I];
    }
}

TEST(ShufflePerlinPermutation, GivesAPermutationRepeatedOnceFromTwoHundredAndFiftyFiveDraws) {
    SeedRandom("{perm}", false);
    for (int I = 0; I < 255; ++I) RandomBelow(2);
    const uint8_t RingAfter = RandomRingIndex();
    SeedRandom("{perm}", false);
    ShufflePerlinPermutation();
    EXPECT_EQ(RandomRingIndex(), RingAfter);
    std::array<uint32_t, 256> Sorted;
    std::copy_n(PerlinPerm.begin(), 256, Sorted.begin());
    std::sort(Sorted.begin(), Sorted.end());
    for (uint32_t I = 0; I < 256; ++I) EXPECT_EQ(Sorted[I], I);
    EXPECT_TRUE(std::equal(PerlinPerm.begin(), PerlinPerm.begin() + 256, PerlinPerm.begin() + 256));
    // A shuffle, not the starting order.
    int32_t InPlace = 0;
    for (uint32_t I = 0; I < 255; ++I) InPlace += PerlinPerm[I] == I + 1;
    EXPECT_LT(InPlace, 20);
}

class PerlinLandTest : public LandTest {
  protected:
    void SetUp() override {
        MakeLand(4096, 2048);
        cFeatureSize = 12;
        TemplateFilter = 0;
    }
    void Generate(uint32_t Filter, int32_t Feature, const char* Seed) {
        std::fill(LandCollision.Cells.begin(), LandCollision.Cells.end(), 0);
        TemplateFilter = Filter;
        cFeatureSize = Feature;
        SeedRandom(Seed, false);
        GeneratePerlinLand();
    }
};

TEST_F(PerlinLandTest, HogLimitsFollowTheFilterAndFeatureSizeRoundedDownToEven) {
    struct TCase {
        uint32_t Filter;
        int32_t Feature;
        uint32_t Before, Limit;
    } Cases[] =
        {
            {0, 12, 0, 22},  {1, 12, 0, 22}, {2, 12, 0, 22}, {0, 1, 0, 12},  {0, 25, 0, 24},
            {2, 3, 0, 16},   {3, 12, 0, 50}, {4, 12, 0, 44}, {5, 12, 0, 36}, {3, 25, 0, 32},
            {5, 1, 0, 48},   {6, 12, 7, 6},  // other filters keep the limit, still evened
            {7, 12, 10, 10},
        };
    for (const TCase& C : Cases) {
        MapHogLimit = C.Before;
        Generate(C.Filter, C.Feature, "{hogs}");
        EXPECT_EQ(MapHogLimit, C.Limit) << "filter " << C.Filter << " feature " << C.Feature;
    }
}

TEST_F(PerlinLandTest, SetsTheWholeLandAsThePlayAreaAndLeavesTheTopRowsAlone) {
    Fill(0, 0, 4095, 2047, 0x0101, 0);
    TemplateFilter = 3;
    SeedRandom("{top}", false);
    GeneratePerlinLand();
    for (int32_t Y = 0; Y < 500; Y += 17)
        for (int32_t X = 0; X < 4096; X += 31) ASSERT_EQ(LandCollision[Y][X], 0x0101);
    for (int32_t Y = 500; Y < 2048; Y += 7)
        for (int32_t X = 0; X < 4096; X += 13) {
            const uint16_t W = LandCollision[Y][X];
            ASSERT_TRUE(W == 0 || W == lfBasic) << X << "," << Y;
        }
    EXPECT_EQ(LeftX, 0);
    EXPECT_EQ(RightX, 4095);
    EXPECT_EQ(TopY, 0);
    EXPECT_EQ(playWidth, 4096);
    EXPECT_EQ(playHeight, 2048);
    EXPECT_FALSE(LandBorderActive);
}

// Counts land cells that a fill from the bottom row does not reach.
int64_t FloatingLand() {
    for (int32_t X = 0; X < LAND_WIDTH; ++X)
        if (LandCollision[LAND_HEIGHT - 1][X] == lfBasic) FillLand(X, LAND_HEIGHT - 1, 0, 0x0400);
    return std::count(LandCollision.Cells.begin(), LandCollision.Cells.end(), lfBasic);
}

TEST_F(PerlinLandTest, LowFiltersKeepOnlyLandJoinedToTheBottomHighFiltersKeepIslands) {
    for (uint32_t Filter : {0u, 1u, 2u}) {
        Generate(Filter, 12, "{float}");
        EXPECT_GT(std::count(LandCollision.Cells.begin(), LandCollision.Cells.end(), lfBasic), 100000);
        EXPECT_EQ(std::count(LandCollision.Cells.begin(), LandCollision.Cells.end(), 127), 0);
        EXPECT_EQ(FloatingLand(), 0) << "filter " << Filter;
    }
    for (uint32_t Filter : {3u, 5u}) {
        Generate(Filter, 12, "{float}");
        EXPECT_GT(FloatingLand(), 10000) << "filter " << Filter;
    }
}

TEST_F(PerlinLandTest, TheLandFallsAwayAtTheLeftAndRightEdges) {
    Generate(3, 12, "{edges}");
    auto Solid = [](int32_t X0, int32_t X1) {
        int64_t N = 0;
        for (int32_t Y = 500; Y < 2048; ++Y)
            for (int32_t X = X0; X <= X1; ++X) N += LandCollision[Y][X] != 0;
        return N;
    };
    // Pushed down by 160 and more, the outer columns hold land only where the noise peaks.
    EXPECT_GT(Solid(2000, 2040), 10000);
    EXPECT_LT(Solid(0, 40) * 10, Solid(2000, 2040));
    EXPECT_LT(Solid(4055, 4095) * 10, Solid(2000, 2040));
}

TEST_F(PerlinLandTest, SameSeedSameLand) {
    Generate(1, 12, "{again}");
    const uint32_t First = CollisionDigest();
    Generate(1, 12, "{again}");
    EXPECT_EQ(CollisionDigest(), First);
    Generate(1, 12, "{another}");
    EXPECT_NE(CollisionDigest(), First);
}

TEST_F(PerlinLandTest, GoldenDigests) {
    struct TCase {
        uint32_t Filter;
        int32_t Feature;
        const char* Seed;
        uint32_t Digest;
    } Cases[] = {
        {0, 12, "{perlin-1}", 2992058596u}, {1, 1, "{perlin-2}", 307362209u},  {2, 25, "{perlin-3}", 1528421562u},
        {3, 12, "{perlin-4}", 1798725689u}, {4, 6, "{perlin-5}", 2288431534u}, {5, 18, "{perlin-6}", 4115457819u},
    };
    // The same lands from the four-column rows and, where the machine has them, the eight-column
    // ones.
    const bool Machine = PerlinUseAvx2;
    for (const bool Wide : {false, true}) {
        if (Wide && !Machine) continue;
        PerlinUseAvx2 = Wide;
        for (const TCase& C : Cases) {
            Generate(C.Filter, C.Feature, C.Seed);
            EXPECT_EQ(CollisionDigest(), C.Digest) << "filter " << C.Filter << " feature " << C.Feature << " " << Wide;
        }
    }
    PerlinUseAvx2 = Machine;
}

using PerlinLandDeathTest = PerlinLandTest;

TEST_F(PerlinLandDeathTest, FeatureSizesOutsideTheirRangeAndSmallLandsAreClearErrors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int32_t Feature : {0, 26, 40}) {
        cFeatureSize = Feature;
        EXPECT_EXIT(GeneratePerlinLand(), FailedExit, "Perlin land: feature size [0-9]+ is outside 1 to 25");
    }
    cFeatureSize = 12;
    MakeLand(2048, 1024);
    EXPECT_EXIT(GeneratePerlinLand(), FailedExit, "Perlin land: the land is smaller than 4096 x 2048");
}

}  // namespace
