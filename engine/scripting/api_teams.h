// Lua API: teams and clans: adding teams while the game is set up, looking teams up by name or
// index, their statistics, labels, passive teams, dismissing a team, and the clan colours.
#pragma once

struct lua_State;

int LuaAddTeam(lua_State* L);
int LuaAddMissionTeam(lua_State* L);
int LuaGetTeamName(lua_State* L);
int LuaGetTeamIndex(lua_State* L);
int LuaGetTeamClan(lua_State* L);
int LuaGetTeamStats(lua_State* L);
int LuaSetTeamLabel(lua_State* L);
int LuaSetTeamPassive(lua_State* L);
int LuaDismissTeam(lua_State* L);
int LuaGetClanColor(lua_State* L);
int LuaSetClanColor(lua_State* L);
