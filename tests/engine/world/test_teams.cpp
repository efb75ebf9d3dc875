// Teams, clans and hedgehogs from the configuration commands: limits and their messages, clans by
// colour, unique names, health checks, ammo store numbers, kings, hats, and teams that leave.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "config_fixture.h"
#include "core/cmd_settings.h"
#include "core/log.h"
#include "core/random.h"

namespace {

// Drives the team module through the text commands a front end sends. Run and RunLine return the
// error text, and an empty string means that the lines were accepted.
class TeamsTest : public ConfigTest {
  protected:
    // Builds an addhh line for a hedgehog with level 0, so a test spells out just the health or
    // name it cares about. The health is not checked here, which lets the limit tests pass bad
    // values.
    static std::string Hog(int Health = 100, const std::string& Name = "Hog") {
        return "addhh 0 " + std::to_string(Health) + " " + Name;
    }
};

TEST_F(TeamsTest, ConfigurationLimitsAndTheirMessages) {
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
        std::string Text;
    };
    // NineHogs begins with a team because hedgehogs need one. Both lists go one past the limit of
    // eight, so their last line is the one refused.
    std::vector<std::string> NineTeams, NineHogs{"addteam p 1 Alpha"};
    for (int i = 0; i < 9; ++i) {
        NineTeams.push_back("addteam p" + std::to_string(i) + " " + std::to_string(i) + " T" + std::to_string(i));
        NineHogs.push_back(Hog());
    }
    // 268435455 is 2^28 - 1. The table tries it, one above it, zero, a negative value and a word,
    // since text that is no number must fail like a number out of range.
    const std::vector<Case> Cases = {
        {"ninth team", NineTeams, "Too many teams"},
        {"ninth hog", NineHogs, "Can't add hedgehog to \"Alpha\"! (already 8 hogs)"},
        {"hog before team", {Hog()}, "Can't add hedgehogs yet, add a team first!"},
        {"health zero", {"addteam p 1 A", Hog(0)}, "Invalid hedgehog health (must be between 1 and 268435455)"},
        {"health too high",
         {"addteam p 1 A", Hog(268435456)},
         "Invalid hedgehog health (must be between 1 and 268435455)"},
        {"health not a number",
         {"addteam p 1 A", "addhh 0 lots Hog"},
         "Invalid hedgehog health (must be between 1 and 268435455)"},
        {"highest health", {"addteam p 1 A", Hog(268435455)}, ""},
        {"mission hog health",
         {"setmissteam p 1 M", "addmisshh 0 -1 M"},
         "Invalid hedgehog health (must be between 1 and 268435455)"},
        {"fort", {"fort x"}, "Incorrect use \"/fort\""},
        {"grave", {"grave x"}, "Incorrect use \"/grave\""},
        {"flag", {"flag x"}, "Incorrect use \"/flag\""},
        {"owner", {"owner x"}, "Incorrect use \"/owner\""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Gears go first because they hold pointers to hedgehogs that live inside the teams. The
        // fresh module then gives each case an empty team table.
        FreeGearList();
        FreeTeamsModule();
        InitTeamsModule();
        EXPECT_EQ(Run(C.Lines), C.Text);
    }
}

TEST_F(TeamsTest, HedgehogsGetGearsInCommandOrder) {
    ASSERT_EQ(Run({"addteam p1 255 Alpha", Hog(100, "First one"), "addhh 2 70 Second", "addteam p2 65280 Beta",
                   Hog(30, "Third")}),
              "");
    const TTeam& Alpha = *TeamSlots[0];
    ASSERT_EQ(Alpha.HedgehogCount, 2u);
    EXPECT_EQ(Alpha.Hedgehogs[0].Name, "First one");
    EXPECT_EQ(Alpha.Hedgehogs[1].BotLevel, 2);
    // The index follows the hedgehog added last, here the second of Alpha.
    EXPECT_EQ(Alpha.CurHogIndex, 1u);
    ASSERT_NE(Alpha.Hedgehogs[1].Gear, nullptr);
    // Numbers run on across teams in command order: 1 and 2 for Alpha, 3 for Beta's first. Another
    // order of creation would give the same hedgehogs other numbers.
    EXPECT_EQ(Alpha.Hedgehogs[0].Gear->Uid, 1u);
    EXPECT_EQ(Alpha.Hedgehogs[1].Gear->Uid, 2u);
    EXPECT_EQ(TeamSlots[1]->Hedgehogs[0].Gear->Uid, 3u);
    EXPECT_EQ(Alpha.Hedgehogs[1].Gear->Hedgehog, &Alpha.Hedgehogs[1]);
    EXPECT_EQ(Alpha.Hedgehogs[1].Gear->Health, 70);
    EXPECT_EQ(Alpha.Hedgehogs[1].ResetHealthValue, 70);
    // The commands below act on the hedgehog or team added last, so from here on they change Third
    // and Beta, not Alpha.
    EXPECT_EQ(CurrentHedgehog, &TeamSlots[1]->Hedgehogs[0]);
    EXPECT_EQ(Alpha.Flag, "zanbor");
    EXPECT_EQ(Alpha.PowerMeterStyle, 2u);

    // A quote at either end is removed, even without its partner, for fort, grave and flag. The
    // owner's name keeps its quotes as part of the name.
    ASSERT_EQ(Run({"hhcoords 40 -7", "fort \"Castle\"", "grave \"Stone", "flag de\"", "owner \"me\""}), "");
    EXPECT_EQ(CurrentHedgehog->Gear->X, zbFloatFromInt(40));
    EXPECT_EQ(CurrentHedgehog->Gear->Y, zbFloatFromInt(-7));
    const TTeam& Beta = *TeamSlots[1];
    EXPECT_EQ(Beta.Fort, "Castle");
    EXPECT_EQ(Beta.Grave, "Stone");
    EXPECT_EQ(Beta.Flag, "de");
    EXPECT_EQ(Beta.Owner, "\"me\"");

    ConfigPhaseOpen = false;
    // The late commands return no error, so the unchanged team count and position are the only
    // sign that they were ignored.
    ASSERT_EQ(Run({"addteam p3 1 Late", Hog(), "hhcoords 1 1"}), "");
    EXPECT_EQ(TeamsCount, 2) << "set-up commands do nothing once the game runs";
    EXPECT_EQ(CurrentHedgehog->Gear->X, zbFloatFromInt(40));
}

TEST_F(TeamsTest, TeamsOfOneColourFormOneClan) {
    // A and C share colour 255, so four teams make three clans. Clans are numbered by the first
    // appearance of their colour: 0 for A and C, 1 for B, 2 for D.
    ASSERT_EQ(Run({"addteam a 255 A", "addteam b 65280 B", "addteam c 255 C", "addteam d 0 D"}), "");
    ASSERT_EQ(ClansCount, 3);
    EXPECT_EQ(ClanSlots[0]->TeamCount, 2u);
    EXPECT_EQ(ClanSlots[0]->Teams[1], TeamSlots[2]);
    EXPECT_EQ(ClanSlots[0]->Color, 0xFF0000FFu) << "the alpha byte is set";
    EXPECT_EQ(ClanSlots[1]->ClanIndex, 1);
    EXPECT_EQ(ClanSlots[2]->Color, 0xFF000000u);
    // 0xFF000000 written as a signed 32-bit number.
    EXPECT_EQ(ClanColorText(ClanSlots[2]->Color), "-16777216");
    EXPECT_TRUE(ClanSlots[2]->Unharmed);
    EXPECT_EQ(ClanSlotsByCreation[2], ClanSlots[2]);
    EXPECT_EQ(ActiveTeam, TeamSlots[3]);
}

TEST_F(TeamsTest, NamesAreMadeUnique) {
    struct Case {
        std::vector<std::string> Given, Expected;
    };
    const std::string Long(250, 'x');
    // A name that ends in digits is counted up from there, otherwise " 2" is appended. Leading
    // zeros are lost, so A007 gives A8. In the last row the second "N" would become "N 2", which
    // is taken, so it moves on to "N 3".
    const std::vector<Case> Cases = {
        {{"N", "N", "N"}, {"N", "N 2", "N 3"}},
        {{"Team 9", "Team 9"}, {"Team 9", "Team 10"}},
        {{"R2D2", "R2D2", "R2D2"}, {"R2D2", "R2D3", "R2D4"}},
        {{"A007", "A007"}, {"A007", "A8"}},
        {{"42", "42"}, {"42", "43"}},
        {{"N 2", "N", "N"}, {"N 2", "N", "N 3"}},
    };
    for (const Case& C : Cases) {
        // Teams of the previous case would take part in the search for a free name.
        FreeTeamsModule();
        InitTeamsModule();
        for (size_t i = 0; i < C.Given.size(); ++i)
            ASSERT_EQ(RunLine("addteam p " + std::to_string(i) + " " + C.Given[i]), "");
        for (size_t i = 0; i < C.Expected.size(); ++i) EXPECT_EQ(TeamSlots[i]->TeamName, C.Expected[i]);
    }
}

TEST_F(TeamsTest, NamesNearTheLengthLimitStayUniqueAndShort) {
    // Names whose suffix would push them past 255 characters, as a hostile front end may send.
    for (const std::string& Name : {std::string(250, 'x'), std::string(254, '9'), std::string(249, 'a') + " 99"}) {
        FreeTeamsModule();
        InitTeamsModule();
        for (int i = 0; i < MaxTeams; ++i) {
            // The team is added and named directly, not by a command, so that DeduplicateTeamName
            // meets the long name as it is. It runs right after each naming, when the names before
            // it are already unique.
            const PTeam Team = AddTeam(static_cast<uint32_t>(i));
            Team->TeamName = Name.substr(0, 255);
            DeduplicateTeamName(Team);
        }
        for (int i = 0; i < MaxTeams; ++i) {
            EXPECT_LE(TeamSlots[i]->TeamName.size(), 255u);
            // With j below i, each pair of teams is compared once.
            for (int j = 0; j < i; ++j) EXPECT_NE(TeamSlots[i]->TeamName, TeamSlots[j]->TeamName) << i << " " << j;
        }
    }
}

TEST_F(TeamsTest, StoresPerTeamClanOrHedgehog) {
    struct Case {
        uint32_t Flags;
        // Without flags each team has its own store. With shared ammo C uses store 0 of its clan
        // mate A, although its own scheme still makes a third store. Per hedgehog, each scheme
        // keeps a store and each hedgehog gets a further one: A holds 0 with 1 and 2, B 3 with 4,
        // C 5 with 6, seven in all.
        std::vector<uint32_t> Expected;  // AmmoStoreIndex of hogs A1, A2, B1, C1
        uint32_t Stores;
    };
    // Teams A and C share a colour; each team sends one scheme as front ends do.
    for (const Case& C :
         {Case{0, {0, 0, 1, 2}, 3}, Case{gfSharedAmmo, {0, 0, 1, 0}, 3}, Case{gfPerHogAmmo, {1, 2, 4, 6}, 7}}) {
        SCOPED_TRACE(C.Flags);
        FreeGearList();
        FreeTeamsModule();
        InitTeamsModule();
        // Starts the store numbers at 0 again. Otherwise the indexes expected here would be
        // shifted by the stores of the previous case.
        InitAmmoModule();
        GameFlags = C.Flags;
        const std::string Scheme = std::string(SchemeLength, '1');
        // The scheme has to come before its team, and each team sends its own even when the texts
        // are equal.
        ASSERT_EQ(StoreScheme(Scheme), "");
        ASSERT_EQ(Run({"addteam a 1 A", Hog(), Hog()}), "");
        ASSERT_EQ(StoreScheme(Scheme), "");
        ASSERT_EQ(Run({"addteam b 2 B", Hog()}), "");
        ASSERT_EQ(StoreScheme(Scheme), "");
        ASSERT_EQ(Run({"addteam c 1 C", Hog()}), "");
        const std::vector<uint32_t> Got = {
            TeamSlots[0]->Hedgehogs[0].AmmoStoreIndex, TeamSlots[0]->Hedgehogs[1].AmmoStoreIndex,
            TeamSlots[1]->Hedgehogs[0].AmmoStoreIndex, TeamSlots[2]->Hedgehogs[0].AmmoStoreIndex};
        EXPECT_EQ(Got, C.Expected);
        EXPECT_EQ(AmmoStoreCount, C.Stores);
        // Until this call the hedgehogs hold just a store index. It turns the index into the
        // pointer checked on the next line.
        AttachAmmoStoresToHogs();
        EXPECT_EQ(TeamSlots[2]->Hedgehogs[0].AmmoSlots, AmmoStores[C.Expected[3]]);
    }
}

TEST_F(TeamsTest, KingsGetAShareOfTheirTeamsHealth) {
    GameFlags = gfKing;
    // Even needs its king raised, Strong has a king already above its share, and Huge would get a
    // share above the highest health allowed.
    ASSERT_EQ(Run({"addteam a 1 Even", Hog(100), Hog(100), Hog(100), Hog(100), "addteam b 2 Strong", Hog(200), Hog(100),
                   Hog(100), Hog(100), "addteam c 3 Huge", Hog(268435455), Hog(268435455), Hog(268435455)}),
              "");
    SetUpTeamsForGame();
    // The king is the first hedgehog of its team, and the others stay ordinary.
    const THedgehog& King = TeamSlots[0]->Hedgehogs[0];
    EXPECT_TRUE(King.IsKing);
    EXPECT_EQ(King.Hat, "crown");
    EXPECT_EQ(King.Gear->Health, 150);
    EXPECT_EQ(King.ResetHealthValue, 150);
    EXPECT_TRUE(TeamSlots[0]->HasKing);
    EXPECT_FALSE(TeamSlots[0]->Hedgehogs[1].IsKing);
    // The king's 150 and three times 100: the total is taken after the king has been raised, and
    // the clan's total agrees.
    EXPECT_EQ(TeamSlots[0]->TotalHealth, 450);
    EXPECT_EQ(TeamSlots[1]->Hedgehogs[0].Gear->Health, 200) << "already above its share";
    EXPECT_EQ(TeamSlots[2]->Hedgehogs[0].Gear->Health, 268435455) << "a share above the limit is cut to it";
    EXPECT_GE(HighestTeamHealth, TeamSlots[2]->TotalHealth);
    EXPECT_EQ(ClanSlots[0]->TotalHealth, 450);
    EXPECT_TRUE(ClanSlots[0]->HasLocalTeam);
    // Three teams were added in the same way and the index ends at the last of them.
    EXPECT_EQ(OwnTeamIndex, 2);
}

TEST_F(TeamsTest, HatsFollowTheRules) {
    // A reserved hat carries 32 characters after the word "Reserved". They must match the first
    // argument of addteam, here 32 times 'p', so this name with 'k' is refused. The matching one
    // is accepted, with its extra character kept.
    const std::string Reserved = "Reserved" + std::string(32, 'k');
    struct Case {
        uint32_t Flags;
        std::string Given, Expected;
    };
    // An empty name falls back to NoHat. The crown is refused just under gfKing, where it marks
    // the real king, and is an ordinary hat otherwise.
    for (const Case& C : {Case{0, "Pirate", "Pirate"}, Case{0, "", "NoHat"}, Case{gfKing, "crown", "NoHat"},
                          Case{0, "crown", "crown"}, Case{0, Reserved, "NoHat"},
                          Case{0, "Reserved" + std::string(32, 'p') + "x", "Reserved" + std::string(32, 'p') + "x"}}) {
        FreeGearList();
        FreeTeamsModule();
        InitTeamsModule();
        GameFlags = C.Flags;
        ASSERT_EQ(Run({"addteam " + std::string(32, 'p') + " 1 A", Hog(), "hat " + C.Given}), "");
        EXPECT_EQ(CurrentHedgehog->Hat, C.Expected) << C.Given;
    }
    // The last case ran without gfKing, so it is the hedgehog's own IsKing that blocks the change
    // here.
    CurrentHedgehog->IsKing = true;
    ASSERT_EQ(RunLine("hat Pirate"), "");
    EXPECT_NE(CurrentHedgehog->Hat, "Pirate") << "a king keeps its crown";
}

TEST_F(TeamsTest, TeamThatLeavesSkipsThreeTurnsThenItsHogsDie) {
    std::vector<std::string> Skips;
    static std::vector<std::string>* SkipLog = &Skips;
    // This skip command just records that it was called, so the turns can be counted without
    // running a game.
    RegisterCommand(
        "skip", [](std::string&) { SkipLog->push_back("skip"); }, true);
    ASSERT_EQ(Run({"addteam a 1 Alpha", Hog(60), Hog(40), "addteam b 2 Beta", Hog()}), "");
    TTeam& Alpha = *TeamSlots[0];
    // The first character of the argument is not part of the name. An unknown team is passed over
    // without an error.
    ASSERT_EQ(Run({"teamgone xNobody", "teamgone xAlpha"}), "");
    EXPECT_TRUE(Alpha.HasGone) << "a local game carries the leave out at once";
    EXPECT_FALSE(Alpha.LeavePending);
    EXPECT_FALSE(TeamSlots[1]->HasGone);

    // Marks the hedgehog as driven, so that the first skipped turn has something to clear.
    Alpha.Hedgehogs[0].Gear->State = gstHHDriven;
    // In the first three turns the team skips and its hedgehogs take no damage. This leaves time
    // for it to come back.
    for (int Turn = 1; Turn <= 3; ++Turn) {
        HandleGoneTeamTurn(&Alpha);
        EXPECT_EQ(Skips.size(), static_cast<size_t>(Turn));
        EXPECT_EQ(Alpha.Hedgehogs[0].Gear->State & gstHHDriven, 0u);
        EXPECT_EQ(Alpha.Hedgehogs[0].Gear->Damage, 0);
    }
    // The fourth turn skips no more. Each hedgehog gets damage equal to its health, 60 and 40, and
    // is marked as gone.
    HandleGoneTeamTurn(&Alpha);
    EXPECT_EQ(Skips.size(), 3u);
    EXPECT_EQ(Alpha.Hedgehogs[0].Gear->Damage, 60);
    EXPECT_EQ(Alpha.Hedgehogs[1].Gear->Damage, 40);
    EXPECT_NE(Alpha.Hedgehogs[1].Gear->State & gstHHGone, 0u);

    // Owner and local nickname must be equal for the team to be driven from this machine again.
    Alpha.Owner = PlayerNickname = "me";
    Alpha.RemoteDriven = true;
    ASSERT_EQ(RunLine("teamback xAlpha"), "");
    EXPECT_FALSE(Alpha.HasGone);
    EXPECT_FALSE(Alpha.RemoteDriven) << "its owner took it back on this machine";
}

}  // namespace

namespace {

// The clan order of a game with random order: drawn from the game's generator at the world's
// start, the same for the same seed, and nothing drawn without the flag.
class RandomClanOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The world's start works on these global tables, so they are rebuilt to point at the
        // fixture's own clans and teams, one team to a clan.
        ClanSlots = {};
        TeamSlots = {};
        ClansCount = TeamsCount = 3;
        for (size_t c = 0; c < 3; ++c) {
            Clans[c] = TClan{};
            Teams[c] = TTeam{};
            Clans[c].Teams[0] = &Teams[c];
            Clans[c].TeamCount = 1;
            Teams[c].Clan = &Clans[c];
            TeamSlots[c] = &Teams[c];
        }
    }
    void TearDown() override {
        // The tables point into this object, which is destroyed after the test, so they must be
        // emptied here.
        ClanSlots = {};
        TeamSlots = {};
        ClansCount = TeamsCount = 0;
        ActiveTeam = nullptr;
        GameFlags = 0;
    }
    // The clans' original numbers in slot order after the world's start with Seed.
    std::vector<int> OrderFor(const char* Seed) {
        // Undoes the shuffle of an earlier call. The order then depends on the seed alone, and
        // OrderFor can be called repeatedly in one test.
        for (size_t c = 0; c < 3; ++c) {
            ClanSlots[c] = &Clans[c];
            Clans[c].ClanIndex = int32_t(c);
        }
        // Begins with the team of clan 0, so that a shuffle which moves another clan to the front
        // must also change ActiveTeam.
        ActiveTeam = &Teams[0];
        SeedRandom(Seed, false);
        InitWorld();
        std::vector<int> order;
        for (size_t c = 0; c < 3; ++c) {
            // The slots point into the Clans array, so the distance from its start is the clan's
            // original number, even though ClanIndex has been renumbered to the slot.
            order.push_back(int(ClanSlots[c] - Clans.data()));
            EXPECT_EQ(ClanSlots[c]->ClanIndex, int32_t(c)) << Seed;
        }
        EXPECT_EQ(ActiveTeam, ClanSlots[0]->Teams[0]) << "the first clan in the new order begins";
        return order;
    }
    // Owns the clans and teams, while the global slots merely point at them.
    std::array<TClan, 3> Clans{};
    std::array<TTeam, 3> Teams{};
};

// Every peer shuffles with the same draws: 4 x ClansCount + 1 of them, each swapping the first
// slot with the one drawn (none for 0).
TEST_F(RandomClanOrder, TakesFourDrawsPerClanAndOneAndSwapsEachWithTheFirst) {
    GameFlags = gfRandomOrder;
    for (const char* Seed : {"a", "peer", "{8f7e}"}) {
        SCOPED_TRACE(Seed);
        SeedRandom(Seed, false);
        std::vector<int> Expected = {0, 1, 2};
        // With three clans this makes 13 draws. From 0 1 2 a draw of 2 gives 2 1 0, a following
        // draw of 1 gives 1 2 0, and a draw of 0 changes nothing but still uses up a number.
        for (int i = 0; i < 4 * 3 + 1; ++i)
            if (const auto r = size_t(RandomBelow(3)); r != 0) std::swap(Expected[0], Expected[r]);
        // Taken before OrderFor seeds the generator again. It is the number that must come next
        // once InitWorld has made exactly those draws.
        const uint32_t After = RandomBelow(1000000);
        EXPECT_EQ(OrderFor(Seed), Expected);
        EXPECT_EQ(RandomBelow(1000000), After) << "no more and no fewer draws";
    }
}

TEST_F(RandomClanOrder, ShuffledByTheSeedAndOnlyWhenAsked) {
    GameFlags = gfRandomOrder;
    // Collects the different orders. More than one among eight seeds shows that the seed really
    // matters, which comparing a seed with itself could not.
    std::set<std::vector<int>> seen;
    for (const char* seed : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        const auto order = OrderFor(seed);
        EXPECT_EQ(OrderFor(seed), order) << "the same seed gives the same order";
        seen.insert(order);
    }
    EXPECT_GT(seen.size(), 1u);

    GameFlags = 0;
    EXPECT_EQ(OrderFor("a"), (std::vector<int>{0, 1, 2}));
    // The number that follows InitWorld must equal the very first one after seeding, since nothing
    // may be drawn in between.
    const uint32_t next = RandomBelow(1000000);
    SeedRandom("a", false);
    EXPECT_EQ(RandomBelow(1000000), next) << "no number is drawn without the flag";
}

}  // namespace
