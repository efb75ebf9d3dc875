// Lua API: single fields of a gear (kind, message and state bits, timers, health, tag, position,
// velocity, target, bounce and friction factors, collision mask, AI hints) and the camera's gear.
#pragma once

struct lua_State;

int LuaGetGearType(lua_State* L);
int LuaGetGearMessage(lua_State* L);
int LuaSetGearMessage(lua_State* L);
int LuaGetGearPos(lua_State* L);
int LuaSetGearPos(lua_State* L);
int LuaGetGearCollisionMask(lua_State* L);
int LuaSetGearCollisionMask(lua_State* L);
int LuaGetTimer(lua_State* L);
int LuaSetTimer(lua_State* L);
int LuaGetFlightTime(lua_State* L);
int LuaSetFlightTime(lua_State* L);
int LuaGetHealth(lua_State* L);
int LuaSetHealth(lua_State* L);
int LuaGetState(lua_State* L);
int LuaSetState(lua_State* L);
int LuaGetTag(lua_State* L);
int LuaSetTag(lua_State* L);
int LuaGetGearRadius(lua_State* L);
int LuaSetGearAIHints(lua_State* L);
int LuaGetGearTarget(lua_State* L);
int LuaSetGearTarget(lua_State* L);
int LuaGetGearElasticity(lua_State* L);
int LuaSetGearElasticity(lua_State* L);
int LuaGetGearFriction(lua_State* L);
int LuaSetGearFriction(lua_State* L);
int LuaGetX(lua_State* L);
int LuaGetY(lua_State* L);
int LuaGetGearPosition(lua_State* L);
int LuaSetGearPosition(lua_State* L);
int LuaGetGearVelocity(lua_State* L);
int LuaSetGearVelocity(lua_State* L);
int LuaCopyPV(lua_State* L);
int LuaFollowGear(lua_State* L);
int LuaGetFollowGear(lua_State* L);
