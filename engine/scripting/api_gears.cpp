// Lua API: gear creation, deletion and values.
#include "scripting/api_gears.h"

#include <algorithm>
#include <array>
#include <lua.hpp>
#include <string_view>

#include "core/variables.h"
#include "scripting/hooks.h"
#include "scripting/lua_args.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/find_place.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

constexpr int GearValueCount = 13;
constexpr uint32_t DefaultExplodeOptions = EXPLAutoSound;
// A radius beyond any land: larger ones would only overflow the geometry that uses it.
constexpr int32_t MaxScriptRadius = 8192;
// Far beyond any land (which is at most a few thousand pixels wide), yet far from the 32-bit ends.
constexpr int32_t MaxScriptCoordinate = 1 << 20;

void PushNils(lua_State* L, int N) {
    for (int I = 0; I < N; ++I) lua_pushnil(L);
}

void PushUnsigned(lua_State* L, uint32_t V) {
    lua_pushnumber(L, static_cast<lua_Number>(V));
}

void PushSigned(lua_State* L, int32_t V) {
    lua_pushnumber(L, static_cast<lua_Number>(V));
}

// A new radius moves the gear's stamp in the land and the circle table with it.
void SetRadius(PGear Gear, int32_t Radius) {
    const bool Stamped = Gear->CollisionIndex >= 0;
    if (Stamped) RemoveCollisionCircle(Gear);
    Gear->Radius = std::clamp(Radius, 0, MaxScriptRadius);
    if (Stamped) AddCollisionCircle(Gear);
}

using TGearValueSetter = void (*)(lua_State* L, int Index, PGear Gear);

// Argument 2 .. 14 of SetGearValues, in order.
constexpr std::array<TGearValueSetter, GearValueCount> GearValueSetters{{
    [](lua_State* L, int I, PGear G) { G->AimAngle = LuaArgUInt32(L, I); },
    [](lua_State* L, int I, PGear G) { G->ThrowPower = LuaArgUInt32(L, I); },
    [](lua_State* L, int I, PGear G) { G->AuxCounter = LuaArgUInt32(L, I); },
    [](lua_State* L, int I, PGear G) { SetRadius(G, LuaArgInt32(L, I)); },
    [](lua_State* L, int I, PGear G) { G->Mass = ScaledFromInt(LuaArgInt32(L, I), 10000); },
    [](lua_State* L, int I, PGear G) { G->AuxValue = LuaArgInt32(L, I); },
    [](lua_State* L, int I, PGear G) { G->Rotation = lua_tonumber(L, I); },
    [](lua_State* L, int I, PGear G) { G->ExtendedBounce = LuaArgUInt32(L, I); },
    // Stored as given; where it is played, a number that names no sound is silence.
    [](lua_State* L, int I, PGear G) { G->HitSound = LuaArgInt32(L, I); },
    [](lua_State* L, int I, PGear G) { G->HitSoundCount = static_cast<uint16_t>(LuaArgUInt32(L, I)); },
    [](lua_State* L, int I, PGear G) { G->Tint = LuaArgUInt32(L, I); },
    [](lua_State* L, int I, PGear G) { G->Damage = LuaArgInt32(L, I); },
    [](lua_State* L, int I, PGear G) { G->BlastRadius = LuaArgUInt32(L, I); },
}};

}  // namespace

PGear LuaArgGear(lua_State* L, int Index) {
    return LookUpGearByUid(LuaArgUInt32(L, Index));
}

zbFloat ScaledFromInt(int32_t V, int32_t Divisor) {
    return zbFloatDivInt(zbFloatFromInt(V), Divisor);
}

int32_t ScaledToInt(zbFloat V, int32_t Factor) {
    return zbFloatRound(zbFloatMulInt(V, Factor));
}

zbFloat LuaArgVelocity(lua_State* L, int Index) {
    return ScaledFromInt(LuaArgInt32(L, Index), 1000000);
}

int32_t LuaArgCoordinate(lua_State* L, int Index) {
    return std::clamp(LuaArgInt32(L, Index), -MaxScriptCoordinate, MaxScriptCoordinate);
}

int LuaAddGear(lua_State* L) {
    constexpr std::string_view Call = "AddGear", Params = "x, y, gearType, state, dx, dy, timer";
    if (!CheckArgCountExactly(L, 7, Call, Params)) return 0;
    const int32_t Kind = ArgToGearType(L, 3, Call, Params);
    if (Kind < 0) return 0;
    const PGear Gear = AddGear(LuaArgCoordinate(L, 1), LuaArgCoordinate(L, 2), static_cast<TGearType>(Kind),
                               LuaArgUInt32(L, 4), LuaArgVelocity(L, 5), LuaArgVelocity(L, 6), LuaArgUInt32(L, 7));
    if (Gear == nullptr) return 0;
    LastGearByUid = Gear;
    PushUnsigned(L, Gear->Uid);
    return 1;
}

int LuaDeleteGear(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "DeleteGear", "gearUid")) return 0;
    // Only marked: the tick loop frees it when it next reaches it, where no one holds it.
    if (const PGear Gear = LuaArgGear(L, 1)) Gear->Message |= gmDelete;
    return 0;
}

int LuaGetGearValues(lua_State* L) {
    const PGear Gear = CheckArgCountExactly(L, 1, "GetGearValues", "gearUid") ? LuaArgGear(L, 1) : nullptr;
    if (Gear == nullptr) {
        PushNils(L, GearValueCount);
        return GearValueCount;
    }
    PushUnsigned(L, Gear->AimAngle);
    PushUnsigned(L, Gear->ThrowPower);
    PushUnsigned(L, Gear->AuxCounter);
    PushSigned(L, Gear->Radius);
    PushSigned(L, ScaledToInt(Gear->Mass, 10000));
    PushSigned(L, Gear->AuxValue);
    lua_pushnumber(L, Gear->Rotation);
    PushUnsigned(L, Gear->ExtendedBounce);
    PushSigned(L, Gear->HitSound);
    PushUnsigned(L, Gear->HitSoundCount);
    PushUnsigned(L, Gear->Tint);
    PushSigned(L, Gear->Damage);
    PushUnsigned(L, Gear->BlastRadius);
    return GearValueCount;
}

int LuaSetGearValues(lua_State* L) {
    const PGear Gear = LuaArgGear(L, 1);
    if (Gear == nullptr) return 0;
    for (int I = 0; I < GearValueCount; ++I)
        if (LuaArgGiven(L, I + 2)) GearValueSetters[static_cast<size_t>(I)](L, I + 2, Gear);
    return 0;
}

int LuaExplode(lua_State* L) {
    if (!CheckArgCountEither(L, 3, 4, "Explode", "x, y, radius[, options]") || CurrentHedgehog == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const uint32_t Options = lua_gettop(L) == 4 ? LuaArgUInt32(L, 4) : DefaultExplodeOptions;
    Explode(LuaArgInt32(L, 1), LuaArgInt32(L, 2), LuaArgInt32(L, 3), CurrentHedgehog, Options);
    lua_pushboolean(L, 1);
    return 1;
}

int LuaFindPlace(lua_State* L) {
    if (!CheckArgCountEither(L, 4, 5, "FindPlace", "gearUid, fall, left, right [, tryHarder]")) return 0;
    const PGear Gear = LuaArgGear(L, 1);
    // A gear already marked for deletion is gone for the script.
    if (Gear == nullptr || (Gear->Message & gmDelete) != 0) return 0;
    const bool TryHarder = lua_gettop(L) == 5 && LuaArgBool(L, 5);
    // The band is clamped like a position: a search across the whole 32-bit range would scan
    // millions of columns.
    if (TryFindPlace(Gear, LuaArgBool(L, 2), LuaArgCoordinate(L, 3), LuaArgCoordinate(L, 4), TryHarder)) {
        PushUnsigned(L, Gear->Uid);
        return 1;
    }
    // No spot: the gear goes, at once where nothing in the engine may still be using it.
    if (Gear->GearType == gtHedgehog && Gear->Hedgehog != nullptr) Gear->Hedgehog->Effects[heResurrectable] = 0;
    if (ScriptMayFreeGearsNow())
        DeleteGear(Gear);
    else
        Gear->Message |= gmDelete;
    return 0;
}
