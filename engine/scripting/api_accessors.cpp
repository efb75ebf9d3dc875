// Lua API: gear accessors.
#include "scripting/api_accessors.h"

#include <algorithm>
#include <lua.hpp>
#include <string_view>

#include "core/effects.h"
#include "core/variables.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "scripting/api_gears.h"
#include "scripting/lua_args.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gear_queries.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Lets Lua scripts read and change the fields of a gear named by its uid. Each function checks the
// argument count, looks the gear up, and returns how many values it pushed; a wrong count or an
// unknown uid pushes none, so the script gets nil. Plain fields go through shared helpers that
// take a pointer to the member. Functions are written out where a field has another type, where
// several values are involved, or where a change must also refresh a label, move a collision stamp
// or wake gears.
constexpr std::string_view UidOnly = "gearUid";

// Goes to lua_Number straight from the unsigned type, so large values stay positive: 4000000000
// would become -294967296 if it passed through int32_t.
void PushUnsigned(lua_State* L, uint32_t V) {
    lua_pushnumber(L, static_cast<lua_Number>(V));
}

void PushSigned(lua_State* L, int32_t V) {
    lua_pushnumber(L, static_cast<lua_Number>(V));
}

// The gear of a one-argument getter, or nil after a count error or for an unknown uid.
PGear GetterGear(lua_State* L, std::string_view Call) {
    // The count is checked first, so the uid is read only when exactly one argument is there.
    return CheckArgCountExactly(L, 1, Call, UidOnly) ? LuaArgGear(L, 1) : nullptr;
}

// The gear of a setter with Count arguments.
PGear SetterGear(lua_State* L, int Count, std::string_view Call, std::string_view Params) {
    // Count includes the uid itself, so a setter of one value passes 2.
    return CheckArgCountExactly(L, Count, Call, Params) ? LuaArgGear(L, 1) : nullptr;
}

// Field picks the member to read, so one body serves every uint32_t field. Returning 0 without a
// push keeps a missing gear distinct from a field that holds zero.
int GetUnsigned(lua_State* L, std::string_view Call, uint32_t TGear::*Field) {
    const PGear Gear = GetterGear(L, Call);
    if (Gear == nullptr) return 0;
    PushUnsigned(L, Gear->*Field);
    return 1;
}

int GetSigned(lua_State* L, std::string_view Call, int32_t TGear::*Field) {
    const PGear Gear = GetterGear(L, Call);
    if (Gear == nullptr) return 0;
    PushSigned(L, Gear->*Field);
    return 1;
}

int SetUnsigned(lua_State* L, std::string_view Call, std::string_view Params, uint32_t TGear::*Field) {
    // The value is stored as it is and nothing is woken or redrawn. A field whose change needs
    // more than the write gets its own function, as LuaSetTimer and LuaSetState do.
    if (const PGear Gear = SetterGear(L, 2, Call, Params)) Gear->*Field = LuaArgUInt32(L, 2);
    return 0;
}

int GetFactor(lua_State* L, std::string_view Call, zbFloat TGear::*Field) {
    const PGear Gear = GetterGear(L, Call);
    if (Gear == nullptr) return 0;
    // Scripts see these factors as whole numbers in ten-thousandths, so 0.5 is 5000; SetFactor
    // uses the same scale the other way.
    PushSigned(L, ScaledToInt(Gear->*Field, 10000));
    return 1;
}

int SetFactor(lua_State* L, std::string_view Call, std::string_view Params, zbFloat TGear::*Field) {
    if (const PGear Gear = SetterGear(L, 2, Call, Params)) Gear->*Field = ScaledFromInt(LuaArgInt32(L, 2), 10000);
    return 0;
}

int GetCoordinate(lua_State* L, std::string_view Call, zbFloat TGear::*Field) {
    const PGear Gear = GetterGear(L, Call);
    if (Gear == nullptr) return 0;
    // The fraction is lost: a gear at 99.7 reports 100, so writing the result back can move it
    // slightly.
    PushSigned(L, zbFloatRound(Gear->*Field));
    return 1;
}

}  // namespace

int LuaGetGearType(lua_State* L) {
    const PGear Gear = GetterGear(L, "GetGearType");
    if (Gear == nullptr) return 0;
    PushSigned(L, Gear->GearType);
    return 1;
}

int LuaGetGearMessage(lua_State* L) {
    return GetUnsigned(L, "GetGearMessage", &TGear::Message);
}

int LuaSetGearMessage(lua_State* L) {
    return SetUnsigned(L, "SetGearMessage", "gearUid, message", &TGear::Message);
}

int LuaGetGearPos(lua_State* L) {
    return GetUnsigned(L, "GetGearPos", &TGear::Pos);
}

int LuaSetGearPos(lua_State* L) {
    return SetUnsigned(L, "SetGearPos", "gearUid, value", &TGear::Pos);
}

int LuaGetGearCollisionMask(lua_State* L) {
    const PGear Gear = GetterGear(L, "GetGearCollisionMask");
    if (Gear == nullptr) return 0;
    // CollisionMask is not a uint32_t member, so it cannot go through GetUnsigned.
    PushUnsigned(L, Gear->CollisionMask);
    return 1;
}

int LuaSetGearCollisionMask(lua_State* L) {
    // Only the low 16 bits of the argument are kept: 0x12345 is stored as 0x2345.
    if (const PGear Gear = SetterGear(L, 2, "SetGearCollisionMask", "gearUid, mask"))
        Gear->CollisionMask = static_cast<uint16_t>(LuaArgUInt32(L, 2));
    return 0;
}

int LuaGetTimer(lua_State* L) {
    return GetUnsigned(L, "GetTimer", &TGear::Timer);
}

int LuaSetTimer(lua_State* L) {
    const PGear Gear = SetterGear(L, 2, "SetTimer", "gearUid, timer");
    if (Gear == nullptr) return 0;
    Gear->Timer = LuaArgUInt32(L, 2);
    // The label shows the old timer until it is drawn anew.
    if (Gear->ShowTimer) ClearGearLabel(Gear);
    return 0;
}

int LuaGetFlightTime(lua_State* L) {
    return GetUnsigned(L, "GetFlightTime", &TGear::FlightTime);
}

int LuaSetFlightTime(lua_State* L) {
    return SetUnsigned(L, "SetFlightTime", "gearUid, flighttime", &TGear::FlightTime);
}

int LuaGetHealth(lua_State* L) {
    return GetSigned(L, "GetHealth", &TGear::Health);
}

int LuaSetHealth(lua_State* L) {
    const PGear Gear = SetterGear(L, 2, "SetHealth", "gearUid, health");
    if (Gear == nullptr) return 0;
    Gear->Health = LuaArgInt32(L, 2);
    if (Gear->GearType == gtHedgehog && Gear->Hedgehog != nullptr) {
        // A hedgehog's health is held between 0 and MAX_HOG_HEALTH, so -5 becomes 0; other gears
        // keep whatever the script gave. The clamp comes before both refreshes, so the tag and the
        // team's health are made from the final value.
        Gear->Health = std::clamp(Gear->Health, 0, MAX_HOG_HEALTH);
        RefreshHealthTag(Gear->Hedgehog);
        RefreshTeamHealth(Gear->Hedgehog->Team);
    } else if (Gear->ShowHealth) {
        ClearGearLabel(Gear);
    }
    // Wakes this gear alone, where SetState and SetTag wake them all. AllGearsIdle must be cleared
    // too, as it no longer holds once a gear is awake.
    Gear->Awake = true;
    AllGearsIdle = false;
    return 0;
}

int LuaGetState(lua_State* L) {
    return GetUnsigned(L, "GetState", &TGear::State);
}

int LuaSetState(lua_State* L) {
    const PGear Gear = SetterGear(L, 2, "SetState", "gearUid, state");
    if (Gear == nullptr) return 0;
    // Replaces the whole set of flags. To change one flag, a script has to read GetState, combine
    // the bits and write the result back.
    Gear->State = LuaArgUInt32(L, 2);
    WakeAllGears();
    return 0;
}

int LuaGetTag(lua_State* L) {
    return GetSigned(L, "GetTag", &TGear::Tag);
}

int LuaSetTag(lua_State* L) {
    const PGear Gear = SetterGear(L, 2, "SetTag", "gearUid, tag");
    if (Gear == nullptr) return 0;
    Gear->Tag = LuaArgInt32(L, 2);
    WakeAllGears();
    return 0;
}

int LuaGetGearRadius(lua_State* L) {
    return GetSigned(L, "GetGearRadius", &TGear::Radius);
}

int LuaSetGearAIHints(lua_State* L) {
    return SetUnsigned(L, "SetGearAIHints", "gearUid, aiHints", &TGear::AIHints);
}

int LuaGetGearTarget(lua_State* L) {
    const PGear Gear = GetterGear(L, "GetGearTarget");
    if (Gear == nullptr) return 0;
    // Pushed x first, then y, and the returned 2 hands both to the script; LuaGetGearPosition and
    // LuaGetGearVelocity follow the same order.
    PushSigned(L, Gear->Target.X);
    PushSigned(L, Gear->Target.Y);
    return 2;
}

int LuaSetGearTarget(lua_State* L) {
    if (const PGear Gear = SetterGear(L, 3, "SetGearTarget", "gearUid, x, y"))
        Gear->Target = {LuaArgInt32(L, 2), LuaArgInt32(L, 3)};
    return 0;
}

int LuaGetGearElasticity(lua_State* L) {
    return GetFactor(L, "GetGearElasticity", &TGear::Elasticity);
}

int LuaSetGearElasticity(lua_State* L) {
    return SetFactor(L, "SetGearElasticity", "gearUid, Elasticity", &TGear::Elasticity);
}

int LuaGetGearFriction(lua_State* L) {
    return GetFactor(L, "GetGearFriction", &TGear::Friction);
}

int LuaSetGearFriction(lua_State* L) {
    return SetFactor(L, "SetGearFriction", "gearUid, Friction", &TGear::Friction);
}

int LuaGetX(lua_State* L) {
    return GetCoordinate(L, "GetX", &TGear::X);
}

int LuaGetY(lua_State* L) {
    return GetCoordinate(L, "GetY", &TGear::Y);
}

int LuaGetGearPosition(lua_State* L) {
    const PGear Gear = GetterGear(L, "GetGearPosition");
    if (Gear == nullptr) return 0;
    PushSigned(L, zbFloatRound(Gear->X));
    PushSigned(L, zbFloatRound(Gear->Y));
    return 2;
}

int LuaSetGearPosition(lua_State* L) {
    const PGear Gear = SetterGear(L, 3, "SetGearPosition", "gearUid, x, y");
    if (Gear == nullptr) return 0;
    // The stamp in the land moves with the gear.
    const bool Stamped = Gear->CollisionIndex >= 0;
    // Both coordinates are read before the stamp is touched, so the steps from removal to adding
    // it again run without a script argument in between.
    const int32_t X = LuaArgCoordinate(L, 2), Y = LuaArgCoordinate(L, 3);
    // The stamp must be removed while X and Y still hold the old place and added after they hold
    // the new one, or the old spot would stay marked. Stamped was noted beforehand, so a gear
    // without a stamp does not gain one.
    if (Stamped) RemoveCollisionCircle(Gear);
    Gear->X = zbFloatFromInt(X);
    Gear->Y = zbFloatFromInt(Y);
    if (Stamped) AddCollisionCircle(Gear);
    WakeAllGears();
    return 0;
}

int LuaGetGearVelocity(lua_State* L) {
    const PGear Gear = GetterGear(L, "GetGearVelocity");
    if (Gear == nullptr) return 0;
    // Speeds are given in millionths, so 0.25 is 250000. A leftward speed too small for that scale
    // would give 0 and is reported as -1.
    int32_t DX = ScaledToInt(Gear->dX, 1000000);
    // The sign of dX is the gear's facing; it survives a speed too small to show.
    if (Gear->dX.IsNeg && DX == 0) DX = -1;
    PushSigned(L, DX);
    PushSigned(L, ScaledToInt(Gear->dY, 1000000));
    return 2;
}

int LuaSetGearVelocity(lua_State* L) {
    const PGear Gear = SetterGear(L, 3, "SetGearVelocity", "gearUid, dx, dy");
    if (Gear == nullptr) return 0;
    Gear->dX = LuaArgVelocity(L, 2);
    Gear->dY = LuaArgVelocity(L, 3);
    WakeAllGears();
    return 0;
}

int LuaCopyPV(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "CopyPV", "fromGearUid, toGearUid")) return 0;
    const PGear From = LuaArgGear(L, 1);
    const PGear To = LuaArgGear(L, 2);
    if (From == nullptr || To == nullptr) return 0;
    // Copies the exact values, without the rounding that a trip through GetGearPosition and
    // SetGearPosition brings. Both gears were checked before the first write, so the copy is made
    // whole or not at all.
    To->X = From->X;
    To->Y = From->Y;
    To->dX = From->dX;
    To->dY = From->dY;
    return 0;
}

int LuaFollowGear(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "FollowGear", UidOnly)) return 0;
    // An unknown uid leaves the camera's present target in place.
    if (const PGear Gear = LuaArgGear(L, 1)) SetCameraTarget(Gear);
    return 0;
}

int LuaGetFollowGear(lua_State* L) {
    // With no gear being followed nothing is pushed, so the script gets nil and not a uid of 0.
    if (!CheckArgCountExactly(L, 0, "GetFollowGear", "") || CameraTargetGear == nullptr) return 0;
    PushUnsigned(L, CameraTargetGear->Uid);
    return 1;
}
