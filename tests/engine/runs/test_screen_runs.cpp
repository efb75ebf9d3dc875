// The game on screen: a short local game in a window under a private X server with Mesa's
// software GL, three turns each using one weapon (bazooka, grenade, shotgun), pictures asked for
// by "ecapture" at set moments of each turn, and then the replay of that game's moves in a window.
// Mesa reports every GL error at the call that made it when MESA_DEBUG is set, so a clean stderr
// means no drawing call of either run was refused. The pictures are kept under the build tree.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fake_frontend.h"
#include "game_recorder.h"
#include "process.h"
#include "record_writer.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int Width = 800, Height = 600;

bool DataReady() {
    struct stat St;
    return stat(ZB_TEST_DATA_DIR "/misc/keys.csv", &St) == 0 && stat(ZB_TEST_DATA_DIR "/Locale/en.txt", &St) == 0;
}

bool IsChecksum(const std::string& M) {
    return M.size() == 7 && M[0] == 'N';
}

// The letters of the moves the engine records for a replay.
bool IsMove(const std::string& M) {
    if (M.size() < 3) return false;
    const auto Letter = static_cast<unsigned char>(M[0]);
    return std::string_view("#+,12345ADJLNPRSUZacdfgjlprtuwz").find(M[0]) != std::string_view::npos ||
           (Letter >= 0x80 && Letter <= 0x8A);
}

std::vector<std::string> Config() {
    std::vector<std::string> All = {"seed 31", "theme Nature", "minesnum 0", "explosives 0", "airmines 0"};
    for (const std::string& C : zbtest::TeamCommands("p1", 16711680u, "Red", 2)) All.push_back(C);
    for (const std::string& C : zbtest::TeamCommands("p2", 255u, "Blue", 2)) All.push_back(C);
    return All;
}

std::vector<std::pair<std::string, std::string>> WindowEnv(const std::string& Display) {
    return {{"DISPLAY", Display},           {"SDL_VIDEODRIVER", "x11"}, {"SDL_AUDIODRIVER", "dummy"},
            {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"MESA_DEBUG", "1"},        {"ASAN_OPTIONS", "detect_leaks=0"}};
}

// What a run said about GL: the driver line of the log, and every error Mesa reported.
void ExpectCleanGL(const std::string& Log, const std::string& Err, const char* Run) {
    SCOPED_TRACE(Run);
    static const std::regex Renderer(R"(OpenGL-- Renderer: ([^\n]*))");
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Log, M, Renderer)) << "the run drew with GL";
    // Only Mesa reports its errors this way; another driver would make the check below empty.
    EXPECT_TRUE(M[1].str().find("llvmpipe") != std::string::npos || M[1].str().find("softpipe") != std::string::npos)
        << M[1].str();
    for (const std::string& Line : zbtest::SplitLines(Err))
        EXPECT_EQ(Line.find("Mesa: User error"), std::string::npos) << Line;
    EXPECT_EQ(Log.find("Texture not freed"), std::string::npos);
}

struct TPicture {
    std::string Label;
    uint32_t Tick = 0;
    std::string Path;
};

// The picture has the window's size and shows more than one colour.
void ExpectShowsTheGame(const std::string& Path) {
    SCOPED_TRACE(Path);
    SDL_Surface* Picture = IMG_Load(Path.c_str());
    ASSERT_NE(Picture, nullptr) << IMG_GetError();
    EXPECT_EQ(Picture->w, Width);
    EXPECT_EQ(Picture->h, Height);
    SDL_Surface* Rgba = SDL_ConvertSurfaceFormat(Picture, SDL_PIXELFORMAT_ABGR8888, 0);
    ASSERT_NE(Rgba, nullptr);
    const auto* Pixels = static_cast<const uint32_t*>(Rgba->pixels);
    size_t Distinct = 0;
    for (int i = 1; i < Rgba->w * Rgba->h; ++i) Distinct += (Pixels[i] & 0xFFFFFF) != (Pixels[0] & 0xFFFFFF);
    EXPECT_GT(Distinct, static_cast<size_t>(Width * Height / 20)) << "the picture is blank";
    SDL_FreeSurface(Rgba);
    SDL_FreeSurface(Picture);
}

class ScreenRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "no generated data set";
    }

    // Asks for a picture; its label is matched to the written file by order.
    void Capture(const std::string& Label) {
        ASSERT_TRUE(Front.SendCommand("capture"));
        Labels.push_back(Label);
        // The flash of a capture is ended before the captured frame; leave a frame between two.
        Pause(100ms);
    }

    void Pause(std::chrono::milliseconds Time) {
        Front.WaitFor([](const std::string&) { return false; }, Time);
    }

    // One shot of the chosen weapon: the key held for Hold, then let go.
    void Shoot(std::chrono::milliseconds Hold) {
        ASSERT_TRUE(Front.SendCommand("+attack"));
        ASSERT_TRUE(Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'A'; }, 20s));
        Pause(Hold);
        ASSERT_TRUE(Front.SendCommand("-attack"));
    }

    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    std::vector<std::string> Labels;
};

TEST_F(ScreenRun, AGameWithWeaponsAndItsReplayDrawWithoutGLErrors) {
    zbtest::XServer Server(300s, 41);
    if (!Server.Ready()) GTEST_SKIP() << "no Xvfb";
    const std::vector<std::string> Cfg = Config();
    ASSERT_TRUE(Front.Listening());
    ASSERT_TRUE(Front.Start(
        ZB_ENGINE_BINARY,
        {"--user-prefix", User.path(), "--width", std::to_string(Width), "--height", std::to_string(Height)}, 300s,
        WindowEnv(Server.Display())));
    ASSERT_TRUE(Front.Accept(60s) && Front.Next(60s) && Front.Next() && Front.Send("TL"));
    for (const std::string& Cmd : Cfg) ASSERT_TRUE(Front.SendCommand(Cmd));
    ASSERT_TRUE(Front.Send("!"));
    ASSERT_TRUE(Front.WaitFor(IsChecksum, 120s)) << "the first turn started";

    struct TTurn {
        const char* Name;
        char Weapon;  // the ammo kind's ordinal, as "setweap" takes it
        int Shots;
        std::chrono::milliseconds Hold;
    };
    const TTurn Turns[] = {{"bazooka", '\x03', 1, 400ms}, {"grenade", '\x01', 1, 300ms}, {"shotgun", '\x05', 2, 50ms}};
    for (const TTurn& Turn : Turns) {
        SCOPED_TRACE(Turn.Name);
        ASSERT_TRUE(Front.SendCommand(std::string("setweap ") + Turn.Weapon));
        // The weapon choice is taken by the hedgehog's step before a key press in the same tick.
        Pause(300ms);
        Capture(std::string(Turn.Name) + "_aim");
        for (int Shot = 0; Shot < Turn.Shots; ++Shot) {
            Shoot(Turn.Hold);
            Pause(250ms);
            Capture(std::string(Turn.Name) + "_shot" + std::to_string(Shot + 1));
            Pause(400ms);
        }
        Capture(std::string(Turn.Name) + "_after");
        ASSERT_TRUE(Front.WaitFor(IsChecksum, 60s)) << "the shot ended the turn";
    }
    Capture("last_turn");
    Pause(1500ms);
    Front.SendCommand("halt");
    const zbtest::ProcessResult Live = Front.Finish();
    ASSERT_TRUE(Live.exited);
    EXPECT_EQ(Live.exitCode, 0) << Live.err;
    std::string LiveLog;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", LiveLog);
    ExpectCleanGL(LiveLog, Live.err, "the live game");
    for (const char* Kind : {"type = gtShell", "type = gtGrenade", "type = gtShotgunShot"})
        EXPECT_NE(LiveLog.find(Kind), std::string::npos) << Kind;

    // Every picture, in the order asked for, kept under the build tree.
    static const std::regex Saved(R"(Screenshot saved: (/Screenshots/zb_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(\d+)))");
    std::vector<TPicture> Pictures;
    for (auto It = std::sregex_iterator(Live.err.begin(), Live.err.end(), Saved); It != std::sregex_iterator(); ++It)
        Pictures.push_back(
            {"", static_cast<uint32_t>(std::stoul((*It)[2].str())), User.path() + (*It)[1].str() + ".png"});
    ASSERT_EQ(Pictures.size(), Labels.size()) << Live.err;
    const fs::path Kept = fs::path(ZB_TEST_ARTEFACT_DIR) / "screen_runs";
    fs::remove_all(Kept);
    fs::create_directories(Kept);
    for (size_t i = 0; i < Pictures.size(); ++i) {
        Pictures[i].Label = Labels[i];
        ExpectShowsTheGame(Pictures[i].Path);
        char Name[64];
        std::snprintf(Name, sizeof Name, "%02zu_%s_tick%u.png", i + 1, Labels[i].c_str(), Pictures[i].Tick);
        fs::copy_file(Pictures[i].Path, Kept / Name, fs::copy_options::overwrite_existing);
    }
    for (size_t i = 1; i < Pictures.size(); ++i) EXPECT_GE(Pictures[i].Tick, Pictures[i - 1].Tick);
    std::cout << "Screenshots of the game kept in " << Kept.string() << "\n";

    // The replay of the same moves in a window: every turn checksum passes and it ends at the end
    // of its input, again without a GL error.
    std::vector<zbtest::StampedMove> Moves;
    uint32_t High = 0, Last = 0;
    for (const std::string& M : Front.Received()) {
        if (!IsMove(M)) continue;
        Last = High * 65536u + zbtest::StampOf(M);
        Moves.push_back({Last, zbtest::StampedText(M)});
        if (M[0] == '#') ++High;
    }
    Moves.push_back({Last + 500, "+"});
    zbtest::TempDir ReplayUser;
    const std::string DemoPath = ReplayUser.path() + "/game.zbd";
    ASSERT_TRUE(zbtest::DemoOf(Cfg, Moves).WriteTo(DemoPath));
    zbtest::ProcessOptions O;
    O.args = {ZB_ENGINE_BINARY,      "--user-prefix", ReplayUser.path(),      "--width",
              std::to_string(Width), "--height",      std::to_string(Height), DemoPath};
    O.env = WindowEnv(Server.Display());
    O.timeout = 180s;
    const zbtest::ProcessResult Replay = zbtest::RunProcess(O);
    ASSERT_TRUE(Replay.exited);
    EXPECT_EQ(Replay.exitCode, 0) << Replay.err;
    std::string ReplayLog;
    zbtest::ReadWholeFile(ReplayUser.path() + "/Logs/game0.log", ReplayLog);
    EXPECT_EQ(ReplayLog.find("Desync detected"), std::string::npos);
    EXPECT_NE(ReplayLog.find("End of input, halting now"), std::string::npos) << Replay.err;
    ExpectCleanGL(ReplayLog, Replay.err, "the replay");
    for (const char* Kind : {"type = gtShell", "type = gtGrenade", "type = gtShotgunShot"})
        EXPECT_NE(ReplayLog.find(Kind), std::string::npos) << Kind;
}

}  // namespace
