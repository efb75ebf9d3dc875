// Lua API: game flags, the turn and ready clocks, retreat, build distance and zoom.
#pragma once

struct lua_State;

int LuaEnableGameFlags(lua_State* L);
int LuaDisableGameFlags(lua_State* L);
int LuaClearGameFlags(lua_State* L);
int LuaGetGameFlag(lua_State* L);
int LuaSetMaxBuildDistance(lua_State* L);
int LuaSetTurnTimeLeft(lua_State* L);
int LuaSetReadyTimeLeft(lua_State* L);
int LuaRetreat(lua_State* L);
int LuaSetZoom(lua_State* L);
int LuaGetZoom(lua_State* L);
int LuaEndTurn(lua_State* L);
int LuaSkipTurn(lua_State* L);
int LuaSetGravity(lua_State* L);
int LuaGetGravity(lua_State* L);
int LuaSetWind(lua_State* L);
int LuaGetWind(lua_State* L);
int LuaMapHasBorder(lua_State* L);
