// The portal gun: the ball's speed, where a portal opens and where it is refused, the gun's colour
// and load, linking and ending portals, and the transfer between two placed portals: its frames,
// its exact exit position and speed, and the gears it leaves alone.
#include <cmath>

#include "gear_step_fixture.h"
#include "gears/portal.h"
#include "gears/rope.h"

namespace {

using gearharness::FillLand;
using gearharness::FindByUid;

// Exercises the portal steps, mostly by calling the step handlers directly, so that a test decides
// which gear moves and looks at the result right after. A ball goes through doStepPortal, then
// doStepPortalFlight, and ends as a gear whose handler is doStepPortalPlaced; Shoot and Fly follow
// that path, while Placed and Link build its end state by hand. The gun's state is shared through
// Ammo, which SetUp hangs on hedgehog 0: Pos is the colour of the next shot and Timer holds the
// load bits. Tests that call FreeGears between cases must make HH anew before going on.
class PortalTest : public GearStepTest {
  public:
    void SetUp() override {
        GearStepTest::SetUp();
        for (auto& Slot : Ammo)
            for (TAmmo& E : Slot) E = TAmmo{};
        Ammo[AmmoProps[amNothing].Slot][0] = {.Count = AMMO_INFINITE, .AmmoType = amNothing};
        Ammo[AmmoProps[amPortalGun].Slot][0] = {.Count = AMMO_INFINITE, .AmmoType = amPortalGun};
        Team.Hedgehogs[0].AmmoSlots = &Ammo;
        Team.Hedgehogs[0].CurAmmoType = amPortalGun;
        ActiveTeam = &Team;
        // Turn time must not be zero, because a placed portal counts its Timer down when it is.
        TurnTimeLeft = 1000000;
        HH = AddHog(0, 30, 20, true);
        HH->State |= gstHHDriven;
    }

    // Returns a reference, so tests can reset the colour between cases as well as read it.
    TAmmo& Gun() { return Ammo[AmmoProps[amPortalGun].Slot][0]; }

    // A ball of the colour shot from (X, Y) with the launch speed (dX, dY).
    PGear Shoot(int32_t X, int32_t Y, zbFloat dX, zbFloat dY, uint32_t Color) {
        return AddGear(X, Y, gtPortal, 0, dX, dY, Color);
    }

    // Steps the ball until it is placed or gone; the ball, or nullptr when it went.
    static PGear Fly(PGear Ball, int Limit = 500) {
        // The uid is kept because a step may delete the ball. Inside the loop the lookup has to
        // come before Ball is read again, or a freed gear would be touched.
        const uint32_t Uid = Ball->Uid;
        for (int i = 0; i < Limit; ++i) {
            Ball->StepHandler(Ball);
            if (FindByUid(Uid) == nullptr) return nullptr;
            if (Ball->StepHandler == doStepPortalPlaced) return Ball;
        }
        // A ball still flying after Limit steps is returned too, so a result other than nullptr
        // does not by itself prove that a portal opened.
        return Ball;
    }

    // A portal already placed at (X, Y) with the unit direction (dX, dY) and the facing.
    PGear Placed(int32_t X, int32_t Y, zbFloat dX, zbFloat dY, bool FacingLeft, uint32_t Color) {
        // Made without speed and then overwritten: on a placed portal dX and dY hold the direction
        // it points in, not a motion. The sign of Elasticity alone carries the facing.
        const PGear P = AddGear(X, Y, gtPortal, 0, zb_0, zb_0, Color);
        P->dX = dX;
        P->dY = dY;
        P->Elasticity.IsNeg = FacingLeft;
        P->Tag |= 1;
        // Swapping the handler skips the flight with its refusals and its change of the gun's
        // colour. The caller must supply the land under the portal, or the portal's own step ends
        // it.
        P->StepHandler = doStepPortalPlaced;
        return P;
    }

    // Sets both pointers, as a shot of the other colour does, but does not even out Health as that
    // shot would.
    static void Link(PGear A, PGear B) {
        A->Partner = B;
        B->Partner = A;
    }

    // The hedgehog keeps a pointer to this table, so it has to outlive the gears being stepped.
    THHAmmo Ammo{};
    PGear HH = nullptr;
};

TEST_F(PortalTest, BallFliesAtTwiceItsLaunchSpeedPlusTheHedgehogsAlongTheShot) {
    // The share along the shot is the dot product 0.25 × 0.5 + 0 × 0 = 0.125, which adds 0.25 to
    // the ball's own 1.0 per tick.
    HH->dX = zb_0_25;
    const PGear Ball = Shoot(30, 20, zb_0_5, zb_0, 0);
    doStepPortal(Ball);
    // len 0.5: (2 × 0.5 + 0.125 / 0.5) / 0.5 = 2.5, so 1.25 per tick.
    EXPECT_EQ(Ball->dX, zb_1 + zb_0_25);
    EXPECT_EQ(Ball->dY, zb_0);
    EXPECT_EQ(Ball->StepHandler, doStepPortalFlight);
    EXPECT_EQ(Gun().Timer & 2, 2u) << "the gun shows as not loaded while the ball flies";
    EXPECT_FALSE(Ball->Elasticity.IsNeg) << "facing right like the hedgehog";
}

TEST_F(PortalTest, BackJumpShotFacesTheOtherWayUnlessHeldInPlace) {
    // The hedgehog moves and shoots to the right in all three cases. The high jump turns the
    // facing left, and the artillery effect cancels that turn.
    const struct {
        bool HighJump;
        int32_t Artillery;
        bool FacingLeft;
    } Cases[] = {{false, 0, false}, {true, 0, true}, {true, 1, false}};
    for (const auto& C : Cases) {
        HH->dX = zb_0_1;
        // Assigned rather than added, so that the jump bit of one case does not leak into the
        // next.
        HH->State = gstHHDriven | (C.HighJump ? gstHHHJump : 0u);
        Team.Hedgehogs[0].Effects[heArtillery] = C.Artillery;
        const PGear Ball = Shoot(30, 20, zb_0_5, zb_0, 0);
        doStepPortal(Ball);
        EXPECT_EQ(Ball->Elasticity.IsNeg, C.FacingLeft) << C.HighJump << C.Artillery;
        DeleteGear(Ball);
    }
}

TEST_F(PortalTest, BallOpensAPortalOnAFlatWallAndTheGunTakesTheOtherColour) {
    FillLand(150, 0, LandW - 1, LandH - 1, Rock);
    // With launch speed 1 and a hedgehog at rest the ball makes 2 pixels per tick, so the 120
    // pixels to the wall take about 60 steps, well within the limit of 500.
    const PGear Ball = Fly(Shoot(30, 64, zb_1, zb_0, 0));
    ASSERT_NE(Ball, nullptr);
    EXPECT_EQ(Ball->StepHandler, doStepPortalPlaced);
    EXPECT_EQ(Ball->Tag, 1);
    EXPECT_EQ(zbFloatRound(Ball->X), 150);
    // The portal points along the wall's normal: a unit vector across the vertical wall.
    EXPECT_NEAR(std::fabs(zbFloatToDouble(Ball->dX)), 1.0, 1e-6);
    EXPECT_TRUE(zbFloatIsZero(Ball->dY));
    EXPECT_EQ(Gun().Pos, 1u);
    EXPECT_EQ(Gun().Timer, 0u);
}

TEST_F(PortalTest, RefusedPlacesEndTheBallAndLeaveTheColour) {
    const struct {
        const char* Name;
        void (*Arrange)(PortalTest&);
        int32_t Y;
    } Cases[] = {
        {"bouncy land", [](PortalTest&) { FillLand(150, 0, LandW - 1, LandH - 1, lfBasic | lfBouncy); }, 64},
        {"a lone pixel", [](PortalTest&) { FillLand(150, 64, 150, 64, Rock); }, 64},
        {"partner too near",
         [](PortalTest& T) {
             // The wall would take the ball at row 64, but the partner at row 40 is just 24 pixels
             // away, so the place is refused.
             FillLand(150, 0, LandW - 1, LandH - 1, Rock);
             T.Placed(150, 40, zbFloatNeg(zb_1), zb_0, false, 1);
         },
         64},
        {"under water", [](PortalTest&) { WaterLine = 50; }, 64},
        {"far above the world", [](PortalTest&) {}, -5000},
    };
    for (const auto& C : Cases) {
        C.Arrange(*this);
        // The shot and the gun both start at colour 0; a 1 afterwards would mean that the refused
        // ball had counted as a placed portal.
        Gun().Pos = 0;
        const PGear Ball = Shoot(30, C.Y, zb_1, zb_0, 0);
        const uint32_t Uid = Ball->Uid;
        doStepPortal(Ball);
        Fly(Ball, 300);
        EXPECT_EQ(FindByUid(Uid), nullptr) << C.Name;
        EXPECT_EQ(Gun().Pos, 0u) << C.Name;
        EXPECT_EQ(Gun().Timer, 0u) << C.Name;
        // Undoes whatever Arrange set up: the partner portal, the land and the water line.
        // Anything left over could make a later case fail for the wrong reason.
        for (PGear G : gearharness::GearsOfKind(gtPortal)) DeleteGear(G);
        FillLand(0, 0, LandW - 1, LandH - 1, 0);
        WaterLine = LAND_HEIGHT + 100000;
    }
}

TEST_F(PortalTest, OtherColourLinksAtTheShotAndTheSameColourEndsTheOlderPortal) {
    FillLand(150, 0, LandW - 1, LandH - 1, Rock);
    // The shots at rows 20 and 90 land 70 pixels apart, so neither is refused for being too near
    // its partner.
    const PGear First = Fly(Shoot(30, 20, zb_1, zb_0, 0));
    ASSERT_NE(First, nullptr);
    // An unusual value, so that equal Health after linking shows one portal took it from the
    // other.
    First->Health = 57;

    const PGear Second = Shoot(30, 90, zb_1, zb_0, 1);
    doStepPortal(Second);
    EXPECT_EQ(Second->Partner, First);
    EXPECT_EQ(First->Partner, Second);
    EXPECT_EQ(First->Health, Second->Health);
    ASSERT_NE(Fly(Second), nullptr);

    const uint32_t FirstUid = First->Uid;
    const PGear Third = Shoot(30, 60, zb_1, zb_0, 0);
    doStepPortal(Third);
    // The older portal is not deleted by the new shot. Its Timer is set to zero and it goes in its
    // own next step.
    EXPECT_EQ(First->Timer, 0u);
    EXPECT_EQ(Third->Partner, Second);
    doStepPortalPlaced(First);
    EXPECT_EQ(FindByUid(FirstUid), nullptr);
    // The new ball has already taken over the link when the old portal goes, so the removal must
    // not clear a Partner that no longer points to it.
    EXPECT_EQ(Second->Partner, Third) << "the survivor keeps its new link";
}

TEST_F(PortalTest, PlacedPortalCountsDownOnlyWithoutTurnTimeAndGoesWithItsLandOrTeam) {
    FillLand(150, 0, LandW - 1, LandH - 1, Rock);
    PGear P = Placed(150, 64, zbFloatNeg(zb_1), zb_0, false, 0);
    // The step with turn time left keeps 10001; the two without it give 10000 and then 9999, by
    // which point the timer is expected to be shown.
    P->Timer = 10001;
    doStepPortalPlaced(P);
    EXPECT_EQ(P->Timer, 10001u);
    TurnTimeLeft = 0;
    doStepPortalPlaced(P);
    doStepPortalPlaced(P);
    EXPECT_EQ(P->Timer, 9999u);
    EXPECT_TRUE(P->ShowTimer);

    uint32_t Uid = P->Uid;
    // Indexed by row, then column: this is the pixel at (150, 64), right under the portal.
    LandCollision[64][150] = 0;
    doStepPortalPlaced(P);
    EXPECT_EQ(FindByUid(Uid), nullptr) << "its land was destroyed";

    TTeam Other;
    Other.Hedgehogs[0].Team = &Other;
    P = Placed(150, 64, zbFloatNeg(zb_1), zb_0, false, 0);
    // Puts back the one pixel the portal stands on, so that the change of team is the only reason
    // left for it to go.
    FillLand(150, 64, 150, 64, Rock);
    Uid = P->Uid;
    CurrentHedgehog = &Other.Hedgehogs[0];
    doStepPortalPlaced(P);
    EXPECT_EQ(FindByUid(Uid), nullptr) << "another team is on turn";
}

TEST_F(PortalTest, SwitchKeyFlipsTheNextColourWhileAPortalExists) {
    const PGear Ball = Shoot(30, 20, zb_1, zb_0, 0);
    doStepPortal(Ball);
    HH->Message |= gmSwitch;
    Gun().Pos = 0;
    doStepPortalFlight(Ball);
    EXPECT_EQ(Gun().Pos, 1u);
    // The step has to consume the key, otherwise one press would flip the colour again on later
    // steps.
    EXPECT_EQ(HH->Message & gmSwitch, 0u);
}

// Entry portal on a floor at (100, 100) pointing up; exit portal on the right face of a wall at
// (200, 60) pointing right. A grenade (radius 5) falls in at (103, 90) with speed (0.25, 0.5).
TEST_F(PortalTest, TransferMapsOffsetAndSpeedIntoTheExitFrameExactly) {
    // The grenade enters 3 pixels right of the entry's centre. Equal facings keep the sign, giving
    // 60 + 3 = 63 and a downward 0.25; different facings mirror it, giving 60 - 3 = 57 and an
    // upward 0.25. The 0.5 into the entry becomes 0.5 out of the exit.
    const struct {
        bool EntryFacingLeft, ExitFacingLeft;
        int32_t ExitY;
        zbFloat ExitDY;
    } Cases[] = {{false, true, 57, zbFloatNeg(zb_0_25)},
                 {true, true, 63, zb_0_25},
                 {false, false, 63, zb_0_25},
                 {true, false, 57, zbFloatNeg(zb_0_25)}};
    for (const auto& C : Cases) {
        FillLand(0, 100, LandW - 1, LandH - 1, Rock);
        FillLand(150, 0, 200, LandH - 1, Rock);
        const PGear P = Placed(100, 100, zb_0, zbFloatNeg(zb_1), C.EntryFacingLeft, 0);
        const PGear Q = Placed(200, 60, zb_1, zb_0, C.ExitFacingLeft, 1);
        Link(P, Q);
        const PGear G = gearharness::Spawn(gtGrenade, 103, 90);
        // The expected exit column rests on this radius: 200 + 1.5 × 5 = 207.5.
        ASSERT_EQ(G->Radius, 5);
        G->dX = zb_0_25;
        G->dY = zb_0_5;
        doStepPortalPlaced(P);
        // 1.5 radii in front of the exit, the across offset of 3 turned into the exit's frame.
        EXPECT_EQ(G->X, zbFloatFromInt(207) + zb_0_5);
        EXPECT_EQ(G->Y, zbFloatFromInt(C.ExitY));
        EXPECT_EQ(G->dX, zb_0_5);
        EXPECT_EQ(G->dY, C.ExitDY);
        EXPECT_EQ(G->TeleportCount, 1u);
        // A transfer costs the entry one point of its initial 100.
        EXPECT_EQ(P->Health, 99);
        EXPECT_EQ(CameraTargetGear, G);
        FreeGears();
        HH = AddHog(0, 30, 20, true);
        HH->State |= gstHHDriven;
    }
}

TEST_F(PortalTest, TransferLeavesAloneWhatMayNotPass) {
    const struct {
        const char* Name;
        TGearType Kind;
        void (*Arrange)(PGear G);
        bool BlockExit;
    } Cases[] = {
        {"lying still", gtGrenade, [](PGear G) { G->dY = zb_0; }, false},
        {"too big", gtMine, [](PGear G) { G->Radius = 18; }, false},
        {"carried 33 times", gtGrenade, [](PGear G) { G->TeleportCount = 33; }, false},
        {"moving away", gtGrenade, [](PGear G) { G->dY = zbFloatNeg(zb_0_5); }, false},
        {"exit blocked", gtGrenade, [](PGear) {}, true},
    };
    for (const auto& C : Cases) {
        FillLand(0, 100, LandW - 1, LandH - 1, Rock);
        FillLand(150, 0, 200, LandH - 1, Rock);
        // Solid land over columns 201 to 215 and rows 50 to 70 covers (207.5, 60), where the
        // grenade would come out.
        if (C.BlockExit) FillLand(201, 50, 215, 70, Rock);
        const PGear P = Placed(100, 100, zb_0, zbFloatNeg(zb_1), false, 0);
        const PGear Q = Placed(200, 60, zb_1, zb_0, true, 1);
        Link(P, Q);
        const PGear G = gearharness::Spawn(C.Kind, 100, 92);
        G->dX = zb_0;
        G->dY = zb_0_5;
        // A still gear flagged as moving counts as falling, so with this bit left set the "lying
        // still" case could be carried.
        G->State &= ~gstMoving;
        // Runs after the common setup, so that a case overrides just the property it is about; the
        // snapshot below must follow it.
        C.Arrange(G);
        const zbFloat X = G->X, Y = G->Y, DX = G->dX, DY = G->dY;
        const uint32_t Count = G->TeleportCount;
        doStepPortalPlaced(P);
        EXPECT_EQ(G->X, X) << C.Name;
        EXPECT_EQ(G->Y, Y) << C.Name;
        EXPECT_EQ(G->dX, DX) << C.Name;
        EXPECT_EQ(G->dY, DY) << C.Name;
        EXPECT_EQ(G->TeleportCount, Count) << C.Name;
        EXPECT_EQ(P->Health, 100) << C.Name;
        FreeGears();
        FillLand(0, 0, LandW - 1, LandH - 1, 0);
        HH = AddHog(0, 30, 20, true);
        HH->State |= gstHHDriven;
    }
}

TEST_F(PortalTest, AStillGearFlaggedMovingFallsInOnlyFromAbove) {
    // Zero speed with gstMoving counts as falling straight down: from above the entry it drops
    // in; below the entry's level it is left alone.
    struct Case {
        const char* Name;
        int32_t Y;
        bool Carried;
    };
    for (const Case& C : {Case{"above", 92, true}, Case{"below", 101, false}}) {
        SCOPED_TRACE(C.Name);
        // The exit has no land here. That does no harm because only P is stepped, and a portal
        // checks for its land in its own step.
        FillLand(0, 100, LandW - 1, LandH - 1, Rock);
        const PGear P = Placed(100, 100, zb_0, zbFloatNeg(zb_1), false, 0);
        const PGear Q = Placed(200, 60, zb_1, zb_0, true, 1);
        Link(P, Q);
        const PGear G = gearharness::Spawn(gtGrenade, 100, C.Y);
        G->State |= gstMoving;
        doStepPortalPlaced(P);
        if (C.Carried) {
            // 1.5 radii out of the exit on its line; the entry speed is gravity times the 8
            // pixels it dropped from, turned against the exit's direction.
            EXPECT_EQ(G->X, zbFloatFromInt(207) + zb_0_5);
            EXPECT_EQ(G->Y, zbFloatFromInt(60));
            // Multiplying the raw magnitude keeps the expected value exact. The 8 is 100 - 92, and
            // the negative sign points left although the exit points right.
            EXPECT_EQ(G->dX, zbFloatRaw(Gravity.Magnitude * 8, true));
            EXPECT_TRUE(zbFloatIsZero(G->dY));
            EXPECT_EQ(G->TeleportCount, 1u);
        } else {
            EXPECT_EQ(G->X, zbFloatFromInt(100));
            EXPECT_EQ(G->Y, zbFloatFromInt(C.Y));
            EXPECT_EQ(G->TeleportCount, 0u);
        }
        FreeGears();
        FillLand(0, 0, LandW - 1, LandH - 1, 0);
        HH = AddHog(0, 30, 20, true);
        HH->State |= gstHHDriven;
    }
}

TEST_F(PortalTest, ABulletPassesOnlyRightAtThePortalAndStartsItsTrailAnew) {
    struct Case {
        const char* Name;
        int32_t Y;  // 100 is the entry's line
        bool Carried;
    };
    // The grenades above are carried from 8 pixels off, whereas a bullet's reach ends between 2
    // and 3.
    for (const Case& C : {Case{"two pixels off", 98, true}, Case{"three pixels off", 97, false}}) {
        SCOPED_TRACE(C.Name);
        FillLand(0, 100, LandW - 1, LandH - 1, Rock);
        const PGear P = Placed(100, 100, zb_0, zbFloatNeg(zb_1), false, 0);
        const PGear Q = Placed(200, 60, zb_1, zb_0, true, 1);
        Link(P, Q);
        const PGear B = gearharness::Spawn(gtDEagleShot, 100, C.Y, zb_0, zb_0_5);
        B->Pos = HH->Uid;  // its shooter
        doStepPortalPlaced(P);
        if (C.Carried) {
            // 1.5 of its radius of 1 out of the exit, at the exit's speed of its own 0.5.
            EXPECT_EQ(B->X, zbFloatFromInt(201) + zb_0_5);
            EXPECT_EQ(B->Y, zbFloatFromInt(60));
            EXPECT_EQ(B->dX, zb_0_5);
            EXPECT_TRUE(zbFloatIsZero(B->dY));
            EXPECT_EQ(B->TeleportCount, 1u);
            EXPECT_EQ(B->Elasticity, B->X) << "the next trail segment starts at the exit";
            EXPECT_EQ(B->Friction, B->Y);
            EXPECT_EQ(B->FlightTime, 1u);
            EXPECT_EQ(B->Pos, 0u) << "it may now hit its own shooter";
            EXPECT_NE(CameraTargetGear, B);
        } else {
            EXPECT_EQ(B->Y, zbFloatFromInt(C.Y));
            EXPECT_EQ(B->TeleportCount, 0u);
        }
        FreeGears();
        FillLand(0, 0, LandW - 1, LandH - 1, 0);
        // Cleared so that the check of the camera in the next round does not see a target from
        // this one.
        CameraTargetGear = nullptr;
        HH = AddHog(0, 30, 20, true);
        HH->State |= gstHHDriven;
    }
}

TEST_F(PortalTest, ASlowGearNeverLoopsBetweenTwoUpwardPortals) {
    struct Case {
        const char* Name;
        zbFloat dY;
        uint32_t Passes;
        bool Carried;
    };
    // Speed 0.05 is refused only together with an earlier pass; either a first pass or a speed of
    // 0.1 is enough to be carried.
    const Case Cases[] = {
        {"slow, passed before", zb_0_05(), 1, false},
        {"slow, first pass", zb_0_05(), 0, true},
        {"fast enough, passed before", zb_0_1, 1, true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        FillLand(0, 100, LandW - 1, LandH - 1, Rock);
        const PGear P = Placed(100, 100, zb_0, zbFloatNeg(zb_1), false, 0);
        // Both portals point up from the same floor, so a gear leaving one falls back into it and
        // could go round without end.
        const PGear Q = Placed(200, 100, zb_0, zbFloatNeg(zb_1), false, 1);
        Link(P, Q);
        const PGear G = gearharness::Spawn(gtGrenade, 100, 92, zb_0, C.dY);
        G->TeleportCount = C.Passes;
        doStepPortalPlaced(P);
        EXPECT_EQ(G->TeleportCount, C.Passes + (C.Carried ? 1 : 0));
        EXPECT_EQ(G->X, zbFloatFromInt(C.Carried ? 200 : 100));
        // Carried, it comes out 1.5 radii above the floor: 100 - 7.5 = 92.5. Refused, it keeps its
        // row 92.
        EXPECT_EQ(G->Y, C.Carried ? zbFloatFromInt(92) + zb_0_5 : zbFloatFromInt(92));
        FreeGears();
        FillLand(0, 0, LandW - 1, LandH - 1, 0);
        HH = AddHog(0, 30, 20, true);
        HH->State |= gstHHDriven;
    }
}

TEST_F(PortalTest, CarryingTheSwingingHedgehogMakesItsRopeLetGo) {
    FillLand(0, 100, LandW - 1, LandH - 1, Rock);
    FillLand(150, 0, 200, LandH - 1, Rock);
    const PGear P = Placed(100, 100, zb_0, zbFloatNeg(zb_1), false, 0);
    const PGear Q = Placed(200, 60, zb_1, zb_0, true, 1);
    Link(P, Q);
    const PGear Rope = AddGear(100, 10, gtRope, 0, zb_0, zb_0, 0);
    Rope->Elasticity = zbFloatFromInt(80);
    // Makes this the rope the hedgehog is using at the moment of the transfer.
    ActiveWeaponGear = Rope;
    HH->X = zbFloatFromInt(100);
    HH->Y = zbFloatFromInt(88);
    HH->dY = zb_0_5;
    doStepPortalPlaced(P);
    EXPECT_EQ(HH->TeleportCount, 1u);
    // The rope is not stepped here; what is checked is that the carry was also counted on the rope
    // itself.
    EXPECT_EQ(Rope->TeleportCount, 1u);
}

TEST_F(PortalTest, DegenerateSpeedsAndPositionsNeverDivideByZero) {
    // A still ball made by a script with nobody on turn.
    CurrentHedgehog = nullptr;
    // The flight speed is scaled by the length of the launch speed, which is zero here, so the
    // ball has to end instead of dividing by it.
    const PGear Ball = Shoot(30, 20, zb_0, zb_0, 0);
    const uint32_t Uid = Ball->Uid;
    gearharness::Run(3);
    EXPECT_EQ(FindByUid(Uid), nullptr);

    // A cake level with the entry's centre, leaving it sideways and upwards: its offset along the
    // portal is zero.
    CurrentHedgehog = &Team.Hedgehogs[0];
    FillLand(0, 100, LandW - 1, LandH - 1, Rock);
    FillLand(150, 0, 200, LandH - 1, Rock);
    const PGear P = Placed(100, 100, zb_0, zbFloatNeg(zb_1), false, 0);
    const PGear Q = Placed(200, 60, zb_1, zb_0, true, 1);
    Link(P, Q);
    const PGear Cake = gearharness::Spawn(gtCake, 105, 100);
    Cake->dX = zbFloatNeg(zb_0_1);
    Cake->dY = zbFloatNeg(zb_0_1);
    doStepPortalPlaced(P);
    // 33 is the count at which a gear is no longer carried, so after this one passage the cake
    // cannot go through again.
    EXPECT_EQ(Cake->TeleportCount, 33u);
    EXPECT_GT(Cake->X, zbFloatFromInt(200));
}

}  // namespace
