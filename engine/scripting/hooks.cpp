// Hooks and exchanged globals.
#include "scripting/hooks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "core/commands.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/input.h"
#include "presentation/world_frame.h"
#include "scripting/api_ammo_store.h"
#include "scripting/lua_args.h"
#include "scripting/lua_host.h"
#include "scripting/lua_sandbox.h"
#include "terrain/land.h"
#include "world/gears.h"
#include "world/stats.h"
#include "world/teams.h"

// Runs the script's hook functions and keeps engine variables and Lua globals in step around them.
// RaiseHook and RaiseHook4 publish the per-tick values, call the hook in protected mode and then
// take back the turn and ready times. RunPreviewInit and RunGameInit do the same with larger sets
// of settings: publish, call the hook, read back. State kept between calls is the pending times,
// the last published cursor and the count of running hooks whose raiser holds gears;
// ResetHookState clears it all.
int32_t PendingTurnTimeLeft = 0, PendingReadyTimeLeft = 0;
// A set flag means that the time of the same name waits for PullTickGlobals. The flags are needed
// because every number, 0 included, can be a requested time.
bool PendingTurnTimeSet = false, PendingReadyTimeSet = false;

namespace {

// Stands in CursorX and CursorY while there is no cursor to report. 0 could not serve, being an
// ordinary land coordinate.
constexpr int32_t NoCursor = INT32_MIN;
constexpr int32_t LastAmmoType = 59;

// The cursor position last written to Lua, so that PushTickGlobals can skip the two writes while
// the cursor rests.
int32_t LastCursorX = 0, LastCursorY = 0;

// Hooks raised where the engine holds no gear across the call: the game's and the turn's own
// steps, outside the gear walk, and the input commands, which raise theirs last.
constexpr auto GearFreeHooks = std::to_array<std::string_view>({
    "onGameInit", "onPreviewInit", "onScreenResize", "onParameters", "onAmmoStoreInit", "onNewAmmoStore", "onGameStart",
    "onGameTick", "onGameTick20",  "onNewTurn",      "onEndTurn",    "onCaseDrop",      "onSkipTurn",     "onLeft",
    "onLeftUp",   "onRight",       "onRightUp",      "onUp",         "onUpUp",          "onDown",         "onDownUp",
    "onPrecise",  "onPreciseUp",   "onLJump",        "onHJump",      "onAttack",        "onAttackUp",     "onSwitch",
    "onTimer",    "onSlot",        "onSetWeapon",
});
// Hooks now running that were raised by a routine holding gears.
int32_t GearHoldingHooks = 0;

// One hook call: its budget (shared with the call it is nested in) and whether it holds gears.
class THookCall {
  public:
    // A name that is not in GearFreeHooks counts as holding gears. A new hook is thus handled the
    // cautious way until it is listed, and it may be listed only if its raiser keeps no gear
    // pointer across the call.
    explicit THookCall(std::string_view Name)
        : Call(Name), HoldsGears(std::find(GearFreeHooks.begin(), GearFreeHooks.end(), Name) == GearFreeHooks.end()) {
        if (HoldsGears) ++GearHoldingHooks;
    }
    // Hooks can nest, so this is a count and not a flag: when an inner hook ends, the outer one
    // still counts.
    ~THookCall() {
        if (HoldsGears) --GearHoldingHooks;
    }
    // A copy would lower the count a second time when destroyed.
    THookCall(const THookCall&) = delete;
    THookCall& operator=(const THookCall&) = delete;

  private:
    TScriptCall Call;
    bool HoldsGears;
};

// A game variable exchanged with scripts at game start: signed, unsigned, or of an enumerated
// type (read and written through its own pair of routines, as the number scripts see).
struct TExchangedInt {
    std::string_view Name;
    // An entry uses one of three ways: Signed, Unsigned, or the GetEnum and SetEnum pair. With
    // none of them set, Get and Set would go through the null Unsigned pointer.
    int32_t* Signed;
    uint32_t* Unsigned;
    int32_t (*GetEnum)() = nullptr;
    void (*SetEnum)(int32_t) = nullptr;

    int32_t Get() const {
        if (GetEnum) return GetEnum();
        // The 32 bits are kept, not the value: 0x80000000 reaches the script as -2147483648, and
        // Set turns that back into 0x80000000.
        return Signed ? *Signed : static_cast<int32_t>(*Unsigned);
    }
    void Set(int32_t V) const {
        if (SetEnum)
            SetEnum(V);
        else if (Signed)
            *Signed = V;
        else
            *Unsigned = static_cast<uint32_t>(V);
    }
};

// Published after "Seed" and the screen size, in this order, and read back.
const std::array<TExchangedInt, 21> SchemeInts{{
    {"TurnTime", nullptr, &TurnTime},
    {"CaseFreq", &CaseFreq, nullptr},
    {"MaxCaseDrops", nullptr, &MaxCaseDrops},
    {"HealthCaseProb", &HealthCaseProb, nullptr},
    {"HealthCaseAmount", &HealthCaseAmount, nullptr},
    {"InitHealth", &InitHealth, nullptr},
    {"DamagePercent", &DamagePercent, nullptr},
    {"RopePercent", &RopePercent, nullptr},
    {"MinesNum", nullptr, &MinesNum},
    {"MinesTime", &MinesTime, nullptr},
    {"MineDudPercent", nullptr, &MineDudPercent},
    {"AirMinesNum", nullptr, &AirMinesNum},
    {"Explosives", nullptr, &Explosives},
    {"Delay", nullptr, &Delay},
    {"Ready", &Ready, nullptr},
    {"SuddenDeathTurns", &SuddenDeathTurns, nullptr},
    {"WaterRise", &WaterRise, nullptr},
    {"HealthDecrease", &HealthDecrease, nullptr},
    {"GetAwayTime", nullptr, &GetAwayTime},
    {"GameFlags", nullptr, &GameFlags},
    {"WorldEdge", nullptr, nullptr, [] { return static_cast<int32_t>(WorldEdge); },
     [](int32_t V) { WorldEdge = static_cast<TWorldEdge>(V); }},
}};
// The land generator's settings, exchanged at game start and in the preview.
const std::array<TExchangedInt, 4> GeneratorInts{{
    {"TemplateFilter", nullptr, &TemplateFilter},
    {"TemplateNumber", &TemplateNumber, nullptr},
    {"MapGen", nullptr, nullptr, [] { return static_cast<int32_t>(MapGen); },
     [](int32_t V) { MapGen = static_cast<TMapGen>(V); }},
    {"MapFeatureSize", &cFeatureSize, nullptr},
}};
// Positions of the last two entries of SchemeInts, counted from 0. They must follow any change to
// the table, since RunGameInit handles these two apart and loops over the 19 entries before them.
constexpr size_t GameFlagsIndex = 19, WorldEdgeIndex = 20;

void Publish(const TExchangedInt& V) {
    SetLuaGlobalInteger(V.Name, V.Get());
}
void ReadBack(const TExchangedInt& V) {
    V.Set(GetLuaGlobalInteger(V.Name));
}

void RunTrustedExternal(const std::string& Command) {
    DispatchCommand(Command, true, true);
}

// The seed goes back through the "seed" command instead of a plain assignment, even when the
// script left it unchanged.
void ReadBackSeed() {
    RunTrustedExternal("seed " + GetLuaGlobalString("Seed"));
}

// Pushes the hook function; false (nothing pushed) when it is not there or no script runs.
bool PushHook(std::string_view Name) {
    // Tested first so that a false result leaves the stack untouched. The function is pushed last
    // because arguments must lie directly above it for lua_pcall.
    if (!ScriptHookDefined(Name)) return false;
    PushTickGlobals();
    PushLuaGlobal(Name);
    return true;
}

void ReportHookError(std::string_view Name) {
    size_t Len = 0;
    // Null when the error value is neither a string nor a number; the report then has no detail.
    // The value stays on the stack, and the caller pops it.
    const char* Message = lua_tolstring(LuaState, -1, &Len);
    ScriptError("Error while calling " + std::string(Name) + ": " +
                (Message ? std::string(Message, Len) : std::string()));
}

}  // namespace

// The count of gear-holding hooks is reset too, as a leftover would make ScriptMayFreeGearsNow
// refuse for good.
void ResetHookState() {
    PendingTurnTimeLeft = PendingReadyTimeLeft = 0;
    PendingTurnTimeSet = PendingReadyTimeSet = false;
    LastCursorX = LastCursorY = 0;
    GearHoldingHooks = 0;
}

bool HookIsDefined(std::string_view Name) {
    if (!ScriptActive || LuaState == nullptr) return false;
    PushLuaGlobal(Name);
    // Anything but nil counts as defined. If a script stores a number under a hook's name, the
    // call itself fails and is reported as an error of that hook.
    const bool Defined = !lua_isnil(LuaState, -1);
    lua_pop(LuaState, 1);
    return Defined;
}

// Freeing is allowed only when no gear is being stepped and no running hook, however deeply
// nested, was raised by a routine that holds gears.
bool ScriptMayFreeGearsNow() {
    return SteppingGear == nullptr && GearHoldingHooks == 0;
}

void RaiseHook(std::string_view Name) {
    if (!PushHook(Name)) return;
    int Status = 0;
    {
        // The inner block ends the hook's budget and its gear count right after the call, before
        // any error is reported or globals are read back.
        THookCall Call(Name);
        Status = lua_pcall(LuaState, 0, 0, 0);
    }
    // With no results requested, a successful call leaves nothing on the stack; only a failed one
    // leaves its error value to pop.
    if (Status != 0) {
        ReportHookError(Name);
        lua_pop(LuaState, 1);
    }
    // Done after a failed hook as well, since the script may have set a time before the error
    // occurred.
    PullTickGlobals();
}

// Passes four numbers to the hook and returns the number it gives back. The result is 0 when the
// hook is not defined or fails, so callers cannot tell these cases from a returned 0.
int32_t RaiseHook4(std::string_view Name, int32_t A, int32_t B, int32_t C, int32_t D) {
    if (!PushHook(Name)) return 0;
    for (int32_t Arg : {A, B, C, D}) lua_pushnumber(LuaState, Arg);
    int32_t Result = 0;
    int Status = 0;
    {
        THookCall Call(Name);
        Status = lua_pcall(LuaState, 4, 1, 0);
    }
    if (Status != 0)
        ReportHookError(Name);
    else
        Result = LuaArgInt32(LuaState, -1);
    // One value lies here either way, the result or the error value, so a single pop restores the
    // stack.
    lua_pop(LuaState, 1);
    PullTickGlobals();
    return Result;
}

namespace {

// The cursor in land coordinates (y downward); the sums are widened so that no camera offset
// can overflow them.
int32_t Saturated(int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}
int32_t CursorLandX() {
    return Saturated(int64_t{CursorScreenX} - CameraOffsetX);
}
// Screen y is counted the other way, hence the subtraction: with a screen height of 600, a cursor
// at 100 and a camera offset of -200, the result is 600 - (100 - 200) = 700.
int32_t CursorLandY() {
    return Saturated(int64_t{ScreenHeight} - (int64_t{CursorScreenY} + CameraOffsetY));
}

}  // namespace

void PushTickGlobals() {
    if (LuaState == nullptr) return;
    SetLuaGlobalInteger("TurnTimeLeft", TurnTimeLeft);
    SetLuaGlobalInteger("ReadyTimeLeft", ReadyTimeLeft);
    SetLuaGlobalInteger("GameTime", static_cast<int32_t>(GameTime));
    SetLuaGlobalInteger("TotalRounds", TotalRounds);
    SetLuaGlobalInteger("WaterLine", WaterLine);
    if (!TargetCursorShown || AmmoMenuOpen) {
        SetLuaGlobalInteger("CursorX", NoCursor);
        SetLuaGlobalInteger("CursorY", NoCursor);
        // Remembering NoCursor makes the next visible position differ from the last one, so it is
        // published even if the cursor has not moved meanwhile.
        LastCursorX = LastCursorY = NoCursor;
    } else if (const int32_t X = CursorLandX(), Y = CursorLandY(); X != LastCursorX || Y != LastCursorY) {
        SetLuaGlobalInteger("CursorX", X);
        SetLuaGlobalInteger("CursorY", Y);
        LastCursorX = X;
        LastCursorY = Y;
    }
    // Without a current gear the global is removed, so a script reads nil and not the uid of an
    // earlier hedgehog.
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr)
        SetLuaGlobalInteger("CurrentHedgehog", static_cast<int32_t>(CurrentHedgehog->Gear->Uid));
    else
        ClearLuaGlobal("CurrentHedgehog");
}

// Takes the two times back from Lua. A global that differs from the engine's value was written
// directly and is accepted with a warning; a pending request takes precedence over it, and the
// direct write is then ignored.
void PullTickGlobals() {
    if (LuaState == nullptr) return;
    const int32_t ScriptTurnTime = GetLuaGlobalInteger("TurnTimeLeft");
    const int32_t ScriptReadyTime = GetLuaGlobalInteger("ReadyTimeLeft");
    if (ScriptTurnTime != TurnTimeLeft && !PendingTurnTimeSet) {
        TurnTimeLeft = ScriptTurnTime;
        ScriptWarning("Writing to TurnTimeLeft directly is deprecated! Use SetTurnTimeLeft instead!");
    }
    if (ScriptReadyTime != ReadyTimeLeft && !PendingReadyTimeSet) {
        ReadyTimeLeft = ScriptReadyTime;
        ScriptWarning("Writing to ReadyTimeLeft directly is deprecated! Use SetReadyTimeLeft instead!");
    }
    if (PendingTurnTimeSet) {
        TurnTimeLeft = PendingTurnTimeLeft;
        // Written back so that global and engine agree. When hooks are nested, the outer pull
        // would otherwise see a difference and take the old global for a direct write.
        SetLuaGlobalInteger("TurnTimeLeft", TurnTimeLeft);
        PendingTurnTimeSet = false;
    }
    if (PendingReadyTimeSet) {
        ReadyTimeLeft = PendingReadyTimeLeft;
        SetLuaGlobalInteger("ReadyTimeLeft", ReadyTimeLeft);
        PendingReadyTimeSet = false;
    }
}

// These values go one way: scripts can read them, but nothing here takes a changed value back.
void PublishLandGlobals() {
    SetLuaGlobalInteger("LAND_WIDTH", LAND_WIDTH);
    SetLuaGlobalInteger("LAND_HEIGHT", LAND_HEIGHT);
    SetLuaGlobalInteger("LeftX", LeftX);
    SetLuaGlobalInteger("RightX", RightX);
    SetLuaGlobalInteger("TopY", TopY);
}

void RunScreenResize() {
    // The new size is published before the hook runs, so the handler already reads it.
    SetLuaGlobalInteger("ScreenHeight", ScreenHeight);
    SetLuaGlobalInteger("ScreenWidth", ScreenWidth);
    CallScriptHook("onScreenResize");
}

// The reduced form of RunGameInit for the map preview: only the seed and the land generator's
// settings are exchanged, so changes to other globals have no effect through this routine.
void RunPreviewInit() {
    if (!ScriptActive) return;
    SetLuaGlobalString("Seed", Seed);
    for (const TExchangedInt& V : GeneratorInts) Publish(V);
    CallScriptHook("onPreviewInit");
    ReadBackSeed();
    for (const TExchangedInt& V : GeneratorInts) ReadBack(V);
}

void RunGameInit() {
    if (!ScriptActive) return;
    SetLuaGlobalInteger("CursorX", NoCursor);
    SetLuaGlobalInteger("CursorY", NoCursor);
    Publish(SchemeInts[GameFlagsIndex]);
    Publish(SchemeInts[WorldEdgeIndex]);
    SetLuaGlobalString("Seed", Seed);
    for (const TExchangedInt& V : GeneratorInts) Publish(V);
    SetLuaGlobalInteger("ScreenHeight", ScreenHeight);
    SetLuaGlobalInteger("ScreenWidth", ScreenWidth);
    for (size_t I = 0; I < GameFlagsIndex; ++I) Publish(SchemeInts[I]);
    SetLuaGlobalInteger("AmmoTypeMax", LastAmmoType);
    SetLuaGlobalString("Map", Map);
    SetLuaGlobalString("Theme", Theme);
    // Goals starts out empty, so whatever the global holds after the hook is the script's own
    // text.
    SetLuaGlobalString("Goals", "");

    CallScriptHook("onGameInit");

    // From here on, what the script left in the globals becomes the game's settings. Each global
    // is read back whether or not the script changed it.
    ReadBackSeed();
    for (const TExchangedInt& V : GeneratorInts) ReadBack(V);
    ReadBack(SchemeInts[GameFlagsIndex]);
    ReadBack(SchemeInts[WorldEdgeIndex]);
    for (size_t I = 0; I < GameFlagsIndex; ++I) ReadBack(SchemeInts[I]);
    const std::string NewMap = GetLuaGlobalString("Map");
    // The map command runs only for a changed name, whereas the theme command below runs for any
    // name that is not empty, even the same one.
    if (NewMap != Map) RunTrustedExternal("map " + NewMap);
    const std::string NewTheme = GetLuaGlobalString("Theme");
    if (!NewTheme.empty()) RunTrustedExternal("theme " + NewTheme);
    Goals = GetLuaGlobalAnsiString("Goals");

    // The script may have added teams or changed the ammo flags: the store numbers follow the
    // flags it left, and a script-made game needs no store from the front end.
    if (NumberAmmoStores()) SetUpScriptAmmoStores();

    // Published after the hook because onGameInit may add teams and clans; values set earlier
    // would be out of date.
    SetLuaGlobalInteger("ClansCount", ClansCount);
    SetLuaGlobalInteger("TeamsCount", TeamsCount);
}
