// Game tick: one millisecond of the game world per call. It steps every awake gear, and once no
// gear is busy it runs the end-of-turn stages (settling damage, the game-end checks, rising water,
// sudden death, end-of-turn health loss, crate drops, the switch to the next hedgehog). It also
// runs the turn clock, the skip request and the high word of the link's tick stamps.
#pragma once

#include <cstdint>

#include "core/records.h"

// Stage 0..17 of the end-of-turn machine and the ticks a waiting stage still waits.
extern int32_t EndTurnStage;
extern uint32_t EndTurnStageDelay;
// Ticks until the next periodic settlement in infinite-attack mode.
extern uint32_t InfAttackCountdown;
// GameTime at which "onNewTurn" is raised.
extern int32_t NewTurnTick;
// "skip" asked for the turn to end; the tick loop ends it.
extern bool SkipRequested;
// Set at the start of every tick; a step procedure whose gear is still busy clears it.
extern bool AllGearsIdle, AllGearsIdlePrev;
// Ticks the walking sound still runs, and its looped channel (-1: none).
extern int32_t StepSoundTicks, StepSoundChannel;
// The clock stops while a script or the game pauses it.
extern bool TurnClockPaused;
// Profiling hook, null in every normal run: when set, the tick loop hands each awake gear's step
// to it instead of running the step, and the observer runs Gear->StepHandler(Gear) exactly once
// itself (measuring around it). The gear may be gone after its step.
extern void (*GearStepObserver)(PGear Gear);

// The stage-machine state at game start: the machine starts at stage 1 so that the first turn
// begins once the gears placed at the start have come to rest.
void ResetGameTickState();

void StepGameWorld();

// Turns the pending Damage of hedgehog gears into health loss; true when none had any.
bool SettleHogDamage();
// Counts EndTurnStageDelay down; true when it has reached 0 (a delay of 0 waits two ticks).
bool StageDelayElapsed();
// Under the king rule: some hedgehog that is not a king lives on in a team whose king is dead.
bool HogsOfDeadKingsRemain();
// Poison, sudden-death loss and a lone king's loss as pending damage, never below 1 health.
void ApplyEndOfTurnHealthLoss();
// Resets the per-turn modifiers at the end of a turn.
void ClearTurnEffects();
// Whether the turn clock counts down now.
bool TurnClockRunning();
