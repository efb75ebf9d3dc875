// Render state and drawing primitives. Minimal until the module lands: its init and free
// routines and the two texture draws the land tiles use.
#pragma once

#include <cstdint>

#include "presentation/textures.h"

void InitRenderModule();
void FreeRenderModule();

void DrawTexture(int32_t X, int32_t Y, PTexture Tex, float Scale = 1.0f);
void DrawTextureInset(int32_t X, int32_t Y, PTexture Tex, float Scale, float Inset);
