// Scripted ammo store: the four digit strings a game style writes in "onAmmoStoreInit" and
// "onNewAmmoStore", the Lua functions that write and read them, and the building of the stores
// from them at game start.
#pragma once

#include <cstdint>
#include <string>

struct lua_State;

// One character per ammo type 1 .. 59 (position k belongs to ordinal k + 1).
struct TScriptAmmoScheme {
    std::string Counts, Probabilities, Delays, Reinforcements;
};
extern TScriptAmmoScheme ScriptAmmoScheme;

inline constexpr size_t ScriptAmmoDigits = 59;

// Empties the four strings (with the state).
void ResetScriptAmmoStore();
// Sets all four strings to 59 "0" characters.
void ClearScriptAmmoStore();
void RecordScriptAmmoDigits(uint8_t AmmoType, uint8_t Count, uint8_t Probability, uint8_t DelayDigit,
                            uint8_t Reinforcement);
void RecordScriptAmmoDelay(uint8_t AmmoType, uint32_t Turns);
// Calls "onNewAmmoStore" once per store unit (clan, hedgehog or team by the game flags) and
// builds the stores.
void BuildScriptAmmoStores();
// The game-start step: only when the script defines one of the two hooks.
void SetUpScriptAmmoStores();
// Gives every hedgehog its store number by the flags the game-start exchange left (shared: its
// clan's; per hedgehog: a running number; else its team's) and builds the stores those numbers
// name that do not exist yet from the current scheme. False when a build stopped the game.
bool NumberAmmoStores();

int LuaSetAmmo(lua_State* L);
int LuaSetAmmoDelay(lua_State* L);
int LuaGetAmmo(lua_State* L);
