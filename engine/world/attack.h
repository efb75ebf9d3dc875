// Weapon selection and attack: stepping through ammo slots, choosing a weapon by kind, fuse times
// and bounce levels, firing the selected weapon (creating its gear or applying a utility) and
// closing an attack with shot counting, ammo use and the retreat time.
#pragma once

#include <array>
#include <cstdint>

#include "core/variables.h"

inline constexpr std::array<uint32_t, 5> BounceStrengths = {350, 700, 1000, 2000, 4000};
inline constexpr uint32_t FullThrowPower = 1500;

bool StepWeaponInSlot(PGear Gear);
void ChooseWeapon(PGear Gear);
void ChooseWeaponTimer(PGear Gear);
int32_t WeaponTimerMs(PGear Gear);
int32_t WeaponTimerSeconds(PGear Gear);
int32_t WeaponBounceValue(PGear Gear);
int32_t WeaponBounceLevel(PGear Gear);
void FireCurrentWeapon(PGear Gear);
void ConcludeAttack();
void AutoSkipIdleTurn();
