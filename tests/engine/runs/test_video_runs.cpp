// Video recording on the built engine under a private X server: "record" pressed during a demo
// keeps the demo copy, sound and camera track and a thumbnail; the recorder renders a camera
// track into a video file a container reader can measure, reports its progress and its end to
// the front end, and refuses to work with a prefix that leaves its folder.
extern "C" {
#include <libavformat/avformat.h>
}

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "game_recorder.h"
#include "process.h"
#include "record_writer.h"
#include "x_server.h"
#include "x_test.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zbtest::RecordWriter;

using zbtest::DataReady;

// Two clans of three hedgehogs whose first turn lasts as long as a slow machine may take over
// the test: no mines or barrels to end it, a long turn time, and nothing pressed. The game's
// start ends in a turn switch whose checksum a demo must carry, so it is taken from a local game
// played once with the same configuration.
RecordWriter Demo() {
    static const std::vector<std::string> Config =
        zbtest::TwoTeamConfig({"seed 42", "theme Nature", "minesnum 0", "explosives 0", "turntime 300000"}, 3);
    static const std::vector<zbtest::StampedMove> Moves = [] {
        zbtest::TempDir Played;
        const zbtest::PlayedGame Game = zbtest::PlayLocalGame(ZB_ENGINE_BINARY, Config, 1, Played.path());
        EXPECT_TRUE(Game.Ok) << Game.Result.err;
        return Game.Moves;
    }();
    RecordWriter R = zbtest::DemoOf(Config, Moves);
    R.Move(60000, "+");
    return R;
}

std::string ReadFile(const std::string& Name) {
    std::string Text;
    zbtest::ReadWholeFile(Name, Text);
    return Text;
}

std::vector<fs::path> FilesIn(const std::string& Folder) {
    std::vector<fs::path> Files;
    std::error_code Error;
    for (const auto& E : fs::directory_iterator(Folder, Error)) Files.push_back(E.path());
    return Files;
}

struct TVideo {
    bool Opened = false;
    int Width = 0, Height = 0;
    double Duration = 0;
    int64_t Frames = 0;
};

TVideo Measure(const std::string& Name) {
    TVideo V;
    AVFormatContext* F = nullptr;
    if (avformat_open_input(&F, Name.c_str(), nullptr, nullptr) < 0) return V;
    V.Opened = avformat_find_stream_info(F, nullptr) >= 0;
    const int S = av_find_best_stream(F, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (S >= 0) {
        V.Width = F->streams[S]->codecpar->width;
        V.Height = F->streams[S]->codecpar->height;
        V.Duration = static_cast<double>(F->duration) / AV_TIME_BASE;
        AVPacket* P = av_packet_alloc();
        while (av_read_frame(F, P) >= 0) {
            V.Frames += P->stream_index == S;
            av_packet_unref(P);
        }
        av_packet_free(&P);
    }
    avformat_close_input(&F);
    return V;
}

// "r" pressed twice during a windowed demo: pre-recording on and off again.
TEST(VideoRun, RecordKeyDuringADemoKeepsItsCopyCameraTrackSoundAndThumbnail) {
    if (!DataReady()) GTEST_SKIP() << "no generated data set";
    zbtest::XTest X;
    if (!X.Ready()) GTEST_SKIP() << "no X test extension library";
    for (const bool Sound : {true, false}) {
        SCOPED_TRACE(Sound ? "dummy audio" : "no audio");
        zbtest::XServer Server(300s, 17);
        if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
        zbtest::TempDir User;
        const RecordWriter R = Demo();
        ASSERT_TRUE(R.WriteTo(User.path() + "/game.zbd"));
        zbtest::ProcessOptions O;
        O.args = {ZB_ENGINE_BINARY, "--user-prefix", User.path(), "--width", "800", "--height", "600"};
        // Music alone keeps the mixer open (and its output recorded): both are switched off.
        if (!Sound) O.args.insert(O.args.end(), {"--nosound", "--nomusic"});
        O.args.push_back(User.path() + "/game.zbd");
        O.env = zbtest::WindowEnv(Server.Display());
        O.timeout = 90s;
        zbtest::BackgroundProcess Engine;
        ASSERT_TRUE(Engine.Start(O));
        void* Display = X.Open(Server.Display().c_str());
        ASSERT_NE(Display, nullptr);
        const std::string LogName = User.path() + "/Logs/game0.log";
        // Keys are read once the game runs: a sanitizer build takes a while to build the land.
        for (int i = 0; i < 1200 && ReadFile(LogName).find("Freeing progress textures") == std::string::npos; ++i)
            std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(500ms);
        X.Point(Display, 400, 300);
        // A second tap would stop the recording again, so each tap is given ample time to show in
        // the log (a sanitizer build on a loaded machine answers slowly); one lost before the
        // window had the focus is repeated.
        for (int Try = 0; Try < 3 && ReadFile(LogName).find("BeginPreRecording") == std::string::npos; ++Try) {
            X.Tap(Display, "r");
            for (int Wait = 0; Wait < 100 && ReadFile(LogName).find("BeginPreRecording") == std::string::npos; ++Wait)
                std::this_thread::sleep_for(100ms);
        }
        // At least ten frames into the camera track before the key stops the recording: a loaded
        // machine draws fewer frames a second.
        for (int Wait = 0; Wait < 200; ++Wait) {
            size_t Bytes = 0;
            for (const fs::path& P : FilesIn(User.path() + "/VideoTemp"))
                if (P.extension() == ".txtout") Bytes = ReadFile(P.string()).size();
            if (Bytes >= 10 * 20 && Wait >= 20) break;
            std::this_thread::sleep_for(100ms);
        }
        X.Tap(Display, "r");
        X.Quit(Display, Engine, 300ms);
        X.Close(Display);
        const auto Result = Engine.Wait();
        ASSERT_TRUE(Result.exited) << Result.err;
        EXPECT_EQ(Result.exitCode, 0) << Result.err;
        const std::string Log = ReadFile(LogName);
        ASSERT_NE(Log.find("BeginPreRecording"), std::string::npos) << Log;
        EXPECT_NE(Log.find("StopPreRecording"), std::string::npos) << Log;
        if (Sound) {
            EXPECT_NE(Log.find("sound: frequency = 44100, format = 32784, channels = 2"), std::string::npos) << Log;
        }

        std::string Prefix;
        for (const fs::path& P : FilesIn(User.path() + "/VideoTemp"))
            if (P.extension() == ".txtout") Prefix = P.stem().string();
        ASSERT_FALSE(Prefix.empty()) << Log;
        EXPECT_EQ(Prefix.rfind("zb-", 0), 0u) << Prefix;
        const std::string Base = User.path() + "/VideoTemp/" + Prefix;
        EXPECT_EQ(ReadFile(Base + ".zbd"), R.Bytes());
        const std::string Track = ReadFile(Base + ".txtout");
        EXPECT_EQ(Track.size() % 20, 0u);
        EXPECT_GE(Track.size() / 20, 10u) << "ten frames at least";
        uint32_t Previous = 0;
        for (size_t At = 0; At + 20 <= Track.size(); At += 20) {
            uint32_t GameTicks = 0;
            for (int i = 3; i >= 0; --i) GameTicks = GameTicks << 8 | static_cast<uint8_t>(Track[At + 4 + size_t(i)]);
            EXPECT_GE(GameTicks, Previous) << At / 20;
            Previous = GameTicks;
        }
        if (Sound) {
            const std::string Samples = ReadFile(Base + ".sw");
            ASSERT_GT(Samples.size(), 8u);
            EXPECT_EQ(Samples.substr(0, 8), std::string("\x44\xAC\x00\x00\x02\x00\x00\x00", 8));
            EXPECT_EQ((Samples.size() - 8) % 4, 0u);
        } else {
            EXPECT_FALSE(fs::exists(Base + ".sw"));
        }
        SDL_Surface* Thumbnail = IMG_Load((User.path() + "/VideoThumbnails/" + Prefix + ".png").c_str());
        ASSERT_NE(Thumbnail, nullptr) << IMG_GetError();
        EXPECT_EQ(Thumbnail->w, 400);
        EXPECT_EQ(Thumbnail->h, 300);
        SDL_FreeSurface(Thumbnail);
        // The thumbnail is not a capture of the player's.
        EXPECT_EQ(Result.err.find("Screenshot saved: /VideoThumbnails"), std::string::npos);
    }
}

// The recorder's folder with a demo and a camera track of Count records, one every 20 ms of
// real time and 8 ms of game time.
void PrepareRecording(const std::string& User, uint32_t Count) {
    fs::create_directories(User + "/VideoTemp");
    ASSERT_TRUE(Demo().WriteTo(User + "/VideoTemp/clip.zbd"));
    std::string Track;
    auto Word = [&Track](uint32_t W) {
        for (int i = 0; i < 4; ++i) Track.push_back(static_cast<char>(W >> (8 * i)));
    };
    for (uint32_t i = 1; i <= Count; ++i) {
        const uint32_t Ms = 20 * i - 10;
        Word(Ms);
        Word(8 * i);  // slow motion: the demo's game ends before 20 ms of game time a record
        Word(static_cast<uint32_t>(-1024 + static_cast<int32_t>(i)));
        Word(static_cast<uint32_t>(-200));
        const float Zoom = 2.0f / 640.0f;
        uint32_t Bits;
        std::memcpy(&Bits, &Zoom, 4);
        Word(Bits);
    }
    std::ofstream(User + "/VideoTemp/clip.txtin", std::ios::binary) << Track;
}

uint16_t ProgressOf(const std::string& M) {
    return static_cast<uint16_t>(static_cast<uint8_t>(M[1]) << 8 | static_cast<uint8_t>(M[2]));
}

TEST(VideoRun, RecorderRendersTheTrackReportsProgressAndLeavesAVideo) {
    if (!DataReady()) GTEST_SKIP() << "no generated data set";
    zbtest::XServer Server(300s, 19);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir User;
    PrepareRecording(User.path(), 500);
    zbtest::FakeFrontEnd Front;
    const auto Start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Front.Listening() &&
                Front.Start(ZB_ENGINE_BINARY,
                            {"--user-prefix", User.path(), "--width", "640", "--height", "480", "--recorder", "50", "1",
                             "clip", "webm", "vp8", "50", "no", User.path() + "/VideoTemp/clip.zbd"},
                            240s, zbtest::WindowEnv(Server.Display())) &&
                Front.Accept(60s));
    const std::vector<std::string> Messages = Front.ReadUntilClosed(240s);
    const auto Result = Front.Finish();
    const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    const std::string Log = ReadFile(User.path() + "/Logs/rec0.log");
    ASSERT_EQ(Result.exitCode, 0) << Result.err << Log;

    // Records at 10, 30, 50 ... ms and 50 frames per second: frame n (due at 20 n ms) shows
    // record n + 1, so the progress after the frame that follows record 250 of 500 is 5000.
    std::vector<uint16_t> Progress;
    size_t VideoDone = 0, Index = 0;
    for (const std::string& M : Messages) {
        ++Index;
        if (M.size() == 5 && M[0] == 'p') Progress.push_back(ProgressOf(M));
        if (M.size() == 3 && M[0] == 'v') VideoDone = Index;
    }
    ASSERT_EQ(Progress.size(), 500u) << Log;
    EXPECT_EQ(Progress.front(), 20);
    EXPECT_EQ(Progress[249], 5000);
    EXPECT_EQ(Progress.back(), 10000);
    EXPECT_TRUE(std::is_sorted(Progress.begin(), Progress.end()));
    EXPECT_EQ(VideoDone, Messages.size()) << "\"v\" comes last";

    EXPECT_FALSE(fs::exists(User.path() + "/VideoTemp/clip.txtin"));
    const TVideo V = Measure(User.path() + "/VideoTemp/clip.webm");
    ASSERT_TRUE(V.Opened) << Log;
    EXPECT_EQ(V.Width, 640);
    EXPECT_EQ(V.Height, 480);
    EXPECT_EQ(V.Frames, 500);
    EXPECT_NEAR(V.Duration, 10.0, 0.05);
    EXPECT_NE(Log.find("Using framebuffer for video recording."), std::string::npos) << Log;
    std::printf("recorder: 500 frames of 640x480 rendered and encoded in %.1f s\n", Seconds);
}

// "record" sent twice by the front end of a local game: no demo to copy, but the sound and the
// camera track are kept, and the thumbnail has the window's size (a 640x480 window is not
// scaled down).
TEST(VideoRun, RecordDuringALocalGameKeepsSoundAndCameraTrackButNoDemo) {
    if (!DataReady()) GTEST_SKIP() << "no generated data set";
    zbtest::XServer Server(300s, 29);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartLocalGame(Front, {"--user-prefix", User.path(), "--width", "640", "--height", "480"},
                                       zbtest::TwoTeamConfig({"seed 42", "theme Nature"}, 3),
                                       zbtest::WindowEnv(Server.Display())));
    ASSERT_TRUE(Front.SendCommand("record"));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(Front.SendCommand("record"));
    std::this_thread::sleep_for(300ms);
    Front.SendCommand("halt");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;

    std::vector<std::string> Names;
    for (const fs::path& P : FilesIn(User.path() + "/VideoTemp")) Names.push_back(P.filename().string());
    std::sort(Names.begin(), Names.end());
    ASSERT_EQ(Names.size(), 2u) << ReadFile(User.path() + "/Logs/game0.log");
    const std::string Prefix = fs::path(Names[0]).stem().string();
    EXPECT_EQ(Names, (std::vector<std::string>{Prefix + ".sw", Prefix + ".txtout"}));
    const std::string Track = ReadFile(User.path() + "/VideoTemp/" + Prefix + ".txtout");
    EXPECT_EQ(Track.size() % 20, 0u);
    EXPECT_GE(Track.size() / 20, 10u);
    EXPECT_EQ(ReadFile(User.path() + "/VideoTemp/" + Prefix + ".sw").substr(0, 8),
              std::string("\x44\xAC\x00\x00\x02\x00\x00\x00", 8));
    SDL_Surface* Thumbnail = IMG_Load((User.path() + "/VideoThumbnails/" + Prefix + ".png").c_str());
    ASSERT_NE(Thumbnail, nullptr) << IMG_GetError();
    EXPECT_EQ(Thumbnail->w, 640);
    EXPECT_EQ(Thumbnail->h, 480);
    SDL_FreeSurface(Thumbnail);
}

// Without a front end, and with a sound track: the sound file is muxed into the video, and both
// it and the camera track are deleted at the end.
TEST(VideoRun, RecorderMuxesTheSoundFileAndClearsItsInputs) {
    if (!DataReady()) GTEST_SKIP() << "no generated data set";
    zbtest::XServer Server(300s, 31);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir User;
    PrepareRecording(User.path(), 100);
    std::string Sound("\x44\xAC\x00\x00\x02\x00\x00\x00", 8);
    for (int i = 0; i < 44100 * 3; ++i) {
        const auto Sample = static_cast<int16_t>((i % 100) * 200 - 10000);
        for (int Channel = 0; Channel < 2; ++Channel) {
            Sound.push_back(static_cast<char>(Sample & 0xFF));
            Sound.push_back(static_cast<char>((Sample >> 8) & 0xFF));
        }
    }
    std::ofstream(User.path() + "/VideoTemp/clip.sw", std::ios::binary) << Sound;
    zbtest::ProcessOptions O;
    O.args = {ZB_ENGINE_BINARY, "--user-prefix", User.path(), "--recorder", "25",  "1",
              "clip",           "mp4",           "h264",      "30",         "aac", User.path() + "/VideoTemp/clip.zbd"};
    O.env = zbtest::WindowEnv(Server.Display());
    O.timeout = 120s;
    const auto Result = zbtest::RunProcess(O);
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    EXPECT_FALSE(fs::exists(User.path() + "/VideoTemp/clip.txtin"));
    EXPECT_FALSE(fs::exists(User.path() + "/VideoTemp/clip.sw"));
    const std::string Name = User.path() + "/VideoTemp/clip.mp4";
    const TVideo V = Measure(Name);
    ASSERT_TRUE(V.Opened) << ReadFile(User.path() + "/Logs/rec0.log");
    // 2 s of records at 25 frames per second; the default window size.
    EXPECT_EQ(V.Frames, 50);
    EXPECT_EQ(V.Width, 1024);
    EXPECT_EQ(V.Height, 768);
    AVFormatContext* F = nullptr;
    ASSERT_EQ(avformat_open_input(&F, Name.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(F, nullptr), 0);
    EXPECT_GE(av_find_best_stream(F, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0), 0);
    avformat_close_input(&F);
}

TEST(VideoRun, RecorderWithoutATrackOrWithAnEscapingPrefixTouchesNothing) {
    if (!DataReady()) GTEST_SKIP() << "no generated data set";
    zbtest::XServer Server(300s, 23);
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    struct Case {
        const char* Prefix;
        int ExitCode;
        const char* Logged;  // in the recorder's log, when it got that far
    };
    const Case Cases[] = {
        {"clip", 0, "Error: Could not read from "},
        {"", 0, "Error: the recorder's prefix is not a plain file name"},
        {"../clip", 51, nullptr},
        {"..", 51, nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Prefix);
        zbtest::TempDir User;
        PrepareRecording(User.path(), 20);
        fs::remove(User.path() + "/VideoTemp/clip.txtin");
        // What a prefix could reach from inside VideoTemp.
        std::ofstream(User.path() + "/clip.txtin") << "keep";
        std::ofstream(User.path() + "/VideoTemp/.txtin") << "keep";
        zbtest::ProcessOptions O;
        O.args = {ZB_ENGINE_BINARY,
                  "--user-prefix",
                  User.path(),
                  "--recorder",
                  "50",
                  "1",
                  C.Prefix,
                  "webm",
                  "vp8",
                  "50",
                  "vorbis",
                  User.path() + "/VideoTemp/clip.zbd"};
        O.env = zbtest::WindowEnv(Server.Display());
        O.timeout = 120s;
        const auto Result = zbtest::RunProcess(O);
        ASSERT_TRUE(Result.exited) << Result.err;
        EXPECT_EQ(Result.exitCode, C.ExitCode) << Result.err;
        const std::string Log = ReadFile(User.path() + "/Logs/rec0.log");
        if (C.Logged != nullptr) {
            EXPECT_NE(Log.find(C.Logged), std::string::npos) << Log;
            EXPECT_EQ(Log.find("StopVideoRecording"), std::string::npos) << Log;
        }
        if (std::string(C.Prefix) == "clip") {
            EXPECT_NE(Log.find("Error: Could not read from " + User.path() + "/VideoTemp/clip.txtin"),
                      std::string::npos)
                << Log;
        }
        EXPECT_EQ(ReadFile(User.path() + "/clip.txtin"), "keep");
        EXPECT_EQ(ReadFile(User.path() + "/VideoTemp/.txtin"), "keep");
        std::vector<std::string> Left;
        for (const fs::path& P : FilesIn(User.path() + "/VideoTemp")) Left.push_back(P.filename().string());
        std::sort(Left.begin(), Left.end());
        EXPECT_EQ(Left, (std::vector<std::string>{".txtin", "clip.zbd"}));
    }
}

}  // namespace
