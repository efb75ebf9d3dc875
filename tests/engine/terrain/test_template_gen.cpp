// The template generator: the split point of one edge, the subdivision pass, the draw order,
// mirroring, shifting, inversion, bad input, and golden digests that pin the whole land.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/random.h"
#include "land_fixture.h"
#include "terrain/land_gen.h"
#include "terrain/template_gen.h"
#include "terrain/templates.h"

namespace {

constexpr TTemplateRect Brk{OutlineBreakX, 0, 1, 1};

class SplitTest : public LandTest {
  protected:
    void SetUp() override {
        MakeLand(1024, 1024);
        OutlineMinDistance = 10;
        OutlineSpreadDivisor = 100;
        SeedRandom("{split}", false);
    }
    // The triangle (300,600) (700,600) (500,300) closed by a break, with Extra seeds behind it.
    void Triangle(const std::vector<TPoint>& Extra = {}) {
        Outline.Count = 0;
        for (TPoint P : {TPoint{300, 600}, TPoint{700, 600}, TPoint{500, 300}, TPoint{OutlineBreakX, 0}})
            Outline.Points[Outline.Count++] = P;
        for (size_t I = 0; I < Extra.size(); ++I) Outline.Points[Outline.Count + I] = Extra[I];
    }
    static TOutlinePoints Outline;
};
TOutlinePoints SplitTest::Outline;

TEST_F(SplitTest, EdgesTooShortOrTooCloseToTheBordersAreNotSplitAndDrawNothing) {
    struct TCase {
        const char* Name;
        TPoint P1, P2;
    } Cases[] = {
        {"shorter than three minimum distances", {400, 500}, {429, 500}},
        {"midpoint near the left side", {30, 400}, {30, 600}},
        {"midpoint near the right side", {1000, 400}, {1000, 600}},
        {"midpoint near the top", {400, 20}, {600, 20}},
        {"midpoint near the bottom", {400, 1000}, {600, 1000}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Outline.Count = 0;
        for (TPoint P : {C.P1, C.P2, TPoint{500, 200}, TPoint{OutlineBreakX, 0}}) Outline.Points[Outline.Count++] = P;
        const uint8_t Ring = RandomRingIndex();
        EXPECT_EQ(FindSplitPoint(0, 0, Outline), C.P1);
        EXPECT_EQ(RandomRingIndex(), Ring);
    }
}

TEST_F(SplitTest, TooLittleRoomGivesTheMidpointWithoutADraw) {
    Triangle();
    OutlineSpreadDivisor = 1000;  // the room is capped at a tenth of the edge: 40 on each side
    OutlineMinDistance = 40;      // but a split needs 2 * 40 + 10
    const uint8_t Ring = RandomRingIndex();
    EXPECT_EQ(FindSplitPoint(0, 0, Outline), (TPoint{500, 600}));
    EXPECT_EQ(RandomRingIndex(), Ring);
}

// Edge (300,600)-(700,600): ahead lies the apex 300 above, behind the bottom margin 384 below;
// the new point keeps the minimum distance from both.
TEST_F(SplitTest, TheNewPointLiesOnTheNormalWithinTheMeasuredRoom) {
    for (const char* Seed : {"{a}", "{b}", "{c}", "{d}", "{e}"}) {
        SeedRandom(Seed, false);
        const uint32_t R = RandomBelow(300 + 384 - 2 * 10);
        SeedRandom(Seed, false);
        Triangle();
        const TPoint P = FindSplitPoint(0, 0, Outline);
        EXPECT_EQ(P.X, 500);
        EXPECT_EQ(P.Y, 600 - (static_cast<int32_t>(R) + 10 - 384)) << Seed;
        EXPECT_GE(P.Y, 300 + 10);
        EXPECT_LE(P.Y, 1024 - 40 - 10);
    }
}

TEST_F(SplitTest, SeedPointsBesideTheEdgeBoundTheRoom) {
    // A seed just below the edge's midpoint: the new point may not go past it.
    Triangle({{500, 640}});
    for (const char* Seed : {"{a}", "{b}", "{c}", "{d}", "{e}", "{f}"}) {
        SeedRandom(Seed, false);
        const TPoint P = FindSplitPoint(0, 1, Outline);
        EXPECT_EQ(P.X, 500);
        EXPECT_GE(P.Y, 310);
        EXPECT_LE(P.Y, 640 - 10) << Seed;
    }
}

TEST_F(SplitTest, APassInsertsAfterEachSplitEdgeAndCarriesTheSeedsAlong) {
    Triangle({{111, 222}, {333, 444}});
    SubdivideTemplateEdges(2, Outline);
    // All three edges are long and away from the borders, so each gets one new point.
    ASSERT_EQ(Outline.Count, 7u);
    EXPECT_EQ(Outline.Points[0], (TPoint{300, 600}));
    EXPECT_EQ(Outline.Points[2], (TPoint{700, 600}));
    EXPECT_EQ(Outline.Points[4], (TPoint{500, 300}));
    EXPECT_TRUE(IsOutlineBreak(Outline.Points[6]));
    EXPECT_EQ(Outline.Points[7], (TPoint{111, 222}));
    EXPECT_EQ(Outline.Points[8], (TPoint{333, 444}));
}

TEST_F(SplitTest, AFullListTakesNoMorePoints) {
    // Only the seed room is left: the pass stops before it would overflow.
    Triangle();
    Outline.Count = OutlinePointsCapacity - 3;
    Outline.Points[Outline.Count - 4] = TPoint{300, 600};
    Outline.Points[Outline.Count - 3] = TPoint{700, 600};
    Outline.Points[Outline.Count - 2] = TPoint{500, 300};
    Outline.Points[Outline.Count - 1] = TPoint{OutlineBreakX, 0};
    for (uint32_t I = 0; I + 4 < Outline.Count; ++I) Outline.Points[I] = TPoint{OutlineBreakX, 0};
    const uint8_t Ring = RandomRingIndex();
    SubdivideTemplateEdges(3, Outline);
    EXPECT_EQ(Outline.Count, OutlinePointsCapacity - 3);
    EXPECT_EQ(RandomRingIndex(), Ring);
}

// A small hand-made template: a block of land on the right half and a fill seed on the left.
constexpr TTemplateRect BlockRects[] = {{600, 512, 1, 1}, {600, 60, 1, 1}, {960, 60, 1, 1}, {960, 512, 1, 1}, Brk};
constexpr TPoint BlockSeed[] = {{100, 300}};

TLandTemplate BlockTemplate(bool Mirror, bool Flip, bool Negative) {
    return TLandTemplate{BlockRects, 5, BlockSeed, 1, 512, 1024, Mirror, Flip, Negative, false, false, 4};
}

class TemplateGenTest : public LandTest {
  protected:
    void SetUp() override {
        MakeLand(64, 64);
        TemplateFilter = 0;
        cFeatureSize = 12;
        LandBorderActive = false;
    }
};

TEST_F(TemplateGenTest, TheSpreadDivisorIsTheFirstDrawAndTheFeatureSizeSetsTheMinimumDistance) {
    for (const auto& [Feature, MinDistance] : {std::pair{1, 10}, std::pair{12, 28}, std::pair{25, 88}}) {
        SeedRandom("{first}", false);
        const uint32_t Divisor = RandomBelow(21) + 100;
        SeedRandom("{first}", false);
        cFeatureSize = Feature;
        GenerateTemplateLand(LandTemplates[7]);
        EXPECT_EQ(OutlineMinDistance, MinDistance);
        EXPECT_EQ(OutlineSpreadDivisor, static_cast<int32_t>(Divisor));
    }
}

TEST_F(TemplateGenTest, SetsTheMapSettingsAndThePlayArea) {
    SeedRandom("{settings}", false);
    GenerateTemplateLand(LandTemplates[7]);
    EXPECT_EQ(LAND_WIDTH, 4096);
    EXPECT_EQ(LAND_HEIGHT, 2048);
    EXPECT_EQ(LeftX, 512);
    EXPECT_EQ(RightX, 3583);
    EXPECT_EQ(TopY, 624);
    EXPECT_EQ(playWidth, 3072);
    EXPECT_EQ(playHeight, 1424);
    EXPECT_EQ(MapHogLimit, 18u);
    EXPECT_TRUE(MapHasGirders);
    EXPECT_FALSE(LandBorderActive);
    GenerateTemplateLand(LandTemplates[40]);
    EXPECT_EQ(MapHogLimit, 8u);
    EXPECT_FALSE(MapHasGirders);
}

// Mirroring moves the seed along with the outline, so the seed's side is always the open one.
// Were the seed left behind, the mirrored land would be filled from inside and come out hollow,
// with the open side solid.
TEST_F(TemplateGenTest, MirroringMovesTheSeedsWithTheOutline) {
    bool SawLeft = false, SawRight = false;
    for (int I = 0; I < 12; ++I) {
        SCOPED_TRACE(I);
        SeedRandom("{mirror " + std::to_string(I) + "}", false);
        GenerateTemplateLand(BlockTemplate(true, false, false));
        int64_t Left = 0, Right = 0;
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X) (X < 512 ? Left : Right) += LandCollision[Y][X] != 0;
        const bool Mirrored = Left > Right;
        EXPECT_GT(Mirrored ? Left : Right, 50000);
        EXPECT_EQ(LandCollision[300][Mirrored ? 1023 - 100 : 100], 0);
        EXPECT_EQ(LandCollision[2][Mirrored ? 1023 - 20 : 20], 0);
        SawLeft |= Mirrored;
        SawRight |= !Mirrored;
    }
    EXPECT_TRUE(SawLeft);
    EXPECT_TRUE(SawRight);
}

TEST_F(TemplateGenTest, PointsAreShiftedUpForCavesOfNormalLandAndFlippedWithTheSeeds) {
    struct TCase {
        bool Flip, Negative;
        uint32_t Filter;
        int32_t TopPointY, SeedY, BreakY;
    } Cases[] = {
        {false, false, 0, 60, 300, 0},
        {false, false, 4, 0, 200, 0},  // up by 100, clamped at row 0
        {false, true, 4, 60, 300, 0},  // a cave already: not shifted
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "filter " << C.Filter << " negative " << C.Negative);
        SetLandSize(1024, 512);
        TemplateFilter = C.Filter;
        static TOutlinePoints O;
        TPoint Seeds[1] = {BlockSeed[0]};
        RandomizeTemplatePoints(BlockTemplate(false, C.Flip, C.Negative), O, Seeds);
        ASSERT_EQ(O.Count, 5u);
        EXPECT_EQ(O.Points[1], (TPoint{600, C.TopPointY}));
        EXPECT_EQ(O.Points[0].Y, C.Filter == 4 && !C.Negative ? 412 : 512);
        EXPECT_EQ(Seeds[0], (TPoint{100, C.SeedY}));
        EXPECT_EQ(O.Points[4], (TPoint{OutlineBreakX, C.BreakY}));
    }
    // Flipping turns points and seeds upside down (found by trying seeds until the coin says so).
    TemplateFilter = 0;
    bool Flipped = false;
    for (int I = 0; I < 16 && !Flipped; ++I) {
        SeedRandom("{flip " + std::to_string(I) + "}", false);
        static TOutlinePoints O;
        TPoint Seeds[1] = {BlockSeed[0]};
        RandomizeTemplatePoints(BlockTemplate(false, true, false), O, Seeds);
        if (O.Points[1].Y == 60) continue;
        Flipped = true;
        EXPECT_EQ(O.Points[1], (TPoint{600, 511 - 60}));
        EXPECT_EQ(Seeds[0], (TPoint{100, 211}));
        EXPECT_EQ(O.Points[4].Y, 511);
    }
    EXPECT_TRUE(Flipped);
}

// Every entry draws its X and then its Y, breaks included; the mirror coin and then the flip coin
// follow. Replaying the same draws by hand must give the same points, for every outcome of the
// two coins.
TEST_F(TemplateGenTest, PointsDrawXThenYForEveryEntryThenTheMirrorAndFlipCoins) {
    constexpr TTemplateRect Rects[] = {{100, 500, 37, 1},  {200, 100, 50, 60}, {700, 50, 120, 90}, Brk,
                                       {300, 200, 11, 13}, {350, 220, 7, 5},   {330, 260, 3, 9},   Brk};
    constexpr TPoint Seeds[] = {{10, 20}, {900, 30}};
    const TLandTemplate T{Rects, 8, Seeds, 2, 400, 1000, true, true, false, false, false, 4};
    SetLandSize(T.Width, T.Height);  // 1024 x 512: shifted by 12 across and 112 down
    bool Seen[2][2] = {};
    for (int I = 0; I < 24; ++I) {
        // Seeds that differ in many characters: the first coins after a seeding follow the low
        // bits of the seed's characters, so near-identical seeds would all toss the same.
        const std::string Seed = "{" + std::to_string(I * 2654435761u) + "-draws}";
        SeedRandom(Seed, false);
        std::vector<TPoint> Want;
        for (const TTemplateRect& R : Rects) {
            int32_t X = R.X + int32_t(RandomBelow(R.W));
            if (X != OutlineBreakX) X += 12;
            Want.push_back(TPoint{X, R.Y + int32_t(RandomBelow(R.H)) + 112});
        }
        std::vector<TPoint> WantSeeds(std::begin(Seeds), std::end(Seeds));
        const bool Mirror = RandomBelow(2) == 0;
        for (TPoint& P : Want)
            if (Mirror && P.X != OutlineBreakX) P.X = 1023 - P.X;
        for (TPoint& P : WantSeeds)
            if (Mirror) P.X = 1023 - P.X;
        const bool Flip = RandomBelow(2) == 0;
        for (TPoint& P : Want)
            if (Flip) P.Y = 511 - P.Y;
        for (TPoint& P : WantSeeds)
            if (Flip) P.Y = 511 - P.Y;
        const uint32_t Next = RandomBelow(1000000);
        Seen[Mirror][Flip] = true;

        SeedRandom(Seed, false);
        static TOutlinePoints O;
        TPoint Got[2] = {Seeds[0], Seeds[1]};
        RandomizeTemplatePoints(T, O, Got);
        SCOPED_TRACE(Seed);
        ASSERT_EQ(O.Count, 8u);
        for (size_t J = 0; J < Want.size(); ++J) EXPECT_EQ(O.Points[J], Want[J]) << "entry " << J;
        EXPECT_EQ(Got[0], WantSeeds[0]);
        EXPECT_EQ(Got[1], WantSeeds[1]);
        EXPECT_EQ(RandomBelow(1000000), Next);  // no draw more, no draw less
    }
    EXPECT_TRUE(Seen[0][0] && Seen[0][1] && Seen[1][0] && Seen[1][1]);
}

TEST_F(TemplateGenTest, NegativeTemplatesAndTheCaveFilterInvertTheLand) {
    // Template 45 is a cave map: its seeds end up inside solid rock.
    SeedRandom("{cave}", false);
    GenerateTemplateLand(LandTemplates[45]);
    EXPECT_TRUE(LandBorderActive);
    EXPECT_NE(LandCollision[805][1005], 0);
    EXPECT_NE(LandCollision[2047][1], 0);

    // The cave filter inverts a normal land and clears everything outside the play area.
    LandBorderActive = false;
    TemplateFilter = 4;
    SeedRandom("{cave}", false);
    GenerateTemplateLand(LandTemplates[2]);
    EXPECT_TRUE(LandBorderActive);
    for (int32_t Y = 0; Y < LAND_HEIGHT; Y += 7) {
        EXPECT_EQ(LandCollision[Y][LeftX - 1], 0);
        EXPECT_EQ(LandCollision[Y][RightX + 1], 0);
    }
    for (int32_t X = 0; X < LAND_WIDTH; X += 7) EXPECT_EQ(LandCollision[TopY - 1][X], 0);
    // The former sky is now the rock of the cave's ceiling.
    EXPECT_NE(LandCollision[TopY + 2][LeftX + 700], 0);
}

TEST_F(TemplateGenTest, SameSeedSameLandAndAnotherSeedAnotherLand) {
    SeedRandom("{again}", false);
    GenerateTemplateLand(LandTemplates[20]);
    const uint32_t First = CollisionDigest();
    SeedRandom("{again}", false);
    GenerateTemplateLand(LandTemplates[20]);
    EXPECT_EQ(CollisionDigest(), First);
    SeedRandom("{other}", false);
    GenerateTemplateLand(LandTemplates[20]);
    EXPECT_NE(CollisionDigest(), First);
}

// Digests of the collision layer, computed once from the rules; any change to a draw, its order
// or the arithmetic of the subdivision or the smoother changes them.
TEST_F(TemplateGenTest, GoldenDigests) {
    struct TCase {
        int Template;
        const char* Seed;
        int32_t Feature;
        uint32_t Filter;
        uint32_t Digest;
    } Cases[] = {
        {0, "{golden-1}", 12, 2, 415104279u},   {26, "{golden-2}", 1, 3, 1566894269u},
        {43, "{golden-3}", 25, 5, 1887525416u}, {45, "{golden-4}", 12, 4, 4226612212u},
        {3, "{golden-5}", 6, 4, 172121434u},
    };
    for (const TCase& C : Cases) {
        cFeatureSize = C.Feature;
        TemplateFilter = C.Filter;
        SeedRandom(C.Seed, false);
        GenerateTemplateLand(LandTemplates[C.Template]);
        EXPECT_EQ(CollisionDigest(), C.Digest) << "template " << C.Template << " seed " << C.Seed;
    }
}

using TemplateGenDeathTest = TemplateGenTest;

TEST_F(TemplateGenDeathTest, BadSettingsAndBadTemplatesAreClearErrors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int32_t Feature : {0, 26, -3}) {
        cFeatureSize = Feature;
        EXPECT_EXIT(GenerateTemplateLand(LandTemplates[0]), FailedExit,
                    "Template land: feature size -?[0-9]+ is outside 1 to 25");
    }
    cFeatureSize = 12;
    constexpr TTemplateRect Wide[] = {{600, 512, 1, 1}, {600, 60, 500, 1}, {960, 60, 1, 1}, Brk};
    constexpr TTemplateRect Empty[] = {{600, 512, 1, 1}, {600, 60, 0, 5}, {960, 60, 1, 1}, Brk};
    constexpr TTemplateRect Open[] = {{600, 512, 1, 1}, {600, 60, 1, 1}, {960, 60, 1, 1}};
    constexpr TTemplateRect Short[] = {{600, 512, 1, 1}, Brk, {600, 60, 1, 1}, Brk};  // one-point pieces
    for (const TTemplateRect* Rects : {Wide, Empty, Open, Short}) {
        const TLandTemplate T{
            Rects, Rects == Open ? 3u : 4u, BlockSeed, 1, 512, 1024, false, false, false, false, false, 4};
        EXPECT_EXIT(GenerateTemplateLand(T), FailedExit,
                    "Template land: the template's rectangles or seed points are malformed");
    }
    constexpr TPoint FarSeed[] = {{5000, 10}};
    const TLandTemplate Far{BlockRects, 5, FarSeed, 1, 512, 1024, false, false, false, false, false, 4};
    EXPECT_EXIT(GenerateTemplateLand(Far), FailedExit, "Template land: a seed point lies outside the land");
}

}  // namespace
