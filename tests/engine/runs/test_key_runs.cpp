// A windowed game driven by synthetic key presses from the X test extension: the keys reach the
// engine as the commands they are bound to. Escape asks to quit and "y" confirms, so a demo that
// would run for a minute ends at once.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;
using zbtest::RecordWriter;

// The few Xlib and XTest entry points the test needs, looked up at run time so the test builds
// without the X development headers.
struct XTest {
    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    using KeysymFn = unsigned long (*)(const char*);
    using KeycodeFn = unsigned char (*)(void*, unsigned long);
    using FakeKeyFn = int (*)(void*, unsigned int, int, unsigned long);
    using FakeMotionFn = int (*)(void*, int, int, int, unsigned long);
    using FlushFn = int (*)(void*);

    void* X11 = dlopen("libX11.so.6", RTLD_NOW);
    void* Xtst = dlopen("libXtst.so.6", RTLD_NOW);
    OpenFn Open = nullptr;
    CloseFn Close = nullptr;
    KeysymFn StringToKeysym = nullptr;
    KeycodeFn KeysymToKeycode = nullptr;
    FakeKeyFn FakeKey = nullptr;
    FakeMotionFn FakeMotion = nullptr;
    FlushFn Flush = nullptr;

    XTest() {
        if (!X11 || !Xtst) return;
        Open = reinterpret_cast<OpenFn>(dlsym(X11, "XOpenDisplay"));
        Close = reinterpret_cast<CloseFn>(dlsym(X11, "XCloseDisplay"));
        StringToKeysym = reinterpret_cast<KeysymFn>(dlsym(X11, "XStringToKeysym"));
        KeysymToKeycode = reinterpret_cast<KeycodeFn>(dlsym(X11, "XKeysymToKeycode"));
        Flush = reinterpret_cast<FlushFn>(dlsym(X11, "XFlush"));
        FakeKey = reinterpret_cast<FakeKeyFn>(dlsym(Xtst, "XTestFakeKeyEvent"));
        FakeMotion = reinterpret_cast<FakeMotionFn>(dlsym(Xtst, "XTestFakeMotionEvent"));
    }
    bool Ready() const { return Open && Close && StringToKeysym && KeysymToKeycode && Flush && FakeKey && FakeMotion; }
    void Tap(void* Display, const char* Key) {
        const unsigned int Code = KeysymToKeycode(Display, StringToKeysym(Key));
        FakeKey(Display, Code, 1, 0);
        Flush(Display);
        std::this_thread::sleep_for(150ms);
        FakeKey(Display, Code, 0, 0);
        Flush(Display);
        std::this_thread::sleep_for(150ms);
    }
};

bool DataReady() {
    struct stat St;
    return stat(ZB_TEST_DATA_DIR "/misc/keys.csv", &St) == 0 && stat(ZB_TEST_DATA_DIR "/Locale/en.txt", &St) == 0;
}

// A private X server for the run.
class XServer {
  public:
    XServer() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        for (int Try = 0; Try < 20 && Display_.empty(); ++Try) {
            const int N = 300 + static_cast<int>((getpid() * 11 + Try * 17) % 600);
            const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(N);
            if (access(Socket.c_str(), F_OK) == 0) continue;
            auto P = std::make_unique<zbtest::BackgroundProcess>();
            zbtest::ProcessOptions O;
            O.args = {"/usr/bin/Xvfb", ":" + std::to_string(N), "-nolisten", "tcp", "-screen", "0", "1024x768x24"};
            O.timeout = 600s;
            if (!P->Start(O)) continue;
            for (int Wait = 0; Wait < 100 && P->Running(); ++Wait) {
                if (access(Socket.c_str(), F_OK) == 0) {
                    Display_ = ":" + std::to_string(N);
                    Server_ = std::move(P);
                    return;
                }
                std::this_thread::sleep_for(50ms);
            }
            if (P->Running()) P->Signal(15);
            P->Wait();
        }
    }
    ~XServer() {
        if (Server_) {
            Server_->Signal(15);
            Server_->Wait();
        }
    }
    const std::string& Display() const { return Display_; }

  private:
    std::string Display_;
    std::unique_ptr<zbtest::BackgroundProcess> Server_;
};

TEST(KeyRun, EscapeThenConfirmKeysEndAWindowedGame) {
    if (!DataReady()) GTEST_SKIP() << "no generated data set";
    XTest X;
    if (!X.Ready()) GTEST_SKIP() << "no X test extension library";
    XServer Server;
    if (Server.Display().empty()) GTEST_SKIP() << "no Xvfb";
    zbtest::TempDir User;
    RecordWriter R('D');
    R.Command("seed 42")
        .Command("theme Nature")
        .Scheme()
        .Team("p1", 4294901764u, "Red")
        .Hedgehog(0, 100, "Spiky")
        .Scheme()
        .Team("p2", 4278190335u, "Blue")
        .Hedgehog(0, 100, "Prickly");
    R.Move(100, "L").Move(60000, "+");
    ASSERT_TRUE(R.WriteTo(User.path() + "/game.zbd"));

    zbtest::ProcessOptions O;
    O.args = {ZB_ENGINE_BINARY,         "--user-prefix", User.path(), "--width", "640", "--height", "480",
              User.path() + "/game.zbd"};
    O.env = {{"SDL_AUDIODRIVER", "dummy"},
             {"SDL_VIDEODRIVER", "x11"},
             {"DISPLAY", Server.Display()},
             {"LIBGL_ALWAYS_SOFTWARE", "1"},
             {"ASAN_OPTIONS", "detect_leaks=0"}};
    O.timeout = 60s;
    zbtest::BackgroundProcess Engine;
    ASSERT_TRUE(Engine.Start(O));
    void* Display = X.Open(Server.Display().c_str());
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
    X.FakeMotion(Display, -1, 320, 240, 0);
    X.Flush(Display);
    const auto Start = std::chrono::steady_clock::now();
    for (int Try = 0; Try < 5 && Engine.Running(); ++Try) {
        X.Tap(Display, "Escape");
        X.Tap(Display, "y");
        std::this_thread::sleep_for(300ms);
    }
    X.Close(Display);
    const auto Result = Engine.Wait();
    const auto Took = std::chrono::steady_clock::now() - Start;
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    EXPECT_LT(Took, 20s) << "the demo ran on instead of quitting";
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    EXPECT_EQ(Log.find("End of input, halting now"), std::string::npos) << Log;
}

}  // namespace
