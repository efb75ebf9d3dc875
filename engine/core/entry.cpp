// Program entry: start-up, the choice of run, the module init and free order, and exit codes.
//
// The module order is part of the engine's contract: later modules read what earlier ones set
// (the log needs the data layer, the variables need the command line's quality flags, the
// "fatal" command exists only once the link module has registered it). The order lives in one
// table; release walks it backwards, so nothing is released while a module started after it
// still refers to it.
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
#include "core/cmd_interface.h"
#include "core/cmd_settings.h"
#include "core/cmd_turn.h"
#include "core/command_line.h"
#include "core/commands.h"
#include "core/data_layer.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/game.h"
#include "core/images.h"
#include "core/link.h"
#include "core/log.h"
#include "core/variables.h"
#include "gears/mortar.h"
#include "gears/step_table.h"
#include "presentation/camera.h"
#include "presentation/captions.h"
#include "presentation/chat.h"
#include "presentation/gl_setup.h"
#include "presentation/hud.h"
#include "presentation/input.h"
#include "presentation/labels.h"
#include "presentation/land_draw.h"
#include "presentation/render.h"
#include "presentation/screenshots.h"
#include "presentation/sound.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/video_rec.h"
#include "presentation/visual_gears.h"
#include "presentation/window.h"
#include "presentation/world_frame.h"
#include "scripting/lua_host.h"
#include "terrain/drawn_land.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/land_preview.h"
#include "terrain/land_tiles.h"
#include "terrain/maze_gen.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/gear_queries.h"
#include "world/gears.h"
#include "world/hedgehog.h"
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
    RegisterInterfaceCommands();
    RegisterInputCommands();
}

// The log is named after the run kind: a preview's log is apart from a game's.
bool StartingGame = true;

void StartDataLayer() {
    DataLayerInit(DataPrefix.c_str(), UserPrefix.c_str());
}
void StartLog() {
    OpenLogFile(StartingGame);
}

// Released on the fatal path: the process ends from inside the failing call, without the
// release order, and only these rows are finalised.
void FreeModulesOnFatalExit() {
    for (size_t i = ModuleTable.size(); i-- > 0;)
        if (ModuleTable[i].FreedOnFatalExit && ModuleTable[i].Free) ModuleTable[i].Free();
}

}  // namespace

// SDL itself is started by the game routine once the run knows it opens a window; it ends after
// every game module that used it.
constexpr std::array<TModuleRow, modCount> ModuleTable = {{
    {modDataLayer, "data layer", StartDataLayer, DataLayerFree, false},
    {modLog, "log", StartLog, CloseLogFile, false},
    {modVariables, "variables", InitVariables, FreeVariables, true},
    {modImages, "images", nullptr, FreeSpriteImages, false},
    {modCommands, "commands", InitCommandModule, FreeCommandModule, false},
    {modCommandHandlers, "command handlers", InitCommandHandlers, nullptr, false},
    {modLand, "land", InitLand, FreeLand, false},
    {modDrawnLand, "drawn land", InitDrawnLand, FreeDrawnLand, false},
    {modLandGenMaze, "maze generator", nullptr, FreeLandGenMaze, false},
    {modLink, "link", InitIpcModule, FreeIpcModule, false},
    {modScripting, "scripting", InitScripting, FreeScripting, false},
    {modSDL, "SDL", nullptr, SDL_Quit, false},
    {modTextures, "textures", InitTextureModule, FreeTextureModule, false},
    {modVideoRec, "video recording", InitVideoRecModule, FreeVideoRecModule, false},
    {modAI, "AI", InitAI, FreeAI, true},
    {modAIMisc, "AI helpers", InitAIMisc, FreeAIMisc, false},
    {modAmmo, "ammo", InitAmmoModule, FreeAmmoModule, false},
    {modCaptions, "captions", InitCaptionsModule, FreeCaptionsModule, false},
    {modChat, "chat", InitChatModule, FreeChatModule, false},
    {modCollisions, "collisions", InitCollisionModule, nullptr, false},
    {modGears, "gears", InitGearsModule, FreeGearsModule, false},
    {modGearSteps, "gear steps", InitGearStepTable, FreeGearStepTable, false},
    {modHedgehogs, "hedgehogs", InitHedgehogModule, nullptr, false},
    {modGameFlow, "game flow", InitGameFlowModule, nullptr, false},
    {modGearUtils, "gear utilities", InitGearUtilsModule, FinalizeGearUtilsModule, false},
    {modMortar, "mortar and kamikaze", InitMortarModule, nullptr, false},
    {modInput, "input", InitInputModule, FreeInputModule, false},
    {modPixelFormat, "pixel format", InitPixelFormat, FreePixelFormat, false},
    {modWindow, "window", InitWindowModule, FreeWindowModule, false},
    {modSound, "sound", InitSoundModule, FreeSoundModule, false},
    {modStats, "statistics", InitStatsModule, FreeStatsModule, false},
    {modStore, "store", InitStoreModule, FreeStoreModule, false},
    {modLabels, "labels", InitLabelsModule, FreeLabelsModule, false},
    {modRender, "render", InitRenderModule, FreeRenderModule, false},
    {modLandTiles, "land tiles", InitLandTilesModule, FreeLandTiles, false},
    {modLandTextures, "land textures", nullptr, FreeLandTileTextures, false},
    {modTeams, "teams", InitTeamsModule, FreeTeamsModule, false},
    {modVisualGears, "visual gears", InitVisualGearsModule, FreeVisualGearsModule, false},
    {modVisualGearSteps, "visual gear steps", InitVisualGearStepTable, nullptr, false},
    {modCamera, "camera", InitCameraModule, FreeCameraModule, false},
    {modHud, "HUD", InitHudModule, FreeHudTextures, false},
    {modWorld, "world", InitWorldModule, FreeWorldModule, false},
}};

constexpr bool RowsFollowTheModuleOrder() {
    for (size_t i = 0; i < ModuleTable.size(); ++i)
        if (ModuleTable[i].Module != i) return false;
    return true;
}
static_assert(RowsFollowTheModuleOrder(), "each row of the module table sits at its module's place");

TModuleSet ModuleSet(std::initializer_list<TModule> Modules) {
    TModuleSet Set;
    for (TModule M : Modules) Set.set(M);
    return Set;
}

TModuleSet RunModules(bool Complete) {
    TModuleSet Set;
    for (size_t i = 0; i < ModuleTable.size(); ++i) Set.set(i, Complete || i < FirstGameOnlyModule);
    return Set;
}

void InitModules(const TModuleSet& Which) {
    for (size_t i = 0; i < ModuleTable.size(); ++i)
        if (Which.test(i) && ModuleTable[i].Init) ModuleTable[i].Init();
}

void FreeModules(const TModuleSet& Which) {
    // The bot's think thread reads gears, teams and land, whose rows come after the AI's and are
    // freed before it: the thread ends before anything is freed.
    if (Which.test(modAI)) StopThinking();
    for (size_t i = ModuleTable.size(); i-- > 0;)
        if (Which.test(i) && ModuleTable[i].Free) ModuleTable[i].Free();
}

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
    FatalExitFinaliser = FreeModulesOnFatalExit;
    PreInitSound();
}

void InitAllModules(bool Complete) {
    StartingGame = Complete;
    InitModules(RunModules(Complete));
    StartingGame = true;
}

void FreeAllModules(bool Complete) {
    if (Complete) ConsoleWriteLine("Freeing resources...");
    FreeModules(RunModules(Complete));
}

namespace {

// The sample game's headless replay ends with a short result for the reader of the console.
void PrintSampleResult() {
    std::string Winners;
    for (int32_t t = 0; t < TeamsCount; ++t) {
        const TTeam& Team = *TeamSlots[size_t(t)];
        if (Team.Clan == nullptr || Team.Clan->TotalHealth <= 0) continue;
        Winners += (Winners.empty() ? "" : ", ") + Team.TeamName;
    }
    ConsoleWriteLine("Sample game: " + std::to_string(TurnChangeCount) + " turns, " + std::to_string(GameTime / 1000) +
                     "." + std::to_string(GameTime % 1000 / 100) + " s of game time");
    ConsoleWriteLine(GameOver && !Winners.empty() ? "Winner: " + Winners : std::string("No winner"));
}

}  // namespace

void RunGame() {
    InitAllModules(true);
    GameMain();
    if (SampleGameRun && HeadlessMode && NoFatalError) PrintSampleResult();
    FreeAllModules(true);
}

void LandPreviewMode() {
    InitAllModules(false);
    ConnectFrontEnd();
    if (NoFatalError) AwaitIpcPong();
    // A preview needs the seed and takes neither map nor theme.
    if (!Ensure(GameParamFlags == gpfNeededForPreview,
                "Some parameters not set (flags = " + std::to_string(GameParamFlags) + ")"))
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
