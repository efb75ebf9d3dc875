// Drawing never steers the game: one record file with the turn checksums of a played game is
// replayed headless and in a window under a private X server, and both replays pass every turn
// checksum at the same ticks and make the same gears in the same places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_run.h"
#include "game_recorder.h"
#include "process.h"
#include "record_writer.h"
#include "x_server.h"

namespace {

using namespace std::chrono_literals;

using zbtest::DataReady;

std::vector<std::string> LinesWith(const std::string& Text, std::initializer_list<const char*> Parts) {
    std::vector<std::string> Out;
    for (const std::string& Line : zbtest::SplitLines(Text))
        for (const char* Part : Parts)
            if (Line.find(Part) != std::string::npos) {
                Out.push_back(Line);
                break;
            }
    return Out;
}

std::vector<std::string> Config() {
    return zbtest::TwoTeamConfig({"seed 7", "theme Nature", "turntime 3000", "minesnum 2"}, 2);
}

struct Replayed {
    zbtest::ProcessResult Result;
    std::string Log;
};

Replayed Replay(const zbtest::RecordWriter& Demo, const std::string& Display) {
    zbtest::TempDir User;
    const std::string Path = User.path() + "/game.zbd";
    EXPECT_TRUE(Demo.WriteTo(Path));
    Replayed R;
    R.Result = zbtest::RunProcess(zbtest::WindowReplayOptions(User.path(), Path, Display));
    R.Log = zbtest::GameLog(User.path());
    return R;
}

TEST(FrameRun, HeadlessAndWindowedReplaysPassTheSameTurnChecksums) {
    if (!DataReady()) GTEST_SKIP() << "no generated data set";
    zbtest::XServer Server(300s, 23);
    if (!Server.Ready()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir Played;
    constexpr uint32_t Until = 12000;
    const auto Game = zbtest::PlayLocalGame(ZB_ENGINE_BINARY, Config(), Until, Played.path());
    ASSERT_TRUE(Game.Ok) << Game.Result.err;
    size_t checksums = 0;
    for (const zbtest::StampedMove& M : Game.Moves)
        checksums += M.Tick < Until && !M.Payload.empty() && M.Payload[0] == 'N' ? 1 : 0;
    ASSERT_GE(checksums, 2u) << "the played game changed turns with checksums";

    auto Moves = Game.Moves;
    Moves.push_back({Until, "+"});
    const zbtest::RecordWriter Demo = zbtest::DemoOf(Config(), Moves, Until);
    const Replayed Headless = Replay(Demo, "");
    const Replayed Windowed = Replay(Demo, Server.Display());
    for (const Replayed* R : {&Headless, &Windowed}) {
        ASSERT_TRUE(R->Result.exited);
        EXPECT_EQ(R->Result.exitCode, 0) << R->Result.err;
        EXPECT_EQ(R->Log.find("Desync detected"), std::string::npos);
        EXPECT_NE(R->Log.find("End of input, halting now"), std::string::npos) << R->Result.err;
    }
    EXPECT_NE(Windowed.Log.find(": OpenGL-- Renderer: "), std::string::npos) << "the windowed replay drew with GL";
    EXPECT_EQ(Windowed.Log.find("Texture not freed"), std::string::npos);
    // Each turn change checked its checksum at the same tick in both.
    const auto Turns = LinesWith(Headless.Log, {"Next turn: time"});
    EXPECT_EQ(Turns.size(), checksums);
    EXPECT_EQ(LinesWith(Windowed.Log, {"Next turn: time"}), Turns);
    const std::initializer_list<const char*> Course = {"AddGear:", "Delete:", "Assigned Gear coordinates", "Wind = "};
    EXPECT_EQ(LinesWith(Windowed.Log, Course), LinesWith(Headless.Log, Course));
}

}  // namespace
