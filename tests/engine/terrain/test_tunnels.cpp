// Tunnels and row holes: the exact band, rim and end caps of a tunnel, rim marking by width, the
// repeat across a wrapping edge, indestructible land, clipping, and the hammer's row holes.
#include <utility>

#include "land_fixture.h"
#include "terrain/tunnels.h"

namespace {

constexpr uint32_t Dirt = 0xFF00FF00;
constexpr uint32_t BorderOpaque = 0xFFABCDEF;
constexpr uint16_t Rim = lfBasic | lfDamaged;

class TunnelTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        BorderColorOpaque = BorderOpaque;
        UseBackTexture();
        Fill(0, 0, 255, 255, lfBasic, Dirt);
    }
    static void Vertical(int32_t X, int32_t Y, int32_t Ticks, int32_t HalfWidth) {
        CarveTunnel(zbFloatFromInt(X), zbFloatFromInt(Y), zb_0, zb_1, Ticks, HalfWidth);
    }
};

TEST_F(TunnelTest, VerticalTunnelBandRimAndCaps) {
    Vertical(100, 100, 10, 2);
    for (int32_t Y = 88; Y <= 124; ++Y)
        for (int32_t X = 85; X <= 115; ++X) {
            const bool Carved = X >= 98 && X <= 102 && Y >= 101 && Y <= 111;
            const bool Band = X >= 90 && X <= 110 && Y >= 93 && Y <= 119;
            SCOPED_TRACE(testing::Message() << X << "," << Y);
            if (Carved) {
                ASSERT_EQ(W(X, Y), 0);
                ASSERT_EQ(C(X, Y), BackPixel(X, Y));
            } else if (Band) {
                ASSERT_EQ(W(X, Y), Rim);
                ASSERT_EQ(C(X, Y), BorderOpaque);
                ASSERT_EQ(LandDirtyAt(X, Y), 1);
            } else {
                ASSERT_EQ(W(X, Y), lfBasic);
                ASSERT_EQ(C(X, Y), Dirt);
            }
        }
}

TEST_F(TunnelTest, NarrowTunnelMarksOnlyTheFarRimAndCaps) {
    Vertical(100, 100, 10, 1);  // lines 101 .. 99; first rim 109 .. 102; second rim 98 .. 91
    EXPECT_EQ(W(105, 100), lfBasic);
    EXPECT_EQ(C(105, 100), BorderOpaque);
    EXPECT_EQ(W(95, 100), Rim);
    EXPECT_EQ(W(100, 95), Rim);   // start cap
    EXPECT_EQ(W(100, 115), Rim);  // end cap
    EXPECT_EQ(W(100, 105), 0);
    EXPECT_EQ(DirtyChunkCount(), 0);
}

TEST_F(TunnelTest, RimRemovesIceAndSparesEmptyAndBorderCells) {
    W(105, 100) = lfBasic | lfIce;
    W(106, 100) = 0;
    C(106, 100) = 0x12345678;
    W(107, 100) = lfIndestructible;
    W(100, 105) = lfIndestructible | lfBasic;
    C(100, 105) = 0xFF999999;
    W(101, 106) = lfObject;
    C(101, 106) = 0xFF445566;
    Vertical(100, 100, 10, 2);
    EXPECT_EQ(W(105, 100), Rim);
    EXPECT_EQ(W(106, 100), 0);
    EXPECT_EQ(C(106, 100), 0x12345678u);
    EXPECT_EQ(W(107, 100), lfIndestructible);
    EXPECT_EQ(W(100, 105), lfIndestructible | lfBasic);  // inside the band, kept whole
    EXPECT_EQ(C(100, 105), 0xFF999999u);
    EXPECT_EQ(W(101, 106), 0);
    EXPECT_EQ(C(101, 106), 0x00445566u);  // removed objects keep their RGB
}

TEST_F(TunnelTest, NoBackgroundMakesRemovedDirtTransparent) {
    NoLandBackground = true;
    Vertical(100, 100, 10, 2);
    EXPECT_EQ(W(100, 105), 0);
    EXPECT_EQ(C(100, 105), Dirt & 0x00FFFFFFu);
}

TEST_F(TunnelTest, WrappingWorldRepeatsTheCutAcrossTheSeam) {
    struct Case {
        int32_t X;
        TWorldEdge Edge;
        int32_t CheckX;
        uint16_t Want;
    };
    const Case Cases[] = {
        {2, weWrap, 252, Rim},  // the left cut's far rim reappears at the right edge
        {2, weNone, 252, lfBasic}, {2, weBounce, 252, lfBasic},
        {253, weWrap, 3, Rim},                                 // the right cut's near rim reappears at the left edge
        {253, weNone, 3, lfBasic}, {128, weWrap, 3, lfBasic},  // far from both edges: one cut
    };
    for (const Case& K : Cases) {
        SetUp();
        WorldEdge = K.Edge;
        Vertical(K.X, 100, 10, 2);
        EXPECT_EQ(W(K.CheckX, 105), K.Want) << K.X << " edge " << K.Edge;
    }
    SetUp();
    WorldEdge = weWrap;
    EXPECT_EQ(CarveTunnelSegment(zbFloatFromInt(2), zbFloatFromInt(100), zb_0, zb_1, 10, 2), 1);
    EXPECT_EQ(CarveTunnelSegment(zbFloatFromInt(253), zbFloatFromInt(100), zb_0, zb_1, 10, 2), 2);
    EXPECT_EQ(CarveTunnelSegment(zbFloatFromInt(128), zbFloatFromInt(100), zb_0, zb_1, 10, 2), 0);
}

TEST_F(TunnelTest, SlantedTunnelCarvesAConnectedBandWithoutTouchingFarLand) {
    // 45 degrees down-right, the length in steps; every carved cell lies near the centre line.
    const zbFloat D = zbFloatRaw(0xB504F333);  // about 0.7071
    CarveTunnel(zbFloatFromInt(60), zbFloatFromInt(60), D, D, 40, 4);
    EXPECT_EQ(W(60, 60), 0);
    EXPECT_EQ(W(75, 75), 0);
    EXPECT_EQ(W(85, 85), 0);
    int32_t Carved = 0;
    for (int32_t Y = 0; Y < 256; ++Y)
        for (int32_t X = 0; X < 256; ++X) {
            if (W(X, Y) != 0) continue;
            ++Carved;
            ASSERT_LE(std::abs(X - Y), 8) << X << "," << Y;  // within the half-width of the line
        }
    EXPECT_GT(Carved, 300);
}

TEST_F(TunnelTest, TunnelsAtOrBeyondTheEdgeAreClippedAndReported) {
    HeadlessMode = false;
    InitLandTiles();
    const std::pair<int32_t, int32_t> Starts[] = {{0, 0}, {255, 255}, {-40, 100}, {100, 400}, {-100000, -100000}};
    for (auto [X, Y] : Starts) Vertical(X, Y, 50, 6);
    CarveTunnel(zbFloatFromInt(128), zbFloatFromInt(128), zb_1, zb_0, 100000, 3);  // far past the edge
    EXPECT_TRUE(NoFatalError);

    SetUp();
    HeadlessMode = false;
    InitLandTiles();
    Vertical(126, 20, 10, 2);  // box 118 .. 134 crosses the tile seam at 128
    EXPECT_EQ(LandTileCount, 2);
    EXPECT_TRUE(LandTileAt(0, 0).NeedsUpload && LandTileAt(1, 0).NeedsUpload);
}

class RowHolesTest : public TunnelTest {
  protected:
    // The hammer's shape: nine rows two apart, each span over columns 100 .. 104.
    static void Hammer(int32_t Y) {
        TRowSpan Spans[9];
        for (TRowSpan& S : Spans) S = TRowSpan{100, 104};
        CarveRowHoles(Spans, 3, Y, 2, 9);
    }
};

TEST_F(RowHolesTest, HolesWithRimAround) {
    W(95, 95) = lfIndestructible | lfObject;
    W(100, 100) = lfIndestructible;
    Hammer(100);
    for (int32_t Y = 90; Y <= 126; ++Y)
        for (int32_t X = 90; X <= 114; ++X) {
            SCOPED_TRACE(testing::Message() << X << "," << Y);
            if (X == 95 && Y == 95) {
                ASSERT_EQ(W(X, Y), lfIndestructible | lfObject | lfDamaged);  // the rim ignores indestructibility
                ASSERT_EQ(C(X, Y), BorderOpaque);
            } else if (X == 100 && Y == 100) {
                ASSERT_EQ(W(X, Y), lfIndestructible);
            } else if (X >= 97 && X <= 107 && Y >= 97 && Y <= 119) {
                ASSERT_EQ(W(X, Y), 0);
            } else if (X >= 93 && X <= 111 && Y >= 93 && Y <= 123) {
                ASSERT_EQ(W(X, Y), Rim);
                ASSERT_EQ(LandDirtyAt(X, Y), 1);
            } else {
                ASSERT_EQ(W(X, Y), lfBasic);
            }
        }
}

TEST_F(RowHolesTest, PlayAreaAndLandBoundTheRows) {
    LeftX = 102;
    Hammer(100);
    EXPECT_EQ(W(101, 100), lfBasic);
    EXPECT_EQ(W(102, 100), 0);

    SetUp();
    HeadlessMode = false;
    InitLandTiles();
    RightX = 10000;  // a play area wider than the land must not take the writes outside it
    Hammer(250);
    TRowSpan Wide[1] = {{-500, 5000}};
    CarveRowHoles(Wide, 3, -2, 1, 1);
    EXPECT_EQ(W(255, 0), 0);
    EXPECT_EQ(W(100, 255), 0);
    EXPECT_EQ(LandTileCount, 4);  // the whole land is reported
    EXPECT_TRUE(NoFatalError);
}

}  // namespace
