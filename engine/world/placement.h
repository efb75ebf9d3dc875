// Game start placement (hedgehogs, mines, barrels, air mines, the invisible fallers, settling
// snow), the hedgehogs' idle animation phase, real and decoy crates, sudden death, finding a gear
// by its uid, and the "skip" and "hogsay" commands.
#pragma once

#include <cstdint>
#include <string>

#include "core/variables.h"

// Crate class bits, kept in a crate gear's Pos.
inline constexpr uint32_t CrateAmmo = 0x1, CrateHealth = 0x2, CrateUtility = 0x4, CrateDecoy = 0x8,
                          CrateExplodes = 0x10, CratePoisons = 0x20;

// The two placement phases at the start of a game (hedgehogs, then kings).
extern bool HogPlacementPhase, KingPlacementPhase;
extern bool SuddenDeathStarted, SuddenDeathLook;
// A speech bubble the current hedgehog says with its next attack.
extern std::string PendingSpeechText;
extern uint32_t PendingSpeechKind;
// The horizontal range in which snow flakes settle.
extern int32_t SnowFieldLeftX, SnowFieldRightX;

// Registers "skip" and "hogsay" and resets the turn flow (this module's state and the stage
// machine's); runs with the gear module's init.
void InitGameFlowModule();

// RandomBelow for a bound that the play area, a scheme or a script sets: a bound below 1 draws as
// 1 (result 0), so the generator still takes its steps and every peer stays in step.
uint32_t RandomBelowAtLeastOne(int64_t Bound);

void PlaceHedgehogsOnLand();
void ShuffleClanHogs();
void PlaceStartingGears();
void PickRandomHogIdleFrames();

// CrateType: 0 health, 1 ammo, 2 utility. At (0, 0) the crate is placed by place finding; nil
// when that fails.
PGear SpawnCrateAt(int32_t X, int32_t Y, int32_t CrateType, uint32_t Content, uint32_t Amount);
PGear SpawnDecoyCrateAt(int32_t X, int32_t Y, int32_t CrateType, bool Explode, bool Poison);

void BeginSuddenDeath();

// Nil for uid 0 or an unknown uid. A hidden hedgehog's gear is found only as the last one found.
PGear LookUpGearByUid(uint32_t Uid);
