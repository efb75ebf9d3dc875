// Text and surfaces: image operations complete, text rendering minimal until the module lands.
#include "presentation/text.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "world/teams.h"

namespace {

uint32_t* PixelRow(SDL_Surface* S, int32_t Y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + Y * S->pitch);
}

// Locks a surface for the life of the guard when SDL asks for it.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* S) : s_(S), locked_(SDL_MUSTLOCK(S) && SDL_LockSurface(S) == 0) {}
    ~SurfaceLock() {
        if (locked_) SDL_UnlockSurface(s_);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    SDL_Surface* s_;
    bool locked_;
};

}  // namespace

TTexture* RenderString(std::string_view, uint32_t, TFontIndex) { return nullptr; }
void AddDamageTag(int32_t, int32_t, int32_t, uint32_t) {}
void RefreshHealthTag(THedgehog*) {}

std::string TeamStatsText(const TTeam* Team) {
    if (!Team) return {};
    return Team->TeamName + ":" + std::to_string(Team->TotalHealth) + ":";
}

void flipSurface(SDL_Surface* Surface, bool Vertical) {
    if (!Ensure(Surface && Surface->format->BytesPerPixel == 4, "flipSurface failed, expecting 32 bit surface")) return;
    SurfaceLock lock(Surface);
    // The pixels are rows of width pixels lying end to end.
    uint32_t* p = static_cast<uint32_t*>(Surface->pixels);
    const int32_t w = Surface->w, h = Surface->h;
    if (Vertical) {
        for (int32_t y = 0; y < h / 2; ++y) std::swap_ranges(p + y * w, p + (y + 1) * w, p + (h - 1 - y) * w);
    } else {
        for (int32_t y = 0; y < h; ++y) std::reverse(p + y * w, p + (y + 1) * w);
    }
}

void rotateSurface(SDL_Surface* Src, SDL_Surface* Dst) {
    const bool srcOk = Src && Src->format->BytesPerPixel == 4;
    const bool dstOk = Dst && Dst->format->BytesPerPixel == 4;
    if (!Ensure(srcOk, "rotateSurface failed, expecting 32 bit surface")) return;
    if (!Ensure(dstOk, "rotateSurface failed, expecting 32 bit surface")) return;
    if (!NoFatalError) return;
    SurfaceLock lockSrc(Src), lockDst(Dst);
    const uint32_t* s = static_cast<const uint32_t*>(Src->pixels);
    uint32_t* d = static_cast<uint32_t*>(Dst->pixels);
    const size_t capacity = size_t(Dst->w) * size_t(Dst->h);
    size_t i = 0;
    for (int32_t x = 0; x < Src->w; ++x)
        for (int32_t y = Src->h - 1; y >= 0 && i < capacity; --y) d[i++] = s[y * Src->w + x];
}

void BlendSurfaceRect(SDL_Surface* Src, SDL_Surface* Dst, int32_t SrcX, int32_t SrcY, int32_t Width, int32_t Height,
                      int32_t DstX, int32_t DstY) {
    if (!Src || !Dst) return;
    SurfaceLock lockSrc(Src), lockDst(Dst);
    // Clipped at the right and bottom edges of both images; the callers keep the left and top.
    const int32_t lastX = std::min({SrcX + Width, Src->w, SrcX + (Dst->w - DstX)}) - 1;
    const int32_t lastY = std::min({SrcY + Height, Src->h, SrcY + (Dst->h - DstY)}) - 1;
    for (int32_t y = SrcY; y <= lastY; ++y) {
        const uint32_t* srow = PixelRow(Src, y);
        uint32_t* drow = PixelRow(Dst, DstY + (y - SrcY));
        for (int32_t x = SrcX; x <= lastX; ++x) {
            uint32_t& d = drow[DstX + (x - SrcX)];
            uint8_t sr, sg, sb, sa, dr, dg, db, da;
            SDL_GetRGBA(srow[x], Src->format, &sr, &sg, &sb, &sa);
            SDL_GetRGBA(d, Dst->format, &dr, &dg, &db, &da);
            if (sa == 255 || da == 0) {
                d = SDL_MapRGBA(Dst->format, sr, sg, sb, sa);
                continue;
            }
            auto mix = [sa](uint8_t dv, uint8_t sv) { return uint8_t((dv * (255 - sa) + sv * sa) / 255); };
            d = SDL_MapRGBA(Dst->format, mix(dr, sr), mix(dg, sg), mix(db, sb), uint8_t((255 - da) * sa / 255 + da));
        }
    }
}
