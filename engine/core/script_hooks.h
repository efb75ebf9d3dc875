// Script hooks: the calls through which the game raises a script's hooks at game events, loads
// scripts and publishes the globals scripts read. The Lua host fills ScriptHooks when it starts;
// without it a hook does nothing and returns 0, as when no script is loaded.
#pragma once

#include <cstdint>
#include <string_view>

struct TScriptHooks {
    bool (*HookDefined)(std::string_view Name) = nullptr;
    void (*Call)(std::string_view Name) = nullptr;
    int32_t (*Call4)(std::string_view Name, int32_t A, int32_t B, int32_t C, int32_t D) = nullptr;
    bool (*LoadScript)(std::string_view Name, bool MustExist) = nullptr;
    void (*SetGlobalString)(std::string_view Name, std::string_view Value) = nullptr;
    void (*PushLandGlobals)() = nullptr;
};
extern TScriptHooks ScriptHooks;

// Whether the loaded script defines the global function Name.
bool ScriptHookDefined(std::string_view Name);
// Calls the script's global function Name, when it has one, around the per-tick globals; the
// forms with arguments return the hook's number truncated to an integer (0 without a hook or
// after an error).
void CallScriptHook(std::string_view Name);
int32_t CallScriptHook1(std::string_view Name, int32_t A);
int32_t CallScriptHook2(std::string_view Name, int32_t A, int32_t B);
int32_t CallScriptHook3(std::string_view Name, int32_t A, int32_t B, int32_t C);
int32_t CallScriptHook4(std::string_view Name, int32_t A, int32_t B, int32_t C, int32_t D);

// Loads and runs the script Name (a data-layer path below the data folder). A missing file is
// fatal with MustExist, else logged. True when the script was loaded and run.
bool LoadScript(std::string_view Name, bool MustExist);
// The string global Name, cut at 255 characters.
void SetLuaGlobalString(std::string_view Name, std::string_view Value);
// The land's size and play area as the globals scripts read.
void PushLandGlobals();
