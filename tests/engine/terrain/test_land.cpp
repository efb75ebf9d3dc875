// Land maps: sizing to powers of two, the zoom limit of very large lands, contents kept across a
// same-size call, the halved colour grid, and the play bounds of wrapping and bouncing maps.
#include "core/entry.h"
#include "land_fixture.h"

namespace {

using LandSizeTest = LandTest;

TEST_F(LandSizeTest, RoundsUpToPowersOfTwoAndZoomsOutOnlyForLargeRequests) {
    struct Case {
        uint32_t W, H;
        int32_t LandW, LandH;
        bool ZoomHalved;
    };
    // Both sides round up on their own, and a side of 0 becomes 1. The zoom flag follows the
    // requested size, so 4097 gives a land 8192 wide without halving, while a height of 4096
    // halves even at width 100.
    const Case Cases[] = {
        {4097, 2048, 8192, 2048, false},  // rounded width reaches 8192, the request does not
        {8192, 2048, 8192, 2048, true},  {100, 4096, 128, 4096, true}, {0, 1, 1, 1, false}, {33, 31, 64, 32, false},
    };
    for (const Case& K : Cases) {
        // Needed because the first two cases both round to 8192 x 2048: without a different size
        // in between, the second call would be a same-size call, which leaves the zoom alone.
        MakeLand(256, 256);  // a land of another size first
        const double Zoom = ZoomLowest;
        SetLandSize(K.W, K.H);
        SCOPED_TRACE(testing::Message() << K.W << "x" << K.H);
        EXPECT_EQ(LAND_WIDTH, K.LandW);
        EXPECT_EQ(LAND_HEIGHT, K.LandH);
        // The negative of a power of two has every bit from that size upwards set. For 256 the
        // mask is 0xFFFFFF00, so X & mask is zero just for 0 to 255, and negative values fail too.
        EXPECT_EQ(LandXBoundMask, -K.LandW);
        EXPECT_EQ(LandYBoundMask, -K.LandH);
        EXPECT_EQ(WaterLine, K.LandH);
        EXPECT_EQ(ZoomLowest, K.ZoomHalved ? Zoom / 2 : Zoom);
        EXPECT_EQ(ZoomRange, ZoomLowest - ZoomHighest);
        EXPECT_EQ(LandCollision.Width, K.LandW);
        EXPECT_EQ(LandCollision.Height, K.LandH);
    }
}

TEST_F(LandSizeTest, SameSizeKeepsCellsAndWaterButRecomputesSky) {
    W(10, 20) = lfBasic;
    C(10, 20) = 0xFF112233;
    LandDirtyChunks[0][0] = 1;
    WaterLine = 100;
    const double Zoom = ZoomLowest;
    // A marker, so the check below shows that the bound was written again without pinning its
    // value.
    SkyRightBound = -1;
    SetLandSize(200, 129);  // rounds to the current 256 x 256
    EXPECT_EQ(W(10, 20), lfBasic);
    EXPECT_EQ(C(10, 20), 0xFF112233u);
    EXPECT_EQ(LandDirtyChunks[0][0], 1);
    EXPECT_EQ(WaterLine, 100);
    EXPECT_EQ(ZoomLowest, Zoom);
    EXPECT_NE(SkyRightBound, -1);
}

TEST_F(LandSizeTest, ResizeKeepsOverlappingCellsAndZeroesNewOnes) {
    W(255, 255) = lfObject;
    W(3, 4) = lfBasic;
    // Wider and lower at once: cell (3, 4) must survive a change of row length, from 256 to 512,
    // while rows 128 and up are dropped.
    SetLandSize(512, 128);
    EXPECT_EQ(W(3, 4), lfBasic);
    EXPECT_EQ(CountWords(lfObject), 0);  // row 255 is gone
    EXPECT_EQ(W(511, 127), 0);
}

TEST_F(LandSizeTest, ReducedQualityHalvesOnlyTheColourGrid) {
    for (uint32_t Quality : {0u, 2u}) {
        MakeLand(4096, 2048, Quality);
        SCOPED_TRACE(Quality);
        EXPECT_EQ(LandColors.Width, Quality ? 2048 : 4096);
        EXPECT_EQ(LandColors.Height, Quality ? 1024 : 2048);
        // One chunk covers 32 x 32 land cells at either quality: 4096 / 32 = 128 and 2048 / 32 =
        // 64.
        EXPECT_EQ(LandDirtyChunks.Width, 128);
        EXPECT_EQ(LandDirtyChunks.Height, 64);
        // Four land cells share one colour cell; the last write wins.
        LandColorAt(101, 51) = 7;
        // With halved colours (101, 51) and (100, 50) both map to colour cell (50, 25); at full
        // quality the neighbour stays untouched.
        EXPECT_EQ(LandColorAt(100, 50), Quality ? 7u : 0u);
    }
}

TEST_F(LandSizeTest, InsideTestRejectsNegativeAndTooLargeCoordinates) {
    EXPECT_TRUE(IsLandCell(0, 0));
    EXPECT_TRUE(IsLandCell(255, 255));
    EXPECT_FALSE(IsLandCell(-1, 0));
    EXPECT_FALSE(IsLandCell(256, 0));
    EXPECT_FALSE(IsLandCell(0, INT32_MIN));
}

TEST_F(LandSizeTest, FreeReleasesAllGrids) {
    // TearDown frees the same module again, so freeing must also work on a land already released.
    FreeModules({modLand});
    EXPECT_TRUE(LandCollision.Empty());
    EXPECT_TRUE(LandColors.Empty());
    EXPECT_TRUE(LandDirtyChunks.Empty());
}

class PlayBoundsTest : public LandTest {
  protected:
    // The starting bounds disagree on purpose: 11 to 22 would be 12 columns, yet the width is 0,
    // so a test can tell a recomputed width from one left alone.
    void SetUp() override {
        MakeLand(4096, 2048);
        LeftX = 11;
        RightX = 22;
        playWidth = 0;
        TopY = 5;
        playHeight = 5;
    }
};

TEST_F(PlayBoundsTest, EdgeScanAddsMarginAndClampsToTheLand) {
    struct Case {
        TWorldEdge Edge;
        TMapGen Gen;
        int32_t FirstCol, LastCol;
        int32_t Left, Right, Width;
    };
    // The margin is 200 columns a side and the bounds are inclusive: columns 1000 and 3000 give
    // 800 to 3200, a width of 2401.
    const Case Cases[] = {
        {weWrap, mgRandom, 1000, 3000, 800, 3200, 2401},  {weWrap, mgRandom, 100, 4000, 0, 4095, 4096},
        {weBounce, mgMaze, 2000, 2000, 1800, 2200, 401},  {weNone, mgRandom, 1000, 3000, 0, 4095, 4096},
        {weWrap, mgForts, 1000, 3000, 11, 22, 0},  // the fort map keeps its bounds
        {weBounce, mgForts, 1000, 3000, 800, 3200, 2401},
    };
    for (const Case& K : Cases) {
        // Clears the cells of the previous case, which would otherwise widen the scan.
        SetUp();
        WorldEdge = K.Edge;
        MapGen = K.Gen;
        // The two cells sit in the last and the first row, so a scan that skips either row misses
        // an edge.
        W(K.FirstCol, 2047) = 1;  // a stamp counts as well as land
        W(K.LastCol, 0) = lfBasic;
        ComputePlayBounds();
        SCOPED_TRACE(testing::Message() << "edge " << K.Edge << " gen " << K.Gen << " col " << K.FirstCol);
        EXPECT_EQ(LeftX, K.Left);
        EXPECT_EQ(RightX, K.Right);
        EXPECT_EQ(playWidth, K.Width);
        EXPECT_EQ(TopY, 0);
        EXPECT_EQ(playHeight, 2048);
    }
}

TEST_F(PlayBoundsTest, EmptyLandKeepsBoundsAndDrawnMapKeepsWidth) {
    WorldEdge = weBounce;
    MapGen = mgRandom;
    ComputePlayBounds();
    EXPECT_EQ(LeftX, 11);
    EXPECT_EQ(RightX, 22);
    // The width is derived again from the kept bounds, 22 - 11 + 1, even when no column holds
    // land.
    EXPECT_EQ(playWidth, 12);

    SetUp();
    WorldEdge = weWrap;
    MapGen = mgDrawn;
    W(1000, 0) = lfBasic;
    ComputePlayBounds();
    // Scanning would have given 1000 - 200 = 800; a drawn map skips that and the width, but its
    // top and height are still reset to the whole land.
    EXPECT_EQ(LeftX, 11);
    EXPECT_EQ(playWidth, 0);
    EXPECT_EQ(TopY, 0);
    EXPECT_EQ(playHeight, 2048);
}

}  // namespace
