// A busy game drawn by a real GL driver: a 1920 x 1080 window on an X display (a private Xvfb
// when $DISPLAY is unset), a GL context made by the engine's own window code, and a game set up
// the way a run sets it up (the generated data set's sprites and fonts, a generated land, eight
// teams of four hedgehogs, clouds and flakes, water) with 200 gears of many kinds in view.
//
// BM_FrameWithSwap is the figure that matters: one RenderWorld and the buffer swap, waited for
// until the driver has finished, so it is the time a frame really costs. 16.7 ms holds 60 frames
// per second. The BM_Phase benchmarks draw one part of the frame each (with the same state) and
// wait for the driver too, to show where the time goes.
//
// With Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE=1 is set unless the caller set it) the
// rasteriser uses every core; LP_NUM_THREADS limits it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/game.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/gear_draw.h"
#include "presentation/gl.h"
#include "presentation/gl_setup.h"
#include "presentation/hud.h"
#include "presentation/keys.h"
#include "presentation/land_draw.h"
#include "presentation/render.h"
#include "presentation/visual_gears.h"
#include "presentation/water.h"
#include "presentation/window.h"
#include "presentation/world_frame.h"
#include "scripting/hooks.h"
#include "terrain/land_tiles.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/teams.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int32_t FrameWidth = 1920, FrameHeight = 1080;
constexpr int32_t TeamCount = 8, HogsPerTeam = 4, GearTarget = 200;

// Kinds drawn in the busy scene besides the hedgehogs: projectiles, mines, crates, barrels,
// fire, graves and the like, dealt out in turn.
constexpr std::array<TGearType, 24> SceneKinds = {
    gtGrenade, gtShell,   gtMine, gtCase,        gtExplosives, gtAirMine,  gtClusterBomb, gtCluster,
    gtFlame,   gtGrave,   gtBee,  gtDynamite,    gtAirBomb,    gtMortar,   gtWatermelon,  gtMelonPiece,
    gtSMine,   gtMolotov, gtBall, gtHellishBomb, gtNapalmBomb, gtSnowball, gtKnife,       gtGasBomb};

using TGLVoid = void(APIENTRY*)();
using TGLError = GLenum(APIENTRY*)();

// The run's user folder, removed at exit (a plain array: it outlives every static object).
char UserFolder[] = "/tmp/zb_bench_frame_XXXXXX";

// A private X server for the benchmark's lifetime.
pid_t XServerPid = 0;

void StopXServer() {
    if (XServerPid <= 0) return;
    kill(XServerPid, SIGTERM);
    waitpid(XServerPid, nullptr, 0);
    XServerPid = 0;
}

bool StartXServer(std::string& Display) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return false;
    for (int N = 700 + getpid() % 200, Tries = 0; Tries < 20; ++Tries, ++N) {
        const std::string Socket = "/tmp/.X11-unix/X" + std::to_string(N);
        if (access(Socket.c_str(), F_OK) == 0) continue;
        const std::string Name = ":" + std::to_string(N);
        std::string Screen = std::to_string(FrameWidth) + "x" + std::to_string(FrameHeight) + "x24";
        std::vector<std::string> Args = {"/usr/bin/Xvfb", Name, "-nolisten", "tcp", "-screen", "0", Screen};
        std::vector<char*> Argv;
        for (std::string& A : Args) Argv.push_back(A.data());
        Argv.push_back(nullptr);
        pid_t Pid = 0;
        if (posix_spawn(&Pid, Argv[0], nullptr, nullptr, Argv.data(), environ) != 0) return false;
        for (int Wait = 0; Wait < 100; ++Wait) {
            if (access(Socket.c_str(), F_OK) == 0) {
                XServerPid = Pid;
                std::atexit(StopXServer);
                Display = Name;
                return true;
            }
            if (waitpid(Pid, nullptr, WNOHANG) == Pid) break;
            std::this_thread::sleep_for(50ms);
        }
        kill(Pid, SIGTERM);
        waitpid(Pid, nullptr, 0);
    }
    return false;
}

std::string ColourText(int32_t Team) {
    constexpr std::array<uint32_t, TeamCount> Colours = {0xFF0000u, 0x0000FFu, 0x00C000u, 0xFFFF00u,
                                                         0xFF00FFu, 0x00FFFFu, 0xFF8000u, 0x8000FFu};
    return std::to_string(Colours[static_cast<size_t>(Team)]);
}

// Configuration as a front end sends it: a seed, a theme, and per team an ammo scheme, the team
// and its hedgehogs.
std::vector<std::string> GameConfig() {
    std::vector<std::string> Cmds = {"seed {busy frame}", "theme Nature", "minesnum 0", "explosives 0", "airmines 0"};
    const std::string Ammo(59, '9'), Zero(59, '0');
    for (int32_t T = 0; T < TeamCount; ++T) {
        Cmds.push_back("ammloadt " + Ammo);
        Cmds.push_back("ammprob " + Zero);
        Cmds.push_back("ammdelay " + Zero);
        Cmds.push_back("ammreinf " + Zero);
        Cmds.push_back("ammstore");
        const std::string Name = "Team" + std::to_string(T + 1);
        Cmds.push_back("addteam p" + std::to_string(T % 2) + " " + ColourText(T) + " " + Name);
        for (int32_t H = 1; H <= HogsPerTeam; ++H) Cmds.push_back("addhh 0 100 " + Name + " " + std::to_string(H));
    }
    return Cmds;
}

// The drawn scene as a PNG file, to look at what is measured.
void SavePicture(const char* Path) {
    RenderWorld(16);
    std::vector<uint32_t> Pixels(size_t{FrameWidth} * FrameHeight);
    gl.ReadPixels(0, 0, FrameWidth, FrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
    SDL_Surface* Surface = SDL_CreateRGBSurfaceWithFormat(0, FrameWidth, FrameHeight, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!Surface) return;
    for (int32_t Row = 0; Row < FrameHeight; ++Row)
        std::memcpy(static_cast<uint8_t*>(Surface->pixels) + Row * Surface->pitch,
                    Pixels.data() + size_t(FrameHeight - 1 - Row) * FrameWidth, size_t{FrameWidth} * 4);
    IMG_SavePNG(Surface, Path);
    SDL_FreeSurface(Surface);
}

struct TBusyGame {
    bool Ready = false;
    std::string Why;  // why not, when not
    fs::path User;
    TGLVoid Finish = nullptr;
    TGLError GetError = nullptr;
    int32_t Gears = 0;
};

// Waits until the driver has drawn everything asked of it.
void WaitForDriver(const TBusyGame& Game) {
    Game.Finish();
}

TBusyGame& BusyGame() {
    static TBusyGame Game = [] {
        TBusyGame G;
        std::string Display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        if (Display.empty() && !StartXServer(Display)) {
            G.Why = "no X display: $DISPLAY is unset and no Xvfb could be started";
            return G;
        }
        setenv("DISPLAY", Display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("SDL_VIDEODRIVER", "x11", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);

        G.User = mkdtemp(UserFolder);
        std::atexit([] {
            std::error_code Ec;
            fs::remove_all(UserFolder, Ec);
        });
        // The engine ends the process when it cannot make its window; a display that cannot give
        // one is found out first, so that the benchmark is skipped with the reason instead.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
            G.Why = "SDL has no video on display " + Display + ": " + SDL_GetError();
            return G;
        }
        SDL_Window* Probe = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext ProbeContext = Probe ? SDL_GL_CreateContext(Probe) : nullptr;
        if (!ProbeContext) G.Why = "no GL window on display " + Display + ": " + SDL_GetError();
        if (ProbeContext) SDL_GL_DeleteContext(ProbeContext);
        if (Probe) SDL_DestroyWindow(Probe);
        if (!ProbeContext) return G;
        // The engine's console lines would drown the figures.
        std::freopen("/dev/null", "w", stderr);
        EarlyInit();
        // The looks (flakes, clouds, sparks) from a fixed seed, so that the picture of one build
        // can be compared byte for byte with another's.
        SeedCosmeticRandom(0x5EED);
        DataPrefix = ZB_DATA_DIR;
        UserPrefix = G.User.c_str();
        HeadlessMode = false;
        RunMode = rmLocalGame;
        WindowWidth = FrameWidth;
        WindowHeight = FrameHeight;
        FullscreenOn = false;
        InitAllModules(true);
        if (TTF_Init() == -1) {
            G.Why = std::string("SDL_ttf could not start: ") + SDL_GetError();
            return G;
        }
        ExecuteCommand("fullscr 0", true);
        if (!NoFatalError || !MainWindow || !gl.Clear) {
            G.Why = "no window or GL context on display " + Display;
            return G;
        }
        // The figure is the drawing's, not the display's refresh.
        SDL_GL_SetSwapInterval(0);
        G.Finish = reinterpret_cast<TGLVoid>(SDL_GL_GetProcAddress("glFinish"));
        G.GetError = reinterpret_cast<TGLError>(SDL_GL_GetProcAddress("glGetError"));
        InitKeyNames();
        LoadLocale(LocaleFileName);
        LoadFonts();
        LoadDefaultClanColors("/Config/settings.ini");
        for (const std::string& Cmd : GameConfig()) ExecuteCommand(Cmd, true);
        RunGameInit();
        SetUpTeamsForGame();
        AttachAmmoStoresToHogs();
        ConfigPhaseOpen = false;
        if (!NoFatalError || GameParamFlags != gpfNeededForGame) {
            G.Why = "the game's configuration was refused";
            return G;
        }
        // Land generation, then the game's start, then a first drawn frame.
        for (int32_t Frame = 0; Frame < 10 && NoFatalError && EngineState != esRunning; ++Frame) FrameStep(16);
        if (!NoFatalError || EngineState != esRunning) {
            G.Why = "the game did not start";
            return G;
        }
        // The fade from black that opens a game is over before the measured frames.
        for (int32_t Frame = 0; Frame < 200 && FadeEffectKind != 0; ++Frame) {
            WallClockTicks += 50;
            RenderWorld(50);
        }
        // Every other gear kind spread over the visible part of the world, on a grid.
        int32_t Count = 0;
        for (PGear Gear = GearListHead; Gear; Gear = Gear->Next) ++Count;
        // The view's limits are in drawing coordinates: the world position plus the camera offset.
        const int32_t Left = VisibleLeftX - CameraOffsetX, Top = VisibleBottomY - CameraOffsetY;
        const int32_t SpanX = VisibleRightX - VisibleLeftX, SpanY = VisibleTopY - VisibleBottomY;
        for (int32_t I = 0; Count < GearTarget; ++I, ++Count) {
            const int32_t X = Left + SpanX * (1 + 2 * (I % 20)) / 40;
            const int32_t Y = Top + SpanY * (1 + 2 * (I / 20 % 10)) / 20;
            AddGear(X, Y, SceneKinds[static_cast<size_t>(I) % SceneKinds.size()], 0, zbFloatFromInt(0),
                    zbFloatFromInt(0), 3000);
        }
        G.Gears = Count;
        // Mesa compiles its pipeline variants on first use: a few whole frames before measuring.
        for (int32_t Frame = 0; Frame < 10; ++Frame) {
            WallClockTicks += 16;
            RenderWorld(16);
            SwapBuffers();
        }
        G.Finish();
        G.Ready = NoFatalError;
        if (!G.Ready) G.Why = "placing the gears failed";
        if (const char* Picture = std::getenv("ZB_BENCH_FRAME_PICTURE")) SavePicture(Picture);
        return G;
    }();
    return Game;
}

bool Prepared(benchmark::State& State) {
    const TBusyGame& Game = BusyGame();
    if (!Game.Ready) State.SkipWithError(Game.Why.c_str());
    return Game.Ready;
}

void ReportErrors(benchmark::State& State) {
    const GLenum Error = BusyGame().GetError();
    if (Error != GL_NO_ERROR) State.SkipWithError(("GL error " + std::to_string(Error) + " in the frame").c_str());
}

void BM_FrameWithSwap(benchmark::State& State) {
    if (!Prepared(State)) return;
    const TBusyGame& Game = BusyGame();
    for (auto _ : State) {
        WallClockTicks += 16;
        RenderWorld(16);
        StepVisualGears(16);
        SwapBuffers();
        WaitForDriver(Game);
    }
    ReportErrors(State);
    State.counters["gears"] = Game.Gears;
    State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithSwap)->Unit(benchmark::kMillisecond)->UseRealTime();

// One part of the frame, each drawn with the frame's arguments and waited for.
// phNothing only waits: what every other phase's figure holds besides its drawing.
enum TPhase : uint8_t {
    phNothing,
    phClear,
    phSky,
    phVisualGears,
    phWaterAndWaves,
    phLand,
    phGears,
    phHud,
    phSwap,
    phCount
};

constexpr std::array<const char*, phCount> PhaseNames = {
    "nothing (the wait alone)", "clear", "sky", "visual gears", "water and waves", "land", "gears", "hud", "swap"};

void DrawPhase(TPhase Phase) {
    SetWorldScale(ZoomNow);
    switch (Phase) {
        case phNothing:
            break;
        case phClear:
            ClearFrame();
            break;
        case phSky:
            DrawSkyStrip(sprSky, sprSkyL, sprSkyR, 3 * (LAND_WIDTH / 2 + CameraOffsetX) / 8, SkyOffset);
            DrawSkyStrip(sprHorizont, sprHorizontL, sprHorizontR, 3 * (LAND_WIDTH / 2 + CameraOffsetX) / 5,
                         HorizontOffset);
            break;
        case phVisualGears:
            for (int32_t Layer = 0; Layer < 7; ++Layer) DrawVisualGears(Layer, false);
            break;
        case phWaterAndWaves:
            // The back body only where the frame draws it: where the front one does not hide it.
            if (WorldEdge == weSea || SkyOffset < 0) DrawWater(255, SkyOffset, 0);
            for (int32_t W = 0; W < 4; ++W) DrawWaves(W % 2 ? -1 : 1, 25 * W, 0, -49 + 14 * W, 64);
            DrawWater(255, 0, 0);
            DrawWater(WaterOpacity, 0, 0);
            for (int32_t W = 0; W < 4; ++W) DrawWaves(W % 2 ? -1 : 1, 25 * W, 0, 12 * W, 8);
            DrawWater(WaterOpacity, 0, 23);
            DrawWater(WaterOpacity, 0, 47);
            break;
        case phLand:
            DrawLandTiles(CameraOffsetX, CameraOffsetY);
            break;
        case phGears:
            DrawGears();
            DrawHedgehogs();
            DrawGearOverlays();
            DrawFingerPointer();
            DrawPowerMeter();
            break;
        case phHud:
            SetWorldScale(2.0f);
            DrawTurnTimer();
            DrawTeamHealthBars();
            DrawHogStatus();
            DrawWindBar();
            DrawStatusIcons();
            DrawFrameClocks(16);
            break;
        case phSwap:
            SwapBuffers();
            break;
        case phCount:
            break;
    }
}

void BM_Phase(benchmark::State& State) {
    const auto Phase = static_cast<TPhase>(State.range(0));
    State.SetLabel(PhaseNames[Phase]);
    if (!Prepared(State)) return;
    const TBusyGame& Game = BusyGame();
    // The frame's state (camera, sky offsets) as the last whole frame left it.
    RenderWorld(16);
    WaitForDriver(Game);
    for (auto _ : State) {
        DrawPhase(Phase);
        WaitForDriver(Game);
    }
    ReportErrors(State);
}
BENCHMARK(BM_Phase)->DenseRange(0, phCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
