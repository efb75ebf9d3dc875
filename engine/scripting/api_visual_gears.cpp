// Lua API: visual gears. They never change the game, so a run without a window creates none and
// every call on a uid then finds nothing.
#include "scripting/api_visual_gears.h"

#include <cmath>
#include <lua.hpp>
#include <string_view>

#include "core/variables.h"
#include "presentation/visual_gears.h"
#include "scripting/lua_args.h"

namespace {

constexpr int ValueCount = 11;

PVisualGear ArgToVisualGear(lua_State* L, int Index) {
    return FindVisualGearByUid(LuaArgUInt32(L, Index));
}

// Speeds and angles are taken as given, except values that no step could move or draw with.
double ArgToFiniteNumber(lua_State* L, int Index) {
    const double Value = lua_tonumber(L, Index);
    return std::isfinite(Value) ? Value : 0.0;
}

int PushNils(lua_State* L, int Count) {
    for (int I = 0; I < Count; ++I) lua_pushnil(L);
    return Count;
}

}  // namespace

int LuaAddVisualGear(lua_State* L) {
    constexpr std::string_view Params = "x, y, visualGearType, state, critical [, layer]";
    if (!CheckArgCountEither(L, 5, 6, "AddVisualGear", Params)) return PushNils(L, 1);
    const int32_t Kind = ArgToEnum(L, 3, leVisualGearType, "AddVisualGear", Params);
    if (Kind < 0) return PushNils(L, 1);
    const int32_t Layer = lua_gettop(L) == 6 ? LuaArgInt32(L, 6) : -1;
    const PVisualGear Gear = AddVisualGear(LuaArgInt32(L, 1), LuaArgInt32(L, 2), static_cast<TVisualGearType>(Kind),
                                           LuaArgUInt32(L, 4), LuaArgBool(L, 5), Layer);
    if (Gear == nullptr) return PushNils(L, 1);
    // A script usually goes on with the effect it just made: the lookup finds it first.
    VisualGearUidCache = Gear;
    lua_pushnumber(L, Gear->Uid);
    return 1;
}

int LuaDeleteVisualGear(lua_State* L) {
    PVisualGear Gear = nullptr;
    if (CheckArgCountExactly(L, 1, "DeleteVisualGear", "vgUid")) Gear = ArgToVisualGear(L, 1);
    if (Gear != nullptr) DeleteVisualGear(Gear);
    lua_pushboolean(L, Gear != nullptr ? 1 : 0);
    return 1;
}

int LuaGetVisualGearType(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetVisualGearType", "vgUid")) return PushNils(L, 1);
    const PVisualGear Gear = ArgToVisualGear(L, 1);
    if (Gear == nullptr) return PushNils(L, 1);
    lua_pushnumber(L, Gear->VisualGearType);
    return 1;
}

int LuaGetVisualGearValues(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetVisualGearValues", "vgUid")) return PushNils(L, ValueCount);
    const PVisualGear Gear = ArgToVisualGear(L, 1);
    if (Gear == nullptr) return PushNils(L, ValueCount);
    // Positions read as whole pixels, halves to the even neighbour.
    lua_pushnumber(L, std::nearbyint(Gear->X));
    lua_pushnumber(L, std::nearbyint(Gear->Y));
    lua_pushnumber(L, Gear->dX);
    lua_pushnumber(L, Gear->dY);
    lua_pushnumber(L, Gear->Rotation);
    lua_pushnumber(L, Gear->Frame);
    lua_pushnumber(L, Gear->FrameTicks);
    lua_pushnumber(L, Gear->State);
    lua_pushnumber(L, Gear->Timer);
    lua_pushnumber(L, Gear->Tint);
    lua_pushnumber(L, static_cast<lua_Number>(Gear->Scale));
    return ValueCount;
}

// No count check: missing trailing values count as nil, and nil leaves a field as it is.
int LuaSetVisualGearValues(lua_State* L) {
    const PVisualGear Gear = ArgToVisualGear(L, 1);
    if (Gear == nullptr) return 0;
    if (LuaArgGiven(L, 2)) Gear->X = static_cast<double>(LuaArgInt64(L, 2));
    if (LuaArgGiven(L, 3)) Gear->Y = static_cast<double>(LuaArgInt64(L, 3));
    if (LuaArgGiven(L, 4)) Gear->dX = ArgToFiniteNumber(L, 4);
    if (LuaArgGiven(L, 5)) Gear->dY = ArgToFiniteNumber(L, 5);
    if (LuaArgGiven(L, 6)) Gear->Rotation = ArgToFiniteNumber(L, 6);
    if (LuaArgGiven(L, 7)) Gear->Frame = LuaArgUInt32(L, 7);
    if (LuaArgGiven(L, 8)) Gear->FrameTicks = LuaArgUInt32(L, 8);
    if (LuaArgGiven(L, 9)) Gear->State = LuaArgUInt32(L, 9);
    if (LuaArgGiven(L, 10)) Gear->Timer = LuaArgUInt32(L, 10);
    if (LuaArgGiven(L, 11)) Gear->Tint = LuaArgUInt32(L, 11);
    if (LuaArgGiven(L, 12)) Gear->Scale = static_cast<float>(LuaArgInt64(L, 12));
    return 0;
}
