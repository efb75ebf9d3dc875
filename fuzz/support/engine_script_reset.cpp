// See engine_script_reset.h.
#include "engine_script_reset.h"

#include <lua.hpp>

#include "scripting/api_ammo_store.h"
#include "scripting/api_land.h"
#include "scripting/hooks.h"
#include "scripting/lua_host.h"
#include "scripting/lua_sandbox.h"

namespace {

// Registry keys (their addresses) of the snapshot: each recorded table mapped to a copy of its
// contents, each recorded table mapped to its metatable, and the globals table.
char ContentsKey, MetatablesKey, GlobalsKey;
int CollectorPause = 0, CollectorStepMul = 0;

void PushRegistryValue(lua_State* L, char& Key) {
    lua_pushlightuserdata(L, &Key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

// Records the table at Index and every table it reaches (keys, values, metatable) that is not
// recorded yet; the contents and metatable maps are at ContentsAt and MetasAt.
// The walks here run once per input over some 1500 entries of harness work, whose coverage says
// nothing about the input: they are left out of the coverage instrumentation.
__attribute__((no_sanitize("coverage"))) void Record(lua_State* L, int Index, int ContentsAt, int MetasAt) {
    Index = lua_gettop(L) + 1 + Index;  // absolute, as the stack grows
    if (!lua_checkstack(L, 8)) return;
    lua_pushvalue(L, Index);
    lua_rawget(L, ContentsAt);
    const bool Known = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (Known) return;
    lua_newtable(L);
    const int CopyAt = lua_gettop(L);
    lua_pushvalue(L, Index);
    lua_pushvalue(L, CopyAt);
    lua_rawset(L, ContentsAt);
    lua_pushnil(L);
    while (lua_next(L, Index) != 0) {
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, CopyAt);
        if (lua_istable(L, -1)) Record(L, -1, ContentsAt, MetasAt);
        if (lua_istable(L, -2)) Record(L, -2, ContentsAt, MetasAt);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);  // the copy, kept by the map
    if (lua_getmetatable(L, Index)) {
        lua_pushvalue(L, Index);
        lua_pushvalue(L, -2);
        lua_rawset(L, MetasAt);
        Record(L, -1, ContentsAt, MetasAt);
        lua_pop(L, 1);
    }
}

// Puts the table at Index back from the copy at CopyAt.
__attribute__((no_sanitize("coverage"))) void PutBack(lua_State* L, int Index, int CopyAt) {
    // Keys the copy lacks go; clearing a field while traversing the table is allowed.
    lua_pushnil(L);
    while (lua_next(L, Index) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, CopyAt);
        const bool Recorded = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!Recorded) {
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, Index);
        }
    }
    // Recorded keys get their values back.
    lua_pushnil(L);
    while (lua_next(L, CopyAt) != 0) {
        lua_pushvalue(L, -2);
        lua_rawget(L, Index);
        const bool Same = lua_rawequal(L, -1, -2) != 0;
        lua_pop(L, 1);
        if (Same) {
            lua_pop(L, 1);
        } else {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, Index);
        }
    }
}

}  // namespace

void TakeScriptSnapshot() {
    lua_State* L = LuaState;
    if (L == nullptr) return;
    lua_settop(L, 0);
    lua_pushlightuserdata(L, &ContentsKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &MetatablesKey);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &GlobalsKey);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_rawset(L, LUA_REGISTRYINDEX);
    PushRegistryValue(L, ContentsKey);
    PushRegistryValue(L, MetatablesKey);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    Record(L, -1, 1, 2);
    lua_pop(L, 1);
    // Strings share one metatable, reached from no global.
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) Record(L, -1, 1, 2);
    lua_settop(L, 0);
    // Setting a value answers the one before.
    CollectorPause = lua_gc(L, LUA_GCSETPAUSE, 200);
    lua_gc(L, LUA_GCSETPAUSE, CollectorPause);
    CollectorStepMul = lua_gc(L, LUA_GCSETSTEPMUL, 200);
    lua_gc(L, LUA_GCSETSTEPMUL, CollectorStepMul);
}

__attribute__((no_sanitize("coverage"))) void RestoreScriptSnapshot() {
    lua_State* L = LuaState;
    if (L == nullptr) return;
    lua_settop(L, 0);
    PushRegistryValue(L, GlobalsKey);
    lua_replace(L, LUA_GLOBALSINDEX);
    PushRegistryValue(L, ContentsKey);
    PushRegistryValue(L, MetatablesKey);
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        PutBack(L, 3, 4);
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_rawget(L, 2);
        lua_setmetatable(L, 3);  // nil: none
    }
    lua_settop(L, 0);
    lua_gc(L, LUA_GCRESTART, 0);
    lua_gc(L, LUA_GCSETPAUSE, CollectorPause);
    lua_gc(L, LUA_GCSETSTEPMUL, CollectorStepMul);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // What InitScripting resets besides the state.
    ScriptActive = false;
    ResetHookState();
    ResetScriptAmmoStore();
    ScriptPointBuffer.clear();
    ClearSandboxStop();
}
