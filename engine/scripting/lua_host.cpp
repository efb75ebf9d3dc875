// Lua host: the state, its sandbox, the published constants and the API registration table.
#include "scripting/lua_host.h"

#include <array>
#include <lua.hpp>
#include <string>

#include "core/cmd_settings.h"
#include "core/errors.h"
#include "core/utils.h"
#include "core/variables.h"
#include "scripting/api_accessors.h"
#include "scripting/api_ammo_crates.h"
#include "scripting/api_ammo_store.h"
#include "scripting/api_game_flow.h"
#include "scripting/api_gears.h"
#include "scripting/api_hedgehogs.h"
#include "scripting/api_land.h"
#include "scripting/api_panel_sound.h"
#include "scripting/api_teams.h"
#include "scripting/api_utilities.h"
#include "scripting/api_visual_gears.h"
#include "scripting/lua_args.h"

lua_State* LuaState = nullptr;
bool ScriptActive = false;

namespace {

struct TLuaConstant {
    std::string_view Name;
    int64_t Value;  // published as a signed 32-bit value
};

constexpr std::array<TLuaConstant, 15> MessageConstants{{
    {"gmLeft", 0x1},
    {"gmRight", 0x2},
    {"gmUp", 0x4},
    {"gmDown", 0x8},
    {"gmSwitch", 0x10},
    {"gmAttack", 0x20},
    {"gmLJump", 0x40},
    {"gmHJump", 0x80},
    {"gmDestroy", 0x100},
    {"gmSlot", 0x200},
    {"gmWeapon", 0x400},
    {"gmTimer", 0x800},
    {"gmAnimate", 0x1000},
    {"gmPrecise", 0x2000},
    {"gmAllStoppable", 0x202F},
}};

constexpr std::array<TLuaConstant, 9> MarkerConstants{{
    {"SAY_SAY", 1},
    {"SAY_THINK", 2},
    {"SAY_SHOUT", 3},
    {"AMMO_INFINITE", 100},
    {"JETPACK_FUEL_INFINITE", 0x80000000},
    {"BIRDY_ENERGY_INFINITE", 0x80000000},
    {"NO_CURSOR", 0x80000000},
    {"MAX_HOG_HEALTH", 0x0FFFFFFF},
    {"MAX_TURN_TIME", 0x7FFFFFFE},
}};

constexpr std::array<TLuaConstant, 22> StateConstants{{
    {"gstDrowning", 0x1},         {"gstHHDriven", 0x2},     {"gstMoving", 0x4},        {"gstAttacked", 0x8},
    {"gstAttacking", 0x10},       {"gstCollision", 0x20},   {"gstChooseTarget", 0x40}, {"gstHHJumping", 0x100},
    {"gsttmpFlag", 0x200},        {"gstHHThinking", 0x800}, {"gstNoDamage", 0x1000},   {"gstHHHJump", 0x2000},
    {"gstAnimation", 0x4000},     {"gstHHDeath", 0x8000},   {"gstWinner", 0x10000},    {"gstWait", 0x20000},
    {"gstNotKickable", 0x40000},  {"gstLoser", 0x80000},    {"gstHHGone", 0x100000},   {"gstInvisible", 0x200000},
    {"gstSubmersible", 0x400000}, {"gstFrozen", 0x800000},
}};
constexpr TLuaConstant NoGravityConstant{"gstNoGravity", 0x1000000};

constexpr std::array<TLuaConstant, 18> HintLandExplosionConstants{{
    {"aihUsualProcessing", 0},
    {"aihDoesntMatter", 1},
    {"lfIndestructible", 0x4000},
    {"lfIce", 0x800},
    {"lfBouncy", 0x400},
    {"lfLandMask", 0xFF00},
    {"lfCurHogCrate", 0x80},
    {"lfHHMask", 0xF},
    {"lfNotHHObjMask", 0x70},
    {"lfAllObjMask", 0xFF},
    {"EXPLAutoSound", 0x2},
    {"EXPLNoDamage", 0x4},
    {"EXPLDoNotTouchHH", 0x8},
    {"EXPLDontDraw", 0x10},
    {"EXPLNoGfx", 0x20},
    {"EXPLPoisoned", 0x40},
    {"EXPLDoNotTouchAny", 0x80},
    {"EXPLForceDraw", 0x100},
}};

struct TEnumNames {
    std::string (*Name)(int32_t);
    int32_t Count;
};

// The ten enumerations whose value names become globals, in publishing order.
constexpr std::array<TEnumNames, 10> PublishedEnums{{
    {GearTypeName, 69},
    {VisualGearTypeName, 34},
    {SoundName, 173},
    {AmmoTypeName, 60},
    {StatInfoTypeName, 15},
    {HogEffectName, 6},
    {CapGroupName, 6},
    {SpriteName, 215},
    {MapGenName, 5},
    {WorldEdgeName, 5},
}};

// Every API function, the one place where one is registered. Functions of families that have
// not landed yet are added here as they land.
constexpr auto ApiFunctions = std::to_array<TLuaApiEntry>({
    {"ZanborScriptLoad", LuaZanborScriptLoad},
    {"band", LuaBand},
    {"bor", LuaBor},
    {"bnot", LuaBnot},
    {"div", LuaDiv},
    {"GetInputMask", LuaGetInputMask},
    {"SetInputMask", LuaSetInputMask},
    {"WriteLnToConsole", LuaWriteLnToConsole},
    {"WriteLnToChat", LuaWriteLnToChat},
    {"ParseCommand", LuaParseCommand},
    {"SetCinematicMode", LuaSetCinematicMode},
    {"GetRandom", LuaGetRandom},
    {"EndLuaTest", LuaEndLuaTest},
    {"SendStat", LuaSendStat},
    {"SendGameResultOff", LuaSendGameResultOff},
    {"SendRankingStatsOff", LuaSendRankingStatsOff},
    {"SendAchievementsStatsOff", LuaSendAchievementsStatsOff},
    {"SendHealthStatsOff", LuaSendHealthStatsOff},
    {"DeclareAchievement", LuaDeclareAchievement},
    {"StartGhostPoints", LuaStartGhostPoints},
    {"DumpPoint", LuaDumpPoint},
    {"SetAmmo", LuaSetAmmo},
    {"GetAmmo", LuaGetAmmo},
    {"SetAmmoDelay", LuaSetAmmoDelay},
    // Game flow and world settings; mission panel, captions, sound and stored variables; land
    // drawing and placement; visual gears.
    {"EnableGameFlags", LuaEnableGameFlags},
    {"DisableGameFlags", LuaDisableGameFlags},
    {"ClearGameFlags", LuaClearGameFlags},
    {"GetGameFlag", LuaGetGameFlag},
    {"SetMaxBuildDistance", LuaSetMaxBuildDistance},
    {"SetTurnTimeLeft", LuaSetTurnTimeLeft},
    {"SetReadyTimeLeft", LuaSetReadyTimeLeft},
    {"Retreat", LuaRetreat},
    {"SetZoom", LuaSetZoom},
    {"GetZoom", LuaGetZoom},
    {"EndTurn", LuaEndTurn},
    {"SkipTurn", LuaSkipTurn},
    {"SetGravity", LuaSetGravity},
    {"GetGravity", LuaGetGravity},
    {"SetWind", LuaSetWind},
    {"GetWind", LuaGetWind},
    {"MapHasBorder", LuaMapHasBorder},
    {"EndGame", LuaEndGame},
    {"SetTurnTimePaused", LuaSetTurnTimePaused},
    {"GetTurnTimePaused", LuaGetTurnTimePaused},
    {"SetWaterLine", LuaSetWaterLine},
    {"AddCaption", LuaAddCaption},
    {"SaveCampaignVar", LuaSaveCampaignVar},
    {"GetCampaignVar", LuaGetCampaignVar},
    {"SaveMissionVar", LuaSaveMissionVar},
    {"GetMissionVar", LuaGetMissionVar},
    {"ShowMission", LuaShowMission},
    {"HideMission", LuaHideMission},
    {"PlaySound", LuaPlaySound},
    {"PlayMusicSound", LuaPlayMusicSound},
    {"StopMusicSound", LuaStopMusicSound},
    {"SetSoundMask", LuaSetSoundMask},
    {"PlaceSprite", LuaPlaceSprite},
    {"EraseSprite", LuaEraseSprite},
    {"PlaceGirder", LuaPlaceGirder},
    {"PlaceRubber", LuaPlaceRubber},
    {"TestRectForObstacle", LuaTestRectForObstacle},
    {"AddPoint", LuaAddPoint},
    {"FlushPoints", LuaFlushPoints},
    {"AddVisualGear", LuaAddVisualGear},
    {"DeleteVisualGear", LuaDeleteVisualGear},
    {"GetVisualGearType", LuaGetVisualGearType},
    {"GetVisualGearValues", LuaGetVisualGearValues},
    {"SetVisualGearValues", LuaSetVisualGearValues},
    // Gears: creation, deletion, values and single fields.
    {"AddGear", LuaAddGear},
    {"DeleteGear", LuaDeleteGear},
    {"GetGearValues", LuaGetGearValues},
    {"SetGearValues", LuaSetGearValues},
    {"Explode", LuaExplode},
    {"FindPlace", LuaFindPlace},
    {"GetGearType", LuaGetGearType},
    {"GetGearMessage", LuaGetGearMessage},
    {"SetGearMessage", LuaSetGearMessage},
    {"GetGearPos", LuaGetGearPos},
    {"SetGearPos", LuaSetGearPos},
    {"GetGearCollisionMask", LuaGetGearCollisionMask},
    {"SetGearCollisionMask", LuaSetGearCollisionMask},
    {"GetTimer", LuaGetTimer},
    {"SetTimer", LuaSetTimer},
    {"GetFlightTime", LuaGetFlightTime},
    {"SetFlightTime", LuaSetFlightTime},
    {"GetHealth", LuaGetHealth},
    {"SetHealth", LuaSetHealth},
    {"GetState", LuaGetState},
    {"SetState", LuaSetState},
    {"GetTag", LuaGetTag},
    {"SetTag", LuaSetTag},
    {"GetGearRadius", LuaGetGearRadius},
    {"SetGearAIHints", LuaSetGearAIHints},
    {"GetGearTarget", LuaGetGearTarget},
    {"SetGearTarget", LuaSetGearTarget},
    {"GetGearElasticity", LuaGetGearElasticity},
    {"SetGearElasticity", LuaSetGearElasticity},
    {"GetGearFriction", LuaGetGearFriction},
    {"SetGearFriction", LuaSetGearFriction},
    {"GetX", LuaGetX},
    {"GetY", LuaGetY},
    {"GetGearPosition", LuaGetGearPosition},
    {"SetGearPosition", LuaSetGearPosition},
    {"GetGearVelocity", LuaGetGearVelocity},
    {"SetGearVelocity", LuaSetGearVelocity},
    {"CopyPV", LuaCopyPV},
    {"FollowGear", LuaFollowGear},
    {"GetFollowGear", LuaGetFollowGear},
    // Hedgehogs, teams and clans.
    {"GetHogLevel", LuaGetHogLevel},
    {"SetHogLevel", LuaSetHogLevel},
    {"GetHogClan", LuaGetHogClan},
    {"GetHogName", LuaGetHogName},
    {"SetHogName", LuaSetHogName},
    {"GetHogTeamName", LuaGetHogTeamName},
    {"SetHogTeamName", LuaSetHogTeamName},
    {"GetHogGrave", LuaGetHogGrave},
    {"GetHogFlag", LuaGetHogFlag},
    {"GetHogFort", LuaGetHogFort},
    {"GetHogVoicepack", LuaGetHogVoicepack},
    {"GetHogHat", LuaGetHogHat},
    {"SetHogHat", LuaSetHogHat},
    {"IsHogLocal", LuaIsHogLocal},
    {"IsHogAlive", LuaIsHogAlive},
    {"HogTurnLeft", LuaHogTurnLeft},
    {"GetEffect", LuaGetEffect},
    {"SetEffect", LuaSetEffect},
    {"HealHog", LuaHealHog},
    {"HogSay", LuaHogSay},
    {"SwitchHog", LuaSwitchHog},
    {"EnableSwitchHog", LuaEnableSwitchHog},
    {"HideHog", LuaHideHog},
    {"RestoreHog", LuaRestoreHog},
    {"IsHogHidden", LuaIsHogHidden},
    {"AddHog", LuaAddHog},
    {"AddMissionHog", LuaAddMissionHog},
    {"GetVampiric", LuaGetVampiric},
    {"SetVampiric", LuaSetVampiric},
    {"GetLaserSight", LuaGetLaserSight},
    {"SetLaserSight", LuaSetLaserSight},
    {"AddTeam", LuaAddTeam},
    {"AddMissionTeam", LuaAddMissionTeam},
    {"GetTeamName", LuaGetTeamName},
    {"GetTeamIndex", LuaGetTeamIndex},
    {"GetTeamClan", LuaGetTeamClan},
    {"GetTeamStats", LuaGetTeamStats},
    {"SetTeamLabel", LuaSetTeamLabel},
    {"SetTeamPassive", LuaSetTeamPassive},
    {"DismissTeam", LuaDismissTeam},
    {"GetClanColor", LuaGetClanColor},
    {"SetClanColor", LuaSetClanColor},
    // Weapons, ammo and crates.
    {"SetWeapon", LuaSetWeapon},
    {"SetNextWeapon", LuaSetNextWeapon},
    {"GetCurAmmoType", LuaGetCurAmmoType},
    {"AddAmmo", LuaAddAmmo},
    {"GetAmmoCount", LuaGetAmmoCount},
    {"GetAmmoTimer", LuaGetAmmoTimer},
    {"GetAmmoName", LuaGetAmmoName},
    {"SetAmmoTexts", LuaSetAmmoTexts},
    {"SetAmmoDescriptionAppendix", LuaSetAmmoDescriptionAppendix},
    {"SetAmmoSlot", LuaSetAmmoSlot},
    {"SpawnHealthCrate", LuaSpawnHealthCrate},
    {"SpawnAmmoCrate", LuaSpawnAmmoCrate},
    {"SpawnUtilityCrate", LuaSpawnUtilityCrate},
    {"SpawnSupplyCrate", LuaSpawnSupplyCrate},
    {"SpawnFakeHealthCrate", LuaSpawnFakeHealthCrate},
    {"SpawnFakeAmmoCrate", LuaSpawnFakeAmmoCrate},
    {"SpawnFakeUtilityCrate", LuaSpawnFakeUtilityCrate},
});

void SetGlobalNumber(std::string_view Name, double Value) {
    if (!LuaState) return;
    lua_pushnumber(LuaState, Value);
    lua_setglobal(LuaState, ShortToCString(Name));
}

void PublishConstant(const TLuaConstant& C) {
    SetLuaGlobalInteger(C.Name, static_cast<int32_t>(static_cast<uint32_t>(C.Value)));
}

template <size_t N>
void PublishConstants(const std::array<TLuaConstant, N>& Table) {
    for (const TLuaConstant& C : Table) PublishConstant(C);
}

constexpr std::string_view BinaryChunkRefused = "binary chunks are not accepted";
// A reader that never ends (a function that always answers a non-empty string, such as an API
// call returning a number) would grow the chunk until memory runs out; the count hook never sees
// a reader written in C. No script needs a chunk this large.
constexpr size_t MaxReaderChunk = size_t(1) << 20;

bool IsBinaryChunk(const char* Text, size_t Len) {
    return Len > 0 && Text[0] == LUA_SIGNATURE[0];
}

// loadstring(text [, chunkname]) for text chunks only.
int LuaTextLoadString(lua_State* L) {
    size_t Len = 0;
    const char* Text = luaL_checklstring(L, 1, &Len);
    const char* Name = luaL_optstring(L, 2, Text);
    if (IsBinaryChunk(Text, Len)) {
        lua_pushnil(L);
        lua_pushlstring(L, BinaryChunkRefused.data(), BinaryChunkRefused.size());
        return 2;
    }
    if (luaL_loadbuffer(L, Text, Len, Name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// load(function [, chunkname]): the pieces are gathered on the Lua side first (a Lua error in
// the piece function unwinds through no C++ frame with state), then loaded as one text chunk.
int LuaTextLoad(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* Name = luaL_optstring(L, 2, "=(load)");
    lua_settop(L, 2);
    luaL_Buffer Buffer;
    luaL_buffinit(L, &Buffer);
    size_t Total = 0;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
        const size_t Piece = lua_objlen(L, -1);
        if (Piece == 0) {
            lua_pop(L, 1);
            break;
        }
        Total += Piece;
        if (Total > MaxReaderChunk) luaL_error(L, "chunk too large");
        luaL_addvalue(&Buffer);
    }
    luaL_pushresult(&Buffer);
    size_t Len = 0;
    const char* Text = lua_tolstring(L, -1, &Len);
    if (IsBinaryChunk(Text, Len)) {
        lua_pushnil(L);
        lua_pushlstring(L, BinaryChunkRefused.data(), BinaryChunkRefused.size());
        return 2;
    }
    if (luaL_loadbuffer(L, Text, Len, Name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

void OpenSandboxedLibraries() {
    const std::array<luaL_Reg, 4> Libraries{{
        {"", luaopen_base},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_TABLIBNAME, luaopen_table},
    }};
    for (const luaL_Reg& Lib : Libraries) {
        lua_pushcfunction(LuaState, Lib.func);
        lua_pushstring(LuaState, Lib.name);
        lua_call(LuaState, 1, 0);
    }
    // Scripts reach files only through the engine's loader, and never run precompiled chunks.
    ClearLuaGlobal("dofile");
    ClearLuaGlobal("loadfile");
    lua_getglobal(LuaState, LUA_STRLIBNAME);
    lua_pushnil(LuaState);
    lua_setfield(LuaState, -2, "dump");
    lua_pop(LuaState, 1);
    lua_register(LuaState, "loadstring", LuaTextLoadString);
    lua_register(LuaState, "load", LuaTextLoad);
}

}  // namespace

const TLuaApiEntry* LuaApiFunctions(size_t& Count) {
    Count = ApiFunctions.size();
    return ApiFunctions.data();
}

void InitScripting() {
    LuaState = luaL_newstate();
    if (!Ensure(LuaState != nullptr, "lua_open failed")) return;
    ScriptHooks =
        TScriptHooks{HookIsDefined, RaiseHook, RaiseHook4, LoadScriptFile, SetGlobalString, PublishLandGlobals};
    OpenSandboxedLibraries();

    SetLuaGlobalString("LOCALE", LOCALE);
    SetLuaGlobalString("INTERFACE", "desktop");

    SetLuaGlobalInteger("amDuck", 58);
    SetLuaGlobalInteger("gtDuck", 66);
    for (const TGameFlagName& Flag : GameFlagNames) PublishConstant({Flag.Name, Flag.Value});
    PublishConstants(MessageConstants);
    PublishConstants(MarkerConstants);

    for (const TEnumNames& E : PublishedEnums)
        for (int32_t I = 0; I < E.Count; ++I) SetLuaGlobalInteger(E.Name(I), I);

    SetLuaGlobalUnsigned("capcolDefault", 0xFFFFFFFFu);
    SetLuaGlobalUnsigned("capcolSetting", 0xCCCCCCFFu);
    PublishConstants(StateConstants);
    PublishConstant(NoGravityConstant);
    PublishConstants(HintLandExplosionConstants);

    for (const TLuaApiEntry& Entry : ApiFunctions) {
        lua_pushcfunction(LuaState, Entry.Function);
        lua_setglobal(LuaState, ShortToCString(Entry.Name));
    }
    SetLuaGlobalInteger("TEST_SUCCESSFUL", 0);
    SetLuaGlobalInteger("TEST_FAILED", 60);

    ClearLuaStack();
    ScriptActive = false;
    ResetHookState();
    ResetScriptAmmoStore();
    ScriptPointBuffer.clear();
}

void FreeScripting() {
    ScriptHooks = TScriptHooks{};
    if (LuaState) lua_close(LuaState);
    LuaState = nullptr;
    ScriptActive = false;
}

void ClearLuaStack() {
    if (LuaState) lua_settop(LuaState, 0);
}

void SetLuaGlobalInteger(std::string_view Name, int32_t Value) {
    SetGlobalNumber(Name, Value);
}

void SetLuaGlobalUnsigned(std::string_view Name, uint32_t Value) {
    SetGlobalNumber(Name, Value);
}

void SetGlobalString(std::string_view Name, std::string_view Value) {
    if (!LuaState) return;
    const std::string_view Short = Value.substr(0, MaxShortStringLength);
    lua_pushlstring(LuaState, Short.data(), Short.size());
    lua_setglobal(LuaState, ShortToCString(Name));
}

void ClearLuaGlobal(std::string_view Name) {
    if (!LuaState) return;
    lua_pushnil(LuaState);
    lua_setglobal(LuaState, ShortToCString(Name));
}

int32_t GetLuaGlobalInteger(std::string_view Name) {
    if (!LuaState) return 0;
    lua_getglobal(LuaState, ShortToCString(Name));
    const int32_t Value = LuaArgInt32(LuaState, -1);
    lua_pop(LuaState, 1);
    return Value;
}

std::string GetLuaGlobalAnsiString(std::string_view Name) {
    if (!LuaState) return {};
    lua_getglobal(LuaState, ShortToCString(Name));
    std::string Value = LuaArgLongString(LuaState, -1);
    lua_pop(LuaState, 1);
    return Value;
}

std::string GetLuaGlobalString(std::string_view Name) {
    std::string Value = GetLuaGlobalAnsiString(Name);
    if (Value.size() > MaxShortStringLength) Value.resize(MaxShortStringLength);
    return Value;
}
