// A windowed game driven by synthetic key presses from the X test extension: the keys reach the
// engine as the commands they are bound to. Escape asks to quit and "y" confirms, so a demo that
// would run for a minute ends at once; a held arrow key walks the hedgehog on turn, as the moves
// of a record file would.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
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
#include "x_server.h"
#include "x_test.h"

namespace {

using namespace std::chrono_literals;
using zbtest::RecordWriter;

using zbtest::DataReady;

// Every run needs the data set, the X test extension and a private X server of its own.
class KeyRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "no generated data set";
        if (!X.Ready()) GTEST_SKIP() << "no X test extension library";
        Server.emplace(600s, 11);
        if (Server->Display().empty()) GTEST_SKIP() << "no Xvfb";
    }

    zbtest::XTest X;
    std::optional<zbtest::XServer> Server;
};

TEST_F(KeyRun, EscapeThenConfirmKeysEndAWindowedGame) {
    zbtest::TempDir User;
    RecordWriter R = zbtest::TwoHogDemo();
    R.Move(100, "L").Move(60000, "+");
    ASSERT_TRUE(R.WriteTo(User.path() + "/game.zbd"));

    zbtest::BackgroundProcess Engine;
    ASSERT_TRUE(
        Engine.Start(zbtest::WindowReplayOptions(User.path(), User.path() + "/game.zbd", Server->Display(), 60s)));
    void* Display = X.Open(Server->Display().c_str());
    ASSERT_NE(Display, nullptr);
    // Wait until the game runs (its log reaches the game start), then put the pointer over the
    // window so the keys go to it.
    std::string Log;
    for (int i = 0; i < 200 && Log.find("Freeing") == std::string::npos; ++i) {
        zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
        if (Log.find("Init SDL_mixer") != std::string::npos) break;
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(1500ms);
    X.Point(Display, 320, 240);
    const auto Start = std::chrono::steady_clock::now();
    X.Quit(Display, Engine, 300ms);
    X.Close(Display);
    const auto Result = Engine.Wait();
    const auto Took = std::chrono::steady_clock::now() - Start;
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    EXPECT_LT(Took, 20s) << "the demo ran on instead of quitting";
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    EXPECT_EQ(Log.find("End of input, halting now"), std::string::npos) << Log;
}

// A local game over the link up to its first turn; the hedgehog on turn then fires a bazooka,
// whose shell's start in the log shows where the hedgehog stands. Extra commands go after the seed
// and theme.
std::vector<std::string> LocalConfig(const std::vector<std::string>& Extra = {}) {
    std::vector<std::string> C = {"seed 42", "theme Nature"};
    C.insert(C.end(), Extra.begin(), Extra.end());
    C.insert(C.end(), {"minesnum 0", "explosives 0", "airmines 0"});
    return zbtest::TwoTeamConfig(C);
}

using zbtest::IsChecksum;

// The shot concludes the turn; the next turn's checksum shows the shell was made.
bool FireAndHalt(zbtest::FakeFrontEnd& Front) {
    const bool Fired = Front.SendCommand(std::string("setweap \x03")) && Front.SendCommand("+attack") &&
                       Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'A'; }, 20s) &&
                       Front.SendCommand("-attack") && Front.WaitFor(IsChecksum, 60s).has_value();
    Front.SendCommand("halt");
    return Fired;
}

long ShellX(const std::string& Dir) {
    std::string Log;
    zbtest::ReadWholeFile(Dir + "/Logs/game0.log", Log);
    static const std::regex Shell(R"(AddGear: #\d+ \((-?\d+),(-?\d+)\), d\([^)]*\) type = gtShell)");
    std::smatch M;
    return std::regex_search(Log, M, Shell) ? std::stol(M[1]) : -1;
}

TEST_F(KeyRun, HeldRightArrowWalksTheHedgehogThroughTheWalkMoves) {
    // Where the shell starts when nobody walks: the same game, headless.
    zbtest::TempDir Still;
    {
        zbtest::FakeFrontEnd Front;
        ASSERT_TRUE(zbtest::StartLocalGame(Front, {"--user-prefix", Still.path(), "--stats-only"}, LocalConfig()));
        ASSERT_TRUE(FireAndHalt(Front));
        EXPECT_EQ(Front.Finish().exitCode, 0);
    }
    const long Stood = ShellX(Still.path());
    ASSERT_NE(Stood, -1);

    zbtest::TempDir Walked;
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartLocalGame(Front, {"--user-prefix", Walked.path(), "--width", "640", "--height", "480"},
                                       LocalConfig(), zbtest::WindowEnv(Server->Display())));
    void* Display = X.Open(Server->Display().c_str());
    ASSERT_NE(Display, nullptr);
    X.Point(Display, 320, 240);
    std::this_thread::sleep_for(300ms);
    X.Hold(Display, "Right", 700ms);
    X.Close(Display);
    // The key became the walk moves a record file holds: a stamped press, then its release.
    const auto Press = Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'R'; }, 20s);
    ASSERT_TRUE(Press.has_value()) << "the held key sent no walk move";
    const auto Release = Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'r'; }, 20s);
    ASSERT_TRUE(Release.has_value());
    EXPECT_GT(zbtest::StampOf(*Release), zbtest::StampOf(*Press));
    ASSERT_TRUE(FireAndHalt(Front));
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    const long Moved = ShellX(Walked.path());
    ASSERT_NE(Moved, -1);
    // About one pixel per 29 ticks of walking, facing right.
    EXPECT_GT(Moved - Stood, 5) << Moved << " vs " << Stood;
}

// The land dump: with the precise key held, "capture" writes the collision layer in one colour
// per kind of land, at the land's size, bottom row last.
TEST_F(KeyRun, CaptureWithThePreciseKeyHeldDumpsTheLand) {
    zbtest::TempDir User;
    // A 1024 x 512 map: a block of land from x 100 to 399, rows 300 down.
    const std::filesystem::path Folder = std::filesystem::path(User.path()) / "Data" / "Maps" / "Dump";
    std::filesystem::create_directories(Folder);
    std::string Pixels;
    for (int Y = 0; Y < 512; ++Y)
        for (int Xp = 0; Xp < 1024; ++Xp)
            Pixels += (Xp >= 100 && Xp < 400 && Y >= 300) ? std::string("\x60\x50\x40\xFF", 4) : std::string(4, '\0');
    std::ofstream(Folder / "map.png", std::ios::binary) << zbtest::MakePng(1024, 512, 4, Pixels);

    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartLocalGame(Front, {"--user-prefix", User.path(), "--width", "640", "--height", "480"},
                                       LocalConfig({"map Dump"}), zbtest::WindowEnv(Server->Display())));
    void* Display = X.Open(Server->Display().c_str());
    ASSERT_NE(Display, nullptr);
    X.Point(Display, 320, 240);
    std::this_thread::sleep_for(300ms);
    X.Key(Display, "Shift_L", true);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Front.SendCommand("capture"));
    std::this_thread::sleep_for(2s);
    X.Key(Display, "Shift_L", false);
    X.Close(Display);
    Front.SendCommand("halt");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    static const std::regex Saved(R"(Screenshot saved: (/Screenshots/mapdump_\S+))");
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Result.err, M, Saved)) << Result.err;
    SDL_Surface* Png = IMG_Load((User.path() + M[1].str() + "_land.png").c_str());
    ASSERT_NE(Png, nullptr) << IMG_GetError();
    SDL_Surface* Land = SDL_ConvertSurfaceFormat(Png, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(Png);
    ASSERT_EQ(Land->w, 1024);
    ASSERT_EQ(Land->h, 512);
    const auto At = [Land](int Xp, int Y) {
        return static_cast<const uint32_t*>(Land->pixels)[static_cast<size_t>(Y) * (Land->pitch / 4) + Xp];
    };
    EXPECT_EQ(At(250, 450), 0xFFFFFFFFu) << "land from a map image is object land: white";
    EXPECT_EQ(At(700, 100), 0u) << "empty land is transparent";
    // Only the kinds' colours appear: red, blue, green, white, black, transparent.
    size_t Other = 0;
    for (int Y = 0; Y < Land->h; ++Y)
        for (int Xp = 0; Xp < Land->w; ++Xp) {
            const uint32_t C = At(Xp, Y);
            Other +=
                C != 0 && C != 0xFF0000FF && C != 0xFFFF0000 && C != 0xFF00FF00 && C != 0xFFFFFFFF && C != 0xFF000000;
        }
    EXPECT_EQ(Other, 0u);
    SDL_FreeSurface(Land);
}

}  // namespace
