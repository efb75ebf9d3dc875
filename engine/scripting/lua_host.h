// Lua host: the Lua state, script loading, hook calls and the globals the game publishes.
// Minimal until the module lands: the state is made and closed, no script runs and every hook
// call finds nothing to call.
#pragma once

#include <cstdint>
#include <string_view>

struct lua_State;

// The state; nil outside InitScripting .. FreeScripting.
extern lua_State* LuaState;
// True once a game script has been loaded.
extern bool ScriptLoaded;

// Creates the state (fatal "lua_open failed" when it cannot) with the safe standard libraries.
void InitScripting();
void FreeScripting();

// Calls the script's global function Name when there is one; a script error is a console line.
void CallScriptHook(std::string_view Name);
int32_t CallScriptHook1(std::string_view Name, int32_t Arg);
int32_t CallScriptHook2(std::string_view Name, int32_t Arg1, int32_t Arg2);
int32_t CallScriptHook3(std::string_view Name, int32_t A, int32_t B, int32_t C);

// Game start: "onGameInit", settings read back, "onAmmoStoreInit".
void RunGameInit();
// Preview start: "onPreviewInit".
void RunPreviewInit();
void RunScreenResize();
void PushLandGlobals();
void SetLuaGlobalString(std::string_view Name, std::string_view Value);
// Loads and runs a script through the data layer; a missing file is fatal when MustExist.
void LoadScript(std::string_view Path, bool MustExist);
