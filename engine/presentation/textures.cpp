// Textures: the list of live textures, uploads (padded to powers of two where needed) and the
// pixel fixes made before an upload.
#include "presentation/textures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/images.h"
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

// What the alpha of a 32-bit surface allows drawing to skip: whether every pixel is opaque, and
// how many rows from the top are wholly transparent.
void ScanAlpha(const SDL_Surface* Surface, bool& Opaque, int32_t& ClearTopRows) {
    const uint32_t mask = Surface->format->Amask;
    Opaque = mask != 0;
    ClearTopRows = 0;
    if (mask == 0) return;
    bool clear = true;
    for (int32_t y = 0; y < Surface->h && (Opaque || clear); ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(Surface->pixels) + y * Surface->pitch);
        uint32_t any = 0, all = mask;
        for (int32_t x = 0; x < Surface->w; ++x) {
            any |= row[x] & mask;
            all &= row[x];
        }
        if ((all & mask) != mask) Opaque = false;
        if (any != 0) clear = false;
        if (clear) ++ClearTopRows;
    }
}

int32_t PaddedSide(int32_t Side) {
    int32_t p = 1;
    while (p < Side) p *= 2;
    return p;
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

// Whether every one of Width x Height RGBA pixels is opaque. Pixels are RGBA in memory order, so
// alpha is the top byte of each little-endian word.
bool AllOpaque(int32_t Width, int32_t Height, const void* Pixels) {
    if (!Pixels || Width <= 0 || Height <= 0) return false;
    const auto* p = static_cast<const uint32_t*>(Pixels);
    uint32_t all = 0xFF000000u;
    for (size_t i = 0, n = size_t(Width) * size_t(Height); i < n; ++i) all &= p[i];
    return all == 0xFF000000u;
}

PTexture CreateTexture(int32_t Width, int32_t Height, const void* Pixels) {
    PTexture t = NewTexture(Width, Height);
    ResetTextureCoords(t);
    t->opaque = AllOpaque(Width, Height, Pixels);
    // Without a GL context (tests of the land, a headless run) the record alone is made.
    if (!gl.GenTextures) return t;
    gl.GenTextures(1, &t->texId);
    gl.BindTexture(GL_TEXTURE_2D, t->texId);
    Upload(Width, Height, Pixels);
    SetTextureParameters(true);
    return t;
}

void ReplaceTexturePixels(PTexture Tex, const void* Pixels) {
    if (Tex == nullptr) return;
    Tex->opaque = AllOpaque(Tex->width, Tex->height, Pixels);
    if (!gl.BindTexture || Tex->texId == 0) return;
    gl.BindTexture(GL_TEXTURE_2D, Tex->texId);
    Upload(Tex->width, Tex->height, Pixels);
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
    bool opaque = false;
    ScanAlpha(Surface, opaque, t->clearTopRows);

    const int32_t w = t->width, h = t->height;
    if (IsPowerOfTwo(uint32_t(w)) && IsPowerOfTwo(uint32_t(h))) {
        t->ratioX = 1.0f;
        t->ratioY = 1.0f;
        // Padded textures have transparent rows, so only unpadded ones can be opaque.
        t->opaque = opaque;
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
    if (gl.TexParameteri) t->clamped = SetTextureParameters(EnableClamp);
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

void ResetTextureCoords(PTexture Tex) {
    const float w = static_cast<float>(Tex->width), h = static_cast<float>(Tex->height);
    Tex->quad = {{{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}};
    Tex->texCoords = {{{0.0f, 0.0f}, {Tex->ratioX, 0.0f}, {Tex->ratioX, Tex->ratioY}, {0.0f, Tex->ratioY}}};
}

bool SetTextureParameters(bool EnableClamp) {
    const bool clamp = EnableClamp && (QualityFlags & 0x200u) == 0;
    if (clamp) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return clamp;
}
