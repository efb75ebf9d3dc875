// The rope: shot lengths, the hook's flight and its ways of ending, the charge taken once, the
// swing's bends around land and their undoing, the length rules, the fall after letting go, the
// node list's overflow and gears a script may make without an owner.
#include <cmath>

#include "core/cmd_settings.h"
#include "core/link.h"
#include "gear_step_fixture.h"
#include "gears/rope.h"

namespace {

using gearharness::FillLand;
using gearharness::FindByUid;

class RopeTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        for (auto& Slot : Ammo)
            for (TAmmo& E : Slot) E = TAmmo{};
        Ammo[AmmoProps[amNothing].Slot][0] = {.Count = AMMO_INFINITE, .AmmoType = amNothing};
        Ammo[AmmoProps[amRope].Slot][0] = {.Count = 3, .AmmoType = amRope};
        Ammo[AmmoProps[amParachute].Slot][1] = {.Count = 2, .AmmoType = amParachute};
        Team.Hedgehogs[0].AmmoSlots = &Ammo;
        Team.Hedgehogs[0].CurAmmoType = amRope;
        ActiveTeam = &Team;
        TurnTimeLeft = 1000000;
    }

    // The current, driven hedgehog at (X, Y).
    PGear DrivenHog(int32_t X, int32_t Y) {
        HH = AddHog(0, X, Y, true);
        HH->State |= gstHHDriven;
        return HH;
    }

    // A rope shot from the hedgehog along (dX, dY), with the attack key held.
    PGear Shoot(zbFloat dX, zbFloat dY) {
        const PGear R = AddGear(zbFloatRound(HH->X), zbFloatRound(HH->Y), gtRope, 0, dX, dY, 0);
        R->Message = gmAttack;
        ActiveWeaponGear = R;
        return R;
    }

    // A rope already swinging from the pivot (PX, PY) with the given free length.
    PGear Swinging(int32_t PX, int32_t PY, zbFloat Length, zbFloat MaxLength = zbFloatFromInt(450)) {
        const PGear R = AddGear(PX, PY, gtRope, 0, zb_0, zb_0, 0);
        R->StepHandler = doStepRopeWork;
        R->Elasticity = Length;
        R->Friction = MaxLength;
        R->State |= gstAttacked;
        ActiveWeaponGear = R;
        // A hanging hedgehog's circle is out of the table, as the flight leaves it.
        RemoveCollisionCircle(HH);
        return R;
    }

    // One swing step: the physics runs on ticks that are a multiple of four.
    static void SwingStep(PGear R) {
        GameTime = 0;
        doStepRopeWork(R);
    }

    uint32_t RopesLeft() const { return Ammo[AmmoProps[amRope].Slot][0].Count; }

    THHAmmo Ammo{};
    PGear HH = nullptr;
};

TEST_F(RopeTest, FirstShotReachesALittleMoreThan450AndAReShotExactly450) {
    DrivenHog(128, 100);
    const PGear R = Shoot(zb_0, zbFloatNeg(zb_1));
    EXPECT_EQ(R->Friction, zbFloatRaw((uint64_t{450} << 32) + 1800));
    EXPECT_EQ(R->CollisionMask, 0xFF7F);
    EXPECT_EQ(RopeNodeCount, 0u);

    // Released mid-air and shot again: the second shot's reach is 450 exactly.
    R->StepHandler = doStepRopeAfterAttack;
    HH->dX = zb_0_1;
    HH->AimAngle = 512;
    doStepRopeAfterAttack(R);
    EXPECT_EQ(R->Friction, zbFloatFromInt(450));
    EXPECT_EQ(R->StepHandler, doStepRope);
    EXPECT_EQ(R->Elasticity, zb_0);
    EXPECT_EQ(R->dX, TableSine(512)) << "aimed by the hedgehog, on the side it moves to";
    EXPECT_EQ(R->dY, zbFloatNeg(TableCosine(512)));
}

TEST_F(RopeTest, HookFliesOnePixelPerTickUntilItsReachRunsOut) {
    DrivenHog(128, 100);
    const PGear R = Shoot(zb_0, zbFloatNeg(zb_1));
    const uint32_t Uid = R->Uid;
    doStepRope(R);
    EXPECT_EQ(R->StepHandler, doStepRopeAttach);
    for (int Tick = 1; Tick <= 450; ++Tick) {
        doStepRopeAttach(R);
        ASSERT_EQ(R->Elasticity, zbFloatFromInt(Tick));
    }
    EXPECT_EQ(zbFloatRound(R->Y), 100 - 450);
    doStepRopeAttach(R);
    EXPECT_EQ(FindByUid(Uid), nullptr) << "451 is beyond the reach";
    EXPECT_EQ(RopesLeft(), 3u) << "a shot that never bit costs nothing";
    EXPECT_EQ(HH->Message & gmAttack, 0u);
}

TEST_F(RopeTest, FlightEndsWithoutChargeWhenKeyReleasedDrivingEndsOrHogIsHit) {
    const struct {
        const char* Name;
        void (*Spoil)(PGear Rope, PGear Hog);
    } Cases[] = {
        {"key released", [](PGear Rope, PGear) { Rope->Message &= ~gmAttack; }},
        {"no longer driven", [](PGear, PGear Hog) { Hog->State &= ~gstHHDriven; }},
        {"hit", [](PGear, PGear Hog) { Hog->Damage = 5; }},
    };
    for (const auto& C : Cases) {
        DrivenHog(128, 100);
        HH->State |= gstAttacking;
        const PGear R = Shoot(zb_0, zbFloatNeg(zb_1));
        const uint32_t Uid = R->Uid;
        doStepRope(R);
        for (int i = 0; i < 5; ++i) doStepRopeAttach(R);
        ASSERT_NE(FindByUid(Uid), nullptr) << C.Name;
        C.Spoil(R, HH);
        doStepRopeAttach(R);
        EXPECT_EQ(FindByUid(Uid), nullptr) << C.Name;
        EXPECT_EQ(HH->State & gstAttacking, 0u) << C.Name;
        EXPECT_EQ(RopesLeft(), 3u) << C.Name;
        Team.Hedgehogs[0].Gear = nullptr;
        FreeGears();
    }
}

TEST_F(RopeTest, HookBitesIntoLandAndChargesOnlyOnce) {
    FillLand(0, 0, LandW - 1, 49, Rock);
    DrivenHog(128, 100);
    HH->State |= gstAttacking | gstHHJumping;
    const PGear R = Shoot(zb_0, zbFloatNeg(zb_1));
    doStepRope(R);
    int Ticks = 0;
    while (R->StepHandler == doStepRopeAttach && Ticks < 200) {
        doStepRopeAttach(R);
        ++Ticks;
    }
    EXPECT_EQ(R->StepHandler, doStepRopeWork);
    // The hook's circle (radius 3) reaches row 49 with its side test from y = 51.
    EXPECT_EQ(zbFloatRound(R->Y), 51);
    EXPECT_EQ(RopesLeft(), 2u);
    EXPECT_NE(R->State & gstAttacked, 0u);
    EXPECT_EQ(HH->State & (gstAttacking | gstHHJumping), 0u);
    EXPECT_EQ(HH->Message & gmAttack, 0u);

    // Let go, shoot again and bite again: the same rope is not paid for twice.
    DetachRopeAndFall(R, HH);
    R->Message = gmAttack;
    HH->AimAngle = 0;
    doStepRopeAfterAttack(R);
    ASSERT_EQ(R->StepHandler, doStepRope);
    doStepRope(R);
    for (int i = 0; i < 200 && R->StepHandler == doStepRopeAttach; ++i) doStepRopeAttach(R);
    EXPECT_EQ(R->StepHandler, doStepRopeWork);
    EXPECT_EQ(RopesLeft(), 2u);
}

TEST_F(RopeTest, RopeOfAMovingHedgehogBitesWhereItSweepsIntoLand) {
    // The hook flies straight up; then the hedgehog drifts right in the air, carrying the hook
    // along, until the rope between them sweeps into a block to the right.
    FillLand(140, 70, 145, 72, Rock);
    DrivenHog(128, 100);
    const PGear R = Shoot(zb_0, zbFloatNeg(zb_1));
    doStepRope(R);
    for (int i = 0; i < 40; ++i) doStepRopeAttach(R);
    ASSERT_EQ(R->StepHandler, doStepRopeAttach);
    HH->State |= gstMoving;
    HH->dX = zb_1;
    for (int i = 0; i < 30 && R->StepHandler == doStepRopeAttach; ++i) doStepRopeAttach(R);
    ASSERT_EQ(R->StepHandler, doStepRopeWork);
    const int32_t x = zbFloatRound(R->X), y = zbFloatRound(R->Y);
    EXPECT_TRUE(x >= 140 && x <= 145 && y >= 70 && y <= 72) << x << "," << y;
    // The free length is what lies between the bite and the hedgehog, in whole pixels.
    EXPECT_EQ(R->Elasticity.FracPart, 0u);
    EXPECT_NEAR(zbFloatToDouble(R->Elasticity), zbFloatToDouble(HH->Y - R->Y), 1.0);
    EXPECT_EQ(RopesLeft(), 2u);
}

TEST_F(RopeTest, HookAtAWrappingOrBouncingEdgeIsCancelled) {
    // Shot left from 20 pixels inside the play area's left edge: a wrapping edge takes the hook once
    // it is past the edge, a bouncing one as soon as it reaches it.
    const struct {
        TWorldEdge Edge;
        bool Cancelled;
        int Ticks;  // flight ticks to the end (or run without one)
    } Cases[] = {{weWrap, true, 21}, {weBounce, true, 20}, {weNone, false, 60}};
    for (const auto& C : Cases) {
        WorldEdge = C.Edge;
        LeftX = 15;
        RightX = LandW - 16;
        playWidth = RightX - LeftX + 1;
        DrivenHog(35, 64);
        const PGear R = Shoot(zbFloatNeg(zb_1), zb_0);
        const uint32_t Uid = R->Uid;
        doStepRope(R);
        int Ticks = 0;
        while (Ticks < 60 && FindByUid(Uid) != nullptr) {
            doStepRopeAttach(R);
            ++Ticks;
        }
        EXPECT_EQ(FindByUid(Uid) == nullptr, C.Cancelled) << int{C.Edge};
        EXPECT_EQ(Ticks, C.Ticks) << int{C.Edge};
        Team.Hedgehogs[0].Gear = nullptr;
        FreeGears();
    }
}

TEST_F(RopeTest, HookTouchingLandAtTheMuzzleIsCancelled) {
    FillLand(0, 0, LandW - 1, 93, Rock);
    DrivenHog(128, 104);
    const PGear R = Shoot(zb_0, zbFloatNeg(zb_1));
    const uint32_t Uid = R->Uid;
    doStepRope(R);
    for (int i = 0; i < 20 && FindByUid(Uid) != nullptr; ++i) doStepRopeAttach(R);
    EXPECT_EQ(FindByUid(Uid), nullptr);
    EXPECT_EQ(RopesLeft(), 3u);
}

TEST_F(RopeTest, SwingWrapsAroundABlockInItsWay) {
    Gravity = zb_0;
    FillLand(128, 36, 133, 42, Rock);
    DrivenHog(160, 69);
    const zbFloat MaxLength = zbFloatFromInt(300);
    const PGear R = Swinging(100, 9, zbFloatFromInt(85), MaxLength);
    SwingStep(R);
    ASSERT_EQ(RopeNodeCount, 1u);
    const TRopeNode& N = RopeNodes[0];
    EXPECT_EQ(N.X, zbFloatFromInt(100));
    EXPECT_EQ(N.Y, zbFloatFromInt(9));
    EXPECT_EQ(RopeNodeVertices[0].X, 100.0f);
    EXPECT_EQ(RopeNodeVertices[0].Y, 9.0f);
    EXPECT_NEAR(RopeHookAngle, 45.0f, 1.0f);
    EXPECT_FALSE(N.DirXNegative);
    EXPECT_FALSE(N.DirYNegative);
    // The first solid cell from the hedgehog's end is the block's far corner, about 46.7 along.
    EXPECT_GT(N.SegmentLength, zbFloatFromInt(44));
    EXPECT_LT(N.SegmentLength, zbFloatFromInt(49));
    EXPECT_EQ(R->Elasticity, zbFloatFromInt(85) - N.SegmentLength);
    EXPECT_EQ(R->Friction, MaxLength - N.SegmentLength);
    const int32_t px = zbFloatRound(R->X), py = zbFloatRound(R->Y);
    EXPECT_TRUE(px >= 128 && px <= 134 && py >= 36 && py <= 43) << px << "," << py;
    // The hedgehog stays on the rope: the new pivot is where the free length is measured from.
    EXPECT_NEAR(zbFloatToDouble(VectorLength(HH->X - R->X, HH->Y - R->Y)), zbFloatToDouble(R->Elasticity), 1.0);
}

TEST_F(RopeTest, SwingingBackPastABendUndoesItOnTheRightSideOrShortensOnTheWrong) {
    // Pivot at (130, 40), the bend's own pivot at (100, 10), the hedgehog swung back to the left
    // and below, so the rope's cross product now disagrees with the side it wrapped to.
    const struct {
        bool TurnSide, DirXNegative, DirYNegative, MostlyVertical;
        int Undone;  // 0: bend kept, 1: undone on the right side, -1: on the wrong side
    } Cases[] = {
        {true, false, false, false, 0},  {false, false, false, false, 1}, {false, true, true, false, -1},
        {false, true, false, false, -1}, {false, true, false, true, 1},   {false, false, true, true, -1},
        {false, false, true, false, 1},
    };
    const zbFloat Segment = zbFloatFromInt(10), Free = zbFloatFromInt(30), MaxLength = zbFloatFromInt(200);
    for (const auto& C : Cases) {
        Gravity = zb_0;
        DrivenHog(90, 60);
        const PGear R = Swinging(130, 40, Free, MaxLength);
        RopeNodeCount = 1;
        RopeNodes[0] = {.X = zbFloatFromInt(100),
                        .Y = zbFloatFromInt(10),
                        .SegmentLength = Segment,
                        .TurnSide = C.TurnSide,
                        .DirXNegative = C.DirXNegative,
                        .DirYNegative = C.DirYNegative,
                        .MostlyVertical = C.MostlyVertical};
        SwingStep(R);
        const std::string Name = "case " + std::to_string(&C - Cases);
        if (C.Undone == 0) {
            EXPECT_EQ(RopeNodeCount, 1u) << Name;
            EXPECT_EQ(R->X, zbFloatFromInt(130)) << Name;
            EXPECT_EQ(R->Elasticity, Free) << Name;
        } else {
            EXPECT_EQ(RopeNodeCount, 0u) << Name;
            EXPECT_EQ(R->X, zbFloatFromInt(100)) << Name;
            EXPECT_EQ(R->Y, zbFloatFromInt(10)) << Name;
            EXPECT_EQ(R->Elasticity, C.Undone > 0 ? Free + Segment : Free - Segment) << Name;
            EXPECT_EQ(R->Friction, C.Undone > 0 ? MaxLength + Segment : MaxLength - Segment) << Name;
            if (C.Undone > 0) {
                EXPECT_NEAR(zbFloatToDouble(VectorLength(HH->X - R->X, HH->Y - R->Y)), 40.0, 0.5) << Name;
            }
        }
        Team.Hedgehogs[0].Gear = nullptr;
        FreeGears();
    }
}

TEST_F(RopeTest, PayingOutStopsAtTheReachAndHaulingInAt30) {
    Gravity = zb_0;
    FillLand(90, 0, 110, 10, Rock);
    DrivenHog(100, 50);
    const PGear R = Swinging(100, 10, zbFloatFromInt(40), zbFloatFromInt(45));
    R->Message = gmDown;
    for (int i = 0; i < 10; ++i) SwingStep(R);
    // 40 + 4 × 1.2 = 44.8 is still short of 45, so one more 1.2 goes out.
    EXPECT_EQ(R->Elasticity, zbFloatFromInt(40) + zb_1_2 * 5);
    EXPECT_NEAR(zbFloatToDouble(HH->Y), 56.0, 0.01);

    R->Elasticity = zbFloatFromInt(33);
    R->Message = gmUp;
    for (int i = 0; i < 10; ++i) SwingStep(R);
    EXPECT_EQ(R->Elasticity, zbFloatFromInt(33) - zb_1_2 * 3);
}

TEST_F(RopeTest, PumpingIsRefusedTowardsLandAlreadyTouched) {
    for (const bool Wall : {false, true}) {
        Gravity = zb_0;
        if (Wall) FillLand(0, 0, 91, LandH - 1, Rock);
        DrivenHog(100, 50);
        const PGear R = Swinging(100, 10, zbFloatFromInt(40));
        R->Message = gmLeft;
        SwingStep(R);
        EXPECT_EQ(HH->dX.IsNeg && HH->dX.Magnitude != 0, !Wall) << "wall " << Wall;
        Team.Hedgehogs[0].Gear = nullptr;
        FreeGears();
        FillLand(0, 0, LandW - 1, LandH - 1, 0);
    }
}

TEST_F(RopeTest, AttackLetsGoExceptOnTheFirstSwingStep) {
    FillLand(90, 0, 110, 10, Rock);
    DrivenHog(100, 50);
    const PGear R = Swinging(100, 10, zbFloatFromInt(40));
    const uint32_t Uid = R->Uid;
    R->Message = gmAttack;
    SwingStep(R);
    EXPECT_EQ(R->StepHandler, doStepRopeWork) << "the first step only arms the release";
    EXPECT_NE(R->State & gsttmpFlag, 0u);
    SwingStep(R);
    EXPECT_EQ(R->StepHandler, doStepRopeAfterAttack);
    EXPECT_EQ(R->Elasticity, zb_0);
    EXPECT_NE(HH->State & gstMoving, 0u);

    // With the parachute chosen, letting go drops the rope altogether.
    R->StepHandler = doStepRopeWork;
    R->Elasticity = zbFloatFromInt(40);
    Team.Hedgehogs[0].CurAmmoType = amParachute;
    SwingStep(R);
    EXPECT_EQ(FindByUid(Uid), nullptr);
}

TEST_F(RopeTest, RopeHoldsWhileTheHookStillTouchesLandAfterThePivotsLandIsGone) {
    // The pivot floats free; the hook (entry 0) sits just below a ledge it touches upwards.
    FillLand(0, 0, LandW - 1, 6, Rock);
    for (const bool HookOnLand : {true, false}) {
        DrivenHog(150, 60);
        const PGear R = Swinging(150, 30, zbFloatFromInt(30));
        R->State |= gsttmpFlag;
        RopeNodeCount = 1;
        // TurnSide set so that this hedgehog is still on the bend's side: nothing unwraps.
        RopeNodes[0] = {.X = zbFloatFromInt(100),
                        .Y = zbFloatFromInt(HookOnLand ? 9 : 40),
                        .SegmentLength = zb_0,
                        .TurnSide = true};
        SwingStep(R);
        EXPECT_EQ(R->StepHandler == doStepRopeWork, HookOnLand) << "hook on land " << HookOnLand;
        Team.Hedgehogs[0].Gear = nullptr;
        FreeGears();
    }
}

TEST_F(RopeTest, FallAfterLettingGoEndsOnLandingOrOpensTheParachute) {
    FillLand(0, 100, LandW - 1, LandH - 1, Rock);
    DrivenHog(128, 50);
    PGear R = Swinging(128, 10, zbFloatFromInt(40));
    uint32_t Uid = R->Uid;
    DetachRopeAndFall(R, HH);
    for (int i = 0; i < 2000 && FindByUid(Uid) != nullptr; ++i) doStepRopeAfterAttack(R);
    EXPECT_EQ(FindByUid(Uid), nullptr);
    EXPECT_EQ(zbFloatRound(HH->Y), 100 - 9) << "it fell onto the floor";

    // Falling faster than 0.39 per tick with the parachute chosen opens it; 0.39 itself does not.
    Team.Hedgehogs[0].CurAmmoType = amParachute;
    for (const bool Faster : {false, true}) {
        HH->X = zbFloatFromInt(128);
        HH->Y = zbFloatFromInt(20);
        HH->dY = Faster ? zb_0_39 + zbFloatRaw(1) : zb_0_39;
        HH->Message = 0;
        R = Swinging(128, 10, zbFloatFromInt(40));
        Uid = R->Uid;
        DetachRopeAndFall(R, HH);
        doStepRopeAfterAttack(R);
        EXPECT_EQ(FindByUid(Uid) == nullptr, Faster);
        EXPECT_EQ((HH->Message & gmLJump) != 0, Faster);
        if (!Faster) DeleteGear(R);
    }
}

TEST_F(RopeTest, TheBendAfterThe3840thIsFatal) {
    Gravity = zb_0;
    FillLand(128, 36, 133, 42, Rock);
    DrivenHog(160, 69);
    const PGear R = Swinging(100, 9, zbFloatFromInt(85));
    RopeNodeCount = RopeMaxNodes - 1;
    SwingStep(R);
    EXPECT_EQ(RopeNodeCount, RopeMaxNodes) << "the 3840th bend is still fine";

    R->X = zbFloatFromInt(100);
    R->Y = zbFloatFromInt(9);
    R->Elasticity = zbFloatFromInt(85);
    HH->X = zbFloatFromInt(160);
    HH->Y = zbFloatFromInt(69);
    // The link's fatal handler ends the game: 52 with a front end connected, 54 without one
    // (a replay from a record file).
    for (const bool FrontEnd : {true, false}) {
        EXPECT_EXIT(
            {
                InitIpcModule();
                if (FrontEnd) FatalLinkIsOpen = [] { return true; };
                SwingStep(R);
            },
            testing::ExitedWithCode(FrontEnd ? 52 : 54), "Rope points overflow");
    }
}

TEST_F(RopeTest, OwnerlessAndDegenerateRopesNeverCrash) {
    // A rope made by a script with nobody on turn reports and goes, in every phase.
    for (const TGearStepProcedure Step : {doStepRopeAttach, doStepRopeWork, doStepRopeAfterAttack}) {
        const PGear R = AddGear(50, 50, gtRope, 0, zb_0, zb_0, 0);
        ASSERT_EQ(R->Hedgehog, nullptr);
        const uint32_t Uid = R->Uid;
        R->StepHandler = Step;
        gearharness::Run(2);
        EXPECT_EQ(FindByUid(Uid), nullptr);
    }

    // A hedgehog hanging exactly on its pivot, still, without gravity: a zero rope direction.
    Gravity = zb_0;
    DrivenHog(100, 50);
    HH->Mass = zb_0;
    GameFlags |= gfMoreWind;
    WindSpeed = zb_0_001;
    const PGear R = Swinging(100, 50, zb_0);
    for (int i = 0; i < 8; ++i) SwingStep(R);
    EXPECT_TRUE(zbFloatIsZero(R->dX));
    EXPECT_TRUE(zbFloatIsZero(R->dY));
    DetachRopeAndFall(R, HH);
    doStepRopeAfterAttack(R);
}

}  // namespace
