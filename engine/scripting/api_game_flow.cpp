// Lua API: game flow and world settings that live in the game variables.
#include "scripting/api_game_flow.h"

#include <algorithm>
#include <lua.hpp>

#include "core/variables.h"
#include "scripting/hooks.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

constexpr int64_t MaxTurnTime = 0x7FFFFFFE;
constexpr int32_t DefaultMaxBuildDistance = 256;
constexpr uint32_t StateAttacked = 0x8, StateAttacking = 0x10;

int32_t ClampedTime(lua_State* L) {
    return static_cast<int32_t>(std::clamp<int64_t>(LuaArgInt64(L, 1), 0, MaxTurnTime));
}

void PublishGameFlags() {
    SetLuaGlobalInteger("GameFlags", static_cast<int32_t>(GameFlags));
}

}  // namespace

int LuaEnableGameFlags(lua_State* L) {
    if (!CheckArgCountAtLeast(L, 1, "EnableGameFlags", "gameFlag, ... ")) return 0;
    for (int I = 1; I <= lua_gettop(L); ++I) GameFlags |= LuaArgUInt32(L, I);
    PublishGameFlags();
    return 0;
}

int LuaDisableGameFlags(lua_State* L) {
    if (!CheckArgCountAtLeast(L, 1, "DisableGameFlags", "gameFlag, ... ")) return 0;
    for (int I = 1; I <= lua_gettop(L); ++I) GameFlags &= ~LuaArgUInt32(L, I);
    PublishGameFlags();
    return 0;
}

int LuaClearGameFlags(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "ClearGameFlags", "")) return 0;
    GameFlags = 0;
    PublishGameFlags();
    return 0;
}

int LuaGetGameFlag(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetGameFlag", "gameflag")) return 0;
    lua_pushboolean(L, (static_cast<uint64_t>(LuaArgInt64(L, 1)) & GameFlags) != 0);
    return 1;
}

int LuaSetMaxBuildDistance(lua_State* L) {
    if (!CheckArgCountRange(L, 0, 1, "SetMaxBuildDistance", "[ distInPx ]")) return 0;
    MaxBuildDistance = lua_gettop(L) == 1 ? LuaArgInt32(L, 1) : DefaultMaxBuildDistance;
    return 0;
}

int LuaSetTurnTimeLeft(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetTurnTimeLeft", "newTurnTimeLeft")) return 0;
    PendingTurnTimeLeft = ClampedTime(L);
    PendingTurnTimeSet = true;
    return 0;
}

int LuaSetReadyTimeLeft(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetReadyTimeLeft", "newReadyTimeLeft")) return 0;
    PendingReadyTimeLeft = ClampedTime(L);
    PendingReadyTimeSet = true;
    return 0;
}

int LuaRetreat(lua_State* L) {
    if (!CheckArgCountEither(L, 1, 2, "Retreat", "time [, respectGetAwayTimeFactor]")) return 0;
    RetreatTimeRunning = true;
    PowerMeterStyle = 0;
    const int32_t T = LuaArgInt32(L, 1);
    const bool Respect = lua_gettop(L) == 2 ? LuaArgBool(L, 2) : true;
    const int64_t Time = Respect ? static_cast<int64_t>(T) * static_cast<int64_t>(GetAwayTime) / 100 : T;
    PendingTurnTimeLeft = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Time)));
    PendingTurnTimeSet = true;
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr) {
        CurrentHedgehog->Gear->State |= StateAttacked;
        CurrentHedgehog->Gear->State &= ~StateAttacking;
    }
    return 0;
}

int LuaSetZoom(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetZoom", "zoomLevel")) return 0;
    float Zoom = static_cast<float>(lua_tonumber(L, 1));
    // NaN stays out of the view's zoom: it compares false with both limits.
    if (!(Zoom >= static_cast<float>(ZoomLowest))) Zoom = static_cast<float>(ZoomLowest);
    if (Zoom > static_cast<float>(ZoomHighest)) Zoom = static_cast<float>(ZoomHighest);
    ZoomTarget = Zoom;
    return 0;
}

int LuaGetZoom(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "GetZoom", "")) return 0;
    lua_pushnumber(L, static_cast<lua_Number>(ZoomTarget));
    return 1;
}
