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

// Every rectangle lies inside its template (the bottom edge itself, y = Height, is allowed), every
// piece closes at least three points, the list ends with a break, and the fill seeds and the hog
// limit make a playable land.
class TemplateTable : public ::testing::TestWithParam<int> {};

TEST_P(TemplateTable, IsAWellFormedOutline) {
    const TLandTemplate& T = LandTemplates[GetParam()];
    ASSERT_GE(T.RectCount, 4u);
    uint32_t PointsInPiece = 0;
    for (uint32_t R = 0; R < T.RectCount; ++R) {
        const TTemplateRect& Rect = T.Rects[R];
        SCOPED_TRACE(testing::Message() << "rect " << R);
        if (Rect.X == OutlineBreakX) {
            EXPECT_EQ(Rect.Y, 0);
            EXPECT_EQ(Rect.W, 1u);
            EXPECT_EQ(Rect.H, 1u);
            EXPECT_GE(PointsInPiece, 3u);
            PointsInPiece = 0;
            continue;
        }
        ++PointsInPiece;
        EXPECT_GE(Rect.X, 0);
        EXPECT_GE(Rect.Y, 0);
        EXPECT_GE(Rect.W, 1u);
        EXPECT_GE(Rect.H, 1u);
        EXPECT_LE(Rect.X + static_cast<int64_t>(Rect.W), static_cast<int64_t>(T.Width));
        EXPECT_LE(Rect.Y + static_cast<int64_t>(Rect.H), static_cast<int64_t>(T.Height) + 1);
    }
    EXPECT_EQ(T.Rects[T.RectCount - 1].X, OutlineBreakX);

    // Sizes the land can hold; the seeds lie in the land (4096 wide at most), and a template
    // turned into a cave either always or on a coin toss, not both.
    EXPECT_GE(T.Width, 1024u);
    EXPECT_LE(T.Width, 4096u);
    EXPECT_GE(T.Height, 512u);
    EXPECT_LE(T.Height, 4096u);
    ASSERT_GE(T.SeedPointCount, 1u);
    for (uint32_t S = 0; S < T.SeedPointCount; ++S) {
        EXPECT_GE(T.SeedPoints[S].X, 0) << "seed " << S;
        EXPECT_LT(T.SeedPoints[S].X, 4096) << "seed " << S;
        EXPECT_GE(T.SeedPoints[S].Y, 0) << "seed " << S;
    }
    EXPECT_FALSE(T.Negative && T.Invertible);
    EXPECT_GT(T.HogLimit, 0u);
}

INSTANTIATE_TEST_SUITE_P(AllTemplates, TemplateTable, ::testing::Range(0, LandTemplateCount));

// FNV-1a over every field of every template and every filter list, in table order.
uint64_t TemplateTableDigest() {
    uint64_t H = 0xCBF29CE484222325ull;
    const auto Mix = [&H](int64_t V) {
        for (int B = 0; B < 8; ++B) {
            H ^= static_cast<uint64_t>(V >> (8 * B)) & 0xFF;
            H *= 0x100000001B3ull;
        }
    };
    for (const TLandTemplate& T : LandTemplates) {
        Mix(T.Width);
        Mix(T.Height);
        Mix(T.HogLimit);
        Mix(T.Mirrorable | T.Flippable << 1 | T.Negative << 2 | T.Invertible << 3 | T.Girders << 4);
        Mix(T.SeedPointCount);
        for (uint32_t S = 0; S < T.SeedPointCount; ++S) {
            Mix(T.SeedPoints[S].X);
            Mix(T.SeedPoints[S].Y);
        }
        Mix(T.RectCount);
        for (uint32_t R = 0; R < T.RectCount; ++R) {
            Mix(T.Rects[R].X);
            Mix(T.Rects[R].Y);
            Mix(T.Rects[R].W);
            Mix(T.Rects[R].H);
        }
    }
    for (const auto& List : TemplateFilterLists) {
        Mix(static_cast<int64_t>(List.size()));
        for (uint8_t I : List) Mix(I);
    }
    return H;
}

// The invariants above allow many tables; the digest pins this one, entry for entry.
TEST(TemplateTable, DigestOfTheWholeTable) {
    EXPECT_EQ(TemplateTableDigest(), 0xAE9A5CEFF33384B0ull);
}

// Each filter lists a template at most once; together the filters reach every
// template, and the small-land filter only templates that fit a 2048 x 1024 land.
TEST(TemplateFilterLists, ReachEveryTemplateAndFitTheirLand) {
    EXPECT_TRUE(TemplateFilterLists[0].empty());
    std::vector<int> Uses(LandTemplateCount, 0);
    size_t Total = 0;
    for (int F = 1; F < TemplateFilterCount; ++F) {
        SCOPED_TRACE(testing::Message() << "filter " << F);
        EXPECT_FALSE(TemplateFilterLists[F].empty());
        std::vector<bool> Seen(LandTemplateCount, false);
        for (uint8_t I : TemplateFilterLists[F]) {
            ASSERT_LT(I, LandTemplateCount);
            EXPECT_FALSE(Seen[I]) << "template " << int(I) << " twice";
            Seen[I] = true;
            ++Uses[I];
        }
        Total += TemplateFilterLists[F].size();
    }
    for (int I = 0; I < LandTemplateCount; ++I) EXPECT_GT(Uses[size_t(I)], 0) << "template " << I;
    for (uint8_t I : TemplateFilterLists[1]) {
        EXPECT_LE(LandTemplates[I].Width, 2048u) << int(I);
        EXPECT_LE(LandTemplates[I].Height, 1024u) << int(I);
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
