// Land painting: the disc walk, every span mode, explosion holes with their background band and
// rim, gear stamps, colour blending and freezing, and clipping at the land's edges.
#include <utility>
#include <vector>

#include "land_fixture.h"

namespace {

// The two border colours share their RGB and differ in alpha, so a check can tell which one a mode
// wrote: clearing and exploding leave the transparent one, the rim leaves the opaque one.
constexpr uint32_t Border = 0x00ABCDEF;
constexpr uint32_t BorderOpaque = 0xFFABCDEF;
constexpr uint32_t Dirt = 0xFF00FF00;

// Sets distinct border colours and a back texture on top of the base land fixture. Table tests
// call SetUp() again for each case, because words, colours and dirty marks from the previous case
// would otherwise spoil the next one.
class PaintTest : public LandTest {
  protected:
    void SetUp() override {
        LandTest::SetUp();
        BorderColor = Border;
        BorderColorOpaque = BorderOpaque;
        UseBackTexture();
    }
};

TEST(DiscWalk, VisitsTheMidpointSteps) {
    // Each pair is one step along an eighth of the circle, with DX never above DY; the walk does
    // no mirroring itself. Radius 0 still gives one step, a negative radius gives none.
    const std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> Cases = {
        {0, {{0, 0}}}, {1, {{0, 1}}}, {2, {{0, 2}, {1, 2}}}, {3, {{0, 3}, {1, 3}, {2, 2}}}, {-1, {}},
    };
    for (const auto& [R, Want] : Cases) {
        std::vector<std::pair<int32_t, int32_t>> Got;
        WalkDisc(R, [&](int32_t DX, int32_t DY) { Got.emplace_back(DX, DY); });
        EXPECT_EQ(Got, Want) << "radius " << R;
    }
}

TEST_F(PaintTest, DiscVisitsOverlapAndEveryVisitApplies) {
    // Radius 1: the centre row from X - 1 to X + 1 is visited twice, the cells above and below once.
    ModifyLandDisc(50, 50, 1, lsmHedgehogUp);
    EXPECT_EQ(W(49, 50), 2);
    EXPECT_EQ(W(50, 50), 2);
    EXPECT_EQ(W(51, 50), 2);
    EXPECT_EQ(W(50, 49), 1);
    EXPECT_EQ(W(50, 51), 1);
    EXPECT_EQ(W(49, 49), 0);
    EXPECT_EQ(W(52, 50), 0);
    // Radius 0: the centre cell, four times.
    ModifyLandDisc(10, 10, 0, lsmHedgehogUp);
    EXPECT_EQ(W(10, 10), 4);
    EXPECT_EQ(W(11, 10), 0);
}

TEST_F(PaintTest, SpanModesOnOneCell) {
    // One cell before and after one mode. WantCount is the function's return value, which rises
    // when the back texture is drawn, and WantDirty is the mark the rim leaves for the later
    // sweep.
    struct Case {
        const char* What;
        uint8_t Mode;
        uint16_t Word;
        uint32_t Color;
        bool NoBackground;
        uint16_t WantWord;
        uint32_t WantColor;
        uint32_t WantCount;
        bool WantDirty;
    };
    const uint32_t Bg = BackPixel(37, 21);
    // Clear and explode change colour and leave the word alone. The rim drops ice, adds lfDamaged
    // and keeps the gear counters. In the low byte, hedgehogs count in bits 0-3 up to 15 and
    // objects in bits 4-6 up to 7, so 0x25 becomes 0x35 but 0x70 stays; bit 7 is the crate flag.
    // Counters stop at either end, so they never carry into a neighbouring field.
    const Case Cases[] = {
        {"clear basic", lsmClear, lfBasic, Dirt, false, lfBasic, Border, 0, false},
        {"clear indestructible", lsmClear, lfIndestructible, Dirt, false, lfIndestructible, Dirt, 0, false},
        {"clear colour-only, no background", lsmClear, 0, Dirt, true, 0, Dirt, 0, false},
        {"clear colour-only", lsmClear, 0, Dirt, false, 0, Border, 0, false},
        {"explode opaque basic", lsmExplode, lfBasic, Dirt, false, lfBasic, Bg, 1, false},
        {"explode opaque basic, no background", lsmExplode, lfBasic, Dirt, true, lfBasic, Border, 0, false},
        {"explode object", lsmExplode, lfObject, Dirt, false, lfObject, Border, 0, false},
        {"explode half-transparent basic", lsmExplode, lfBasic, 0x80FFFFFF, false, lfBasic, Border, 0, false},
        {"explode indestructible", lsmExplode, lfIndestructible | lfBasic, Dirt, false, lfIndestructible | lfBasic,
         Dirt, 0, false},
        {"explode opaque empty", lsmExplode, 0, Dirt, false, 0, Dirt, 0, false},
        {"rim icy basic", lsmRim, lfBasic | lfIce | 3, Dirt, false, lfBasic | lfDamaged | 3, BorderOpaque, 0, true},
        {"rim object", lsmRim, lfObject, Dirt, false, lfObject | lfDamaged, BorderOpaque, 0, true},
        {"rim empty", lsmRim, 0, Dirt, false, 0, Dirt, 0, false},
        {"rim indestructible object", lsmRim, lfIndestructible | lfObject, Dirt, false, lfIndestructible | lfObject,
         Dirt, 0, false},
        {"rim bouncy only", lsmRim, lfBouncy, Dirt, false, lfBouncy, Dirt, 0, false},
        {"object up", lsmObjectUp, lfBasic | 0x25, Dirt, false, lfBasic | 0x35, Dirt, 0, false},
        {"object up saturated", lsmObjectUp, 0x70, Dirt, false, 0x70, Dirt, 0, false},
        {"object down", lsmObjectDown, 0x1F, Dirt, false, 0x0F, Dirt, 0, false},
        {"object down at zero", lsmObjectDown, lfBasic | 0x0F, Dirt, false, lfBasic | 0x0F, Dirt, 0, false},
        {"hedgehog up", lsmHedgehogUp, 0x70, Dirt, false, 0x71, Dirt, 0, false},
        {"hedgehog up saturated", lsmHedgehogUp, 0x0F, Dirt, false, 0x0F, Dirt, 0, false},
        {"hedgehog down", lsmHedgehogDown, 0x82, Dirt, false, 0x81, Dirt, 0, false},
        {"hedgehog down at zero", lsmHedgehogDown, 0x70, Dirt, false, 0x70, Dirt, 0, false},
        {"crate on", lsmCrateOn, lfBasic | 0x11, Dirt, false, lfBasic | 0x91, Dirt, 0, false},
        {"crate off", lsmCrateOff, 0xFF, Dirt, false, 0x7F, Dirt, 0, false},
    };
    for (const Case& K : Cases) {
        SetUp();
        NoLandBackground = K.NoBackground;
        W(37, 21) = K.Word;
        C(37, 21) = K.Color;
        // The row comes first, then the first and last column, both inclusive.
        const uint32_t Count = ApplyLandSpanMode(21, 37, 37, K.Mode);
        SCOPED_TRACE(K.What);
        EXPECT_EQ(W(37, 21), K.WantWord);
        EXPECT_EQ(C(37, 21), K.WantColor);
        EXPECT_EQ(Count, K.WantCount);
        EXPECT_EQ(LandDirtyAt(37, 21), K.WantDirty ? 1 : 0);
        EXPECT_EQ(W(36, 21) | W(38, 21), 0);  // the run is exactly X1 .. X2
    }
    // X1 = 5 lies past X2 = 4, so there is nothing to visit and the count is 0.
    EXPECT_EQ(ApplyLandSpanMode(0, 5, 4, lsmExplode), 0u);  // an empty run
}

TEST_F(PaintTest, ExplosionHoleKeepsBackgroundOnlyInTheOuterBand) {
    struct Case {
        int32_t R;
        int32_t CentreBgUpTo;  // distances from the centre that still show the background
    };
    // The two radii sit on either side of the R > 20 choice below: at 20 the texture still reaches
    // the centre, at 30 the centre is see-through.
    for (const Case& K : {Case{30, 15}, Case{20, 0}}) {
        SetUp();
        Fill(0, 0, 255, 255, lfBasic, Dirt);
        // lsmExplode by itself leaves the word in place, as the table above shows, so the zero
        // words checked below need a further step in the carving.
        const uint32_t Count = CarveExplosionHole(128, 128, K.R);
        SCOPED_TRACE(K.R);
        EXPECT_GT(Count, 0u);
        EXPECT_EQ(W(128, 128), 0);
        EXPECT_EQ(W(128 + K.R, 128), 0);
        // Inner part transparent only for large holes; the band near the edge shows the texture.
        EXPECT_EQ(C(128, 128), K.R > 20 ? Border : BackPixel(128, 128));
        EXPECT_EQ(C(128 + K.R - 3, 128), BackPixel(128 + K.R - 3, 128));
        // The ring of four cells outside the hole is burnt rim, tagged for the sweep.
        EXPECT_EQ(W(128 + K.R + 2, 128), lfBasic | lfDamaged);
        EXPECT_EQ(C(128 + K.R + 2, 128), BorderOpaque);
        EXPECT_EQ(LandDirtyAt(128 + K.R + 2, 128), 1);
        // Six cells out is past the four-cell ring, so both word and colour must be as filled.
        EXPECT_EQ(W(128 + K.R + 6, 128), lfBasic);
        EXPECT_EQ(C(128 + K.R + 6, 128), Dirt);
    }
}

TEST_F(PaintTest, ExplosionHoleClearsStampsButNotIndestructibleLand) {
    Fill(0, 0, 9, 255, lfIndestructible, 0xFF123456);
    Fill(10, 0, 255, 255, lfBasic | 0x13, Dirt);
    // The hole spans X from -2 to 18, so it runs off the left edge and crosses both the
    // indestructible columns 0 to 9 and the ordinary land beside them.
    CarveExplosionHole(8, 100, 10);
    for (int32_t Y = 88; Y <= 112; ++Y)
        for (int32_t X = 0; X <= 9; ++X) {
            ASSERT_EQ(W(X, Y), lfIndestructible) << X << "," << Y;
            ASSERT_EQ(C(X, Y), 0xFF123456u) << X << "," << Y;
        }
    EXPECT_EQ(W(12, 100), 0);  // stamp bits go with the land
}

TEST_F(PaintTest, HolesAndDiscsNearOrBeyondTheEdgeAreClipped) {
    // With headless mode off, freezing also works on colours, so that path meets off-land
    // coordinates too.
    HeadlessMode = false;
    InitLandTiles();
    Fill(0, 0, 255, 255, lfBasic, Dirt);
    // Land is 256 x 256. The centre at -15 is outside but its disc reaches X = 5; (300, 300)
    // misses entirely; in the last one Y + 20 would overflow 32 bits, so clipping must not rely on
    // a plain int32_t sum.
    const std::pair<int32_t, int32_t> Centres[] = {{0, 0},     {255, 255},   {-15, 128},
                                                   {300, 300}, {-100000, 5}, {128, INT32_MAX - 10}};
    for (auto [X, Y] : Centres) {
        CarveExplosionHole(X, Y, 20);
        FillLandDisc(X, Y, 20, lfObject);
        ModifyLandDisc(X, Y, 20, lsmFreeze);
    }
    EXPECT_TRUE(NoFatalError);
    EXPECT_EQ(W(128, 128), lfBasic);  // untouched middle
}

TEST_F(PaintTest, ExplosionReportsItsBoxToTheTiles) {
    HeadlessMode = false;
    InitLandTiles();  // 2 x 2 tiles of 128
    // The hole and its rim stay well inside the first tile. The second hole straddles X = 128 and
    // Y = 128, so it touches all four tiles, and the one already counted is not counted again.
    CarveExplosionHole(20, 20, 10);
    EXPECT_EQ(LandTileCount, 1);
    EXPECT_TRUE(LandTileAt(0, 0).NeedsUpload);
    // Carving removes land, so the tile can't be marked as having only gained some.
    EXPECT_FALSE(LandTileAt(0, 0).OnlyAdded);
    CarveExplosionHole(128, 128, 10);
    EXPECT_EQ(LandTileCount, 4);
}

TEST_F(PaintTest, FillLandDiscCountsChangedWords) {
    W(50, 50) = 7;
    W(51, 50) = lfIndestructible;
    // Row 50 is visited twice, but the second visit finds the value already written and adds
    // nothing to the count.
    const uint32_t Count = FillLandDisc(50, 50, 1, 7);
    // Five cells in the disc, one already 7, one indestructible.
    EXPECT_EQ(Count, 3u);
    EXPECT_EQ(W(51, 50), lfIndestructible);
    EXPECT_EQ(W(49, 50), 7);
    EXPECT_EQ(W(50, 49), 7);
    EXPECT_EQ(C(49, 50), 0u);  // colours untouched
}

TEST_F(PaintTest, GearStampsUndoExactlyUnlessSaturated) {
    // A radius-5 circle visits its centre twice per stamp and the cell four rows up once, so a
    // saturating counter loses a different amount at each.
    struct Case {
        bool CurHogCrate, IsHedgehog;
        uint16_t Start;
        uint16_t WantCentre, WantUp4;
    };
    // From 0x0E the centre gets four ups, stops at 15, then four downs leave 11 (0x0B); the upper
    // cell gets two of each and ends at 13 (0x0D). From 0x60 the object counter stops at 7 and
    // falls to 3 and 5. A crate bit set beforehand is lost with the first removal.
    const Case Cases[] = {
        {false, true, lfBasic | 0x03, lfBasic | 0x03, lfBasic | 0x03},
        {false, true, 0x0E, 0x0B, 0x0D},  // saturates at 15 on the way up
        {false, false, 0x20, 0x20, 0x20},
        {false, false, 0x60, 0x30, 0x50},
        {true, false, 0x05, 0x05, 0x05},
        {true, true, 0x85, 0x05, 0x05},  // the crate bit is one bit, not a counter
    };
    for (const Case& K : Cases) {
        SetUp();
        Fill(90, 90, 110, 110, K.Start, 0);
        // Both stamps go on before either comes off, as with two gears overlapping on the same
        // cells.
        for (bool Add : {true, true, false, false})
            UpdateGearCircleInLand(100, 100, 5, Add, K.CurHogCrate, K.IsHedgehog);
        SCOPED_TRACE(testing::Message() << K.CurHogCrate << K.IsHedgehog << " " << K.Start);
        EXPECT_EQ(W(100, 100), K.WantCentre);
        EXPECT_EQ(W(100, 96), K.WantUp4);
        EXPECT_EQ(W(90, 90), K.Start);  // outside the circle
    }
}

TEST_F(PaintTest, StampOnlyChangesTheLowByte) {
    W(60, 60) = lfBasic | lfIce;
    // A crate stamp and then a hedgehog stamp land on the same cell; they use separate bits of the
    // low byte, so both must remain.
    UpdateGearCircleInLand(60, 60, 3, true, true, false);
    UpdateGearCircleInLand(60, 60, 3, true, false, true);
    EXPECT_EQ(W(60, 60) & lfLandMask, lfBasic | lfIce);
    EXPECT_EQ(W(60, 60) & lfCurHogCrate, lfCurHogCrate);
    EXPECT_GT(W(60, 60) & lfHHMask, 0);
    EXPECT_EQ(C(60, 60), 0u);
}

TEST(BlendPixelOver, Table) {
    struct Case {
        uint32_t Under, Over, Want;
    };
    // Alphas add up and stop at 0xFF. In the 0x80102030 row, alpha is 0x80 + 0x40 = 0xC0, the over
    // colour gives 255 * 64 / 255 = 64, and the under colour is weighted by 128/255 * 191/255,
    // about 0.376, so 16 gives 6 and the sum is 70 (0x46).
    const Case Cases[] = {
        {0x00123456, 0x80FFFFFF, 0x80FFFFFF},                                        // transparent under: over as is
        {0x00123456, 0x00000000, 0x00000000}, {0xFF0000FF, 0x800000FF, 0xFF0000FF},  // 127 + 128 red
        {0xFF102030, 0xFFABCDEF, 0xFFABCDEF},                                        // opaque over
        {0x80102030, 0x40FF0000, 0xC0460C12}, {0xFFFFFFFF, 0xFEFFFFFF, 0xFFFFFFFF},  // channels capped at 255
    };
    for (const Case& K : Cases)
        EXPECT_EQ(BlendPixelOver(K.Under, K.Over), K.Want) << std::hex << K.Under << " " << K.Over;
}

// Turns headless mode off, since freezing leaves colours alone in it, and fixes the tint (alpha
// 160) and outline colours that the expected pixels are worked out from.
class FreezeTest : public PaintTest {
  protected:
    void SetUp() override {
        PaintTest::SetUp();
        HeadlessMode = false;
        IceTintColor = 0xA0A99744;
        IceOutlineColor = 0xFFB2AF8A;
    }
};

TEST_F(FreezeTest, FreezeModeOnSolidOutlineInsideAndEmptyCells) {
    Fill(100, 100, 140, 140, lfBasic, 0xFF0000FF);
    // A block edge: outline colour; deep inside: the grey ice tint; empty: nothing.
    ModifyLandDisc(100, 120, 0, lsmFreeze);
    EXPECT_EQ(W(100, 120), lfBasic | lfIce);
    EXPECT_EQ(C(100, 120), 0xFFB2AF8Au);
    ModifyLandDisc(120, 120, 0, lsmFreeze);
    EXPECT_EQ(W(120, 120), lfBasic | lfIce);
    // Grey is 182; at tint alpha 160 it keeps 182 * 95 / 255 = 67. The tint adds 106, 94 and 42,
    // each division rounded down, giving 173, 161 and 109, or AD A1 6D.
    EXPECT_EQ(C(120, 120), 0xFFADA16Du);  // grey 54 + 128, then the tint
    C(50, 50) = 0x40FFFFFF;
    ModifyLandDisc(50, 50, 0, lsmFreeze);
    EXPECT_EQ(W(50, 50), 0);
    EXPECT_EQ(C(50, 50), 0x40FFFFFFu);
    // Frozen cells are not frozen again.
    C(120, 120) = 0xFF000000;
    ModifyLandDisc(120, 120, 0, lsmFreeze);
    EXPECT_EQ(C(120, 120), 0xFF000000u);
}

TEST_F(FreezeTest, HalfTransparentOutlineKeepsAlphaAndPlayAreaLimits) {
    W(29, 30) = W(30, 30) = W(31, 30) = lfObject;  // six free neighbours: an outline cell
    // The outline replaces the RGB but must keep this alpha of 0x7F.
    C(30, 30) = 0x7F010203;
    FreezeLandCell(30, 30, 30, 30);
    EXPECT_EQ(C(30, 30), 0x7FB2AF8Au);
    EXPECT_EQ(W(30, 30), lfObject | lfIce);

    // Moving the left limit to 40 puts column 35 outside the play area, so its land must not gain
    // ice.
    LeftX = 40;
    W(35, 30) = lfBasic;
    FreezeLandCell(35, 30, 35, 30);
    EXPECT_EQ(W(35, 30), lfBasic);
}

TEST_F(FreezeTest, HeadlessFreezingSetsIceButNoColour) {
    HeadlessMode = true;
    Fill(100, 100, 140, 140, lfBasic, Dirt);
    // Radius 25 reaches both the block's edge at X = 100 and its inside, so neither the outline
    // nor the tint path may touch colour, while the ice bit in the collision word is still set.
    ModifyLandDisc(120, 120, 25, lsmFreeze);
    EXPECT_EQ(W(100, 120), lfBasic | lfIce);
    EXPECT_EQ(C(100, 120), Dirt);
    EXPECT_EQ(C(120, 120), Dirt);
}

TEST_F(FreezeTest, CountFreeNeighboursTreatsIceAsFreeAndEdgesAsFull) {
    W(10, 10) = lfIce;
    W(11, 10) = lfBasic | lfIce;
    W(9, 9) = 0x00FF;  // stamps only
    EXPECT_EQ(CountFreeNeighbours(10, 10), 8);
    // The cells around both of these reach off the land, to X = -1 and to X = Y = 256, and the
    // answer there is 9.
    EXPECT_EQ(CountFreeNeighbours(0, 5), 9);
    EXPECT_EQ(CountFreeNeighbours(255, 255), 9);
}

TEST_F(FreezeTest, WaterBelowTheLineBecomesIceLand) {
    WaterLine = 200;
    W(100, 190) = lfBasic;
    // One colour everywhere makes the expected pixel independent of how the texture is tiled. The
    // sprite table gets a bare pointer, so Ice must stay alive until the freeze has read it.
    const auto Ice = MakeSurface(4, 4, [](int32_t, int32_t) { return 0xFF010203u; });
    SpritesData[sprIceTexture].Surface = Ice.get();
    // The third argument is the half-width, giving X 68 to 132. The fourth is the depth measured
    // up from the water line, not from Y = 220, giving rows 160 to 200, both ends included.
    FreezeWaterArea(100, 220, 32, 40);
    EXPECT_EQ(W(68, 160), lfIce);
    EXPECT_EQ(W(132, 200), lfIce);
    EXPECT_EQ(W(67, 180), 0);
    EXPECT_EQ(W(133, 180), 0);
    EXPECT_EQ(W(100, 159), 0);
    EXPECT_EQ(W(100, 201), 0);
    EXPECT_EQ(W(100, 190), lfBasic);  // land in the box stays as it was
    // An opaque texture pixel over the empty cell's tint would be opaque; frozen water stays below.
    EXPECT_EQ(C(100, 180), 0xFE010203u);
}

TEST_F(FreezeTest, SeaBandAtTheNearerWorldEdge) {
    WorldEdge = weSea;
    LeftX = 20;
    RightX = 235;
    WaterLine = 250;
    // At a sea edge the box is turned on its side: the half-width runs along Y, 18 to 82, and the
    // depth runs inward from RightX, 195 to 235. X = 230 is nearer the right edge, so that side
    // freezes.
    FreezeWaterArea(230, 50, 32, 40);
    EXPECT_EQ(W(195, 50), lfIce);
    EXPECT_EQ(W(235, 18), lfIce);
    EXPECT_EQ(W(194, 50), 0);
    EXPECT_EQ(W(236, 50), 0);
    EXPECT_EQ(W(200, 17), 0);
    EXPECT_EQ(W(200, 83), 0);
    FreezeWaterArea(20, 50, 32, 40);  // the left edge
    EXPECT_EQ(W(20, 50), lfIce);
    EXPECT_EQ(W(60, 50), lfIce);
    EXPECT_EQ(W(61, 50), 0);
    EXPECT_EQ(W(19, 50), 0);
}

TEST_F(FreezeTest, FreezeWaterReportsAddedLand) {
    InitLandTiles();
    WaterLine = 250;
    // The band covers rows 246 to 250, in the lower row of tiles. New ice only adds land, so
    // OnlyAdded stays true here, unlike after an explosion.
    FreezeWaterArea(20, 252, 10, 4);
    EXPECT_EQ(LandTileCount, 1);
    EXPECT_TRUE(LandTileAt(0, 1).OnlyAdded);
}

}  // namespace
