// Crate pickup with its caption, and the last steps of hedgehogs that die or whose team left.
#pragma once

#include <cstdint>

#include "core/variables.h"
#include "world/ammo.h"
#include "world/placement.h"  // the crate class bits

void OpenCrate(PGear Gear, PGear Crate);
// The hedgehog is a copy; its ammo store is shared with the original.
void ShowPickupCaption(THedgehog Hedgehog, TAmmoType AmmoType, uint32_t Amount, int32_t X, int32_t Y);
void doStepHedgehogDying(PGear Gear);
void doStepHedgehogVanishing(PGear Gear);
