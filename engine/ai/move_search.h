// The move search: from where a hedgehog stands, explore where walking, back flips and long jumps
// take it within the turn, test every usable weapon at the start and at regular points of each
// walk, and keep the best plan in BotPlan; places worth walking to turn the search into a walk.
#pragma once

#include <array>
#include <cstdint>

#include "ai/plan.h"
#include "world/ammo.h"
#include "world/gears.h"

inline constexpr uint32_t MaxSearchStates = 12;
// A plan prefix this long has no room left for an attack, so it is not explored further.
inline constexpr uint32_t MaxPushedPlanActions = 91;

struct TAISearchState {
    TAIPlan Plan;
    TGear Gear;  // its Message holds the walking direction, gmLeft or gmRight
};

extern std::array<bool, amCount> UsableWeapons;

bool PushSearchState(const TAIPlan& Plan, const TGear& Gear, uint32_t Dir);
void PopSearchState(TAIPlan& Plan, TGear& Gear);
uint32_t SearchStateCount();
// Searches from the gear copy Me with the plan prefix Plan. Think thread only.
void ExploreMoves(TGear& Me, TAIPlan& Plan);
// Tests the weapons where Me stands; Plan is the prefix of any plan it makes.
void TryWeaponsHere(const TAIPlan& Plan, TGear& Me, bool Moved);
