// Labels: the textures of the texts the game shows over its gears (timers, health, fuel), kept
// by gear uid, and the registration of every label the game refreshes (core/effects.h): gear
// labels, health tags, hats and the AI kill counts of teams.
#pragma once

#include "core/records.h"

// Takes the game's label refreshes from here on (in every mode: hats and labels log and load in
// every mode, and only the textures are skipped headless).
void InitLabelsModule();
void FreeLabelsModule();

// The texture of the gear's label; nil when it has none.
PTexture GearLabelTexture(const TGear* Gear);
// Gives the gear Texture as its label, releasing the one it had; the module owns it from then.
void SetGearLabelTexture(const TGear* Gear, PTexture Texture);
