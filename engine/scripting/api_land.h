// Lua API: sprite frames drawn into or erased from the land, girders and rubber bands, obstacle
// tests, and hand-drawn land built point by point.
#pragma once

#include <string>

struct lua_State;

// Point records waiting for the next "draw" command.
extern std::string ScriptPointBuffer;

// Runs "draw" with the buffered points and empties the buffer.
void FlushScriptPoints();

int LuaPlaceSprite(lua_State* L);
int LuaEraseSprite(lua_State* L);
int LuaPlaceGirder(lua_State* L);
int LuaPlaceRubber(lua_State* L);
int LuaTestRectForObstacle(lua_State* L);
int LuaAddPoint(lua_State* L);
int LuaFlushPoints(lua_State* L);
