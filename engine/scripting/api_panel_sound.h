// Lua API: the mission panel, captions, sound and the campaign and mission variables the front
// end keeps between games. (Captions and the variables first; the panel and sound functions join
// as their presentation services land.)
#pragma once

struct lua_State;

int LuaAddCaption(lua_State* L);
int LuaSaveCampaignVar(lua_State* L);
int LuaGetCampaignVar(lua_State* L);
int LuaSaveMissionVar(lua_State* L);
int LuaGetMissionVar(lua_State* L);
