// Whole runs of a hedgehog on turn: walking from a record file (and the same file replaying
// identically), the echoes a local team's moves produce at the front end, and the malformed
// weapon, timer and slot commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "png_writer.h"
#include "process.h"
#include "record_writer.h"

namespace {

using zbtest::RecordWriter;
using namespace std::chrono_literals;

using zbtest::DataReady;

using zbtest::IsChecksum;

std::vector<std::string> Config() {
    return zbtest::TwoTeamConfig({"seed 42", "theme Nature", "minesnum 0", "explosives 0", "airmines 0"});
}

// A local game over the link, up to the first turn's start.
class LocalGame {
  public:
    explicit LocalGame(const zbtest::TempDir& User, const std::vector<std::string>& Extra = {}) {
        std::vector<std::string> All = Config();
        All.insert(All.end(), Extra.begin(), Extra.end());
        FirstTurn = zbtest::StartLocalGame(Front, {"--user-prefix", User.path(), "--stats-only"}, All);
        Ok = FirstTurn.has_value();
    }
    uint32_t FirstTurnTick() const { return zbtest::StampOf(*FirstTurn); }

    zbtest::FakeFrontEnd Front;
    std::optional<std::string> FirstTurn;
    bool Ok = false;
};

class HedgehogRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
    }
    static zbtest::ProcessResult Replay(const RecordWriter& Record, const zbtest::TempDir& Dir) {
        const std::string Path = Dir.path() + "/game.zbd";
        EXPECT_TRUE(Record.WriteTo(Path));
        return zbtest::RunProcess(zbtest::ReplayOptions(Dir.path(), Path));
    }
    // The log without the lines that name the run's own folders.
    static std::string Log(const zbtest::TempDir& Dir) {
        std::string Text, Kept;
        zbtest::ReadWholeFile(Dir.path() + "/Logs/game0.log", Text);
        for (const std::string& Line : zbtest::SplitLines(Text))
            if (Line.find(Dir.path()) == std::string::npos) Kept += Line + "\n";
        return Kept;
    }
    // The x coordinate of the first shell the log shows, -1 when there is none.
    static long ShellX(const std::string& Log) {
        static const std::regex Shell(R"(AddGear: #\d+ \((-?\d+),(-?\d+)\), d\([^)]*\) type = gtShell)");
        std::smatch M;
        return std::regex_search(Log, M, Shell) ? std::stol(M[1]) : -1;
    }
};

TEST_F(HedgehogRun, WalkingRightMovesTheHedgehogAndReplaysIdentically) {
    // The first turn starts with a checksum a replay compares, so it comes from a real game.
    zbtest::TempDir Played;
    LocalGame Game(Played);
    ASSERT_TRUE(Game.Ok);
    const uint32_t T0 = Game.FirstTurnTick();
    const std::string FirstTurn = zbtest::StampedText(*Game.FirstTurn);
    Game.Front.SendCommand("halt");
    Game.Front.Finish();

    // The walk lasts 500 ticks; then a bazooka is fired so that its shell's start shows where
    // the hedgehog stands. The record ends before the turn does.
    const auto Demo = [&](bool Walk) {
        RecordWriter R('D');
        for (const std::string& Cmd : Config()) R.Command(Cmd);
        R.Move(T0, FirstTurn);
        if (Walk) R.Move(T0 + 20, "R").Move(T0 + 520, "r");
        R.Move(T0 + 560, std::string("w\x03")).Move(T0 + 600, "A").Move(T0 + 700, "a").Move(T0 + 800, "+");
        return R;
    };
    zbtest::TempDir WalkA, WalkB, Still;
    for (const zbtest::TempDir* Dir : {&WalkA, &WalkB}) {
        const auto Result = Replay(Demo(true), *Dir);
        ASSERT_EQ(Result.exitCode, 0) << Result.err;
    }
    const auto StillResult = Replay(Demo(false), Still);
    ASSERT_EQ(StillResult.exitCode, 0) << StillResult.err;

    const std::string LogA = Log(WalkA), LogB = Log(WalkB), LogStill = Log(Still);
    EXPECT_EQ(LogA, LogB);
    const long Walked = ShellX(LogA), Stood = ShellX(LogStill);
    ASSERT_NE(Walked, -1) << LogA;
    ASSERT_NE(Stood, -1) << LogStill;
    // About one pixel per 29 ticks; climbing and stepping down may change the count a little.
    EXPECT_GT(Walked - Stood, 10) << Walked << " vs " << Stood;
    EXPECT_LE(Walked - Stood, 18);
}

TEST_F(HedgehogRun, LocalMovesAreEchoedStampedAndMalformedSlotsIgnored) {
    zbtest::TempDir User;
    LocalGame Game(User);
    ASSERT_TRUE(Game.Ok);
    ASSERT_TRUE(Game.Front.SendCommand("slot 0"));  // outside "1" to ";": nothing at all
    ASSERT_TRUE(Game.Front.SendCommand("+right"));
    const auto Right = Game.Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'R'; }, 20s);
    ASSERT_TRUE(Right.has_value());
    ASSERT_TRUE(Game.Front.SendCommand("-right"));
    const auto Release = Game.Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'r'; }, 20s);
    ASSERT_TRUE(Release.has_value());
    EXPECT_GE(zbtest::StampOf(*Release), zbtest::StampOf(*Right));
    EXPECT_GE(zbtest::StampOf(*Right), Game.FirstTurnTick());
    for (const std::string& M : Game.Front.Received()) EXPECT_NE(static_cast<unsigned char>(M[0]), 0x80u);
    Game.Front.SendCommand("halt");
    const auto Result = Game.Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
}

TEST_F(HedgehogRun, MalformedTimerAndWeaponEndTheGame) {
    for (const char* Command : {"timer 6", "setweap <"}) {
        SCOPED_TRACE(Command);
        zbtest::TempDir User;
        LocalGame Game(User);
        ASSERT_TRUE(Game.Ok);
        ASSERT_TRUE(Game.Front.SendCommand(Command));
        Game.Front.ReadUntilClosed(30s);
        const auto Result = Game.Front.Finish();
        EXPECT_EQ(Result.exitCode, 52);
        const std::string Expected = std::string("Malformed /") + (Command[0] == 't' ? "timer" : "setweap");
        EXPECT_NE(Result.err.find(Expected), std::string::npos) << Result.err;
    }
}

TEST_F(HedgehogRun, ABazookaShotEndsTheTurnWithAChecksum) {
    zbtest::TempDir User;
    LocalGame Game(User);
    ASSERT_TRUE(Game.Ok);
    ASSERT_TRUE(Game.Front.SendCommand(std::string("setweap \x03")));
    // The hedgehog's step looks at the attack key before the weapon choice: an attack run in the
    // same tick as "setweap" would still use the weapon before it.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(Game.Front.SendCommand("+attack"));
    ASSERT_TRUE(Game.Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'A'; }, 20s));
    ASSERT_TRUE(Game.Front.SendCommand("-attack"));
    // The shot concludes the attack; the retreat time runs out and the next turn starts.
    const auto Next = Game.Front.WaitFor(IsChecksum, 60s);
    ASSERT_TRUE(Next.has_value());
    EXPECT_GT(zbtest::StampOf(*Next), Game.FirstTurnTick());
    Game.Front.SendCommand("halt");
    const auto Result = Game.Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::string Text;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Text);
    EXPECT_NE(Text.find("type = gtShell"), std::string::npos);
}

// A map of two steps over the sea: a high ledge (x 100 to 259, top row 150), a low one Drop rows
// lower (x 260 to 419) and open water to the right. Both hedgehogs stand on the high ledge.
void WriteCliffMap(const zbtest::TempDir& User, int Drop) {
    const std::filesystem::path Folder = std::filesystem::path(User.path()) / "Data" / "Maps" / "Cliff";
    std::filesystem::create_directories(Folder);
    constexpr int W = 1024, H = 512;
    std::string Pixels;
    Pixels.reserve(W * H * 4);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const bool Solid = (X >= 100 && X < 260 && Y >= 150) || (X >= 260 && X < 420 && Y >= 150 + Drop) ||
                               (X >= 760 && X < 920 && Y >= 300);
            Pixels += Solid ? std::string("\x60\x50\x40\xFF", 4) : std::string(4, '\0');
        }
    std::ofstream(Folder / "map.png", std::ios::binary) << zbtest::MakePng(W, H, 4, Pixels);
}

// A style script that reports every damage and every deleted gear in the log.
void WriteDamageScript(const zbtest::TempDir& User) {
    std::filesystem::create_directories(User.path() + "/Scripts");
    std::ofstream(User.path() + "/Scripts/Damage.lua") << "function onGearDamage(gear, damage)\n"
                                                          "  WriteLnToConsole(\"damage \" .. gear .. \" \" .. damage)\n"
                                                          "end\n";
}

// The current hedgehog walks right off the high ledge onto the low one and on into the sea.
// A drop of 200 rows lands at dY about 0.447: round((dY - 0.4) * 70) + 1 = 4 fall damage, which
// ends the turn. A drop of 100 rows lands at dY about 0.316, below the 0.4 that hurts: the hog
// walks on, falls into the sea and drowns, and with its team gone the other team wins.
TEST_F(HedgehogRun, AHedgehogWalkedOffACliffTakesFallDamageOrDrowns) {
    for (const int Drop : {200, 100}) {
        SCOPED_TRACE(testing::Message() << "drop " << Drop);
        zbtest::TempDir User;
        WriteCliffMap(User, Drop);
        WriteDamageScript(User);
        LocalGame Game(User, {"map Cliff", "script Scripts/Damage.lua"});
        ASSERT_TRUE(Game.Ok);
        ASSERT_TRUE(Game.Front.SendCommand("+right"));
        if (Drop == 200) {
            ASSERT_TRUE(Game.Front.WaitFor(IsChecksum, 120s).has_value());
            Game.Front.SendCommand("halt");
        } else {
            Game.Front.ReadUntilClosed(120s);
        }
        const auto Result = Game.Front.Finish();
        EXPECT_EQ(Result.exitCode, 0) << Result.err;
        const std::string Text = Log(User);
        const bool Hurt = Text.find("Lua: damage 1 4\n") != std::string::npos;
        static const std::regex Drowned(R"(Delete: #1 \(\d+,(\d+)\), [^\n]*type = gtHedgehog)");
        std::smatch M;
        const bool Gone = std::regex_search(Text, M, Drowned);
        if (Drop == 200) {
            EXPECT_TRUE(Hurt) << Text;
            EXPECT_FALSE(Gone) << Text;
        } else {
            EXPECT_EQ(Text.find("Lua: damage 1 "), std::string::npos) << Text;
            ASSERT_TRUE(Gone) << Text;
            EXPECT_GT(std::stol(M[1]), 512) << "deleted above the sea";
            EXPECT_TRUE(std::regex_search(Text, std::regex(R"(\[Con\] WINNERS\n\d+: \[Con\] 1\n\d+: \[Con\] Blue\n)")))
                << Text;
        }
    }
}

// A game style that takes gmLeft out of the input mask when its parameter says "mask". The
// script's text is part of the game's checksum, so every run loads the same text.
void WriteLeftMaskScript(const zbtest::TempDir& User) {
    ASSERT_EQ(mkdir((User.path() + "/Scripts").c_str(), 0755), 0);
    std::ofstream(User.path() + "/Scripts/LeftMask.lua")
        << "function onGameStart()\n"
           "  if ScriptParam == \"mask\" then SetInputMask(band(GetInputMask(), bnot(gmLeft))) end\n"
           "end\n"
           "function onLeft()\n  WriteLnToConsole(\"left pressed\")\nend\n";
}

std::vector<std::string> LeftMaskCommands(bool Masked) {
    return {"script Scripts/LeftMask.lua", Masked ? "scriptparam mask" : "scriptparam none"};
}

// With gmLeft masked a local "+left" is still echoed and still raises onLeft; replayed from a
// record file at exact ticks, the same press leaves the hedgehog where it stood: a bazooka shell
// fired afterwards starts where it starts without any press, while without the mask the
// hedgehog walks left.
TEST_F(HedgehogRun, MaskedLeftIsEchoedAndRaisesItsEventButDoesNotMove) {
    zbtest::TempDir Played;
    WriteLeftMaskScript(Played);
    LocalGame Game(Played, LeftMaskCommands(true));
    ASSERT_TRUE(Game.Ok);
    const uint32_t T0 = Game.FirstTurnTick();
    const std::string FirstTurn = zbtest::StampedText(*Game.FirstTurn);
    ASSERT_TRUE(Game.Front.SendCommand("+left"));
    ASSERT_TRUE(Game.Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'L'; }, 20s));
    Game.Front.SendCommand("halt");
    Game.Front.Finish();
    EXPECT_NE(Log(Played).find("Lua: left pressed"), std::string::npos);

    struct TCase {
        bool Masked, Pressed;
    };
    const TCase Cases[] = {{true, true}, {false, true}, {true, false}};
    std::vector<long> Shells;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << "masked " << C.Masked << " pressed " << C.Pressed);
        zbtest::TempDir User;
        WriteLeftMaskScript(User);
        RecordWriter R('D');
        for (const std::string& Cmd : Config()) R.Command(Cmd);
        for (const std::string& Cmd : LeftMaskCommands(C.Masked)) R.Command(Cmd);
        R.Move(T0, FirstTurn);
        if (C.Pressed) R.Move(T0 + 20, "L").Move(T0 + 520, "l");
        R.Move(T0 + 560, std::string("w\x03")).Move(T0 + 600, "A").Move(T0 + 700, "a").Move(T0 + 800, "+");
        const auto Result = Replay(R, User);
        ASSERT_EQ(Result.exitCode, 0) << Result.err;
        const std::string Text = Log(User);
        EXPECT_EQ(Text.find("Lua: left pressed") != std::string::npos, C.Pressed);
        Shells.push_back(ShellX(Text));
        ASSERT_NE(Shells.back(), -1) << Text;
    }
    EXPECT_EQ(Shells[0], Shells[2]) << "the masked hedgehog moved";
    EXPECT_LT(Shells[1], Shells[2] - 5) << "the unmasked hedgehog did not walk left";
}

}  // namespace
