// What an attack of the bot may harm (targets) and the places it should walk to or keep away
// from (bonuses), snapshot at the start of each decision, plus the last explosion to avoid.
#pragma once

#include <array>
#include <cstdint>

#include "ai/marks.h"
#include "core/bot_control.h"
#include "core/zbfloat.h"
#include "world/gears.h"

inline constexpr uint32_t MaxAITargets = 256;
inline constexpr int32_t MaxAIBonuses = 1024;
inline constexpr uint32_t MaxWalkDangers = 128;

struct TAITarget {
    int32_t X = 0, Y = 0;
    int32_t Value = 0;  // negative for the bot's own side
    int32_t Radius = 0;
    uint32_t State = 0;
    // The gear's mass / 3; knock-back speeds are divided by it. Kept in zbFloat so that the bot's
    // decisions come out the same on every machine.
    zbFloat PushDivisor = zb_1;
    bool Passed = false;
    bool Counts = true;
    bool Gone = false;
    TGearType GearType = gtHedgehog;
};

struct TAITargets {
    uint32_t Count = 0;
    // One entry beyond the last target is kept for the thinking hedgehog itself.
    std::array<TAITarget, MaxAITargets + 1> Items{};
    bool AnyGone = false;
};

struct TAIBonus {
    int32_t X = 0, Y = 0, Radius = 0, Value = 0;
};

struct TAIBonuses {
    bool Unsettled = false;
    int32_t Count = 0;
    std::array<TAIBonus, MaxAIBonuses> Items{};
};

struct TWalkDangers {
    uint32_t Count = 0;
    std::array<TAIBonus, MaxWalkDangers> Items{};
};

struct TNotedExplosion {
    int32_t X = 0, Y = 0, Radius = 0;
};

extern TAITargets AITargets;
extern TAIBonuses AIBonuses;
extern TWalkDangers WalkDangers;
extern int32_t AllyDamageWeight;  // percent
extern TNotedExplosion NotedExplosion;
// The bot's gear whose decision is being made; not a target of its own ratings' target list.
extern PGear ThinkingGear;

// Also takes the explosions the game reports (RememberExplosion of core/bot_control.h; (0, 0, 0)
// forgets the last one) for the next collection of places to avoid.
void InitAIMisc();
// The module's release: the land marks grid and the noted explosion.
void FreeAIMisc();
void CollectTargets();
void CollectBonuses(bool AfterAttack);
// Appends a danger found by a simulated walk; a full list takes no more.
void AddWalkDanger(int32_t X, int32_t Y, int32_t Radius, int32_t Value);
// The worth of standing where Gear stands.
int32_t RateBonusesAt(PGear Gear);
