// Start placement on small and degenerate play areas, crates, gear lookup and "hogsay".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "core/cmd_settings.h"
#include "core/random.h"
#include "gear_world_fixture.h"
#include "presentation/chat.h"
#include "terrain/land.h"
#include "world/game_tick.h"
#include "world/placement.h"

namespace {

// Fixture for tests that run PlaceStartingGears or add gears by hand. Mines, explosives and air
// mines start at zero, so a test raises just the count it looks at and OfKind doesn't pick up
// gears it did not ask for.
class PlacementTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        InitGameFlowModule();
        // These settings follow both initialisers so that neither can overwrite them.
        MinesNum = 0;
        Explosives = 0;
        AirMinesNum = 0;
        ThemeSnow = false;
    }

    // Walks the global gear list and returns the matching gears in list order. The pointers are
    // borrowed: FreeGearList makes them stale, so fetch them again after each placement.
    static std::vector<PGear> OfKind(TGearType Kind) {
        std::vector<PGear> Out;
        for (PGear G = GearListHead; G != nullptr; G = G->Next)
            if (G->GearType == Kind) Out.push_back(G);
        return Out;
    }
};

TEST_F(PlacementTest, FallersScaleWithTheLandAndStayInThePlayArea) {
    // The play area of one round. NoWidth has its left and right edge both at 40, Inverted spans
    // 10 - 90 = -80, and NoHeight starts below the last row, so a plain width or height would give
    // a random bound of zero or less.
    struct Case {
        const char* Name;
        int32_t Left, Right, Top;
    };
    // Degenerate play areas (no width, no height, inverted) must neither divide by zero nor leave
    // the generator out of step.
    for (const Case C : {Case{"Whole", 0, LandW - 1, 0}, Case{"NoWidth", 40, 40, 0}, Case{"Inverted", 90, 10, 0},
                         Case{"NoHeight", 0, LandW - 1, LandH}}) {
        // Gears of the previous case would otherwise add to the counts below.
        FreeGearList();
        LeftX = C.Left;
        RightX = C.Right;
        TopY = C.Top;
        SeedRandom("fallers", false);
        PlaceStartingGears();
        const auto Fallers = OfKind(gtGenericFaller);
        // Integer division: on a 128 x 64 land 8192 / 524288 is 0, which leaves the base number of
        // 3 fallers.
        ASSERT_EQ(Fallers.size(), static_cast<size_t>(LandW * LandH / 524288 + 3)) << C.Name;
        for (PGear F : Fallers) {
            EXPECT_EQ(F->Tag, 1);
            EXPECT_EQ(F->State, gstInvisible);
            EXPECT_EQ(F->Timer, 0xFFFFFFFFu);
            // Just the left edge is checked, since it holds in every case. Inverted has its right
            // edge at 10, left of the 90 where its fallers start, so a check against the right
            // edge would fail there.
            EXPECT_GE(zbFloatRound(F->X), C.Left) << C.Name;
            // Together with the next check this allows rounded speeds from -270 to 90, both
            // included.
            EXPECT_LT(zbFloatRound(F->dX), 91);
            EXPECT_GT(zbFloatRound(F->dX), -271);
        }
        // This must be an ASSERT, because the next line indexes the first element.
        ASSERT_EQ(OfKind(gtATStartGame).size(), 1u);
        EXPECT_EQ(OfKind(gtATStartGame)[0]->Timer, 2000u);
    }
}

// Counts generator steps without access to the generator's state: the draw that follows the
// guarded call is compared with the draw that follows RandomBelow(1) from the same seed. One step
// more or fewer would shift the sequence and change that draw.
TEST_F(PlacementTest, GuardedBoundDrawsLikeABoundOfOne) {
    // -3000000000 does not fit in 32 bits. Cut to 32 bits it would become 1294967296, a valid
    // positive bound, so the guard has to look at the full 64-bit value.
    for (const int64_t Bound : {int64_t{0}, int64_t{-5}, int64_t{-3000000000}}) {
        SeedRandom("bound", false);
        const uint32_t Guarded = RandomBelowAtLeastOne(Bound);
        const uint32_t After = RandomBelow(1000000);
        SeedRandom("bound", false);
        RandomBelow(1);
        EXPECT_EQ(Guarded, 0u);
        EXPECT_EQ(RandomBelow(1000000), After) << "same generator steps for bound " << Bound;
    }
}

TEST_F(PlacementTest, AirMinesStayAwayFromHedgehogsAndGiveUp) {
    // The hedgehog stands in the middle of the land. The farthest corner is 64 columns and 32 rows
    // away, about 72 pixels.
    AddHog(0, 64, 32);
    // Entered by hand, because no addteam command has run that would put the team into the global
    // table.
    TeamSlots[0] = &Team;
    TeamsCount = 1;
    AirMinesNum = 3;
    LandBorderActive = true;  // tries only inside the land
    PlaceStartingGears();
    // The whole 128 x 64 land lies within 175 pixels of the hedgehog: no try can succeed.
    EXPECT_TRUE(OfKind(gtAirMine).empty()) << "the unplaced mine is deleted";
    TeamSlots[0] = nullptr;
    TeamsCount = 0;
}

TEST_F(PlacementTest, SpawnedCratesGetTheirClassAndClampedContent) {
    // Content is what the caller passes, Pos and Ammo what the crate must hold. Type 1 shows the
    // clamp, 70 becoming 59, while 12 in type 2 passes unchanged. Type 7 is unknown and must give
    // a crate with no class bit set.
    struct Case {
        int32_t Type;
        uint32_t Content;
        uint32_t Pos;
        uint32_t Ammo;
    };
    for (const Case C :
         {Case{0, 70, CrateHealth, 0}, Case{1, 70, CrateAmmo, 59}, Case{2, 12, CrateUtility, 12}, Case{7, 3, 0, 0}}) {
        // Set again in each round, so that the zero found afterwards must come from this round's
        // call.
        CaseFreq = 5;
        const PGear Crate = SpawnCrateAt(30, 20, C.Type, C.Content, 2);
        ASSERT_NE(Crate, nullptr);
        EXPECT_EQ(Crate->Pos, C.Pos);
        // The last argument of SpawnCrateAt is kept here, even for the unknown type.
        EXPECT_EQ(Crate->ThrowPower, 2u);
        EXPECT_EQ(CaseFreq, 0) << "a scripted crate stops random drops";
        // Content lands in a different field for each class: Health for type 0, AmmoType for types
        // 1 and 2. For type 7 no content is checked.
        if (C.Type == 0) {
            EXPECT_EQ(Crate->Health, 70);
        } else if (C.Type == 1 || C.Type == 2) {
            EXPECT_EQ(static_cast<uint32_t>(Crate->AmmoType), C.Ammo);
        }
    }
    // Type 0 supplies the health bit, the two flags add the explosion and poison bits, and the
    // decoy bit comes on top.
    const PGear Decoy = SpawnDecoyCrateAt(40, 20, 0, true, true);
    EXPECT_EQ(Decoy->Pos, CrateDecoy | CrateExplodes | CratePoisons | CrateHealth);
    EXPECT_EQ(Decoy->AuxValue, 2);
}

TEST_F(PlacementTest, LookupByUid) {
    const PGear A = Add(gtMine, 10, 10);
    const PGear B = Add(gtMine, 20, 10);
    // Starting with no remembered gear proves that the lookup of B fills it.
    LastGearByUid = nullptr;
    EXPECT_EQ(LookUpGearByUid(0), nullptr);
    EXPECT_EQ(LookUpGearByUid(B->Uid), B);
    EXPECT_EQ(LastGearByUid, B);
    // The remembered gear is B at this point, so the lookup must compare the number before it
    // answers from memory.
    EXPECT_EQ(LookUpGearByUid(A->Uid), A);
    EXPECT_EQ(LookUpGearByUid(9999), nullptr);
}

TEST_F(PlacementTest, HogSayStoresALaterBubbleOrPicksTheSpeaker) {
    TeamSlots[0] = &Team;
    TeamsCount = 1;
    // Kind 5 is a bubble of kind 2 said at the next attack.
    ExecuteCommand(std::string("hogsay \x05") + "later", true);
    EXPECT_EQ(PendingSpeechKind, 2u);
    EXPECT_EQ(PendingSpeechText, "later");
    // A kind byte with nothing after it: the text is replaced by three dots, not stored empty.
    ExecuteCommand(std::string("hogsay \x06"), true);
    EXPECT_EQ(PendingSpeechText, "...") << "an empty text";
    // Bubbles now, with and without a usable hedgehog: no crash, nothing stored.
    AddHog(0, 10, 10);
    AddHog(1, 30, 10);
    // The bytes are the kind, the team index, an optional digit for the hedgehog, then the text.
    // The lengths are explicit because a zero byte would end a plain C string. The literals are
    // split before the digit because "\x002" would be read as one escape. Team 7 and hedgehog 9 do
    // not exist.
    for (const std::string& Arg : {std::string("\x01\x00"
                                               "2hello",
                                               8),
                                   std::string("\x01\x07hi", 4), std::string("\x01", 1),
                                   std::string("\x02\x00"
                                               "9x",
                                               4)})
        ExecuteCommand("hogsay " + Arg, true);
    // Still the dots from the kind 6 command, so none of these bubbles was put off to a later
    // attack.
    EXPECT_EQ(PendingSpeechText, "...");
    TeamSlots[0] = nullptr;
    TeamsCount = 0;
}

TEST_F(PlacementTest, HogSayPicksTheSpeakerOfABubbleNow) {
    TeamSlots[0] = &Team;
    TeamsCount = 1;
    const std::string ChatHog = MsgTexts[sidChatHog];
    // A fixed pattern makes the logged line predictable whatever the loaded texts say. The old
    // text is put back at the end, as the table is global.
    MsgTexts[sidChatHog] = "%1: %2";
    InitChatModule();  // the line is logged by the chat
    for (int i = 0; i < 4; ++i) {
        AddHog(i, 10 + 20 * i, 10);
        Team.Hedgehogs[i].Name = "H" + std::to_string(i);
    }
    // Returns what follows the first "[Chat] " up to the end of that line, or "nobody" if there is
    // none. In "[Chat] H2: hi" the marker is at 0 and the line end at 13, so 13 - 0 - 7 = 6
    // characters are taken: "H2: hi".
    const auto Say = [](const std::string& Arg) {
        testing::internal::CaptureStdout();
        ExecuteCommand("hogsay " + Arg, true);
        const std::string Log = testing::internal::GetCapturedStdout();
        const size_t At = Log.find("[Chat] ");
        return At == std::string::npos ? std::string("nobody") : Log.substr(At + 7, Log.find('\n', At) - At - 7);
    };
    struct Case {
        const char* Name;
        std::string Arg;
        // Copied to NeedsPlacement of the first hedgehog, which makes it unusable as a speaker.
        bool Hog0Waits;
        int Current;  // index of the hedgehog on turn; -1: one of another team
        std::string Said;
    };
    // A number counts usable hedgehogs from 1. With H0 waiting, H1 is number 1 and H2 is number 2,
    // and number 4 finds nobody because three are left. Without a number the hedgehog on turn
    // speaks if it is usable and of the addressed team, otherwise the first usable one.
    const Case Cases[] = {
        {"no number: the hedgehog on turn", std::string("\x01\x00hi", 4), false, 2, "H2: hi"},
        {"no number, the one on turn waits: the first", std::string("\x01\x00hi", 4), true, 0, "H1: hi"},
        {"no number, another team on turn: the first", std::string("\x01\x00hi", 4), false, -1, "H0: hi"},
        {"number 2: the second",
         std::string("\x02\x00"
                     "2yo",
                     5),
         false, 2, "H1: yo"},
        {"number 2, the first waits: the third",
         std::string("\x02\x00"
                     "2yo",
                     5),
         true, 2, "H2: yo"},
        {"number 4 of three usable: nobody",
         std::string("\x03\x00"
                     "4yo",
                     5),
         true, 2, "nobody"},
        {"the kind alone: team 0, an empty text", std::string("\x01", 1), false, 2, "H2: ..."},
        {"no such team", std::string("\x01\x05hi", 4), false, 2, "nobody"},
    };
    // Belongs to no team, so as the hedgehog on turn it cannot match team 0.
    THedgehog Stranger;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Team.Hedgehogs[0].NeedsPlacement = C.Hog0Waits;
        CurrentHedgehog = C.Current < 0 ? &Stranger : &Team.Hedgehogs[static_cast<size_t>(C.Current)];
        EXPECT_EQ(Say(C.Arg), C.Said);
    }
    // The pointer has referred to the fixture's team and to the local Stranger, so it must not
    // outlive the test.
    CurrentHedgehog = nullptr;
    Team.Hedgehogs[0].NeedsPlacement = false;
    MsgTexts[sidChatHog] = ChatHog;
    FreeChatModule();
    TeamSlots[0] = nullptr;
    TeamsCount = 0;
}

// Teams set up by their commands on a 1024 x 256 land with flat ground at row 200.
class DividedPlacementTest : public ConfigTest {
  protected:
    void SetUp() override {
        ConfigTest::SetUp();
        InitGameFlowModule();
        InitLand();
        gearharness::SetWholeLandInPlay(1024, 256);
        LandBorderActive = false;
        // Far below the 256 rows in play, so water plays no part in the search for places.
        WaterLine = 100000;
        // Filled down to the last row and over the full array width, not just the part in play, so
        // the ground has no underside or side edge within reach.
        for (int32_t Y = 200; Y < LAND_HEIGHT; ++Y)
            for (int32_t X = 0; X < LAND_WIDTH; ++X) LandCollision[Y][X] = lfBasic;
        SeedRandom("divided", false);
    }
    void TearDown() override {
        ConfigTest::TearDown();
        FreeLand();
    }

    // Gives each team its own colour, c + 1, so that each forms its own clan. The configuration
    // lines must run before ConfigPhaseOpen is cleared, since they do nothing afterwards. A failed
    // ASSERT leaves this helper but not the test that called it.
    void Clans(int Count, int HogsPerTeam) {
        for (int c = 0; c < Count; ++c) {
            ASSERT_EQ(StoreScheme(""), "");
            ASSERT_EQ(RunLine("addteam p" + std::to_string(c) + " " + std::to_string(c + 1) + " T" + std::to_string(c)),
                      "");
            for (int h = 0; h < HogsPerTeam; ++h) ASSERT_EQ(RunLine("addhh 0 100 h" + std::to_string(h)), "");
        }
        ConfigPhaseOpen = false;
        SetUpTeamsForGame();
    }

    // Skips unused slots and hedgehogs without a gear, so the size of the result tells how many
    // really stand on the land.
    static std::vector<int32_t> Xs(int Team) {
        std::vector<int32_t> Out;
        for (const THedgehog& Hog : TeamSlots[Team]->Hedgehogs)
            if (Hog.Gear != nullptr) Out.push_back(zbFloatRound(Hog.Gear->X));
        return Out;
    }
};

TEST_F(DividedPlacementTest, TwoClansTakeAHalfEachAndFaceEachOther) {
    Clans(2, 4);
    GameFlags = gfDivideTeams;
    WorldEdge = weNone;
    PlaceHedgehogsOnLand();
    for (int t = 0; t < 2; ++t)
        for (const THedgehog& Hog : TeamSlots[t]->Hedgehogs) {
            if (Hog.Gear == nullptr) continue;
            // The land in play is 1024 wide, so the halves meet at 512, which belongs to the right
            // one.
            const int32_t X = zbFloatRound(Hog.Gear->X);
            if (t == 0)
                EXPECT_LT(X, 512);
            else
                EXPECT_GE(X, 512);
            EXPECT_EQ(Hog.Gear->dX.IsNeg, t == 1) << "the left clan faces right, the right one left";
        }
    // The loop above passes over hedgehogs without a gear and would succeed on an empty land. This
    // count rules that out for the first team.
    EXPECT_EQ(Xs(0).size(), 4u);
}

TEST_F(DividedPlacementTest, ThreeClansHoldAdjacentRangesInCreationOrder) {
    Clans(3, 3);
    GameFlags = gfDivideTeams;
    MapGen = mgRandom;
    PlaceHedgehogsOnLand();
    // Below any column of the land, so the first clan passes. After that each clan's leftmost
    // hedgehog must not lie left of the previous clan's rightmost one.
    int32_t PrevMax = -1;
    for (int t = 0; t < 3; ++t) {
        const auto X = Xs(t);
        // min_element and max_element are dereferenced below, which needs a range that is not
        // empty.
        ASSERT_EQ(X.size(), 3u);
        EXPECT_GE(*std::min_element(X.begin(), X.end()), PrevMax) << "clan " << t;
        PrevMax = *std::max_element(X.begin(), X.end());
    }
}

}  // namespace
