// Utilities that act at once on a chosen point or on the team: the girder and the rubber band,
// stamped into the land; the teleport, which moves the hedgehog; and the hedgehog switch, which
// passes the turn to another hedgehog of the team.
#pragma once

#include <cstdint>

#include "core/variables.h"
#include "world/gears.h"

// Teleport animation: frames and ticks per frame.
inline constexpr uint32_t TeleportFrameTicks = 65;
inline constexpr uint32_t TeleportFrames = 11;
// Rows above the aimed point at which a teleport may still land the hedgehog.
inline constexpr int32_t TeleportLiftTries = 10;

// The switch arrow is drawn over the current hedgehog while a switcher runs.
extern bool SwitcherArrowShown;

void doStepGirder(PGear Gear);
void doStepTeleport(PGear Gear);
void doStepTeleportWait(PGear Gear);
void doStepTeleportLand(PGear Gear);
void doStepSwitcher(PGear Gear);
void doStepSwitcherWork(PGear Gear);
