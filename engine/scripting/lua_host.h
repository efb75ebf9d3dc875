// Lua host: the engine's one Lua state, the constants it publishes before any script runs, the
// registration of the API functions and the routines through which the engine reads and writes
// Lua globals. Script loading and hooks have their own modules; this header brings them along
// for the engine's callers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scripting/hooks.h"
#include "scripting/script_load.h"

struct lua_State;
using lua_CFunction = int (*)(lua_State*);

// The state; null outside InitScripting .. FreeScripting.
extern lua_State* LuaState;
// Set once a script has been loaded and run; hooks and the game-start exchange need it.
extern bool ScriptActive;

// One API function as the registration table lists it. A function with results that gives none
// (a misused call, a uid that finds nothing) hands back NilResults nils: a script always gets as
// many values as the function has, so "returns nil" is one nil, not an empty list.
struct TLuaApiEntry {
    std::string_view Name;
    lua_CFunction Function;
    int NilResults = 0;
};

// Creates the state (fatal "lua_open failed" when it cannot) with the base, string, math and
// table libraries only, publishes the constants and registers the API.
void InitScripting();
void FreeScripting();

void ClearLuaStack();
void SetLuaGlobalInteger(std::string_view Name, int32_t Value);
void SetLuaGlobalUnsigned(std::string_view Name, uint32_t Value);
// What SetLuaGlobalString (core/script_hooks.h) does once the host has started.
void SetGlobalString(std::string_view Name, std::string_view Value);
void ClearLuaGlobal(std::string_view Name);
// Number conversion (0 for anything that is not a number), truncated, low 32 bits.
int32_t GetLuaGlobalInteger(std::string_view Name);
// String conversion cut at 255 characters; nil reads as "".
std::string GetLuaGlobalString(std::string_view Name);
std::string GetLuaGlobalAnsiString(std::string_view Name);
// Pushes global Name (read raw, as every routine here reads and writes).
void PushLuaGlobal(std::string_view Name);

// The registered API functions, in registration order.
const TLuaApiEntry* LuaApiFunctions(size_t& Count);
