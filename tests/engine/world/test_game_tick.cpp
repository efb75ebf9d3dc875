// The game tick's end-of-turn machine: stage waits, sudden-death warnings, damage settling and
// the end-of-turn health loss, shots that hand the turn back, skips, and the high word of the
// tick stamps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/cmd_settings.h"
#include "core/link_in.h"
#include "core/random.h"
#include "terrain/land.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/turns.h"

namespace {

class GameTickTest : public ConfigTest {
  protected:
    void SetUp() override {
        ConfigTest::SetUp();
        InitGameFlowModule();
        // Solid ground below row 100 of a 256 x 128 land; the hedgehogs rest on it.
        InitLand();
        SetLandSize(256, 128);
        LeftX = 0;
        RightX = LAND_WIDTH - 1;
        TopY = 0;
        playWidth = LAND_WIDTH;
        WaterLine = 100000;
        for (int32_t Y = 100; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X) LandCollision[Y][X] = lfBasic;
        SeedRandom("tick", false);
        TurnTime = 500;
        Ready = 0;
        GameTime = 1;  // away from the hooks and scatters of tick 0
    }
    void TearDown() override {
        ConfigTest::TearDown();
        FreeLand();
    }

    // Two clans of one hedgehog each, set up for play.
    void TwoClans(int32_t Health = 100) {
        ASSERT_EQ(StoreScheme(""), "");
        ASSERT_EQ(Run({"addteam a 255 Alpha", "addhh 0 " + std::to_string(Health) + " A", "addteam b 65280 Beta",
                       "addhh 0 " + std::to_string(Health) + " B"}),
                  "");
        ConfigPhaseOpen = false;
        SetUpTeamsForGame();
        for (int t = 0; t < 2; ++t) {
            const PGear G = Hog(t).Gear;
            G->X = zbFloatFromInt(60 + 120 * t);
            G->Y = zbFloatFromInt(100 - G->Radius);
            G->Awake = false;
        }
    }

    THedgehog& Hog(int Team) { return TeamSlots[Team]->Hedgehogs[0]; }

    // Runs ticks until the stage machine reaches Stage, at most Limit ticks; the ticks taken.
    static int32_t TicksUntilStage(int32_t Stage, int32_t Limit = 100000) {
        for (int32_t i = 1; i <= Limit; ++i) {
            StepGameWorld();
            if (EndTurnStage == Stage) return i;
        }
        return -1;
    }
};

TEST_F(GameTickTest, StageWaitsItsDelayAndTwoTicksForNone) {
    struct Case {
        uint32_t Delay;
        int Ticks;
    };
    for (const Case C : {Case{0, 2}, Case{1, 1}, Case{50, 50}, Case{800, 800}}) {
        EndTurnStageDelay = C.Delay;
        int Taken = 1;
        while (!StageDelayElapsed()) ++Taken;
        EXPECT_EQ(Taken, C.Ticks) << "delay " << C.Delay;
    }
}

TEST_F(GameTickTest, SuddenDeathWarnsOnlyOnTheListedRoundsLeft) {
    TwoClans();
    SuddenDeathTurns = 50;
    WaterRise = 47;
    for (int32_t Rounds = 0; Rounds < 50; ++Rounds) {
        const int32_t Left = 50 - Rounds;
        const bool Warns = Left == 50 || Left == 25 || Left == 20 || Left == 15 || Left == 10 || Left == 7 ||
                           Left == 5 || Left == 3 || Left == 2 || Left == 1;
        SuddenDeathRounds = Rounds;
        SDWarnedRound = -2;
        EndTurnStage = 12;
        StepGameWorld();
        EXPECT_EQ(EndTurnStage, Warns ? 13 : 14) << Left << " rounds left";
        EXPECT_EQ(SDWarnedRound, Warns ? Rounds : -2);
    }
    // A round already warned about is not warned again.
    SuddenDeathRounds = 40;
    SDWarnedRound = 40;
    EndTurnStage = 12;
    StepGameWorld();
    EXPECT_EQ(EndTurnStage, 14);
    // Without rising water or health loss there is no sudden death at all.
    WaterRise = 0;
    HealthDecrease = 0;
    SuddenDeathRounds = 50;
    EndTurnStage = 12;
    StepGameWorld();
    EXPECT_EQ(EndTurnStage, 14);
    EXPECT_FALSE(SuddenDeathStarted);
    // With health loss, the round of sudden death begins it once.
    HealthDecrease = 5;
    EndTurnStage = 12;
    StepGameWorld();
    EXPECT_EQ(EndTurnStage, 13);
    EXPECT_TRUE(SuddenDeathStarted);
    EXPECT_EQ(EndTurnStageDelay, 1600u);
}

TEST_F(GameTickTest, SettlingTurnsPendingDamageIntoHealth) {
    TwoClans(30);
    PGear A = Hog(0).Gear, B = Hog(1).Gear;
    A->Damage = 10;
    B->Damage = 50;
    EXPECT_FALSE(SettleHogDamage());
    EXPECT_EQ(A->Health, 20);
    EXPECT_EQ(B->Health, 0) << "more damage than health leaves 0";
    EXPECT_EQ(A->Damage, 0);
    EXPECT_EQ(TeamSlots[0]->TotalHealth, 20);
    EXPECT_TRUE(SettleHogDamage()) << "nothing pending";
    // An invulnerable hedgehog keeps its health; pending karma counts unless shots are pending.
    Hog(0).Effects[heInvulnerable] = 1;
    A->Damage = 5;
    EXPECT_TRUE(SettleHogDamage());
    EXPECT_EQ(A->Health, 20);
    Hog(0).Effects[heInvulnerable] = 0;
    A->AuxValue = 4;
    ShotsPending = true;
    EXPECT_TRUE(SettleHogDamage());
    EXPECT_EQ(A->AuxValue, 4);
    ShotsPending = false;
    EXPECT_FALSE(SettleHogDamage());
    EXPECT_EQ(A->Health, 16);
    EXPECT_EQ(A->AuxValue, 0);
}

TEST_F(GameTickTest, EndOfTurnLossNeverGoesBelowOneHealth) {
    struct Case {
        const char* Name;
        int32_t Health, Damage, Poison, SDRoundsPast, HealthDecrease, Expected;
    };
    const Case Cases[] = {
        {"PoisonedWithThreeAndTwoPending", 3, 2, 5, -1, 0, 2}, {"Poisoned", 100, 0, 5, -1, 0, 5},
        {"PoisonCappedAtOneLeft", 4, 0, 5, -1, 0, 3},          {"SuddenDeathLoss", 100, 0, 0, 0, 7, 7},
        {"PoisonAndSuddenDeath", 100, 1, 5, 1, 7, 13},         {"NothingBeforeSuddenDeath", 100, 0, 0, -1, 7, 0},
    };
    TwoClans();
    for (const Case& C : Cases) {
        PGear G = Hog(0).Gear;
        G->Health = C.Health;
        G->Damage = C.Damage;
        Hog(0).Effects[hePoisoned] = C.Poison;
        HealthDecrease = C.HealthDecrease;
        SuddenDeathTurns = 10;
        SuddenDeathRounds = 10 + C.SDRoundsPast;
        Hog(1).Gear->Damage = 0;
        ApplyEndOfTurnHealthLoss();
        EXPECT_EQ(G->Damage, C.Expected) << C.Name;
    }
}

TEST_F(GameTickTest, PendingShotsHandTheTurnBackWithoutSwitching) {
    TwoClans();
    EndTurnStage = 1;
    ASSERT_GT(TicksUntilStage(0), 0) << "the first turn begins";
    const PHedgehog First = CurrentHedgehog;
    ASSERT_NE(First, nullptr);
    ShotsPending = true;
    DamageFactor = zb_0_5;
    ASSERT_GT(TicksUntilStage(17), 0);
    ASSERT_GT(TicksUntilStage(0), 0);
    EXPECT_FALSE(ShotsPending);
    EXPECT_EQ(CurrentHedgehog, First);
    EXPECT_EQ(DamageFactor.Magnitude, zb_0_5.Magnitude) << "no turn effects cleared";
    ASSERT_GT(TicksUntilStage(17), 0);
    ASSERT_GT(TicksUntilStage(0), 0);
    EXPECT_NE(CurrentHedgehog, First) << "a quiet turn end switches";
    EXPECT_EQ(DamageFactor.Magnitude, zb_1.Magnitude);
}

TEST_F(GameTickTest, SkipEndsTheTurnAndKeepsAnEarlierSavedTime) {
    TwoClans();
    CurrentHedgehog = &Hog(0);
    TurnTimeLeft = 7000;
    SavedTurnTime = 1234;
    SkipRequested = true;
    StepGameWorld();
    EXPECT_EQ(TurnTimeLeft, 0);
    EXPECT_EQ(SavedTurnTime, 1234);
    EXPECT_FALSE(SkipRequested);
    EXPECT_EQ(TeamSlots[0]->Stats.TurnSkips, 1u);
    TurnTimeLeft = 5000;
    SavedTurnTime = 0;
    SkipRequested = true;
    StepGameWorld();
    EXPECT_GE(SavedTurnTime, 4999);
}

TEST_F(GameTickTest, HighWordCountsForLocalAndGoneTeamsOnly) {
    TwoClans();
    struct Case {
        bool Remote, Gone;
        int32_t Increment;
    };
    for (const Case C : {Case{false, false, 1}, Case{true, false, 0}, Case{true, true, 1}}) {
        ActiveTeam = TeamSlots[0];
        ActiveTeam->RemoteDriven = C.Remote;
        ActiveTeam->HasGone = C.Gone;
        const int32_t Before = hiTicks;
        GameTime = 0xFFFF;
        StepGameWorld();
        EXPECT_EQ(hiTicks - Before, C.Increment) << C.Remote << C.Gone;
        EXPECT_EQ(GameTime, 0x10000u);
        GameTime = 0x10001;
        StepGameWorld();
        EXPECT_EQ(hiTicks - Before, C.Increment) << "only at the end of a high word";
    }
}

void BusyStep(PGear) {
    AllGearsIdle = false;
}

TEST_F(GameTickTest, InfiniteAttackSettlesWhileGearsAreBusy) {
    TwoClans();
    GameFlags = gfInfAttack;
    Delay = 3;
    const PGear Busy = AddGear(10, 10, gtGrave, 0, zb_0, zb_0, 0);
    Busy->StepHandler = BusyStep;
    Busy->Awake = true;
    CurrentHedgehog = &Hog(0);
    Hog(0).Gear->State = gstHHDriven | gstAttacked;
    EndTurnStage = 5;
    StepGameWorld();
    EXPECT_EQ(InfAttackCountdown, 150u) << "the first busy tick only starts the countdown";
    StepGameWorld();
    StepGameWorld();
    EXPECT_NE(Hog(0).Gear->State & gstAttacked, 0u);
    StepGameWorld();  // 147 is a multiple of the delay: the hedgehog may attack again
    EXPECT_EQ(Hog(0).Gear->State & gstAttacked, 0u);
    EXPECT_EQ(EndTurnStage, 5) << "no stage runs while a gear is busy";
    // The other clan dies; at the end of the countdown its damage settles and the game ends.
    Hog(1).Gear->Damage = 500;
    TurnTimeLeft = 9000;
    for (int i = 0; i < 147; ++i) StepGameWorld();
    EXPECT_EQ(InfAttackCountdown, 0u);
    EXPECT_EQ(Hog(1).Gear->Health, 0);
    EXPECT_TRUE(GameEnding);
    EXPECT_EQ(TurnTimeLeft, 0);
    EXPECT_EQ(EndTurnStage, 2);
    // A delay of 0 from a scheme never divides by zero.
    Delay = 0;
    InfAttackCountdown = 0;
    for (int i = 0; i < 3; ++i) StepGameWorld();
    EXPECT_EQ(InfAttackCountdown, 0u);
}

// Gears whose steps are logged; a step may wake another gear or end its own waking.
std::vector<PGear> SteppedGears;
PGear WakesOnStep = nullptr;  // woken by the next step of the first gear of the list
void LoggedStep(PGear Gear) {
    SteppedGears.push_back(Gear);
    if (Gear == GearListHead && WakesOnStep != nullptr) {
        WakesOnStep->Awake = true;
        WakesOnStep = nullptr;
    }
}

// The walk leaves out gears that slept through the last tick only while nothing has woken: a
// gear woken by a step further up the list steps in that very tick, one woken by a step further
// down steps from the next tick on, and a sleeping gear's list work is done on the next tick.
TEST_F(GameTickTest, SleepingGearsStepAsSoonAsTheyWake) {
    std::vector<PGear> List;
    for (int i = 0; i < 4; ++i) AddGear(10 + 10 * i, 10, gtGrave, 0, zb_0, zb_0, 0);
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        G->StepHandler = LoggedStep;
        G->Awake = G == GearListHead;
        List.push_back(G);
    }
    ASSERT_EQ(List.size(), 4u);
    EndTurnStageDelay = 100000;  // the end-of-turn machine waits meanwhile
    const auto Tick = [] {
        SteppedGears.clear();
        StepGameWorld();
        return SteppedGears;
    };
    EXPECT_EQ(Tick(), std::vector<PGear>{List[0]});
    EXPECT_EQ(Tick(), std::vector<PGear>{List[0]}) << "the sleepers are left out now";
    WakesOnStep = List[2];
    EXPECT_EQ(Tick(), (std::vector<PGear>{List[0], List[2]}));
    EXPECT_EQ(Tick(), (std::vector<PGear>{List[0], List[2]}));
    // The third gear, stepping after the first, wakes the second: it steps from the next tick.
    List[2]->StepHandler = [](PGear Gear) {
        SteppedGears.push_back(Gear);
        Gear->Prev->Awake = true;
    };
    EXPECT_EQ(Tick(), (std::vector<PGear>{List[0], List[2]}));
    EXPECT_EQ(Tick(), (std::vector<PGear>{List[0], List[1], List[2]}));
    for (PGear G : List) G->StepHandler = LoggedStep;
    List[1]->Awake = false;
    List[2]->Awake = false;
    EXPECT_EQ(Tick(), std::vector<PGear>{List[0]});
    EXPECT_EQ(Tick(), std::vector<PGear>{List[0]});
    // Deleted while asleep, as a script does it.
    List[3]->Message |= gmDelete;
    EXPECT_EQ(Tick(), std::vector<PGear>{List[0]});
    size_t Left = 0;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) ++Left;
    EXPECT_EQ(Left, 3u);
    EXPECT_EQ(Tick(), std::vector<PGear>{List[0]});
}

}  // namespace
