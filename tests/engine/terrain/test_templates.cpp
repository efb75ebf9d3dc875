// The 47 built-in templates: their shape and settings as the game defines them, sound rectangles,
// and a playable land from each of them for several seeds.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "core/random.h"
#include "land_fixture.h"
#include "terrain/land_gen.h"
#include "terrain/template_gen.h"
#include "terrain/templates.h"

namespace {

struct TExpectedTemplate {
    uint32_t Width, Height, Rects, Pieces;
    std::vector<TPoint> Seeds;
    bool Mirror, Flip, Negative, Invertible, Girders;
    uint32_t HogLimit;
};

const std::vector<TPoint> S1023{{1023, 0}}, S2047{{2047, 0}}, S512{{512, 0}};

const TExpectedTemplate Expected[LandTemplateCount] = {
    {3072, 1424, 19, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 16, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 22, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 17, 2, S1023, true, false, false, false, true, 18},
    {3072, 1424, 23, 3, S1023, true, false, false, false, true, 18},
    {3072, 1424, 16, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 14, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 6, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 20, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 32, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 14, 2, S1023, true, false, false, false, true, 18},
    {3072, 1424, 10, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 14, 2, S1023, true, false, false, false, true, 18},
    {3072, 1424, 16, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 14, 1, S1023, true, false, false, false, true, 18},
    {3072, 1424, 24, 3, S1023, true, false, false, false, true, 18},
    {3072, 1424, 29, 2, S1023, true, false, false, false, true, 18},
    {3072, 1424, 14, 1, S1023, true, false, false, false, true, 18},
    {4096, 1424, 33, 2, S2047, true, false, false, false, true, 36},
    {4096, 1424, 45, 3, S2047, true, false, false, false, true, 36},
    {4096, 1424, 46, 4, S2047, true, false, false, false, true, 36},
    {4096, 1424, 31, 3, S2047, true, false, false, false, true, 36},
    {4096, 1424, 39, 4, S2047, true, false, false, false, true, 36},
    {4096, 1424, 30, 3, S2047, true, false, false, false, true, 36},
    {4096, 1424, 24, 2, S2047, true, false, false, false, true, 36},
    {4096, 1424, 20, 3, S2047, true, false, false, false, true, 36},
    {4096, 1424, 52, 2, S2047, true, false, false, false, true, 36},
    {4096, 1424, 43, 4, S2047, true, false, false, false, true, 36},
    {4096, 1424, 30, 2, S2047, true, false, false, false, true, 36},
    {4096, 1424, 38, 2, S2047, true, false, false, false, true, 36},
    {4096, 1424, 31, 4, S2047, true, false, false, false, true, 36},
    {4096, 1424, 33, 4, S2047, true, false, false, false, true, 36},
    {4096, 1424, 30, 3, S2047, true, false, false, false, true, 36},
    {4096, 1424, 46, 2, S2047, true, false, false, false, true, 36},
    {4096, 1424, 26, 2, S2047, true, false, false, false, true, 36},
    {4096, 1424, 49, 3, S2047, true, false, false, false, true, 36},
    {4096, 1024, 19, 1, S2047, true, false, true, false, false, 32},
    {4096, 2048, 28, 4, S2047, true, false, false, false, true, 48},
    {4096, 2048, 17, 1, S2047, true, false, false, false, true, 48},
    {1536, 512, 40, 8, S512, true, false, false, false, false, 8},
    {1024, 1024, 8, 1, S512, true, false, false, false, false, 8},
    {4096, 2048, 86, 17, S2047, true, true, false, false, true, 48},
    {1536, 512, 14, 2, S512, true, false, false, false, false, 8},
    {4096, 4096, 173, 34, {{4095, 0}}, true, true, false, false, true, 64},
    {4096,
     2048,
     15,
     3,
     {{1, 90}, {1, 500}, {4095, 500}, {1, 1200}, {4095, 1200}, {1, 2010}},
     false,
     false,
     true,
     false,
     false,
     48},
    {4096, 2048, 12, 2, {{1, 1}, {1, 2047}, {1005, 805}}, false, false, true, false, false, 48},
    {3072, 1424, 20, 4, S1023, true, false, false, false, true, 18},
};

class TemplateTable : public ::testing::TestWithParam<int> {};

TEST_P(TemplateTable, MatchesItsShapeAndSettings) {
    const int I = GetParam();
    const TLandTemplate& T = LandTemplates[I];
    const TExpectedTemplate& E = Expected[I];
    EXPECT_EQ(T.Width, E.Width);
    EXPECT_EQ(T.Height, E.Height);
    EXPECT_EQ(T.RectCount, E.Rects);
    EXPECT_EQ(T.Mirrorable, E.Mirror);
    EXPECT_EQ(T.Flippable, E.Flip);
    EXPECT_EQ(T.Negative, E.Negative);
    EXPECT_EQ(T.Invertible, E.Invertible);
    EXPECT_EQ(T.Girders, E.Girders);
    EXPECT_EQ(T.HogLimit, E.HogLimit);
    ASSERT_EQ(T.SeedPointCount, E.Seeds.size());
    for (size_t S = 0; S < E.Seeds.size(); ++S) EXPECT_EQ(T.SeedPoints[S], E.Seeds[S]) << "seed " << S;

    // Pieces: the breaks, each closing at least three points; the list ends with one.
    uint32_t Pieces = 0, PointsInPiece = 0;
    for (uint32_t R = 0; R < T.RectCount; ++R) {
        const TTemplateRect& Rect = T.Rects[R];
        SCOPED_TRACE(testing::Message() << "rect " << R);
        if (Rect.X == OutlineBreakX) {
            EXPECT_EQ(Rect.Y, 0);
            EXPECT_EQ(Rect.W, 1u);
            EXPECT_EQ(Rect.H, 1u);
            EXPECT_GE(PointsInPiece, 3u);
            ++Pieces;
            PointsInPiece = 0;
            continue;
        }
        ++PointsInPiece;
        // Inside the template's area; the bottom edge itself (y = Height) is allowed.
        EXPECT_GE(Rect.X, 0);
        EXPECT_GE(Rect.Y, 0);
        EXPECT_GE(Rect.W, 1u);
        EXPECT_GE(Rect.H, 1u);
        EXPECT_LE(Rect.X + static_cast<int64_t>(Rect.W), static_cast<int64_t>(T.Width));
        EXPECT_LE(Rect.Y + static_cast<int64_t>(Rect.H), static_cast<int64_t>(T.Height) + 1);
    }
    EXPECT_EQ(Pieces, E.Pieces);
    EXPECT_EQ(T.Rects[T.RectCount - 1].X, OutlineBreakX);
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplateTable, ::testing::Range(0, LandTemplateCount));

TEST(TemplateFilterLists, ListTheTemplatesOfEachFilterInOrder) {
    const std::vector<std::vector<int>> Lists = {
        {},
        {39, 40, 42},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 46},
        {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35},
        {36, 2, 3, 21, 29, 45},
        {37, 38, 41, 43, 44},
    };
    size_t Total = 0;
    for (int F = 0; F < TemplateFilterCount; ++F) {
        ASSERT_EQ(TemplateFilterLists[F].size(), Lists[F].size()) << "filter " << F;
        for (size_t I = 0; I < Lists[F].size(); ++I) EXPECT_EQ(TemplateFilterLists[F][I], Lists[F][I]);
        Total += Lists[F].size();
    }
    EXPECT_EQ(Total, 51u);  // the weights of a random filter choice
}

// Template 7 is the one whose sketch is fixed entry for entry: one piece from the bottom edge
// over three peaks and back to the bottom edge.
TEST(TemplateTable, SevenIsTheFixedThreePeakSketch) {
    const TTemplateRect Want[] = {{562, 1424, 400, 1},   {626, 634, 142, 360}, {1336, 1140, 400, 200},
                                  {1976, 576, 186, 550}, {1830, 1424, 454, 1}, {OutlineBreakX, 0, 1, 1}};
    const TLandTemplate& T = LandTemplates[7];
    ASSERT_EQ(T.RectCount, std::size(Want));
    for (size_t I = 0; I < std::size(Want); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(T.Rects[I].X, Want[I].X);
        EXPECT_EQ(T.Rects[I].Y, Want[I].Y);
        EXPECT_EQ(T.Rects[I].W, Want[I].W);
        EXPECT_EQ(T.Rects[I].H, Want[I].H);
    }
}

// Every template gives a playable land for several seeds and for the smallest, the default and
// the largest features: the generation finishes and the play area holds both land and open
// space in sensible shares.
class TemplateLands : public LandTest, public ::testing::WithParamInterface<int> {};

TEST_P(TemplateLands, GenerateAPlayableLandForSeveralSeeds) {
    const int I = GetParam();
    const TLandTemplate& T = LandTemplates[I];
    for (const char* Seed : {"{a1}", "{7f-33}", "{seed three}"})
        for (int32_t Feature : {1, 12, 25}) {
            SCOPED_TRACE(testing::Message() << "template " << I << " seed " << Seed << " feature " << Feature);
            MakeLand(64, 64);
            cFeatureSize = Feature;
            TemplateFilter = 0;
            SeedRandom(Seed, false);
            GenerateTemplateLand(T);
            ASSERT_TRUE(NoFatalError);
            EXPECT_EQ(MapHogLimit, T.HogLimit);
            EXPECT_EQ(playWidth, static_cast<int32_t>(T.Width));
            EXPECT_EQ(TopY, LAND_HEIGHT - static_cast<int32_t>(T.Height));
            int64_t Solid = 0;
            for (int32_t Y = TopY; Y < LAND_HEIGHT; ++Y)
                for (int32_t X = LeftX; X <= RightX; ++X) Solid += LandCollision[Y][X] != 0;
            const int64_t Area = static_cast<int64_t>(playWidth) * playHeight;
            EXPECT_GT(Solid * 100, Area * 8) << "too little land";
            EXPECT_LT(Solid * 100, Area * 85) << "too little open space";
            // Beside the play area the land is open down to the bottom row.
            for (int32_t X = 0; X < LeftX; ++X) EXPECT_EQ(LandCollision[LAND_HEIGHT - 1][X], 0);
        }
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplateLands, ::testing::Range(0, LandTemplateCount));

}  // namespace
