// Lua API: the current hedgehog's weapon, ammo counts in a hedgehog's store, ammo names, texts
// and menu slots, fuse timers, and crates, real or fake, at a point or at a free spot.
#pragma once

struct lua_State;

int LuaSetWeapon(lua_State* L);
int LuaSetNextWeapon(lua_State* L);
int LuaGetCurAmmoType(lua_State* L);
int LuaAddAmmo(lua_State* L);
int LuaGetAmmoCount(lua_State* L);
int LuaGetAmmoTimer(lua_State* L);
int LuaGetAmmoName(lua_State* L);
int LuaSetAmmoTexts(lua_State* L);
int LuaSetAmmoDescriptionAppendix(lua_State* L);
int LuaSetAmmoSlot(lua_State* L);
int LuaSpawnHealthCrate(lua_State* L);
int LuaSpawnAmmoCrate(lua_State* L);
int LuaSpawnUtilityCrate(lua_State* L);
int LuaSpawnSupplyCrate(lua_State* L);
int LuaSpawnFakeHealthCrate(lua_State* L);
int LuaSpawnFakeAmmoCrate(lua_State* L);
int LuaSpawnFakeUtilityCrate(lua_State* L);
