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
#include "scripting/lua_sandbox.h"
#include "scripting/lua_strings.h"

// Creates the Lua state, narrows the standard libraries scripts get, and fills the globals table
// with constants and API functions. InitScripting works in order: state, engine hooks, libraries,
// constants and enumeration names, API functions, then a reset of the stack and of the script data
// kept in C++. FreeScripting detaches the hooks before it closes the state. The global accessors
// at the end share LuaState and access the globals table raw. Without a state the setters do
// nothing and the getters answer 0 or an empty string, but PushLuaGlobal needs a live state.
lua_State* LuaState = nullptr;
// Both InitScripting and FreeScripting put this back to false, so a new state does not inherit the
// flag from the previous one.
bool ScriptActive = false;

namespace {

// The value is 64 bits wide so that a table can list 0x80000000, which would not fit a signed
// 32-bit field in a braced initialiser.
struct TLuaConstant {
    std::string_view Name;
    int64_t Value;  // published as a signed 32-bit value
};

// One bit for each message, except gmAllStoppable, which combines several: 0x202F is 0x2000 + 0x20
// + 0xF, that is gmPrecise, gmAttack and the four directions. gmSwitch (0x10) is not part of it.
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

// The three entries of 0x80000000 reach scripts as -2147483648, the lowest signed 32-bit value.
// MAX_TURN_TIME is one below the highest, 2147483647.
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

// Single bits that scripts may combine. The row is not gapless: 0x80 and 0x400 have no name here,
// so a new entry must not assume that the position in the table gives the bit.
constexpr std::array<TLuaConstant, 22> StateConstants{{
    {"gstDrowning", 0x1},         {"gstHHDriven", 0x2},     {"gstMoving", 0x4},        {"gstAttacked", 0x8},
    {"gstAttacking", 0x10},       {"gstCollision", 0x20},   {"gstChooseTarget", 0x40}, {"gstHHJumping", 0x100},
    {"gsttmpFlag", 0x200},        {"gstHHThinking", 0x800}, {"gstNoDamage", 0x1000},   {"gstHHHJump", 0x2000},
    {"gstAnimation", 0x4000},     {"gstHHDeath", 0x8000},   {"gstWinner", 0x10000},    {"gstWait", 0x20000},
    {"gstNotKickable", 0x40000},  {"gstLoser", 0x80000},    {"gstHHGone", 0x100000},   {"gstInvisible", 0x200000},
    {"gstSubmersible", 0x400000}, {"gstFrozen", 0x800000},
}};
constexpr TLuaConstant NoGravityConstant{"gstNoGravity", 0x1000000};

// Three separate families share this table, so equal values do not clash: 0x80 is both
// lfCurHogCrate and EXPLDoNotTouchAny. Among the lf values, lfAllObjMask (0xFF) is the union of
// lfCurHogCrate (0x80), lfNotHHObjMask (0x70) and lfHHMask (0xF), while lfIndestructible, lfIce
// and lfBouncy lie inside lfLandMask (0xFF00).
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

// Name turns an ordinal into the global's name and is called for 0 up to Count - 1. Except for
// WorldEdgeName, the counts repeat those of LuaEnumSpecs: a larger count here would publish
// ordinals that ArgToEnum refuses, a smaller one would leave accepted ordinals without a name.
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
    {"ZanborScriptLoad", LuaZanborScriptLoad, 1},
    {"band", LuaBand, 1},
    {"bor", LuaBor, 1},
    {"bnot", LuaBnot, 1},
    {"div", LuaDiv, 1},
    {"GetInputMask", LuaGetInputMask, 1},
    {"SetInputMask", LuaSetInputMask},
    {"WriteLnToConsole", LuaWriteLnToConsole},
    {"WriteLnToChat", LuaWriteLnToChat},
    {"ParseCommand", LuaParseCommand},
    {"SetCinematicMode", LuaSetCinematicMode},
    {"GetRandom", LuaGetRandom, 1},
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
    {"GetGameFlag", LuaGetGameFlag, 1},
    {"SetMaxBuildDistance", LuaSetMaxBuildDistance},
    {"SetTurnTimeLeft", LuaSetTurnTimeLeft},
    {"SetReadyTimeLeft", LuaSetReadyTimeLeft},
    {"Retreat", LuaRetreat},
    {"SetZoom", LuaSetZoom},
    {"GetZoom", LuaGetZoom, 1},
    {"EndTurn", LuaEndTurn},
    {"SkipTurn", LuaSkipTurn},
    {"SetGravity", LuaSetGravity},
    {"GetGravity", LuaGetGravity, 1},
    {"SetWind", LuaSetWind},
    {"GetWind", LuaGetWind, 1},
    {"MapHasBorder", LuaMapHasBorder, 1},
    {"EndGame", LuaEndGame},
    {"SetTurnTimePaused", LuaSetTurnTimePaused},
    {"GetTurnTimePaused", LuaGetTurnTimePaused, 1},
    {"SetWaterLine", LuaSetWaterLine},
    {"AddCaption", LuaAddCaption},
    {"SaveCampaignVar", LuaSaveCampaignVar},
    {"GetCampaignVar", LuaGetCampaignVar, 1},
    {"SaveMissionVar", LuaSaveMissionVar},
    {"GetMissionVar", LuaGetMissionVar, 1},
    {"ShowMission", LuaShowMission},
    {"HideMission", LuaHideMission},
    {"PlaySound", LuaPlaySound},
    {"PlayMusicSound", LuaPlayMusicSound},
    {"StopMusicSound", LuaStopMusicSound},
    {"SetSoundMask", LuaSetSoundMask},
    {"PlaceSprite", LuaPlaceSprite, 1},
    {"EraseSprite", LuaEraseSprite},
    {"PlaceGirder", LuaPlaceGirder, 1},
    {"PlaceRubber", LuaPlaceRubber, 1},
    {"TestRectForObstacle", LuaTestRectForObstacle, 1},
    {"AddPoint", LuaAddPoint},
    {"FlushPoints", LuaFlushPoints},
    {"AddVisualGear", LuaAddVisualGear, 1},
    {"DeleteVisualGear", LuaDeleteVisualGear, 1},
    {"GetVisualGearType", LuaGetVisualGearType, 1},
    {"GetVisualGearValues", LuaGetVisualGearValues, 11},
    {"SetVisualGearValues", LuaSetVisualGearValues},
    // Gears: creation, deletion, values and single fields.
    {"AddGear", LuaAddGear, 1},
    {"DeleteGear", LuaDeleteGear},
    {"GetGearValues", LuaGetGearValues, 13},
    {"SetGearValues", LuaSetGearValues},
    {"Explode", LuaExplode, 1},
    {"FindPlace", LuaFindPlace, 1},
    {"GetGearType", LuaGetGearType, 1},
    {"GetGearMessage", LuaGetGearMessage, 1},
    {"SetGearMessage", LuaSetGearMessage},
    {"GetGearPos", LuaGetGearPos, 1},
    {"SetGearPos", LuaSetGearPos},
    {"GetGearCollisionMask", LuaGetGearCollisionMask, 1},
    {"SetGearCollisionMask", LuaSetGearCollisionMask},
    {"GetTimer", LuaGetTimer, 1},
    {"SetTimer", LuaSetTimer},
    {"GetFlightTime", LuaGetFlightTime, 1},
    {"SetFlightTime", LuaSetFlightTime},
    {"GetHealth", LuaGetHealth, 1},
    {"SetHealth", LuaSetHealth},
    {"GetState", LuaGetState, 1},
    {"SetState", LuaSetState},
    {"GetTag", LuaGetTag, 1},
    {"SetTag", LuaSetTag},
    {"GetGearRadius", LuaGetGearRadius, 1},
    {"SetGearAIHints", LuaSetGearAIHints},
    {"GetGearTarget", LuaGetGearTarget, 2},
    {"SetGearTarget", LuaSetGearTarget},
    {"GetGearElasticity", LuaGetGearElasticity, 1},
    {"SetGearElasticity", LuaSetGearElasticity},
    {"GetGearFriction", LuaGetGearFriction, 1},
    {"SetGearFriction", LuaSetGearFriction},
    {"GetX", LuaGetX, 1},
    {"GetY", LuaGetY, 1},
    {"GetGearPosition", LuaGetGearPosition, 2},
    {"SetGearPosition", LuaSetGearPosition},
    {"GetGearVelocity", LuaGetGearVelocity, 2},
    {"SetGearVelocity", LuaSetGearVelocity},
    {"CopyPV", LuaCopyPV},
    {"FollowGear", LuaFollowGear},
    {"GetFollowGear", LuaGetFollowGear, 1},
    // Hedgehogs, teams and clans.
    {"GetHogLevel", LuaGetHogLevel, 1},
    {"SetHogLevel", LuaSetHogLevel},
    {"GetHogClan", LuaGetHogClan, 1},
    {"GetHogName", LuaGetHogName, 1},
    {"SetHogName", LuaSetHogName},
    {"GetHogTeamName", LuaGetHogTeamName, 1},
    {"SetHogTeamName", LuaSetHogTeamName, 1},
    {"GetHogGrave", LuaGetHogGrave, 1},
    {"GetHogFlag", LuaGetHogFlag, 1},
    {"GetHogFort", LuaGetHogFort, 1},
    {"GetHogVoicepack", LuaGetHogVoicepack, 1},
    {"GetHogHat", LuaGetHogHat, 1},
    {"SetHogHat", LuaSetHogHat},
    {"IsHogLocal", LuaIsHogLocal, 1},
    {"IsHogAlive", LuaIsHogAlive, 1},
    {"HogTurnLeft", LuaHogTurnLeft},
    {"GetEffect", LuaGetEffect, 1},
    {"SetEffect", LuaSetEffect},
    {"HealHog", LuaHealHog},
    {"HogSay", LuaHogSay, 1},
    {"SwitchHog", LuaSwitchHog},
    {"EnableSwitchHog", LuaEnableSwitchHog, 1},
    {"HideHog", LuaHideHog, 1},
    {"RestoreHog", LuaRestoreHog},
    {"IsHogHidden", LuaIsHogHidden, 1},
    {"AddHog", LuaAddHog, 1},
    {"AddMissionHog", LuaAddMissionHog, 1},
    {"GetVampiric", LuaGetVampiric, 1},
    {"SetVampiric", LuaSetVampiric},
    {"GetLaserSight", LuaGetLaserSight, 1},
    {"SetLaserSight", LuaSetLaserSight},
    {"AddTeam", LuaAddTeam, 2},
    {"AddMissionTeam", LuaAddMissionTeam, 2},
    {"GetTeamName", LuaGetTeamName, 1},
    {"GetTeamIndex", LuaGetTeamIndex, 1},
    {"GetTeamClan", LuaGetTeamClan, 1},
    {"GetTeamStats", LuaGetTeamStats, 1},
    {"SetTeamLabel", LuaSetTeamLabel, 1},
    {"SetTeamPassive", LuaSetTeamPassive, 1},
    {"DismissTeam", LuaDismissTeam},
    {"GetClanColor", LuaGetClanColor, 1},
    {"SetClanColor", LuaSetClanColor},
    // Weapons, ammo and crates.
    {"SetWeapon", LuaSetWeapon},
    {"SetNextWeapon", LuaSetNextWeapon},
    {"GetCurAmmoType", LuaGetCurAmmoType, 1},
    {"AddAmmo", LuaAddAmmo},
    {"GetAmmoCount", LuaGetAmmoCount, 1},
    {"GetAmmoTimer", LuaGetAmmoTimer, 1},
    {"GetAmmoName", LuaGetAmmoName, 1},
    {"SetAmmoTexts", LuaSetAmmoTexts},
    {"SetAmmoDescriptionAppendix", LuaSetAmmoDescriptionAppendix},
    {"SetAmmoSlot", LuaSetAmmoSlot},
    {"SpawnHealthCrate", LuaSpawnHealthCrate, 1},
    {"SpawnAmmoCrate", LuaSpawnAmmoCrate, 1},
    {"SpawnUtilityCrate", LuaSpawnUtilityCrate, 1},
    {"SpawnSupplyCrate", LuaSpawnSupplyCrate, 1},
    {"SpawnFakeHealthCrate", LuaSpawnFakeHealthCrate, 1},
    {"SpawnFakeAmmoCrate", LuaSpawnFakeAmmoCrate, 1},
    {"SpawnFakeUtilityCrate", LuaSpawnFakeUtilityCrate, 1},
});

// The engine reads and writes globals raw: a script may give the globals table a metatable
// whose handlers raise errors, and the engine's own accesses run outside any protected call.
void PushGlobalName(std::string_view Name) {
    // Writing and reading both pass through this cut, so a name beyond the limit still finds the
    // entry it was stored under. Two names that differ only after the limit share one global.
    const std::string_view Short = Name.substr(0, MaxShortStringLength);
    lua_pushlstring(LuaState, Short.data(), Short.size());
}

// Stores the value on top of the stack as global Name and pops it.
void SetGlobalFromTop(std::string_view Name) {
    PushGlobalName(Name);
    // lua_rawset wants the key below the value. The value was pushed first, so the name is moved
    // beneath it; the call then pops both.
    lua_insert(LuaState, -2);
    lua_rawset(LuaState, LUA_GLOBALSINDEX);
}

// A double holds each signed and unsigned 32-bit integer exactly, so both integer setters can
// share this path.
void SetGlobalNumber(std::string_view Name, double Value) {
    if (!LuaState) return;
    lua_pushnumber(LuaState, Value);
    SetGlobalFromTop(Name);
}

void PublishConstant(const TLuaConstant& C) {
    // The cast through uint32_t keeps the low 32 bits and reinterprets them as signed: 0x80000000
    // becomes -2147483648, while 0x0FFFFFFF stays 268435455.
    SetLuaGlobalInteger(C.Name, static_cast<int32_t>(static_cast<uint32_t>(C.Value)));
}

template <size_t N>
void PublishConstants(const std::array<TLuaConstant, N>& Table) {
    for (const TLuaConstant& C : Table) PublishConstant(C);
}

// Handed to the script as the second result after nil, the same form in which a syntax error comes
// back.
constexpr std::string_view BinaryChunkRefused = "binary chunks are not accepted";
// A reader that never ends (a function that always answers a non-empty string, such as an API
// call returning a number) would grow the chunk until memory runs out. No script needs a chunk
// this large.
constexpr size_t MaxReaderChunk = size_t(1) << 20;
// The count hook never sees a reader written in C, and a script that loads from one in a loop
// would run for minutes within its budget: each piece is charged about what its call and the
// conversion of its answer take in instructions, so that such a loop ends about as soon as a loop
// of instructions does, and its bytes as string.rep charges a copy.
constexpr uint64_t ReaderPieceCharge = 256;

// Lua 5.1 itself tells a precompiled chunk from source by this first byte, so testing it alone is
// enough. Empty text has no first byte and counts as source.
bool IsBinaryChunk(const char* Text, size_t Len) {
    return Len > 0 && Text[0] == LUA_SIGNATURE[0];
}

// loadstring(text [, chunkname]) for text chunks only.
int LuaTextLoadString(lua_State* L) {
    size_t Len = 0;
    const char* Text = luaL_checklstring(L, 1, &Len);
    // Without a chunk name the text names itself, as in the standard loadstring, so error
    // positions show the source.
    const char* Name = luaL_optstring(L, 2, Text);
    if (IsBinaryChunk(Text, Len)) {
        lua_pushnil(L);
        lua_pushlstring(L, BinaryChunkRefused.data(), BinaryChunkRefused.size());
        return 2;
    }
    if (luaL_loadbuffer(L, Text, Len, Name) == 0) return 1;
    // The failed load left its message on top. Moving nil beneath it gives the usual pair of nil
    // and message.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// load(function [, chunkname]): the pieces are gathered on the Lua side first (a Lua error in
// the piece function unwinds through no C++ frame with state), then loaded as one text chunk.
int LuaTextLoad(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* Name = luaL_optstring(L, 2, "=(load)");
    // Fixes the layout: the reader at slot 1, the name or nil at slot 2. Keeping the name on the
    // stack also keeps the Name pointer valid while the reader runs and the collector may work.
    lua_settop(L, 2);
    luaL_Buffer Buffer;
    luaL_buffinit(L, &Buffer);
    size_t Total = 0;
    for (;;) {
        // The buffer may keep partial strings on the stack between rounds, so the reader is
        // fetched by its absolute index. Each round has to leave the stack as the buffer expects
        // it: one value pushed, then popped or taken by luaL_addvalue.
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        // Numbers pass this test as well. lua_objlen then turns the slot into its string form, so
        // a reader answering 12 adds two bytes. Other types raise an error in the calling script
        // instead of returning nil and a message.
        if (!lua_isstring(L, -1)) luaL_error(L, "reader function must return a string");
        const size_t Piece = lua_objlen(L, -1);
        // An empty string ends the input just as nil does, so pieces after it are not asked for.
        if (Piece == 0) {
            lua_pop(L, 1);
            break;
        }
        // A piece of 6400 bytes is charged 256 + 100 = 356, and one of 10 bytes just 256. The
        // charge comes before the piece is appended, so even a piece that is then refused for size
        // has been counted.
        ChargeScriptWork(L, ReaderPieceCharge + Piece / 64);
        Total += Piece;
        // Exactly 1048576 bytes in total still pass; one more raises the error.
        if (Total > MaxReaderChunk) luaL_error(L, "chunk too large");
        luaL_addvalue(&Buffer);
    }
    // Joins the pieces into one string that stays on the stack, so Text remains valid during the
    // load. A reader that ends at once gives an empty string, which loads as a chunk that does
    // nothing.
    luaL_pushresult(&Buffer);
    size_t Len = 0;
    const char* Text = lua_tolstring(L, -1, &Len);
    // Tested on the joined text, because only its first byte decides how Lua reads the chunk,
    // however the reader split it.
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
    // Only these four libraries are opened, so io, os, package and debug do not exist for scripts.
    // The base library is opened under an empty name because its functions go straight into the
    // globals table.
    const std::array<luaL_Reg, 4> Libraries{{
        {"", luaopen_base},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
        {LUA_TABLIBNAME, luaopen_table},
    }};
    for (const luaL_Reg& Lib : Libraries) {
        lua_pushcfunction(LuaState, Lib.func);
        // Lua 5.1 library openers must run as Lua calls with their name as the argument, not as
        // direct C++ calls.
        lua_pushstring(LuaState, Lib.name);
        lua_call(LuaState, 1, 0);
    }
    // Scripts reach files only through the engine's loader, and never run precompiled chunks.
    // A proxy's collection handler runs with the count hook switched off, wherever the collector
    // happens to run, so scripts get no proxies.
    ClearLuaGlobal("dofile");
    ClearLuaGlobal("loadfile");
    ClearLuaGlobal("newproxy");
    // string.dump is the way a script could produce a precompiled chunk, so it goes from the
    // library table too. The plain global read is fine here, as no script has yet had a chance to
    // put a metatable on the globals.
    lua_getglobal(LuaState, LUA_STRLIBNAME);
    lua_pushnil(LuaState);
    lua_setfield(LuaState, -2, "dump");
    lua_pop(LuaState, 1);
    // These replace the versions luaopen_base has just registered, so they must come after the
    // library loop, which would otherwise overwrite them. The same holds for the globals cleared
    // above.
    lua_register(LuaState, "loadstring", LuaTextLoadString);
    lua_register(LuaState, "load", LuaTextLoad);
    OpenBoundedStringFunctions(LuaState);
    OpenSandboxedCollector(LuaState);
}

}  // namespace

// Hands out a view of the constant table: it stays valid for the whole run, and the caller must
// not free it.
const TLuaApiEntry* LuaApiFunctions(size_t& Count) {
    Count = ApiFunctions.size();
    return ApiFunctions.data();
}

void InitScripting() {
    LuaState = NewSandboxedLuaState();
    // Leaving here keeps LuaState null and the hooks unset by this call, so the global setters
    // stay without effect.
    if (!Ensure(LuaState != nullptr, "lua_open failed")) return;
    // The initialiser is positional, so the order must follow the fields of TScriptHooks.
    // FreeScripting undoes this by assigning an empty table.
    ScriptHooks =
        TScriptHooks{HookIsDefined, RaiseHook, RaiseHook4, LoadScriptFile, SetGlobalString, PublishLandGlobals};
    OpenSandboxedLibraries();

    SetLuaGlobalString("LOCALE", LOCALE);
    SetLuaGlobalString("INTERFACE", "desktop");

    // Both ordinals lie within the ranges ArgToEnum accepts: 58 is below the ammo count of 60, and
    // 66 below the gear count of 69. They are written as literals and have to follow if the
    // enumerations are reordered.
    SetLuaGlobalInteger("amDuck", 58);
    SetLuaGlobalInteger("gtDuck", 66);
    for (const TGameFlagName& Flag : GameFlagNames) PublishConstant({Flag.Name, Flag.Value});
    PublishConstants(MessageConstants);
    PublishConstants(MarkerConstants);

    // Each name gets its ordinal counted from 0: the 69 gear types become 0 to 68, the values
    // scripts later pass back to the bindings.
    for (const TEnumNames& E : PublishedEnums)
        for (int32_t I = 0; I < E.Count; ++I) SetLuaGlobalInteger(E.Name(I), I);

    // Published unsigned, so scripts see 4294967295 rather than -1. LuaArgUInt32 turns that number
    // back into 0xFFFFFFFF.
    SetLuaGlobalUnsigned("capcolDefault", 0xFFFFFFFFu);
    SetLuaGlobalUnsigned("capcolSetting", 0xCCCCCCFFu);
    PublishConstants(StateConstants);
    PublishConstant(NoGravityConstant);
    PublishConstants(HintLandExplosionConstants);

    // Registration follows the constants above, so if a name occurred in both, the function would
    // be what remains.
    for (const TLuaApiEntry& Entry : ApiFunctions)
        RegisterApiFunction(LuaState, Entry.Name, Entry.Function, Entry.NilResults);
    SetLuaGlobalInteger("TEST_SUCCESSFUL", 0);
    SetLuaGlobalInteger("TEST_FAILED", 60);

    ClearLuaStack();
    ScriptActive = false;
    // Pending times, ammo store and point buffer live in C++ outside the Lua state, so a new state
    // alone would not clear what an earlier script left in them.
    ResetHookState();
    ResetScriptAmmoStore();
    ScriptPointBuffer.clear();
}

void FreeScripting() {
    // The hooks go first, so that engine events no longer reach functions that work on the state
    // being closed.
    ScriptHooks = TScriptHooks{};
    if (LuaState) lua_close(LuaState);
    // Cleared after closing so that the helpers testing LuaState turn into no-ops instead of using
    // a freed state. The null tests also let this run when no state was created.
    LuaState = nullptr;
    ScriptActive = false;
    FreeSandboxAccounting();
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
    // The value is cut like the name. It is pushed with its length, so zero bytes inside it
    // survive, and before the name, because SetGlobalFromTop expects it on top.
    const std::string_view Short = Value.substr(0, MaxShortStringLength);
    lua_pushlstring(LuaState, Short.data(), Short.size());
    SetGlobalFromTop(Name);
}

void ClearLuaGlobal(std::string_view Name) {
    if (!LuaState) return;
    // Assigning nil removes the entry from the table, so a later read finds nil, as for a name
    // that was never set.
    lua_pushnil(LuaState);
    SetGlobalFromTop(Name);
}

// Leaves exactly one value on the stack, nil for an absent global, and the caller has to pop it.
// There is no test for a missing state, so callers check LuaState first, as the two getters below
// do.
void PushLuaGlobal(std::string_view Name) {
    PushGlobalName(Name);
    lua_rawget(LuaState, LUA_GLOBALSINDEX);
}

int32_t GetLuaGlobalInteger(std::string_view Name) {
    if (!LuaState) return 0;
    PushLuaGlobal(Name);
    // A missing global and one without a number both read as 0, so the result cannot tell them
    // from a stored 0. A numeric string converts: "12.7" gives 12.
    const int32_t Value = LuaArgInt32(LuaState, -1);
    lua_pop(LuaState, 1);
    return Value;
}

std::string GetLuaGlobalAnsiString(std::string_view Name) {
    if (!LuaState) return {};
    PushLuaGlobal(Name);
    // Copied before the pop, because Lua may collect the string once nothing refers to it. A
    // number is converted only in this stack slot, so the global itself stays a number.
    std::string Value = LuaArgLongString(LuaState, -1);
    lua_pop(LuaState, 1);
    return Value;
}

std::string GetLuaGlobalString(std::string_view Name) {
    std::string Value = GetLuaGlobalAnsiString(Name);
    // Fetched whole and cut afterwards; callers that need the full text use
    // GetLuaGlobalAnsiString.
    if (Value.size() > MaxShortStringLength) Value.resize(MaxShortStringLength);
    return Value;
}
