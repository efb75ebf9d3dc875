// OpenGL textures: one list of every texture made, creation from pixels or images, release and
// drawing. Minimal until the module lands: records are made and listed (no GL object) so that
// ownership and the end-of-run leak report already work.
#pragma once

#include <cstdint>

struct SDL_Surface;

struct TTexture {
    uint32_t Id = 0;        // GL texture name; 0 while no GL context exists
    int32_t W = 0, H = 0;   // size in pixels
    float Scale = 1.0f;
    TTexture* PrevTexture = nullptr;
    TTexture* NextTexture = nullptr;
};
using PTexture = TTexture*;

void InitTextureModule();
// Logs "Texture not freed: width=..." for every texture still in the list, then frees them.
void FreeTextureModule();

PTexture CreateTexture(int32_t Width, int32_t Height, const void* Pixels);
PTexture Surface2Tex(SDL_Surface* Surface, bool EnableClamp);
// Unlinks and frees the record and sets Tex to nil; nothing when Tex is nil.
void ReleaseTexture(PTexture& Tex);
void DrawTexture(int32_t X, int32_t Y, PTexture Tex, float Scale = 1.0f);
void DrawTextureInset(int32_t X, int32_t Y, PTexture Tex, float Scale, float Inset);
