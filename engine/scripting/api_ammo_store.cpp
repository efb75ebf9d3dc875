// Scripted ammo store.
#include "scripting/api_ammo_store.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "core/commands.h"
#include "core/variables.h"
#include "presentation/world_frame.h"
#include "scripting/hooks.h"
#include "scripting/lua_args.h"
#include "world/ammo.h"
#include "world/teams.h"

// Turns the ammo rules a script sets into ammo stores and gives hedgehogs the number of the store
// they use. At game start SetUpScriptAmmoStores restarts the ammo module, runs the script's hooks
// and builds one store per clan, hedgehog or team. Around each hook the order is fixed: the scheme
// strings are filled with zeros, the hook writes digits through LuaSetAmmo, the strings go to the
// ammo module, and only then is a store built. NumberAmmoStores does the numbering without calling
// a hook. LuaGetAmmo reads the ammo module's tables, not the strings.
TScriptAmmoScheme ScriptAmmoScheme;

namespace {

// Both routines that hand out stores test the shared flag first, so it wins when both bits are
// set.
constexpr uint32_t SharedAmmoFlag = 0x10000, PerHogAmmoFlag = 0x400000;
constexpr int32_t NoAmmo = 0;

// Gives a digit only for 0 to 9; the callers check their ranges beforehand.
char Digit(uint32_t V) {
    return static_cast<char>('0' + V);
}

// Hands the four strings to the ammo module's scheme setters, counts first.
void HandSchemeToAmmoModule() {
    const std::array<std::pair<std::string_view, const std::string*>, 4> Setters{{
        {"ammloadt", &ScriptAmmoScheme.Counts},
        {"ammprob", &ScriptAmmoScheme.Probabilities},
        {"ammdelay", &ScriptAmmoScheme.Delays},
        {"ammreinf", &ScriptAmmoScheme.Reinforcements},
    }};
    for (const auto& [Command, Text] : Setters) {
        // Each command is the setter's name, a space and the whole digit string as one parameter.
        ExecuteCommand(std::string(Command) + " " + *Text, true);
    }
}

// One store unit: the hook (when defined) fills the strings, then the store is built. False
// when the build stopped the game.
bool BuildOneStore(bool HookDefined, int32_t A, int32_t B) {
    // The strings are cleared for every unit, so digits set for one clan, team or hedgehog do not
    // carry over to the next. Without the hook the scheme already in the ammo module is used again
    // for each store.
    if (HookDefined) {
        ClearScriptAmmoStore();
        CallScriptHook2("onNewAmmoStore", A, B);
        HandSchemeToAmmoModule();
    }
    return CreateAmmoStoreFromScheme();
}

void GiveStoreToTeam(TTeam& Team, uint32_t Store) {
    // The count is limited to the size of the array, so a count that is too high cannot index past
    // it.
    const uint32_t Hogs = std::min<uint32_t>(Team.HedgehogCount, static_cast<uint32_t>(Team.Hedgehogs.size()));
    for (uint32_t J = 0; J < Hogs; ++J) Team.Hedgehogs[J].AmmoStoreIndex = Store;
}

}  // namespace

// Leaves the strings empty, not zero-filled. RecordScriptAmmoDigits checks the length and ignores
// digits until ClearScriptAmmoStore has run.
void ResetScriptAmmoStore() {
    ScriptAmmoScheme = {};
}

void ClearScriptAmmoStore() {
    const std::string Zeros(ScriptAmmoDigits, '0');
    ScriptAmmoScheme = {Zeros, Zeros, Zeros, Zeros};
}

void RecordScriptAmmoDelay(uint8_t AmmoType, uint32_t Turns) {
    // While there are no stores yet, the delay is just a digit in the scheme: type 5 with 3 turns
    // writes '3' at index 4. Delays above 9 and types outside the string are dropped.
    if (AmmoStoreCount == 0) {
        if (Turns <= 9 && AmmoType >= 1 && AmmoType <= ScriptAmmoDigits &&
            ScriptAmmoScheme.Delays.size() == ScriptAmmoDigits)
            ScriptAmmoScheme.Delays[AmmoType - 1u] = Digit(Turns);
        return;
    }
    // Stores exist: the delay counts from the active clan's turns so far.
    if (ActiveTeam == nullptr || AmmoType >= amCount) return;
    const int64_t Taken = ActiveTeam->Clan != nullptr ? ActiveTeam->Clan->TurnsTaken : 0;
    // Added in 64 bits so that large delays cannot wrap, then capped at UINT32_MAX. With 4 turns
    // taken and a delay of 3 the result is 6. The test before the decrement keeps a sum of 0 from
    // becoming -1, which would turn into a huge unsigned delay.
    int64_t Sum = Taken + Turns;
    if (Sum > 0) --Sum;
    AmmoProps[AmmoType].SkipTurns = static_cast<uint32_t>(std::min<int64_t>(Sum, UINT32_MAX));
    AmmoMenuRebuild = true;
}

void RecordScriptAmmoDigits(uint8_t AmmoType, uint8_t Count, uint8_t Probability, uint8_t DelayDigit,
                            uint8_t Reinforcement) {
    // One value out of range drops the whole call: a count of 5 with a probability of 9 writes
    // nothing, not even the count.
    if (AmmoType < 1 || AmmoType > ScriptAmmoDigits || Count > 9 || Probability > 8 || DelayDigit > 9 ||
        Reinforcement > 8)
        return;
    // Outside the two hooks the strings may not have been filled yet; digits written then are
    // never read, so they have nowhere to go.
    if (ScriptAmmoScheme.Counts.size() != ScriptAmmoDigits) return;
    const size_t K = AmmoType - 1u;
    ScriptAmmoScheme.Counts[K] = Digit(Count);
    ScriptAmmoScheme.Probabilities[K] = Digit(Probability);
    RecordScriptAmmoDelay(AmmoType, DelayDigit);
    ScriptAmmoScheme.Reinforcements[K] = Digit(Reinforcement);
}

// Builds one store per unit and gives it to that unit's hedgehogs straight away; AmmoStoreCount -
// 1 names the store just built. The first build that stops the game ends the whole run, leaving
// later units without a store from here.
void BuildScriptAmmoStores() {
    const bool HookDefined = ScriptHookDefined("onNewAmmoStore");
    const int32_t Clans = std::clamp<int32_t>(ClansCount, 0, static_cast<int32_t>(ClanSlots.size()));
    const int32_t Teams = std::clamp<int32_t>(TeamsCount, 0, static_cast<int32_t>(TeamSlots.size()));
    if ((GameFlags & SharedAmmoFlag) != 0) {
        for (int32_t I = 0; I < Clans; ++I) {
            // Runs before the null test, so an empty clan slot still gets its hook call and its
            // build. The -1 tells the hook that no single hedgehog is meant.
            if (!BuildOneStore(HookDefined, I, -1)) return;
            const PClan Clan = ClanSlots[static_cast<size_t>(I)];
            if (Clan == nullptr) continue;
            const uint32_t ClanTeams = std::min<uint32_t>(Clan->TeamCount, static_cast<uint32_t>(Clan->Teams.size()));
            for (uint32_t T = 0; T < ClanTeams; ++T)
                if (Clan->Teams[T] != nullptr) GiveStoreToTeam(*Clan->Teams[T], AmmoStoreCount - 1);
        }
    } else if ((GameFlags & PerHogAmmoFlag) != 0) {
        for (int32_t I = 0; I < Teams; ++I) {
            const PTeam Team = TeamSlots[static_cast<size_t>(I)];
            if (Team == nullptr) continue;
            const uint32_t Hogs =
                std::min<uint32_t>(Team->HedgehogCount, static_cast<uint32_t>(Team->Hedgehogs.size()));
            for (uint32_t J = 0; J < Hogs; ++J) {
                // Here the hook receives both the team's slot and the hedgehog's place in the
                // team.
                if (!BuildOneStore(HookDefined, I, static_cast<int32_t>(J))) return;
                Team->Hedgehogs[J].AmmoStoreIndex = AmmoStoreCount - 1;
            }
        }
    } else {
        for (int32_t I = 0; I < Teams; ++I) {
            if (!BuildOneStore(HookDefined, I, -1)) return;
            const PTeam Team = TeamSlots[static_cast<size_t>(I)];
            if (Team != nullptr) GiveStoreToTeam(*Team, AmmoStoreCount - 1);
        }
    }
}

bool NumberAmmoStores() {
    // Builds one more store when Number names none yet.
    const auto Ensure = [](uint32_t Number) { return Number < AmmoStoreCount || CreateAmmoStoreFromScheme(); };
    const int32_t Clans = std::clamp<int32_t>(ClansCount, 0, static_cast<int32_t>(ClanSlots.size()));
    const int32_t Teams = std::clamp<int32_t>(TeamsCount, 0, static_cast<int32_t>(TeamSlots.size()));
    if ((GameFlags & SharedAmmoFlag) != 0) {
        for (int32_t I = 0; I < Clans; ++I) {
            const PClan Clan = ClanSlots[static_cast<size_t>(I)];
            if (Clan == nullptr) continue;
            // The store number is the clan's own ClanIndex, not the slot the loop is at.
            const uint32_t Number = static_cast<uint32_t>(Clan->ClanIndex);
            const uint32_t ClanTeams = std::min<uint32_t>(Clan->TeamCount, static_cast<uint32_t>(Clan->Teams.size()));
            for (uint32_t T = 0; T < ClanTeams; ++T)
                if (Clan->Teams[T] != nullptr) GiveStoreToTeam(*Clan->Teams[T], Number);
            if (!Ensure(Number)) return false;
        }
    } else if ((GameFlags & PerHogAmmoFlag) != 0) {
        uint32_t Number = 0;
        for (int32_t I = 0; I < Teams; ++I) {
            const PTeam Team = TeamSlots[static_cast<size_t>(I)];
            if (Team == nullptr) continue;
            const uint32_t Hogs =
                std::min<uint32_t>(Team->HedgehogCount, static_cast<uint32_t>(Team->Hedgehogs.size()));
            // The number runs on across teams: with teams of 4 and 3 hedgehogs, the first gets
            // stores 0 to 3 and the second 4 to 6.
            for (uint32_t J = 0; J < Hogs; ++J, ++Number) {
                Team->Hedgehogs[J].AmmoStoreIndex = Number;
                if (!Ensure(Number)) return false;
            }
        }
    } else {
        for (int32_t I = 0; I < Teams; ++I) {
            const PTeam Team = TeamSlots[static_cast<size_t>(I)];
            if (Team == nullptr) continue;
            GiveStoreToTeam(*Team, static_cast<uint32_t>(I));
            if (!Ensure(static_cast<uint32_t>(I))) return false;
        }
    }
    return true;
}

void SetUpScriptAmmoStores() {
    const bool InitDefined = ScriptHookDefined("onAmmoStoreInit");
    // A script with neither hook leaves the ammo module untouched.
    if (!InitDefined && !ScriptHookDefined("onNewAmmoStore")) return;
    FreeAmmoModule();
    InitAmmoModule();
    if (InitDefined) {
        // Must come before the hook: digits are only accepted once the strings have their full
        // length.
        ClearScriptAmmoStore();
        CallScriptHook("onAmmoStoreInit");
        HandSchemeToAmmoModule();
    }
    BuildScriptAmmoStores();
}

int LuaSetAmmo(lua_State* L) {
    constexpr std::string_view Params = "ammoType, count, probability, delay [, numberInCrate]";
    if (!CheckArgCountEither(L, 4, 5, "SetAmmo", Params)) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 1, "SetAmmo", Params);
    if (AmmoType < 0) return 0;
    // Keeps the low byte of each number before the range checks run, so 258 is taken as 2.
    const auto Low8 = [L](int Index) { return static_cast<uint8_t>(LuaArgUInt32(L, Index)); };
    // Leaving out numberInCrate counts as 1.
    const uint8_t InCrate = lua_gettop(L) == 5 ? Low8(5) : uint8_t{1};
    RecordScriptAmmoDigits(static_cast<uint8_t>(AmmoType), Low8(2), Low8(3), Low8(4), InCrate);
    return 0;
}

int LuaSetAmmoDelay(lua_State* L) {
    constexpr std::string_view Params = "ammoType, delay";
    if (!CheckArgCountExactly(L, 2, "SetAmmoDelay", Params)) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 1, "SetAmmoDelay", Params);
    if (AmmoType <= NoAmmo) return 0;
    const uint32_t Turns = LuaArgUInt32(L, 2);
    RecordScriptAmmoDelay(static_cast<uint8_t>(AmmoType), Turns);
    // A weapon that has just been delayed is taken out of the current hedgehog's hand. The NUL is
    // added as a separate character because one inside the literal would end the string early.
    if (LuaArgInt64(L, 2) > 0 && CurrentHedgehog != nullptr && CurrentHedgehog->CurAmmoType == AmmoType)
        DispatchCommand(std::string("setweap ") + '\0', true, true);
    return 0;
}

// Returns four values in the order count, probability, delay and number in crate. Infinite ammo is
// reported as 9, the digit a script would use for it.
int LuaGetAmmo(lua_State* L) {
    constexpr std::string_view Params = "ammoType";
    if (!CheckArgCountExactly(L, 1, "GetAmmo", Params)) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 1, "GetAmmo", Params);
    if (AmmoType < 0) return 0;
    const size_t A = static_cast<size_t>(AmmoType);
    const int32_t Count = SchemeCounts[A];
    lua_pushinteger(L, Count == static_cast<int32_t>(AMMO_INFINITE) ? 9 : Count);
    // The last matching entry, as the digits are read back from the weights.
    int32_t Probability = -1;
    // If no weight matches, the script receives -1 as the probability.
    for (size_t D = 0; D < 9; ++D)
        if (ProbabilityDigits[D] == AmmoProps[A].Probability) Probability = static_cast<int32_t>(D);
    lua_pushinteger(L, Probability);
    lua_pushinteger(L, static_cast<lua_Integer>(AmmoProps[A].SkipTurns));
    lua_pushinteger(L, static_cast<lua_Integer>(AmmoProps[A].NumberInCrate));
    return 4;
}
