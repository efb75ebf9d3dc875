// The script sandbox: instruction budget, memory limit and the collector's bounds.
#include "scripting/lua_sandbox.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <lua.hpp>
#include <string>

namespace {

// Instructions between two runs of the count hook while a call is within its budget.
constexpr int HookInterval = 1000;
// A full collection costs about as much as this many instructions per byte held.
constexpr size_t CollectionBytesPerInstruction = 4;
// Pause and step multiplier (percent) a script may set: a collector that runs a whole cycle at
// every allocation would make each allocation cost as much as the whole heap.
constexpr int MinCollectorPercent = 100, MaxCollectorPercent = 1000;

uint64_t InstructionBudget = DefaultScriptInstructionBudget;
size_t MemoryLimit = DefaultScriptMemoryLimit;

size_t MemoryInUse = 0;
// Calls into Lua now running, and how many API functions run inside the innermost one.
int32_t CallDepth = 0;
int32_t EngineDepth = 0;
uint64_t InstructionsUsed = 0;
std::string CallName;
bool Stopped = false;

// Scripts are limited while one of their calls runs and no API function is at work.
bool LimitApplies() {
    return CallDepth > 0 && EngineDepth == 0;
}

void* LimitedAlloc(void*, void* Block, size_t OldSize, size_t NewSize) {
    if (NewSize == 0) {
        std::free(Block);
        MemoryInUse -= OldSize;
        return nullptr;
    }
    if (NewSize > OldSize && LimitApplies() && MemoryInUse + (NewSize - OldSize) > MemoryLimit) {
        Stopped = true;
        return nullptr;  // Lua raises its memory error
    }
    void* Grown = std::realloc(Block, NewSize);
    if (Grown != nullptr) MemoryInUse = MemoryInUse - OldSize + NewSize;
    return Grown;
}

[[noreturn]] void RaiseBudgetError(lua_State* L);

void CountHook(lua_State* L, lua_Debug*) {
    if (CallDepth == 0) return;
    InstructionsUsed += static_cast<uint64_t>(lua_gethookcount(L));
    if (InstructionsUsed > InstructionBudget) RaiseBudgetError(L);
    // A thread that ran out once counts every instruction; back within a budget it is cheap again.
    if (lua_gethookcount(L) != HookInterval) lua_sethook(L, CountHook, LUA_MASKCOUNT, HookInterval);
}

void RaiseBudgetError(lua_State* L) {
    Stopped = true;
    // From now on every instruction of this thread raises again, so a script that catches the
    // error with pcall cannot go on looping until the call returns to the engine.
    lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
    lua_pushfstring(L, "instruction budget exceeded in %s", CallName.c_str());
    lua_error(L);
    std::abort();  // lua_error does not return
}

// The API functions' bodies, found by the number each closure keeps.
constexpr size_t MaxApiFunctions = 256;
std::array<lua_CFunction, MaxApiFunctions> ApiBodies{};
size_t ApiBodyCount = 0;

// Engine code between the script and the API function's C body.
int ApiTrampoline(lua_State* L) {
    const lua_CFunction F = ApiBodies[static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(1)))];
    ++EngineDepth;
    int Results = F(L);
    --EngineDepth;
    if (Results == 0) {
        Results = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
        for (int I = 0; I < Results; ++I) lua_pushnil(L);
    }
    return Results;
}

int SandboxedCollectGarbage(lua_State* L) {
    static const char* const Options[] = {"stop", "restart",  "collect",    "count",
                                          "step", "setpause", "setstepmul", nullptr};
    static const int Codes[] = {LUA_GCSTOP, LUA_GCRESTART,  LUA_GCCOLLECT,   LUA_GCCOUNT,
                                LUA_GCSTEP, LUA_GCSETPAUSE, LUA_GCSETSTEPMUL};
    const int Option = Codes[luaL_checkoption(L, 1, "collect", Options)];
    int Data = luaL_optint(L, 2, 0);
    if (Option == LUA_GCCOLLECT || Option == LUA_GCSTEP)
        ChargeScriptWork(L, MemoryInUse / CollectionBytesPerInstruction);
    if (Option == LUA_GCSETPAUSE || Option == LUA_GCSETSTEPMUL)
        Data = std::clamp(Data, MinCollectorPercent, MaxCollectorPercent);
    const int Result = lua_gc(L, Option, Data);
    switch (Option) {
        case LUA_GCCOUNT:
            lua_pushnumber(L, Result + (static_cast<lua_Number>(lua_gc(L, LUA_GCCOUNTB, 0)) / 1024));
            return 1;
        case LUA_GCSTEP:
            lua_pushboolean(L, Result);
            return 1;
        default:
            lua_pushnumber(L, Result);
            return 1;
    }
}

}  // namespace

lua_State* NewSandboxedLuaState() {
    MemoryInUse = 0;
    CallDepth = EngineDepth = 0;
    InstructionsUsed = 0;
    Stopped = false;
    lua_State* L = lua_newstate(LimitedAlloc, nullptr);
    if (L != nullptr) lua_sethook(L, CountHook, LUA_MASKCOUNT, HookInterval);
    return L;
}

void FreeSandboxAccounting() {
    MemoryInUse = 0;
    CallDepth = EngineDepth = 0;
    CallName.clear();
}

void SetScriptLimits(uint64_t Instructions, size_t Memory) {
    InstructionBudget = Instructions;
    MemoryLimit = Memory;
}

size_t ScriptMemoryInUse() {
    return MemoryInUse;
}

TScriptCall::TScriptCall(std::string_view Name) : SavedEngineDepth(EngineDepth) {
    if (CallDepth++ == 0) {
        InstructionsUsed = 0;
        CallName.assign(Name);
        Stopped = false;
    }
    EngineDepth = 0;
}

TScriptCall::~TScriptCall() {
    EngineDepth = SavedEngineDepth;
    --CallDepth;
}

void ChargeScriptWork(lua_State* L, uint64_t Steps) {
    if (CallDepth == 0) return;
    InstructionsUsed += Steps;
    if (InstructionsUsed > InstructionBudget) RaiseBudgetError(L);
}

bool SandboxStoppedScript() {
    return Stopped;
}

void ClearSandboxStop() {
    Stopped = false;
}

void RegisterApiFunction(lua_State* L, std::string_view Name, lua_CFunction F, int NilResults) {
    size_t Index = 0;
    while (Index < ApiBodyCount && ApiBodies[Index] != F) ++Index;
    if (Index == ApiBodyCount) {
        if (ApiBodyCount == MaxApiFunctions) std::abort();  // the table is sized for the API
        ApiBodies[ApiBodyCount++] = F;
    }
    lua_pushlstring(L, Name.data(), Name.size());
    lua_pushinteger(L, static_cast<lua_Integer>(Index));
    lua_pushinteger(L, NilResults);
    lua_pushcclosure(L, ApiTrampoline, 2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

void OpenSandboxedCollector(lua_State* L) {
    lua_pushliteral(L, "collectgarbage");
    lua_pushcfunction(L, SandboxedCollectGarbage);
    lua_rawset(L, LUA_GLOBALSINDEX);
}
