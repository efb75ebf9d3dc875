// Whole runs that open the game window under a virtual X server with a software GL: the
// renderer report in the log, no GL at all in a headless run, and no texture left behind at the
// end of a game.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"
#include "x_server.h"

namespace {

using zbtest::RecordWriter;
using namespace std::chrono_literals;

using zbtest::DataReady;

class WindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    }

    zbtest::ProcessResult Run(const RecordWriter& Record, bool Headless) {
        const std::string Path = User.path() + "/game.zbd";
        EXPECT_TRUE(Record.WriteTo(Path));
        // A server of its own for every run, with Mesa's software rasteriser and no leak check
        // (the texture list is checked here instead).
        return zbtest::RunProcess(zbtest::XvfbRunReplayOptions(User.path(), Path, Headless));
    }
    std::string Log() { return zbtest::GameLog(User.path()); }
    static RecordWriter Demo() {
        RecordWriter R = zbtest::TwoHogDemo();
        R.Move(100, "L").Move(900, "l").Move(3000, "+");
        return R;
    }

    zbtest::TempDir User;
};

TEST_F(WindowRun, WindowedDemoReportsTheRendererAndFreesEveryTexture) {
    if (!zbtest::XvfbRunAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
    const auto Result = Run(Demo(), false);
    ASSERT_TRUE(Result.started) << Result.error;
    ASSERT_TRUE(Result.exited) << Result.err;
    const std::string Log = this->Log();
    EXPECT_EQ(Result.exitCode, 0) << Result.err << "\n" << Log;
    for (const char* Line : {": Setting up OpenGL (using driver: x11)\n", ": OpenGL-- Renderer: ",
                             ":   |----- Vendor: ", ":   |----- Version: ", ":   |----- Texture Size: ",
                             ":   |----- Number of auxiliary buffers: ", ":   \\----- Extensions: \n"})
        EXPECT_NE(Log.find(Line), std::string::npos) << Line << "\n" << Log;
    EXPECT_NE(Result.err.find("Init SDL_image... ok"), std::string::npos) << Result.err;
    EXPECT_NE(Result.err.find("Loading progress sprite: "), std::string::npos) << Result.err;
    EXPECT_EQ(Log.find("Texture not freed"), std::string::npos) << Log;
    EXPECT_EQ(Result.err.find("FIXME"), std::string::npos) << Result.err;
}

TEST_F(WindowRun, ModeChangesRemakeTheContextState) {
    if (!zbtest::XvfbRunAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
    // Two toggles before the game: to fullscreen and back, each a full mode change.
    RecordWriter R = zbtest::TwoHogDemo("Red", {"fullscr", "fullscr"});
    R.Move(100, "L").Move(900, "l").Move(2000, "+");
    const auto Result = Run(R, false);
    ASSERT_TRUE(Result.exited) << Result.err;
    const std::string Log = this->Log();
    EXPECT_EQ(Result.exitCode, 0) << Result.err << "\n" << Log;
    auto Count = [&Log](const std::string& Text) {
        size_t n = 0;
        for (size_t at = Log.find(Text); at != std::string::npos; at = Log.find(Text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(Count("Preparing to change video parameters..."), 3u) << Log;
    EXPECT_EQ(Count("Freeing old primary surface..."), 2u) << Log;
    EXPECT_EQ(Count("OpenGL-- Renderer: "), 3u) << Log;
    // The game's own store load after the toggles replaces what they made.
    EXPECT_EQ(Count("Texture not freed"), 0u) << Log;
}

// "ecapture" from the front end of a windowed local game: the console names the picture only
// once it is written, and the PNG has the window's size and is not blank.
TEST_F(WindowRun, CaptureWritesTheWindowAndThenNamesIt) {
    zbtest::XServer Server(300s, 13);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartLocalGame(Front, {"--user-prefix", User.path(), "--width", "640", "--height", "480"},
                                       zbtest::TwoTeamConfig({"seed 42", "theme Nature"}),
                                       zbtest::WindowEnv(Server.Display())));
    ASSERT_TRUE(Front.SendCommand("capture"));
    std::this_thread::sleep_for(2s);
    Front.SendCommand("halt");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    static const std::regex Saved(R"(Screenshot saved: (/Screenshots/zb_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\d+))");
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Result.err, M, Saved)) << Result.err;
    SDL_Surface* Picture = IMG_Load((User.path() + M[1].str() + ".png").c_str());
    ASSERT_NE(Picture, nullptr) << IMG_GetError();
    EXPECT_EQ(Picture->w, 640);
    EXPECT_EQ(Picture->h, 480);
    SDL_Surface* Rgba = SDL_ConvertSurfaceFormat(Picture, SDL_PIXELFORMAT_ABGR8888, 0);
    const auto* Pixels = static_cast<const uint32_t*>(Rgba->pixels);
    size_t Distinct = 0;
    for (int i = 1; i < Rgba->w * Rgba->h; ++i) Distinct += (Pixels[i] & 0xFFFFFF) != (Pixels[0] & 0xFFFFFF);
    EXPECT_GT(Distinct, 1000u) << "the picture is blank";
    SDL_FreeSurface(Rgba);
    SDL_FreeSurface(Picture);
}

TEST_F(WindowRun, HeadlessDemoMakesNoWindowAndNoGL) {
    const auto Result = Run(Demo(), true);
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    const std::string Log = this->Log();
    EXPECT_EQ(Log.find("Setting up OpenGL"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("OpenGL-- Renderer"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("Preparing to change video parameters"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("Texture not freed"), std::string::npos) << Log;
}

}  // namespace
