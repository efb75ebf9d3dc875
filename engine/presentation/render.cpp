// Render state: minimal until the module lands.
#include "presentation/render.h"

void InitRenderModule() {}
void FreeRenderModule() {}
void DrawTexture(int32_t, int32_t, PTexture, float) {}
void DrawTextureInset(int32_t, int32_t, PTexture, float, float) {}
