// Turn order: clans in turn, hedgehogs of a team in index order past dead and frozen ones, frozen
// clans losing their turn while they thaw, tag teams sharing a clan's turn, a field where every
// hedgehog is hidden, and the turn time and wind of a turn's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/cmd_settings.h"
#include "core/random.h"
#include "world/game_tick.h"
#include "world/placement.h"
#include "world/turns.h"

namespace {

class TurnsTest : public ConfigTest {
  protected:
    void SetUp() override {
        ConfigTest::SetUp();
        InitGameFlowModule();
        SeedRandom("turns", false);
    }

    // Teams given as (colour, hedgehogs); colours that repeat share a clan.
    void Teams(std::initializer_list<std::pair<uint32_t, int>> Spec) {
        int t = 0;
        for (const auto& [Colour, Hogs] : Spec) {
            ASSERT_EQ(StoreScheme(""), "");
            ASSERT_EQ(
                RunLine("addteam p" + std::to_string(t) + " " + std::to_string(Colour) + " T" + std::to_string(t)), "");
            for (int h = 0; h < Hogs; ++h)
                ASSERT_EQ(RunLine("addhh 0 100 h" + std::to_string(t) + std::to_string(h)), "");
            ++t;
        }
        ConfigPhaseOpen = false;
        SetUpTeamsForGame();
    }

    // The next N turns as "team.hog".
    static std::vector<std::string> NextTurns(int N) {
        std::vector<std::string> Out;
        for (int i = 0; i < N; ++i) {
            RotateToNextHedgehog();
            StartHogTurn();
            if (CurrentHedgehog == nullptr) {
                Out.push_back("none");
                continue;
            }
            const PTeam T = CurrentHedgehog->Team;
            int TeamIndex = 0;
            while (TeamSlots[TeamIndex] != T) ++TeamIndex;
            Out.push_back(std::to_string(TeamIndex) + "." + std::to_string(CurrentHedgehog - &T->Hedgehogs[0]));
        }
        return Out;
    }

    static void Remove(THedgehog& Hog) {
        DeleteGear(Hog.Gear);
        Hog.Gear = nullptr;
    }
};

using Order = std::vector<std::string>;

TEST_F(TurnsTest, ClansAlternateAndHedgehogsTakeTurnsInOrder) {
    Teams({{1, 2}, {2, 1}, {3, 1}});
    EXPECT_EQ(NextTurns(7), (Order{"0.0", "1.0", "2.0", "0.1", "1.0", "2.0", "0.0"}));
    EXPECT_EQ(TotalRounds, 2);
}

TEST_F(TurnsTest, DeadAndFrozenHedgehogsArePassedOver) {
    Teams({{1, 3}, {2, 1}});
    Remove(TeamSlots[0]->Hedgehogs[1]);
    TeamSlots[0]->Hedgehogs[2].Effects[heFrozen] = 256;
    // Hedgehog 2 thaws at its clan's first turn (256 - 50000 floors at 255) and plays next time.
    EXPECT_EQ(NextTurns(6), (Order{"0.0", "1.0", "0.2", "1.0", "0.0", "1.0"}));
}

TEST_F(TurnsTest, AFrozenClanLosesItsTurnsWhileItThaws) {
    Teams({{1, 1}, {2, 1}});
    THedgehog& Frozen = TeamSlots[0]->Hedgehogs[0];
    Frozen.Effects[heFrozen] = 100255;
    const uint32_t TakenBefore = TeamSlots[0]->Clan->TurnsTaken;
    // Each pass over the frozen clan thaws 50000: the first leaves 50255 and loses the clan its
    // turn, the second reaches 255 and the hedgehog plays.
    EXPECT_EQ(NextTurns(4), (Order{"1.0", "0.0", "1.0", "0.0"}));
    EXPECT_EQ(Frozen.Effects[heFrozen], 255);
    EXPECT_EQ(TeamSlots[0]->Clan->TurnsTaken, TakenBefore + 3) << "the lost turn counts with the two played";
}

TEST_F(TurnsTest, TagTeamsShareTheClanTurnAndItsTime) {
    Teams({{1, 1}, {1, 1}, {2, 1}});
    GameFlags = gfTagTeam;
    TurnTime = 10000;
    ASSERT_EQ(NextTurns(1), (Order{"1.0"}));
    EXPECT_EQ(TurnTimeLeft, 10000);
    SavedTurnTime = 3000;  // team 1 leaves this much unused
    EXPECT_EQ(NextTurns(1), (Order{"0.0"}));
    EXPECT_EQ(TurnTimeLeft, 3000) << "the clan's second team goes on with the time left";
    EXPECT_EQ(NextTurns(1), (Order{"2.0"}));
    EXPECT_EQ(TurnTimeLeft, 10000);
    EXPECT_EQ(NextTurns(1), (Order{"0.0"})) << "the next clan turn starts with the team that ended the last";
}

TEST_F(TurnsTest, AFieldOfHiddenHedgehogsPassesTheTurnWithoutOne) {
    Teams({{1, 1}, {2, 1}});
    for (int t = 0; t < 2; ++t) {
        THedgehog& Hog = TeamSlots[t]->Hedgehogs[0];
        Hog.HiddenGear = Hog.Gear;
        UnlinkGear(Hog.Gear);
        Hog.Gear = nullptr;
    }
    EXPECT_EQ(NextTurns(2), (Order{"none", "none"})) << "no hang";
    EXPECT_EQ(TurnTimeLeft, 0);
    EXPECT_FALSE(CheckGameEnd()) << "hidden hedgehogs still live";
    for (int t = 0; t < 2; ++t) {
        THedgehog& Hog = TeamSlots[t]->Hedgehogs[0];
        delete Hog.HiddenGear;
        Hog.HiddenGear = nullptr;
    }
}

TEST_F(TurnsTest, TurnTimeInThePlacementPhase) {
    Teams({{1, 2}, {2, 1}});
    GameFlags = gfPlaceHog;
    HogPlacementPhase = true;
    TeamSlots[0]->Hedgehogs[0].NeedsPlacement = true;
    TeamSlots[1]->Hedgehogs[0].NeedsPlacement = false;
    TeamSlots[0]->Hedgehogs[1].NeedsPlacement = true;
    EXPECT_EQ(NextTurns(1), (Order{"0.0"}));
    EXPECT_EQ(TurnTimeLeft, 15000);
    EXPECT_TRUE(HogPlacementPhase);
    CurrentHedgehog->NeedsPlacement = false;
    EXPECT_EQ(NextTurns(1), (Order{"1.0"}));
    EXPECT_TRUE(HogPlacementPhase) << "hedgehog 0.1 still waits";
    EXPECT_EQ(TurnTimeLeft, 0);
    EXPECT_EQ(TotalRounds, -1) << "placement turns are not rounds";
}

TEST_F(TurnsTest, WindIsDrawnAtEveryTurnStartUnlessDisabled) {
    Teams({{1, 1}, {2, 1}});
    for (int i = 0; i < 50; ++i) {
        NextTurns(1);
        EXPECT_EQ(WindSpeed.IntPart, 0u);
        EXPECT_LT(WindSpeed.FracPart, 1073742u);
    }
    GameFlags = gfDisableWind;
    const zbFloat Before = WindSpeed;
    NextTurns(3);
    EXPECT_EQ(WindSpeed.Magnitude, Before.Magnitude);
    EXPECT_EQ(WindSpeed.IsNeg, Before.IsNeg);
}

TEST_F(TurnsTest, RotationWithoutActiveTeamIsFatal) {
    Teams({{1, 1}, {2, 1}});
    ActiveTeam = nullptr;
    bool Fatal = false;
    try {
        RotateToNextHedgehog();
    } catch (const TFatalUnwound& E) {
        Fatal = E.Text == "Team is nil!";
    }
    EXPECT_TRUE(Fatal);
}

}  // namespace
