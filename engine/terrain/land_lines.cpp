// Land despeckle, smoothing and line drawing.
#include "terrain/land_lines.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/flags.h"
#include "core/log.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_paint.h"
#include "terrain/land_tiles.h"

namespace {

uint32_t AlphaOf(uint32_t C) {
    return C >> 24;
}
int32_t Sign(int32_t V) {
    return (V > 0) - (V < 0);
}

bool IsDamaged(int32_t X, int32_t Y) {
    return IsLandCell(X, Y) && (LandCollision[Y][X] & lfDamaged);
}

// Mixes Num/4 of Over into 4-Num quarters of C, per channel.
uint32_t MixQuarters(uint32_t C, uint32_t Over, uint32_t Num) {
    uint32_t R = 0;
    for (int Shift = 0; Shift <= 24; Shift += 8) {
        const uint32_t A = (C >> Shift) & 0xFF, B = (Over >> Shift) & 0xFF;
        R |= ((A * (4 - Num) + B * Num) / 4) << Shift;
    }
    return R;
}

// False when RemoveLooseLandCell can neither remove the cell nor change its colour: solid land
// that is not removable rim, or an empty word under a transparent colour. Most cells of a chunk
// are one of these, so the sweep tests them inline.
inline bool MayComeLoose(uint16_t Word, uint32_t Color) {
    return Word > 255 ? (Word & (lfDamaged | lfIndestructible)) == lfDamaged : AlphaOf(Color) != 0;
}

// Per chunk: whether its last sweep saw any rim (damaged) cell.
std::vector<uint8_t> ChunkHasRim;

// A chunk's 32 rows lie far apart in memory, which the hardware does not foresee: the sweeps ask
// for the next chunk of a row while they work on the current one.
void PrefetchChunk(int32_t I, int32_t J, bool WithColours) {
    const int32_t X0 = J * LandChunkSize, Y0 = I * LandChunkSize;
    for (int32_t Y = Y0; Y < Y0 + LandChunkSize; ++Y) {
        __builtin_prefetch(LandCollision[Y] + X0);
        if (!WithColours) continue;
        const uint32_t* Colors = LandColors[Y >> LandColorShift] + (X0 >> LandColorShift);
        __builtin_prefetch(Colors);
        __builtin_prefetch(Colors + 16);
    }
}

// Removes the loose cells of chunk (I, J) until none is left, tagging neighbour chunks whose
// cells may have come loose. True when a neighbour was tagged.
// HasRim is left true when the chunk's last scan saw a damaged cell. That scan changed nothing,
// and the sweep only ever removes cells, so a chunk without rim then has none to smooth either.
bool SweepChunk(int32_t I, int32_t J, bool& Removed, bool& HasRim) {
    const int32_t Rows = LandDirtyChunks.Height, Cols = LandDirtyChunks.Width;
    const int32_t X0 = J * LandChunkSize, Y0 = I * LandChunkSize;
    bool TaggedNeighbour = false;
    bool Changed;
    const int32_t Shift = LandColorShift;
    if (J + 1 < Cols) PrefetchChunk(I, J + 1, true);
    do {
        Changed = false;
        uint32_t WordBits = 0;
        for (int32_t Y = Y0; Y < Y0 + LandChunkSize; ++Y) {
            const uint16_t* Words = LandCollision[Y];
            const uint32_t* Colors = LandColors[Y >> Shift];
            for (int32_t X = X0; X < X0 + LandChunkSize; ++X) {
                WordBits |= Words[X];
                if (!MayComeLoose(Words[X], Colors[X >> Shift])) continue;
                if (!RemoveLooseLandCell(X, Y)) continue;
                Changed = true;
                Removed = true;
                if (Y == Y0 && I > 0) {
                    LandDirtyChunks[I - 1][J] = 1;
                    TaggedNeighbour = true;
                } else if (Y == Y0 + LandChunkSize - 1 && I < Rows - 1) {
                    LandDirtyChunks[I + 1][J] = 1;
                    TaggedNeighbour = true;
                }
                if (X == X0 && J > 0) {
                    LandDirtyChunks[I][J - 1] = 1;
                    TaggedNeighbour = true;
                } else if (X == X0 + LandChunkSize - 1 && J < Cols - 1) {
                    LandDirtyChunks[I][J + 1] = 1;
                    TaggedNeighbour = true;
                }
            }
        }
        HasRim = (WordBits & lfDamaged) != 0;
    } while (Changed);
    return TaggedNeighbour;
}

}  // namespace

uint32_t BackgroundTexturePixel(int32_t X, int32_t Y) {
    const SDL_Surface* S = LandBackSurface;
    if (S == nullptr || S->w <= 0 || S->h <= 0) return 0;
    const uint32_t* Pixels = static_cast<const uint32_t*>(S->pixels);
    return Pixels[static_cast<size_t>(Y % S->h) * static_cast<size_t>(S->w) + static_cast<size_t>(X % S->w)];
}

bool RemoveLooseLandCell(int32_t X, int32_t Y) {
    uint16_t& Word = LandCollision[Y][X];
    const int32_t CX = X >> LandColorShift, CY = Y >> LandColorShift;
    uint32_t& Color = LandColors[CY][CX];
    const bool ColourOnly = Word < 256 && AlphaOf(Color) != 0;
    if (!(((Word & lfDamaged) && !(Word & lfIndestructible)) || ColourOnly)) return false;

    int32_t Neighbours = 0;
    if (ColourOnly) {
        const int32_t W = LandColors.Width, H = LandColors.Height;
        for (int32_t DY = -1; DY <= 1; ++DY)
            for (int32_t DX = -1; DX <= 1; ++DX) {
                const int32_t NX = CX + DX, NY = CY + DY;
                if ((DX || DY) && NX >= 0 && NX < W && NY >= 0 && NY < H && AlphaOf(LandColors[NY][NX]) != 0)
                    ++Neighbours;
            }
    } else {
        for (int32_t DY = -1; DY <= 1; ++DY)
            for (int32_t DX = -1; DX <= 1; ++DX)
                if ((DX || DY) && IsLandCell(X + DX, Y + DY) && LandCollision[Y + DY][X + DX] > 255) ++Neighbours;
    }
    if (Neighbours >= 4) return false;

    if (!(Word & lfBasic) || NoLandBackground)
        Color &= 0x00FFFFFFu;
    else
        Color = BackgroundTexturePixel(X, Y);
    if (ColourOnly) return false;
    Word = 0;
    return true;
}

void SmoothDamagedCell(int32_t X, int32_t Y) {
    // Colour cells are land cells only at full resolution.
    if (LandColorShift != 0 || !(LandCollision[Y][X] & lfDamaged)) return;
    if (!(TopY + 1 < Y && Y < LAND_HEIGHT - 2 && LeftX + 1 < X && X < RightX - 1)) return;
    uint32_t Sum[4] = {0, 0, 0, 0};
    int32_t Undamaged = 0;
    for (int32_t Y1 = Y - 1; Y1 <= Y + 1; ++Y1)
        for (int32_t X1 = X - 1; X1 <= X + 1; ++X1) {
            if (LandCollision[Y1][X1] & lfDamaged) continue;
            ++Undamaged;
            const uint32_t C = LandColors[Y1][X1];
            for (int K = 0; K < 4; ++K) Sum[K] += (C >> (8 * K)) & 0xFF;
        }
    const int32_t N = 8 - Undamaged;
    if (N <= 0) return;
    // Each damaged neighbour counts as one border-coloured sample; the block always has eight.
    const uint32_t Border[4] = {uint32_t(BorderRed & 0xFF), uint32_t(BorderGreen & 0xFF), uint32_t(BorderBlue & 0xFF),
                                255};
    uint32_t C = 0;
    for (int K = 0; K < 4; ++K) C |= std::min<uint32_t>((Sum[K] + uint32_t(N) * Border[K]) / 8, 255) << (8 * K);
    LandColors[Y][X] = C;
}

bool CleanDirtyLandChunks() {
    bool Removed = false;
    const size_t TagCount = LandDirtyChunks.Cells.size();
    if (TagCount == 0 || std::memchr(LandDirtyChunks.Cells.data(), 1, TagCount) == nullptr) return false;
    const int32_t Rows = LandDirtyChunks.Height, Cols = LandDirtyChunks.Width;
    // Sized with the land, so a sweep during the game allocates nothing.
    if (ChunkHasRim.size() != TagCount) ChunkHasRim.assign(TagCount, 1);
    bool AnotherPass;
    do {
        AnotherPass = false;
        for (int32_t I = 0; I < Rows; ++I)
            for (int32_t J = 0; J < Cols; ++J)
                if (LandDirtyChunks[I][J] == 1) {
                    bool HasRim = true;
                    if (SweepChunk(I, J, Removed, HasRim)) AnotherPass = true;
                    ChunkHasRim[static_cast<size_t>(I) * static_cast<size_t>(Cols) + static_cast<size_t>(J)] = HasRim;
                }
    } while (AnotherPass);

    if (!(QualityFlags & rqHalfColourMap))
        for (int32_t I = 0; I < Rows; ++I)
            for (int32_t J = 0; J < Cols; ++J) {
                if (LandDirtyChunks[I][J] == 0 ||
                    !ChunkHasRim[static_cast<size_t>(I) * static_cast<size_t>(Cols) + static_cast<size_t>(J)])
                    continue;
                if (J + 1 < Cols) PrefetchChunk(I, J + 1, false);
                for (int32_t Y = I * LandChunkSize; Y < (I + 1) * LandChunkSize; ++Y) {
                    const uint16_t* Words = LandCollision[Y];
                    for (int32_t X = J * LandChunkSize; X < (J + 1) * LandChunkSize; ++X)
                        if (Words[X] & lfDamaged) SmoothDamagedCell(X, Y);
                }
            }

    for (int32_t I = 0; I < Rows; ++I)
        for (int32_t J = 0; J < Cols; ++J) {
            if (LandDirtyChunks[I][J] == 0) continue;
            LandDirtyChunks[I][J] = 0;
            UpdateLandTexture(J * LandChunkSize, LandChunkSize, I * LandChunkSize, LandChunkSize, false);
        }
    return Removed;
}

void DrawLandLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Value) {
    const int32_t AX = std::abs(X2 - X1), SX = Sign(X2 - X1);
    const int32_t AY = std::abs(Y2 - Y1), SY = Sign(Y2 - Y1);
    const int32_t N = std::max(AX, AY);
    int32_t EX = 0, EY = 0, X = X1, Y = Y1;
    for (int32_t I = 0; I <= N; ++I) {
        EX += AX;
        if (EX > N) {
            X += SX;
            EX -= N;
        }
        EY += AY;
        if (EY > N) {
            Y += SY;
            EY -= N;
        }
        if (IsLandCell(X, Y)) LandCollision[Y][X] = Value;
    }
}

uint32_t SetCirclePoints(int32_t X, int32_t Y, int32_t DX, int32_t DY, uint16_t Value) {
    const int32_t Points[8][2] = {{X + DX, Y + DY}, {X + DX, Y - DY}, {X - DX, Y + DY}, {X - DX, Y - DY},
                                  {X + DY, Y + DX}, {X + DY, Y - DX}, {X - DY, Y + DX}, {X - DY, Y - DX}};
    uint32_t Count = 0;
    for (const auto& P : Points) {
        if (!IsLandCell(P[0], P[1])) continue;
        uint16_t& Word = LandCollision[P[1]][P[0]];
        if (Word == Value) continue;
        Word = Value;
        ++Count;
    }
    return Count;
}

uint32_t SweepCircleAlongLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t DX, int32_t DY, uint16_t Value) {
    const int32_t GX = std::abs(X2 - X1), SX = Sign(X2 - X1);
    const int32_t GY = std::abs(Y2 - Y1), SY = Sign(Y2 - Y1);
    const int32_t N = std::max(GX, GY);
    int32_t EX = 0, EY = 0, X = X1, Y = Y1;
    uint32_t Count = 0;
    for (int32_t I = 0; I <= N; ++I) {
        bool Moved = false;
        if (EX + GX > N) {
            X += SX;
            Count += SetCirclePoints(X, Y, DX, DY, Value);
            EX += GX - N;
            Moved = true;
        } else {
            EX += GX;
        }
        if (EY + GY > N) {
            Y += SY;
            Count += SetCirclePoints(X, Y, DX, DY, Value);
            EY += GY - N;
            Moved = true;
        } else {
            EY += GY;
        }
        if (!Moved) Count += SetCirclePoints(X, Y, DX, DY, Value);
    }
    return Count;
}

uint32_t DrawLandStroke(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Radius, uint16_t Value) {
    uint32_t Count = 0;
    WalkDisc(Radius, [&](int32_t DX, int32_t DY) { Count += SweepCircleAlongLine(X1, Y1, X2, Y2, DX, DY, Value); });
    return Count;
}

void SmoothLandCell(int32_t X, int32_t Y) {
    if (LandColorShift != 0) return;
    if (!(TopY + 1 < Y && Y < LAND_HEIGHT - 2 && LeftX + 1 < X && X < RightX - 1)) return;
    const uint16_t Word = LandCollision[Y][X];
    uint32_t& Color = LandColors[Y][X];
    const bool OpaqueBasic = (Word & lfBasic) && !(Word & lfDamaged) && AlphaOf(Color) == 255;
    if (Word != 0 && !OpaqueBasic) return;
    const bool L = IsDamaged(X - 1, Y), R = IsDamaged(X + 1, Y);
    const bool U = IsDamaged(X, Y - 1), D = IsDamaged(X, Y + 1);
    uint32_t Quarters = 0;
    if ((L || R) && (U || D))
        Quarters = 2;  // a corner of rim: half border colour
    else if (!(L || R || U || D) &&
             (IsDamaged(X - 1, Y - 1) || IsDamaged(X + 1, Y - 1) || IsDamaged(X - 1, Y + 1) || IsDamaged(X + 1, Y + 1)))
        Quarters = 1;  // a diagonal step of rim: a quarter
    if (Quarters == 0) return;
    if (AlphaOf(Color) < 10)
        Color = (BorderColorOpaque & 0x00FFFFFFu) | (Quarters == 2 ? 0x80000000u : 0x40000000u);
    else
        Color = MixQuarters(Color, BorderColorOpaque, Quarters);
}

void DumpLandArea(int32_t X, int32_t Y, int32_t R) {
    R = std::clamp(R, 0, 127);
    for (int32_t Y1 = Y - R; Y1 <= Y + R; ++Y1) {
        std::string Line = "Land dump: ";
        for (int32_t X1 = X - R; X1 <= X + R; ++X1) {
            if (X1 == X && Y1 == Y) {
                Line += 'X';
                continue;
            }
            const uint16_t W = IsLandCell(X1, Y1) ? LandCollision[Y1][X1] : 0;
            Line += W > 255 ? 'O' : (W != 0 ? '*' : '.');
        }
        LogLine(Line);
    }
}
