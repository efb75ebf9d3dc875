// The bot's plan: a list of timed actions that the game thread plays back as console commands,
// exactly the commands a player's keys would issue, one tick at a time.
#pragma once

#include <array>
#include <cstdint>

#include "world/gears.h"

inline constexpr uint32_t MaxPlanActions = 96;

// Plain kinds are played as a key command built from AIActionNames; kinds with bit 0x8000 are
// played by ExecutePlan itself.
inline constexpr uint32_t akLeft = 1, akRight = 2, akTimer = 3, akAttack = 4, akUp = 5, akDown = 6, akSwitch = 7;
inline constexpr uint32_t akSelectWeapon = 0x8000, akWalkLeftTo = 0x8001, akWalkRightTo = 0x8002, akFaceLeft = 0x8003,
                          akFaceRight = 0x8004, akNoteExplosion = 0x8005, akHighJump = 0x8006, akLongJump = 0x8007,
                          akSkipTurn = 0x8008, akIdle = 0x8009, akPutTarget = 0x800A, akAwaitAngle = 0x800B,
                          akAwaitWeaponAt = 0x800C;
inline constexpr uint32_t akSpecial = 0x8000;

// Param forms of a plain action.
inline constexpr int32_t KeyPress = 0x8000, KeyRelease = 0x8001;

struct TAIAction {
    uint32_t Kind = 0;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Param = 0;
    // The first action holds an absolute tick; every later one a delay after its predecessor.
    uint32_t Time = 0;
};

struct TAIPlan {
    uint32_t Count = 0;
    uint32_t Pos = 0;
    uint32_t WalkTime = 0;
    std::array<TAIAction, MaxPlanActions> Actions{};
    int32_t Score = 0;
    bool HeadsForBonus = false;
};

extern TAIPlan BotPlan;
extern int32_t StuckX;
extern uint32_t StuckChecks;

// Adds an action; a full plan takes no more. Touches only Plan.
void AppendAction(TAIPlan& Plan, uint32_t Kind, int32_t Param, uint32_t DelayTicks, int32_t X = 0, int32_t Y = 0);
// Plays what is due of Plan for the bot's gear. Game thread only.
void ExecutePlan(TAIPlan& Plan, PGear Gear);
// Drops the plan when a walk has not changed the gear's x for more than 1700 ticks.
void CheckBotStuck(PGear Gear);
