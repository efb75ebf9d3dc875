// Fuzzes the script host with arbitrary text: as a game script through the checksumming loader,
// as a locale data file through the data reader, or as a chat input line; whatever loads then
// runs in the engine's sandbox and calls the API with whatever values it makes, and a few hooks
// are raised. A fatal report ("Script not found" from ZanborScriptLoad) returns through the shared
// fuzz entry and a Lua panic throws back here. A crash, a sanitizer report or a hang is a finding.
//
// The sandbox runs with fuzzing limits (SetScriptLimits): a call into Lua may run 100,000
// instructions and scripts may hold 16 MiB, so that a script that loops or allocates until it is
// stopped costs about a millisecond. The engine starts once, as a game run starts it; each input
// then gets fresh copies of the modules a script can change through the API (settings, commands,
// teams, gears, ammo and the rest of a game's modules), and the script host is put back from its
// snapshot (engine_script_reset.h), or built anew after a fatal report or a panic, which unwind
// through Lua. The data layer is started again only after an input that left a file open.
#include <cstdint>
#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/entry.h"
#include "core/errors.h"
#include "core/variables.h"
#include "engine_data_folder.h"
#include "engine_fatal_return.h"
#include "engine_script_reset.h"
#include "scripting/hooks.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"
#include "scripting/lua_sandbox.h"
#include "scripting/script_load.h"

namespace {

constexpr uint64_t FuzzInstructionBudget = 100'000;
constexpr size_t FuzzMemoryLimit = size_t(16) << 20;

struct TLuaPanic {};

int PanicThrows(lua_State*) {
    throw TLuaPanic{};
}

// Every module of a game run but those kept: the data layer (started again only when an input
// left a file open), the log (none is written), the script host (put back from its snapshot) and
// SDL (nothing to start).
TModuleSet InputModules() {
    TModuleSet Set = RunModules(true);
    for (TModule Kept : {modDataLayer, modLog, modScripting, modSDL}) Set.reset(Kept);
    return Set;
}

// The kept modules the last input brought down: started again with the next input's.
TModuleSet KeptDown = ModuleSet({modDataLayer, modScripting});

void RunInput(uint8_t Mode, std::string_view Text) {
    switch (Mode % 3) {
        case 0:
            WriteFuzzFile(false, "fuzz.lua", Text);
            LoadScript("fuzz.lua", false);
            break;
        case 1:
            WriteFuzzFile(false, "Locale/fuzz.lua", Text);
            LoadScript("Locale/fuzz.lua", false);
            break;
        default:
            ParseLuaInput(Text);
            break;
    }
    ScriptActive = true;
    CallScriptHook("onGameTick");
    CallScriptHook4("onGearDamage", 1, INT32_MIN, INT32_MAX, -1);
    PullTickGlobals();
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return;
    static const bool LimitsSet = [] {
        SetScriptLimits(FuzzInstructionBudget, FuzzMemoryLimit);
        return true;
    }();
    (void)LimitsSet;
    // The run's settings, as a game without a window has them; the modules start from them.
    PreInitVariables();
    MakeFuzzFolders({"Locale"}, {});
    HeadlessMode = true;
    InitModules(KeptDown | InputModules());
    if (KeptDown.test(modScripting) && LuaState != nullptr) {
        lua_atpanic(LuaState, PanicThrows);
        TakeScriptSnapshot();
    }
    KeptDown.reset();
    RegisterFatalReturn();  // the command registry was started afresh
    const int FreeDescriptor = LowestFreeDescriptor();
    bool Panicked = false;
    const bool Fatal = RunCatchingFatal([&] {
        try {
            RunInput(Data[0], std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));
        } catch (const TLuaPanic&) {
            Panicked = true;
        }
    });
    if (Fatal || Panicked)
        KeptDown.set(modScripting);
    else
        RestoreScriptSnapshot();
    if (LowestFreeDescriptor() != FreeDescriptor) KeptDown.set(modDataLayer);
    // What an input allocates it frees (the script's garbage went with the snapshot's
    // collection), so the fuzzer has no leak to look for after it.
    FreeModules(InputModules() | KeptDown);
}
