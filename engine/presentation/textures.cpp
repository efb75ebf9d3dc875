// Textures: the list of live textures, uploads (padded to powers of two where needed) and the
// pixel fixes made before an upload.
#include "presentation/textures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/bit_rows.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/gl.h"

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

void Upload(int32_t Width, int32_t Height, const void* Pixels) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, Width, Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, Pixels);
}

int32_t PaddedSide(int32_t Side) {
    int32_t p = 1;
    while (p < Side) p *= 2;
    return p;
}

inline bool Transparent(uint32_t Pixel) {
    return (Pixel >> 24) == 0;
}
inline uint32_t ColourWithoutAlpha(uint32_t Pixel) {
    return Pixel & 0x00FFFFFFu;
}

// One pass over Row (and Below, when given) of Width pixels. The writes keep every pixel's
// transparency and read only opaque pixels, which nothing writes, so only the pixels where
// transparency changes from the one before or to the one below do anything; the row is read 64
// pixels at a time as bits and only those pixels are visited, in order.
// Masks holds the row's transparency as bits on entry and the row below's on return (the row
// below is read once, for both of its passes).
void FillRowNeighbours(uint32_t* Row, uint32_t* Below, uint32_t Width, uint64_t* Masks) {
    uint64_t Before = 0;  // the transparency of the pixel before the current word
    for (uint32_t X0 = 0; X0 < Width; X0 += 64) {
        const int32_t Count = static_cast<int32_t>(std::min<uint32_t>(64, Width - X0));
        const uint64_t Inside = Count == 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1;
        const uint64_t Clear = Masks[X0 / 64];
        const uint64_t ClearBefore = (Clear << 1) | Before;
        uint64_t Visit = (Clear ^ ClearBefore) & Inside & (X0 == 0 ? ~uint64_t(1) : ~uint64_t(0));
        if (Below) {
            Masks[X0 / 64] = MaskOfClearAlpha(Below + X0, Count);
            Visit |= Clear ^ Masks[X0 / 64];
        }
        Before = (Clear >> (Count - 1)) & 1;
        for (; Visit != 0; Visit &= Visit - 1) {
            const int32_t K = LowestBit(Visit);
            const uint32_t x = X0 + static_cast<uint32_t>(K);
            const bool transparent = (Clear >> K) & 1;
            const bool previousTransparent = (ClearBefore >> K) & 1;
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
        }
    }
}
}  // namespace

void InitTextureModule() {
    TextureList = nullptr;
}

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

PTexture CreateTexture(int32_t Width, int32_t Height, const void* Pixels) {
    PTexture t = NewTexture(Width, Height);
    ResetTextureCoords(t);
    // Without a GL context (tests of the land, a headless run) the record alone is made.
    if (!gl.GenTextures) return t;
    gl.GenTextures(1, &t->texId);
    gl.BindTexture(GL_TEXTURE_2D, t->texId);
    Upload(Width, Height, Pixels);
    SetTextureParameters(true);
    return t;
}

PTexture Surface2Tex(SDL_Surface* Surface, bool EnableClamp) {
    if (HeadlessMode || !Surface) return nullptr;
    PTexture t = NewTexture(Surface->w, Surface->h);
    if (Surface->format->BytesPerPixel != 4) {
        CheckOrReport(false, "Surface2Tex failed, expecting 32 bit surface", true);
        t->texId = 0;
        return t;
    }
    if (gl.GenTextures) {
        gl.GenTextures(1, &t->texId);
        gl.BindTexture(GL_TEXTURE_2D, t->texId);
    }
    const bool mustLock = SDL_MUSTLOCK(Surface);
    if (mustLock && CheckOrReportSDL(SDL_LockSurface(Surface) >= 0, "Lock surface", true)) return nullptr;

    if (GrayscaleMode) ConvertToGrayscale(Surface);
    FillTransparentNeighbours(Surface);

    const int32_t w = t->width, h = t->height;
    if (IsPowerOfTwo(uint32_t(w)) && IsPowerOfTwo(uint32_t(h))) {
        t->ratioX = 1.0f;
        t->ratioY = 1.0f;
        if (gl.TexImage2D) Upload(w, h, Surface->pixels);
    } else {
        const int32_t pw = PaddedSide(w), ph = PaddedSide(h);
        t->ratioX = static_cast<float>(double(w) / double(pw));
        t->ratioY = static_cast<float>(double(h) / double(ph));
        // Columns past the image repeat its first column, so that wrapping draws no seam of
        // another colour; rows below it stay transparent black.
        std::vector<uint32_t> padded(size_t(pw) * size_t(ph), 0u);
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* src =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Surface->pixels) + y * Surface->pitch);
            uint32_t* dst = padded.data() + size_t(y) * size_t(pw);
            std::copy(src, src + w, dst);
            std::fill(dst + w, dst + pw, src[0]);
        }
        if (gl.TexImage2D) Upload(pw, ph, padded.data());
    }
    ResetTextureCoords(t);
    if (mustLock) SDL_UnlockSurface(Surface);
    if (gl.TexParameteri) SetTextureParameters(EnableClamp);
    return t;
}

void ReleaseTexture(PTexture& Tex) {
    if (!Tex) return;
    if (Tex->prev) Tex->prev->next = Tex->next;
    if (Tex->next)
        Tex->next->prev = Tex->prev;
    else
        TextureList = Tex->prev;
    if (gl.DeleteTextures) gl.DeleteTextures(1, &Tex->texId);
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
    // The transparency of the row being worked, 64 pixels to a word; the capacity is kept.
    static std::vector<uint64_t> Masks;
    Masks.resize((Width + 63) / 64);
    for (uint32_t X0 = 0; X0 < Width; X0 += 64)
        Masks[X0 / 64] = MaskOfClearAlpha(Pixels + X0, static_cast<int32_t>(std::min<uint32_t>(64, Width - X0)));
    for (uint32_t y = 0; y + 1 < RowCount; ++y)
        FillRowNeighbours(Pixels + y * Width, Pixels + (y + 1) * Width, Width, Masks.data());
    FillRowNeighbours(Pixels + (RowCount - 1) * Width, nullptr, Width, Masks.data());
}

void FillTransparentNeighbours(SDL_Surface* Surface) {
    if (!Surface || Surface->format->BytesPerPixel != 4) return;
    if (Surface->w < 2 && Surface->h < 2) return;
    // Rows of width pixels lying end to end, as the engine's images are made.
    FillTransparentNeighbours(static_cast<uint32_t*>(Surface->pixels), static_cast<uint32_t>(Surface->h),
                              static_cast<uint32_t>(Surface->w));
}

void ResetTextureCoords(PTexture Tex) {
    const float w = static_cast<float>(Tex->width), h = static_cast<float>(Tex->height);
    Tex->quad = {{{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}};
    Tex->texCoords = {{{0.0f, 0.0f}, {Tex->ratioX, 0.0f}, {Tex->ratioX, Tex->ratioY}, {0.0f, Tex->ratioY}}};
}

void SetTextureParameters(bool EnableClamp) {
    if (EnableClamp && (QualityFlags & 0x200u) == 0) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
