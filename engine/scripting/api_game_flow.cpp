// Lua API: game flow and world settings that live in the game variables.
#include "scripting/api_game_flow.h"

#include <algorithm>
#include <lua.hpp>
#include <string>

#include "core/commands.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/visual_gears.h"
#include "scripting/hooks.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"
#include "terrain/land_gen.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Lets scripts read and change the turn clock, game flags, zoom, gravity, wind and water line, and
// end a turn or the game. Most setters only write shared engine variables; new turn and ready
// times are left as pending values with a flag beside them. Gravity and wind are percentages for
// the script but are kept as fixed-point multiples of GravityBase, with double copies that have to
// change along with them. Getters answer a misused call with nil.
constexpr int64_t MaxTurnTime = 0x7FFFFFFE;
constexpr int32_t DefaultMaxBuildDistance = 256;
constexpr uint32_t FinishGameDelay = 3000;
// A water line this far beyond the land acts as any farther one (everything dry or everything
// under water), and every sum the engine forms with it stays inside 32 bits.
constexpr int32_t WaterLineLimit = 1 << 30;
// Gears busy with a move of their own are left to finish it when the water moves.
constexpr uint32_t WaterLineKeepsBusy = gmAllStoppable | gmLJump | gmHJump;

// Limits the time while it is still 64 bits wide, so 5000000000 becomes 2147483646 instead of
// wrapping, and a negative time becomes 0.
int32_t ClampedTime(lua_State* L) {
    return static_cast<int32_t>(std::clamp<int64_t>(LuaArgInt64(L, 1), 0, MaxTurnTime));
}

// abs(P) times this is abs(P) times 0.02 in 32.32 fixed point, a hair under it.
constexpr uint64_t GravityPercentStep = 85899345;

// A getter's answer to a misused call.
int PushNil(lua_State* L) {
    lua_pushnil(L);
    return 1;
}

// Scripts see the flags through a Lua global that is only a copy, so each change to GameFlags here
// must be followed by this call. The cast makes the number negative when the top bit is set.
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
    if (!CheckArgCountExactly(L, 1, "GetGameFlag", "gameflag")) return PushNil(L);
    // One shared bit is enough: asking for 3 while only bit 2 is set gives true.
    lua_pushboolean(L, (static_cast<uint64_t>(LuaArgInt64(L, 1)) & GameFlags) != 0);
    return 1;
}

int LuaSetMaxBuildDistance(lua_State* L) {
    if (!CheckArgCountRange(L, 0, 1, "SetMaxBuildDistance", "[ distInPx ]")) return 0;
    // A call without an argument restores the default of 256.
    MaxBuildDistance = lua_gettop(L) == 1 ? LuaArgInt32(L, 1) : DefaultMaxBuildDistance;
    return 0;
}

int LuaSetTurnTimeLeft(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetTurnTimeLeft", "newTurnTimeLeft")) return 0;
    PendingTurnTimeLeft = ClampedTime(L);
    // The separate flag is needed because 0 is a valid time and could not also mean "no request".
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
    // GetAwayTime is a percentage: 5000 at 50 gives 2500. The product is formed in 64 bits, since
    // two 32-bit factors could overflow before the division.
    const int64_t Time = Respect ? static_cast<int64_t>(T) * static_cast<int64_t>(GetAwayTime) / 100 : T;
    PendingTurnTimeLeft = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Time)));
    PendingTurnTimeSet = true;
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr) {
        // Marks the hedgehog as having attacked and ends an attack still in progress, which fits a
        // turn that is now in its retreat.
        CurrentHedgehog->Gear->State |= gstAttacked;
        CurrentHedgehog->Gear->State &= ~gstAttacking;
    }
    return 0;
}

int LuaSetZoom(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetZoom", "zoomLevel")) return 0;
    float Zoom = static_cast<float>(lua_tonumber(L, 1));
    // NaN stays out of the view's zoom: it compares false with both limits.
    if (!(Zoom >= static_cast<float>(ZoomLowest))) Zoom = static_cast<float>(ZoomLowest);
    if (Zoom > static_cast<float>(ZoomHighest)) Zoom = static_cast<float>(ZoomHighest);
    // Only the target is written, and GetZoom reads the same variable, so a script gets back the
    // limited value.
    ZoomTarget = Zoom;
    return 0;
}

int LuaGetZoom(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "GetZoom", "")) return PushNil(L);
    lua_pushnumber(L, static_cast<lua_Number>(ZoomTarget));
    return 1;
}

int LuaEndTurn(lua_State* L) {
    // A misused call still ends the turn; only the quiet flag needs a well-formed call.
    if (CheckArgCountEither(L, 0, 1, "EndTurn", "[noTaunts]") && lua_gettop(L) == 1)
        ScriptEndTurnQuiet = LuaArgBool(L, 1);
    ScriptEndTurnRequested = true;
    return 0;
}

// Arguments are ignored, and the skip takes the same command path as other dispatched commands.
int LuaSkipTurn(lua_State*) {
    DispatchCommand("skip", true, true);
    return 0;
}

int LuaSetGravity(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetGravity", "percent")) return 0;
    const int32_t P = LuaArgInt32(L, 1);
    // The sign is passed separately because the raw value is a magnitude. For 100 the raw value is
    // 8589934500, just under 2.0, so 100 percent is almost twice GravityBase.
    const zbFloat Factor = zbFloatRaw(static_cast<uint64_t>(zbAbsInt32(P)) * GravityPercentStep, P < 0);
    Gravity = zbFloatMul(Factor, GravityBase);
    // The double copy is computed from the percentage, not from the fixed-point result; 100 gives
    // 0.0005.
    GravityDbl = static_cast<double>(LuaArgInt64(L, 1)) * 0.00025 * 0.02;
    return 0;
}

int LuaGetGravity(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "GetGravity", "")) return PushNil(L);
    // Reverses SetGravity: twice GravityBase times 50, divided by GravityBase, is 100. The stored
    // value is a hair low, so half a unit with gravity's own sign is added to bring both 100 and
    // -100 back exactly.
    const zbFloat Percent = zbFloatDiv(zbFloatMulInt(Gravity, 50), GravityBase);
    const zbFloat Half = zbFloatRaw(uint64_t{1} << 31, Gravity.IsNeg);
    lua_pushnumber(L, zbFloatRound(zbFloatAdd(Percent, Half)));
    return 1;
}

int LuaSetWind(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetWind", "windSpeed")) return 0;
    // Here 100 percent is one GravityBase, so 50 gives half of it.
    const zbFloat W = zbFloatMul(zbFloatDivInt(zbFloatFromInt(LuaArgInt32(L, 1)), 100), GravityBase);
    WindSpeed = W;
    WindDrift = zbFloatToDouble(W);
    if (const PVisualGear Bar = AddVisualGear(0, 0, vgtSmoothWindBar)) Bar->RotationSpeed = zbFloatToDouble(W);
    LogLine("Script set wind = " + zbFloatDebugText(W));
    return 0;
}

int LuaGetWind(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "GetWind", "")) return PushNil(L);
    const double Percent = zbFloatToDouble(zbFloatMulInt(zbFloatDiv(WindSpeed, GravityBase), 100));
    // The setter does not limit the wind, so a script that sets 150 reads back 100.
    lua_pushnumber(L, std::clamp(Percent, -100.0, 100.0));
    return 1;
}

int LuaMapHasBorder(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "MapHasBorder", "")) return PushNil(L);
    lua_pushboolean(L, LandBorderActive ? 1 : 0);
    return 1;
}

int LuaEndGame(lua_State*) {
    GameEnding = true;
    // The end does not come at once: the finishing gear is created with a delay of 3000.
    AddGear(0, 0, gtATFinishGame, 0, zb_0, zb_0, FinishGameDelay);
    return 0;
}

int LuaSetTurnTimePaused(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetTurnTimePaused", "isPaused")) return 0;
    TurnClockPaused = LuaArgBool(L, 1);
    return 0;
}

int LuaGetTurnTimePaused(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "GetTurnTimePaused", "")) return PushNil(L);
    lua_pushboolean(L, TurnClockPaused ? 1 : 0);
    return 1;
}

int LuaSetWaterLine(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetWaterLine", "waterline")) return 0;
    WaterLine = std::clamp(LuaArgInt32(L, 1), -WaterLineLimit, WaterLineLimit);
    // The gears below are set moving again, so the engine must not go on treating them all as at
    // rest.
    AllGearsIdle = false;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        // Air attacks, portals and gears in a move of their own are passed over and keep their
        // state.
        if (G->GearType == gtAirAttack || G->GearType == gtPortal || (G->Message & WaterLineKeepsBusy) != 0) continue;
        G->Awake = true;
        // A zero speed can still carry a minus sign; clearing it keeps tests of the sign alone
        // from taking the gear as moving in the negative direction.
        if (G->dY.Magnitude == 0) G->dY.IsNeg = false;
        G->State |= gstMoving;
        // A gear that may now move must not stay in the collision data at its old resting place.
        RemoveCollisionCircle(G);
    }
    return 0;
}
