// Lua host: minimal until the module lands (the state only).
#include "scripting/lua_host.h"

#include <lua.hpp>

#include <string>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/log.h"

lua_State* LuaState = nullptr;
bool ScriptLoaded = false;

void InitScripting() {
    LuaState = luaL_newstate();
    if (!Ensure(LuaState != nullptr, "lua_open failed")) return;
    // Only the libraries scripts are allowed; the file loaders of the base library go.
    const luaL_Reg libs[] = {{"", luaopen_base},
                             {LUA_TABLIBNAME, luaopen_table},
                             {LUA_STRLIBNAME, luaopen_string},
                             {LUA_MATHLIBNAME, luaopen_math}};
    for (const luaL_Reg& lib : libs) {
        lua_pushcfunction(LuaState, lib.func);
        lua_pushstring(LuaState, lib.name);
        lua_call(LuaState, 1, 0);
    }
    for (const char* name : {"dofile", "loadfile"}) {
        lua_pushnil(LuaState);
        lua_setglobal(LuaState, name);
    }
    lua_getglobal(LuaState, "string");
    lua_pushnil(LuaState);
    lua_setfield(LuaState, -2, "dump");
    lua_pop(LuaState, 1);
    ScriptLoaded = false;
}

void FreeScripting() {
    if (LuaState) lua_close(LuaState);
    LuaState = nullptr;
    ScriptLoaded = false;
}

void CallScriptHook(std::string_view) {}
int32_t CallScriptHook1(std::string_view, int32_t) { return 0; }
int32_t CallScriptHook2(std::string_view, int32_t, int32_t) { return 0; }
int32_t CallScriptHook3(std::string_view, int32_t, int32_t, int32_t) { return 0; }
void RunGameInit() {}
void RunPreviewInit() {}
void RunScreenResize() {}
void PushLandGlobals() {}
void SetLuaGlobalString(std::string_view, std::string_view) {}

void LoadScript(std::string_view Path, bool MustExist) {
    if (!DataFileExists(Path)) {
        if (MustExist)
            Fatal("Script not found: " + std::string(Path));
        else
            LogLine("Script not found: " + std::string(Path));
        return;
    }
    // Running scripts comes with the Lua host itself.
    LogLine("Script not run (no Lua host yet): " + std::string(Path));
}
