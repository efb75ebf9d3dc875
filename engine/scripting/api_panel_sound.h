// Lua API: the mission panel, captions, sound and the campaign and mission variables the front
// end keeps between games. (The variables first; the panel and sound functions join as their
// presentation services land.)
#pragma once

struct lua_State;

int LuaSaveCampaignVar(lua_State* L);
int LuaGetCampaignVar(lua_State* L);
int LuaSaveMissionVar(lua_State* L);
int LuaGetMissionVar(lua_State* L);
