// Script loading: scripts run through the data layer in the one Lua state while their text is
// folded into the desync checksum; locale data files go through a reader that leaves the
// checksum alone while they hold only data.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/script_hooks.h"

struct lua_State;

// What LoadScript (core/script_hooks.h) does once the Lua host has started.
bool LoadScriptFile(std::string_view Name, bool MustExist);

// The two chunk readers (lua_Reader contract; Data is the data-layer file).
const char* ChecksummingScriptReader(lua_State* L, void* Data, std::size_t* Size);
const char* DataChunkReader(lua_State* L, void* Data, std::size_t* Size);
// Resets the readers' state (done by every LoadScript).
void ResetScriptReaders();

// Lua: ZanborScriptLoad(scriptPath [, mustExist]).
int LuaZanborScriptLoad(lua_State* L);
