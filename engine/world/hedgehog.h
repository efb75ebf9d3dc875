// The hedgehog gear's step: the checks every hedgehog runs each tick, the step of the hedgehog
// whose turn it is (input bits turned into walking, jumping, aiming, taunts and attacks) and the
// step of every other hedgehog (falling, settling, the start of dying or leaving).
#pragma once

#include <array>
#include <cstdint>

#include "core/images.h"
#include "core/sounds.h"
#include "core/variables.h"

struct TTauntAnimation {
    TSprite Sprite;
    uint32_t Frames;
    uint32_t TicksPerFrame;
    const char* ChatCommand;
    TSound Voice;
    uint32_t VoiceFrame;
};
inline constexpr int TauntCount = 7;
extern const std::array<TTauntAnimation, TauntCount> TauntAnimations;

// Ticks before the driven hedgehog takes its next walking input.
extern uint32_t HogStepDelay;

void InitHedgehogModule();

void doStepHedgehog(PGear Gear);
void StepControlledHog(PGear Gear);
void StepUncontrolledHog(PGear Gear);
void WalkHedgehog(PGear Gear);
void TurnAimAngle(PGear Gear);
void SlideHogOnIce(PGear Gear);
void PerformTaunt(uint32_t Taunt);
