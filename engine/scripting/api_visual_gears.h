// Lua API: visual gears, the cosmetic effects scripts create, read, change and delete by their
// own uids.
#pragma once

struct lua_State;

int LuaAddVisualGear(lua_State* L);
int LuaDeleteVisualGear(lua_State* L);
int LuaGetVisualGearType(lua_State* L);
int LuaGetVisualGearValues(lua_State* L);
int LuaSetVisualGearValues(lua_State* L);
