// Whole runs of games that end: the result on the console of a replay and the statistics lines a
// front end receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using zbtest::RecordWriter;
using namespace std::chrono_literals;

using zbtest::DataReady;

// Plays games that are decided as soon as they start and checks how the result is reported. Each
// EndCase is replayed from a recording and its result lines are sought on the console, while the
// last test sends the three-team setup through a fake front end and checks the messages that come
// back.
struct EndCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* Name;
    std::vector<std::string> Teams;    // commands after the seed and theme
    std::vector<std::string> Console;  // consecutive console lines of the result
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EndCase.
void PrintTo(const EndCase& C, std::ostream* Out) {
    *Out << C.Name;
}

std::vector<std::string> ThreeTeamsOfOneColour() {
    std::vector<std::string> Cmds;
    // All three teams get colour 255 and so form one clan: there is no opponent, and all of them
    // win.
    for (const char* Name : {"Alpha", "Beta", "Gamma"})
        for (const std::string& C : zbtest::TeamCommands(std::string("p") + Name, 255u, Name, 1)) Cmds.push_back(C);
    return Cmds;
}

class GameEndRun : public ::testing::TestWithParam<EndCase> {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    }
    zbtest::TempDir User;
};

TEST_P(GameEndRun, ReplayPrintsTheResultAndEnds) {
    RecordWriter R('D');
    R.Command("seed 42").Command("theme Nature");
    for (const std::string& C : GetParam().Teams) R.Command(C);
    // The closing entry lies far behind the expected end, so the game has to finish by itself and
    // not because its input ran out.
    R.Move(6000, "+");
    const std::string Path = User.path() + "/game.zbd";
    ASSERT_TRUE(R.WriteTo(Path));
    const auto Result = zbtest::RunProcess(zbtest::ReplayOptions(User.path(), Path, 60s));
    ASSERT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    const auto Lines = zbtest::SplitLines(Result.err);
    const auto& Want = GetParam().Console;
    // Finds the wanted lines only as an unbroken run in this order; "WINNERS" and "Alpha" with
    // another line in place of the "3" would not match.
    EXPECT_NE(std::search(Lines.begin(), Lines.end(), Want.begin(), Want.end()), Lines.end()) << Result.err;
    const std::string Log = zbtest::GameLog(User.path());
    EXPECT_NE(Log.find("type = gtATFinishGame"), std::string::npos);
    EXPECT_EQ(Log.find("End of input"), std::string::npos) << "the game ended before its input";
}

INSTANTIATE_TEST_SUITE_P(
    Results, GameEndRun,
    ::testing::Values(
        EndCase{"OneClanOfThreeTeamsWins", ThreeTeamsOfOneColour(), {"WINNERS", "3", "Alpha", "Beta", "Gamma"}},
        EndCase{"NoHedgehogIsADraw", {"addteam a 255 Alpha", "addteam b 65280 Beta"}, {"DRAW"}}),
    [](const ::testing::TestParamInfo<EndCase>& Info) { return std::string(Info.param.Name); });

TEST(GameEndFrontEndRun, FrontEndGetsTheStatisticsAndTheEnd) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartHeadless(Front, User.path()));
    std::vector<std::string> Cmds = {"seed 42", "theme Nature"};
    for (const std::string& C : ThreeTeamsOfOneColour()) Cmds.push_back(C);
    ASSERT_TRUE(Front.Handshake(Cmds));
    // Reads up to the end of the connection, so that messages sent late are in the list as well.
    const auto All = Front.ReadUntilClosed(60s);
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::vector<std::string> Stats;
    for (const std::string& M : All)
        if (!M.empty() && M[0] == 'i') Stats.push_back(M);
    // Fatal because Stats.back() below needs at least one element.
    ASSERT_FALSE(Stats.empty());
    EXPECT_NE(std::find(Stats.begin(), Stats.end(), "ih"), Stats.end()) << "everybody won";
    // One "iR1" for each of the three teams, as they share a clan.
    EXPECT_EQ(std::count(Stats.begin(), Stats.end(), "iR1"), 3) << "one shared first rank";
    // rfind with position 0 tests for a prefix. Case matters: "iR1" is not counted as "ir".
    EXPECT_EQ(std::count_if(Stats.begin(), Stats.end(), [](const std::string& M) { return M.rfind("ir", 0) == 0; }), 1);
    // The game then ends as the front end expects: "q" after the statistics.
    const auto Quit = std::find_if(All.begin(), All.end(), [](const std::string& M) { return M.rfind("q", 0) == 0; });
    // Must stop the test here, since a missing "q" would give the end position, which passes the
    // comparison below.
    ASSERT_NE(Quit, All.end());
    EXPECT_GT(Quit - All.begin(), std::find(All.begin(), All.end(), Stats.back()) - All.begin());
}

}  // namespace
