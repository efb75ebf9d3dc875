// Statistics and the game result: what a turn's damage records count, the health lines, the
// ranking and result lines as the front end receives them, and the winners on the console.
#include <gtest/gtest.h>

#include <algorithm>

#include "config_fixture.h"
#include "core/cmd_settings.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/random.h"
#include "support/loopback_link.h"
#include "world/turns.h"

namespace {

// Runs the engine with a loopback front end attached, so that tests read the statistics as
// messages that went through the link. Tests configure teams with Run, finish a turn, then compare
// StatsLines and the captured console output.
class StatsTest : public ConfigTest {
  protected:
    void SetUp() override {
        ConfigTest::SetUp();
        InitIpcModule();
        // A fatal failure in SetUp keeps the test body from running without a connection.
        ASSERT_TRUE(FrontEnd.ConnectThroughLinkModule());
    }
    void TearDown() override {
        FreeIpcModule();
        ConfigTest::TearDown();
    }

    // The statistics messages received so far ("i" messages are framed and unstamped).
    std::vector<std::string> StatsLines() {
        // Messages may still sit in the send buffer, where the front end cannot read them yet.
        FlushIpcBuffer();
        std::vector<std::string> Lines;
        // Reading takes the messages out, so a second call returns just what was sent in between.
        // Tests use this both to drop earlier lines and to prove that nothing new was sent.
        for (const std::string& Msg : FrontEnd.ReadMessages())
            if (!Msg.empty() && Msg[0] == 'i') Lines.push_back(Msg);
        return Lines;
    }

    // Runs the game-end check as the first end of turn does, with its console lines.
    std::string EndOfFirstTurn() {
        SetUpTeamsForGame();
        // Capturing starts after the set-up, so the returned text holds nothing the set-up may
        // print.
        testing::internal::CaptureStderr();
        CloseTurnStatistics();
        // EXPECT, not ASSERT, because ASSERT can be used only in functions that return void.
        EXPECT_TRUE(CheckGameEnd());
        return testing::internal::GetCapturedStderr();
    }

    // A hedgehog's gear loses all its health.
    static void Kill(THedgehog& Hog) {
        // Setting the gear's health is not enough: RefreshTeamHealth carries the loss into the
        // team's total. The gear itself stays in place.
        Hog.Gear->Health = 0;
        RefreshTeamHealth(Hog.Team);
    }

    zbtest::LoopbackFrontEnd FrontEnd;
};

// Builds the expected line from the loaded winner text, so the tests do not depend on its wording.
std::string ResultLine(const std::string& Name) {
    return "ir" + FillPlaceholdersLong(MsgTexts[sidWinner], Name);
}

TEST_F(StatsTest, LoneLocalTeamGetsItsLinesInOrder) {
    ASSERT_EQ(Run({"addteam p1 16711680 Solo", "addhh 0 100 One"}), "");
    const std::string Console = EndOfFirstTurn();
    // Colours are sent as signed numbers with the alpha byte set: 16711680 is 0xFF0000, with alpha
    // 0xFFFF0000, which read as a signed 32-bit value is -65536.
    const std::vector<std::string> Expected = {"iH-65536 100", ResultLine("Solo"), "iTSolo:100:", "iR1",
                                               "iP-65536 0 Solo"};
    EXPECT_EQ(StatsLines(), Expected);
    EXPECT_EQ(Console, "WINNERS\n1\nSolo\n");
    EXPECT_TRUE(GameOver);
    EXPECT_TRUE(GameEnding);
    ASSERT_NE(GearListHead, nullptr);
    EXPECT_EQ(TeamSlots[0]->Hedgehogs[0].Gear->State, gstWinner);
    EXPECT_EQ(CameraTargetGear, TeamSlots[0]->Hedgehogs[0].Gear);

    // The check still reports that the game has ended, but must print and send nothing the second
    // time.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(CheckGameEnd());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the result is announced once";
    EXPECT_TRUE(StatsLines().empty());
}

TEST_F(StatsTest, ColourZeroIsOpaqueBlack) {
    // Colour 0 must not be taken for a missing colour. With the alpha byte it is 0xFF000000, or
    // -16777216 when signed.
    ASSERT_EQ(Run({"addteam p1 0 Night", "addhh 0 7 One"}), "");
    EndOfFirstTurn();
    const std::vector<std::string> Lines = StatsLines();
    // front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(Lines.front(), "iH-16777216 7");
    EXPECT_EQ(Lines.back(), "iP-16777216 0 Night");
}

TEST_F(StatsTest, OneClanOfThreeTeamsWinsTogether) {
    // All three teams use colour 255 and so share one clan. The console gives the number of
    // winning teams and then their names, and each team gets a first-rank line of its own.
    ASSERT_EQ(Run({"addteam a 255 Alpha", "addhh 0 100 A", "addteam b 255 Beta", "addhh 0 100 B", "addteam c 255 Gamma",
                   "addhh 0 100 C"}),
              "");
    EXPECT_EQ(EndOfFirstTurn(), "WINNERS\n3\nAlpha\nBeta\nGamma\n");
    const std::vector<std::string> Lines = StatsLines();
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "ih"), Lines.end()) << "everybody won";
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "iR1"), 3);
}

TEST_F(StatsTest, NobodyLeftIsADraw) {
    // Teams without hedgehogs have no health, so neither of the two clans is alive at the first
    // check.
    ASSERT_EQ(Run({"addteam a 255 Alpha", "addteam b 65280 Beta"}), "");
    EXPECT_EQ(EndOfFirstTurn(), "DRAW\n");
    const std::vector<std::string> Lines = StatsLines();
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "ir" + MsgTexts[sidDraw]), Lines.end());
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "iR1"), 2) << "the clans died together and share the first rank";
}

TEST_F(StatsTest, GameGoesOnWhileTwoClansLive) {
    ASSERT_EQ(Run({"addteam a 255 Alpha", "addhh 0 100 A", "addteam b 65280 Beta", "addhh 0 100 B"}), "");
    SetUpTeamsForGame();
    EXPECT_FALSE(CheckGameEnd());
    // Set after the first check, so that one relies on two living clans alone. Once the other team
    // is dead, this flag is what keeps the game from ending.
    GameFlags = gfOneClanMode;
    Kill(TeamSlots[1]->Hedgehogs[0]);
    EXPECT_FALSE(CheckGameEnd()) << "one clan may play on alone";
    EXPECT_FALSE(GameOver);
}

TEST_F(StatsTest, ClansDyingInOneTurnShareARank) {
    // Five teams in four clans: D and E share colour 4.
    ASSERT_EQ(Run({"addteam a 1 A", "addhh 0 100 a", "addteam b 2 B", "addhh 0 100 b", "addteam c 3 C", "addhh 0 100 c",
                   "addteam d 4 D", "addhh 0 100 d", "addteam e 4 E", "addhh 0 100 e"}),
              "");
    SetUpTeamsForGame();
    Kill(TeamSlots[3]->Hedgehogs[0]);
    Kill(TeamSlots[4]->Hedgehogs[0]);
    // Closing the statistics marks the end of a turn. Without this call between the two pairs of
    // deaths all the losers would have died in the same turn and shared a rank.
    CloseTurnStatistics();  // clan of D and E dies first
    Kill(TeamSlots[1]->Hedgehogs[0]);
    Kill(TeamSlots[2]->Hedgehogs[0]);
    CloseTurnStatistics();  // B and C die together later
    // Discards what was sent so far, so the next read holds just the lines of the result.
    StatsLines();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CheckGameEnd());
    testing::internal::GetCapturedStderr();
    std::vector<std::string> Ranks;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    for (const std::string& Line : StatsLines())
        if (Line.rfind("iR", 0) == 0 || Line.rfind("iP", 0) == 0) Ranks.push_back(Line);
    // Equal ranks use up the places behind them: A is first, B and C are both second, and D and E
    // follow as fourth because three clans are ahead. Colour 1 becomes 0xFF000001, which is
    // -16777215.
    const std::vector<std::string> Expected = {"iR1", "iP-16777215 0 A", "iR2", "iP-16777214 0 B",
                                               "iR2", "iP-16777213 0 C", "iR4", "iP-16777212 0 D",
                                               "iR4", "iP-16777212 0 E"};
    EXPECT_EQ(Ranks, Expected);
}

TEST_F(StatsTest, DamageRecordsCountAttackersAndVictims) {
    ASSERT_EQ(
        Run({"addteam a 1 A", "addhh 0 100 a1", "addhh 0 100 a2", "addteam b 2 B", "addhh 0 100 b1", "addhh 0 100 b2"}),
        "");
    THedgehog &A1 = TeamSlots[0]->Hedgehogs[0], &A2 = TeamSlots[0]->Hedgehogs[1];
    THedgehog &B1 = TeamSlots[1]->Hedgehogs[0], &B2 = TeamSlots[1]->Hedgehogs[1];
    MakeHedgehogCurrent(&A1);

    // The arguments are the victim's gear, the attacker, the damage and whether the victim died.
    // A1 hits B1 for 30, kills B2, hits its team mate A2 for 10 and then kills itself.
    StatRecordDamage(B1.Gear, &A1, 30, false);
    StatRecordDamage(B2.Gear, &A1, 0, true);
    StatRecordDamage(A2.Gear, &A1, 10, false);
    StatRecordDamage(A1.Gear, &A1, 0, true);
    // Damage from nobody: a script's explosion or a gear without an owner.
    StatRecordDamage(B1.Gear, nullptr, 5, false);
    StatRecordDamage(B1.Gear, nullptr, 0, true);
    StatRecordPoisoned(B1.Gear, nullptr);

    // 30 + 10: harm to the own team counts as damage dealt. The 5 points from nobody are credited
    // to no hedgehog.
    EXPECT_EQ(A1.Stats.StepDamageDealt, 40u);
    // B2 and A1 itself. The team's kill count below includes the suicide too, which is also
    // counted as a suicide and as a team kill.
    EXPECT_EQ(A1.Stats.StepKills, 2u);
    // 30 from A1 and 5 from nobody.
    EXPECT_EQ(B1.Stats.StepDamageTaken, 35u);
    EXPECT_TRUE(B1.Stats.StepDied);
    EXPECT_TRUE(B1.Stats.StepPoisoned);
    // The later damage without an attacker must not clear or replace the target.
    EXPECT_EQ(B1.RevengeTarget, &A1);
    EXPECT_EQ(TeamSlots[0]->Stats.Kills, 2u);
    EXPECT_EQ(TeamSlots[0]->Stats.Suicides, 1u);
    EXPECT_EQ(TeamSlots[0]->Stats.TeamKills, 1u);
    EXPECT_EQ(TeamSlots[1]->Stats.Kills, 0u);
    // 30 + 10 + 5: the turn's total includes damage from nobody, and so does the total of 3 kills.
    // The own-clan figures take in just the 10 points on A2 and the suicide.
    EXPECT_EQ(TurnDamageTotal, 45u);
    EXPECT_EQ(TurnDamageOwnClan, 10u);
    EXPECT_EQ(TurnKillsTotal, 3u);
    EXPECT_EQ(TurnKillsOwnClan, 1u);
    EXPECT_EQ(TurnKillsOwnTeam, 1u);
    EXPECT_EQ(TurnPoisonedEnemies, 1u);
    EXPECT_TRUE(FirstBloodPending);

    // Closing adds the step values to the totals of the game and resetting then clears them, so
    // the reset has to come second or the turn would be lost.
    CloseTurnStatistics();
    EXPECT_EQ(B1.Stats.DamageTaken, 35u);
    EXPECT_EQ(A1.Stats.MaxStepKills, 2u);
    EXPECT_EQ(B1.Stats.HurtStreak, 1u);
    ResetTurnStatistics();
    EXPECT_EQ(A1.Stats.StepKills, 0u);
    EXPECT_EQ(TurnDamageTotal, 0u);
    EXPECT_EQ(GameDamageTotal, 45u);
    EXPECT_FALSE(B1.Stats.HasRevengeTarget);
    EXPECT_EQ(B1.RevengeTarget, &A1) << "the target stays for later turns";

    // B1 hits back in a later turn: revenge.
    MakeHedgehogCurrent(&B1);
    StatRecordDamage(A1.Gear, &B1, 20, false);
    EXPECT_TRUE(B1.Stats.GotRevenge);
    EXPECT_EQ(B1.RevengeTarget, nullptr);
}

TEST_F(StatsTest, AwardsGoToAClearBestOnly) {
    ASSERT_EQ(Run({"addteam a 1 A", "addhh 0 100 a1", "addhh 0 100 a2", "addteam b 2 B", "addhh 0 100 b1"}), "");
    SetUpTeamsForGame();
    THedgehog &A1 = TeamSlots[0]->Hedgehogs[0], &A2 = TeamSlots[0]->Hedgehogs[1];
    // Two ties that are settled differently: at equal damage the first hedgehog gets the award, at
    // equal kills the award is left out.
    A1.Stats.MaxStepDamageDealt = 40;
    A2.Stats.MaxStepDamageDealt = 40;
    A1.Stats.MaxStepKills = 2;
    A2.Stats.MaxStepKills = 2;
    TeamSlots[1]->Stats.TurnSkips = 3;
    KilledHedgehogs = 2;
    testing::internal::CaptureStderr();
    SendGameStatistics();
    testing::internal::GetCapturedStderr();
    const std::vector<std::string> Lines = StatsLines();
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "iD40 a1 (A)"), Lines.end()) << "the first of equals";
    // The prefix is case-sensitive: "ik" is the award for one hedgehog, "iK" the number of killed
    // hedgehogs checked below.
    EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.rfind("ik", 0) == 0; }), 0)
        << "two hedgehogs share the best kill count";
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "iB3 B"), Lines.end());
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "iK2"), Lines.end());
}

// What a turn's end says: the self-harm and the skipped-turn captions take their text from the
// game's generator (one draw each, also in a game without captions); the voices never do.
using TurnOutcomeTest = ConfigTest;

TEST_F(TurnOutcomeTest, OnlyTheCaptionsOfSelfHarmAndASkippedTurnDrawFromTheGameGenerator) {
    // Full copies of the global text tables, put back at the end so that later tests see the
    // loaded texts.
    const auto Saved = EventTexts;
    const auto SavedCounts = EventTextCounts;
    for (const TEventId E : {eidHurtSelf, eidTurnSkipped}) {
        EventTexts[E][0] = "%1 one";
        EventTexts[E][1] = "%1 two";
        // With two texts, choosing one is a RandomBelow(2), the call that the comparison below
        // repeats.
        EventTextCounts[E] = 2;
    }
    THedgehog Hog;
    Hog.Name = "Hog";
    struct Case {
        const char* Name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*Arrange)(THedgehog& H);
        int Draws;
    };
    // Self-harm shows as damage taken together with damage dealt by the same hedgehog. With damage
    // taken alone, someone else was the cause, and no number may be drawn.
    const Case Cases[] = {
        {"hurt itself", [](THedgehog& H) { H.Stats.StepDamageTaken = H.Stats.StepDamageDealt = 5; }, 1},
        {"skipped its turn", [](THedgehog&) { TurnSkipped = true; }, 1},
        {"hurt by another", [](THedgehog& H) { H.Stats.StepDamageTaken = 5; }, 0},
        {"missed", [](THedgehog&) { TurnDamagingAmmoUsed = true; }, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The loop never clears TurnSkipped or TurnDamagingAmmoUsed itself, so it relies on this
        // call to start each case afresh.
        InitStatsModule();
        TurnStatCount = 1;
        Hog.Stats = TStatistics{};
        C.Arrange(Hog);
        CurrentHedgehog = &Hog;
        SeedRandom("turn outcome", false);
        ReactToTurnOutcome();
        const uint32_t After = RandomBelow(1000000);
        // The same seed is replayed with the expected number of draws. If ReactToTurnOutcome drew
        // more or fewer, the next number would differ.
        SeedRandom("turn outcome", false);
        for (int i = 0; i < C.Draws; ++i) RandomBelow(2);
        EXPECT_EQ(After, RandomBelow(1000000));
        EXPECT_EQ(Hog.Stats.TurnsPlayed, 1u);
    }
    // Hog is local to this test, so the global pointer must let go of it.
    CurrentHedgehog = nullptr;
    TurnSkipped = TurnDamagingAmmoUsed = false;
    EventTexts = Saved;
    EventTextCounts = SavedCounts;
}

}  // namespace
