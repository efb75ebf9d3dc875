// Whole runs of the team and ammo configuration: record files and a front end that send bad
// teams, hedgehogs and ammo schemes get the run ended with the message a player reads; good ones
// make their hedgehogs in command order.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using zbtest::AmmoScheme;
using zbtest::FakeFrontEnd;
using zbtest::RecordWriter;

using zbtest::DataReady;

zbtest::ProcessResult Replay(const zbtest::TempDir& User, const RecordWriter& Record) {
    const std::string Path = User.path() + "/game.zbd";
    EXPECT_TRUE(Record.WriteTo(Path));
    return zbtest::RunProcess(zbtest::ReplayOptions(User.path(), Path, std::chrono::seconds(60)));
}

// Matches whole lines, so a message with anything before or after it on its console line does not
// count.
bool HasLine(const std::string& Text, const std::string& Line) {
    const auto Lines = zbtest::SplitLines(Text);
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

struct ConfigCase {
    const char* Name;
    std::vector<std::string> Commands;  // after the seed and theme
    const char* Message;                // the console line that ends the run
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConfigCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ConfigCase& C, std::ostream* Out) {
    *Out << C.Name;
}

// Runs from "addteam p0 1 Team0" to "addteam p8 9 Team8", so names and numbers all differ and only
// the count of teams is at fault. The front end test below sends the same list.
std::vector<std::string> NineTeams() {
    std::vector<std::string> Cmds;
    for (int i = 0; i < 9; ++i)
        Cmds.push_back("addteam p" + std::to_string(i) + " " + std::to_string(i + 1) + " Team" + std::to_string(i));
    return Cmds;
}

// The scheme has to come first: the HogsWithoutStore case shows that a hedgehog added without it
// ends the run with a different message. Hog0 to Hog7 fill the team and Hog8 is the one refused.
std::vector<std::string> NineHogs() {
    std::vector<std::string> Cmds = zbtest::SchemeCommands();
    Cmds.push_back("addteam p1 255 Alpha");
    for (int i = 0; i < 9; ++i) Cmds.push_back("addhh 0 100 Hog" + std::to_string(i));
    return Cmds;
}

std::vector<std::string> WithScheme(std::vector<std::string> Cmds) {
    std::vector<std::string> All = zbtest::SchemeCommands();
    All.insert(All.end(), Cmds.begin(), Cmds.end());
    return All;
}

// Drops one entry from the loadout alone, so it no longer has the default length while the rest of
// the scheme keeps its own.
std::vector<std::string> ShortLoadout() {
    AmmoScheme S = AmmoScheme::Default();
    S.Loadout.pop_back();
    return zbtest::SchemeCommands(S);
}

// Counting starts at 1 because SchemeCommands already makes the first store; the loop adds 64
// more, which makes 65.
std::vector<std::string> SixtyFiveStores() {
    std::vector<std::string> Cmds = zbtest::SchemeCommands();
    for (int i = 1; i < 65; ++i) Cmds.push_back("ammstore");
    return Cmds;
}

// Index 10 counts from zero, so the expected message speaks of position 11.
std::vector<std::string> LetterAsProbability() {
    AmmoScheme S = AmmoScheme::Default();
    S.Probability[10] = 'x';
    return zbtest::SchemeCommands(S);
}

// The health cases sit just outside both ends of the range: 0 is one below the minimum and
// 268435456 one above the maximum. The maximum itself is accepted in
// HedgehogsAreMadeInCommandOrder.
const std::vector<ConfigCase> ConfigCases = {
    {"NinthTeam", NineTeams(), "Too many teams"},
    {"NinthHog", NineHogs(), "Can't add hedgehog to \"Alpha\"! (already 8 hogs)"},
    {"HogBeforeTeam", WithScheme({"addhh 0 100 Early"}), "Can't add hedgehogs yet, add a team first!"},
    {"HealthZero", WithScheme({"addteam p1 255 Alpha", "addhh 0 0 Hog"}),
     "Invalid hedgehog health (must be between 1 and 268435455)"},
    {"HealthTooHigh", WithScheme({"addteam p1 255 Alpha", "addhh 0 268435456 Hog"}),
     "Invalid hedgehog health (must be between 1 and 268435455)"},
    {"FortWithoutTeam", {"fort x"}, "Incorrect use \"/fort\""},
    {"GraveWithoutTeam", {"grave x"}, "Incorrect use \"/grave\""},
    {"FlagWithoutTeam", {"flag x"}, "Incorrect use \"/flag\""},
    {"OwnerWithoutTeam", {"owner x"}, "Incorrect use \"/owner\""},
    {"ShortScheme", ShortLoadout(), "Incomplete or missing ammo scheme set (incompatible frontend or demo/save?)"},
    {"SixtyFifthStore", SixtyFiveStores(), "Ammo stores overflow"},
    {"LetterAsProbability", LetterAsProbability(),
     "Invalid ammo scheme character x at position 11 of the probability string"},
    {"HogsWithoutStore", {"addteam p1 255 Alpha", "addhh 0 100 Hog"}, "Invalid ammo store number"},
};

class ConfigRun : public ::testing::TestWithParam<ConfigCase> {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    }
    // GoogleTest builds a new fixture for each case, so no case sees another's record or logs.
    zbtest::TempDir User;
};

TEST_P(ConfigRun, RecordFileEndsWithTheMessage) {
    RecordWriter R('D');
    R.Command("seed 42").Command("theme Nature");
    for (const std::string& Cmd : GetParam().Commands) R.Command(Cmd);
    R.Move(100, "+");
    const auto Result = Replay(User, R);
    ASSERT_TRUE(Result.exited) << Result.err;
    // A replay stopped by bad configuration exits with 54, whereas the front end run below ends
    // with 52 for the same nine teams.
    EXPECT_EQ(Result.exitCode, 54) << Result.err;
    EXPECT_TRUE(HasLine(Result.err, GetParam().Message)) << Result.err;
}

// The name becomes the last part of the test's name, so each must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigRun, ::testing::ValuesIn(ConfigCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ConfigFrontEndRun, TooManyTeamsIsSentBackStamped) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    zbtest::TempDir User;
    FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartHeadless(Front, User.path()));
    std::vector<std::string> Cmds = {"seed 42", "theme Nature"};
    for (const std::string& Cmd : NineTeams()) Cmds.push_back(Cmd);
    ASSERT_TRUE(Front.Handshake(Cmds));
    // The emptiness check must come before M[0] is read; other messages are passed over until one
    // starts with E.
    const auto E = Front.WaitFor([](const std::string& M) { return !M.empty() && M[0] == 'E'; });
    ASSERT_TRUE(E);
    EXPECT_EQ(zbtest::StampedText(*E), "EToo many teams");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 52) << Result.err;
}

TEST(WorldRun, HedgehogsAreMadeInCommandOrder) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    zbtest::TempDir User;
    RecordWriter R('D');
    R.Command("seed 42").Command("theme Nature");
    // Two hedgehogs for Red and one for Blue give the three gears checked at the end. Red's have
    // the highest health allowed.
    R.FullTeam("p1", 16711680u, "Red", 2, 268435455).FullTeam("p2", 255u, "Blue", 1);
    R.Command("fort \"Castle\"").Command("hat Pirate");
    R.Move(100, "+");
    RecordWriter FromText;
    std::string Error;
    ASSERT_TRUE(
        RecordWriter::FromDescription("mode D\ncmd seed 42\ncmd theme Nature\n"
                                      "fullteam p1 16711680 2 268435455 Red\nscheme\nteam p2 255 Blue\n"
                                      "hog 0 100 Blue 1\ncmd fort \"Castle\"\ncmd hat Pirate\nmove 100 +\n",
                                      FromText, Error))
        << Error;
    // The same game is built by calls and from a text description; equal bytes mean that replaying
    // R covers both.
    EXPECT_EQ(FromText.Bytes(), R.Bytes());
    const auto Result = Replay(User, R);
    ASSERT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::string Log;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    const auto Lines = zbtest::SplitLines(Log);
    std::vector<std::string> Added;
    for (const std::string& Line : Lines)
        if (Line.find("AddGear: #") != std::string::npos) Added.push_back(Line);
    // Stops the test before the indexing below could run past the end; more gears may follow the
    // three hedgehogs.
    ASSERT_GE(Added.size(), 3u) << Log;
    EXPECT_EQ(Added[0], "0: AddGear: #1 (0,0), d(0_0,0_0) type = gtHedgehog");
    EXPECT_EQ(Added[1], "0: AddGear: #2 (0,0), d(0_0,0_0) type = gtHedgehog");
    EXPECT_EQ(Added[2], "0: AddGear: #3 (0,0), d(0_0,0_0) type = gtHedgehog");
}

}  // namespace
