// OpenGL textures: one list of every texture made, creation from pixels or images, release and
// drawing, and the pixel fixes made before an upload. Minimal until the module lands: records
// are made and listed without a GL object, so ownership and the leak report already work.
#pragma once

#include <cstdint>

struct SDL_Surface;

struct TTexture {
    uint32_t Id = 0;        // GL texture name; 0 while no GL context exists
    int32_t W = 0, H = 0;   // size in pixels
    float Scale = 1.0f;
    float Priority = 0.0f;
    TTexture* PrevTexture = nullptr;
    TTexture* NextTexture = nullptr;
};
using PTexture = TTexture*;

void InitTextureModule();
// Reports and frees every texture still in the list.
void FreeTextureModule();

PTexture CreateTexture(int32_t Width, int32_t Height, const void* Pixels);
PTexture Surface2Tex(SDL_Surface* Surface, bool EnableClamp);
// Unlinks and frees the record and sets Tex to nil; nothing when Tex is nil.
void ReleaseTexture(PTexture& Tex);
// Every pixel of a 32-bit image becomes its luminance in red, green and blue; alpha is kept.
void ConvertToGrayscale(SDL_Surface* Surface);
// Gives every fully transparent pixel next to an opaque one (left, right, above or below) that
// pixel's colour with alpha 0, so filtered drawing shows no dark fringes. The image looks the
// same, since no pixel changes its transparency.
void FillTransparentNeighbours(SDL_Surface* Surface);
// The same over RowCount contiguous rows of Width pixels (0xAABBGGRR).
void FillTransparentNeighbours(uint32_t* Pixels, uint32_t RowCount, uint32_t Width);

void DrawTexture(int32_t X, int32_t Y, PTexture Tex, float Scale = 1.0f);
void DrawTextureInset(int32_t X, int32_t Y, PTexture Tex, float Scale, float Inset);
