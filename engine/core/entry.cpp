// Program entry: start-up, the choice of run, the module init and free order, and exit codes.
//
// The module order is part of the engine's contract: later modules read what earlier ones set
// (the log needs the data layer, the variables need the command line's quality flags, the
// "fatal" command exists only once the link module has registered it), and the free order runs
// roughly backwards so nothing is released while another module still refers to it.
#include "core/entry.h"

#include <SDL.h>
#include <cxxabi.h>
#include <execinfo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "ai/driver.h"
#include "ai/targets.h"
#include "core/cmd_input.h"
#include "core/cmd_settings.h"
#include "core/cmd_turn.h"
#include "core/command_line.h"
#include "core/commands.h"
#include "core/data_layer.h"
#include "core/errors.h"
#include "core/game.h"
#include "core/link.h"
#include "core/log.h"
#include "core/variables.h"
#include "presentation/captions.h"
#include "presentation/chat.h"
#include "presentation/gl_setup.h"
#include "presentation/input.h"
#include "presentation/render.h"
#include "presentation/sound.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/video_rec.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "scripting/lua_host.h"
#include "terrain/drawn_land.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/land_preview.h"
#include "terrain/land_tiles.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/stats.h"
#include "world/teams.h"

namespace {

constexpr size_t LandPreviewBytes = LandPreviewSize;
constexpr int MaxBacktraceFrames = 64;

std::string HexAddress(const void* Address) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Address)));
    return buf;
}

std::string Demangle(const char* Name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(Name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(Name);
}

// Registration of the built-in console commands, family by family.
void InitCommandHandlers() {
    RegisterTurnCommands();
    RegisterSettingCommands();
    RegisterInputCommands();
    // The input and interface command families register here once their modules land.
}

}  // namespace

// The handler that runs when an exception escapes every catch: the report, then exit 217
// without freeing modules (their state may be what failed).
[[noreturn]] void DumpUnhandledException() {
    void* frames[MaxBacktraceFrames];
    const int frameCount = backtrace(frames, MaxBacktraceFrames);
    const void* address = frameCount > 0 ? frames[0] : nullptr;
    ConsoleWriteLine("An unhandled exception occurred at $" + HexAddress(address) + ":");

    std::exception_ptr current = std::current_exception();
    if (current) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            ConsoleWriteLine(Demangle(typeid(e).name()) + ": " + e.what());
        } catch (...) {
            const std::type_info* type = abi::__cxa_current_exception_type();
            ConsoleWriteLine("Exception object " + (type ? Demangle(type->name()) : std::string("(unknown)")) +
                             " is not of class Exception.");
        }
    } else {
        ConsoleWriteLine("Exception object (none) is not of class Exception.");
    }

    char** symbols = backtrace_symbols(frames, frameCount);
    for (int i = 0; i < frameCount; ++i)
        ConsoleWriteLine(symbols ? std::string(symbols[i]) : "$" + HexAddress(frames[i]));
    std::free(symbols);
    std::fflush(nullptr);
    std::_Exit(ecUnhandledException);
}

void EarlyInit() {
    NoFatalError = true;
    // Cosmetic randomness only; the game's own generator is seeded from the game's seed.
    std::srand(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    PreInitVariables();
    // The variables' finaliser runs however the process ends, the fatal path included.
    static bool finaliserSet = false;
    if (!finaliserSet) finaliserSet = std::atexit(FreeVariables) == 0;
    PreInitSound();
}

void InitAllModules(bool Complete) {
    DataLayerInit(DataPrefix.c_str(), UserPrefix.c_str());
    OpenLogFile(Complete);
    InitVariables();
    InitCommandModule();
    InitCommandHandlers();
    InitLand();
    InitDrawnLand();
    InitIpcModule();  // from here on the "fatal" command exists
    InitScripting();
    if (!Complete) return;

    InitTextureModule();
    InitVideoRecModule();
    InitAI();
    InitAIMisc();
    InitAmmoModule();
    InitCaptionsModule();
    InitChatModule();
    InitCollisionModule();
    InitGearsModule();
    InitGameFlowModule();
    InitInputModule();
    InitPixelFormat();
    InitSoundModule();
    InitStatsModule();
    InitStoreModule();
    InitRenderModule();
    InitTeamsModule();
    InitVisualGearsModule();
    InitVisualGearStepTable();
    InitWorldModule();
}

void FreeAllModules(bool Complete) {
    if (Complete) {
        ConsoleWriteLine("Freeing resources...");
        FreeAI();
        FreeAIGrid();
        FreeCaptionsModule();
        FreeWorldModule();
        FreeVisualGearsModule();
        FreeTeamsModule();
        FreeInputModule();
        FreeSoundModule();
        FreePixelFormat();
        FreeLandTiles();
        FreeGearsModule();
        FreeChatModule();
        FreeAmmoModule();
        FreeRenderModule();
        FreeStoreModule();
        FreeVideoRecModule();
        FreeTextureModule();
        // The store releases the window and its context; whatever it left goes here.
        if (SDLGLcontext) {
            SDL_GL_DeleteContext(SDLGLcontext);
            SDLGLcontext = nullptr;
        }
        if (MainWindow) {
            SDL_DestroyWindow(MainWindow);
            MainWindow = nullptr;
        }
        SDL_Quit();
    }
    FreeIpcModule();
    FreeLand();
    FreeDrawnLand();
    FreeCommandModule();
    CloseLogFile();
    DataLayerFree();
    FreeScripting();
}

void RunGame() {
    InitAllModules(true);
    GameMain();
    FreeAllModules(true);
}

void LandPreviewMode() {
    InitAllModules(false);
    ConnectFrontEnd();
    if (NoFatalError) AwaitIpcPong();
    // A preview needs the seed and takes neither map nor theme.
    if (CheckOrReport(GameParamFlags == 1, "Some parameters not set (flags = " + std::to_string(GameParamFlags) + ")",
                      true))
        return;
    RunPreviewInit();
    std::string preview(LandPreviewBytes, '\0');
    GenerateLandPreview(reinterpret_cast<uint8_t*>(preview.data()));
    ConsoleWriteLine("Sending preview...");
    WriteIpcBytes(preview.data(), preview.size());
    const uint8_t hogLimit = static_cast<uint8_t>(MapHogLimit & 0xFF);
    WriteIpcBytes(&hogLimit, 1);
    ConsoleWriteLine("Preview sent, disconnect");
    FreeAllModules(false);
}

int EngineMain(int argc, char** argv) {
    // Per-process DPI awareness is a call of one desktop system only; elsewhere there is none.
    std::set_terminate(DumpUnhandledException);
    EarlyInit();
    ReadProgramArguments(argc, argv);

    switch (RunMode) {
        case rmLandPreview:
            LandPreviewMode();
            break;
        case rmBadCommandLine:
        case rmInfoShown:
            break;
        default:
            RunGame();
            break;
    }

    if (RunMode == rmBadCommandLine) return ecBadCommandLine;
    if (LuaTestMode) {
        ConsoleWriteLine("WARNING: Lua test terminated before the test was properly finished with EndLuaTest()!");
        return ecLuaTestNoResult;
    }
    return ecNormal;
}
