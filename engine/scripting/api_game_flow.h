// Lua API: game flags, ending the game or the turn, retreat, the turn and ready clocks, and the
// world settings (build distance, zoom, wind, gravity, water line).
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
int LuaEndGame(lua_State* L);
int LuaSetTurnTimePaused(lua_State* L);
int LuaGetTurnTimePaused(lua_State* L);
int LuaSetWaterLine(lua_State* L);
