// The sandbox every script runs in: a script comes from a map or mission a player may have
// downloaded, and must never crash, hang or exhaust the engine.
//
// - Every call from the engine into Lua (a hook, a main chunk, a chat line) gets an instruction
//   budget, counted by a count hook (so it is the same on every machine; time is never read).
//   Calls nested in it (a hook raised by an API function) share the outer call's budget. Work done
//   in C on a script's behalf (the pattern functions, a full collection) is charged to it too.
// - The state's allocator refuses to let scripts hold more than a memory limit.
// - Both overruns are Lua errors, reported like any script error; the game goes on.
//
// API functions run as engine code: the limit never refuses the little they allocate for their
// results, so they never stop half-way through with a Lua error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct lua_State;
using lua_CFunction = int (*)(lua_State*);

// Instructions one call into Lua may run. The heaviest script the project ships runs well under
// a million in one call; this is a hundred times that, a second or so of a script that does
// nothing but loop.
inline constexpr uint64_t DefaultScriptInstructionBudget = 100'000'000;
// What scripts may hold at once.
inline constexpr size_t DefaultScriptMemoryLimit = size_t(256) << 20;

// Creates a state with the limited allocator and the counting hook; null when none can be made.
lua_State* NewSandboxedLuaState();
// Forgets the closed state's accounting.
void FreeSandboxAccounting();

// The limits of the calls that start from now on (tests and the fuzzer use smaller ones).
void SetScriptLimits(uint64_t Instructions, size_t Memory);
// Bytes the state holds now.
size_t ScriptMemoryInUse();

// One call from the engine into Lua, for as long as it lives. The outermost one starts a fresh
// budget named after Name; a nested one shares it.
class TScriptCall {
  public:
    explicit TScriptCall(std::string_view Name);
    ~TScriptCall();
    TScriptCall(const TScriptCall&) = delete;
    TScriptCall& operator=(const TScriptCall&) = delete;

  private:
    int32_t SavedEngineDepth;
};

// Charges Steps of work done in C for the running script to its budget; raises the budget error
// (and does not return) once the budget is spent. Outside any call it charges nothing.
void ChargeScriptWork(lua_State* L, uint64_t Steps);
// Whether the last error raised in a call was the sandbox's own (budget or memory), which is
// reported even where a script's own errors are not.
bool SandboxStoppedScript();
void ClearSandboxStop();

// Registers F as the global Name, run as engine code; when F gives no results, the call gives
// NilResults nils.
void RegisterApiFunction(lua_State* L, std::string_view Name, lua_CFunction F, int NilResults);
// Replaces the base library's collectgarbage by one whose full collections are charged to the
// budget and whose pause and step multiplier stay in a range that keeps collection linear.
void OpenSandboxedCollector(lua_State* L);
