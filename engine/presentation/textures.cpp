// Textures: the list and the pixel fixes; no GL objects until the module lands.
#include "presentation/textures.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "core/log.h"
#include "core/variables.h"

PTexture TextureList = nullptr;

namespace {
PTexture NewTexture(int32_t Width, int32_t Height) {
    PTexture t = new TTexture;
    t->width = Width;
    t->height = Height;
    t->prev = TextureList;
    if (TextureList) TextureList->next = t;
    TextureList = t;
    return t;
}

inline bool Transparent(uint32_t Pixel) { return (Pixel >> 24) == 0; }
inline uint32_t ColourWithoutAlpha(uint32_t Pixel) { return Pixel & 0x00FFFFFFu; }

// One pass over Row (and Below, when given) of Width pixels.
void FillRowNeighbours(uint32_t* Row, uint32_t* Below, uint32_t Width) {
    bool previousTransparent = false;
    for (uint32_t x = 0; x < Width; ++x) {
        const bool transparent = Transparent(Row[x]);
        bool skipBelow = false;
        if (x > 0 && transparent != previousTransparent) {
            if (transparent) {
                Row[x] = ColourWithoutAlpha(Row[x - 1]);
                skipBelow = true;
            } else {
                Row[x - 1] = ColourWithoutAlpha(Row[x]);
            }
        }
        if (Below && !skipBelow && Transparent(Below[x]) != transparent) {
            if (transparent)
                Row[x] = ColourWithoutAlpha(Below[x]);
            else
                Below[x] = ColourWithoutAlpha(Row[x]);
        }
        previousTransparent = transparent;
    }
}
}  // namespace

void InitTextureModule() { TextureList = nullptr; }

void FreeTextureModule() {
    if (TextureList)
        ConsoleWrite(
            "FIXME FIXME FIXME. App shutdown without full cleanup of texture list; read game0.log and please report "
            "this problem");
    while (TextureList) {
        PTexture t = TextureList;
        LogLine("Texture not freed: width=" + std::to_string(t->width) + " height=" + std::to_string(t->height) +
                " priority=" + std::to_string(std::lround(t->priority * 1000.0f)));
        ReleaseTexture(t);
    }
}

PTexture CreateTexture(int32_t Width, int32_t Height, const void*) { return NewTexture(Width, Height); }

PTexture Surface2Tex(SDL_Surface* Surface, bool) {
    if (HeadlessMode || !Surface) return nullptr;
    return NewTexture(Surface->w, Surface->h);
}

void ReleaseTexture(PTexture& Tex) {
    if (!Tex) return;
    if (Tex->prev) Tex->prev->next = Tex->next;
    if (Tex->next)
        Tex->next->prev = Tex->prev;
    else
        TextureList = Tex->prev;
    delete Tex;
    Tex = nullptr;
}

void ConvertToGrayscale(SDL_Surface* Surface) {
    if (!Surface || Surface->format->BytesPerPixel != 4) return;
    for (int y = 0; y < Surface->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(Surface->pixels) + y * Surface->pitch);
        for (int x = 0; x < Surface->w; ++x) {
            uint8_t r, g, b, a;
            SDL_GetRGBA(row[x], Surface->format, &r, &g, &b, &a);
            // Red term plus green term, then blue; rounded to nearest, ties to even.
            double l = std::nearbyint(0.212671 * r + 0.71516 * g + 0.072169 * b);
            const uint8_t grey = l > 255.0 ? 255 : static_cast<uint8_t>(l);
            row[x] = SDL_MapRGBA(Surface->format, grey, grey, grey, a);
        }
    }
}

void FillTransparentNeighbours(uint32_t* Pixels, uint32_t RowCount, uint32_t Width) {
    if (!Pixels || RowCount == 0 || Width == 0) return;
    for (uint32_t y = 0; y + 1 < RowCount; ++y) FillRowNeighbours(Pixels + y * Width, Pixels + (y + 1) * Width, Width);
    FillRowNeighbours(Pixels + (RowCount - 1) * Width, nullptr, Width);
}

void FillTransparentNeighbours(SDL_Surface* Surface) {
    if (!Surface || Surface->format->BytesPerPixel != 4) return;
    if (Surface->w < 2 && Surface->h < 2) return;
    // Rows of width pixels lying end to end, as the engine's images are made.
    FillTransparentNeighbours(static_cast<uint32_t*>(Surface->pixels), static_cast<uint32_t>(Surface->h),
                              static_cast<uint32_t>(Surface->w));
}

void ResetTextureCoords(PTexture) {}
void SetTextureParameters(bool) {}
