// Lua API: utilities, the end of a Lua test and the statistics lines.
#include "scripting/api_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>
#include <string>

#include "core/commands.h"
#include "core/link.h"
#include "core/log.h"
#include "core/random.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/chat.h"
#include "scripting/lua_args.h"
#include "world/stats.h"
#include "world/teams.h"

namespace {

// Gives scripts integer arithmetic, the input mask, console and chat output, console commands,
// random numbers, the end of a test run and the statistics lines. The routines do not build on one
// another: each takes its arguments from the Lua stack, acts on engine state or an output channel,
// and returns the number of values it pushed. Where an argument count is checked, a wrong one ends
// the call without any effect on the game state handled here.
constexpr std::string_view TwoValues = "value1, value2";
// LuaEndLuaTest passes these on as the exit status of the process, so whatever starts a test run
// sees these numbers.
constexpr int32_t TestSuccessful = 0, TestFailed = 60;

// Where lua_Number is a double, as is usual, whole numbers are exact only up to 2^53 in size;
// larger results lose their low bits.
void PushInt64(lua_State* L, int64_t V) {
    lua_pushnumber(L, static_cast<lua_Number>(V));
}

// The statistics switches only ever go from on to off.
int StatsSwitchOff(bool& Switch) {
    Switch = false;
    return 0;
}

}  // namespace

// Works on 64-bit integers, so a mask with bit 31 set stays positive. band(12, 10) gives 8.
int LuaBand(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "band", TwoValues)) return 0;
    PushInt64(L, LuaArgInt64(L, 2) & LuaArgInt64(L, 1));
    return 1;
}

int LuaBor(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "bor", TwoValues)) return 0;
    PushInt64(L, LuaArgInt64(L, 2) | LuaArgInt64(L, 1));
    return 1;
}

// All 64 bits are inverted, so bnot(0) is -1 and not 0xFFFFFFFF. Combined with band it clears a
// flag: band(7, bnot(2)) gives 5.
int LuaBnot(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "bnot", "value")) return 0;
    PushInt64(L, ~LuaArgInt64(L, 1));
    return 1;
}

// The quotient is cut toward zero, as C++ division does: div(7, 2) gives 3 and div(-7, 2) gives
// -3, not -4.
int LuaDiv(lua_State* L) {
    constexpr std::string_view Params = "dividend, divisor";
    if (!CheckArgCountExactly(L, 2, "div", Params)) return 0;
    const int64_t Dividend = LuaArgInt64(L, 1), Divisor = LuaArgInt64(L, 2);
    // Both quotients have no 64-bit result: report them instead of faulting.
    if (Divisor == 0) {
        ReportScriptCallError("Division by zero!", "div", Params);
        return 0;
    }
    if (Dividend == INT64_MIN && Divisor == -1) {
        ReportScriptCallError("Quotient out of range!", "div", Params);
        return 0;
    }
    PushInt64(L, Dividend / Divisor);
    return 1;
}

int LuaGetInputMask(lua_State* L) {
    if (!CheckArgCountExactly(L, 0, "GetInputMask", "")) return 0;
    lua_pushnumber(L, PlayerInputMask);
    return 1;
}

// Replaces the whole mask. To change a single bit, a script reads the mask with GetInputMask,
// combines it with band or bor and writes it back.
int LuaSetInputMask(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetInputMask", "mask")) return 0;
    PlayerInputMask = LuaArgUInt32(L, 1);
    return 0;
}

int LuaWriteLnToConsole(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "WriteLnToConsole", "string")) return 0;
    std::string Line = "Lua: " + LuaArgShortString(L, 1);
    // The prefix takes five bytes, so an argument already at the short string limit loses its last
    // five here.
    if (Line.size() > MaxShortStringLength) Line.resize(MaxShortStringLength);
    ConsoleWriteLine(Line);
    return 0;
}

int LuaWriteLnToChat(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "WriteLnToChat", "string")) return 0;
    AddChatLine(LuaArgShortString(L, 1));
    return 0;
}

int LuaParseCommand(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "ParseCommand", "string")) return 0;
    DispatchCommand(LuaArgShortString(L, 1), true, true);
    return 0;
}

int LuaSetCinematicMode(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "SetCinematicMode", "enable")) return 0;
    CinematicMode = LuaArgBool(L, 1);
    return 0;
}

int LuaGetRandom(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "GetRandom", "number")) return 0;
    const int32_t N = LuaArgInt32(L, 1);
    // Negative numbers are refused along with 0: the cast below would turn -1 into 4294967295. The
    // script then gets no value.
    if (N <= 0) {
        ScriptError("Lua: Tried to pass 0 to GetRandom!");
        return 0;
    }
    lua_pushnumber(L, RandomBelow(static_cast<uint32_t>(N)));
    return 1;
}

// In test mode this call does not return to the script, because the process ends inside it.
int LuaEndLuaTest(lua_State* L) {
    constexpr std::string_view Params = "TEST_SUCCESSFUL or TEST_FAILED";
    if (!CheckArgCountExactly(L, 1, "EndLuaTest", Params)) return 0;
    const int64_t Result = LuaArgInt64(L, 1);
    if (Result != TestSuccessful && Result != TestFailed) {
        ReportScriptCallError("Parameter must be either TEST_SUCCESSFUL or TEST_FAILED", "EndLuaTest", Params);
        return 0;
    }
    const std::string Text = Result == TestSuccessful ? "Success" : "FAILED";
    // Outside test mode the result is only reported and the process is not ended here, so the same
    // script can also be run in a normal game.
    if (!LuaTestMode) {
        ScriptError("Not in lua test mode, engine will keep running. Reported test result: " + Text);
        return 0;
    }
    ConsoleWriteLine("Lua test finished, result: " + Text);
    std::fflush(stdout);
    std::fflush(stderr);
    // std::exit does not unwind the stack: destructors of locals here and in the callers are
    // skipped, while static objects and registered exit handlers still run.
    std::exit(static_cast<int>(Result));
}

// Builds one statistics line from the kind, the colour text and, for two kinds, a team. The team
// name must be given for siClanHealth and siPlayerKills and must be left out for the others.
int LuaSendStat(lua_State* L) {
    constexpr std::string_view Params = "statInfoType, color [, teamname]";
    if (!CheckArgCountEither(L, 2, 3, "SendStat", Params)) return 0;
    const int32_t Kind = ArgToStatInfoType(L, 1, "SendStat", Params);
    if (Kind < 0) return 0;
    const bool NeedsTeam = Kind == siClanHealth || Kind == siPlayerKills;
    const bool HasTeam = lua_gettop(L) == 3;
    // One comparison catches both mistakes, a missing name and a superfluous one; HasTeam then
    // selects the wording of the report.
    if (NeedsTeam != HasTeam) {
        ReportScriptCallError(StatInfoTypeName(Kind) + (HasTeam ? " does not support the teamname parameter"
                                                                : " requires the teamname parameter"),
                              "SendStat", Params);
        return 0;
    }
    const std::string Color = LuaArgShortString(L, 2);
    std::string Text = Color;
    if (NeedsTeam) {
        const std::string TeamName = LuaArgShortString(L, 3);
        // Stays "0" when no team has the name or the team found has no clan; the line is sent all
        // the same.
        std::string ClanText = "0";
        // Holds the count within the slot array, so neither a negative nor an oversized count
        // leads the loop outside it.
        const int32_t Teams = std::clamp<int32_t>(TeamsCount, 0, static_cast<int32_t>(TeamSlots.size()));
        for (int32_t I = 0; I < Teams; ++I) {
            const PTeam Team = TeamSlots[static_cast<size_t>(I)];
            if (Team != nullptr && Team->TeamName == TeamName) {
                if (Team->Clan != nullptr) ClanText = std::to_string(Team->Clan->Color);
                break;
            }
        }
        // With clan colour 255, colour "7" and team "Reds", siClanHealth sends "255 7" and
        // siPlayerKills sends "255 7 Reds".
        Text = ClanText + " " + Color;
        if (Kind == siPlayerKills) Text += " " + TeamName;
    }
    // The team name stands last, so when a line is too long the name is what gets shortened first,
    // not the colours.
    if (Text.size() > MaxShortStringLength) Text.resize(MaxShortStringLength);
    SendStatsLine(static_cast<TStatInfoType>(Kind), Text);
    return 0;
}

// This and the three switches below take no notice of arguments, and repeating a call changes
// nothing further.
int LuaSendGameResultOff(lua_State*) {
    return StatsSwitchOff(GameResultStatsOn);
}
int LuaSendRankingStatsOff(lua_State*) {
    return StatsSwitchOff(RankingStatsOn);
}
int LuaSendAchievementsStatsOff(lua_State*) {
    return StatsSwitchOff(AchievementStatsOn);
}
int LuaSendHealthStatsOff(lua_State*) {
    return StatsSwitchOff(HealthStatsOn);
}

int LuaDeclareAchievement(lua_State* L) {
    if (!CheckArgCountExactly(L, 4, "DeclareAchievement", "achievementId, teamname, location, value")) return 0;
    PrintAchievement(LuaArgShortString(L, 1), LuaArgShortString(L, 2), LuaArgShortString(L, 3), LuaArgInt32(L, 4));
    return 0;
}

// Prints only the header with the count; the points themselves come from separate DumpPoint calls,
// and the script has to keep the two in step.
int LuaStartGhostPoints(lua_State* L) {
    if (!CheckArgCountExactly(L, 1, "StartGhostPoints", "count")) return 0;
    PrintGhostPointsHeader(LuaArgInt32(L, 1));
    return 0;
}

int LuaDumpPoint(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "DumpPoint", "x, y")) return 0;
    PrintGhostPoint(LuaArgInt32(L, 1), LuaArgInt32(L, 2));
    return 0;
}
