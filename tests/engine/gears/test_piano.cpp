// The piano: five bounces with three blasts at each impact (the generator's two draws placing
// them), falling through land and into the water with its rider, who ends the turn under the
// water line; notes from the slot keys; refusal next to a bouncing world edge; a piano with no
// rider.
#include "gear_step_fixture.h"
#include "gears/fall_bounce.h"
#include "gears/piano.h"

namespace {

using gearharness::FindByUid;
using gearharness::Spawn;
using gearharness::Tick;

int CountExplosions(const std::string& Log) {
    int N = 0;
    for (size_t At = Log.find("Explosion: at"); At != std::string::npos; At = Log.find("Explosion: at", At + 1)) ++N;
    return N;
}

class PianoTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        TurnTimeLeft = 20000;
        SavedTurnTime = 0;
        // Hard land, so the floor the piano bounces on stays whole; the water lies inside it.
        Floor(100, Rock | lfIndestructible);
        WaterLine = 120;
    }

    // The current hedgehog on the floor and its piano falling at column X from high above.
    PGear Start(int32_t X, int32_t Y = -1024) {
        Hog = AddHog(0, 200, 90, true);
        Hog->State |= gstHHDriven | gstAttacking;
        Hog->Health = 100;
        const PGear Piano = Spawn(gtPiano, X, Y);
        ActiveWeaponGear = Piano;
        return Piano;
    }

    PGear Hog = nullptr;
};

TEST_F(PianoTest, BouncesFiveTimesWithThreeBlastsEachThenSinksWithItsRider) {
    const PGear Piano = Start(128);
    EXPECT_EQ(Piano->Radius, 32);
    EXPECT_EQ(Piano->Mass, zbFloatRaw(214748364800));
    Tick();
    EXPECT_EQ(Hog->X, zb_0);
    EXPECT_EQ(Hog->Y, zb_0);
    EXPECT_TRUE(Team.Hedgehogs[0].NeedsPlacement);
    EXPECT_FALSE(TargetCursorShown);

    std::vector<int> BlastsPerImpact;
    int BlastsBetween = 0;
    int Ticks = 0;
    while (Piano->StepHandler == doStepPianoWork && Ticks < 40000) {
        const uint32_t Pos = Piano->Pos;
        const zbFloat d0 = Piano->dY;
        testing::internal::CaptureStdout();
        Tick();
        const int Blasts = CountExplosions(testing::internal::GetCapturedStdout());
        ++Ticks;
        if (Piano->StepHandler != doStepPianoWork) break;
        if (Piano->Pos != Pos) {
            BlastsPerImpact.push_back(Blasts);
            EXPECT_EQ(Piano->dY, 2 * Gravity - d0) << "bounces back up";
        } else {
            BlastsBetween += Blasts;
        }
    }
    EXPECT_EQ(BlastsPerImpact, std::vector<int>(5, 3));
    EXPECT_EQ(BlastsBetween, 0);
    EXPECT_EQ(Piano->Pos, 5u);
    EXPECT_NE(Piano->StepHandler, doStepPianoWork) << "it went under";
    // Put 256 rows under the water line; its own step, which runs after the piano's, has moved
    // it by a fraction since.
    EXPECT_EQ(zbFloatRound(Hog->Y), WaterLine + 256);
    EXPECT_EQ(Hog->X, Piano->X);
    EXPECT_FALSE(Team.Hedgehogs[0].NeedsPlacement);
    EXPECT_EQ(TurnTimeLeft, 0);
    EXPECT_EQ(SavedTurnTime, 20000);
}

TEST_F(PianoTest, APianoTheHedgehogOnTurnDidNotFireLeavesItAndItsAmmoAlone) {
    // A script drops a piano with no rider while a hedgehog is on turn with a weapon selected.
    Hog = AddHog(0, 240, 90, true);
    Hog->State |= gstHHDriven;
    Hog->Health = 100;
    THHAmmo Store{};
    Store[AmmoProps[amGrenade].Slot][0] = TAmmo{.Count = 3, .AmmoType = amGrenade};
    Team.Hedgehogs[0].AmmoSlots = &Store;
    Team.Hedgehogs[0].CurAmmoType = amGrenade;
    const PGear Piano = Spawn(gtPiano, 40, -1024);
    Piano->Hedgehog = nullptr;
    for (int i = 0; i < 40000 && Piano->StepHandler != doStepDrown; ++i) Tick();
    ASSERT_EQ(Piano->StepHandler, doStepDrown) << "the piano went under";
    EXPECT_EQ(zbFloatRound(Hog->X), 240);
    EXPECT_LT(zbFloatRound(Hog->Y), WaterLine);
    EXPECT_EQ(Store[AmmoProps[amGrenade].Slot][0].Count, 3u);
    EXPECT_EQ(TurnTimeLeft, 20000);
    EXPECT_EQ(SavedTurnTime, 0);
    Team.Hedgehogs[0].AmmoSlots = nullptr;
}

TEST_F(PianoTest, FallsWithTripleGravity) {
    const PGear Piano = Start(128, -1000);
    Tick();
    Tick();
    const zbFloat d = Piano->dY;
    Tick();
    EXPECT_EQ(Piano->dY, d + 3 * Gravity);
}

TEST_F(PianoTest, SlotKeysPlayANoteAndAreConsumed) {
    const PGear Piano = Start(128);
    Tick();
    for (uint32_t Arg : {0u, 8u, 9u, 200u}) {
        SCOPED_TRACE(Arg);
        Hog->Message |= gmSlot;
        Hog->MessageArg = Arg;
        Tick();
        EXPECT_EQ(Hog->Message & gmSlot, 0u);
        EXPECT_EQ(Hog->MessageArg, 0u);
    }
    EXPECT_EQ(Piano->StepHandler, doStepPianoWork);
}

TEST_F(PianoTest, ABouncingEdgeRefusesATargetWithin32PixelsOfIt) {
    struct Case {
        int32_t X;
        bool Refused;
    };
    for (const Case& C : {Case{31, true}, Case{32, false}, Case{LandW - 1 - 31, true}, Case{LandW - 1 - 32, false}}) {
        SCOPED_TRACE(C.X);
        TearDown();
        SetUp();
        WorldEdge = weBounce;
        const PGear Piano = Start(C.X);
        const uint32_t Uid = Piano->Uid;
        Hog->Message = gmAttack;
        Tick();
        EXPECT_EQ(FindByUid(Uid) == nullptr, C.Refused);
        EXPECT_EQ(TargetCursorShown, C.Refused);
        if (C.Refused) {
            EXPECT_NE(Hog->State & gstChooseTarget, 0u);
            EXPECT_EQ(Hog->State & gstAttacking, 0u);
            EXPECT_EQ(Hog->Message & gmAttack, 0u);
            EXPECT_EQ(Hog->X, zbFloatFromInt(200)) << "the rider stays";
        } else {
            EXPECT_EQ(Hog->X, zb_0);
        }
        WorldEdge = weNone;
    }
}

TEST_F(PianoTest, APianoWithoutRiderOrGravityNeverBreaks) {
    // No current hedgehog: it bounces and sinks alone.
    const PGear Lone = Spawn(gtPiano, 128, 0);
    const uint32_t Uid = Lone->Uid;
    for (int i = 0; i < 40000 && FindByUid(Uid) != nullptr && Lone->StepHandler != doStepDrown; ++i) Tick();
    EXPECT_EQ(TurnTimeLeft, 20000) << "no rider, no turn to end";
    // No gravity: it hangs where a script put it.
    Gravity = zb_0;
    const PGear Still = Spawn(gtPiano, 60, 20);
    for (int i = 0; i < 100; ++i) Tick();
    EXPECT_EQ(Still->Y, zbFloatFromInt(20));
}

}  // namespace
