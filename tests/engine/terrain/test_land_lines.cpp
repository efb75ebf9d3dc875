// Land despeckle, smoothing and lines: loose rim cells, the chunk sweep across chunk borders, rim
// colour smoothing, the background texture, and the one-pixel line and thick stroke.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "land_fixture.h"
#include "terrain/land_lines.h"
#include "terrain/land_paint.h"

namespace {

constexpr uint32_t Dirt = 0xFF00FF00;
constexpr uint16_t Rim = lfBasic | lfDamaged;

class LinesTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        UseBackTexture();
        BorderRed = 80;
        BorderGreen = 80;
        BorderBlue = 80;
    }
    // The cells whose word is Value.
    static std::set<std::pair<int32_t, int32_t>> CellsWith(uint16_t Value) {
        std::set<std::pair<int32_t, int32_t>> Cells;
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X)
                if (W(X, Y) == Value) Cells.emplace(X, Y);
        return Cells;
    }
};

TEST_F(LinesTest, LooseCellRemoval) {
    struct Case {
        const char* What;
        int32_t X, Y;
        uint16_t Word;
        uint32_t Color;
        int32_t SolidNeighbours;  // how many of the eight neighbours are solid (and coloured)
        bool NoBackground;
        bool WantRemoved;
        uint16_t WantWord;
        uint32_t WantColor;
    };
    const uint32_t Bg = BackPixel(50, 50);
    const Case Cases[] = {
        {"lone basic rim", 50, 50, Rim, Dirt, 0, false, true, 0, Bg},
        {"lone object rim", 50, 50, lfObject | lfDamaged, 0xFF123456, 0, false, true, 0, 0x00123456},
        {"lone basic rim, no background", 50, 50, Rim, Dirt, 0, true, true, 0, 0x0000FF00},
        {"three neighbours", 50, 50, Rim, Dirt, 3, false, true, 0, Bg},
        {"four neighbours", 50, 50, Rim, Dirt, 4, false, false, Rim, Dirt},
        {"undamaged", 50, 50, lfBasic, Dirt, 0, false, false, lfBasic, Dirt},
        {"indestructible rim", 50, 50, lfIndestructible | lfDamaged, Dirt, 0, false, false,
         lfIndestructible | lfDamaged, Dirt},
        {"colour only, alone", 50, 50, 0, Dirt, 0, false, false, 0, 0x0000FF00},
        {"colour only, four coloured", 50, 50, 0x11, Dirt, 4, false, false, 0x11, Dirt},
        {"corner rim", 0, 0, Rim, Dirt, 3, false, true, 0, BackPixel(0, 0)},  // three is all it has
    };
    const std::pair<int32_t, int32_t> Around[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const Case& K : Cases) {
        SetUp();
        NoLandBackground = K.NoBackground;
        W(K.X, K.Y) = K.Word;
        C(K.X, K.Y) = K.Color;
        int32_t Placed = 0;
        for (auto [DX, DY] : Around) {
            if (Placed == K.SolidNeighbours) break;
            if (!IsLandCell(K.X + DX, K.Y + DY)) continue;
            W(K.X + DX, K.Y + DY) = lfBasic;
            C(K.X + DX, K.Y + DY) = Dirt;
            ++Placed;
        }
        SCOPED_TRACE(K.What);
        EXPECT_EQ(RemoveLooseLandCell(K.X, K.Y), K.WantRemoved);
        EXPECT_EQ(W(K.X, K.Y), K.WantWord);
        EXPECT_EQ(C(K.X, K.Y), K.WantColor);
    }
}

TEST_F(LinesTest, SweepFollowsRemovalsIntoNeighbourChunks) {
    // Chunk (1, 1) is tagged; its top-row cell is loose, and so is a cell in the untagged chunk
    // above it, which the sweep reaches only through the tag the removal sets.
    W(40, 32) = Rim;
    W(40, 10) = Rim;
    LandDirtyChunks[1][1] = 1;
    W(200, 200) = Rim;  // loose too, but nothing leads the sweep there
    // A thin hanging sliver: each cell has two solid neighbours and goes.
    for (int32_t Y = 70; Y < 80; ++Y) W(100, Y) = Rim;
    LandDirtyChunks[2][3] = 1;
    EXPECT_TRUE(CleanDirtyLandChunks());
    EXPECT_EQ(W(40, 32), 0);
    EXPECT_EQ(W(40, 10), 0);
    EXPECT_EQ(W(200, 200), Rim);
    EXPECT_EQ(CellsWith(Rim).size(), 1u);
    EXPECT_EQ(DirtyChunkCount(), 0);
    EXPECT_FALSE(CleanDirtyLandChunks());
}

TEST_F(LinesTest, SweepTagsTheLeftChunkAndReportsSweptChunksToTheTiles) {
    HeadlessMode = false;
    InitLandTiles();
    W(160, 5) = Rim;  // left column of chunk (0, 5)
    W(150, 5) = Rim;  // in chunk (0, 4)
    LandDirtyChunks[0][5] = 1;
    EXPECT_TRUE(CleanDirtyLandChunks());
    EXPECT_EQ(W(150, 5), 0);
    EXPECT_EQ(LandTileCount, 1);
    EXPECT_TRUE(LandTileAt(1, 0).NeedsUpload);
}

TEST_F(LinesTest, SweepSmoothsRimColoursOnlyAtFullResolution) {
    for (uint32_t Quality : {0u, 2u}) {
        MakeLand(256, 256, Quality);
        Fill(90, 90, 110, 110, lfBasic, 0xFF102030);
        W(100, 100) = Rim;
        W(101, 100) = Rim;
        C(100, 100) = 0xFFFFFFFF;
        LandDirtyChunks[3][3] = 1;
        EXPECT_FALSE(CleanDirtyLandChunks());
        SCOPED_TRACE(Quality);
        // Seven undamaged samples and one border-coloured one, averaged over eight.
        EXPECT_EQ(C(100, 100), Quality ? 0xFFFFFFFFu : 0xFF182634u);
        EXPECT_EQ(W(100, 100), Rim);
    }
    // Called directly on a halved colour grid, smoothing leaves it alone rather than reading
    // land coordinates as colour coordinates.
    Fill(180, 180, 220, 220, Rim, 0xFF102030);
    SmoothDamagedCell(200, 200);
    SmoothLandCell(200, 200);
    EXPECT_EQ(C(200, 200), 0xFF102030u);
}

// The sweep skips cells and chunks it can tell apart cheaply; it must still leave exactly the
// land that the plain rules give: repeated passes of RemoveLooseLandCell over every cell of every
// tagged chunk (following the tags it sets), then SmoothDamagedCell over every cell of them.
bool ReferenceSweep() {
    const int32_t Rows = LandDirtyChunks.Height, Cols = LandDirtyChunks.Width;
    bool Removed = false, AnotherPass;
    do {
        AnotherPass = false;
        for (int32_t I = 0; I < Rows; ++I)
            for (int32_t J = 0; J < Cols; ++J) {
                if (LandDirtyChunks[I][J] != 1) continue;
                bool Changed;
                do {
                    Changed = false;
                    for (int32_t Y = 32 * I; Y < 32 * I + 32; ++Y)
                        for (int32_t X = 32 * J; X < 32 * J + 32; ++X) {
                            if (!RemoveLooseLandCell(X, Y)) continue;
                            Changed = Removed = true;
                            auto Tag = [&](int32_t TI, int32_t TJ) {
                                LandDirtyChunks[TI][TJ] = 1;
                                AnotherPass = true;
                            };
                            if (Y == 32 * I && I > 0)
                                Tag(I - 1, J);
                            else if (Y == 32 * I + 31 && I < Rows - 1)
                                Tag(I + 1, J);
                            if (X == 32 * J && J > 0)
                                Tag(I, J - 1);
                            else if (X == 32 * J + 31 && J < Cols - 1)
                                Tag(I, J + 1);
                        }
                } while (Changed);
            }
    } while (AnotherPass);
    if (!(QualityFlags & 0x2))
        for (int32_t I = 0; I < Rows; ++I)
            for (int32_t J = 0; J < Cols; ++J)
                if (LandDirtyChunks[I][J] != 0)
                    for (int32_t Y = 32 * I; Y < 32 * I + 32; ++Y)
                        for (int32_t X = 32 * J; X < 32 * J + 32; ++X) SmoothDamagedCell(X, Y);
    std::fill(LandDirtyChunks.Cells.begin(), LandDirtyChunks.Cells.end(), 0);
    return Removed;
}

TEST_F(LinesTest, SweepLeavesTheSameLandAsThePlainRules) {
    for (uint32_t Quality : {0u, 2u})
        for (uint32_t Seed : {1u, 77u, 4242u}) {
            SCOPED_TRACE(testing::Message() << "quality " << Quality << " seed " << Seed);
            MakeLand(256, 256, Quality);
            // A scarred land: dirt with specks of rim, colour-only cells, indestructible rim and
            // object land, then holes whose rims cross chunk borders.
            uint32_t R = Seed;
            auto Next = [&R](uint32_t Below) {
                R = R * 1103515245u + 12345u;
                return (R >> 8) % Below;
            };
            Fill(0, 100, 255, 255, lfBasic, Dirt);
            const uint16_t Kinds[] = {Rim, Rim, 0, lfObject | lfDamaged, lfIndestructible | lfDamaged, lfBasic};
            for (int I = 0; I < 3000; ++I) {
                const int32_t X = int32_t(Next(256)), Y = int32_t(Next(256));
                W(X, Y) = Kinds[Next(6)];
                C(X, Y) = Next(3) == 0 ? 0u : 0xFF000000u | Next(0x1000000);
            }
            for (int I = 0; I < 12; ++I)
                CarveExplosionHole(int32_t(Next(256)), int32_t(Next(256)), 5 + int32_t(Next(30)));
            for (int I = 0; I < 20; ++I) LandDirtyChunks[Next(8)][Next(8)] = 1;

            const auto Words = LandCollision.Cells;
            const auto Colors = LandColors.Cells;
            const auto Tags = LandDirtyChunks.Cells;
            const bool WantRemoved = ReferenceSweep();
            const auto WantWords = LandCollision.Cells;
            const auto WantColors = LandColors.Cells;

            LandCollision.Cells = Words;
            LandColors.Cells = Colors;
            LandDirtyChunks.Cells = Tags;
            EXPECT_EQ(CleanDirtyLandChunks(), WantRemoved);
            EXPECT_TRUE(LandCollision.Cells == WantWords);
            EXPECT_TRUE(LandColors.Cells == WantColors);
            EXPECT_EQ(DirtyChunkCount(), 0);
        }
}

TEST_F(LinesTest, SmoothingStaysAwayFromThePlayAreaEdges) {
    Fill(0, 0, 10, 10, lfBasic, 0xFF102030);
    W(1, 5) = Rim;
    C(1, 5) = 0xFFFFFFFF;
    SmoothDamagedCell(1, 5);  // X must be above LeftX + 1
    EXPECT_EQ(C(1, 5), 0xFFFFFFFFu);
    W(2, 5) = Rim;
    C(2, 5) = 0xFFFFFFFF;
    SmoothDamagedCell(2, 5);
    EXPECT_NE(C(2, 5), 0xFFFFFFFFu);
    W(5, 1) = Rim;  // Y must be above TopY + 1
    C(5, 1) = 0xFFFFFFFF;
    SmoothDamagedCell(5, 1);
    EXPECT_EQ(C(5, 1), 0xFFFFFFFFu);
}

TEST_F(LinesTest, BackgroundTextureIsTiledFromTheTopLeft) {
    EXPECT_EQ(BackgroundTexturePixel(0, 0), BackPixel(0, 0));
    EXPECT_EQ(BackgroundTexturePixel(37, 21), BackPixel(5, 5));
    LandBackSurface = nullptr;
    EXPECT_EQ(BackgroundTexturePixel(37, 21), 0u);
}

TEST_F(LinesTest, LineWritesEightConnectedCellsInsideTheLand) {
    using Cells = std::set<std::pair<int32_t, int32_t>>;
    struct Case {
        int32_t X1, Y1, X2, Y2;
        Cells Want;
    };
    const Case Cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
        {7, 7, 7, 7, {{7, 7}}},
        {3, 9, 3, 6, {{3, 9}, {3, 8}, {3, 7}, {3, 6}}},
        {-2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},  // clipped to the land
        {254, 3, 258, 3, {{254, 3}, {255, 3}}},
    };
    for (const Case& K : Cases) {
        SetUp();
        DrawLandLine(K.X1, K.Y1, K.X2, K.Y2, 0x1234);
        EXPECT_EQ(CellsWith(0x1234), K.Want) << K.X1 << "," << K.Y1 << " - " << K.X2 << "," << K.Y2;
        EXPECT_EQ(C(0, 0), 0u);
    }
}

TEST_F(LinesTest, StrokeCarriesTheCircleAlongTheSegment) {
    const uint32_t Count = DrawLandStroke(100, 100, 110, 100, 3, lfBasic);
    EXPECT_EQ(Count, CellsWith(lfBasic).size());
    for (int32_t Y = 97; Y <= 103; ++Y) EXPECT_EQ(W(105, Y), lfBasic) << Y;
    EXPECT_EQ(W(105, 96), 0);
    EXPECT_EQ(W(105, 104), 0);
    EXPECT_EQ(W(113, 100), lfBasic);
    EXPECT_EQ(W(114, 100), 0);
    // Drawing the same stroke again changes nothing.
    EXPECT_EQ(DrawLandStroke(100, 100, 110, 100, 3, lfBasic), 0u);
    // Radius 0 is the 4-connected centre line.
    SetUp();
    const uint32_t Thin = DrawLandStroke(10, 10, 13, 12, 0, 7);
    EXPECT_EQ(Thin, CellsWith(7).size());
    EXPECT_EQ(CellsWith(7),
              (std::set<std::pair<int32_t, int32_t>>{{10, 10}, {11, 10}, {11, 11}, {12, 11}, {13, 11}, {13, 12}}));
}

// The stroke must cover exactly the circle's points carried along the segment's walk, leave the
// same words and count the same changed cells as carrying them point by point: flat, steep and
// diagonal segments, radius 0, strokes over every edge of the land or wholly outside it, zero
// length, drawing over land and erasing.
TEST_F(LinesTest, StrokeIsTheCirclePointsCarriedAlongTheWalk) {
    uint32_t Seed = 11;
    auto Next = [&Seed](int32_t Lo, int32_t Hi) {
        Seed = Seed * 1103515245u + 12345u;
        return Lo + int32_t((Seed >> 8) % uint32_t(Hi - Lo + 1));
    };
    for (int Case = 0; Case < 160; ++Case) {
        for (uint16_t& V : LandCollision.Cells) V = Next(0, 2) == 0 ? lfBasic : Next(0, 5) == 0 ? lfIndestructible : 0;
        const int32_t R = Case % 9 == 0 ? 0 : Next(1, Case % 2 ? 90 : 12);
        const int32_t X1 = Next(-60, LAND_WIDTH + 60), Y1 = Next(-60, LAND_HEIGHT + 60);
        int32_t X2 = Next(-60, LAND_WIDTH + 60), Y2 = Next(-60, LAND_HEIGHT + 60);
        if (Case % 10 == 0) {  // a dot: the circle alone
            X2 = X1;
            Y2 = Y1;
        } else if (Case % 4 == 1) {  // shorter than the circle is wide
            X2 = X1 + Next(-2 * R, 2 * R);
            Y2 = Y1 + Next(-2 * R, 2 * R);
        } else if (Case % 7 == 0) {  // nearly flat
            Y2 = Y1 + Next(-2, 2);
        }
        const uint16_t Value = Case % 3 == 0 ? 0 : lfBasic;
        const auto Before = LandCollision.Cells;
        const uint32_t Count = DrawLandStroke(X1, Y1, X2, Y2, R, Value);
        const auto After = LandCollision.Cells;
        LandCollision.Cells = Before;
        uint32_t Want = 0;
        WalkDisc(R, [&](int32_t DX, int32_t DY) { Want += SweepCircleAlongLine(X1, Y1, X2, Y2, DX, DY, Value); });
        EXPECT_EQ(Count, Want) << Case;
        EXPECT_TRUE(After == LandCollision.Cells) << Case;
    }
}

TEST_F(LinesTest, StrokesAcrossAndBeyondTheEdgeAreClipped) {
    DrawLandStroke(-50, -50, 300, 300, 6, lfBasic);
    DrawLandStroke(-1000, 5, -900, 5, 10, lfBasic);
    EXPECT_EQ(W(128, 128), lfBasic);
    EXPECT_EQ(W(0, 255), 0);
}

TEST_F(LinesTest, CornerOfRimSoftensAnEmptyCell) {
    W(50, 51) = Rim;  // below
    W(49, 50) = Rim;  // left
    C(50, 50) = 0;
    BorderColorOpaque = 0xFF808080;
    SmoothLandCell(50, 50);
    EXPECT_EQ(C(50, 50), 0x80808080u);
    C(50, 50) = 0xFF000000;
    SmoothLandCell(50, 50);
    EXPECT_EQ(C(50, 50), 0xFF404040u);
    // A lone diagonal rim cell gives a quarter.
    C(60, 60) = 0;
    W(61, 61) = Rim;
    SmoothLandCell(60, 60);
    EXPECT_EQ(C(60, 60), 0x40808080u);
}

TEST_F(LinesTest, DumpShowsLandStampsAndCentre) {
    W(4, 4) = lfBasic;
    W(6, 5) = 0x10;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    DumpLandArea(5, 5, 1);
    const std::string Out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_NE(Out.find("Land dump: O..\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("Land dump: .X*\n"), std::string::npos) << Out;
    EXPECT_NE(Out.find("Land dump: ...\n"), std::string::npos) << Out;
}

}  // namespace
