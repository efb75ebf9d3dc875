// Whole runs of the game's course: what is placed at the start and in which order, the turns with
// their wind, the high word of the tick stamps a local team sends, and the same record file
// replaying the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "game_recorder.h"
#include "png_writer.h"
#include "process.h"
#include "record_writer.h"

namespace {

using zbtest::RecordWriter;
using namespace std::chrono_literals;

using zbtest::DataReady;

bool Contains(const std::string& Line, const char* Part) {
    return Line.find(Part) != std::string::npos;
}

std::vector<std::string> LinesWith(const std::string& Text, std::initializer_list<const char*> Parts) {
    std::vector<std::string> Out;
    for (const std::string& Line : zbtest::SplitLines(Text))
        for (const char* Part : Parts)
            if (Contains(Line, Part)) {
                Out.push_back(Line);
                break;
            }
    return Out;
}

class GameFlowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    }

    // Two clans of one hedgehog each; Extra commands go after the seed and theme.
    static RecordWriter Game(const std::vector<std::string>& Extra = {}, int Hogs = 1) {
        RecordWriter R('D');
        R.Command("seed 42").Command("theme Nature");
        for (const std::string& Cmd : Extra) R.Command(Cmd);
        R.FullTeam("p1", 16711680u, "Red", Hogs).FullTeam("p2", 255u, "Blue", Hogs);
        return R;
    }

    zbtest::ProcessResult Replay(const RecordWriter& Record, const zbtest::TempDir& Dir) {
        const std::string Path = Dir.path() + "/game.zbd";
        EXPECT_TRUE(Record.WriteTo(Path));
        return zbtest::RunProcess(zbtest::ReplayOptions(Dir.path(), Path));
    }
    zbtest::ProcessResult Replay(const RecordWriter& Record) { return Replay(Record, User); }
    std::string Log(const zbtest::TempDir& Dir) { return zbtest::GameLog(Dir.path()); }
    std::string Log() { return Log(User); }

    zbtest::TempDir User;
};

TEST_F(GameFlowRun, StartGearsFollowTheHedgehogsInOrder) {
    auto R = Game({"minesnum 0", "explosives 0", "airmines 0"});
    R.Move(800, "+");
    const auto Result = Replay(R);
    ASSERT_EQ(Result.exitCode, 0) << Result.err;
    const auto Added = LinesWith(Log(), {"AddGear: #"});
    auto It = std::find_if(Added.begin(), Added.end(), [](const std::string& L) { return !Contains(L, "gtHedgehog"); });
    ASSERT_NE(It, Added.end());
    EXPECT_TRUE(std::regex_search(*It, std::regex(R"(AddGear: #\d+ \(0,0\), d\(0_0,0_0\) type = gtATStartGame$)")))
        << *It;
    size_t Fallers = 0;
    for (++It; It != Added.end() && Contains(*It, "type = gtGenericFaller"); ++It) ++Fallers;
    // The generated land of this seed is 4096 x 2048.
    EXPECT_EQ(Fallers, 4096u * 2048u / 524288u + 3u);
    EXPECT_TRUE(LinesWith(Log(), {"type = gtMine", "type = gtExplosives", "type = gtAirMine"}).empty());
}

TEST_F(GameFlowRun, AirMinesKeepAwayFromHedgehogs) {
    auto R = Game({"airmines 2"}, 4);
    R.Move(800, "+");
    ASSERT_EQ(Replay(R).exitCode, 0);
    const std::string Text = Log();
    const auto Placed = LinesWith(Text, {"Placed Air Mine @ ("});
    EXPECT_LE(Placed.size(), 2u);
    EXPECT_LE(LinesWith(Text, {"type = gtAirMine"}).size(), 3u);
    // Hedgehog spots as place finding reports them.
    std::vector<std::pair<long, long>> Hogs;
    static const std::regex Spot(R"(Picked a spot for hog at coordinates \((-?\d+),(-?\d+)\))");
    for (const std::string& L : LinesWith(Text, {"Picked a spot for hog"})) {
        std::smatch M;
        if (std::regex_search(L, M, Spot)) Hogs.emplace_back(std::stol(M[1]), std::stol(M[2]));
    }
    static const std::regex Mine(R"(Placed Air Mine @ \((-?\d+),(-?\d+)\))");
    for (const std::string& L : Placed) {
        std::smatch M;
        ASSERT_TRUE(std::regex_search(L, M, Mine)) << L;
        const long X = std::stol(M[1]), Y = std::stol(M[2]);
        for (const auto& [HX, HY] : Hogs) {
            const long dx = std::labs(HX - X), dy = std::labs(HY - Y);
            EXPECT_FALSE(dx + dy < 175 && dx * dx + dy * dy < 175 * 175) << L << " near hog at " << HX << "," << HY;
        }
    }
}

// A map that is land everywhere: place finding finds no gap.
void WriteOpaqueMap(const zbtest::TempDir& User) {
    namespace fs = std::filesystem;
    const fs::path Folder = fs::path(User.path()) / "Data" / "Maps" / "Solid";
    fs::create_directories(Folder);
    std::string Pixels;
    for (int i = 0; i < 512 * 256; ++i) Pixels += std::string("\x60\x50\x40\xFF", 4);
    std::ofstream(Folder / "map.png", std::ios::binary) << zbtest::MakePng(512, 256, 4, Pixels);
}

TEST_F(GameFlowRun, OnSolidLandHedgehogsGetHolesAndFlowersAndMinesGiveUp) {
    WriteOpaqueMap(User);
    auto R = Game({"map Solid", "minesnum 10", "explosives 0", "airmines 0"});
    R.Move(800, "+");
    const auto Result = Replay(R);
    ASSERT_EQ(Result.exitCode, 0) << Result.err;
    const std::string Text = Log();
    const auto Lines = zbtest::SplitLines(Result.err);
    EXPECT_GE(std::count(Lines.begin(), Lines.end(), "Can't find place for Gear"), 2 + 4) << Result.err;
    // Each hedgehog's random spot is where its hole is carved.
    std::vector<std::string> Picked, Carved;
    for (const std::string& L : LinesWith(Text, {"Picked a spot for hog at coordinates ("}))
        Picked.push_back(L.substr(L.find('(')));
    for (const std::string& L : LinesWith(Text, {"Carved a hole for hog at coordinates ("}))
        Carved.push_back(L.substr(L.find('(')));
    EXPECT_EQ(Picked.size(), 2u) << Text;
    std::sort(Picked.begin(), Picked.end());
    std::sort(Carved.begin(), Carved.end());
    EXPECT_EQ(Carved, Picked);
    EXPECT_EQ(LinesWith(Text, {"Placed flower for hog at coordinates ("}).size(), 2u) << Text;
    // Every mine fails; the fourth failure in a row ends the mines.
    const auto Course = LinesWith(Text, {"AddGear: #", "Delete: #"});
    std::vector<std::string> MineCourse;
    bool AfterMine = false;
    for (const std::string& L : Course) {
        if (Contains(L, "AddGear: #") && Contains(L, "type = gtMine")) {
            MineCourse.push_back("mine");
            AfterMine = true;
        } else if (AfterMine && Contains(L, "Delete: #")) {
            MineCourse.push_back("delete");
            AfterMine = false;
        }
    }
    EXPECT_EQ(MineCourse,
              (std::vector<std::string>{"mine", "delete", "mine", "delete", "mine", "delete", "mine", "delete"}));
}

// |WindSpeed| < 0.00025: the log shows the integer part 0 and a fraction word below 1073742.
bool WindInRange(const std::string& Line) {
    std::smatch M;
    static const std::regex Pattern(R"(Wind = -?0(\.[0-9]*)?_(-?\d+)$)");
    if (!std::regex_search(Line, M, Pattern)) return false;
    const long long Frac = std::strtoll(M[2].str().c_str(), nullptr, 10);
    return Frac >= 0 && Frac < 1073742;
}

std::vector<std::string> TwoClans(std::vector<std::string> Cmds = {}) {
    std::vector<std::string> All = {"seed 42", "theme Nature"};
    All.insert(All.end(), Cmds.begin(), Cmds.end());
    for (const std::string& C : zbtest::TeamCommands("p1", 16711680u, "Red", 2)) All.push_back(C);
    for (const std::string& C : zbtest::TeamCommands("p2", 255u, "Blue", 2)) All.push_back(C);
    return All;
}

std::vector<std::string> Turns(const std::string& Log) {
    return LinesWith(Log, {"[Cmd] /nextturn"});
}

// One game played here for a little over 65536 ticks (in real time), then replayed from its
// record: the high word a local team announces, the wind of every turn, the end of a headless
// demo and a replay that repeats the game exactly.
TEST_F(GameFlowRun, PlayedGameAndItsReplays) {
    const auto Config = TwoClans({"minesnum 3", "airmines 1", "turntime 4000"});
    const auto Played = zbtest::PlayLocalGame(ZB_ENGINE_BINARY, Config, 65535, User.path());
    ASSERT_TRUE(Played.Ok) << Played.Result.err;

    // The team on turn at tick 65535 is local: it sends "#" stamped FF FF and logs both lines.
    EXPECT_NE(std::find(Played.Received.begin(), Played.Received.end(), std::string("#\xFF\xFF", 3)),
              Played.Received.end());
    EXPECT_NE(Played.Log.find("65535: hiTicks increment message sent\n"), std::string::npos);
    EXPECT_NE(Played.Log.find("65535: hiTicks increment (current team is local or gone)\n"), std::string::npos);

    // Every turn start has its wind, within the bounds.
    const auto Winds = LinesWith(Played.Log, {"Wind = "});
    ASSERT_GE(Winds.size(), 5u) << Played.Log.substr(0, 3000);
    EXPECT_EQ(Winds.size(), Turns(Played.Log).size());
    for (const std::string& W : Winds) EXPECT_TRUE(WindInRange(W)) << W;

    // The demo of the game up to a last message at 50000 ends in its first frame.
    auto Moves = Played.Moves;
    Moves.push_back({50000, "+"});
    const RecordWriter Demo = zbtest::DemoOf(Config, Moves, 50000);
    const auto First = Replay(Demo);
    ASSERT_TRUE(First.exited);
    EXPECT_EQ(First.exitCode, 0) << First.err;
    const std::string FirstLog = Log();
    EXPECT_NE(FirstLog.find("50000: End of input, halting now"), std::string::npos) << First.err;

    // Replayed again, it is the same game: the same gears, places, deletions and wind.
    zbtest::TempDir Again;
    ASSERT_EQ(Replay(Demo, Again).exitCode, 0);
    const std::initializer_list<const char*> Parts = {"AddGear:", "Delete:", "Assigned Gear coordinates", "Wind = "};
    const auto Course = LinesWith(FirstLog, Parts);
    EXPECT_GE(LinesWith(FirstLog, {"Wind = "}).size(), 4u);
    EXPECT_EQ(LinesWith(Log(Again), Parts), Course);
}

TEST_F(GameFlowRun, WithoutWindTurnsChangeSilently) {
    const auto Played =
        zbtest::PlayLocalGame(ZB_ENGINE_BINARY, TwoClans({"gmflags 8388608", "turntime 1000"}), 6000, User.path());
    ASSERT_TRUE(Played.Ok) << Played.Result.err;
    EXPECT_GE(Turns(Played.Log).size(), 2u);
    EXPECT_TRUE(LinesWith(Played.Log, {"Wind = "}).empty());
}

}  // namespace
