// Game flow and world settings from scripts: game flags, ending the game, retreat, the paused
// turn clock, and the water line, which wakes the right gears and keeps every later land write
// inside the land wherever a script puts it.
#include <gtest/gtest.h>

#include "api3_fixture.h"
#include "terrain/land_gen.h"
#include "terrain/land_paint.h"

namespace {

using namespace gearharness;

// The engine's GameFlags is read directly and the script's global through Eval, because a call
// that changed one without the other would leave scripts with an old value. The two flags are
// 0x4000 and 0x4, so the script reads 16384 + 4 = 16388.
TEST_F(Api3Test, GameFlagsAreChangedAndPublishedAgain) {
    GameFlags = 0;
    Run("EnableGameFlags(gfKing, gfSolidLand)");
    EXPECT_EQ(GameFlags, 0x4000u | 0x4u);
    // GetGameFlag(0) asks for no bit at all and must read false. A test of the form (flags & f) ==
    // f would answer true here.
    EXPECT_EQ(Eval("GameFlags, GetGameFlag(gfKing), GetGameFlag(gfBorder), GetGameFlag(0)"), "16388 true false false");
    Run("DisableGameFlags(gfBorder)");
    EXPECT_EQ(GameFlags, 0x4004u) << "a flag that is not set changes nothing";
    Run("DisableGameFlags(gfKing, gfSolidLand)");
    EXPECT_EQ(Eval("GameFlags"), "0");
    // The flags are 0 by now, so one is set first in the same chunk; otherwise the clear would
    // have nothing to show.
    Run("EnableGameFlags(gfShoppaBorder) ClearGameFlags()");
    EXPECT_EQ(GameFlags, 0u);
    EXPECT_EQ(FirstError("EnableGameFlags()"),
              ErrorLine("EnableGameFlags: Wrong number of parameters! (is: 0, should be: 1 or more)"));
}

// A second call is not swallowed because the game is already ending: it makes a gear of its own.
// No tick runs in between, so both gears are still listed with their full starting Timer, while
// GameEnding is true already.
TEST_F(Api3Test, EndGameMakesOneFinishingGearPerCall) {
    Run("EndGame() EndGame()");
    EXPECT_TRUE(GameEnding);
    const std::vector<PGear> Finishers = GearsOfKind(gtATFinishGame);
    ASSERT_EQ(Finishers.size(), 2u);
    for (PGear G : Finishers) EXPECT_EQ(G->Timer, 3000u);
}

// The pending time is the argument scaled by GetAwayTime as a percentage, unless the second
// argument is false. With GetAwayTime at 50, 5000 gives 5000 * 50 / 100 = 2500, both with the
// argument left out and with true; false passes 5000 through unchanged.
TEST_F(Api3Test, RetreatSetsThePendingTurnTimeAndEndsTheAttack) {
    THedgehog Hog;
    Hog.Gear = Spawn(gtHedgehog, 100, 100);
    Hog.Gear->Hedgehog = &Hog;
    Hog.Gear->State = gstAttacking;
    CurrentHedgehog = &Hog;
    GetAwayTime = 50;
    const struct {
        const char* Call;
        int32_t Pending;
    } Cases[] = {
        {"Retreat(5000)", 2500},
        {"Retreat(5000, true)", 2500},
        {"Retreat(5000, false)", 5000},
        {"Retreat(-7, false)", -7},  // taken as given
    };
    for (const auto& C : Cases) {
        // Reset for each case, so that the flag found afterwards was set by this call and not by
        // the one before.
        PendingTurnTimeSet = false;
        Run(C.Call);
        EXPECT_TRUE(PendingTurnTimeSet) << C.Call;
        EXPECT_EQ(PendingTurnTimeLeft, C.Pending) << C.Call;
    }
    EXPECT_TRUE(RetreatTimeRunning);
    // Masking with both bits and comparing with one checks two things at once: gstAttacked is set
    // and gstAttacking is gone.
    EXPECT_EQ(Hog.Gear->State & (gstAttacked | gstAttacking), gstAttacked);
    // Hog is a local of this test, so the global pointer to it is dropped before it goes out of
    // scope.
    CurrentHedgehog = nullptr;
}

// A nil argument counts as given and is false in Lua, so it ends the pause instead of being
// refused. The getter called with an argument too many answers nil, which a script can tell from a
// real false.
TEST_F(Api3Test, TurnClockPauseReadsBack) {
    EXPECT_EQ(Eval("GetTurnTimePaused()"), "false");
    Run("SetTurnTimePaused(true)");
    EXPECT_TRUE(TurnClockPaused);
    EXPECT_EQ(Eval("GetTurnTimePaused()"), "true");
    Run("SetTurnTimePaused(nil)");
    EXPECT_FALSE(TurnClockPaused);
    EXPECT_EQ(Eval("GetTurnTimePaused(1)"), "nil") << "a getter misused";
}

// One gear at rest is set against three that must be left alone: a hedgehog with a walking
// message, an air attack by its kind, and a mine with a jump message. All four start asleep, so
// Awake alone shows which were touched.
TEST_F(Api3Test, WaterLineWakesRestingGearsButNotBusyOnes) {
    const PGear Resting = Spawn(gtMine, 100, 100);
    Resting->Awake = false;
    // A zero with its sign set equals zero in size, so the later check looks at IsNeg itself to
    // see that waking replaced the value.
    Resting->dY = zbFloatRaw(0, true);  // a negative zero
    const PGear Walking = Spawn(gtHedgehog, 200, 100);
    Walking->Awake = false;
    Walking->Message = gmLeft;
    const PGear Plane = Spawn(gtAirAttack, 300, 100);
    Plane->Awake = false;
    const PGear Jumper = Spawn(gtMine, 400, 100);
    Jumper->Awake = false;
    Jumper->Message = gmHJump;
    // The states are saved in the order of Busy below, because the two arrays are compared index
    // by index.
    const uint32_t BusyStates[] = {Walking->State, Plane->State, Jumper->State};
    AddCollisionCircle(Resting);
    // Makes sure the gear really is in the table, so that the -1 expected later shows a removal.
    ASSERT_GE(Resting->CollisionIndex, 0);
    AllGearsIdle = true;

    Run("SetWaterLine(300)");
    EXPECT_EQ(WaterLine, 300);
    EXPECT_FALSE(AllGearsIdle);
    EXPECT_TRUE(Resting->Awake);
    EXPECT_FALSE(Resting->dY.IsNeg);
    EXPECT_NE(Resting->State & gstMoving, 0u);
    EXPECT_EQ(Resting->CollisionIndex, -1) << "out of the collision table";
    const PGear Busy[] = {Walking, Plane, Jumper};
    for (size_t I = 0; I < 3; ++I) {
        EXPECT_FALSE(Busy[I]->Awake) << I;
        EXPECT_EQ(Busy[I]->State, BusyStates[I]) << I;
    }
}

// The land writes that follow the water line: freezing the water and the bottom border.
TEST_F(Api3Test, AnyWaterLineKeepsLandWritesInsideTheLand) {
    // Stored is what remains after two steps: the number is reduced to its low 32 bits, then held
    // within plus and minus 2^30. So 2^40 + 5 becomes 5, while 2^31 - 1 is cut to 1073741824 and
    // -2^31 to -1073741824.
    const struct {
        const char* Line;
        int32_t Stored;
    } Cases[] = {
        {"-2^31", -(1 << 30)}, {"-1", -1},      {"0", 0}, {"256", 256}, {"511", 511}, {"512", 512},
        {"2^31 - 1", 1 << 30}, {"2^40 + 5", 5},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Line);
        // Empties the land, so that cells written under the previous water line do not count
        // against this one.
        FillLand(0, 0, LAND_WIDTH - 1, LAND_HEIGHT - 1, 0);
        Run(std::string("SetWaterLine(") + C.Line + ")");
        EXPECT_EQ(WaterLine, C.Stored);
        ASSERT_TRUE(NoFatalError);
        // The points are chosen for a land of 1024 by 512: column 1023 and row 511 are the last
        // ones inside, row 512 is the first one past the end, and the rest lie well inside or far
        // outside.
        for (int32_t Y : {-100000, 0, 300, 511, 512, 100000})
            for (int32_t X : {-5, 0, 500, 1023, 5000}) FreezeWaterArea(X, Y, 40, 30);
        // The scan that follows depends on the line. For -1 it starts at row 0 and wants the whole
        // land empty; for 511 and above it covers no row, and those cases rest on the stored value
        // and on the writes returning.
        AddBottomBorder();
        // Nothing lands below the water line, and the land still holds its size.
        for (int32_t Y = std::max(WaterLine + 1, 0); Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X) ASSERT_EQ(LandCollision[Y][X], 0) << X << "," << Y;
        EXPECT_EQ(LAND_WIDTH, 1024);
        EXPECT_EQ(LAND_HEIGHT, 512);
    }
}

}  // namespace
