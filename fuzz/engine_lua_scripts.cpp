// Fuzzes the script host with arbitrary text: as a game script through the checksumming loader,
// as a locale data file through the data reader, or as a chat input line; whatever loads then
// runs in the sandbox and calls the API with whatever values it makes, and a few hooks are
// raised. A fatal report ("Script not found" from ZanborScriptLoad) returns through the shared
// fuzz entry; a script that runs too long and a Lua panic throw back here; each input starts a
// fresh state. A crash, a sanitizer report or a hang is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/variables.h"
#include "engine_fatal_return.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"

namespace {

struct TFuzzStop {};

// Instructions (in hundreds) a script may run per input, and the memory it may hold.
constexpr size_t InstructionBudget = 20000;
constexpr size_t MemoryCap = size_t(64) << 20;

size_t Instructions = 0;
size_t MemoryUsed = 0;

int PanicThrows(lua_State*) {
    throw TFuzzStop{};
}

void CountHook(lua_State*, lua_Debug*) {
    if (++Instructions > InstructionBudget) throw TFuzzStop{};
}

void* CappedAlloc(void*, void* Block, size_t OldSize, size_t NewSize) {
    if (NewSize == 0) {
        std::free(Block);
        MemoryUsed -= OldSize;
        return nullptr;
    }
    if (NewSize > OldSize && MemoryUsed + (NewSize - OldSize) > MemoryCap) return nullptr;
    void* Grown = std::realloc(Block, NewSize);
    if (Grown != nullptr) MemoryUsed = MemoryUsed - OldSize + NewSize;
    return Grown;
}

void WriteDataFile(std::string_view Path, std::string_view Text) {
    const PDataFile File = OpenDataFileForWrite(Path);
    if (File == nullptr) return;
    WriteDataBytes(File, Text.data(), Text.size());
    CloseDataFile(File);
}

void InitOnce() {
    static bool Done = false;
    if (Done) return;
    Done = true;
    // In memory where that is possible: a file is written for every input.
    const std::string Base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string DataDir = Base + "/zb_fuzz_lua_data_XXXXXX", UserDir = Base + "/zb_fuzz_lua_user_XXXXXX";
    if (mkdtemp(DataDir.data()) == nullptr || mkdtemp(UserDir.data()) == nullptr) std::abort();
    PreInitVariables();
    DataPrefix = DataDir;
    UserPrefix = UserDir;
    // The land module starts with no land, as a game does until its land is built.
    InitModules({modDataLayer, modVariables, modCommands, modLand});
    MakeDataDir("Locale");
    RegisterFatalReturn();  // the command registry was started afresh
}

void FreshState() {
    InitModules({modScripting});
    if (LuaState == nullptr) std::abort();
    lua_atpanic(LuaState, PanicThrows);
    MemoryUsed = static_cast<size_t>(lua_gc(LuaState, LUA_GCCOUNT, 0)) * 1024 +
                 static_cast<size_t>(lua_gc(LuaState, LUA_GCCOUNTB, 0));
    lua_setallocf(LuaState, CappedAlloc, nullptr);
    Instructions = 0;
    lua_sethook(LuaState, CountHook, LUA_MASKCOUNT, 100);
}

}  // namespace

void FuzzEngineInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) return;
    InitOnce();
    FreshState();
    const std::string_view Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    RunCatchingFatal([&] {
        try {
            switch (Data[0] % 3) {
                case 0:
                    WriteDataFile("fuzz.lua", Text);
                    LoadScript("fuzz.lua", false);
                    break;
                case 1:
                    WriteDataFile("Locale/fuzz.lua", Text);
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
        } catch (const TFuzzStop&) {
            // Stopped by the budget or a Lua panic.
        }
    });
    // The state goes with the input that made it, a fatal report's included: what an input
    // allocates it frees, so the fuzzer has no leak to look for after it.
    FreeModules({modScripting});
}
