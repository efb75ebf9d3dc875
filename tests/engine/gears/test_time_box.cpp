// Time box: who may use it, the fade in, the hedgehog's absence counted in its clan's turns, its
// return somewhere on the land, and the attack cut short by a hit.
#include "gear_step_fixture.h"
#include "gears/time_box.h"
#include "presentation/visual_gears.h"
#include "world/gear_helpers.h"
#include "world/placement.h"

namespace {

using gearharness::FindByUid;
using gearharness::RunUntilGone;
using gearharness::Spawn;
using gearharness::Tick;

// Tests the time box from its first tick to its removal, on a floor with two hedgehogs of one
// team. The box keeps its phase in Pos: it fades in, is shown, takes its hedgehog away, waits,
// fades in again, is shown again and gives the hedgehog back before it fades out. Meanwhile the
// hedgehog's gear moves from Gear to HiddenGear and back, and the tests follow those two pointers.
// Some tests call TearDown and SetUp between cases, so TearDown must reset the global flags a case
// may have set.
class TimeBoxTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        Floor(100);
        TeamSlots[0] = &Team;
        TeamsCount = 1;
        TurnTime = 1000;
        TurnTimeLeft = 10000;
        Team.HedgehogCount = 2;
        for (int i = 0; i < 2; ++i) {
            const PGear G = AddHog(i, 60 + 100 * i, 91, i == 0);
            // The tests make this mate count as dead either by Damage equal to these 100 points or
            // by Health of 0.
            G->Health = 100;
            G->Awake = false;
        }
        Hog = Team.Hedgehogs[0].Gear;
        Hog->State |= gstHHDriven | gstAttacking;
    }
    void TearDown() override {
        TeamSlots[0] = nullptr;
        TeamsCount = 0;
        SuddenDeathAmmoRules = false;
        SuddenDeathLook = false;
        Team.Hedgehogs[0].IsKing = false;
        GearStepTest::TearDown();
    }
    PGear Box() {
        const PGear B = Spawn(gtTardis, 60, 91);
        B->Hedgehog = &Team.Hedgehogs[0];
        return B;
    }
    // Runs until the box reaches phase Pos; false after Limit ticks.
    static bool RunToPhase(PGear B, uint32_t Pos, uint32_t Limit) {
        for (uint32_t i = 0; i < Limit; ++i) {
            // Checked before ticking, so the box is left on the first tick of the phase and the
            // caller's next Tick is the one that acts on it. The box must not be removed within
            // Limit ticks, since it is read after each of them.
            if (B->Pos == Pos) return true;
            Tick();
        }
        return B->Pos == Pos;
    }
    PGear Hog = nullptr;
};

TEST_F(TimeBoxTest, RefusedForAKingInSuddenDeathAndForAClansLastHedgehog) {
    // The lambdas capture nothing, so they convert to plain function pointers; the team is
    // therefore passed in.
    const struct {
        const char* Name;
        void (*Make)(TTeam&);
    } Cases[] = {
        {"king", [](TTeam& T) { T.Hedgehogs[0].IsKing = true; }},
        {"sudden death", [](TTeam&) { SuddenDeathAmmoRules = true; }},
        {"last hedgehog", [](TTeam& T) { T.Hedgehogs[1].Gear->Damage = 100; }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        C.Make(Team);
        const PGear B = Box();
        const uint32_t Uid = B->Uid;
        Tick();
        EXPECT_EQ(FindByUid(Uid), nullptr);
        // A refused box must still end the attack, or the hedgehog would stay in its attacking
        // state with no box left.
        EXPECT_EQ(Hog->State & gstAttacking, 0u);
    }
}

TEST_F(TimeBoxTest, TheHedgehogVanishesForItsClansTurnsAndComesBackElsewhere) {
    const PGear B = Box();
    const uint32_t Uid = B->Uid;
    // Fading in: one step of opacity per 32 ticks, the stepping-in pose at 172.
    ASSERT_TRUE(RunToPhase(B, TardisShown, 12000));
    // ThrowPower carries the opacity. A fade from 0 takes 255 * 32 = 8160 ticks, which fits in the
    // limit of 12000.
    EXPECT_EQ(B->ThrowPower, 255u);
    EXPECT_NE(Hog->State & gstAnimation, 0u);
    EXPECT_EQ(GameTime % 2000, 1001u);
    Tick();
    EXPECT_EQ(Team.Hedgehogs[0].Gear, nullptr);
    // The gear is kept, not destroyed: the same object waits in HiddenGear, so Hog stays valid
    // while Gear is null.
    EXPECT_EQ(Team.Hedgehogs[0].HiddenGear, Hog);
    ASSERT_TRUE(RunToPhase(B, TardisAway, 20000));
    EXPECT_GE(B->Timer, TurnTime);
    EXPECT_LT(B->Timer, 2 * TurnTime);
    // Counted down only while its own clan is on turn.
    TClan Other;
    TTeam OtherTeam;
    OtherTeam.Clan = &Other;
    OtherTeam.Hedgehogs[0].Team = &OtherTeam;
    CurrentHedgehog = &OtherTeam.Hedgehogs[0];
    const uint32_t Away = B->Timer;
    gearharness::Run(500);
    EXPECT_EQ(B->Timer, Away);
    // The mate, not the hidden hedgehog, is on turn: the clan decides whether the time runs. This
    // also drops the pointer into the local OtherTeam before that goes out of scope.
    CurrentHedgehog = &Team.Hedgehogs[1];
    // One is taken off per tick, so Away ticks use up the time; the 2 extra leave room for the
    // change of phase.
    ASSERT_TRUE(RunToPhase(B, TardisFadingIn, Away + 2));
    ASSERT_TRUE(RunToPhase(B, TardisShown, 12000));
    Tick();
    ASSERT_EQ(Team.Hedgehogs[0].Gear, Hog) << "back";
    EXPECT_EQ(Team.Hedgehogs[0].HiddenGear, nullptr);
    EXPECT_EQ(B->X, Hog->X);
    EXPECT_GT(RunUntilGone(Uid, 20000), 2000);
}

TEST_F(TimeBoxTest, ABoxFadingOutAfterTheReturnLeavesTheAttackOnTurnAlone) {
    const PGear B = Box();
    ASSERT_TRUE(RunToPhase(B, TardisAway, 40000));
    SuddenDeathLook = true;  // back at once
    ASSERT_TRUE(RunToPhase(B, TardisShown, 12000));
    Tick();
    ASSERT_EQ(Team.Hedgehogs[0].Gear, Hog);
    // A clan mate is on turn and attacking when the returned hedgehog is hit.
    CurrentHedgehog = &Team.Hedgehogs[1];
    const PGear Mate = Team.Hedgehogs[1].Gear;
    // Gives the turn an attack of its own, which must survive the hit on the returned hedgehog:
    // its flag stays set and no shot is counted for it.
    Mate->State |= gstHHDriven | gstAttacking;
    Hog->Damage = 5;
    gearharness::Run(3);
    EXPECT_NE(Mate->State & gstAttacking, 0u);
    EXPECT_EQ(Team.Hedgehogs[1].ShotsThisTurn, 0u);
}

TEST_F(TimeBoxTest, SuddenDeathOrNoClanMateLeftBringsItBackAtOnce) {
    for (const bool Sudden : {true, false}) {
        SCOPED_TRACE(Sudden);
        TearDown();
        SetUp();
        const PGear B = Box();
        ASSERT_TRUE(RunToPhase(B, TardisAway, 40000));
        if (Sudden)
            SuddenDeathLook = true;
        else
            Team.Hedgehogs[1].Gear->Health = 0;
        Tick();
        // With a living mate it fades in; with none it appears at once.
        EXPECT_EQ(B->Pos, Sudden ? TardisFadingIn : TardisShown);
        EXPECT_EQ(B->Timer, 0u);
        Tick();
        if (!Sudden) {
            EXPECT_EQ(Team.Hedgehogs[0].Gear, Hog);
        }
    }
}

TEST_F(TimeBoxTest, AHitWhileFadingInEndsTheAttackAndTheHedgehogStays) {
    const PGear B = Box();
    const uint32_t Uid = B->Uid;
    // 3000 ticks are about 93 of the 255 opacity steps, so the hit comes well before the box is
    // shown.
    gearharness::Run(3000);
    Hog->Damage = 10;
    Tick();
    EXPECT_EQ(B->Tag, 1);
    EXPECT_EQ(Hog->State & gstAttacking, 0u);
    EXPECT_GT(RunUntilGone(Uid, 30000), 10000) << "fades in and out first";
    EXPECT_EQ(Team.Hedgehogs[0].Gear, Hog);
    EXPECT_EQ(Team.Hedgehogs[0].HiddenGear, nullptr);
}

TEST_F(TimeBoxTest, AHiddenHedgehogRemovedMeanwhileLeavesNothingToRestore) {
    const PGear B = Box();
    const uint32_t Uid = B->Uid;
    ASSERT_TRUE(RunToPhase(B, TardisAway, 40000));
    delete Team.Hedgehogs[0].HiddenGear;
    // Without this the box would later bring back a freed gear. Hog points to that gear too and
    // must not be read from here on.
    Team.Hedgehogs[0].HiddenGear = nullptr;
    // The box still goes through its remaining phases instead of vanishing at once.
    EXPECT_GT(RunUntilGone(Uid, 40000), 10000);
    EXPECT_EQ(Team.Hedgehogs[0].Gear, nullptr);
}

}  // namespace
