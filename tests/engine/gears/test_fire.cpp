// Flames: the speed cap in flight, who keeps the turn busy, melting through ice, and water.
#include "core/cmd_settings.h"
#include "gear_step_fixture.h"
#include "gears/fire.h"
#include "world/land_collision.h"

namespace {

using namespace gearharness;

// Each test drives flames through whole ticks and reads back gears, land and turn state; with the
// wind at zero, a flame's sideways motion comes from its own speed. Tests that loop over cases
// call TearDown and SetUp themselves, so each case starts with this setup again.
class FlameTest : public GearStepTest {
  protected:
    void SetUp() override {
        GearStepTest::SetUp();
        WindSpeed = zb_0;
    }
};

TEST_F(FlameTest, FastFlameIsSlowedBeforeItMoves) {
    const PGear F = Spawn(gtFlame, 60, 20, zb_3, zb_0);
    const zbFloat X0 = F->X, Y0 = F->Y;
    gearharness::Tick();
    // The first tick spends itself on the cut: the position must match exactly, and the speed
    // drops from 3 to above 1.5 and at most 1.9 (raw 8160437862 / 2^32). Movement resumes on the
    // second tick.
    EXPECT_EQ(F->X, X0);
    EXPECT_EQ(F->Y, Y0);
    EXPECT_LE(F->dX.Magnitude, zbFloatRaw(8160437862).Magnitude);
    EXPECT_GT(F->dX.Magnitude, zb_1_5.Magnitude);
    gearharness::Tick();
    EXPECT_GT(F->X.Magnitude, X0.Magnitude);
}

TEST_F(FlameTest, OnlyPlainFlamesHoldUpTheTurnOnLand) {
    struct Case {
        const char* Name;
        uint32_t State;
        bool Busy;
    };
    for (const Case& C : {Case{"plain", 0, true}, Case{"sticky", gsttmpFlag, false}}) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Floor(100);
        const PGear F = Spawn(gtFlame, 128, 99, zb_0, zb_0, 0, C.State);
        // Cleared again after Spawn, so the flame starts at rest whatever speed its creation gave
        // it.
        F->dX = zb_0;
        F->dY = zb_0;
        // Guards the premise: at row 99 the flame must touch the floor at row 100, or the case
        // would be testing a flame in flight.
        ASSERT_NE(LandContactY(F, 1), 0);
        gearharness::Tick();
        ASSERT_NE(FindByUid(F->Uid), nullptr);
        EXPECT_EQ(!AllGearsIdle, C.Busy);
    }
}

TEST_F(FlameTest, FlameOnIceMeltsThroughAtTheEndOfItsCycle) {
    struct Case {
        const char* Name;
        uint16_t Word;
        bool Gone;
    };
    for (const Case& C : {Case{"ice", static_cast<uint16_t>(Rock | lfIce), true}, Case{"rock", Rock, false}}) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Floor(100, C.Word);
        const PGear F = Spawn(gtFlame, 128, 99, zb_0, zb_0, 0, gsttmpFlag);
        F->dX = zb_0;
        F->dY = zb_0;
        F->Timer = 1;
        // Time 4 is neither 3 mod 4 nor a multiple of 2048, so no burst or periodic dig can make
        // the hole; the rock case is the control.
        GameTime = 4;
        // Taken before the tick, as the flame may be deleted in it and F must not be read then.
        const uint32_t Uid = F->Uid;
        gearharness::Tick();
        EXPECT_EQ(FindByUid(Uid) == nullptr, C.Gone);
        if (C.Gone) {
            EXPECT_EQ(LandCollision[100][128], 0);
        }
    }
}

TEST_F(FlameTest, FlameFallingIntoWaterTurnsToSteam) {
    WaterLine = 50;
    const PGear F = Spawn(gtFlame, 128, 49, zb_0, zb_1);
    // Drag and gravity leave it just above the line after two ticks; the third takes it under.
    EXPECT_EQ(RunUntilGone(F->Uid, 5), 3);
}

TEST_F(FlameTest, AScriptsTagIsKeptAndItsCyclesReadItModulo32) {
    struct Case {
        int32_t Tag;
        uint32_t Cycle;  // the Tag the cycle length is taken from
    };
    // Negative tags wrap upwards: 40 gives 8, -1 gives 31 and -2 gives 30, where a plain signed %
    // would give -1 and -2.
    for (const Case& C : {Case{40, 8}, Case{-1, 31}, Case{-2, 30}}) {
        SCOPED_TRACE(C.Tag);
        TearDown();
        SetUp();
        Floor(100);
        const PGear F = Spawn(gtFlame, 128, 99, zb_0, zb_0, 0, 0);
        F->dX = zb_0;
        F->dY = zb_0;
        F->Timer = 0;
        F->Tag = C.Tag;
        GameTime = 1;  // a cycle end that neither scorches nor bursts: its one draw is the reload's
        SeedRandom("flame tag", false);
        // Previews the step's draw; seeding again below makes the tick draw the same number.
        const uint32_t Draw = RandomBelow(2);
        SeedRandom("flame tag", false);
        gearharness::Tick();
        EXPECT_EQ(F->Tag, C.Tag);
        // For Tag 40 this is 450 - 64 = 386, plus a draw of 0 or 1.
        EXPECT_EQ(F->Timer, 450 - 8 * C.Cycle + Draw);
        // In the air it burns on with the same reading of its Tag.
        F->Y = zbFloatFromInt(40);
        GameTime = 100;
        gearharness::Tick();
        EXPECT_EQ(F->Tag, C.Tag);
    }
}

TEST_F(FlameTest, BurnCycleEndsDigOnlyWhenTheyShould) {
    struct Case {
        const char* Name;
        uint32_t State;
        uint32_t Time;
        uint32_t Flags;
        bool Hole;
    };
    const Case Cases[] = {
        {"plain flame bursts on time 3 mod 4", 0, 3, 0, true},
        {"plain flame does nothing on time 1 mod 4", 0, 1, 0, false},
        {"sticky flame digs every 2048 ticks", gsttmpFlag, 2048, 0, true},
        {"sticky flame on solid land never digs", gsttmpFlag, 2048, gfSolidLand, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TearDown();
        SetUp();
        Floor(100);
        GameFlags = C.Flags;
        const PGear F = Spawn(gtFlame, 128, 99, zb_0, zb_0, 0, C.State);
        F->dX = zb_0;
        F->dY = zb_0;
        // A spent timer makes this tick a cycle end, so only the game time, state and flags decide
        // whether it digs.
        F->Timer = 0;
        GameTime = C.Time;
        gearharness::Tick();
        EXPECT_EQ(LandCollision[100][128] == 0, C.Hole);
    }
}

}  // namespace
