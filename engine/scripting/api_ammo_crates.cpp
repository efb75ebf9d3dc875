// Lua API: ammo, weapons and crates.
#include "scripting/api_ammo_crates.h"

#include <lua.hpp>
#include <string>
#include <string_view>

#include "core/commands.h"
#include "core/locale.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/hud.h"
#include "presentation/world_frame.h"
#include "scripting/api_gears.h"
#include "scripting/hooks.h"
#include "scripting/lua_args.h"
#include "world/ammo.h"
#include "world/find_place.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

// Backs the script calls that select weapons, change and read ammo, rename ammo types and put
// crates on the map. Weapon changes go through RunSetWeapon to the command dispatcher instead of
// writing CurAmmoType directly. The real and fake crate calls meet in SpawnAndPlace, which sets
// the deletion rule for the length of the spawn, and PushCrate then hands the script the new
// crate's uid. Ammo texts live in shared tables indexed by an ammo type's NameStrId, so an ammo
// type has to be validated before its entry in AmmoProps is read.
enum TCrateKind : int32_t { ckHealth, ckAmmo, ckUtility };

constexpr int32_t LastAmmoType = amCount - 1;
// The command carries the ammo type as one raw byte after the space, not as decimal digits.
// Ordinal 0 puts a NUL inside the string, which std::string keeps; passing the command on as a
// plain C string would lose it.
void RunSetWeapon(uint8_t AmmoType) {
    std::string Command = "setweap ";
    Command += static_cast<char>(AmmoType);
    DispatchCommand(Command, true, true);
}

// The hedgehog of the gear named by argument 1, or nil.
PHedgehog HogArg(lua_State* L) {
    const PGear Gear = LuaArgGear(L, 1);
    return Gear != nullptr ? Gear->Hedgehog : nullptr;
}

// The ammo type's text id as an index of the script text tables; -1 when it has none there.
int32_t TextIndex(int32_t AmmoType) {
    // AmmoType indexes the table unchecked, so callers must turn away negative results of
    // ArgToAmmoType first.
    const size_t K = AmmoProps[static_cast<size_t>(AmmoType)].NameStrId;
    return K < static_cast<size_t>(AmmoShowExtraCount) ? static_cast<int32_t>(K) : -1;
}

// A null crate returns zero results, so a script that assigns the call gets nil and can tell that
// nothing was placed.
int PushCrate(lua_State* L, PGear Crate) {
    if (Crate == nullptr) return 0;
    lua_pushnumber(L, static_cast<lua_Number>(Crate->Uid));
    return 1;
}

// A crate at (0, 0) is placed on a free spot and deleted when there is none; where the engine may
// still be using gears it is only marked, and the tick loop frees it.
template <typename TSpawn>
PGear SpawnAndPlace(int32_t X, int32_t Y, TSpawn Spawn) {
    // The old value is put back afterwards instead of a fixed false, so a caller that had already
    // set the flag keeps its setting. The flag must be set before Spawn runs, because placement
    // happens inside that call.
    const bool Saved = DeferUnplacedGearDeletion;
    DeferUnplacedGearDeletion = !ScriptMayFreeGearsNow();
    const PGear Crate = Spawn(X, Y);
    DeferUnplacedGearDeletion = Saved;
    return Crate;
}

// The meaning of argument 3 depends on the kind: health points for a health crate, the content for
// the others. SpawnHealthCrate(100, 200) gives Content = HealthCaseAmount and Amount = 0;
// SpawnAmmoCrate(100, 200, 5, 3) gives Content = 5 and Amount = 3.
int SpawnRealCrate(lua_State* L, TCrateKind Kind, std::string_view Call, std::string_view Params) {
    const bool Health = Kind == ckHealth;
    const bool CountOk =
        Health ? CheckArgCountEither(L, 2, 3, Call, Params) : CheckArgCountEither(L, 3, 4, Call, Params);
    if (!CountOk) return 0;
    const int Count = lua_gettop(L);
    const uint32_t Content =
        Health ? (Count == 3 ? LuaArgUInt32(L, 3) : static_cast<uint32_t>(HealthCaseAmount)) : LuaArgUInt32(L, 3);
    // Amount is 0 when the script leaves it out, and for health crates it is 0 in every case.
    const uint32_t Amount = !Health && Count == 4 ? LuaArgUInt32(L, 4) : 0;
    return PushCrate(L, SpawnAndPlace(LuaArgInt32(L, 1), LuaArgInt32(L, 2),
                                      [&](int32_t X, int32_t Y) { return SpawnCrateAt(X, Y, Kind, Content, Amount); }));
}

// The lambda captures the flags by reference, which holds only because SpawnAndPlace calls it
// before returning and does not keep it.
int SpawnFakeCrate(lua_State* L, TCrateKind Kind, std::string_view Call) {
    if (!CheckArgCountRange(L, 2, 4, Call, "x, y [, explode [, poison]]")) return 0;
    const bool Explode = LuaArgBool(L, 3), Poison = LuaArgBool(L, 4);
    return PushCrate(L, SpawnAndPlace(LuaArgInt32(L, 1), LuaArgInt32(L, 2), [&](int32_t X, int32_t Y) {
                         return SpawnDecoyCrateAt(X, Y, Kind, Explode, Poison);
                     }));
}

}  // namespace

int LuaSetWeapon(lua_State* L) {
    constexpr std::string_view Call = "SetWeapon", Params = "ammoType";
    if (CurrentHedgehog == nullptr || !CheckArgCountExactly(L, 1, Call, Params)) return 0;
    // A negative result means the argument names no ammo type. Ordinal 0 is let through.
    const int32_t AmmoType = ArgToAmmoType(L, 1, Call, Params);
    if (AmmoType >= 0) RunSetWeapon(static_cast<uint8_t>(AmmoType));
    return 0;
}

// Searches forward from the weapon in hand, first through the rest of its menu slot and then
// through the following slots from their first position. The first usable entry is selected; if
// there is none, the weapon stays as it is.
int LuaSetNextWeapon(lua_State* L) {
    if (CurrentHedgehog == nullptr || !CheckArgCountExactly(L, 0, "SetNextWeapon", "")) return 0;
    const PHHAmmo Store = CurrentHedgehog->AmmoSlots;
    if (Store == nullptr) return 0;
    const TAmmoType Current = CurrentHedgehog->CurAmmoType;
    size_t Slot = 0, First = 0;
    if (Current != amNothing && Current < amCount) {
        // A slot number a script moved out of the menu is read as the first slot.
        Slot = AmmoProps[Current].Slot < AmmoSlotCount ? AmmoProps[Current].Slot : 0;
        // Starts at the last position, which the loop leaves out. If no earlier position matches,
        // First becomes AmmoSlotPositions, the scan of this slot is empty and the search goes on
        // in the next slot.
        size_t At = AmmoSlotPositions - 1;
        for (size_t P = 0; P + 1 < AmmoSlotPositions; ++P)
            if ((*Store)[Slot][P].AmmoType == Current) {
                At = P;
                break;
            }
        First = At + 1;
    }
    for (size_t Step = 0; Step < AmmoSlotCount; ++Step) {
        // The slot number wraps round: with 11 slots and a start at slot 9, the steps visit 9, 10,
        // 0, 1 and so on.
        const size_t S = (Slot + Step) % AmmoSlotCount;
        for (size_t P = Step == 0 ? First : 0; P < AmmoSlotPositions; ++P) {
            const TAmmo& Entry = (*Store)[S][P];
            // amSkip is passed over, so stepping through the weapons never lands on skipping the
            // turn.
            if (Entry.AmmoType != amNothing && Entry.AmmoType != amSkip && Entry.Count > 0) {
                RunSetWeapon(Entry.AmmoType);
                return 0;
            }
        }
    }
    return 0;
}

// Pushes a number in every case: with no current hedgehog, or with arguments given, the script
// gets amNothing.
int LuaGetCurAmmoType(lua_State* L) {
    int32_t AmmoType = amNothing;
    if (CurrentHedgehog != nullptr && CheckArgCountExactly(L, 0, "GetCurAmmoType", ""))
        AmmoType = CurrentHedgehog->CurAmmoType;
    lua_pushnumber(L, AmmoType);
    return 1;
}

// With two arguments the amount is left to AddCrateAmmo; with three, the script's own number goes
// to StoreAmmoCount.
int LuaAddAmmo(lua_State* L) {
    constexpr std::string_view Call = "AddAmmo", Params = "gearUid, ammoType [, ammoCount]";
    if (!CheckArgCountEither(L, 2, 3, Call, Params)) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 2, Call, Params);
    // Catches both the negative error result and amNothing, which cannot be stocked.
    if (AmmoType <= amNothing) return 0;
    const PHedgehog Hog = HogArg(L);
    if (Hog == nullptr) return 0;
    const TAmmoType Type = static_cast<TAmmoType>(AmmoType);
    if (lua_gettop(L) == 2) {
        AddCrateAmmo(*Hog, Type);
        return 0;
    }
    const int32_t N = LuaArgInt32(L, 3);
    // When the weapon in hand drops to zero, it is deselected before the store changes, so the
    // hedgehog is not left holding a weapon it has run out of.
    if (N == 0 && Hog == CurrentHedgehog && Hog->CurAmmoType == Type) RunSetWeapon(amNothing);
    StoreAmmoCount(*Hog, Type, static_cast<uint32_t>(N));
    return 0;
}

int LuaGetAmmoCount(lua_State* L) {
    constexpr std::string_view Call = "GetAmmoCount", Params = "gearUid, ammoType";
    if (!CheckArgCountExactly(L, 2, Call, Params)) return 0;
    const PHedgehog Hog = HogArg(L);
    // A gear without a hedgehog counts as having 0 of everything, while an invalid ammo type below
    // returns no value at all.
    if (Hog == nullptr) {
        lua_pushnumber(L, 0);
        return 1;
    }
    const int32_t AmmoType = ArgToAmmoType(L, 2, Call, Params);
    if (AmmoType < 0) return 0;
    const TAmmo* Entry = LookUpAmmoEntry(*Hog, static_cast<TAmmoType>(AmmoType));
    lua_pushnumber(L, Entry != nullptr && Entry->AmmoType != amNothing ? Entry->Count : 0);
    return 1;
}

int LuaGetAmmoTimer(lua_State* L) {
    constexpr std::string_view Call = "GetAmmoTimer", Params = "gearUid, ammoType";
    if (!CheckArgCountExactly(L, 2, Call, Params)) return 0;
    const PHedgehog Hog = HogArg(L);
    if (Hog == nullptr) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 2, Call, Params);
    // The sign test must come first, since the second half uses AmmoType as an index. Ammo without
    // the apTimer property returns no value instead of a meaningless timer.
    if (AmmoType < 0 || (AmmoProps[static_cast<size_t>(AmmoType)].Ammo.Props & apTimer) == 0) return 0;
    const TAmmo* Entry = LookUpAmmoEntry(*Hog, static_cast<TAmmoType>(AmmoType));
    if (Entry == nullptr) return 0;
    lua_pushnumber(L, static_cast<lua_Number>(Entry->Timer));
    return 1;
}

int LuaGetAmmoName(lua_State* L) {
    constexpr std::string_view Call = "GetAmmoName", Params = "ammoType [, ignoreOverwrite ]";
    if (!CheckArgCountRange(L, 1, 2, Call, Params)) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 1, Call, Params);
    if (AmmoType < 0) return 0;
    const size_t K = AmmoProps[static_cast<size_t>(AmmoType)].NameStrId;
    const bool IgnoreOverwrite = lua_gettop(L) == 2 && LuaArgBool(L, 2);
    std::string Name;
    // A script name wins only when it is not empty, so setting an empty name brings back the
    // locale's. With an index beyond both tables the script gets an empty string.
    if (!IgnoreOverwrite && K < ScriptAmmoNames.size() && !ScriptAmmoNames[K].empty())
        Name = ScriptAmmoNames[K];
    else if (K < AmmoNameTexts.size())
        Name = AmmoNameTexts[K];
    lua_pushlstring(L, Name.data(), Name.size());
    return 1;
}

int LuaSetAmmoTexts(lua_State* L) {
    constexpr std::string_view Call = "SetAmmoTexts", Params = "ammoType, name, caption, description [, showExtra]";
    if (!CheckArgCountEither(L, 4, 5, Call, Params)) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 1, Call, Params);
    if (AmmoType < 0) return 0;
    const int32_t K = TextIndex(AmmoType);
    if (K < 0) return 0;
    const size_t I = static_cast<size_t>(K);
    ScriptAmmoNames[I] = LuaArgLongString(L, 2);
    ScriptAmmoCaptions[I] = LuaArgLongString(L, 3);
    ScriptAmmoDescriptions[I] = LuaArgLongString(L, 4);
    // Leaving out the fifth argument means true, not "unchanged".
    AmmoShowExtra[I] = lua_gettop(L) == 5 ? LuaArgBool(L, 5) : true;
    // The menu's name texture is drawn anew from the script's name (or the locale's).
    RefreshAmmoNameTexture(static_cast<TAmmoType>(AmmoType), ScriptAmmoNames[I], ScriptAmmoCaptions[I],
                           ScriptAmmoDescriptions[I], AmmoShowExtra[I]);
    return 0;
}

int LuaSetAmmoDescriptionAppendix(lua_State* L) {
    constexpr std::string_view Call = "SetAmmoDescriptionAppendix", Params = "ammoType, descAppend";
    if (!CheckArgCountExactly(L, 2, Call, Params)) return 0;
    const int32_t AmmoType = ArgToAmmoType(L, 1, Call, Params);
    if (AmmoType < 0) return 0;
    const int32_t K = TextIndex(AmmoType);
    if (K >= 0) AmmoDescriptionAppendix[static_cast<size_t>(K)] = LuaArgLongString(L, 2);
    return 0;
}

int LuaSetAmmoSlot(lua_State* L) {
    if (!CheckArgCountExactly(L, 2, "SetAmmoSlot", "ammoType, slot")) return 0;
    // Both numbers are read as 64 bits so that the range test sees them before they are narrowed.
    // Cut to a byte first, slot 257 would end up as slot 0.
    const int64_t AmmoType = LuaArgInt64(L, 1), Slot = LuaArgInt64(L, 2);
    // The menu has 11 slots, numbered from 1 here; other numbers would index past it.
    if (AmmoType < 0 || AmmoType > LastAmmoType || Slot < 1 || Slot > AmmoSlotCount) {
        ScriptWarning("SetAmmoSlot: ammo type or slot out of range");
        return 0;
    }
    // Scripts count slots from 1 and the table from 0, so slot 1 is stored as 0. The menu is then
    // flagged for rebuilding, as its layout depends on this number.
    AmmoProps[static_cast<size_t>(AmmoType)].Slot = static_cast<uint8_t>(Slot - 1);
    AmmoMenuRebuild = true;
    return 0;
}

int LuaSpawnHealthCrate(lua_State* L) {
    return SpawnRealCrate(L, ckHealth, "SpawnHealthCrate", "x, y [, health]");
}

int LuaSpawnAmmoCrate(lua_State* L) {
    return SpawnRealCrate(L, ckAmmo, "SpawnAmmoCrate", "x, y, content [, amount]");
}

int LuaSpawnUtilityCrate(lua_State* L) {
    return SpawnRealCrate(L, ckUtility, "SpawnUtilityCrate", "x, y, content [, amount]");
}

int LuaSpawnSupplyCrate(lua_State* L) {
    if (!CheckArgCountEither(L, 3, 4, "SpawnSupplyCrate", "x, y, content [, amount]")) return 0;
    uint32_t Content = LuaArgUInt32(L, 3);
    // Content is limited before it indexes AmmoProps on the next line; a number that is too large
    // becomes the last ammo type.
    if (Content > static_cast<uint32_t>(LastAmmoType)) Content = LastAmmoType;
    // The script does not choose the crate kind here: the content's apUtility property decides
    // between a utility and an ammo crate.
    const TCrateKind Kind = (AmmoProps[Content].Ammo.Props & apUtility) != 0 ? ckUtility : ckAmmo;
    const uint32_t Amount = lua_gettop(L) == 4 ? LuaArgUInt32(L, 4) : 0;
    return PushCrate(L, SpawnAndPlace(LuaArgInt32(L, 1), LuaArgInt32(L, 2),
                                      [&](int32_t X, int32_t Y) { return SpawnCrateAt(X, Y, Kind, Content, Amount); }));
}

int LuaSpawnFakeHealthCrate(lua_State* L) {
    return SpawnFakeCrate(L, ckHealth, "SpawnFakeHealthCrate");
}

int LuaSpawnFakeAmmoCrate(lua_State* L) {
    return SpawnFakeCrate(L, ckAmmo, "SpawnFakeAmmoCrate");
}

int LuaSpawnFakeUtilityCrate(lua_State* L) {
    return SpawnFakeCrate(L, ckUtility, "SpawnFakeUtilityCrate");
}
