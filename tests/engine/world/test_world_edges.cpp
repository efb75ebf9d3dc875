// World edges: wrapping, bouncing, sea and sky; aiming across a wrapped edge; which way a
// hedgehog looks; whose hedgehog details are shown here.
#include "gear_world_fixture.h"
#include "world/world_edges.h"

namespace {

// Fixes the world at columns 0 to 4000, so that a wrap shifts X by 4000. The edge kind is left to
// the tests, which set WorldEdge themselves before they make a call that depends on it.
class WorldEdgesTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        LeftX = 0;
        RightX = 4000;
    }
};

// Runs ApplyWorldEdge once per row and compares the result, position, speed and state. A bounce
// puts the gear one radius inside the wall: 0 + 5 for a grenade on the left, 4000 - 5 = 3995 on
// the right, 0 + 9 for a hedgehog. Sea and sky report the crossing but leave the gear as it is.
TEST_F(WorldEdgesTest, ApplyWorldEdge) {
    struct Case {
        const char* What;
        TWorldEdge Edge;
        TGearType Kind;
        int32_t X;
        zbFloat DX;
        uint32_t State;
        bool Result;
        int32_t WantX;
        zbFloat WantDX;
        uint32_t WantState;
    };
    const zbFloat Half = zb_0_5, MinusHalf = zbFloatNeg(zb_0_5);
    const Case Cases[] = {
        {"no edge, far outside", weNone, gtGrenade, -500, MinusHalf, 0, false, -500, MinusHalf, 0},
        {"wrap from the left", weWrap, gtGrenade, -1, MinusHalf, 0, true, 3999, MinusHalf, 0},
        {"wrap from the right", weWrap, gtGrenade, 4001, Half, 0, true, 1, Half, 0},
        {"wrap: on the left edge", weWrap, gtGrenade, 0, MinusHalf, 0, false, 0, MinusHalf, 0},
        {"wrap: on the right edge", weWrap, gtGrenade, 4000, Half, 0, false, 4000, Half, 0},
        {"bounce off the left wall", weBounce, gtGrenade, -2, MinusHalf, 0, true, 5, Half, 0},
        {"bounce off the right wall", weBounce, gtGrenade, 4003, Half, 0, true, 3995, MinusHalf, 0},
        {"sliding along the wall", weBounce, gtGrenade, -2, zb_0, 0, false, -2, zb_0, 0},
        {"moving in again", weBounce, gtGrenade, -2, Half, 0, false, -2, Half, 0},
        {"a hedgehog is always put back", weBounce, gtHedgehog, -2, zb_0, 0, true, 9, zb_0, 0},
        {"made beyond the wall, coming in", weBounce, gtExplosives, -30, Half, gstBeyondEdge, false, -30, Half,
         gstBeyondEdge},
        {"made beyond the wall, turned", weBounce, gtExplosives, -30, MinusHalf, gstBeyondEdge, true, -30, Half,
         gstBeyondEdge},
        {"sea", weSea, gtGrenade, -1, MinusHalf, 0, true, -1, MinusHalf, 0},
        {"sky", weSky, gtGrenade, 4001, Half, 0, true, 4001, Half, 0},
        {"sea, inside", weSea, gtGrenade, 10, MinusHalf, 0, false, 10, MinusHalf, 0},
    };
    for (const Case& C : Cases) {
        WorldEdge = C.Edge;
        const PGear G = AddGear(C.X, 100, C.Kind, 0, C.DX, zb_0, 0);
        // Set after creation because AddGear itself can flag a barrel made beyond a bouncing wall;
        // the case must start with exactly the state in its row.
        G->State = C.State;
        // A quarter pixel. Negative columns are left whole, since the number keeps its sign apart
        // from its magnitude and a fraction would push -1 out to -1.25. At column 4000 it also
        // shows that 4000.25 does not yet count as outside.
        if (C.X >= 0) G->X.FracPart = 0x40000000;  // a fraction that wrapping keeps
        EXPECT_EQ(ApplyWorldEdge(G), C.Result) << C.What;
        EXPECT_EQ(zbFloatRound(G->X), C.WantX) << C.What;
        EXPECT_EQ(G->dX, C.WantDX) << C.What;
        EXPECT_EQ(G->State, C.WantState) << C.What;
        // Of the rows, this picks the wrap from the right: 4001.25 must become 1.25, not 1.
        if (C.Edge == weWrap && C.Result && C.X >= 0) {
            EXPECT_EQ(G->X.FracPart, 0x40000000u) << C.What;
        }
        // A bounce sets the column anew instead of shifting it, so 4003.25 ends at exactly 3995.
        // Gears still flagged as beyond the edge are left out because they are turned without
        // being moved.
        if (C.Edge == weBounce && C.Result && (C.State & gstBeyondEdge) == 0 && C.X >= 0) {
            EXPECT_EQ(G->X.FracPart, 0u) << C.What;
        }
        DeleteGear(G);
    }
}

// Follows the flag gstBeyondEdge through its life: set at creation, kept while the barrel overlaps
// the wall, dropped once it is clear. The radius is 16 and the wall is at 100, so 115 still
// overlaps and 116 is the first free column.
TEST_F(WorldEdgesTest, BarrelFromBeyondTheWallBecomesNormalOnceInside) {
    WorldEdge = weBounce;
    // The wall and the edge kind must be in place before AddGear, which compares the new barrel
    // with them to set the flag.
    LeftX = 100;
    const PGear Barrel = AddGear(90, 100, gtExplosives, 0, zb_0_5, zb_0, 0);
    ASSERT_NE(Barrel->State & gstBeyondEdge, 0u);
    Barrel->X = zbFloatFromInt(99);
    EXPECT_FALSE(ApplyWorldEdge(Barrel));  // coming in: not snapped back
    EXPECT_NE(Barrel->State & gstBeyondEdge, 0u);
    Barrel->X = zbFloatFromInt(115);  // inside, but its circle still overlaps the wall
    EXPECT_FALSE(ApplyWorldEdge(Barrel));
    EXPECT_NE(Barrel->State & gstBeyondEdge, 0u);
    Barrel->X = zbFloatFromInt(116);  // wholly inside
    EXPECT_FALSE(ApplyWorldEdge(Barrel));
    EXPECT_EQ(Barrel->State & gstBeyondEdge, 0u);
    // From now on the wall holds it like any other gear.
    Barrel->X = zbFloatFromInt(99);
    // The speed has to point outwards: a gear beyond the wall that already moves inwards is left
    // alone, flag or no flag.
    Barrel->dX = zbFloatNeg(zb_0_5);
    EXPECT_TRUE(ApplyWorldEdge(Barrel));
    EXPECT_EQ(Barrel->X, zbFloatFromInt(116));
    EXPECT_EQ(Barrel->dX, zb_0_5);
}

// The target moves by one world width when that brings it nearer, even to a column outside the
// world. From 3900 the target 100 is 3800 away, but as 4100 only 200. At exactly half the width,
// 2000 to 0, both ways are equal and the target stays. AimNone marks no target and must not be
// shifted.
TEST_F(WorldEdgesTest, WrapTargetToNearest) {
    struct Case {
        TWorldEdge Edge;
        int32_t GearX, TargetX;
        bool Result;
        int32_t WantTarget;
    };
    const Case Cases[] = {
        {weWrap, 3900, 100, true, 4100}, {weWrap, 100, 3900, true, -100}, {weWrap, 1000, 1500, false, 1500},
        {weWrap, 2000, 0, false, 0},     {weNone, 3900, 100, false, 100}, {weWrap, 10, AimNone, false, AimNone},
    };
    for (const Case& C : Cases) {
        WorldEdge = C.Edge;
        TGear G = PlainGear(gtBee, C.GearX, 0, 5);
        G.Target.X = C.TargetX;
        EXPECT_EQ(WrapTargetToNearest(&G), C.Result) << C.GearX << " -> " << C.TargetX;
        EXPECT_EQ(G.Target.X, C.WantTarget) << C.GearX << " -> " << C.TargetX;
    }
}

// The assertions build on one another: each step changes a little of the state left by the one
// before, so their order matters.
TEST_F(WorldEdgesTest, FacingAndLocalHogs) {
    TGear Hog = PlainGear(gtHedgehog, 0, 0, 9);
    Hog.Hedgehog = &Team.Hedgehogs[0];
    Hog.dX = zbFloatRaw(0, true);  // negative zero looks left
    EXPECT_TRUE(GearFacesLeft(&Hog));
    Hog.dX = zb_0;
    EXPECT_FALSE(GearFacesLeft(&Hog));
    Hog.State = gstHHHJump;  // a back flip looks against the motion
    EXPECT_TRUE(GearFacesLeft(&Hog));
    // With artillery the back flip no longer reverses the look, so the positive zero speed faces
    // right again.
    Team.Hedgehogs[0].Effects[heArtillery] = 1;
    EXPECT_FALSE(GearFacesLeft(&Hog));
    TGear Parachute = PlainGear(gtParachute, 0, 0, 0);
    // While a parachute is the active weapon its Tag decides, -1 for left and 1 for right, though
    // the speed stays the same.
    Parachute.Tag = -1;
    ActiveWeaponGear = &Parachute;
    EXPECT_TRUE(GearFacesLeft(&Hog));
    Parachute.Tag = 1;
    EXPECT_FALSE(GearFacesLeft(&Hog));
    // The parachute is a local object, so the global pointer must not outlive this test.
    ActiveWeaponGear = nullptr;

    THedgehog& H = Team.Hedgehogs[1];
    Team.RemoteDriven = false;
    H.BotLevel = 0;
    EXPECT_TRUE(IsHogLocal(&H));
    // A bot counts as local only through its clan: with the same level 2 the answer follows
    // HasLocalTeam.
    H.BotLevel = 2;
    Clan.HasLocalTeam = false;
    RunMode = rmLocalGame;
    EXPECT_FALSE(IsHogLocal(&H));
    Clan.HasLocalTeam = true;
    EXPECT_TRUE(IsHogLocal(&H));
    Clan.HasLocalTeam = false;
    // A remote player's hedgehog is not local in a local game, but a demo shows its details all
    // the same.
    Team.RemoteDriven = true;
    H.BotLevel = 0;
    EXPECT_FALSE(IsHogLocal(&H));
    RunMode = rmDemo;
    EXPECT_TRUE(IsHogLocal(&H));
    RunMode = rmLocalGame;
}

}  // namespace
