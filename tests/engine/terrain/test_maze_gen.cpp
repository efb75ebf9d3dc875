// The maze generator: sizes by maze size, the outline's vertex rules, the fill of tunnels or of
// the air round islands, bad input, and golden digests that pin the whole land.
#include <gtest/gtest.h>

#include <string>

#include "core/cmd_settings.h"
#include "core/random.h"
#include "land_fixture.h"
#include "terrain/land_gen.h"
#include "terrain/maze_gen.h"
#include "terrain/template_gen.h"

namespace {

class MazeTest : public LandTest {
  protected:
    void SetUp() override {
        MakeLand(4096, 2048);
        cFeatureSize = 12;
        TemplateFilter = 0;
        GameFlags = 0;
    }
    void TearDown() override {
        FreeLandGenMaze();
        LandTest::TearDown();
    }
    void Generate(uint32_t Size, const char* Seed) {
        std::fill(LandCollision.Cells.begin(), LandCollision.Cells.end(), 0);
        TemplateFilter = Size;
        SeedRandom(Seed, false);
        GenerateMazeLand();
    }
};

TEST_F(MazeTest, EachMazeSizeSetsItsTilesPlayAreaAndOutlineSettings) {
    struct TCase {
        uint32_t Size;
        int32_t CellSize, TilesX, TilesY, Walkers, MinDistance, Spread;
    } Cases[] = {
        {0, 128, 31, 15, 1, 96, 150}, {1, 192, 21, 9, 1, 72, 100}, {2, 256, 15, 7, 1, 60, 90},
        {3, 128, 31, 15, 3, 96, 130}, {4, 192, 21, 9, 3, 72, 100}, {5, 256, 15, 7, 3, 60, 85},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "maze size " << C.Size);
        Generate(C.Size, "{sizes}");
        ASSERT_TRUE(NoFatalError);
        EXPECT_EQ(CellSize, C.CellSize);
        EXPECT_EQ(NumCellsX, C.TilesX);
        EXPECT_EQ(NumCellsY, C.TilesY);
        EXPECT_EQ(MazeWidth, C.TilesX / 2);
        EXPECT_EQ(MazeHeight, C.TilesY / 2);
        EXPECT_EQ(WalkerCount, C.Walkers);
        EXPECT_EQ(MazeIslands, C.Walkers == 3);
        EXPECT_EQ(OutlineMinDistance, C.MinDistance);
        EXPECT_EQ(OutlineSpreadDivisor, C.Spread);
        EXPECT_EQ(playWidth, C.CellSize * C.TilesX);
        EXPECT_EQ(playHeight, C.CellSize * C.TilesY);
        EXPECT_EQ(LeftX, 0);
        EXPECT_EQ(RightX, playWidth);
        EXPECT_EQ(TopY, 2048 - playHeight);
        EXPECT_EQ(MapHogLimit, 32u);
        EXPECT_FALSE(LandBorderActive);
        // Above the maze is open sky.
        for (int32_t X = 0; X < playWidth; X += 13) EXPECT_EQ(LandCollision[TopY - 1][X], 0);
    }
}

TEST_F(MazeTest, SmallFeaturesUseTheMinimumDistanceFloor) {
    cFeatureSize = 1;
    Generate(2, "{floor}");
    EXPECT_EQ(OutlineMinDistance, 12);
    Generate(0, "{floor}");
    EXPECT_EQ(OutlineMinDistance, 32);
}

TEST_F(MazeTest, GirdersFollowOnlyTheDisableFlag) {
    Generate(1, "{girders}");
    EXPECT_TRUE(MapHasGirders);
    GameFlags = gfDisableGirders;
    Generate(1, "{girders}");
    EXPECT_FALSE(MapHasGirders);
}

// Open walls of the carved maze, counted within each walker's cells and between walkers.
struct TMazeCount {
    int32_t Cells[3] = {0, 0, 0};
    int32_t OpenWalls[3] = {0, 0, 0};
    int32_t WallsBetweenWalkers = 0;
};
TMazeCount CountMaze() {
    TMazeCount C;
    for (int32_t X = 0; X < MazeWidth; ++X)
        for (int32_t Y = 0; Y < MazeHeight; ++Y) {
            const int32_t Owner = MazeCellOwner(X, Y);
            if (Owner < 0) continue;  // island walkers that meet stop, and may leave cells behind
            ++C.Cells[Owner];
            for (const auto& [Open, Other] : {std::pair{MazeWallRightOpen(X, Y), MazeCellOwner(X + 1, Y)},
                                              std::pair{MazeWallBelowOpen(X, Y), MazeCellOwner(X, Y + 1)}}) {
                if (!Open) continue;
                if (Other == Owner)
                    ++C.OpenWalls[Owner];
                else
                    ++C.WallsBetweenWalkers;
            }
        }
    return C;
}

// Island walkers open no extra walls, so each one's cells form a tree (or a forest, where two
// walkers stepped into one cell in the same pass); a walker that meets another's cell stops, so
// the regions stay apart but for such shared steps.
TEST_F(MazeTest, IslandWalkersCarveTreesThatStayApart) {
    for (const char* Seed : {"{isl-a}", "{isl-b}", "{isl-c}"}) {
        SCOPED_TRACE(Seed);
        Generate(4, Seed);
        const TMazeCount C = CountMaze();
        EXPECT_LE(C.WallsBetweenWalkers, 2);
        for (int W = 0; W < 3; ++W) {
            EXPECT_GT(C.Cells[W], 0) << "walker " << W;
            EXPECT_LE(C.OpenWalls[W], C.Cells[W] - 1) << "walker " << W;
        }
    }
}

TEST_F(MazeTest, TunnelMazesReachEveryCellAndGetLoops) {
    int32_t Loops = 0;
    for (const char* Seed : {"{tun-a}", "{tun-b}", "{tun-c}"}) {
        SCOPED_TRACE(Seed);
        Generate(0, Seed);
        const TMazeCount C = CountMaze();
        EXPECT_EQ(C.Cells[0], MazeWidth * MazeHeight);
        EXPECT_GE(C.OpenWalls[0], C.Cells[0] - 1);
        Loops += C.OpenWalls[0] - (C.Cells[0] - 1);
    }
    EXPECT_GT(Loops, 0);
}

// In a tunnel maze the open tunnels are one region, enclosed by rock: a fill from any open cell
// of the maze reaches every other open cell below the sky.
TEST_F(MazeTest, TunnelMazesAreOneConnectedRegionInsideRock) {
    for (uint32_t Size : {0u, 2u}) {
        Generate(Size, "{tunnels}");
        int64_t Open = 0;
        TPoint Inside{-1, -1};
        for (int32_t Y = TopY; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < playWidth; ++X)
                if (LandCollision[Y][X] == 0) {
                    ++Open;
                    if (Inside.X < 0 && Y > TopY + CellSize) Inside = TPoint{X, Y};
                }
        ASSERT_GE(Inside.X, 0);
        EXPECT_GT(Open, int64_t{playWidth} * playHeight / 5);
        // The side and bottom walls of the maze stay rock.
        for (int32_t Y = TopY + CellSize / 2; Y < LAND_HEIGHT; Y += 11) EXPECT_EQ(LandCollision[Y][2], lfBasic);
        for (int32_t X = 0; X < playWidth; X += 11) EXPECT_EQ(LandCollision[LAND_HEIGHT - 2][X], lfBasic);
        FillLand(Inside.X, Inside.Y, lfBasic, 0x0400);
        int64_t Reached = 0;
        for (int32_t Y = TopY; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < playWidth; ++X) Reached += LandCollision[Y][X] == 0x0400;
        // Everything open below the sky line joins up (the sky itself is shut off by rock).
        EXPECT_EQ(Reached, Open);
    }
}

TEST_F(MazeTest, IslandMazesLeaveLandOnlyInsideTheIslands) {
    Generate(3, "{islands}");
    // The corners of the play area are open, the air round the islands is one region.
    EXPECT_EQ(LandCollision[TopY + 1][1], 0);
    EXPECT_EQ(LandCollision[LAND_HEIGHT - 1][playWidth - 1], 0);
    int64_t Solid = 0;
    for (int32_t Y = TopY; Y < LAND_HEIGHT; ++Y)
        for (int32_t X = 0; X < playWidth; ++X) Solid += LandCollision[Y][X] != 0;
    EXPECT_GT(Solid, int64_t{playWidth} * playHeight / 10);
    EXPECT_LT(Solid, int64_t{playWidth} * playHeight * 7 / 10);
}

TEST_F(MazeTest, VerticesAreTileCornersAndStraightRunsKeepOnlyTheirEnds) {
    Generate(0, "{vertices}");  // sizes the maze: tunnel tiles, 128 pixels
    VertexCount = 0;
    const int32_t Off = TopY;
    AddMazeVertex(1, 1);  // odd lines lie a third of a tile before the tile corner...
    AddMazeVertex(2, 1);  // ...even ones on it
    AddMazeVertex(3, 1);
    AddMazeVertex(4, 1);  // a third vertex on the same row replaces the one before it
    AddMazeVertex(4, 2);
    ASSERT_EQ(VertexCount, 4);
    EXPECT_EQ(MazeOutline.Points[0], (TPoint{85, 85 + Off}));
    EXPECT_EQ(MazeOutline.Points[1], (TPoint{256, 85 + Off}));
    EXPECT_EQ(MazeOutline.Points[2], (TPoint{512, 85 + Off}));
    EXPECT_EQ(MazeOutline.Points[3], (TPoint{512, 256 + Off}));
}

TEST_F(MazeTest, AFiveVertexPieceAfterAnotherPieceIsDropped) {
    Generate(3, "{drop}");  // island tiles: every line on a tile corner
    auto Piece = [](int32_t N, int32_t Base) {
        // N vertices on a zig-zag, so no straight run merges them.
        for (int32_t I = 0; I < N; ++I) AddMazeVertex(Base + I, Base + (I & 1));
        AddMazeVertex(OutlineBreakX, 0);
    };
    VertexCount = 0;
    Piece(5, 1);  // the first piece stays whatever its size
    EXPECT_EQ(VertexCount, 6);
    Piece(5, 10);  // dropped: the earlier break is the last entry again
    EXPECT_EQ(VertexCount, 6);
    Piece(4, 10);
    EXPECT_EQ(VertexCount, 11);
    EXPECT_TRUE(IsOutlineBreak(MazeOutline.Points[10]));
}

TEST_F(MazeTest, SameSeedSameMaze) {
    Generate(4, "{again}");
    const uint32_t First = CollisionDigest();
    Generate(4, "{again}");
    EXPECT_EQ(CollisionDigest(), First);
    Generate(4, "{another}");
    EXPECT_NE(CollisionDigest(), First);
}

TEST_F(MazeTest, GoldenDigests) {
    struct TCase {
        uint32_t Size;
        const char* Seed;
        int32_t Feature;
        uint32_t Digest;
    } Cases[] = {
        {0, "{maze-1}", 12, 1376068629u}, {1, "{maze-2}", 3, 822117653u},  {2, "{maze-3}", 25, 589681149u},
        {3, "{maze-4}", 12, 1981129282u}, {4, "{maze-5}", 8, 3391393162u}, {5, "{maze-6}", 20, 2913978540u},
    };
    for (const TCase& C : Cases) {
        cFeatureSize = C.Feature;
        Generate(C.Size, C.Seed);
        EXPECT_EQ(CollisionDigest(), C.Digest) << "maze size " << C.Size;
    }
}

using MazeDeathTest = MazeTest;

TEST_F(MazeDeathTest, BadSizesAndLandsTooSmallAreClearErrors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TemplateFilter = 6;
    EXPECT_EXIT(GenerateMazeLand(), FailedExit, "Maze land: maze size 6 is outside 0 to 5");
    TemplateFilter = 0xFFFFFFFFu;
    EXPECT_EXIT(GenerateMazeLand(), FailedExit, "Maze land: maze size 4294967295 is outside 0 to 5");
    TemplateFilter = 1;
    cFeatureSize = 0;
    EXPECT_EXIT(GenerateMazeLand(), FailedExit, "Maze land: feature size 0 is outside 1 to 25");
    cFeatureSize = 12;
    // 1024 / 256 = 4 tiles, lowered to 3: a single maze cell across, with no room to draw a start.
    MakeLand(1024, 1024);
    TemplateFilter = 5;
    EXPECT_EXIT(GenerateMazeLand(), FailedExit, "Maze land: the land is too small for a maze of size 5");
}

}  // namespace
