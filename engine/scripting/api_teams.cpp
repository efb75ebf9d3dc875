// Lua API: teams and clans.
#include "scripting/api_teams.h"

#include <algorithm>
#include <array>
#include <lua.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/commands.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/input.h"
#include "presentation/keys.h"
#include "presentation/sound.h"
#include "presentation/text.h"
#include "presentation/textures.h"
#include "presentation/visual_gears.h"
#include "scripting/api_hedgehogs.h"
#include "scripting/lua_args.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Lets scripts add teams, find them by name or slot index, and read or change their statistics,
// labels, passive state and clan colours. Each entry point checks its argument count first, then
// resolves its team or clan in TeamSlots or ClanSlots; the int it returns tells Lua how many
// values it pushed, so 0 hands the script nothing. New teams are made through text commands. The
// grave, fort, voicepack and flag commands carry no team name, so they must follow the "addteam"
// they belong to, and the result is then taken from ActiveTeam.
constexpr int32_t HealthBarWidth = 133;
constexpr int32_t SmokePuffs = 4, SmokeSpread = 32, SmokeHalfSpread = 16;

// The team of that name, first in creation order; nil when none has it.
std::optional<std::pair<int32_t, PTeam>> FindTeam(std::string_view Name) {
    // The second bound keeps the index below MaxTeams whatever the count holds. When two teams
    // share a name, the later one cannot be reached by name.
    for (int32_t I = 0; I < TeamsCount && I < MaxTeams; ++I) {
        const PTeam Team = TeamSlots[static_cast<size_t>(I)];
        if (Team != nullptr && Team->TeamName == Name) return std::make_pair(I, Team);
    }
    return std::nullopt;
}

// For callers that need the team but not its slot index. It gives null for an unknown name, so
// callers test the result before use.
PTeam TeamNamedBy(lua_State* L, int Index) {
    const auto Found = FindTeam(LuaArgShortString(L, Index));
    return Found ? Found->second : nullptr;
}

// A script colour: -1 .. -9 pick a palette slot, 0 .. 0xFFFFFFFF are taken as they are; anything
// else is fatal with Prefix.
std::optional<uint32_t> ColorArg(lua_State* L, int Index, std::string_view Prefix) {
    const int64_t C = LuaArgInt64(L, Index);
    // Slot -1 is palette entry 0 and -9 is entry 8, so the palette needs at least nine entries.
    if (C >= -9 && C <= -1) return ClanColorPalette[static_cast<size_t>(-C - 1)];
    if (C >= 0 && C <= 0xFFFFFFFF) return static_cast<uint32_t>(C);
    // Prefix ends in "between ", which this text completes. Should the report return, the empty
    // result makes the caller stop before it changes anything.
    ReportError(std::string(Prefix) + "-9 and 0xffffffff!", true);
    return std::nullopt;
}

// Two nils match the name and index that PushActiveTeam gives, so a script that assigns both
// results finds both nil after a failure.
int PushNoTeam(lua_State* L) {
    lua_pushnil(L);
    lua_pushnil(L);
    return 2;
}

// The index is not searched for but taken as the last counted slot, so this fits only directly
// after the active team has been added.
int PushActiveTeam(lua_State* L) {
    if (ActiveTeam == nullptr) return PushNoTeam(L);
    lua_pushlstring(L, ActiveTeam->TeamName.data(), ActiveTeam->TeamName.size());
    lua_pushnumber(L, TeamsCount - 1);
    return 2;
}

void RunSetupCommand(const std::string& Command) {
    DispatchCommand(Command, true, true);
}

// The command text carries the colour as a signed 32-bit decimal: 0x00FF0000 becomes "16711680"
// and 0xFFFFFFFF becomes "-1".
std::string ColorText(uint32_t Color) {
    return std::to_string(static_cast<int32_t>(Color));
}

// Returns the count of pushed values, so a setter can end with this call and hand Lua its success
// flag.
int PushFlag(lua_State* L, bool Value) {
    lua_pushboolean(L, Value ? 1 : 0);
    return 1;
}

// The old texture has to be released before Tex is overwritten, because the handle is lost
// afterwards.
void ReRenderName(PTexture& Tex, std::string_view Text, uint32_t Color) {
    ReleaseTexture(Tex);
    Tex = RenderString(Text, Color, fntNormal);
}

}  // namespace

int LuaAddTeam(lua_State* L) {
    if (!CheckArgCountEither(L, 5, 6, "AddTeam", "teamname, color, grave, fort, voicepack [, flag]"))
        return PushNoTeam(L);
    // The colour is checked before the first command runs, so a bad one leaves no half-made team
    // behind.
    const auto Color = ColorArg(L, 2, "Lua error: AddTeam: Invalid 'color' argument, must be between ");
    if (!Color) return PushNoTeam(L);
    RunSetupCommand("addteam x " + ColorText(*Color) + " " + LuaArgLongString(L, 1));
    RunSetupCommand("grave " + LuaArgLongString(L, 3));
    RunSetupCommand("fort " + LuaArgLongString(L, 4));
    RunSetupCommand("voicepack " + LuaArgLongString(L, 5));
    if (lua_gettop(L) == 6) RunSetupCommand("flag " + LuaArgLongString(L, 6));
    // The new team gets a copy of the mission team's key bindings when there are any, otherwise
    // the defaults. A team without bindings of its own is left alone.
    if (TBinds* Binds = BindsOfTeam(ActiveTeam)) {
        const TBinds* Mission = BindsOfTeam(MissionTeam);
        *Binds = Mission != nullptr ? *Mission : DefaultKeyBinds;
    }
    return PushActiveTeam(L);
}

// Makes a second team from the mission team: same name, grave, fort, voicepack, flag and bindings,
// with only the colour chosen by the script. Since the name is the same, a lookup by name finds
// whichever of the two has the lower slot.
int LuaAddMissionTeam(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "AddMissionTeam", "color")) return PushNoTeam(L);
    if (MissionTeam == nullptr) {
        ReportError(
            "Lua error: AddMissionTeam: Could not add team. Note: This function only works in singleplayer missions!",
            true);
        return 0;
    }
    const auto Color = ColorArg(L, 1, "Lua error: AddMissionTeam: Invalid 'color' argument, must be between ");
    if (!Color) return PushNoTeam(L);
    const PTeam Template = MissionTeam;
    RunSetupCommand("addteam x " + ColorText(*Color) + " " + Template->TeamName);
    RunSetupCommand("grave " + Template->Grave);
    RunSetupCommand("fort " + Template->Fort);
    // A template without a voicepack sends the command with an empty name instead of reading
    // through a null pointer.
    RunSetupCommand("voicepack " + (Template->Voicepack != nullptr ? Template->Voicepack->Name : std::string()));
    RunSetupCommand("flag " + Template->Flag);
    TBinds* Binds = BindsOfTeam(ActiveTeam);
    const TBinds* TemplateBinds = BindsOfTeam(Template);
    // Unlike AddTeam, there is no fallback to the default bindings: when either set is absent, the
    // new team's bindings are not touched here.
    if (Binds != nullptr && TemplateBinds != nullptr) *Binds = *TemplateBinds;
    return PushActiveTeam(L);
}

int LuaGetTeamName(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetTeamName", "teamIdx")) return 0;
    // Read as 64 bits so that a large number fails the range test; cut to 32 bits, 4294967296
    // could pass as index 0.
    const int64_t Index = LuaArgInt64(L, 1);
    if (Index < 0 || Index >= TeamsCount || Index >= MaxTeams) return 0;
    const PTeam Team = TeamSlots[static_cast<size_t>(Index)];
    if (Team == nullptr) return 0;
    lua_pushlstring(L, Team->TeamName.data(), Team->TeamName.size());
    return 1;
}

int LuaGetTeamIndex(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetTeamIndex", "teamname")) return 0;
    const auto Found = FindTeam(LuaArgShortString(L, 1));
    if (!Found) return 0;
    lua_pushnumber(L, Found->first);
    return 1;
}

// An unknown team and a team without a clan look the same to the script: neither returns a value.
int LuaGetTeamClan(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetTeamClan", "teamname")) return 0;
    const PTeam Team = TeamNamedBy(L, 1);
    if (Team == nullptr || Team->Clan == nullptr) return 0;
    lua_pushnumber(L, Team->Clan->ClanIndex);
    return 1;
}

int LuaGetTeamStats(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetTeamStats", "teamname")) return 0;
    const PTeam Team = TeamNamedBy(L, 1);
    if (Team == nullptr) return 0;
    const TTeamStats& S = Team->Stats;
    // The values are copied when the call is made, so the script gets a snapshot: later kills do
    // not show in it, and writing to the table does not change the team.
    const std::array<std::pair<const char*, uint32_t>, 6> Fields{{
        {"Kills", S.Kills},
        {"Suicides", S.Suicides},
        {"AIKills", S.AIKills},
        {"TeamKills", S.TeamKills},
        {"TurnSkips", S.TurnSkips},
        {"TeamDamage", S.TeamDamage},
    }};
    lua_newtable(L);
    for (const auto& [Name, Value] : Fields) {
        // The value goes on top of the table, and lua_setfield pops it again. The table is
        // therefore at -2 in each pass and on top at the end, ready to be returned.
        lua_pushnumber(L, static_cast<lua_Number>(Value));
        lua_setfield(L, -2, Name);
    }
    return 1;
}

int LuaSetTeamLabel(lua_State* L) {
    if (!CheckArgCountEither(L, 1, 2, "SetTeamLabel", "teamname[, label]")) return PushFlag(L, false);
    const PTeam Team = TeamNamedBy(L, 1);
    if (Team == nullptr) return PushFlag(L, false);
    TTeamGraphics* Graphics = TeamGraphicsOf(Team);
    // Without a label argument the label is removed: the texture is released and the flag cleared,
    // while the old text stays in Label unused until a new one is set.
    if (!LuaArgGiven(L, 2)) {
        if (Graphics != nullptr) ReleaseTexture(Graphics->LabelTex);
        Team->HasLabel = false;
        return PushFlag(L, true);
    }
    // Numbers pass because Lua can turn them into text. Other types return false and leave the
    // present label as it was.
    const int Type = lua_type(L, 2);
    if (Type != LUA_TSTRING && Type != LUA_TNUMBER) return PushFlag(L, false);
    Team->Label = LuaArgShortString(L, 2);
    // Without graphics only the text and the flag are stored. A team without a clan gets its label
    // in white.
    if (Graphics != nullptr)
        ReRenderName(Graphics->LabelTex, Team->Label, Team->Clan != nullptr ? Team->Clan->Color : 0xFFFFFFFFu);
    Team->HasLabel = true;
    return PushFlag(L, true);
}

int LuaSetTeamPassive(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "SetTeamPassive", "teamname, isPassive")) return PushFlag(L, false);
    const PTeam Team = TeamNamedBy(L, 1);
    if (Team == nullptr) return PushFlag(L, false);
    // Stored before the loop, which reads this team's flag again through its slot.
    Team->Passive = LuaArgBool(L, 2);
    bool AllPassive = true;
    for (int32_t I = 0; I < TeamsCount && I < MaxTeams; ++I) {
        const PTeam Other = TeamSlots[static_cast<size_t>(I)];
        if (Other != nullptr && !Other->Passive) AllPassive = false;
    }
    if (Team->Clan != nullptr) Team->Clan->Passive = Team->Passive && AllPassive;
    return PushFlag(L, true);
}

// Does not delete the gears itself but marks each hedgehog's gear for destruction, so the gears
// still exist when the call returns.
int LuaDismissTeam(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "DismissTeam", "teamname")) return 0;
    const PTeam Team = TeamNamedBy(L, 1);
    if (Team == nullptr) return 0;
    for (THedgehog& Hog : Team->Hedgehogs) {
        const bool WasHidden = Hog.HiddenGear != nullptr;
        // Has to come before Hog.Gear is read, so that a hedgehog brought back here receives the
        // destroy message too.
        if (WasHidden) RestoreHiddenHog(Hog);
        const PGear Gear = Hog.Gear;
        if (Gear == nullptr) continue;
        // Only hedgehogs that were not hidden leave smoke: one puff at the rounded position and
        // four scattered around it.
        if (!WasHidden) {
            const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
            AddVisualGear(X, Y, vgtSmokeWhite);
            for (int32_t I = 0; I < SmokePuffs; ++I) {
                // A draw from 0 to 31 minus 16 gives an offset of -16 to 15 pixels.
                const int32_t DX = static_cast<int32_t>(CosmeticRandom(SmokeSpread)) - SmokeHalfSpread;
                const int32_t DY = static_cast<int32_t>(CosmeticRandom(SmokeSpread)) - SmokeHalfSpread;
                AddVisualGear(X + DX, Y + DY, vgtSmokeWhite);
            }
        }
        // The flag is added with OR so that messages already waiting are kept. Waking the gear and
        // clearing AllGearsIdle stops it from counting as at rest while the message is pending.
        Gear->Message |= gmDestroy;
        Gear->Awake = true;
        AllGearsIdle = false;
    }
    return 0;
}

int LuaGetClanColor(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetClanColor", "clanIdx")) return 0;
    // lua_isnumber also accepts a string that reads as a number, so "2" passes as 2.
    if (lua_isnumber(L, 1) == 0) {
        ScriptError("Argument 'clanIdx' must be a number!");
        return 0;
    }
    const int64_t Index = LuaArgInt64(L, 1);
    // The range tests must stand before the slot access, which would otherwise use an unchecked
    // index.
    if (Index < 0 || Index >= ClansCount || Index >= MaxClans || ClanSlots[static_cast<size_t>(Index)] == nullptr) {
        ScriptError("Argument 'clanIdx' out of range! (There are currently " + std::to_string(ClansCount) +
                    " clans, so valid range is: 0-" + std::to_string(ClansCount - 1) + ")");
        return 0;
    }
    const uint32_t Color = ClanSlots[static_cast<size_t>(Index)]->Color;
    // Turns the stored 0xRRGGBB into the script's 0xRRGGBBAA with full alpha: 0x00FF8000 becomes
    // 0xFF8000FF.
    lua_pushnumber(L, static_cast<lua_Number>((Color << 8) + 0xFFu));
    return 1;
}

int LuaSetClanColor(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "SetClanColor", "clan, color")) return 0;
    const int64_t Index = LuaArgInt64(L, 1);
    if (Index < 0 || Index >= ClansCount || Index >= MaxClans) return 0;
    const PClan Clan = ClanSlots[static_cast<size_t>(Index)];
    if (Clan == nullptr) return 0;
    // The raw number is kept because ColorArg's result no longer tells a palette slot from a
    // script colour, and only the latter is shifted: 0xFF0000FF is stored as 0x00FF0000.
    const int64_t Given = LuaArgInt64(L, 2);
    const auto Color = ColorArg(L, 2, "Lua error: SetClanColor: Invalid 'color' argument, must be between ");
    if (!Color) return 0;
    // A palette slot is taken as it is; a script colour is 0xRRGGBBAA.
    Clan->Color = Given < 0 ? *Color : *Color >> 8;
    // The name and health tags and the health bar box are drawn again in the new colour; without
    // a screen none exists and nothing is drawn.
    RefreshClanGraphics(Clan);
    return 0;
}
