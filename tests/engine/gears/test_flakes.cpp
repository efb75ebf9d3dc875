// Land-spray particles and snow flakes settling into the land.
#include "gear_step_fixture.h"
#include "gears/snowball.h"
#include "world/placement.h"

namespace {

using gearharness::GearsOfKind;
using gearharness::Spawn;

// A land-spray particle at (X, Y), on land from row Y + 1 down, that has lived Age ticks.
PGear RestingSpray(int32_t X, int32_t Y, uint32_t Age) {
    gearharness::FillLand(X - 8, Y + 1, X + 8, Y + 8, lfBasic);
    const PGear P = Spawn(gtFlake, X, Y, zb_0, zb_0, 0, gsttmpFlag);
    P->Pos = Age;
    P->Tint = 0x11223344;
    return P;
}

TEST_F(GearStepTest, SprayParticlesStampColouredLandWhereTheyRest) {
    const struct {
        const char* Name;
        uint16_t Under;   // collision word already at the stamp
        uint32_t Colour;  // colour cell already there
        uint32_t Age;     // ticks lived before this one
        bool OnRope;
        uint16_t Expected;  // collision word at the stamp afterwards
    } Cases[] = {
        {"empty land", 0, 0, 20, false, 0x3000},
        {"empty land over colour", 0, 0xFF000001, 20, false, 0x9000},
        {"existing land keeps its word", 0x4000, 0, 20, false, 0x4000},
        {"too young", 0, 0, 19, false, 0},
        {"current hedgehog on the rope", 0, 0, 20, true, 0},
    };
    for (const auto& C : Cases) {
        LandCollision[60][100] = C.Under;
        LandColors[60][100] = C.Colour;
        PGear Rope = nullptr;
        if (C.OnRope) {
            Rope = Spawn(gtRope, 10, 10);
            Rope->Awake = false;
            ActiveWeaponGear = Rope;
        }
        const PGear P = RestingSpray(100, 60, C.Age);
        const uint32_t Uid = P->Uid;
        doStepFlake(P);
        EXPECT_EQ(gearharness::FindByUid(Uid), nullptr) << C.Name;
        EXPECT_EQ(LandCollision[60][100], C.Expected) << C.Name;
        if (C.Expected != 0 && C.Under == 0) {
            // The particle's colour, with the stamp's alpha.
            EXPECT_EQ(LandColors[60][100] & 0x00FFFFFF, 0x00332211u) << C.Name;
            EXPECT_EQ(LandCollision[60][103], C.Expected) << C.Name;
            EXPECT_EQ(LandCollision[61][103], lfBasic) << C.Name;
        }
        ActiveWeaponGear = nullptr;
        FreeGears();
        gearharness::FillLand(0, 0, LandW - 1, LandH - 1, 0);
    }
}

TEST_F(GearStepTest, AStampPartlyOutsideTheLandIsClipped) {
    const PGear P = RestingSpray(LandW - 2, LandH - 3, 30);
    doStepFlake(P);
    EXPECT_TRUE(GearsOfKind(gtFlake).empty());
    EXPECT_EQ(LandCollision[LandH - 3][LandW - 1], 0x3000);
    EXPECT_EQ(LandCollision[LandH - 3][LandW - 2], 0x3000);
}

TEST_F(GearStepTest, SnowSettlesAsTheLandKindUnderIt) {
    SnowFieldLeftX = 0;
    SnowFieldRightX = LandW - 1;
    for (const uint16_t Ground : {uint16_t{lfIndestructible}, uint16_t{Rock}}) {
        gearharness::FillLand(0, 0, LandW - 1, LandH - 1, 0);
        // The flake ends a step one row into the ground, with no free cell above it to slide to.
        Floor(79, Ground);
        const PGear F = Spawn(gtFlake, 100, 80);
        F->dX = zb_0;
        F->dY = zb_0;
        F->Pos = 30;
        WindSpeed = zb_0;
        GameTime = 8;
        doStepFlake(F);
        // Stamped at (99, 77) .. (102, 80): the empty cells over the ground are now snow.
        EXPECT_EQ(LandCollision[78][100], Ground & 0xE000) << Ground;
        EXPECT_EQ(LandCollision[77][102], Ground & 0xE000) << Ground;
        EXPECT_EQ(LandCollision[76][100], 0) << Ground;
        // The flake comes back high up, hidden until its next step.
        EXPECT_NE(F->State & gstInvisible, 0u);
        EXPECT_EQ(F->Pos, 0u);
        EXPECT_GE(zbFloatRound(F->Y), LandH - 1250);
        FreeGears();
    }
}

TEST_F(GearStepTest, SnowOnlyMovesEveryEighthTick) {
    SnowFieldLeftX = 0;
    SnowFieldRightX = LandW - 1;
    const PGear F = Spawn(gtFlake, 100, 20);
    const zbFloat X = F->X, Y = F->Y;
    GameTime = 3;
    doStepFlake(F);
    EXPECT_EQ(F->X, X);
    EXPECT_EQ(F->Y, Y);
    EXPECT_EQ(F->Pos, 1u);
    GameTime = 8;
    const bool Before = AllGearsIdle = true;
    doStepFlake(F);
    EXPECT_EQ(F->Y, Y + F->dY + (Gravity * zbFloatFromInt(FlakeFallSpeed)) * 8);
    // Flakes never hold up the turn.
    EXPECT_EQ(AllGearsIdle, Before);
}

}  // namespace
