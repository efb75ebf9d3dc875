// Fuzzes the incoming link stream message by message, without building a land or playing: the
// stream cutter and its length checks, the control messages, the configuration commands that
// "e" messages run (teams, hedgehogs, ammo, schemes, seed, map and theme names, scripts) with the
// checks that close the configuration phase, then the queue of stamped moves run tick by tick.
// The engine is started once, as a game run starts it; each input then gets fresh copies of the
// modules its messages can change, so that thousands of inputs run per second where the record
// target (engine_record_games) plays a few whole games. A bad message ends the engine through its
// fatal path, which comes back here as a return, so a crash, a sanitizer report or a hang is a
// finding and a refused message is not.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <lua.hpp>
#include <string>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/link_in.h"
#include "core/locale.h"
#include "core/variables.h"
#include "engine_data_folder.h"
#include "engine_fatal_return.h"
#include "presentation/fonts.h"
#include "presentation/keys.h"
#include "presentation/store.h"
#include "scripting/hooks.h"
#include "scripting/lua_host.h"
#include "world/ammo.h"
#include "world/teams.h"

namespace {

// Queue passes one input may take: each pass runs what is due and jumps to the next stamp.
constexpr int32_t MaxQueuePasses = 100000;

// The commands that queued moves run act on the hedgehog whose turn it is; without a land there
// is no game and no such hedgehog, so while the queue runs they only count as run. The record
// target runs them in real games.
void GameCommandRan(std::string&) {}

constexpr const char* QueuedGameCommands[] = {
    "+left",   "-left",    "+right",   "-right", "+up",     "+down",    "-up",      "-down",    "+attack",
    "-attack", "+precise", "-precise", "hjump",  "ljump",   "switch",   "skip",     "timer",    "setweap",
    "slot",    "taunt",    "gencmd",   "hogsay", "chatmsg", "teamgone", "teamback", "spectate", "forcequit"};

// The modules a stream can change: settings, commands, the queue, teams, hedgehogs, ammo, voices
// and what the game start reads of them, all cheap to start. Each input starts them afresh and
// frees them. The script host is the costliest to start, and only a stream that loads a script
// or hands one a parameter changes it, so it is started again only after such an input; the data
// layer only after an input that left a file open. There is no log file: its lines are still
// made, not written.
TModuleSet InputModules() {
    TModuleSet Set = RunModules(true);
    for (TModule Kept : {modDataLayer, modLog, modScripting, modSDL}) Set.reset(Kept);
    return Set;
}

std::filesystem::path UserFolderPath() {
    const std::filesystem::path Base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return Base / ("zb_fuzz_stream_" + std::to_string(getpid()));
}

// The run's settings, as a game that replays a record file has them.
void SetRunSettings() {
    PreInitVariables();
    DataPrefix = ZB_DATA_DIR;
    UserPrefix = UserFolderPath().string();
    HeadlessMode = true;
    RunMode = rmDemo;
}

// What a game run reads before the stream and no message changes: the key names and the locale.
void StartEngineOnce() {
    static bool Started = false;
    if (Started) return;
    Started = true;
    SetRunSettings();
    std::filesystem::create_directories(UserFolderPath());
    std::atexit([] {
        std::error_code Ignored;
        std::filesystem::remove_all(UserFolderPath(), Ignored);
    });
    TModuleSet Modules = RunModules(true);
    Modules.reset(modLog);
    InitModules(Modules);
    RegisterFatalReturn();
    RunCatchingFatal([] {
        InitKeyNames();
        LoadLocale(LocaleFileName);
    });
    FreeModules(InputModules());
}

// The kept modules the last input changed: freed after it, started again before the next input.
TModuleSet KeptDown;

// The memory the script host holds: anything a stream leaves in it (a script, a global) shows.
size_t ScriptMemory() {
    if (LuaState == nullptr) return 0;
    return static_cast<size_t>(lua_gc(LuaState, LUA_GCCOUNT, 0)) * 1024 +
           static_cast<size_t>(lua_gc(LuaState, LUA_GCCOUNTB, 0));
}

void FeedStream(const uint8_t* Data, size_t Size) {
    // Fed in pieces of varying size, as a file or a socket delivers them.
    std::string Buffer;
    size_t Pos = 0, Piece = 1;
    while (Pos < Size && NoFatalError) {
        const size_t Len = Piece < Size - Pos ? Piece : Size - Pos;
        CutIpcMessages(Buffer, Data + Pos, Len, "fuzz");
        Pos += Len;
        Piece = Piece * 3 % 97 + 1;
    }
}

// The configuration phase of the game routine up to its closing check, then the queue.
void ConfigureAndRunQueue(const uint8_t* Data, size_t Size) {
    LoadDefaultClanColors("/Config/settings.ini");
    FeedStream(Data, Size);
    if (!NoFatalError) return;
    RunGameInit();
    SetUpTeamsForGame();
    AttachAmmoStoresToHogs();
    ConfigPhaseOpen = false;
    Ensure(GameParamFlags == gpfNeededForGame,
           "Some parameters not set (flags = " + std::to_string(GameParamFlags) + ")");
    for (const char* Name : QueuedGameCommands) RegisterCommand(Name, GameCommandRan, true);
    // Run the queue, jumping over the ticks where nothing is due.
    for (int32_t Pass = 0; Pass < MaxQueuePasses && IpcQueueHead != nullptr && NoFatalError; ++Pass) {
        RunQueuedCommands();
        if (IpcQueueHead == nullptr) break;
        const uint64_t Due = (static_cast<uint64_t>(hiTicks) << 16) + IpcQueueHead->Stamp;
        GameTime = Due > GameTime && Due <= 0xFFFFFFFFu ? static_cast<uint32_t>(Due) : GameTime + 1;
    }
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    StartEngineOnce();
    SetRunSettings();
    InitModules(KeptDown | InputModules());
    KeptDown.reset();
    RegisterFatalReturn();
    const size_t ScriptMemoryBefore = ScriptMemory();
    const int FreeDescriptor = LowestFreeDescriptor();
    RunCatchingFatal([&] { ConfigureAndRunQueue(Data, Size); });
    TModuleSet Release = InputModules();
    if (ScriptActive || ScriptMemory() != ScriptMemoryBefore) Release.set(modScripting);
    if (LowestFreeDescriptor() != FreeDescriptor) Release.set(modDataLayer);
    KeptDown = Release & ~InputModules();
    // A fatal report inside the freeing ends the input at the entry, like any other.
    FreeModules(Release);
}
