// The game on screen: a short local game in a window under a private X server with Mesa's
// software GL, three turns each using one weapon (bazooka, grenade, shotgun); then the replay of
// its moves in a window, fed over the link so that it holds at chosen ticks while "ecapture"
// takes a picture there. Mesa reports every GL error at the call that made it when MESA_DEBUG is
// set, so a clean stderr means no drawing call of either run was refused. The pictures are kept
// under the build tree.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "game_recorder.h"
#include "process.h"
#include "record_writer.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int Width = 800, Height = 600;

using zbtest::DataReady;

using zbtest::IsChecksum;

// The letters of the moves the engine records for a replay.
bool IsMove(const std::string& M) {
    if (M.size() < 3) return false;
    const auto Letter = static_cast<unsigned char>(M[0]);
    return std::string_view("#+,12345ADJLNPRSUZacdfgjlprtuwz").find(M[0]) != std::string_view::npos ||
           (Letter >= 0x80 && Letter <= 0x8A);
}

std::vector<std::string> Config() {
    return zbtest::TwoTeamConfig({"seed 31", "theme Nature", "minesnum 0", "explosives 0", "airmines 0"}, 2);
}

// Mesa reports the GL errors it sees.
zbtest::EnvList MesaDebugEnv(const std::string& Display) {
    zbtest::EnvList Env = zbtest::WindowEnv(Display);
    Env.push_back({"MESA_DEBUG", "1"});
    return Env;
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

// The game time in a screenshot's file name ("zb_" date "_" time, then the game time).
std::optional<uint32_t> PictureTick(const std::string& FileName) {
    static const std::regex Name(R"(zb_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(\d+)\.png)");
    std::smatch M;
    if (!std::regex_match(FileName, M, Name)) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(M[1].str()));
}

struct TShot {
    std::string Label;
    uint32_t Tick;
};

// Starts the engine in a window on Display as the front end's engine.
bool StartWindowed(zbtest::FakeFrontEnd& Front, const zbtest::TempDir& User, const std::string& Display) {
    return Front.Listening() &&
           Front.Start(
               ZB_ENGINE_BINARY,
               {"--user-prefix", User.path(), "--width", std::to_string(Width), "--height", std::to_string(Height)},
               300s, MesaDebugEnv(Display)) &&
           Front.Accept(60s) && Front.Next(60s) && Front.Next();
}

void Pause(zbtest::FakeFrontEnd& Front, std::chrono::milliseconds Time) {
    Front.WaitFor([](const std::string&) { return false; }, Time);
}

// Asks for pictures until one is written at Tick: the replay holds at the tick of the last move
// it has, so once it has got there every picture is taken at that tick. The pictures of earlier
// ticks (asked for while it was still on its way) are removed.
std::string CaptureAt(zbtest::FakeFrontEnd& Front, const fs::path& Folder, uint32_t Tick) {
    const auto Deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < Deadline) {
        if (!Front.SendCommand("capture")) return "";
        for (int Wait = 0; Wait < 40; ++Wait) {
            Pause(Front, 50ms);
            std::error_code Ec;
            for (const fs::directory_entry& E : fs::directory_iterator(Folder, Ec)) {
                const auto Taken = PictureTick(E.path().filename().string());
                if (!Taken) continue;
                if (*Taken == Tick) return E.path().string();
                fs::remove(E.path(), Ec);
            }
        }
    }
    return "";
}

class ScreenRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "no generated data set";
    }
};

TEST_F(ScreenRun, AGameWithWeaponsAndItsReplayDrawWithoutGLErrorsAndPicturesAtFixedTicks) {
    zbtest::XServer Server(600s, 41);
    if (!Server.Ready()) GTEST_SKIP() << "no Xvfb";
    const std::vector<std::string> Cfg = Config();

    // The game, played in a window: three turns, each with its weapon.
    zbtest::TempDir LiveUser;
    zbtest::FakeFrontEnd Live;
    ASSERT_TRUE(StartWindowed(Live, LiveUser, Server.Display()) && Live.Send("TL"));
    for (const std::string& Cmd : Cfg) ASSERT_TRUE(Live.SendCommand(Cmd));
    ASSERT_TRUE(Live.Send("!"));
    ASSERT_TRUE(Live.WaitFor(IsChecksum, 120s)) << "the first turn started";
    struct TTurn {
        const char* Name;
        char Weapon;  // the ammo kind's ordinal, as "setweap" takes it
        int Shots;
        std::chrono::milliseconds Hold;
    };
    const TTurn Turns[] = {{"bazooka", '\x03', 1, 400ms}, {"grenade", '\x01', 1, 300ms}, {"shotgun", '\x05', 2, 50ms}};
    for (const TTurn& Turn : Turns) {
        SCOPED_TRACE(Turn.Name);
        ASSERT_TRUE(Live.SendCommand(std::string("setweap ") + Turn.Weapon));
        // The weapon choice is taken by the hedgehog's step before a key press in the same tick.
        Pause(Live, 300ms);
        for (int Shot = 0; Shot < Turn.Shots; ++Shot) {
            ASSERT_TRUE(Live.SendCommand("+attack"));
            ASSERT_TRUE(Live.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'A'; }, 20s));
            Pause(Live, Turn.Hold);
            ASSERT_TRUE(Live.SendCommand("-attack"));
            Pause(Live, 700ms);
        }
        ASSERT_TRUE(Live.WaitFor(IsChecksum, 60s)) << "the shot ended the turn";
    }
    Pause(Live, 1000ms);
    Live.SendCommand("halt");
    const zbtest::ProcessResult LiveEnd = Live.Finish();
    ASSERT_TRUE(LiveEnd.exited);
    EXPECT_EQ(LiveEnd.exitCode, 0) << LiveEnd.err;
    std::string LiveLog;
    zbtest::ReadWholeFile(LiveUser.path() + "/Logs/game0.log", LiveLog);
    ExpectCleanGL(LiveLog, LiveEnd.err, "the live game");
    for (const char* Kind : {"type = gtShell", "type = gtGrenade", "type = gtShotgunShot"})
        EXPECT_NE(LiveLog.find(Kind), std::string::npos) << Kind;

    // Its moves, and the ticks to take pictures at: at every turn's start, and in flight and after
    // the blast of every shot. A shot leaves when the key is let go ("a"), or at once when the
    // weapon sends no release (the shotgun).
    std::vector<zbtest::StampedMove> Moves;
    uint32_t High = 0;
    for (const std::string& M : Live.Received()) {
        if (!IsMove(M)) continue;
        Moves.push_back({High * 65536u + zbtest::StampOf(M), zbtest::StampedText(M)});
        if (M[0] == '#') ++High;
    }
    std::vector<TShot> Shots;
    size_t Fired = 0;
    for (size_t i = 0; i < Moves.size(); ++i) {
        const char Letter = Moves[i].Payload[0];
        if (Letter == 'N') Shots.push_back({"turn_start", Moves[i].Tick + 300});
        if (Letter != 'A') continue;
        uint32_t Leaves = Moves[i].Tick;
        for (size_t j = i + 1; j < Moves.size() && Moves[j].Payload[0] != 'A' && Moves[j].Payload[0] != 'N'; ++j)
            if (Moves[j].Payload[0] == 'a') {
                Leaves = Moves[j].Tick;
                break;
            }
        ++Fired;
        Shots.push_back({"shot" + std::to_string(Fired) + "_in_flight", Leaves + 150});
        Shots.push_back({"shot" + std::to_string(Fired) + "_after", Leaves + 1200});
    }
    ASSERT_EQ(Fired, 4u) << "bazooka, grenade and the shotgun's two shots";
    std::sort(Shots.begin(), Shots.end(), [](const TShot& A, const TShot& B) { return A.Tick < B.Tick; });
    Shots.erase(
        std::unique(Shots.begin(), Shots.end(), [](const TShot& A, const TShot& B) { return A.Tick == B.Tick; }),
        Shots.end());
    // The end of the replay: a last move after everything else.
    const uint32_t End = Moves.back().Tick + 500;
    Shots.push_back({"end", End});

    // The replay in a window, fed over the link as a network game whose teams are all remote. It
    // holds wherever its moves end, so a keep-alive at a tick and the pictures asked for after it
    // show that tick.
    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(StartWindowed(Front, User, Server.Display()) && Front.Send("TN"));
    for (const std::string& Cmd : Cfg) {
        ASSERT_TRUE(Front.SendCommand(Cmd));
        if (Cmd.rfind("addteam ", 0) == 0) {
            ASSERT_TRUE(Front.SendCommand("rdriven"));
        }
    }
    ASSERT_TRUE(Front.Send("!"));
    const fs::path Taken = fs::path(User.path()) / "Screenshots";
    const fs::path Kept = fs::path(ZB_TEST_ARTEFACT_DIR) / "screen_runs";
    fs::remove_all(Kept);
    fs::create_directories(Kept);
    size_t Next = 0;
    std::vector<std::string> Pictures, Announced;
    for (const TShot& Shot : Shots) {
        SCOPED_TRACE(Shot.Label + " at " + std::to_string(Shot.Tick));
        for (; Next < Moves.size() && Moves[Next].Tick <= Shot.Tick; ++Next)
            ASSERT_TRUE(Front.SendStamped(Moves[Next].Payload, Moves[Next].Tick));
        ASSERT_TRUE(Front.SendStamped("+", Shot.Tick));
        const std::string Path = CaptureAt(Front, Taken, Shot.Tick);
        ASSERT_FALSE(Path.empty()) << "the replay reached the tick and took its picture";
        Pictures.push_back(Path);
        Announced.push_back("Screenshot saved: /Screenshots/" + fs::path(Path).stem().string());
        char Name[80];
        std::snprintf(Name, sizeof Name, "%02zu_%s_tick%u.png", Pictures.size(), Shot.Label.c_str(), Shot.Tick);
        fs::rename(Path, Kept / Name);
        Pictures.back() = (Kept / Name).string();
    }
    EXPECT_EQ(Next, Moves.size());
    Front.SendCommand("halt");
    const zbtest::ProcessResult Replay = Front.Finish();
    ASSERT_TRUE(Replay.exited);
    EXPECT_EQ(Replay.exitCode, 0) << Replay.err;
    std::string ReplayLog;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", ReplayLog);
    EXPECT_EQ(ReplayLog.find("Desync detected"), std::string::npos);
    ExpectCleanGL(ReplayLog, Replay.err, "the replay");
    for (const char* Kind : {"type = gtShell", "type = gtGrenade", "type = gtShotgunShot"})
        EXPECT_NE(ReplayLog.find(Kind), std::string::npos) << Kind;
    // Every turn of the game ended with the checksum the live game sent.
    size_t Checksums = 0;
    for (const zbtest::StampedMove& M : Moves) Checksums += M.Payload[0] == 'N' ? 1 : 0;
    size_t TurnsChecked = 0;
    for (const std::string& Line : zbtest::SplitLines(ReplayLog))
        TurnsChecked += Line.find("Next turn: time") != std::string::npos;
    EXPECT_EQ(TurnsChecked, Checksums);
    // The writers are joined at exit: every kept picture is whole now.
    for (const std::string& Path : Pictures) ExpectShowsTheGame(Path);
    for (const std::string& Line : Announced) EXPECT_NE(Replay.err.find(Line), std::string::npos) << Line;
    std::cout << "Pictures of the replay kept in " << Kept.string() << "\n";
}

}  // namespace
