// Lua API: making gears, marking them for deletion, the thirteen kind-specific gear values in one
// call, explosions, and moving a gear to a free spot. Also the conversions and the gear lookup the
// other gear families share.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/zbfloat.h"

struct lua_State;

// The gear whose uid is the argument at Index; nil for uid 0 or a uid no gear carries.
PGear LuaArgGear(lua_State* L, int Index);
// V / Divisor with the integer part taken as it is and the fraction truncated, sign kept.
zbFloat ScaledFromInt(int32_t V, int32_t Divisor);
// Truncated toward zero: the magnitude times Factor (wrapping at 64 bits), sign kept.
int32_t ScaledToInt(zbFloat V, int32_t Factor);
// The argument as millionths of a pixel per tick.
zbFloat LuaArgVelocity(lua_State* L, int Index);
// The argument as a land coordinate for a gear: whole pixels, kept within a million pixels of the
// land so that the gear steps' sums of position and radius stay inside 32 bits.
int32_t LuaArgCoordinate(lua_State* L, int Index);

int LuaAddGear(lua_State* L);
int LuaDeleteGear(lua_State* L);
int LuaGetGearValues(lua_State* L);
int LuaSetGearValues(lua_State* L);
int LuaExplode(lua_State* L);
int LuaFindPlace(lua_State* L);
