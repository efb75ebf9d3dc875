// Land colouring from the theme. The colours (texture, border decoration, sprays) go into the
// colour grid only where the land holds something: straight into a full-size grid, through a
// land-sized surface and a copy for a halved one. Then one-cell gaps in the outline of basic
// land are closed with translucent object land, so that the outline looks smooth.
#include "terrain/land_colour.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "core/bit_rows.h"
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

// The open run of each column while the border scan walks the rows (-1: none), and the same as
// bits, 64 columns to a word.
std::vector<int32_t> RunTops;
std::vector<uint64_t> RunBits;
// The gap fill's rows as bits: exactly basic cells of the rows above, at and below the one
// worked, and the empty cells of it and the row below.
std::vector<uint64_t> GapBits;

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

// A row of collision words as masks, for the scans below.
std::vector<uint64_t> RowBasic, RowEmpty, RowLand;

// Calls Run(From, To) for every run of cells of row Y, columns From .. To - 1, that hold
// something: the row is read 64 cells at a time, and only the ends of runs are visited.
template <typename TRun>
void ForEachLandRun(int32_t Y, TRun&& Run) {
    const size_t RowWords = static_cast<size_t>((LAND_WIDTH + 63) / 64);
    RowBasic.resize(RowWords);
    RowEmpty.resize(RowWords);
    RowMasksOfEqual(LandCollision[Y], LAND_WIDTH, lfBasic, 0, RowBasic.data(), RowEmpty.data());
    int32_t Start = -1;
    uint64_t Carry = 0;  // the last cell of the word before holds something
    for (int32_t X0 = 0; X0 < LAND_WIDTH; X0 += 64) {
        const int32_t Count = std::min(64, LAND_WIDTH - X0);
        const uint64_t Land =
            ~RowEmpty[static_cast<size_t>(X0 / 64)] & (Count == 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1);
        for (uint64_t Edges = Land ^ ((Land << 1) | Carry); Edges != 0; Edges &= Edges - 1) {
            const int32_t Bit = LowestBit(Edges);
            if ((Land >> Bit) & 1) {
                Start = X0 + Bit;
            } else {
                Run(Start, X0 + Bit);
                Start = -1;
            }
        }
        Carry = Land >> 63;
    }
    if (Start >= 0) Run(Start, LAND_WIDTH);
}

void LoadLandBackground() {
    if (LandBackSurface) SDL_FreeSurface(LandBackSurface);
    LandBackSurface = LoadDataImage(dpTheme, "LandBackTex", LandBackTexFlags);
    if (LandBackSurface && GrayscaleMode) ConvertToGrayscale(LandBackSurface);
}

}  // namespace

void RenderLandSurface() {
    DrawLoadingProgress();
    if (LandColorShift == 0 && LAND_WIDTH > 0 && LAND_HEIGHT > 0 && LandColors.Width == LAND_WIDTH &&
        LandColors.Height == LAND_HEIGHT) {
        // A full colour grid is itself the surface: the texture goes only on the cells that hold
        // something and the sprays leave the others as they were, so the grid ends as the copy
        // of a separate surface would leave it, without a second land-sized block and a copy.
        TSurfacePtr Surface(SDL_CreateRGBSurfaceFrom(LandColors[0], LAND_WIDTH, LAND_HEIGHT, 32, LAND_WIDTH * 4, 0xFF,
                                                     0xFF00, 0xFF0000, 0xFF000000),
                            &SDL_FreeSurface);
        if (!Ensure(Surface != nullptr, "Error creating pre-land surface")) return;
        ColorizeLandCells(Surface.get());
        if (!(GameFlags & gfShoppaBorder)) DrawLandBorderImage(Surface.get());
        ScatterSprays(Surface.get(), true);
        Surface.reset();
        if (GameFlags & gfShoppaBorder) PaintStripedBorders();
        FillLandGaps();
        DrawLoadingProgress();
        return;
    }
    // The pixels are a land block like the grids' (zeroed fresh pages, not written twice); the
    // texture then covers them all.
    const size_t Bytes = static_cast<size_t>(LAND_WIDTH) * static_cast<size_t>(LAND_HEIGHT) * 4;
    std::unique_ptr<void, decltype(&std::free)> Pixels(Bytes > 0 ? AllocateLandBlock(Bytes) : nullptr, &std::free);
    TSurfacePtr Surface(Pixels ? SDL_CreateRGBSurfaceFrom(Pixels.get(), LAND_WIDTH, LAND_HEIGHT, 32, LAND_WIDTH * 4,
                                                          0xFF, 0xFF00, 0xFF0000, 0xFF000000)
                               : nullptr,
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

void ColorizeLandCells(SDL_Surface* Surface) {
    TSurfacePtr Tex(LoadDataImage(dpTheme, "LandTex", LandTexFlags), &SDL_FreeSurface);
    if (Surface && Surface->format->BytesPerPixel == 4) {
        // Without a usable texture the cells become 0, as on a fresh surface.
        const bool Usable = Tex && Tex->format->BytesPerPixel == 4 && Tex->w > 0 && Tex->h > 0;
        std::optional<TSurfaceLock> TexLock;
        if (Usable) TexLock.emplace(Tex.get());
        const bool Tiled = Usable && TexLock->Ok();
        TSurfaceLock Lock(Surface);
        if (Lock.Ok()) {
            const int32_t W = std::min(LAND_WIDTH, Surface->w), H = std::min(LAND_HEIGHT, Surface->h);
            // The texture tiles the surface from its top left corner (as ColorizeLand lays it),
            // so cell (X, Y) takes texture pixel (X mod width, Y mod the rows used).
            const int32_t TexW = Tiled ? Tex->w : 1, Band = Tiled ? std::min(Tex->h, H) : 1;
            for (int32_t Y = 0; Y < H; ++Y) {
                uint32_t* Dst = Row(Surface, Y);
                const uint32_t* Src = Tiled ? Row(Tex.get(), Y % Band) : nullptr;
                ForEachLandRun(Y, [&](int32_t From, int32_t To) {
                    To = std::min(To, W);
                    if (!Src) {
                        if (From < To) std::fill(Dst + From, Dst + To, 0u);
                        return;
                    }
                    for (int32_t X = From; X < To;) {
                        const int32_t At = X % TexW, N = std::min(To - X, TexW - At);
                        std::memcpy(Dst + X, Src + At, static_cast<size_t>(N) * sizeof(uint32_t));
                        X += N;
                    }
                });
            }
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
    // column never overlap, so they are found row by row, which keeps the scan in cache order;
    // neighbouring columns whose runs start and end in the same rows are decorated together
    // (while their columns of the image are neighbours too).
    auto Decorate = [&](int32_t X, int32_t Columns, int32_t Top, int32_t Bottom) {
        if (Bottom < LAND_HEIGHT - 1 && Bottom - Top > 15)
            BlendSurfaceRect(Border.get(), Surface, X % BW, 16, Columns, 16, X, Bottom - 15);
        if (Top > 0)
            BlendSurfaceRect(Border.get(), Surface, X % BW, 0, Columns, std::min(Bottom - Top + 1, 16), X, Top);
    };
    struct TGroup {
        int32_t X = 0, Columns = 0, Top = 0;
    } Group;
    auto Flush = [&](int32_t Bottom) {
        if (Group.Columns > 0) Decorate(Group.X, Group.Columns, Group.Top, Bottom);
        Group.Columns = 0;
    };
    auto End = [&](int32_t X, int32_t Bottom) {
        const int32_t Top = RunTops[static_cast<size_t>(X)];
        RunTops[static_cast<size_t>(X)] = -1;
        if (Group.Columns > 0 && X == Group.X + Group.Columns && Top == Group.Top && X % BW != 0) {
            ++Group.Columns;
            return;
        }
        Flush(Bottom);
        Group = TGroup{X, 1, Top};
    };
    // A row is read 64 cells at a time as bits; only the columns where a run starts or ends
    // are visited.
    RunTops.assign(static_cast<size_t>(LAND_WIDTH), -1);
    const int32_t Words = (LAND_WIDTH + 63) / 64;
    RunBits.assign(static_cast<size_t>(Words), 0);
    RowLand.resize(static_cast<size_t>(Words));
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        RowMaskOfAnyBits(LandCollision[Y], LAND_WIDTH, Mask, RowLand.data());
        for (int32_t J = 0; J < Words; ++J) {
            const int32_t X0 = 64 * J;
            uint64_t& Open = RunBits[static_cast<size_t>(J)];
            const uint64_t Land = RowLand[static_cast<size_t>(J)];
            for (uint64_t Ends = Open & ~Land; Ends != 0; Ends &= Ends - 1) End(X0 + LowestBit(Ends), Y - 1);
            for (uint64_t Starts = Land & ~Open; Starts != 0; Starts &= Starts - 1)
                RunTops[static_cast<size_t>(X0 + LowestBit(Starts))] = Y;
            Open = Land;
        }
        Flush(Y - 1);
    }
    for (int32_t X = 0; X < LAND_WIDTH; ++X)
        if (RunTops[static_cast<size_t>(X)] >= 0) End(X, LAND_HEIGHT - 1);
    Flush(LAND_HEIGHT - 1);
}

void CopySurfaceToLand(SDL_Surface* Surface) {
    if (!Ensure(Surface != nullptr, "Assert (LandSurface <> nil) failed")) return;
    TSurfaceLock Lock(Surface);
    if (!EnsureSDL(Lock.Ok(), "SDL_LockSurface")) return;
    const int32_t W = std::min(LAND_WIDTH, Surface->w), H = std::min(LAND_HEIGHT, Surface->h);
    // 64 cells at a time: whole runs of land are copied at once, empty ones skipped.
    for (int32_t Y = 0; Y < H; ++Y) {
        const uint32_t* Src = Row(Surface, Y);
        const uint16_t* Words = LandCollision[Y];
        for (int32_t X0 = 0; X0 < W; X0 += 64) {
            const int32_t Count = std::min(64, W - X0);
            uint64_t Land =
                ~MaskOfEqual(Words + X0, Count, 0) & (Count == 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1);
            if (Land == ~uint64_t(0) && LandColorShift == 0) {
                std::memcpy(LandColors[Y] + X0, Src + X0, 64 * sizeof(uint32_t));
                continue;
            }
            for (; Land != 0; Land &= Land - 1) {
                const int32_t X = X0 + LowestBit(Land);
                LandColorAt(X, Y) = Src[X];
            }
        }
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
    // does not change the result: rows outside, for cache order. Both patterns need an exactly
    // basic cell right next to an empty one; rows are read 64 cells at a time as bits, and only
    // the empty cells with such a neighbour are looked at.
    const int32_t First = LeftX + 2, Last = RightX - 2;
    // Each row is read once as bits: its empty cells, and its exactly basic cells, which are
    // kept for the rows above and below (filling a gap never makes or takes exactly basic land).
    const int32_t Words = (LAND_WIDTH + 63) / 64;
    GapBits.assign(static_cast<size_t>(5 * Words), 0);
    uint64_t *BasicAbove = GapBits.data(), *BasicHere = BasicAbove + Words, *BasicBelow = BasicHere + Words;
    uint64_t *EmptyHere = BasicBelow + Words, *EmptyBelow = EmptyHere + Words;
    // Rows are read before any cell of them is filled.
    auto ReadRow = [](int32_t Y, uint64_t* Basic, uint64_t* Zero) {
        RowMasksOfEqual(LandCollision[Y], LAND_WIDTH, lfBasic, 0, Basic, Zero);
    };
    if (First <= Last && TopY + 2 <= LAND_HEIGHT - 3) {
        ReadRow(TopY + 1, BasicAbove, EmptyBelow);  // the empty cells of the row above are not needed
        ReadRow(TopY + 2, BasicHere, EmptyHere);
    }
    for (int32_t Y = TopY + 2; Y <= LAND_HEIGHT - 3; ++Y) {
        if (First > Last) break;
        uint16_t* Row = LandCollision[Y];
        ReadRow(Y + 1, BasicBelow, EmptyBelow);
        for (int32_t X0 = First & ~63; X0 <= Last; X0 += 64) {
            const int32_t J = X0 / 64;
            const int32_t Count = std::min(64, LAND_WIDTH - X0);
            uint64_t Inside = Count == 64 ? ~uint64_t(0) : (uint64_t(1) << Count) - 1;
            if (X0 < First) Inside &= ~uint64_t(0) << (First - X0);
            if (Last - X0 < 63) Inside &= ~uint64_t(0) >> (63 - (Last - X0));
            uint64_t Gaps = EmptyHere[J] & Inside;
            if (Gaps == 0) continue;
            // The neighbours to the left and right are the row's bits moved by one (the columns
            // tested run from LeftX + 2 to RightX - 2, so both neighbours lie in the land).
            const uint64_t Left = (BasicHere[J] << 1) | (J > 0 ? BasicHere[J - 1] >> 63 : 0);
            const uint64_t Right = (BasicHere[J] >> 1) | (J + 1 < Words ? BasicHere[J + 1] << 63 : 0);
            Gaps &= BasicAbove[J] | BasicBelow[J] | Left | Right;
            for (; Gaps != 0; Gaps &= Gaps - 1) {
                const int32_t X = X0 + LowestBit(Gaps);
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
        std::swap(BasicAbove, BasicHere);
        std::swap(BasicHere, BasicBelow);
        std::swap(EmptyHere, EmptyBelow);
    }
}
