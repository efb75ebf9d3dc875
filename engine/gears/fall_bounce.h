// The shared motion of every gear that flies, falls and bounces, the whole-pixel mover, the
// worried hedgehogs near a bomb about to go off, hiding a hedgehog and the sinking step.
#pragma once

#include <cstdint>

#include "core/variables.h"
#include "core/zbfloat.h"
#include "world/gears.h"

// One tick of free motion with land, world edge and water handling. False when the water check
// deleted the gear (a hidden gear that went under): the caller must not touch it again.
bool FallAndBounce(PGear Gear);
// The same for callers that go on only through State (and never with a hidden gear); the world
// reaches it as doStepFallAndBounce.
void StepFallAndBounce(PGear Gear);
// Moves the gear along its speed in whole pixels, calling TestProc after each pixel; stops once
// TestProc changed the step, set gstCollision or cleared gstMoving.
void MoveGearPixelByPixel(PGear Gear, TGearStepProcedure TestProc, bool MoveWhenSubPixel);
// Worried voices and looks of the hedgehogs near (X, Y).
void PlayHogsWorried(zbFloat X, zbFloat Y, int32_t Radius, TGearType Kind);
// Takes the hedgehog's gear out of play and keeps it in HiddenGear.
void HideHedgehog(PHedgehog HH);
// Whether the water lets sinking gears and their bubbles be seen, in the look the game has now
// (the sudden-death water has an opacity of its own).
bool WaterSeeThrough();
// The sinking gear (the world's doStepDrown): down at DrownSpeed until deep enough (at once under
// opaque water).
void StepDrown(PGear Gear);
