// Parachute and air strikes: the controlled descent, the plane's path, its row of drops and the
// lead each payload gets, on plain and wrapping worlds.
#include <vector>

#include "gear_step_fixture.h"
#include "gears/air_strikes.h"

namespace {

using gearharness::FindByUid;
using gearharness::GearsOfKind;
using gearharness::Spawn;
using gearharness::Tick;

class ParachuteTest : public GearStepTest {
  protected:
    // A driven hedgehog in the air, its own step kept out of the way, and its open parachute.
    void Open(int32_t X, int32_t Y, uint32_t HogState = 0) {
        Hog = AddHog(0, X, Y, true);
        Hog->Awake = false;
        Hog->State |= gstHHDriven | HogState;
        // The sign of dX carries the facing, so the smallest positive value means facing right
        // without adding a speed that would show up as drift.
        Hog->dX = zb_Smallest;
        Chute = Spawn(gtParachute, X, Y);
        Chute->Hedgehog = &Team.Hedgehogs[0];
    }
    PGear Hog = nullptr;
    PGear Chute = nullptr;
};

// One gravity is 0.0005 pixels a tick, raw 2147484 with 32 fraction bits, so a hundred of them
// give raw 214748400, or 0.05 pixels. The descent is a steady speed and not an acceleration: the
// second tick adds the same amount again.
TEST_F(ParachuteTest, SinksAHundredGravitiesPerTickWithoutDrift) {
    Open(128, 40);
    const zbFloat X0 = Hog->X, Y0 = Hog->Y;
    Tick();
    EXPECT_EQ(Hog->Y.Magnitude - Y0.Magnitude, 214748400u);
    EXPECT_EQ(Hog->X, X0);
    EXPECT_EQ(Hog->dY, zbFloatRaw(214748400u));
    EXPECT_EQ(Chute->Y, Hog->Y);
    Tick();
    EXPECT_EQ(Hog->Y.Magnitude - Y0.Magnitude, 2 * 214748400u);
}

// The sideways keys set dX to 80 times GravityBase and leave the fall at 100 times Gravity. Up and
// down shift that factor by 40, to 60 and 140, and leave dX at zero.
TEST_F(ParachuteTest, KeysSteerAndBrake) {
    const struct {
        const char* Name;
        uint32_t Keys;
        zbFloat dX, dY;
    } Cases[] = {
        {"left", gmLeft, Neg(zbFloatMulInt(GravityBase, 80)), zbFloatMulInt(Gravity, 100)},
        {"right", gmRight, zbFloatMulInt(GravityBase, 80), zbFloatMulInt(Gravity, 100)},
        {"up brakes", gmUp, zb_0, zbFloatMulInt(Gravity, 60)},
        {"down speeds up", gmDown, zb_0, zbFloatMulInt(Gravity, 140)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Open(128, 40);
        Tick();
        // The keys go in after the opening tick, because that tick fills the parachute's Message
        // from what the hedgehog holds, which is nothing here.
        Chute->Message = C.Keys;
        Tick();
        EXPECT_EQ(Hog->dX, C.dX);
        EXPECT_EQ(Hog->dY, C.dY);
    }
}

TEST_F(ParachuteTest, AWallStopsTheSidewaysDriftAndPushesBackOnePixel) {
    gearharness::FillLand(139, 0, LandW - 1, LandH - 1, Rock);  // the hedgehog's right edge is 137
    Open(128, 40);
    Chute->Message = gmRight;
    gearharness::Run(10);
    // Column 129 puts the hedgehog's right edge at 138, the last free column before the wall at
    // 139.
    EXPECT_LE(zbFloatRound(Hog->X), 129);
    EXPECT_TRUE(zbFloatIsZero(Hog->dX));
}

TEST_F(ParachuteTest, LandingOrAttackEndsItAndKeepsTheFacing) {
    struct Case {
        const char* Name;
        bool Attack;
        int32_t Tag;
    };
    for (const Case C : {Case{"lands on the floor", false, 1}, Case{"attack in the air", true, -1}}) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Floor(60);
        Open(128, 40);
        // Open leaves the hedgehog facing right, so the left facing expected after the attack case
        // has to come from Tag.
        Chute->Tag = C.Tag;
        // The gear is gone from the field once it ends, so it is looked up by its Uid and no
        // longer read through Chute.
        const uint32_t Uid = Chute->Uid;
        if (C.Attack) {
            Tick();
            Chute->Message = gmAttack;
            Tick();
            EXPECT_EQ(FindByUid(Uid), nullptr);
            EXPECT_LT(zbFloatRound(Hog->Y), 45) << "let go in the air";
        } else {
            // From row 40 to row 51 is 11 pixels, about 220 ticks at 0.05 a tick, so the gear must
            // outlast 100 ticks and still end long before 2000.
            EXPECT_GT(gearharness::RunUntilGone(Uid, 2000), 100);
            EXPECT_EQ(zbFloatRound(Hog->Y), 51) << "stops once the row below its circle is land";
        }
        EXPECT_EQ(Hog->dX, zbFloatRaw(1, C.Tag != 1));
        EXPECT_NE(Hog->State & gstMoving, 0u);
        EXPECT_EQ(Hog->Message, 0u);
    }
}

// The hedgehog comes in with its jump and attack flags set and the attack key held. The opening
// tick has to clear them, since an attack reaching the open parachute would end the descent. The
// left key is kept and passed on.
TEST_F(ParachuteTest, OpeningEndsTheAttackAndAnyJump) {
    Open(128, 40, gstHHHJump | gstHHJumping | gstAttacking | gstAttacked | gstMoving);
    Hog->Message = gmAttack | gmLeft;
    Tick();
    EXPECT_EQ(Hog->State & (gstHHHJump | gstHHJumping | gstAttacking | gstAttacked), 0u);
    EXPECT_EQ(Hog->Message & gmAttack, 0u);
    EXPECT_EQ(Chute->Message, gmLeft) << "the keys still held steer from the first tick";
    EXPECT_TRUE(Hog->dX.IsNeg);
}

TEST_F(ParachuteTest, LandingReselectsTheParachuteOnlyBeforeAShot) {
    // A weapon that may be fired from a parachute is selected; one parachute is left.
    ASSERT_NE(AmmoProps[amGrenade].Ammo.Props & apFromRide, 0u);
    // Zero shots is a player who picked the grenade and kept it, so landing puts the parachute
    // back in hand. One shot is a player who threw it, and then the grenade stays selected.
    for (const uint32_t Shots : {0u, 1u}) {
        SCOPED_TRACE(Shots);
        THHAmmo Store;
        THedgehog& H = RestartCarryingGrenadesAnd(amParachute, Store);
        Floor(60);
        Open(128, 45);
        Tick();  // opening uses one parachute
        EXPECT_EQ(Store[AmmoProps[amParachute].Slot][0].Count, 1u);
        // In the air the player picks the grenade, and may have thrown it.
        H.CurAmmoType = amGrenade;
        H.ShotsThisTurn = Shots;
        EXPECT_GT(gearharness::RunUntilGone(Chute->Uid, 2000), 0);
        EXPECT_EQ(H.CurAmmoType, Shots == 0 ? amParachute : amGrenade);
        EXPECT_FALSE(TargetCursorShown);
        // Store dies at the end of this pass, so the hedgehog must let go of it before the next
        // TearDown.
        H.AmmoSlots = nullptr;
    }
}

TEST_F(ParachuteTest, AHedgehogLostMeanwhileEndsThePlainGear) {
    Open(128, 40);
    // The parachute reaches its hedgehog through the team's entry, so clearing this link makes the
    // hedgehog lost to it while the gear itself is still on the field.
    Team.Hedgehogs[0].Gear = nullptr;
    const uint32_t Uid = Chute->Uid;
    Tick();
    EXPECT_EQ(FindByUid(Uid), nullptr);
    Team.Hedgehogs[0].Gear = Hog;
}

// Air strikes on a land 4096 pixels wide.
class AirStrikeTest : public GearStepTest {
  protected:
    // The base set-up comes first because it makes a world 256 pixels wide; the bounds are then
    // widened to match the new land, with RightX at column 4095. The water line goes far below the
    // land, out of the way of the drops.
    void SetUp() override {
        GearStepTest::SetUp();
        SetLandSize(4096, LandH);
        RightX = LAND_WIDTH - 1;
        playWidth = LAND_WIDTH;
        WaterLine = LAND_HEIGHT + 100000;
    }
    // The start x only names the side, 0 for the left and 1 for the right, and the payload kind
    // travels in the state argument. Target has to be filled in before the first tick, which works
    // out the path from it.
    PGear Plane(int32_t FromX, uint32_t Payload, int32_t TargetX, int32_t TargetY, uint32_t Fuse = 0) {
        const PGear P = AddGear(FromX, 0, gtAirAttack, Payload, zb_0, zb_0, Fuse);
        P->Target = {TargetX, TargetY};
        return P;
    }
    // Runs until the plane is gone; the x of each payload of Kind the tick it appeared.
    std::vector<int32_t> DropsUntilGone(PGear P, TGearType Kind, uint32_t Limit = 20000) {
        std::vector<int32_t> Xs;
        // A payload stays on the field for many ticks, so its Uid is remembered and its x is taken
        // once, on the tick it first shows up.
        std::vector<uint32_t> Seen;
        const uint32_t Uid = P->Uid;
        for (uint32_t i = 0; i < Limit && FindByUid(Uid) != nullptr; ++i) {
            Tick();
            for (const PGear G : GearsOfKind(Kind)) {
                bool Known = false;
                for (const uint32_t U : Seen) Known = Known || U == G->Uid;
                if (Known) continue;
                Seen.push_back(G->Uid);
                Xs.push_back(zbFloatRound(G->X));
            }
        }
        return Xs;
    }
};

TEST_F(AirStrikeTest, PlaneFromTheLeftCrossesAndLeavesBeyondTheFarEdge) {
    const PGear P = Plane(0, 0, 3000, -1000);
    const uint32_t Uid = P->Uid;
    // The first tick just places the plane, 2048 pixels left of the land and 300 above TopY.
    // Flying starts with the second.
    Tick();
    EXPECT_EQ(P->X, zbFloatFromInt(-2048));
    EXPECT_EQ(P->Y, zbFloatFromInt(TopY - 300));
    Tick();
    EXPECT_EQ(P->X, zbFloatFromInt(-2048) + PlaneSpeed);
    EXPECT_EQ(P->Tag, 1);
    zbFloat Last = P->X;
    while (FindByUid(Uid) != nullptr) {
        Last = P->X;
        Tick();
        ASSERT_LT(GameTime, 20000u);
    }
    // Last is the x before the final step. It is at most 6294 and one more step reaches 6295, so
    // the plane goes the first time its rounded x gets there.
    EXPECT_LE(zbFloatRound(Last), 6294);
    EXPECT_GE(zbFloatRound(Last + PlaneSpeed), 6295);
}

TEST_F(AirStrikeTest, PlaneFromTheRightStartsBeyondTheLand) {
    const PGear P = Plane(1, 0, 1000, -1000);
    Tick();
    EXPECT_EQ(P->Tag, -1);
    EXPECT_EQ(P->X, zbFloatFromInt(4096 + 2048));
}

TEST_F(AirStrikeTest, SixDropsThirtyPixelsApartLedByTheFallTime) {
    // Target 500 below the plane: the fall takes sqrt(2 * 500 / 0.0005) = 1414 ticks, a lead of 141.
    const struct {
        const char* Name;
        uint32_t Payload;
        TGearType Kind;
        int32_t TargetY;
        int32_t FirstDrop;
    } Cases[] = {
        {"bombs, target above", 0, gtAirBomb, -1000, 2000 - 75},
        {"bombs, target below", 0, gtAirBomb, 200, 2000 - 75 - 141},
        {"mines, target below", 1, gtMine, 200, 2000 - 75 - 141},
        {"drills, target below", 3, gtDrill, 200, 2000 - 75 - 141},
        {"napalm, target above", 2, gtNapalmBomb, -1000, 2000 - 75 - 90},
        {"napalm, target below", 2, gtNapalmBomb, 200, 2000 - 75 - 90},
    };
    // Six drops 30 apart span 150 pixels, so the row starts 75 before the target to be centred on
    // it. Bombs, mines and drills aimed below the plane start a further 141 back, at 1784. Napalm
    // has a fixed lead of 90 whatever the target's height, so it starts at 1835.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Gravity = zb_0;  // payloads hang where they were dropped; the lead uses gravity at the start
        const PGear P = Plane(0, C.Payload, 2000, C.TargetY);
        // Normal gravity is back for the one tick in which the plane works out its lead; with zero
        // there the rows for targets below would lose their 141 pixels.
        Gravity = zbFloatRaw(2147484);
        Tick();
        Gravity = zb_0;
        const std::vector<int32_t> Xs = DropsUntilGone(P, C.Kind);
        ASSERT_EQ(Xs.size(), 6u);
        EXPECT_GE(Xs[0], C.FirstDrop - 1);
        EXPECT_LE(Xs[0], C.FirstDrop);
        for (size_t i = 1; i < Xs.size(); ++i) {
            EXPECT_GE(Xs[i] - Xs[i - 1], 30);
            EXPECT_LE(Xs[i] - Xs[i - 1], 31);
        }
    }
}

TEST_F(AirStrikeTest, DrillRocketsGetTheChosenFusePlusOne) {
    Plane(0, 3, 2000, -1000, 5000);
    while (GearsOfKind(gtDrill).empty()) {
        Tick();
        ASSERT_LT(GameTime, 10000u);
    }
    // Seen the tick it was made, before its own first step.
    const PGear Drill = GearsOfKind(gtDrill).front();
    EXPECT_EQ(Drill->Timer, 5001u);
    EXPECT_NE(Drill->State & gsttmpFlag, 0u);
    EXPECT_EQ(Drill->dX, PayloadSpeed);
    EXPECT_EQ(CameraTargetGear, Drill);
}

TEST_F(AirStrikeTest, GravityAScriptSetsNeverBreaksTheLead) {
    // The fall time divides by gravity and takes a root, so zero and negative values have no
    // answer, and raw 1 would give a fall of about two million ticks and a lead of some 207,000
    // pixels.
    for (const zbFloat G : {zb_0, Neg(zbFloatRaw(2147484)), zbFloatRaw(1)}) {
        TearDown();
        SetUp();
        Gravity = G;
        const PGear P = Plane(0, 0, 2000, 200);
        Tick();
        // After its first tick the plane holds the x of the first drop in dX: 1925, the centred
        // row with no lead.
        EXPECT_EQ(P->dX, zbFloatFromInt(2000 - 75)) << G.Magnitude << " " << G.IsNeg;
    }
}

TEST_F(AirStrikeTest, OnAWrappingWorldThePlaneCrossesTheEdgeBeforeADropBehindIt) {
    WorldEdge = weWrap;
    LeftX = 100;
    RightX = 1100;
    playWidth = 1001;
    Gravity = zb_0;
    // Starts 1024 right of the target, one play width back: 524. The row starts at 425, behind
    // it, so the plane goes round once before the first drop.
    const PGear P = Plane(0, 0, 500, -1000);
    const uint32_t Uid = P->Uid;
    Tick();
    EXPECT_EQ(zbFloatRound(P->X), 524);
    EXPECT_EQ(P->AuxCounter, 1u);
    const std::vector<int32_t> Xs = DropsUntilGone(P, gtAirBomb, 10000);
    ASSERT_EQ(Xs.size(), 6u);
    EXPECT_GE(Xs[0], 425);
    EXPECT_LE(Xs[0], 426);
    EXPECT_GE(Xs[5], 575);
    EXPECT_LE(Xs[5], 577);
    EXPECT_EQ(FindByUid(Uid), nullptr) << "gone some time after the last drop";
}

TEST_F(AirStrikeTest, OverTheSeaThePlaneSurfacesAndPayloadsDroppedInWaterMayDive) {
    WorldEdge = weSea;
    LeftX = 1000;
    RightX = 3000;
    playWidth = 2001;
    Gravity = zb_0;
    // Bombs aimed left of the sea edge are released over water.
    const PGear P = Plane(0, 0, 900, -1000);
    Tick();
    EXPECT_EQ(P->AuxValue, 1) << "starts over the sea";
    while (GearsOfKind(gtAirBomb).size() < 6) {
        Tick();
        ASSERT_LT(GameTime, 5000u);
    }
    for (const PGear B : GearsOfKind(gtAirBomb)) EXPECT_NE(B->State & gstSubmersible, 0u);
    while (zbFloatRound(P->X) + P->Radius < LeftX) Tick();
    // The loop stops once the plane's right side has reached LeftX; one more tick lets its step
    // notice the land.
    Tick();
    EXPECT_EQ(P->AuxValue, 0) << "over land now";
}

}  // namespace
