// Visual gears: cosmetic effects (flakes, clouds, smoke, sparks, bubbles, tags, speech bubbles,
// the easing of the wind bar and the team health bars). They live in seven layer lists apart from
// the game's gears, hold doubles instead of zbFloat, draw their randomness from the cosmetic
// source and are stepped by real milliseconds, so that nothing here can change a game's course.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/effects.h"
#include "core/images.h"
#include "core/variables.h"

inline constexpr int32_t VisualGearLayerCount = 7;

struct TVisualGearLayer {
    PVisualGear Head = nullptr;
    PVisualGear Tail = nullptr;
};

extern std::array<TVisualGearLayer, VisualGearLayerCount> VisualGearLayers;
extern uint32_t VisualGearUidCounter;
extern std::array<TVGearStepProcedure, vgtCount> VisualGearStepTable;

// Makes the visual gears the game and scripts ask for (core/effects.h) from here on.
void InitVisualGearsModule();
void FreeVisualGearsModule();
void DeleteVisualGear(PVisualGear Gear);
// A texture of the frame's size, opaque white where the frame of Sprite placed with its corner at
// (X, Y) would hit land or leave the play area; nil headless or on failure. The caller owns it.
PTexture GetPlaceCollisionTex(int32_t X, int32_t Y, TSprite Sprite, int32_t Frame);
PVisualGear FindVisualGearByUid(uint32_t Uid);

// Stepping and drawing by layer, clouds and flakes.
void StepVisualGears(uint32_t Steps);
void DrawVisualGears(int32_t Layer, bool WrapCopy);
void AddClouds();
void AddFlakes();

// Added to the drawn y of clouds and flakes by the world frame.
extern int32_t SkyOffset;
