// Land colouring from the theme. The colours are built on a land-sized surface first (texture,
// border decoration, sprays) and copied into the colour grid only where the land holds
// something; then one-cell gaps in the outline of basic land are closed with translucent object
// land, so that the outline looks smooth.
#include "terrain/land_colour.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/images.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/theme_objects.h"

namespace {

constexpr int32_t LandTexFlags = 0x0A;      // critical, no size limit
constexpr int32_t LandBackTexFlags = 0x0C;  // colour key, no size limit
constexpr int32_t BorderFlags = 0x0E;       // critical, colour key, no size limit

using TSurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

inline uint32_t* Row(SDL_Surface* S, int32_t Y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(S->pixels) + Y * S->pitch);
}

// The stripes of the striped edges: opaque yellow and black diagonals 16 cells wide.
inline uint32_t StripeColor(int32_t X, int32_t Y) {
    return ((X + Y) & 16) != 0 ? 0xFF00FFFFu : 0xFF000000u;
}

inline bool ExactlyBasic(int32_t X, int32_t Y) {
    return LandCollision[Y][X] == lfBasic;
}

// The open run of each column while the border scan walks the rows (-1: none).
std::vector<int32_t> RunTops;

// The colour of a gap cell: that of the first exactly basic neighbour with some alpha, in the
// order given, else the cell's own; a visible alpha becomes Alpha.
void ColourGapCell(int32_t X, int32_t Y, const int32_t (*Order)[2], uint32_t Alpha) {
    uint32_t Color = LandColors[Y][X];
    for (int I = 0; I < 4; ++I) {
        const int32_t Nx = X + Order[I][0], Ny = Y + Order[I][1];
        if (ExactlyBasic(Nx, Ny) && (LandColors[Ny][Nx] >> 24) != 0) {
            Color = LandColors[Ny][Nx];
            break;
        }
    }
    if ((Color >> 24) > 10) Color = (Color & 0x00FFFFFFu) | (Alpha << 24);
    LandColors[Y][X] = Color;
}

void LoadLandBackground() {
    if (LandBackSurface) SDL_FreeSurface(LandBackSurface);
    LandBackSurface = LoadDataImage(dpTheme, "LandBackTex", LandBackTexFlags);
    if (LandBackSurface && GrayscaleMode) ConvertToGrayscale(LandBackSurface);
}

}  // namespace

void RenderLandSurface() {
    DrawLoadingProgress();
    TSurfacePtr Surface(SDL_CreateRGBSurface(0, LAND_WIDTH, LAND_HEIGHT, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
                        &SDL_FreeSurface);
    if (!Ensure(Surface != nullptr, "Error creating pre-land surface")) return;
    ColorizeLand(Surface.get());
    if (!(GameFlags & gfShoppaBorder)) DrawLandBorderImage(Surface.get());
    ScatterSprays(Surface.get());
    CopySurfaceToLand(Surface.get());
    Surface.reset();
    if (GameFlags & gfShoppaBorder) PaintStripedBorders();
    FillLandGaps();
    DrawLoadingProgress();
}

void ColorizeLand(SDL_Surface* Surface) {
    TSurfacePtr Tex(LoadDataImage(dpTheme, "LandTex", LandTexFlags), &SDL_FreeSurface);
    if (Tex && Surface && Tex->format->BytesPerPixel == 4 && Tex->w > 0 && Tex->h > 0) {
        TSurfaceLock TexLock(Tex.get()), Lock(Surface);
        if (TexLock.Ok() && Lock.Ok()) {
            const int32_t W = Surface->w, H = Surface->h;
            const int32_t Band = std::min(Tex->h, H);
            const size_t RowBytes = size_t(W) * 4;
            // The first rows: the texture row, then the filled part copied onto the rest,
            // doubling each time.
            for (int32_t Y = 0; Y < Band; ++Y) {
                uint8_t* Dst = reinterpret_cast<uint8_t*>(Row(Surface, Y));
                size_t Filled = std::min(size_t(Tex->w) * 4, RowBytes);
                std::memcpy(Dst, Row(Tex.get(), Y), Filled);
                while (Filled < RowBytes) {
                    const size_t N = std::min(Filled, RowBytes - Filled);
                    std::memcpy(Dst + Filled, Dst, N);
                    Filled += N;
                }
            }
            // The band of rows repeated downwards.
            for (int32_t Y = Band; Y < H; ++Y) std::memcpy(Row(Surface, Y), Row(Surface, Y - Band), RowBytes);
        }
    }
    Tex.reset();
    LoadLandBackground();
}

void ColorizeLandBlended(SDL_Surface* Surface) {
    TSurfacePtr Tex(LoadDataImage(dpTheme, "LandTex", LandTexFlags), &SDL_FreeSurface);
    if (Tex && Surface && Tex->w > 0 && Tex->h > 0)
        for (int32_t Y = 0; Y < Surface->h; Y += Tex->h)
            for (int32_t X = 0; X < Surface->w; X += Tex->w)
                BlendSurfaceRect(Tex.get(), Surface, 0, 0, Tex->w, Tex->h, X, Y);
    Tex.reset();
    LoadLandBackground();
}

void DrawLandBorderImage(SDL_Surface* Surface) {
    TSurfacePtr Border(LoadDataImage(dpTheme, "Border", BorderFlags), &SDL_FreeSurface);
    if (!Border || !Surface || Border->w <= 0) return;
    const uint16_t Mask = LandFromMask ? lfLandMask : lfBasic;
    const int32_t BW = Border->w;
    // Every vertical run of cells with a Mask bit, rows Top .. Bottom, gets the bottom half of
    // the border over its last 16 rows (unless it reaches the last row or is 16 rows or
    // shorter), then the top half over its first rows (unless it starts in row 0). Runs of one
    // column never overlap, so they are found row by row, which keeps the scan in cache order.
    auto Decorate = [&](int32_t X, int32_t Top, int32_t Bottom) {
        if (Bottom < LAND_HEIGHT - 1 && Bottom - Top > 15)
            BlendSurfaceRect(Border.get(), Surface, X % BW, 16, 1, 16, X, Bottom - 15);
        if (Top > 0) BlendSurfaceRect(Border.get(), Surface, X % BW, 0, 1, std::min(Bottom - Top + 1, 16), X, Top);
    };
    RunTops.assign(static_cast<size_t>(LAND_WIDTH), -1);
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        const uint16_t* Words = LandCollision[Y];
        for (int32_t X = 0; X < LAND_WIDTH; ++X) {
            int32_t& Top = RunTops[static_cast<size_t>(X)];
            if (Words[X] & Mask) {
                if (Top < 0) Top = Y;
            } else if (Top >= 0) {
                Decorate(X, Top, Y - 1);
                Top = -1;
            }
        }
    }
    for (int32_t X = 0; X < LAND_WIDTH; ++X)
        if (RunTops[static_cast<size_t>(X)] >= 0) Decorate(X, RunTops[static_cast<size_t>(X)], LAND_HEIGHT - 1);
}

void CopySurfaceToLand(SDL_Surface* Surface) {
    if (!Ensure(Surface != nullptr, "Assert (LandSurface <> nil) failed")) return;
    TSurfaceLock Lock(Surface);
    if (!EnsureSDL(Lock.Ok(), "SDL_LockSurface")) return;
    const int32_t W = std::min(LAND_WIDTH, Surface->w), H = std::min(LAND_HEIGHT, Surface->h);
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint32_t* Src = Row(Surface, Y);
        const uint16_t* Words = LandCollision[Y];
        for (int32_t X = 0; X < W; ++X)
            if (Words[X] != 0) LandColorAt(X, Y) = Src[X];
    }
}

void PaintStripedBorders() {
    auto Stripe = [](int32_t X, int32_t Y) { LandColorAt(X, Y) = StripeColor(X, Y); };
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        bool Open = false;
        int32_t Top = 0;
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
            if (LandCollision[Y][X] != 0) {
                if (!Open) {
                    Open = true;
                    Top = Y;
                }
                if (Y < Top + 8) Stripe(X, Y);
            } else if (Open) {
                for (int32_t I = std::max(Top, Y - 8); I < Y; ++I) Stripe(X, I);
                Open = false;
            }
        }
    }
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        bool Open = false;
        int32_t Left = 0;
        const uint16_t* Words = LandCollision[Y];
        for (int32_t X = 0; X < LAND_WIDTH; ++X) {
            if (Words[X] != 0) {
                if (!Open) {
                    Open = true;
                    Left = X;
                }
                if (X < Left + 8) Stripe(X, Y);
            } else if (Open) {
                for (int32_t I = std::max(Left, X - 8); I < X; ++I) Stripe(I, Y);
                Open = false;
            }
        }
    }
}

void FillLandGaps() {
    static const int32_t FirstOrder[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};   // left, right, above, below
    static const int32_t SecondOrder[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};  // left, right, below, above
    const bool FullColour = (QualityFlags & rqHalfColourMap) == 0;
    // Filled cells are object land and never count as exactly basic, so the order of the scan
    // does not change the result: rows outside, for cache order.
    for (int32_t Y = TopY + 2; Y <= LAND_HEIGHT - 3; ++Y) {
        const uint16_t* Above = LandCollision[Y - 1];
        const uint16_t* Below = LandCollision[Y + 1];
        uint16_t* Row = LandCollision[Y];
        for (int32_t X = LeftX + 2; X <= RightX - 2; ++X) {
            if (Row[X] != 0) continue;
            // Both patterns need an exactly basic cell right next to this one.
            if (Above[X] != lfBasic && Below[X] != lfBasic && Row[X - 1] != lfBasic && Row[X + 1] != lfBasic) continue;
            auto E = [X, Y](int32_t DX, int32_t DY) { return ExactlyBasic(X + DX, Y + DY); };
            if (E(0, -1) || (E(0, 1) && (E(-1, 0) || E(1, 0)))) {
                if (FullColour) ColourGapCell(X, Y, FirstOrder, 0x80);
                Row[X] = lfObject;
            } else if ((E(-1, 0) && E(-1, 1) && E(0, 2)) || (E(-1, 0) && E(-1, -1) && E(0, -2)) ||
                       (E(1, 0) && E(1, 1) && E(0, 2)) || (E(1, 0) && E(1, -1) && E(0, -2)) ||
                       (E(0, 1) && E(1, 1) && E(2, 0)) || (E(0, -1) && E(1, -1) && E(2, 0)) ||
                       (E(0, 1) && E(-1, 1) && E(-2, 0)) || (E(0, -1) && E(-1, -1) && E(-2, 0))) {
                if (FullColour) ColourGapCell(X, Y, SecondOrder, 0x40);
                Row[X] = lfObject;
            }
        }
    }
}
