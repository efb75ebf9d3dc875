// Games played by computer players alone. As Lua tests: a game of two bot teams reaches its
// result and takes the same course on every run, and a bot with nothing to attack says so once
// per turn. As a local game over the link: the bots' keys reach the front end as stamped moves,
// and the record made of them replays the game exactly. In a window: the game goes on while a
// bot thinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "game_recorder.h"
#include "lua_test_run.h"
#include "process.h"
#include "record_writer.h"
#include "x_server.h"

namespace {

struct BotRun {
    zbtest::ProcessResult Process;
    std::vector<std::string> GameLog;  // the game log from the first turn on
};

BotRun RunScript(const std::string& Script) {
    zbtest::TempDir User;
    BotRun R;
    R.Process = zbtest::RunProcess(zbtest::LuaTestOptions(Script, User.path()));
    std::ifstream Log(User.path() + "/Logs/game0.log");
    std::string Line;
    bool Started = false;
    while (std::getline(Log, Line)) {
        Started = Started || Line.find("Next turn") != std::string::npos;
        if (Started) R.GameLog.push_back(Line);
    }
    return R;
}

long CountLines(const std::string& Text, const std::string& Line) {
    const std::vector<std::string> Lines = zbtest::SplitLines(Text);
    return std::count(Lines.begin(), Lines.end(), Line);
}

std::vector<std::string> ScriptLines(const std::string& Text) {
    std::vector<std::string> Out;
    for (const std::string& L : zbtest::SplitLines(Text))
        if (L.rfind("Lua: ", 0) == 0) Out.push_back(L);
    return Out;
}

TEST(BotRuns, TwoBotTeamsPlayToTheEndTheSameWayTwice) {
    const BotRun First = RunScript("ai2_bots_game.lua");
    ASSERT_TRUE(First.Process.started) << First.Process.error;
    ASSERT_FALSE(First.Process.timedOut) << First.Process.err;
    ASSERT_TRUE(First.Process.exited) << First.Process.err;
    EXPECT_EQ(First.Process.exitCode, 0) << First.Process.err;
    EXPECT_EQ(First.Process.err.find("Engine bug"), std::string::npos) << First.Process.err;
    const std::vector<std::string> Lines = ScriptLines(First.Process.err);
    ASSERT_FALSE(Lines.empty());
    EXPECT_EQ(Lines.back().rfind("Lua: winner ", 0), 0u) << First.Process.err;
    // The bots fired: something they shot went off.
    EXPECT_NE(std::find_if(First.GameLog.begin(), First.GameLog.end(),
                           [](const std::string& L) { return L.find("[Cmd] +attack") != std::string::npos; }),
              First.GameLog.end());

    // Each side's bots hurt the other side more than their own.
    int Teams = 0;
    for (const std::string& L : Lines) {
        char Name[16] = {};
        int Enemy = 0, Own = 0;
        if (std::sscanf(L.c_str(), "Lua: harm %15s enemy %d own %d", Name, &Enemy, &Own) != 3) continue;
        ++Teams;
        EXPECT_GT(Enemy, Own) << L;
    }
    EXPECT_EQ(Teams, 2);

    const BotRun Second = RunScript("ai2_bots_game.lua");
    ASSERT_TRUE(Second.Process.exited) << Second.Process.err;
    EXPECT_EQ(ScriptLines(Second.Process.err), Lines);
    // Every command, gear and explosion at the same tick with the same values.
    EXPECT_EQ(Second.GameLog, First.GameLog);
}

TEST(BotRuns, LoneBotReportsNoTargetsOncePerTurn) {
    const BotRun R = RunScript("ai2_lone_bot.lua");
    ASSERT_TRUE(R.Process.exited) << R.Process.err;
    EXPECT_EQ(R.Process.exitCode, 0) << R.Process.err;
    // Three whole turns ran out before the fourth began.
    EXPECT_EQ(CountLines(R.Process.err, "AI: no targets!?"), 3) << R.Process.err;
    EXPECT_EQ(CountLines(R.Process.err, "Lua: turn 4"), 1);
}

// Every stamped message that plays the game back, with its full tick.
std::vector<zbtest::StampedMove> GameMoves(const std::vector<std::string>& Received) {
    // Keep-alives too: without them a replay ends its input at the last key.
    static const std::string Letters = "#+,12345AaDdJjLlRrUuZzSNwp";
    std::vector<zbtest::StampedMove> Moves;
    uint32_t High = 0;
    for (const std::string& M : Received) {
        if (M.size() < 3 || Letters.find(M[0]) == std::string::npos) continue;
        // The weapon carries its character, a target point its two coordinates.
        const size_t Size = M[0] == 'w' ? 4 : M[0] == 'N' ? 7 : M[0] == 'p' ? 11 : 3;
        if (M.size() != Size) continue;
        const uint32_t Tick = High * 65536u + zbtest::StampOf(M);
        Moves.push_back({Tick, M.substr(0, M.size() - 2)});
        if (M[0] == '#') ++High;
    }
    return Moves;
}

std::vector<std::string> CourseOf(const std::string& Log, uint32_t LastTick) {
    std::vector<std::string> Out;
    for (const std::string& L : zbtest::SplitLines(Log)) {
        const size_t Colon = L.find(':');
        if (Colon == std::string::npos || Colon == 0) continue;
        if (std::stoul(L.substr(0, Colon)) > LastTick) break;
        if (L.find("AddGear:") != std::string::npos || L.find("Delete:") != std::string::npos ||
            L.find("Explosion:") != std::string::npos || L.find("Wind = ") != std::string::npos)
            Out.push_back(L);
    }
    return Out;
}

TEST(BotRuns, ABotGameReplaysExactlyFromItsEchoedMoves) {
    std::vector<std::string> Config = {"seed 7",       "theme Nature", "minesnum 0",
                                       "explosives 0", "airmines 0",   "turntime 8000"};
    // Weapons whose gears the game plays to their end; each of them has a weapon test.
    zbtest::AmmoScheme Arsenal = zbtest::AmmoScheme::Empty();
    for (int Kind : {1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 14, 22, 23, 26, 38, 40, 44, 47, 48, 59})
        Arsenal.Loadout[static_cast<size_t>(Kind - 1)] = '9';
    for (const auto& C : zbtest::TeamCommands("p1", 16711680u, "Red", 2, 60, 2, Arsenal)) Config.push_back(C);
    for (const auto& C : zbtest::TeamCommands("p2", 255u, "Blue", 2, 60, 3, Arsenal)) Config.push_back(C);
    zbtest::TempDir Played;
    const zbtest::PlayedGame Game = zbtest::PlayLocalGame(ZB_ENGINE_BINARY, Config, 20000, Played.path());
    ASSERT_TRUE(Game.Ok) << Game.Result.err;
    EXPECT_EQ(Game.Log.find("Engine bug"), std::string::npos);
    const std::vector<zbtest::StampedMove> Moves = GameMoves(Game.Received);
    // The bots attacked, and the front end heard of it.
    EXPECT_NE(std::find_if(Moves.begin(), Moves.end(), [](const zbtest::StampedMove& M) { return M.Payload == "A"; }),
              Moves.end());
    const uint32_t LastTick = Game.Moves.back().Tick;

    zbtest::TempDir Replayed;
    const std::string Path = Replayed.path() + "/game.zbd";
    ASSERT_TRUE(zbtest::DemoOf(Config, Moves, LastTick).WriteTo(Path));
    const zbtest::ProcessResult R = zbtest::RunProcess(zbtest::ReplayOptions(Replayed.path(), Path));
    ASSERT_TRUE(R.exited) << R.err;
    EXPECT_EQ(R.exitCode, 0) << R.err;
    std::string ReplayLog;
    ASSERT_TRUE(zbtest::ReadWholeFile(Replayed.path() + "/Logs/game0.log", ReplayLog));
    const std::vector<std::string> Course = CourseOf(Game.Log, LastTick);
    EXPECT_GE(Course.size(), 4u);
    const std::vector<std::string> Again = CourseOf(ReplayLog, LastTick);
    const auto Split = std::mismatch(Course.begin(), Course.end(), Again.begin(), Again.end());
    EXPECT_TRUE(Split.first == Course.end() && Split.second == Again.end())
        << "played: " << (Split.first == Course.end() ? "(end)" : *Split.first)
        << "\nreplayed: " << (Split.second == Again.end() ? "(end)" : *Split.second);
}

// A windowed local game whose first turn is a strong bot's, with a whole team to switch through
// and barrels to weigh: while it thinks the frames go on, the link's keep-alives go out and the
// turn clock counts down, so the game time its first move carries has grown with the time the
// front end waited for it.
TEST(BotRuns, TheTurnClockRunsWhileABotThinksInAWindow) {
    using namespace std::chrono;
    zbtest::XServer Server(300s, 17);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir User;
    std::vector<std::string> Config = {"seed 11",       "theme Nature", "minesnum 0",
                                       "explosives 24", "airmines 0",   "turntime 40000"};
    zbtest::AmmoScheme Arsenal = zbtest::AmmoScheme::Empty();
    for (int Kind : {1, 2, 3, 4, 5, 7, 10, 11, 12, 13, 14, 22, 23, 26, 38, 40, 44, 47, 48, 59})
        Arsenal.Loadout[static_cast<size_t>(Kind - 1)] = '9';
    Arsenal.Loadout[21 - 1] = '9';  // switches
    for (const auto& C : zbtest::TeamCommands("p1", 16711680u, "Red", 6, 100, 1, Arsenal)) Config.push_back(C);
    for (const auto& C : zbtest::TeamCommands("p2", 255u, "Blue", 6, 100, 0, Arsenal)) Config.push_back(C);
    zbtest::FakeFrontEnd Front;
    const auto First =
        zbtest::StartLocalGame(Front, {"--user-prefix", User.path(), "--width", "640", "--height", "480"}, Config,
                               zbtest::WindowEnv(Server.Display()));
    ASSERT_TRUE(First.has_value());
    const auto Started = steady_clock::now();
    const uint32_t StartTick = zbtest::StampOf(*First);
    // The bot's first key: a weapon, a walk, a jump or the attack.
    static const std::string Keys = "wLlRrJjAaUuDdSp12345";
    int KeepAlives = 0;
    std::optional<std::string> Move;
    while (!Move && steady_clock::now() - Started < 120s) {
        const auto M = Front.Next(30s);
        if (!M) break;
        if (M->size() == 3 && (*M)[0] == '+') ++KeepAlives;
        if (!M->empty() && Keys.find((*M)[0]) != std::string::npos) Move = M;
    }
    const auto Waited = duration_cast<milliseconds>(steady_clock::now() - Started).count();
    Front.SendCommand("halt");
    const auto Result = Front.Finish();
    ASSERT_TRUE(Move.has_value()) << Result.err;
    const uint32_t Ticks = static_cast<uint16_t>(zbtest::StampOf(*Move) - StartTick);
    EXPECT_GT(KeepAlives, 0) << "the link kept alive while the bot thought";
    // Frames in a loaded software-rendered window may fall behind the wall clock, but a world
    // held still during the search would show only the plan's own delays.
    EXPECT_GE(Ticks * 2 + 1000, static_cast<uint64_t>(Waited)) << Ticks << " ticks in " << Waited << " ms";
    EXPECT_EQ(Result.err.find("Engine bug"), std::string::npos);
}

}  // namespace
