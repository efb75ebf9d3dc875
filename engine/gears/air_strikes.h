// The parachute, under which the current hedgehog floats down steered by its keys, and the air
// strike: a plane that crosses the sky and drops a row of bombs, mines, napalm or drill rockets
// centred on a chosen point.
#pragma once

#include "core/variables.h"
#include "core/zbfloat.h"
#include "world/gears.h"

// The plane's speed and the speed a payload leaves it with.
inline constexpr zbFloat PlaneSpeed = zbFloatRaw(3006477107u);
inline constexpr zbFloat PayloadSpeed = zbFloatRaw(429496729u);

void doStepParachute(PGear Gear);
void doStepParachuteWork(PGear Gear);
void doStepAirAttack(PGear Gear);
void doStepAirAttackWork(PGear Gear);
void doStepAirBomb(PGear Gear);
