// Lua API: the mission panel, captions, sounds and voices, and the campaign and mission variables
// the front end keeps between games.
#pragma once

struct lua_State;

int LuaShowMission(lua_State* L);
int LuaHideMission(lua_State* L);
int LuaAddCaption(lua_State* L);
int LuaPlaySound(lua_State* L);
int LuaPlayMusicSound(lua_State* L);
int LuaStopMusicSound(lua_State* L);
int LuaSetSoundMask(lua_State* L);
int LuaSaveCampaignVar(lua_State* L);
int LuaGetCampaignVar(lua_State* L);
int LuaSaveMissionVar(lua_State* L);
int LuaGetMissionVar(lua_State* L);
