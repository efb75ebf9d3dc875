// Game routine: the start-up of a game run, its one configuration source, the event loop with its
// frame pacing, the frame step through the engine states, and the video record loop.
#include "core/game.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "ai/targets.h"
#include "core/command_line.h"
#include "core/commands.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/ticks.h"
#include "core/variables.h"
#include "presentation/chat.h"
#include "presentation/fonts.h"
#include "presentation/input.h"
#include "presentation/keys.h"
#include "presentation/music.h"
#include "presentation/screenshots.h"
#include "presentation/sound.h"
#include "presentation/store.h"
#include "presentation/video_rec.h"
#include "presentation/visual_gears.h"
#include "presentation/window.h"
#include "presentation/world_frame.h"
#include "scripting/lua_host.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/land_tiles.h"
#include "world/ammo.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

// Takes one game from start-up to its last frame. GameMain brings up SDL, the fonts and the
// window, reads the configuration from one source, builds the teams and then enters EventLoop or
// VideoRecordLoop. EventLoop turns SDL events into game input and paces FrameStep, which moves
// EngineState from land generation through game start to the running game. VideoRecordLoop uses
// FrameStep for those first two states, then advances and draws from recorded times instead of the
// real clock. After a fatal error the steps return early and the loops stop, because they test
// NoFatalError.
constexpr std::string_view EngineVersion = "0.9.0";
// The FadeEffectKind value that marks a screenshot's flash, so that FrameStep can recognise a
// flash still running and cancel it before the next capture.
constexpr uint32_t ScreenshotFlashKind = 5;

// The process's arguments as the system passed them, for the log.
std::vector<std::string> ProcessArguments() {
    std::vector<std::string> Args;
    FILE* File = std::fopen("/proc/self/cmdline", "rb");
    if (File == nullptr) return Args;
    std::string Current;
    int c;
    while ((c = std::fgetc(File)) != EOF) {
        // The system ends each argument with a zero byte, so an empty argument is kept as an empty
        // string. Where the file cannot be opened the list is simply empty.
        if (c == 0) {
            Args.push_back(Current);
            Current.clear();
        } else {
            Current += static_cast<char>(c);
        }
    }
    std::fclose(File);
    return Args;
}

std::string LocalDateTime() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    // The pattern gives 19 characters plus the terminator, which fits in 32 bytes.
    char Text[32];
    std::strftime(Text, sizeof Text, "%Y-%m-%d_%H-%M-%S", &Local);
    return Text;
}

void TakeRequestedScreenshot() {
    // Cleared before the capture starts, so a failed capture is not tried again on the next frame.
    ScreenshotPending = false;
    const std::string Name = ScreenshotName(MapDumpPending, LocalDateTime(), GameTime);
    PlaySfx(sndShutter);
    FadeEffectKind = ScreenshotFlashKind;
    FadeEffectLevel = 1000;
    FadeEffectRate = 5;
    BeginCapture(Name);
    bool Saved;
    if (MapDumpPending) {
        Saved = TakeScreenshot(Name, 1, 1);
        // The second map image is taken only when the land colours are kept at full resolution. If
        // the first image fails, it is skipped and Saved stays false.
        if (Saved && (QualityFlags & rqHalfColourMap) == 0) Saved = TakeScreenshot(Name, 1, 2);
    } else {
        Saved = TakeScreenshot(Name, 1, 0);
    }
    // Success is announced once the writer threads have written every file of the capture.
    EndCapture(Saved);
    if (!Saved) {
        ConsoleWriteLine("Screenshot failed.");
        AddChatLine("\x05screen capture failed (lack of memory or write permissions)");
    }
}

void StartGame() {
    UseDefaultBinds();
    if (LandBorderActive) RemoveWeaponsUnusableWithBorder();
    if (!(WorldEdge == weSea && Theme == "Underwater")) AddClouds();
    AddFlakes();
    // The position of this call matters: moving a step that draws random numbers across it changes
    // which sequence that step draws from, and the hedgehogs and starting gears are placed below
    // it.
    SeedRandom(Seed, false);
    LoadSpriteImages();
    StoreLoad(false);
    ExecuteCommand("sendlanddigest", true);
    // Leaves EngineState at esGameStart; EventLoop then ends because NoFatalError is false.
    if (!NoFatalError) return;
    PlaceHedgehogsOnLand();
    PlaceStartingGears();
    InitWorld();
    BeginWorldView();
    ReleaseAllKeys();
    if (RunMode == rmSavedGame) SetSoundEnabled(false);
    FinishLoadingProgress();
    StartThemeMusic();
    ApplyZoom(ZoomNow);
    CallScriptHook("onGameStart");
    PickRandomHogIdleFrames();
    for (int32_t i = 0; i < TeamsCount; ++i) HighestTeamHealth = TeamSlots[i]->TotalHealth;
    RefreshAllTeamHealth();
    // Set last, since from here on HandleEvent lets keys and mouse buttons through to the game and
    // the next FrameStep draws and advances it.
    EngineState = esRunning;
}

void HandleWindowEvent(const SDL_WindowEvent& Event) {
    switch (Event.event) {
        case SDL_WINDOWEVENT_RESIZED:
            NoteWindowResize(Event.data1, Event.data2);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Read only when the delayed resize is applied, so this event may come before or after
            // the resize event it belongs to, as long as it arrives within the delay.
            WindowMaximized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            WindowMaximized = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            WindowFocused = true;
            HandleFocusChange();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            WindowFocused = false;
            HandleFocusChange();
            break;
        default:
            break;
    }
}

// One event of the pass; true when it asks the loop to end.
bool HandleEvent(const SDL_Event& Event, bool& WheelUsed) {
    switch (Event.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(Event.window);
            break;
        case SDL_KEYDOWN:
            // An open chat input takes key presses in whatever state the engine is. Otherwise they
            // reach the game from esRunning on, a test that relies on the order in which the
            // engine states are declared.
            if (ChatInputOpen)
                HandleChatKey(Event);
            else if (EngineState >= esRunning)
                HandleKey(Event.key.keysym.scancode, true);
            break;
        case SDL_KEYUP:
            if (!ChatInputOpen && EngineState >= esRunning) HandleKey(Event.key.keysym.scancode, false);
            break;
        case SDL_TEXTINPUT:
            if (ChatInputOpen) HandleChatTextInput(Event);
            break;
        case SDL_MOUSEMOTION:
            HandleMouseMotion(Event.motion.xrel, Event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // While the quit question is open, pressing a mouse button confirms it instead of
            // acting in the game.
            if (EngineState == esQuitAsked)
                ExecuteCommand("quit", true);
            else if (EngineState >= esRunning)
                HandleMouseButton(Event, true);
            break;
        case SDL_MOUSEBUTTONUP:
            if (EngineState >= esRunning) HandleMouseButton(Event, false);
            break;
        case SDL_MOUSEWHEEL:
            HandleMouseWheel(Event.wheel.y);
            // A wheel turn has no release event of its own. EventLoop releases the wheel keys on
            // the first pass that sees no wheel event.
            WheelUsed = true;
            break;
        case SDL_CONTROLLERAXISMOTION:
            HandleControllerAxis(Event.caxis.which, Event.caxis.axis, Event.caxis.value);
            break;
        case SDL_JOYHATMOTION:
            HandleControllerHat(Event.jhat.which, Event.jhat.hat, Event.jhat.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            HandleControllerButton(Event.cbutton.which, Event.cbutton.button, true);
            break;
        case SDL_CONTROLLERBUTTONUP:
            HandleControllerButton(Event.cbutton.which, Event.cbutton.button, false);
            break;
        default:
            break;
    }
    return false;
}

}  // namespace

std::string ScreenshotName(bool MapDump, std::string_view DateTime, uint32_t Ticks) {
    // With MapDump false, DateTime "D" and Ticks 1500 the result is "/Screenshots/zb_D1500". The
    // game time keeps two captures within one second apart if the game has advanced between them.
    std::string Name = MapDump ? "/Screenshots/mapdump_" : "/Screenshots/zb_";
    Name.append(DateTime);
    Name += std::to_string(Ticks);
    return Name;
}

void NoteWindowResize(int32_t Width, int32_t Height) {
    // Integer division drops the odd pixel: 801 x 601 becomes 800 x 600 before the minimum is
    // applied.
    const int32_t EvenWidth = Width / 2 * 2, EvenHeight = Height / 2 * 2;
    PendingWindowWidth = EvenWidth > MinWindowWidth ? EvenWidth : MinWindowWidth;
    PendingWindowHeight = EvenHeight > MinWindowHeight ? EvenHeight : MinWindowHeight;
    // Each further event moves the due time on, so dragging a window edge causes one resize at the
    // end. At clock 10000 the due time is 10500, and the resize waits until the clock has passed
    // that value.
    ResizeDueAt = WallClockTicks + ResizeDelayMs;
}

void ApplyPendingResize() {
    // A due time of zero means that no resize is waiting.
    if (ResizeDueAt == 0 || ResizeDueAt >= WallClockTicks) return;
    if (PendingWindowWidth == ScreenWidth && PendingWindowHeight == ScreenHeight) return;
    ResizeDueAt = 0;
    WindowWidth = ScreenWidth = PendingWindowWidth;
    WindowHeight = ScreenHeight = PendingWindowHeight;
    // The same command with which GameMain opens the window, given the current mode again; the new
    // sizes are stored before it runs.
    ExecuteCommand(FullscreenOn ? "fullscr 1" : "fullscr 0", true);
    const std::string Size = std::to_string(ScreenWidth) + " x " + std::to_string(ScreenHeight);
    ConsoleWriteLine("window resize: " + Size + (WindowMaximized ? " (maximized)" : ""));
    RunScreenResize();
    UpdateHudMetrics();
    ApplyZoom(ZoomTarget);
    // An 800 x 600 maximised window is reported as "W800x600M", without the "M" when it is not
    // maximised.
    PostIpcMessage("W" + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) +
                   (WindowMaximized ? "M" : ""));
}

void GameMain() {
    ConsoleWriteLine("Zanbor engine " + std::string(EngineVersion) + " with protocol #" +
                     std::to_string(ProtocolVersion));
    LogLine("Prefix: \"" + DataPrefix + "\"");
    LogLine("UserPrefix: \"" + UserPrefix + "\"");
    if (!OverlayPrefix.empty()) LogLine("OverlayPrefix: \"" + OverlayPrefix + "\"");
    const std::vector<std::string> Args = ProcessArguments();
    for (size_t i = 0; i < Args.size(); ++i) LogLine(std::to_string(i) + ": " + Args[i]);

    ConsoleWrite("Init SDL... ");
    // Headless mode skips the SDL and SDL_ttf start-up through the short-circuit, yet still prints
    // "ok" here.
    if (!HeadlessMode && !EnsureSDL(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) >= 0, "SDL_Init")) return;
    ConsoleWriteLine("ok");
    if (!HeadlessMode) {
        ConsoleWrite("Init SDL_ttf... ");
        if (!EnsureSDL(TTF_Init() != -1, "TTF_Init")) return;
        ConsoleWriteLine("ok");
    }
    if (!NoFatalError) return;

    SDL_ShowCursor(0);
    if (RunMode == rmVideoRecord)
        CreateHiddenWindow();
    else
        ExecuteCommand(FullscreenOn ? "fullscr 1" : "fullscr 0", true);
    InitControllers();
    InitKeyNames();
    LoadLocale(LocaleFileName);
    ConsoleWriteLine("Getting game config...");
    LoadFonts();
    DrawLoadingProgress();
    LoadDefaultClanColors("/Config/settings.ini");
    if (!NoFatalError) return;

    // The order of the tests sets the priority: a Lua test wins over a record file, and the front
    // end supplies the configuration only when neither is given.
    if (LuaTestMode) {
        ExecuteCommand("script " + LuaTestFile, true);
    } else if (!DemoFileName.empty()) {
        ReplayRecordFile(DemoFileName);
        // The recorder tells the front end that started it how far the video has come.
        if (RunMode == rmVideoRecord && IpcPort != 0 && NoFatalError) ConnectFrontEnd();
    } else {
        ConnectFrontEnd();
        if (NoFatalError) PostIpcAndWaitPong("C");
    }
    if (!NoFatalError) return;

    RunGameInit();
    SendUnstampedMessage("eproto " + std::to_string(ProtocolVersion));
    SetUpTeamsForGame();
    AttachAmmoStoresToHogs();
    // Sound is switched off before the audio is opened, so a recording run never opens it with
    // sound on.
    if (RunMode == rmVideoRecord) SetSoundEnabled(false);
    OpenAudio();
    ConfigPhaseOpen = false;
    // Both bits must be set, which makes 3. With the seed alone the value is 1, and the run stops
    // with "flags = 1" in the message.
    if (!Ensure(GameParamFlags == gpfNeededForGame,
                "Some parameters not set (flags = " + std::to_string(GameParamFlags) + ")"))
        return;
    // Ensure answers only for its own condition; this catches a fatal error from the steps since
    // the configuration was read.
    if (!NoFatalError) return;
    if (RunMode == rmVideoRecord)
        VideoRecordLoop();
    else
        EventLoop();
}

void EventLoop() {
    uint32_t Previous = SDL_GetTicks();
    bool Quit = false;
    while (!Quit && NoFatalError) {
        SDL_PumpEvents();
        bool WheelUsed = false;
        SDL_Event Event;
        // The queue is emptied even after a quit event, so the events behind it are still handled.
        while (SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            if (HandleEvent(Event, WheelUsed)) Quit = true;
        if (!WheelUsed) ReleaseWheelKeys();
        if (CursorMoveX != 0 || CursorMoveY != 0) MoveCursorBy(CursorMoveX, CursorMoveY);
        ApplyPendingResize();
        const uint32_t Now = SDL_GetTicks();
        // With an interval of 20 and Previous at 1000, a pass at 1012 sleeps one millisecond and
        // goes round again, so input and the socket are served between frames. A pass at 1023 runs
        // one frame with a lag of 23 and sets Previous to 1023: lost time goes into the lag, not
        // into extra frames.
        if (Previous + static_cast<uint32_t>(FrameIntervalMs) > Now) {
            SDL_Delay(1);
        } else {
            // Skipped once a quit was asked for, as the step's result would otherwise overwrite
            // it.
            if (!Quit) Quit = FrameStep(Now - Previous);
            Previous = Now;
        }
        PollIpcSocket();
    }
}

bool FrameStep(uint32_t Lag) {
    WallClockTicks += Lag;
    bool Result = false;
    switch (EngineState) {
        case esLandGeneration:
            // The tiles, the texture and the AI grid are set up after the land has been generated.
            // This state and the next take one whole call each.
            GenerateLand();
            InitLandTiles();
            UpdateLandTexture(0, LAND_WIDTH, 0, LAND_HEIGHT, false);
            InitAIGrid();
            EngineState = esGameStart;
            break;
        case esGameStart:
            StartGame();
            break;
        case esRunning:
        case esQuitAsked:
            // A flash left from the previous screenshot is stopped before drawing, so that it does
            // not show in the new capture.
            if (ScreenshotPending && FadeEffectKind == static_cast<int32_t>(ScreenshotFlashKind)) FadeEffectKind = 0;
            // Drawn before the game advances, so the frame shows the game as the previous step
            // left it.
            if (!HeadlessMode) RenderWorld(Lag);
            AdvanceGameTicks(static_cast<int32_t>(Lag));
            if (!HeadlessMode) StepVisualGears(Lag);
            break;
        default:
            // A state without a case here, esExit among them, ends the loop.
            Result = true;
            break;
    }
    if (!HeadlessMode) SwapBuffers();
    if (DemoPreRecording) SaveCameraRecord();
    if (ScreenshotPending) TakeRequestedScreenshot();
    PollScreenshotWriters();
    return Result;
}

void VideoRecordLoop() {
    if (!BeginVideoRecording()) return;
    // The first call generates the land and the second starts the game. A lag of zero leaves
    // WallClockTicks unchanged.
    FrameStep(0);
    FrameStep(0);
    uint32_t RealMs = 0, Ticks = 0;
    if (!ReadCameraRecord(RealMs, Ticks)) return;
    VideoCatchUpTick = true;
    // The first camera record says where the video begins. If its Ticks is 5000, the game runs
    // 5000 ticks in one go, with no frame drawn or written.
    AdvanceGameTicks(static_cast<int32_t>(Ticks));
    VideoCatchUpTick = false;
    uint32_t PrevRealMs = 0, PrevTicks = Ticks;
    while (NoFatalError && ReadCameraRecord(RealMs, Ticks)) {
        PollIpcSocket();
        // The clock follows the recorded time, so slow drawing or encoding does not change the
        // video's timing.
        WallClockTicks = RealMs;
        // Each record gives one frame and Ticks counts from the start: after 5000, a record with
        // 5040 advances the game by 40. Unlike in FrameStep, the game advances before it is drawn.
        AdvanceGameTicks(static_cast<int32_t>(Ticks - PrevTicks));
        // Tested before drawing, so no frame is written once the game has ended.
        if (EngineState == esExit) break;
        StepVisualGears(RealMs - PrevRealMs);
        RenderWorld(RealMs - PrevRealMs);
        WriteVideoFrame();
        PrevRealMs = RealMs;
        PrevTicks = Ticks;
    }
    StopVideoRecording();
}
