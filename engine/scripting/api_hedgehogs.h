// Lua API: hedgehogs: bot level, names, hat, effects and health, their team's names and emblems,
// speech, switching the current hedgehog, hiding and restoring, and adding hedgehogs while the
// game is set up.
#pragma once

#include "core/records.h"

struct lua_State;

// Puts a hidden hedgehog back. Also right after it was hidden in the same tick, while its gear
// still waits in the list to be taken out: then the gear stays and is only re-sorted.
void RestoreHiddenHog(THedgehog& Hog);

int LuaGetHogLevel(lua_State* L);
int LuaSetHogLevel(lua_State* L);
int LuaGetHogClan(lua_State* L);
int LuaGetHogName(lua_State* L);
int LuaSetHogName(lua_State* L);
int LuaGetHogTeamName(lua_State* L);
int LuaSetHogTeamName(lua_State* L);
int LuaGetHogGrave(lua_State* L);
int LuaGetHogFlag(lua_State* L);
int LuaGetHogFort(lua_State* L);
int LuaGetHogVoicepack(lua_State* L);
int LuaGetHogHat(lua_State* L);
int LuaSetHogHat(lua_State* L);
int LuaIsHogLocal(lua_State* L);
int LuaIsHogAlive(lua_State* L);
int LuaHogTurnLeft(lua_State* L);
int LuaGetEffect(lua_State* L);
int LuaSetEffect(lua_State* L);
int LuaHealHog(lua_State* L);
int LuaHogSay(lua_State* L);
int LuaSwitchHog(lua_State* L);
int LuaEnableSwitchHog(lua_State* L);
int LuaHideHog(lua_State* L);
int LuaRestoreHog(lua_State* L);
int LuaIsHogHidden(lua_State* L);
int LuaAddHog(lua_State* L);
int LuaAddMissionHog(lua_State* L);
int LuaGetVampiric(lua_State* L);
int LuaSetVampiric(lua_State* L);
int LuaGetLaserSight(lua_State* L);
int LuaSetLaserSight(lua_State* L);
