// The sample games of the data set, replayed whole: the demo ends with a winner and follows the
// same course headless and in a window; a changed turn checksum ends the replay with a desync;
// the saved game hands over to local play; and "--sample" picks the right one and prints the
// result when there is no display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine_run.h"
#include "process.h"
#include "x_server.h"
#include "x_test.h"

namespace {

using namespace std::chrono_literals;

const std::string SampleDemo = ZB_TEST_DATA_DIR "/Games/sample_game.zbd";
const std::string SampleSaved = ZB_TEST_DATA_DIR "/Games/sample_saved.zbs";

bool SamplesReady() {
    struct stat St;
    return stat(SampleDemo.c_str(), &St) == 0 && stat(SampleSaved.c_str(), &St) == 0;
}

// The X test calls on one display the windowed runs open.
struct XKeys : zbtest::XTest {
    void* Display = nullptr;

    explicit XKeys(const std::string& Name) {
        if (XTest::Ready()) Display = Open(Name.c_str());
    }
    ~XKeys() {
        if (Display != nullptr) Close(Display);
    }
    bool Ready() const { return Display != nullptr; }
    // The pointer over the window, so that the keys go to it.
    void Focus() { Point(Display, 320, 240); }
    void Key(const char* Name, bool Down) { XTest::Key(Display, Name, Down); }
    void Quit(zbtest::BackgroundProcess& Engine) { XTest::Quit(Display, Engine, std::chrono::milliseconds(300)); }
};

std::string ReadLog(const zbtest::TempDir& User) {
    return zbtest::GameLog(User.path());
}

// The course of a game as the log shows it: the turn checksums taken from the record (each is
// compared with the engine's own at its turn change), and every gear made, deleted or exploded.
// Lines after UntilTick are left out.
std::vector<std::string> Course(const std::string& Log, uint64_t UntilTick = UINT64_MAX) {
    std::vector<std::string> Kept;
    for (const std::string& Line : zbtest::SplitLines(Log)) {
        const size_t Colon = Line.find(": ");
        if (Colon == std::string::npos || Colon == 0 || Line.find_first_not_of("0123456789") != Colon) continue;
        if (std::stoull(Line.substr(0, Colon)) > UntilTick) break;
        for (const char* Part : {"got cmd \"N\"", "AddGear:", "Delete:", "Explosion:"})
            if (Line.find(Part, Colon) == Colon + 2) Kept.push_back(Line);
    }
    return Kept;
}

size_t CountWith(const std::vector<std::string>& Lines, const std::string& Part) {
    return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(),
                                             [&](const std::string& L) { return L.find(Part) != std::string::npos; }));
}

std::string ReadFile(const std::string& Path) {
    std::string Bytes;
    EXPECT_TRUE(zbtest::ReadWholeFile(Path, Bytes)) << Path;
    return Bytes;
}

bool WriteFile(const std::string& Path, const std::string& Bytes) {
    FILE* F = std::fopen(Path.c_str(), "wb");
    if (F == nullptr) return false;
    const bool Ok = std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
    return std::fclose(F) == 0 && Ok;
}

// Where each turn-checksum message starts in a record file (its length byte).
std::vector<size_t> ChecksumMessages(const std::string& Bytes) {
    std::vector<size_t> At;
    for (size_t i = 0; i < Bytes.size(); i += 1 + static_cast<uint8_t>(Bytes[i]))
        if (static_cast<uint8_t>(Bytes[i]) == 7 && i + 1 < Bytes.size() && Bytes[i + 1] == 'N') At.push_back(i);
    return At;
}

// The game time a stamped message of the record runs at, given the high words before it.
uint32_t TickOf(const std::string& Bytes, size_t At) {
    uint32_t High = 0;
    for (size_t i = 0; i < At; i += 1 + static_cast<uint8_t>(Bytes[i]))
        if (static_cast<uint8_t>(Bytes[i]) == 3 && Bytes[i + 1] == '#') ++High;
    const size_t Len = static_cast<uint8_t>(Bytes[At]);
    return High * 65536u + static_cast<uint8_t>(Bytes[At + Len - 1]) * 256u + static_cast<uint8_t>(Bytes[At + Len]);
}

zbtest::ProcessResult RunHeadless(const std::string& Record, const zbtest::TempDir& User) {
    return zbtest::RunProcess(zbtest::ReplayOptions(User.path(), Record));
}

class SampleGameRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!SamplesReady()) GTEST_SKIP() << "the sample games are not generated yet";
    }
};

// Replayed headless twice, the demo is the same game both times, plays the whole spread of
// weapons, checks every turn change, and ends with Red the winner.
TEST_F(SampleGameRun, DemoReplaysHeadlessToTheSameWinnerTwice) {
    std::vector<std::vector<std::string>> Courses;
    for (int Run = 0; Run < 2; ++Run) {
        zbtest::TempDir User;
        const auto Result = RunHeadless(SampleDemo, User);
        ASSERT_TRUE(Result.exited) << Result.err;
        EXPECT_EQ(Result.exitCode, 0) << Result.out << Result.err;
        EXPECT_NE(Result.err.find("\nWINNERS\n1\nRed\n"), std::string::npos) << Result.err;
        const std::string Log = ReadLog(User);
        EXPECT_EQ(Log.find("Desync detected"), std::string::npos);
        EXPECT_EQ(Log.find("End of input"), std::string::npos) << "the demo ran out before the game ended";
        Courses.push_back(Course(Log));
    }
    EXPECT_EQ(Courses[0], Courses[1]);
    const auto& C = Courses[0];
    EXPECT_EQ(CountWith(C, "got cmd \"N\""), 7u);
    for (const char* Weapon : {"gtShell", "gtGrenade", "gtRope", "gtShotgunShot", "gtAirAttack", "gtAirBomb"})
        EXPECT_GE(CountWith(C, std::string("type = ") + Weapon), 1u) << Weapon;
    // Both Blue hedgehogs die, no Red one does.
    EXPECT_EQ(CountWith(C, "type = gtHedgehog"), 6u);  // four made, two deleted
}

// One changed checksum, wherever it is, stops the replay at that turn change with the desync
// report; the game up to there is the one the intact file plays.
TEST_F(SampleGameRun, AChangedTurnChecksumEndsTheReplayWithADesync) {
    const std::string Bytes = ReadFile(SampleDemo);
    const auto At = ChecksumMessages(Bytes);
    ASSERT_EQ(At.size(), 7u);
    zbtest::TempDir Intact;
    ASSERT_EQ(RunHeadless(SampleDemo, Intact).exitCode, 0);
    const std::string IntactLog = ReadLog(Intact);

    struct Case {
        const char* Name;
        size_t Which;
        size_t Byte;  // of the four checksum bytes
    };
    for (const Case& K : {Case{"game start", 0, 3}, Case{"middle", 3, 0}, Case{"last turn", 6, 2}}) {
        SCOPED_TRACE(K.Name);
        std::string Changed = Bytes;
        Changed[At[K.Which] + 2 + K.Byte] = static_cast<char>(Changed[At[K.Which] + 2 + K.Byte] ^ 0x10);
        zbtest::TempDir User;
        const std::string Path = User.path() + "/changed.zbd";
        ASSERT_TRUE(WriteFile(Path, Changed));
        const auto Result = RunHeadless(Path, User);
        ASSERT_TRUE(Result.exited);
        EXPECT_EQ(Result.exitCode, 54) << Result.out << Result.err;
        const auto Lines = zbtest::SplitLines(Result.out + Result.err);
        ASSERT_FALSE(Lines.empty());
        EXPECT_EQ(Lines.back(), "Desync detected");
        const std::string Log = ReadLog(User);
        const uint32_t Tick = TickOf(Bytes, At[K.Which]);
        EXPECT_NE(Log.find(std::to_string(Tick) + ": [Con] Desync detected"), std::string::npos) << Log;
        // The log names the engine's own value (the intact one) and the one received.
        const auto Value = [](const std::string& B, size_t M) {
            uint32_t V = 0;
            for (size_t k = 0; k < 4; ++k) V = V << 8 | static_cast<uint8_t>(B[M + 2 + k]);
            return std::to_string(V);
        };
        EXPECT_NE(Log.find(std::to_string(Tick) + ": Turn checksum " + Value(Bytes, At[K.Which]) + ", received " +
                           Value(Changed, At[K.Which]) + "\n"),
                  std::string::npos)
            << Log;
        EXPECT_EQ(Log.find("WINNERS"), std::string::npos);
        EXPECT_EQ(Course(Log, Tick), Course(IntactLog, Tick));
    }
}

// In a window (fast-forwarded with the speed-up key) the demo follows the very course of the
// headless replays and ends by itself.
TEST_F(SampleGameRun, DemoInAWindowFollowsTheHeadlessCourse) {
    zbtest::XServer Server(300s, 17);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir Headless, Windowed;
    ASSERT_EQ(RunHeadless(SampleDemo, Headless).exitCode, 0);

    zbtest::BackgroundProcess Engine;
    ASSERT_TRUE(Engine.Start(zbtest::WindowReplayOptions(Windowed.path(), SampleDemo, Server.Display(), 240s)));
    XKeys Keys(Server.Display());
    if (Keys.Ready()) {
        // Once the game runs, the held key speeds the replay up.
        for (int i = 0; i < 300 && ReadLog(Windowed).find("Freeing progress") == std::string::npos; ++i)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(500ms);
        Keys.Focus();
        Keys.Key("f", true);
    }
    const auto Result = Engine.Wait();
    if (Keys.Ready()) Keys.Key("f", false);
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    EXPECT_NE(Result.err.find("\nWINNERS\n1\nRed\n"), std::string::npos) << Result.err;
    const std::string Log = ReadLog(Windowed);
    EXPECT_EQ(Log.find("Desync detected"), std::string::npos);
    EXPECT_EQ(Course(Log), Course(ReadLog(Headless)));
}

// The saved game replays its recorded turns in a window, then the game goes on locally: the
// user's keys move the hedgehog on turn, and Escape with "y" ends it. Up to the hand-over it is
// the game its moves make when replayed headless (as a demo, which stops where they end).
TEST_F(SampleGameRun, SavedGameHandsOverToLocalPlayInAWindow) {
    const std::string Bytes = ReadFile(SampleSaved);
    ASSERT_GE(Bytes.size(), 3u);
    ASSERT_EQ(Bytes.substr(0, 3), std::string("\x02TS", 3));
    const auto At = ChecksumMessages(Bytes);
    ASSERT_EQ(At.size(), 3u);
    const uint32_t LastTick = TickOf(Bytes, At.back());

    std::vector<std::vector<std::string>> Headless;
    for (int Run = 0; Run < 2; ++Run) {
        zbtest::TempDir User;
        std::string AsDemo = Bytes;
        AsDemo[2] = 'D';
        ASSERT_TRUE(WriteFile(User.path() + "/saved.zbd", AsDemo));
        const auto Result = RunHeadless(User.path() + "/saved.zbd", User);
        EXPECT_EQ(Result.exitCode, 0) << Result.err;
        const std::string Log = ReadLog(User);
        EXPECT_NE(Log.find(std::to_string(LastTick + 1) + ": End of input, halting now"), std::string::npos) << Log;
        Headless.push_back(Course(Log));
    }
    EXPECT_EQ(Headless[0], Headless[1]);
    EXPECT_EQ(CountWith(Headless[0], "Explosion:"), 2u);

    zbtest::XServer Server(300s, 19);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    XKeys Keys(Server.Display());
    if (!Keys.Ready()) GTEST_SKIP() << "no X test extension library";
    zbtest::TempDir User;
    zbtest::ProcessOptions O;
    // "--sample" with a display continues the saved game.
    O.args = {ZB_ENGINE_BINARY, "--sample", "--prefix", ZB_TEST_DATA_DIR, "--user-prefix",
              User.path(),      "--width",  "640",      "--height",       "480"};
    O.env = zbtest::WindowEnv(Server.Display());
    O.timeout = 120s;
    zbtest::BackgroundProcess Engine;
    ASSERT_TRUE(Engine.Start(O));
    // The hand-over releases the held arrows of the replayed team.
    const std::string HandOver = std::to_string(LastTick + 1) + ": [Cmd] /-left";
    std::string Log;
    for (int i = 0; i < 600 && Log.find(HandOver) == std::string::npos && Engine.Running(); ++i) {
        std::this_thread::sleep_for(50ms);
        Log = ReadLog(User);
    }
    ASSERT_NE(Log.find(HandOver), std::string::npos) << Log;
    Keys.Focus();
    // The ready time of the user's turn passes before the hedgehog may move.
    std::this_thread::sleep_for(3500ms);
    Keys.Key("Right", true);
    std::this_thread::sleep_for(600ms);
    Keys.Key("Right", false);
    Keys.Quit(Engine);
    const auto Result = Engine.Wait();
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    Log = ReadLog(User);
    EXPECT_NE(Result.out.find("sample_saved.zbs"), std::string::npos) << Result.out;
    EXPECT_EQ(Log.find("Desync detected"), std::string::npos);
    EXPECT_EQ(Course(Log, LastTick), Headless[0]);
    // The user's move, after the hand-over.
    bool Moved = false;
    for (const std::string& Line : zbtest::SplitLines(Log)) {
        const size_t P = Line.find(": [Cmd] +right");
        if (P != std::string::npos && std::stoull(Line.substr(0, P)) > LastTick) Moved = true;
    }
    EXPECT_TRUE(Moved) << Log;
}

// "--sample" without a display replays the demo headless and prints its result; with a record
// file of the user's own or "--help", the sample steps aside.
TEST_F(SampleGameRun, SampleOptionWithoutDisplayPrintsTheResult) {
    const std::vector<std::pair<std::string, std::string>> NoDisplay = {
        {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}};
    zbtest::TempDir User;
    zbtest::ProcessOptions O;
    O.args = {ZB_ENGINE_BINARY, "--sample", "--prefix", ZB_TEST_DATA_DIR, "--user-prefix", User.path()};
    O.env = NoDisplay;
    O.timeout = 120s;
    const auto Sample = zbtest::RunProcess(O);
    ASSERT_TRUE(Sample.exited);
    EXPECT_EQ(Sample.exitCode, 0) << Sample.err;
    for (const char* Line : {"Attempting to play demo file \"" ZB_TEST_DATA_DIR "/Games/sample_game.zbd\".",
                             "Statistics, game result: Red wins!", "Statistics, hedgehogs killed: 2",
                             "Sample game: 7 turns, ", "Winner: Red"})
        EXPECT_NE((Sample.out + Sample.err).find(Line), std::string::npos) << Line << "\n" << Sample.out << Sample.err;

    O.args = {ZB_ENGINE_BINARY, "--sample", "--help"};
    const auto Help = zbtest::RunProcess(O);
    EXPECT_EQ(Help.exitCode, 0);
    EXPECT_EQ(Help.err.find("Sample game:"), std::string::npos);
    EXPECT_NE(Help.out.find("Usage: zbengine"), std::string::npos);

    zbtest::TempDir Own;
    std::string Short = ReadFile(SampleDemo);
    const auto At = ChecksumMessages(Short);
    ASSERT_GE(At.size(), 2u);
    Short.resize(At[1]);  // up to the first turn's moves
    ASSERT_TRUE(WriteFile(Own.path() + "/own.zbd", Short));
    O.args = {ZB_ENGINE_BINARY, "--sample", "--user-prefix", Own.path(), "--stats-only", Own.path() + "/own.zbd"};
    const auto Mine = zbtest::RunProcess(O);
    EXPECT_EQ(Mine.exitCode, 0) << Mine.err;
    EXPECT_EQ(Mine.err.find("Sample game:"), std::string::npos) << Mine.err;
    EXPECT_EQ(Mine.err.find("WINNERS"), std::string::npos);
    EXPECT_NE(ReadLog(Own).find("End of input, halting now"), std::string::npos);
}

}  // namespace
