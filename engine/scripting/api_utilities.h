// Lua API: bit operations, the input mask, console and chat output, console commands, cinematic
// mode, the game's random numbers, the end of a Lua test and the statistics lines.
#pragma once

struct lua_State;

int LuaBand(lua_State* L);
int LuaBor(lua_State* L);
int LuaBnot(lua_State* L);
int LuaDiv(lua_State* L);
int LuaGetInputMask(lua_State* L);
int LuaSetInputMask(lua_State* L);
int LuaWriteLnToConsole(lua_State* L);
int LuaWriteLnToChat(lua_State* L);
int LuaParseCommand(lua_State* L);
int LuaSetCinematicMode(lua_State* L);
int LuaGetRandom(lua_State* L);
int LuaEndLuaTest(lua_State* L);
int LuaSendStat(lua_State* L);
int LuaSendGameResultOff(lua_State* L);
int LuaSendRankingStatsOff(lua_State* L);
int LuaSendAchievementsStatsOff(lua_State* L);
int LuaSendHealthStatsOff(lua_State* L);
int LuaDeclareAchievement(lua_State* L);
int LuaStartGhostPoints(lua_State* L);
int LuaDumpPoint(lua_State* L);
