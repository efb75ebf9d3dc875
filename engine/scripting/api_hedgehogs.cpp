// Lua API: hedgehogs.
#include "scripting/api_hedgehogs.h"

#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/errors.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/variables.h"
#include "gears/fall_bounce.h"
#include "presentation/chat.h"
#include "presentation/fonts.h"
#include "presentation/sound.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "scripting/api_gears.h"
#include "scripting/hooks.h"
#include "scripting/lua_args.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"
#include "world/world_edges.h"

namespace {

// Lets Lua scripts read, change, add, hide and heal hedgehogs. A uid argument is resolved to a
// gear and from there to the hedgehog record or its team; a lookup that fails ends the call early
// with nothing changed. Functions return how many values they left on the Lua stack, so returning
// 0 gives the script nil. Changes that affect the gear list are requested through message bits for
// the tick loop. New hedgehogs are made by setup commands, and their result is read back from
// CurrentHedgehog.
constexpr std::string_view UidOnly = "gearUid";
// Used by HealHog when the script gives no fourth argument.
constexpr uint32_t HealTint = 0x00FF00FF;
// HogSay accepts a manner inside this range and replaces others by the first.
constexpr int32_t SpeechMannerFirst = 1, SpeechMannerLast = 3;

// A hedgehog gear: its own gear, with its record.
PHedgehog HogOfGear(PGear Gear) {
    // A null gear passes through as null, so the result of LuaArgGear can be handed in untested.
    // The type is tested as well because other gears, graves among them, can also point to a
    // hedgehog record.
    return Gear != nullptr && Gear->GearType == gtHedgehog ? Gear->Hedgehog : nullptr;
}

// A hedgehog gear or the grave of a hedgehog.
PHedgehog HogOrGraveOfGear(PGear Gear) {
    // Accepting graves lets a script still ask for the name, hat or team by the uid of the grave.
    if (Gear == nullptr || (Gear->GearType != gtHedgehog && Gear->GearType != gtGrave)) return nullptr;
    return Gear->Hedgehog;
}

// The count is checked before argument 1 is read. Null covers a wrong count, an unknown uid and a
// gear of another type alike, so callers need only one test.
PHedgehog HogArg(lua_State* L, int Count, std::string_view Call, std::string_view Params) {
    return CheckArgCountExactly(L, Count, Call, Params) ? HogOfGear(LuaArgGear(L, 1)) : nullptr;
}

PHedgehog HogOrGraveArg(lua_State* L, int Count, std::string_view Call, std::string_view Params) {
    return CheckArgCountExactly(L, Count, Call, Params) ? HogOrGraveOfGear(LuaArgGear(L, 1)) : nullptr;
}

// Passes null on, so it can wrap HogArg or HogOrGraveArg directly and the caller tests only the
// team.
PTeam TeamOf(PHedgehog Hog) {
    return Hog != nullptr ? Hog->Team : nullptr;
}

// The length is passed along because a string_view need not end in a zero byte. Lua makes its own
// copy, so Text may be a temporary.
void PushText(lua_State* L, std::string_view Text) {
    lua_pushlstring(L, Text.data(), Text.size());
}

// Runs a command as the front end's configuration would.
void RunSetupCommand(const std::string& Command) {
    DispatchCommand(Command, true, true);
}

std::string LuaArgText(lua_State* L, int Index) {
    return LuaArgLongString(L, Index);
}

// The uid of the hedgehog "addhh" made current, or the fatal report.
int ReturnAddedHog(lua_State* L, std::string_view FatalText) {
    // The outcome of the commands is judged only by the current hedgehog, so call this straight
    // after them, before anything else can change CurrentHedgehog.
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr) {
        lua_pushnumber(L, static_cast<lua_Number>(CurrentHedgehog->Gear->Uid));
        return 1;
    }
    ReportError(FatalText, true);
    return 0;
}

// A gear found by uid among the hidden hedgehogs of every team, in every one of the 8 slots.
PHedgehog HiddenHogByUid(uint32_t Uid) {
    // Uid 0 means no gear, as it does for LuaArgGear.
    if (Uid == 0) return nullptr;
    for (int32_t T = 0; T < TeamsCount && T < MaxTeams; ++T) {
        const PTeam Team = TeamSlots[static_cast<size_t>(T)];
        if (Team == nullptr) continue;
        for (THedgehog& Hog : Team->Hedgehogs)
            if (Hog.HiddenGear != nullptr && Hog.HiddenGear->Uid == Uid) return &Hog;
    }
    return nullptr;
}

// A gear that is alone in the list has no neighbours, hence the test against the head. The answer
// relies on both links being null once a gear is taken out.
bool GearIsLinked(PGear Gear) {
    return Gear == GearListHead || Gear->Next != nullptr || Gear->Prev != nullptr;
}

// Returns the count of pushed values, so an API function can end with it.
int PushFlag(lua_State* L, bool Value) {
    lua_pushboolean(L, Value ? 1 : 0);
    return 1;
}

}  // namespace

// A gear already out of the list goes through RestoreHog; one still linked has its hiding undone
// in place. Without a hidden gear nothing happens.
void RestoreHiddenHog(THedgehog& Hog) {
    const PGear Gear = Hog.HiddenGear;
    if (Gear == nullptr) return;
    if (!GearIsLinked(Gear)) {
        RestoreHog(Hog);
        return;
    }
    // Hidden in this very tick: the gear is still in the list, waiting for the tick loop to take
    // it out. Linking it again would make a loop of the list; it stays and is only re-sorted.
    Hog.Gear = Gear;
    // From here on the record holds the gear in one field only, so HiddenHogByUid no longer finds
    // it.
    Hog.HiddenGear = nullptr;
    // Together the two bits mean a re-sort. With the removal bit alone the tick loop would take
    // the gear out and not put it back.
    Gear->Message |= gmRemoveFromList | gmAddToList;
    // The hedgehog comes back visible and under no one's control, whatever it was doing when it
    // was hidden.
    Gear->State = (Gear->State & ~(gstInvisible | gstAttacking | gstHHDriven)) | gstAttacked;
    AddCollisionCircle(Gear);
    Gear->Awake = true;
    // The hook runs after the record, state and collision circle are in place, so the script sees
    // a restored hedgehog.
    CallScriptHook1("onHogRestore", static_cast<int32_t>(Gear->Uid));
    AddVisualGear(0, 0, vgtTeamHealthSorter);
}

int LuaGetHogLevel(lua_State* L) {
    const PHedgehog Hog = HogOrGraveArg(L, 1, "GetHogLevel", UidOnly);
    if (Hog == nullptr) return 0;
    lua_pushnumber(L, Hog->BotLevel);
    return 1;
}

// Only the low 8 bits of the level are kept: 257 is stored as 1.
int LuaSetHogLevel(lua_State* L) {
    if (const PHedgehog Hog = HogArg(L, 2, "SetHogLevel", "gearUid, level"))
        Hog->BotLevel = static_cast<uint8_t>(LuaArgUInt32(L, 2));
    return 0;
}

// A team that has no clan gives no value, just like an unknown uid.
int LuaGetHogClan(lua_State* L) {
    const PTeam Team = TeamOf(HogOrGraveArg(L, 1, "GetHogClan", UidOnly));
    if (Team == nullptr || Team->Clan == nullptr) return 0;
    lua_pushnumber(L, Team->Clan->ClanIndex);
    return 1;
}

int LuaGetHogName(lua_State* L) {
    const PHedgehog Hog = HogOrGraveArg(L, 1, "GetHogName", UidOnly);
    if (Hog == nullptr) return 0;
    PushText(L, Hog->Name);
    return 1;
}

int LuaSetHogName(lua_State* L) {
    const PHedgehog Hog = HogArg(L, 2, "SetHogName", "gearUid, name");
    if (Hog == nullptr) return 0;
    Hog->Name = LuaArgShortString(L, 2);
    // Without graphics for this hedgehog only the record changes.
    if (THogGraphics* G = HogGraphicsOf(Hog)) {
        // The old texture is released before its pointer is overwritten; afterwards nothing here
        // could reach it.
        ReleaseTexture(G->NameTex);
        G->NameTex = RenderString(Hog->Name, ClanColorOf(Hog->Team, 0xFFFFFFFFu), fntNormal);
    }
    return 0;
}

int LuaGetHogTeamName(lua_State* L) {
    const PTeam Team = TeamOf(HogOrGraveArg(L, 1, "GetHogTeamName", UidOnly));
    if (Team == nullptr) return 0;
    PushText(L, Team->TeamName);
    return 1;
}

// The name belongs to the team, so the change shows for all its hedgehogs, whichever uid was
// given.
int LuaSetHogTeamName(lua_State* L) {
    const PTeam Team = TeamOf(HogOrGraveArg(L, 2, "SetHogTeamName", "gearUid, name"));
    if (Team == nullptr) {
        // Failure is an explicit nil here, so the call returns exactly one value either way.
        lua_pushnil(L);
        return 1;
    }
    Team->TeamName = LuaArgShortString(L, 2);
    if (TTeamGraphics* G = TeamGraphicsOf(Team)) {
        ReleaseTexture(G->NameTex);
        G->NameTex = RenderString(Team->TeamName, ClanColorOf(Team, 0xFFFFFFFFu), fntNormal);
    }
    // The caller gets its own name argument back.
    lua_settop(L, 2);
    return 1;
}

int LuaGetHogGrave(lua_State* L) {
    const PTeam Team = TeamOf(HogOrGraveArg(L, 1, "GetHogGrave", UidOnly));
    if (Team == nullptr) return 0;
    PushText(L, Team->Grave);
    return 1;
}

// Needs a hedgehog gear: unlike GetHogGrave, the uid of a grave gives no value.
int LuaGetHogFlag(lua_State* L) {
    const PTeam Team = TeamOf(HogArg(L, 1, "GetHogFlag", UidOnly));
    if (Team == nullptr) return 0;
    PushText(L, Team->Flag);
    return 1;
}

int LuaGetHogFort(lua_State* L) {
    const PTeam Team = TeamOf(HogArg(L, 1, "GetHogFort", UidOnly));
    if (Team == nullptr) return 0;
    PushText(L, Team->Fort);
    return 1;
}

int LuaGetHogVoicepack(lua_State* L) {
    const PTeam Team = TeamOf(HogArg(L, 1, "GetHogVoicepack", UidOnly));
    if (Team == nullptr) return 0;
    // A team without a voicepack yields an empty string, not nil. The temporary lives until the
    // push has copied it.
    PushText(L, Team->Voicepack != nullptr ? Team->Voicepack->Name : std::string());
    return 1;
}

int LuaGetHogHat(lua_State* L) {
    const PHedgehog Hog = HogOrGraveArg(L, 1, "GetHogHat", UidOnly);
    if (Hog == nullptr) return 0;
    PushText(L, Hog->Hat);
    return 1;
}

int LuaSetHogHat(lua_State* L) {
    const PHedgehog Hog = HogArg(L, 2, "SetHogHat", "gearUid, hat");
    if (Hog == nullptr) return 0;
    const std::string Hat = LuaArgShortString(L, 2);
    // The record keeps the name as the script gave it; only the name passed to the loader below is
    // rewritten.
    Hog->Hat = Hat;
    LogLine("Changed hat to: " + Hat);
    const PTeam Team = Hog->Team;
    // A reserved hat is the 8 letters "Reserved", the team's 32-character player id, then the
    // rest, so at least 40 characters. "Reserved" + id + "cap" is loaded as "Reserved/" + id +
    // "cap". If the id is another team's, the name goes to the loader unchanged.
    const bool Reserved = Hat.size() >= 40 && Hat.compare(0, 8, "Reserved") == 0 && Team != nullptr &&
                          Team->PlayerId.size() == 32 && Hat.compare(8, 32, Team->PlayerId) == 0;
    LoadHedgehogHat(Hog, Reserved ? "Reserved/" + Hat.substr(8) : Hat);
    return 0;
}

int LuaIsHogLocal(lua_State* L) {
    const PHedgehog Hog = HogArg(L, 1, "IsHogLocal", UidOnly);
    if (Hog == nullptr) return 0;
    return PushFlag(L, IsHogLocal(Hog));
}

int LuaIsHogAlive(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "IsHogAlive", UidOnly)) return 0;
    const PGear Gear = LuaArgGear(L, 1);
    // Damage not yet taken off the health counts already: with health 30, damage 29 is alive and
    // damage 30 is not. An unknown uid gives false, whereas a wrong argument count gives no value.
    const bool Alive = Gear != nullptr && Gear->GearType == gtHedgehog && Gear->Health >= 1 &&
                       Gear->Damage < Gear->Health && (Gear->State & (gstDrowning | gstHHDeath)) == 0 &&
                       (Gear->Message & gmDestroy) == 0;
    return PushFlag(L, Alive);
}

int LuaHogTurnLeft(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "HogTurnLeft", "gearUid, boolean")) return 0;
    // Only the sign is changed, so the speed keeps its magnitude, and a gear standing still can be
    // turned too. The gear's type is not checked.
    if (const PGear Gear = LuaArgGear(L, 1)) Gear->dX.IsNeg = LuaArgBool(L, 2);
    return 0;
}

int LuaGetEffect(lua_State* L) {
    constexpr std::string_view Call = "GetEffect", Params = "gearUid, effect";
    if (!CheckArgCountExactly(L, 2, Call, Params)) return 0;
    // A negative result means the argument names no effect. It has to be ruled out before the
    // value is used as an array index.
    const int32_t Effect = ArgToEnum(L, 2, leHogEffect, Call, Params);
    const PGear Gear = LuaArgGear(L, 1);
    const bool Known = Effect >= 0 && Gear != nullptr && Gear->Hedgehog != nullptr;
    // An unknown effect, an unknown uid and a gear without a record all read as 0, the same as an
    // effect that is off.
    lua_pushnumber(L, Known ? Gear->Hedgehog->Effects[static_cast<size_t>(Effect)] : 0);
    return 1;
}

int LuaSetEffect(lua_State* L) {
    constexpr std::string_view Call = "SetEffect", Params = "gearUid, effect, effectState";
    if (!CheckArgCountExactly(L, 3, Call, Params)) return 0;
    const int32_t Effect = ArgToEnum(L, 2, leHogEffect, Call, Params);
    const PGear Gear = LuaArgGear(L, 1);
    // Any gear that carries a hedgehog record will do here, not just a hedgehog gear.
    if (Effect >= 0 && Gear != nullptr && Gear->Hedgehog != nullptr)
        Gear->Hedgehog->Effects[static_cast<size_t>(Effect)] = LuaArgInt32(L, 3);
    return 0;
}

int LuaHealHog(lua_State* L) {
    if (!CheckArgCountRange(L, 2, 4, "HealHog", "gearUid, healthBoost [, showMessage [, tint]]")) return 0;
    const PGear Gear = LuaArgGear(L, 1);
    const PHedgehog Hog = HogOfGear(Gear);
    const int32_t Boost = LuaArgInt32(L, 2);
    // A boost of zero or less does nothing, so this call cannot take health away.
    if (Hog == nullptr || Boost <= 0) return 0;
    // The health must change before the two refreshes below redraw it. The message further down
    // gets Gain, the value AddHogHealth returned, not the boost the script asked for.
    const int32_t Gain = AddHogHealth(Hog, Boost);
    RefreshHealthTag(Hog);
    RefreshTeamHealth(Hog->Team);
    const int Count = lua_gettop(L);
    const bool Show = Count >= 3 ? LuaArgBool(L, 3) : true;
    const uint32_t Tint = Count == 4 ? LuaArgUInt32(L, 4) : HealTint;
    HealHog(Hog, Gain, Show, Tint);
    Gear->Awake = true;
    // With a gear just woken, the claim that all gears are idle no longer holds.
    AllGearsIdle = false;
    return 0;
}

int LuaHogSay(lua_State* L) {
    if (!CheckArgCountEither(L, 3, 4, "HogSay", "gearUid, text, manner [, vgState]")) return 0;
    const PGear Gear = LuaArgGear(L, 1);
    if (Gear == nullptr) return 0;
    const uint32_t State = lua_gettop(L) == 4 ? LuaArgUInt32(L, 4) : 0;
    const PVisualGear Bubble = AddVisualGear(0, 0, vgtSpeechBubble, State, true);
    // The bubble may not be created; the script then gets no uid, and no chat line is added.
    if (Bubble == nullptr) return 0;
    Bubble->Text = LuaArgShortString(L, 2);
    if (const PHedgehog Hog = HogOfGear(Gear)) {
        // Only a hedgehog's speech also goes to the chat, since the line needs a speaker's name.
        AddChatLine("\x09" + FillPlaceholders(MsgTexts[sidChatHog], Hog->Name, Bubble->Text));
        Bubble->Hedgehog = Hog;
    } else {
        // Any other gear, a hedgehog gear without its record included: the bubble hangs over it.
        Bubble->Frame = Gear->Uid;
    }
    const int32_t Manner = LuaArgInt32(L, 3);
    // FrameTicks carries the manner: 2 stays 2, while 0 or 7 becomes 1.
    Bubble->FrameTicks =
        static_cast<uint32_t>(Manner >= SpeechMannerFirst && Manner <= SpeechMannerLast ? Manner : SpeechMannerFirst);
    lua_pushnumber(L, static_cast<lua_Number>(Bubble->Uid));
    return 1;
}

int LuaSwitchHog(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SwitchHog", UidOnly)) return 0;
    const PHedgehog Hog = HogOfGear(LuaArgGear(L, 1));
    // There must be a current hedgehog to switch from, and a target with a team and a gear, since
    // all of them are used below without further tests.
    if (Hog == nullptr || CurrentHedgehog == nullptr || Hog->Team == nullptr || Hog->Gear == nullptr) return 0;
    CurrentHedgehog->ShotsThisTurn = 0;
    // The old gear has to be dealt with before MakeHedgehogCurrent, while CurrentHedgehog still
    // points to its record. Its new ZOrder takes effect through the re-sort that the two message
    // bits request.
    if (const PGear Old = CurrentHedgehog->Gear) {
        Old->Awake = false;
        Old->State &= ~gstHHDriven;
        Old->ZOrder = 1000;
        Old->Message |= gmRemoveFromList | gmAddToList;
    }
    MakeHedgehogCurrent(Hog);
    AmmoMenuRebuild = true;
    ActiveTeam = Hog->Team;
    // The team's turn pointer moves on to the new hedgehog; a team always holds it, so the walk
    // ends within one round of its slots.
    const uint32_t Count = ActiveTeam->HedgehogCount;
    // A count of 0 would divide by zero in the modulo, and one above the maximum would index past
    // the slots.
    if (Count > 0 && Count <= MaxHedgehogsPerTeam) {
        for (uint32_t Step = 0; Step < Count; ++Step) {
            // With 4 hedgehogs, index 3 and the target in slot 1, the walk goes 0, 1 and stops. If
            // the index is already on the target, it goes once round and ends there again.
            ActiveTeam->CurHogIndex = (ActiveTeam->CurHogIndex + 1) % Count;
            if (ActiveTeam->Hedgehogs[ActiveTeam->CurHogIndex].Gear == Hog->Gear) break;
        }
    }
    // One ZOrder above the old gear's 1000. If Hog was already the current hedgehog, these lines
    // also undo the release above, as Old and New are then the same gear.
    const PGear New = Hog->Gear;
    New->State |= gstHHDriven;
    New->Awake = true;
    New->ZOrder = 1001;
    New->Message |= gmRemoveFromList | gmAddToList;
    return 0;
}

int LuaEnableSwitchHog(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "EnableSwitchHog", "") || CurrentHedgehog == nullptr ||
        CurrentHedgehog->Gear == nullptr)
        return 0;
    // A switcher already in the list is reused and its uid returned, so repeated calls don't pile
    // up switchers. One marked for deletion doesn't count.
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (G->GearType == gtSwitcher && (G->Message & gmDelete) == 0) {
            lua_pushnumber(L, static_cast<lua_Number>(G->Uid));
            return 1;
        }
    const PGear Own = CurrentHedgehog->Gear;
    const PGear Switcher = AddGear(zbFloatRound(Own->X), zbFloatRound(Own->Y), gtSwitcher, 0, zbFloat{}, zbFloat{}, 0);
    if (Switcher == nullptr) return 0;
    ActiveWeaponGear = Switcher;
    LastGearByUid = Switcher;
    HogPointerShown = false;
    lua_pushnumber(L, static_cast<lua_Number>(Switcher->Uid));
    return 1;
}

int LuaHideHog(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "HideHog", UidOnly)) return 0;
    const PGear Gear = LuaArgGear(L, 1);
    // The uid may belong to any gear with a hedgehog record; what gets hidden is the record's own
    // gear.
    const PHedgehog Hog = Gear != nullptr ? Gear->Hedgehog : nullptr;
    if (Hog == nullptr || Hog->Gear == nullptr) return PushFlag(L, false);
    // A gear that is being deleted cannot wait hidden: it is freed when its deletion ends.
    if (GearIsBeingDeleted(Hog->Gear)) return PushFlag(L, false);
    HideHedgehog(Hog);
    return PushFlag(L, true);
}

int LuaRestoreHog(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "RestoreHog", UidOnly)) return 0;
    // The search goes through the teams' records because a hidden gear may already be out of the
    // gear list.
    if (const PHedgehog Hog = HiddenHogByUid(LuaArgUInt32(L, 1))) RestoreHiddenHog(*Hog);
    return 0;
}

int LuaIsHogHidden(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "IsHogHidden", UidOnly)) return 0;
    const uint32_t Uid = LuaArgUInt32(L, 1);
    const PHedgehog Hidden = HiddenHogByUid(Uid);
    // Hidden in this tick: the gear is still in the list until the tick loop takes it out.
    const PGear Gear = LookUpGearByUid(Uid);
    // A gear still linked reports false even when its hiding has been requested, and turns to true
    // once the tick loop has unlinked it. A uid that fits neither case gives no value.
    if (Gear != nullptr && Gear->Hedgehog != nullptr && (Hidden == nullptr || GearIsLinked(Gear)))
        return PushFlag(L, false);
    if (Hidden != nullptr) return PushFlag(L, true);
    return 0;
}

int LuaAddHog(lua_State* L) {
    if (!CheckArgCountExactly(L, 4, "AddHog", "hogname, botlevel, health, hat")) return 0;
    // The command takes the arguments in another order than the script: AddHog("Ann", 0, 100,
    // "cap") runs "addhh 0 100 Ann" and then "hat cap". The hat must come second, as it is meant
    // for the hedgehog just added.
    RunSetupCommand("addhh " + LuaArgText(L, 2) + " " + LuaArgText(L, 3) + " " + LuaArgText(L, 1));
    RunSetupCommand("hat " + LuaArgText(L, 4));
    return ReturnAddedHog(L, "Lua error: AddHog: Error adding hog. Maybe function was called outside of onGameInit.");
}

int LuaAddMissionHog(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "AddMissionHog", "health")) return 0;
    if (MissionTeam == nullptr) {
        ReportError("Lua error: AddMissionHog: Could not add hog. Mission team is not set!", true);
        return 0;
    }
    // Without an active team there is no slot to take the template from.
    if (ActiveTeam == nullptr) {
        ReportError("Lua error: AddMissionHog: Error adding hog. Maybe function was called outside of onGameInit.",
                    true);
        return 0;
    }
    // A full team has no template slot left: the "addhh" handler refuses the hedgehog with its own
    // message, as it does for any ninth hedgehog.
    if (ActiveTeam->HedgehogCount >= MaxHedgehogsPerTeam) {
        // There is no template to read, so level 0 and an empty name fill the command.
        RunSetupCommand("addhh 0 " + LuaArgText(L, 1) + " ");
        return ReturnAddedHog(
            L, "Lua error: AddMissionHog: Error adding hog. Maybe function was called outside of onGameInit.");
    }
    // The count before adding is the index of the slot about to be filled: with 2 hedgehogs in the
    // active team, the template is slot 2, the mission team's third. The check above keeps the
    // index in range.
    const THedgehog& Template = MissionTeam->Hedgehogs[ActiveTeam->HedgehogCount];
    RunSetupCommand("addhh " + std::to_string(Template.BotLevel) + " " + LuaArgText(L, 1) + " " + Template.Name);
    RunSetupCommand("hat " + Template.Hat);
    return ReturnAddedHog(
        L, "Lua error: AddMissionHog: Error adding hog. Maybe function was called outside of onGameInit.");
}

int LuaGetVampiric(lua_State* L) {
    return PushFlag(L, VampiricOn);
}

// One switch for the whole game, not for a single hedgehog. A wrong argument count leaves it as it
// was.
int LuaSetVampiric(lua_State* L) {
    if (CheckArgCountExactly(L, 1, "SetVampiric", "bool")) VampiricOn = LuaArgBool(L, 1);
    return 0;
}

int LuaGetLaserSight(lua_State* L) {
    return PushFlag(L, LaserSightOn);
}

// Global like the vampiric switch, and likewise untouched by a wrong argument count.
int LuaSetLaserSight(lua_State* L) {
    if (CheckArgCountExactly(L, 1, "SetLaserSight", "bool")) LaserSightOn = LuaArgBool(L, 1);
    return 0;
}
