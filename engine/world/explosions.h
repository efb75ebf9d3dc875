// Explosions and damage: the blast (its look, the damage and push to the gears around it, the
// hole in the land), the scaling and bookkeeping every damage passes through, and the small
// health operations the hedgehog and gear steps share (health tag, hurt voice, healing, fall
// damage, tumbling).
#pragma once

#include <cstdint>

#include "core/variables.h"

// The kind of a damage, passed on to the hurt voice.
enum TDamageKind : uint8_t { dkFall = 1, dkShot = 2, dkExplosion = 3, dkShove = 4, dkPoison = 5, dkHammer = 6 };

// Explosion flags (the Mask of Explode). Bit 0x1 has no effect.
inline constexpr uint32_t EXPLAutoSound = 0x2, EXPLNoDamage = 0x4, EXPLDoNotTouchHH = 0x8, EXPLDontDraw = 0x10,
                          EXPLNoGfx = 0x20, EXPLPoisoned = 0x40, EXPLDoNotTouchAny = 0x80, EXPLForceDraw = 0x100;

// The blast at (X, Y): effects, damage and push to the gears in reach, the hole. On a wrapping
// world a blast near an edge also reaches over it.
void Explode(int32_t X, int32_t Y, int32_t Radius, PHedgehog Attacker, uint32_t Mask, uint32_t Tint = 0xFFFFFFFF);
// Damage after the modifiers: the attack's DamageFactor, 1.5 when a king is on turn, the scheme's
// damage percentage, and half for a king or frozen hedgehog victim.
int32_t ScaleDamage(int32_t Damage, PGear Gear);
// Adds Damage to the gear's pending damage with its bookkeeping (attacker, voice, tag, vampirism,
// karma, statistics, the script hook). Nothing at all for 0.
void InflictDamage(PGear Gear, PHedgehog Attacker, uint32_t Damage, TDamageKind Kind);
// The rising damage label over a gear; the tick counts as busy and the gear wakes.
void ShowHealthTag(PGear Gear, int32_t Amount);
void PlayHurtVoice(PHedgehog Hog, TDamageKind Kind, uint32_t Damage);
// Shows a health gain already added to the hedgehog.
void HealHog(PHedgehog Hog, int32_t Amount, bool ShowMessage, uint32_t Tint = 0x00FF00FF);
// Adds health to the hedgehog's gear, capped at the hedgehog limit; the health actually gained.
int32_t AddHogHealth(PHedgehog Hog, int32_t Amount);
// The damage of a hedgehog's landing, by its falling speed.
void ApplyFallDamage(PGear Gear);
// Turns a tumbling gear's drawing angle by its speed.
void RotateGearByMotion(PGear Gear);
