// Program entry: start-up, the run modes and the one fixed order in which every module of the
// engine is initialised and freed.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>

#include "core/errors.h"  // the exit codes

// The program body: start-up, command line, the run the command line chose; returns the
// process's exit code.
int EngineMain(int argc, char** argv);
// The first defaults, before the command line is read.
void EarlyInit();
// Installed as the handler of exceptions nothing catches: reports the exception and the call
// stack as console lines, then ends the process with exit code 217 without freeing modules.
[[noreturn]] void DumpUnhandledException();
// The engine's modules, in the order they start. Each is one row of the module table (entry.cpp):
// its name, its init and its free. Start walks the rows forwards, release walks them backwards,
// so every module is released in mirror order of its start and a new module is one new row.
enum TModule : uint8_t {
    // Every run, land previews included
    modDataLayer,
    modLog,
    modVariables,
    modImages,
    modCommands,
    modCommandHandlers,
    modLand,
    modDrawnLand,
    modLandGenMaze,
    modLink,  // from here on the "fatal" command exists
    modScripting,
    // Game runs only
    modSDL,
    modTextures,
    modVideoRec,
    modAI,
    modAIMisc,
    modAmmo,
    modCaptions,
    modChat,
    modCollisions,
    modGears,
    modGearSteps,
    modHedgehogs,
    modGameFlow,
    modGearUtils,
    modMortar,
    modInput,
    modPixelFormat,
    modWindow,
    modSound,
    modStats,
    modStore,
    modLabels,
    modRender,
    modLandTiles,
    modLandTextures,
    modTeams,
    modVisualGears,
    modVisualGearSteps,
    modCamera,
    modHud,
    modWorld,
    modCount
};
// The first module that only a game run starts.
inline constexpr TModule FirstGameOnlyModule = modSDL;

struct TModuleRow {
    TModule Module;
    const char* Name;
    void (*Init)();  // null: the module has nothing to set up at start
    void (*Free)();  // null: the module holds nothing to release
    // Released on the fatal path too, which otherwise ends the process without freeing modules.
    bool FreedOnFatalExit;
};
// The module table, indexed by TModule.
extern const std::array<TModuleRow, modCount> ModuleTable;

// A choice of modules, for the run kinds and for tests that bring up only what they exercise.
using TModuleSet = std::bitset<modCount>;
TModuleSet ModuleSet(std::initializer_list<TModule> Modules);
// Every module of a land preview (Complete false) or of a game (Complete true).
TModuleSet RunModules(bool Complete);

// Starts the chosen modules in table order / releases them in reverse table order.
void InitModules(const TModuleSet& Which);
void FreeModules(const TModuleSet& Which);
inline void InitModules(std::initializer_list<TModule> Modules) {
    InitModules(ModuleSet(Modules));
}
inline void FreeModules(std::initializer_list<TModule> Modules) {
    FreeModules(ModuleSet(Modules));
}
// The modules of a run: InitModules(RunModules(Complete)); Complete is false for a land preview.
// Freeing a game's modules is announced with "Freeing resources...".
void InitAllModules(bool Complete);
void FreeAllModules(bool Complete);
// A full game: InitAllModules(true), GameMain, FreeAllModules(true).
void RunGame();
// The land preview for the front end.
void LandPreviewMode();
