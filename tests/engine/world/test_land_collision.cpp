// Land collision tests on a small land: edge probes at the land's and the gear's edges, the
// owner mask, pushing stamped gears, shifted tests, rectangles, tangents and slopes, and the
// sprite test on a synthetic mask.
#include <SDL.h>

#include <memory>
#include <utility>

#include "gear_world_fixture.h"
#include "world/land_collision.h"

namespace {

class LandCollisionTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        Fill(100, 40, 127, 63, lfBasic);      // a block in the bottom right corner
        Fill(0, 0, 0, 63, lfIndestructible);  // the left column
        W(60, 20) = 0x0001;                   // a hedgehog's stamp
        W(30, 20) = lfCurHogCrate;            // the current hedgehog's stamp
    }
    void Clear() {
        for (uint16_t& V : LandCollision.Cells) V = 0;
    }
};

TEST_F(LandCollisionTest, EdgeProbes) {
    struct Case {
        const char* What;
        int32_t X, Y, R, Dir;
        uint16_t Mask;
        uint16_t ContactX, SolidX, ContactY, SolidY;
    };
    const Case Cases[] = {
        {"clear of the block", 94, 45, 5, 1, 0xFFFF, 0, 0, 0, 0},
        {"touching the block's side", 95, 45, 5, 1, 0xFFFF, lfBasic, lfBasic, 0, 0},
        {"above the block's top row", 95, 35, 5, 1, 0xFFFF, 0, 0, 0, 0},
        {"last probe reaches the top row", 95, 36, 5, 1, 0xFFFF, lfBasic, lfBasic, 0, 0},
        {"standing on the block", 110, 35, 5, 1, 0xFFFF, 0, 0, lfBasic, lfBasic},
        {"just above it", 110, 34, 5, 1, 0xFFFF, 0, 0, 0, 0},
        {"edge column left of the land", 4, 30, 5, -1, 0xFFFF, 0, 0, lfIndestructible, lfIndestructible},
        {"edge column on the land's first column", 5, 30, 5, -1, 0xFFFF, lfIndestructible, lfIndestructible, 0, 0},
        {"edge row below the land", 110, 62, 5, 1, 0xFFFF, lfBasic, lfBasic, 0, 0},
        {"edge row above the land", 40, 2, 5, -1, 0xFFFF, 0, 0, 0, 0},
        {"probes below the land are skipped", 95, 66, 5, 1, 0xFFFF, lfBasic, lfBasic, 0, 0},
        {"a hedgehog stamp is not solid", 55, 20, 5, 1, 0xFFFF, 0x0001, 0, 0, 0},
        {"radius 0 probes one past the centre", 60, 19, 0, 1, 0xFFFF, 0x0001, 0, 0, 0},
        {"radius 0, one row further off", 60, 18, 0, 1, 0xFFFF, 0, 0, 0, 0},
        {"radius 0 along a row", 59, 20, 0, -1, 0xFFFF, 0, 0, 0x0001, 0},
        {"radius 1 probes its centre row", 59, 20, 1, 1, 0xFFFF, 0x0001, 0, 0, 0},
        {"the owner mask hides the current hog", 25, 20, 5, 1, 0xFF7F, 0, 0, 0, 0},
        {"the full mask sees it", 25, 20, 5, 1, 0xFFFF, lfCurHogCrate, 0, 0, 0},
        {"from below along Y", 30, 25, 5, -1, 0xFFFF, 0, 0, lfCurHogCrate, 0},
        {"a huge radius reaches in from far away", -1000000000, 30, 1000000060, 1, 0xFFFF, 0x0001, 0, 0, 0},
    };
    for (const Case& C : Cases) {
        TGear G = PlainGear(gtGrenade, C.X, C.Y, C.R);
        G.CollisionMask = C.Mask;
        EXPECT_EQ(LandContactX(&G, C.Dir), C.ContactX) << C.What;
        EXPECT_EQ(SolidLandContactX(&G, C.Dir), C.SolidX) << C.What;
        EXPECT_EQ(LandContactY(&G, C.Dir), C.ContactY) << C.What;
        EXPECT_EQ(SolidLandContactY(&G, C.Dir), C.SolidY) << C.What;
    }
    // The solid tests give the whole masked word, stamps included.
    W(100, 45) = lfBasic | 0x0003;
    TGear G = PlainGear(gtGrenade, 99, 45, 1);
    EXPECT_EQ(SolidLandContactX(&G, 1), lfBasic | 0x0003);
}

TEST_F(LandCollisionTest, ShotLeavesItsOwnersStampBehind) {
    struct Case {
        int32_t X, Y;
        bool AlongX;
        uint16_t Mask;
    };
    // Owner at (40, 30), radius 9; the shot has radius 1: clear beyond 66 or below 14 along X.
    const Case Cases[] = {{66, 30, true, 0xFF7F}, {67, 30, true, 0xFFFF},  {14, 30, true, 0xFF7F},
                          {13, 30, true, 0xFFFF}, {67, 30, false, 0xFF7F}, {40, 57, false, 0xFFFF},
                          {40, 56, false, 0xFF7F}};
    const PGear Hog = AddHog(0, 40, 30, true);
    (void)Hog;
    for (const Case& C : Cases) {
        TGear Shot = PlainGear(gtGrenade, C.X, C.Y, 1);
        Shot.Hedgehog = &Team.Hedgehogs[0];
        Shot.CollisionMask = 0xFF7F;
        if (C.AlongX)
            LandContactX(&Shot, 1);
        else
            LandContactY(&Shot, 1);
        EXPECT_EQ(Shot.CollisionMask, C.Mask) << C.X << "," << C.Y << (C.AlongX ? " X" : " Y");
        // The solid tests never release it.
        Shot.CollisionMask = 0xFF7F;
        SolidLandContactX(&Shot, 1);
        SolidLandContactY(&Shot, 1);
        EXPECT_EQ(Shot.CollisionMask, 0xFF7F);
    }
    // A hedgehog keeps its mask.
    TGear OtherHog = PlainGear(gtHedgehog, 100, 10, 9);
    OtherHog.Hedgehog = &Team.Hedgehogs[0];
    OtherHog.CollisionMask = 0xFF7F;
    LandContactX(&OtherHog, 1);
    EXPECT_EQ(OtherHog.CollisionMask, 0xFF7F);
}

TEST_F(LandCollisionTest, FastMoversShoveStampedGears) {
    Clear();
    struct Case {
        const char* What;
        bool AlongX;
        int32_t Dir;
        TGearType TargetKind;
        uint32_t TargetState;
        int32_t TargetX, TargetY;
        uint64_t Speed;  // of the moving gear along the tested axis
        bool SpeedNegative;
        uint32_t MoverState;
        bool Pushed;
    };
    const Case Cases[] = {
        {"walking into a mine", true, 1, gtMine, 0, 60, 30, 0x147AE14, false, 0, false},
        {"running into a mine", true, 1, gtMine, 0, 60, 30, 0x51EB851, false, 0, true},
        {"running left into a mine", true, -1, gtMine, 0, 40, 30, 0x51EB851, true, 0, true},
        {"jumping slowly", true, 1, gtMine, 0, 60, 30, 0x4CCCCCCD, false, gstHHJumping, false},
        {"jumping fast", true, 1, gtMine, 0, 60, 30, 0x80000000, false, gstHHJumping, true},
        {"not kickable", true, 1, gtMine, 0, 60, 30, 0x80000000, false, gstNotKickable, false},
        {"a barrel sideways", true, 1, gtExplosives, 0, 60, 30, 0x80000000, false, 0, false},
        {"a rolling barrel sideways", true, 1, gtExplosives, gsttmpFlag, 60, 30, 0x80000000, false, 0, true},
        {"a crate", true, 1, gtCase, 0, 60, 30, 0x80000000, false, 0, false},
        {"falling slowly while jumping", false, 1, gtMine, 0, 50, 39, 0x4CCCCCCD, false, gstHHJumping, false},
        {"rising while jumping", false, -1, gtMine, 0, 50, 21, 0x4CCCCCCD, true, gstHHJumping, true},
        {"falling onto a mine", false, 1, gtMine, 0, 50, 39, 0x51EB851, false, 0, true},
        {"falling onto a barrel", false, 1, gtExplosives, 0, 50, 39, 0x51EB851, false, 0, true},
        {"not kickable from above", false, 1, gtHedgehog, 0, 50, 39, 0x51EB851, false, gstNotKickable, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        TGear Mover = PlainGear(gtHedgehog, 50, 30, 9);
        Mover.State = C.MoverState;
        const zbFloat Speed = zbFloatRaw(C.Speed, C.SpeedNegative);
        Mover.dX = C.AlongX ? Speed : zb_0_4;
        Mover.dY = C.AlongX ? zb_0_4 : Speed;
        TGear Target = PlainGear(C.TargetKind, C.TargetX, C.TargetY, 2);
        Target.State = C.TargetState;
        Target.dX = zb_3;
        AddCollisionCircle(&Target);
        const uint16_t Result = C.AlongX ? LandContactXPush(&Mover, C.Dir) : LandContactYPush(&Mover, C.Dir);
        if (C.Pushed) {
            EXPECT_EQ(Result, 0);
            EXPECT_EQ(Target.CollisionIndex, -1);
            EXPECT_TRUE(Target.Awake);
            EXPECT_NE(Target.State & gstMoving, 0u);
            if (C.AlongX) {
                EXPECT_EQ(Target.dX, Mover.dX);
                EXPECT_EQ(Target.dY, zb_0_4 * zb_0_5);
            } else {
                EXPECT_EQ(Target.dY, Mover.dY);
                const bool KeepsDX = C.TargetKind == gtExplosives && (C.TargetState & gsttmpFlag) == 0;
                EXPECT_EQ(Target.dX, KeepsDX ? zb_3 : zb_0_2);
            }
        } else {
            EXPECT_NE(Result, 0);
            EXPECT_EQ(Result & lfLandMask, 0);
            EXPECT_EQ(Target.CollisionIndex, 0);
            EXPECT_EQ(Target.dX, zb_3);
        }
        RemoveCollisionCircle(&Target);
    }
    // Land is returned at once, whatever the speed.
    Fill(59, 20, 59, 40, lfBasic);
    TGear Mover = PlainGear(gtHedgehog, 50, 30, 9);
    Mover.dX = zb_1;
    EXPECT_EQ(LandContactXPush(&Mover, 1), lfBasic);
}

TEST_F(LandCollisionTest, YPushKeepsTheLastStampItSawThroughTheMask) {
    Clear();
    // Along the bottom row: the current hog's stamp (hidden by the mask) after a mine's stamp.
    W(48, 39) = 0x10;
    W(52, 39) = lfCurHogCrate;
    TGear Mover = PlainGear(gtGrenade, 50, 30, 9);
    Mover.CollisionMask = 0xFF7F;
    Mover.dY = zb_0_001;
    EXPECT_EQ(LandContactYPush(&Mover, 1), 0);
    W(52, 39) = 0;
    EXPECT_EQ(LandContactYPush(&Mover, 1), 0x10);
    // Along X the hidden stamp does not clear the remembered one.
    W(59, 33) = lfCurHogCrate;
    W(59, 31) = 0x10;
    Mover.dX = zb_0_001;
    EXPECT_EQ(LandContactXPush(&Mover, 1), 0x10);
}

TEST_F(LandCollisionTest, ShiftedTestsLookAheadAndPutTheGearBack) {
    TGear G = PlainGear(gtGrenade, 94, 45, 5);
    G.X = zbFloatRaw(0x5E80000000ull);  // 94.5
    EXPECT_EQ(LandContactXShifted(&G, zb_1, 0, 1), lfBasic);
    EXPECT_EQ(G.X, zbFloatRaw(0x5E80000000ull));
    EXPECT_EQ(LandContactXShifted(&G, zb_0_25, 0, 1), 0);
    EXPECT_EQ(LandContactXShifted(&G, zb_1, -10, 1), 0);  // lifted above the block
    EXPECT_EQ(G.Y, zbFloatFromInt(45));
    // Without WithGear only solid land counts.
    TGear Near = PlainGear(gtGrenade, 54, 20, 5);
    EXPECT_EQ(LandContactXShifted(&Near, zb_1, 0, 1, true), 0x0001);
    EXPECT_EQ(LandContactXShifted(&Near, zb_1, 0, 1, false), 0);
    EXPECT_EQ(LandContactYShifted(&Near, 6, -5, 1, true), 0x0001);
    EXPECT_EQ(LandContactYShifted(&Near, 6, -5, 1, false), 0);
    EXPECT_EQ(Near.X, zbFloatFromInt(54));
    EXPECT_EQ(Near.Y, zbFloatFromInt(20));
}

TEST_F(LandCollisionTest, Rectangles) {
    struct Case {
        const char* What;
        int32_t X1, Y1, X2, Y2;
        bool Border, LandOnly, Want;
    };
    const Case Cases[] = {
        {"empty", 10, 0, 50, 10, false, false, false},
        {"over the stamp", 55, 15, 65, 25, false, false, true},
        {"over the stamp, land only", 55, 15, 65, 25, false, true, false},
        {"reversed corners", 65, 25, 55, 15, false, false, true},
        {"touching the block's corner", 90, 30, 100, 40, false, true, true},
        {"one short of the block", 90, 30, 99, 40, false, true, false},
        {"left of the land with a border", -1, 0, 5, 5, true, true, true},
        {"left of the land without a border", -1, 1, 5, 5, false, false, true},
        {"above the land with a border", 10, -1, 20, 5, true, true, true},
        {"right edge at the land width", 10, 0, 128, 5, true, true, false},
        {"right edge beyond it", 10, 0, 129, 5, true, true, true},
        {"bottom is never outside", 10, 50, 20, 100000, true, true, false},
        {"far outside without a border", 500, 500, 100000, 100000, false, false, false},
    };
    for (const Case& C : Cases) {
        LandBorderActive = C.Border;
        EXPECT_EQ(RectHasLandObstacle(C.X1, C.Y1, C.X2, C.Y2, C.LandOnly), C.Want) << C.What;
    }
    LandBorderActive = false;
}

TEST_F(LandCollisionTest, RectanglesBeforeTheGridsAreMade) {
    // A script may ask while the land size is known but its grids are not made yet.
    TCollisionArray Made;
    std::swap(Made, LandCollision);
    EXPECT_FALSE(RectHasLandObstacle(0, 0, 100, 50, false));
    std::swap(Made, LandCollision);
    EXPECT_TRUE(RectHasLandObstacle(0, 0, 100, 50, false));
}

TEST_F(LandCollisionTest, TangentsAndSlopes) {
    Clear();
    // Flat ground from row 50.
    Fill(0, 50, 127, 63, lfBasic);
    TGear G = PlainGear(gtHedgehog, 40, 41, 9);
    EXPECT_EQ(GroundSlopeUnderGear(&G), zb_0);
    int32_t DX = 77, DY = 77;
    G.dY = zb_1;
    ASSERT_TRUE(LandTangentAt(&G, 40, 50, DX, DY, 255));
    EXPECT_NE(DX, 0);
    EXPECT_EQ(DY, 0);
    EXPECT_EQ(G.dY, zb_1);  // the scaled step is the routine's own
    // No land at all: nothing found and nothing written.
    Clear();
    DX = DY = 77;
    EXPECT_FALSE(LandTangentAt(&G, 40, 50, DX, DY, 255));
    EXPECT_EQ(DX, 77);
    EXPECT_EQ(DY, 77);
    EXPECT_EQ(GroundSlopeUnderGear(&G), zb_0);

    // 45 degree slopes, falling to the right and to the left.
    for (int32_t Y = 0; Y < LandH; ++Y)
        for (int32_t X = 0; X < LandW; ++X)
            if (Y >= X + 10) W(X, Y) = lfBasic;
    TGear OnSlope = PlainGear(gtHedgehog, 40, 40, 9);
    OnSlope.dX = zb_0_3;
    OnSlope.dY = zb_0_2;
    const zbFloat Down = GroundSlopeUnderGear(&OnSlope);
    EXPECT_EQ(Down.Magnitude, 0x80000000u);
    EXPECT_FALSE(Down.IsNeg);
    EXPECT_EQ(OnSlope.dX, zb_0_3);  // restored
    EXPECT_EQ(OnSlope.dY, zb_0_2);
    Clear();
    for (int32_t Y = 0; Y < LandH; ++Y)
        for (int32_t X = 0; X < LandW; ++X)
            if (Y >= 90 - X) W(X, Y) = lfBasic;
    const zbFloat Up = GroundSlopeUnderGear(&OnSlope);
    EXPECT_EQ(Up.Magnitude, 0x80000000u);
    EXPECT_TRUE(Up.IsNeg);

    // A wall at the right side: the tangent is vertical, which only the side slope accepts.
    Clear();
    Fill(70, 0, 127, 63, 0x0001);  // any non-zero word counts for the side slope
    TGear AtWall = PlainGear(gtHedgehog, 61, 30, 9);
    EXPECT_EQ(SlopeAtGearSide(&AtWall, 1, 0), zb_1);
    EXPECT_EQ(SlopeAtGearSide(&AtWall, -1, 0), zb_0);
    EXPECT_EQ(SlopeAtGearSide(&AtWall, 0, 1), zb_0);
}

using TSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

class SpriteUnderGearsTest : public LandCollisionTest {
  protected:
    void SetUp() override {
        LandCollisionTest::SetUp();
        Clear();
        // Two 8 x 8 frames in one column: the first opaque in its left half, the second clear.
        Mask.reset(SDL_CreateRGBSurfaceWithFormat(0, 8, 16, 32, SDL_PIXELFORMAT_RGBA32));
        auto* Pixels = static_cast<uint32_t*>(Mask->pixels);
        for (int32_t Y = 0; Y < 16; ++Y)
            for (int32_t X = 0; X < 8; ++X) Pixels[Y * (Mask->pitch / 4) + X] = (Y < 8 && X < 4) ? 0xFF0000FF : 0;
        Saved = SpritesData[sprAmGirder];
        TSpriteInfo& Info = SpritesData[sprAmGirder];
        Info.Surface = Mask.get();
        Info.Width = 8;
        Info.Height = 8;
        Info.ImageWidth = 8;
        Info.ImageHeight = 16;
    }
    void TearDown() override {
        SpritesData[sprAmGirder] = Saved;
        LandCollisionTest::TearDown();
    }
    TSurface Mask{nullptr, &SDL_FreeSurface};
    TSpriteInfo Saved;
};

TEST_F(SpriteUnderGearsTest, OpaquePixelsOverUnstampedGears) {
    // The frame covers cells 5 .. 12; its opaque half is columns 5 .. 8.
    const PGear Mine = Add(gtMine, 10, 10);  // circle of radius 3 reaches column 7
    EXPECT_TRUE(CheckGearsUnderSprite(sprAmGirder, 5, 5, 0));
    EXPECT_FALSE(CheckGearsUnderSprite(sprAmGirder, 5, 5, 1));
    EXPECT_FALSE(CheckGearsUnderSprite(sprAmGirder, 3, 5, 0));  // the opaque half ends left of the circle
    EXPECT_FALSE(CheckGearsUnderSprite(sprAmGirder, 5, 14, 0));
    EXPECT_TRUE(CheckGearsUnderSprite(sprAmGirder, 8, 5, 0));    // opaque columns 8 .. 11 cover the centre
    EXPECT_FALSE(CheckGearsUnderSprite(sprAmGirder, 14, 5, 0));  // the box misses
    // A stamped mine is left to the land test; an air mine is always examined.
    AddCollisionCircle(Mine);
    EXPECT_FALSE(CheckGearsUnderSprite(sprAmGirder, 5, 5, 0));
    const PGear Air = Add(gtAirMine, 30, 30);
    AddCollisionCircle(Air);
    EXPECT_TRUE(CheckGearsUnderSprite(sprAmGirder, 28, 28, 0));
    // Kinds that never block a girder are ignored.
    Add(gtGrenade, 50, 50);
    EXPECT_FALSE(CheckGearsUnderSprite(sprAmGirder, 48, 48, 0));
    // A frame past the image is never read.
    EXPECT_FALSE(CheckGearsUnderSprite(sprAmGirder, 28, 28, 2));
}

using SpriteUnderGearsDeathTest = SpriteUnderGearsTest;

TEST_F(SpriteUnderGearsDeathTest, MissingOrWrongImagesAreFatal) {
    SpritesData[sprAmGirder].Surface = nullptr;
    EXPECT_EXIT(CheckGearsUnderSprite(sprAmGirder, 0, 0, 0), FatalExit,
                "Assert SpritesData\\[Sprite\\].Surface failed");
    TSurface Small(SDL_CreateRGBSurfaceWithFormat(0, 8, 16, 16, SDL_PIXELFORMAT_RGB565), &SDL_FreeSurface);
    SpritesData[sprAmGirder].Surface = Small.get();
    EXPECT_EXIT(CheckGearsUnderSprite(sprAmGirder, 0, 0, 0), FatalExit, "It should be 32 bpp sprite");
}

}  // namespace
