// Land despeckle, smoothing and line drawing.
#include "terrain/land_lines.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/bit_rows.h"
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

namespace {

// The cells of a stroke: every point of the circle (the disc walk's points and their mirror
// images) carried to every cell of the segment's walk. Carrying each point one by one writes
// most cells many times; here the stroke is worked out line by line instead (rows for a flat
// segment, columns for a steep one, so that the walk crosses few lines) from the circle's runs
// on each line offset and the walk's run on each line it crosses, and each cell of the stroke
// is written once. Every cell ends as Value, and a cell counts when its word differed, as in the
// point by point sweep.
struct TRun {
    int32_t Lo, Hi;
};
std::vector<uint64_t> StrokeRingBits;  // the circle: line offset O (O + R) as bits of offsets -R .. R
std::vector<TRun> StrokeRingRuns;      // the circle's runs, line offset by line offset
std::vector<int32_t> StrokeRingStart;  // where line offset O's runs start in StrokeRingRuns (O + R)
std::vector<TRun> StrokeDisc;          // each line offset: the circle and what it encloses
std::vector<TRun> StrokeInside;        // each line offset: what the circle encloses (maybe empty)
bool StrokeRingSimple = false;         // every line of the circle is one or two runs
std::vector<TRun> StrokeWalk;          // the walk's run on each line it crosses
// A steep stroke's two runs on each column it covers (rows, clipped to the land; Lo > Hi:
// none), written after all of them are known.
struct TColumnRuns {
    TRun A, B;
};
std::vector<TColumnRuns> StrokeColumns;

int32_t StrokeRingRadius = -1;  // the circle the ring arrays hold

// The circle of the disc walk of Radius (at least 0) as runs per line offset. The circle is the
// same along rows and along columns: with every point it holds the point with swapped axes.
void BuildStrokeRing(int32_t Radius) {
    if (Radius == StrokeRingRadius) return;  // the strokes of a drawing share their width
    StrokeRingRadius = Radius;
    const int64_t Side = 2 * int64_t(Radius) + 1, Words = (Side + 63) / 64;
    StrokeRingBits.assign(static_cast<size_t>(Side * Words), 0);
    auto Put = [&](int32_t Along, int32_t Offset) {
        uint64_t& W = StrokeRingBits[static_cast<size_t>((Offset + Radius) * Words + (Along + Radius) / 64)];
        W |= uint64_t(1) << ((Along + Radius) % 64);
    };
    WalkDisc(Radius, [&](int32_t DX, int32_t DY) {
        for (const int32_t A : {DX, -DX})
            for (const int32_t B : {DY, -DY}) {
                Put(A, B);
                Put(B, A);
            }
    });
    StrokeRingRuns.clear();
    StrokeRingStart.assign(static_cast<size_t>(Side + 1), 0);
    for (int64_t O = 0; O < Side; ++O) {
        StrokeRingStart[static_cast<size_t>(O)] = static_cast<int32_t>(StrokeRingRuns.size());
        const uint64_t* Line = StrokeRingBits.data() + O * Words;
        for (int64_t A = 0; A < Side;) {
            if (!((Line[A / 64] >> (A % 64)) & 1)) {
                ++A;
                continue;
            }
            const int64_t Start = A;
            while (A < Side && ((Line[A / 64] >> (A % 64)) & 1)) ++A;
            StrokeRingRuns.push_back(TRun{int32_t(Start - Radius), int32_t(A - 1 - Radius)});
        }
    }
    StrokeRingStart[static_cast<size_t>(Side)] = static_cast<int32_t>(StrokeRingRuns.size());
    // The disc and the inside, line by line, from the one or two runs of each line.
    StrokeRingSimple = true;
    StrokeDisc.resize(static_cast<size_t>(Side));
    StrokeInside.resize(static_cast<size_t>(Side));
    for (int64_t O = 0; O < Side; ++O) {
        const TRun* First = StrokeRingRuns.data() + StrokeRingStart[static_cast<size_t>(O)];
        const int32_t Runs = StrokeRingStart[static_cast<size_t>(O + 1)] - StrokeRingStart[static_cast<size_t>(O)];
        if (Runs < 1 || Runs > 2) {
            StrokeRingSimple = false;
            continue;
        }
        const TRun Last = First[Runs - 1];
        StrokeDisc[static_cast<size_t>(O)] = TRun{First->Lo, Last.Hi};
        StrokeInside[static_cast<size_t>(O)] = Runs == 2 ? TRun{First->Hi + 1, Last.Lo - 1} : TRun{1, 0};
    }
}

// Writes Value into the cells From … To of row V (clipped to the land) and returns how many
// differed.
uint32_t WriteStrokeRow(int32_t V, int64_t From, int64_t To, uint16_t Value) {
    From = std::max<int64_t>(From, 0);
    To = std::min<int64_t>(To, LAND_WIDTH - 1);
    if (From > To) return 0;
    uint32_t Count = 0;
    uint16_t* Row = LandCollision[V];
    for (int64_t U = From; U <= To; U += 64) {
        const int32_t N = static_cast<int32_t>(std::min<int64_t>(64, To - U + 1));
        const uint64_t Inside = N == 64 ? ~uint64_t(0) : (uint64_t(1) << N) - 1;
        Count += static_cast<uint32_t>(CountBits(~MaskOfEqual(Row + U, N, Value) & Inside));
    }
    FillWords(Row + From, static_cast<size_t>(To - From + 1), Value);
    return Count;
}

// Writes Value into the runs of the columns First, First + 1 … (StrokeColumns from First on)
// and returns how many cells differed. A column's cells lie a whole row apart, a distance the
// caches hold few lines of, so the columns are written 32 at a time (a cache line of each row)
// row by row, instead of column after column.
uint32_t WriteStrokeColumns(int32_t First, int32_t Count, uint16_t Value) {
    uint32_t Changed = 0;
    const TColumnRuns* Columns = StrokeColumns.data();
    for (int32_t B0 = 0; B0 < Count;) {
        const int32_t B1 = std::min(Count, B0 + 32 - ((First + B0) & 31));
        int32_t Top = INT32_MAX, Bottom = INT32_MIN;
        for (int32_t I = B0; I < B1; ++I)
            for (const TRun& R : {Columns[I].A, Columns[I].B})
                if (R.Lo <= R.Hi) {
                    Top = std::min(Top, R.Lo);
                    Bottom = std::max(Bottom, R.Hi);
                }
        for (int32_t U = Top; U <= Bottom; ++U) {
            uint16_t* Row = LandCollision[U] + First;
            for (int32_t I = B0; I < B1; ++I) {
                const TColumnRuns& C = Columns[I];
                if ((C.A.Lo <= U && U <= C.A.Hi) || (C.B.Lo <= U && U <= C.B.Hi)) {
                    Changed += Row[I] != Value;
                    Row[I] = Value;
                }
            }
        }
        B0 = B1;
    }
    return Changed;
}

}  // namespace

uint32_t DrawLandStroke(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Radius, uint16_t Value) {
    if (Radius < 0) return 0;  // the disc walk has no points
    BuildStrokeRing(Radius);
    uint32_t Count = 0;
    if (!StrokeRingSimple) {
        // The disc walk's circles have one or two runs on every line at every radius up to
        // 1000, well past the widest stroke; another circle is carried point by point.
        WalkDisc(Radius, [&](int32_t DX, int32_t DY) { Count += SweepCircleAlongLine(X1, Y1, X2, Y2, DX, DY, Value); });
        return Count;
    }
    // The walk of SweepCircleAlongLine: every cell it stands on, as runs along the lines.
    const bool Flat = std::abs(X2 - X1) >= std::abs(Y2 - Y1);
    const int32_t V1 = Flat ? Y1 : X1, V2 = Flat ? Y2 : X2;
    const int32_t VMin = std::min(V1, V2), VMax = std::max(V1, V2);
    StrokeWalk.assign(static_cast<size_t>(VMax - VMin + 1), TRun{INT32_MAX, INT32_MIN});
    auto Stand = [&](int32_t X, int32_t Y) {
        const int32_t U = Flat ? X : Y;
        TRun& Run = StrokeWalk[static_cast<size_t>((Flat ? Y : X) - VMin)];
        Run.Lo = std::min(Run.Lo, U);
        Run.Hi = std::max(Run.Hi, U);
    };
    {
        const int32_t GX = std::abs(X2 - X1), SX = Sign(X2 - X1);
        const int32_t GY = std::abs(Y2 - Y1), SY = Sign(Y2 - Y1);
        const int32_t N = std::max(GX, GY);
        int32_t EX = 0, EY = 0, X = X1, Y = Y1;
        for (int32_t I = 0; I <= N; ++I) {
            bool Moved = false;
            if (EX + GX > N) {
                X += SX;
                Stand(X, Y);
                EX += GX - N;
                Moved = true;
            } else {
                EX += GX;
            }
            if (EY + GY > N) {
                Y += SY;
                Stand(X, Y);
                EY += GY - N;
                Moved = true;
            } else {
                EY += GY;
            }
            if (!Moved) Stand(X, Y);
        }
    }
    const int32_t Lines = Flat ? LAND_HEIGHT : LAND_WIDTH;
    const TRun* Walks = StrokeWalk.data();
    // A walk that reaches a cell of the circle around a cell is in the disc around it and not
    // wholly inside the circle; a walk in the disc and not wholly inside it crosses the
    // circle, since an 8-connected closed curve cannot be passed by 4-connected steps. So on
    // each line the stroke is the disc carried along the walk (one run: the walk's runs on
    // neighbouring lines meet) less the cells whose circle holds the whole walk (one run,
    // only while the walk crosses fewer lines than the circle).
    const TRun* Disc = StrokeDisc.data() + Radius;
    const TRun* Inside = StrokeInside.data() + Radius;
    const int32_t VFirst = std::max(VMin - Radius, 0), VLast = std::min(VMax + Radius, Lines - 1);
    if (!Flat) StrokeColumns.resize(static_cast<size_t>(std::max(VLast - VFirst + 1, 0)));
    // Line V's cells From … To: written at once along a row, kept for later on a column.
    auto Write = [&](int32_t V, int64_t From, int64_t To, TRun& Kept) {
        if (Flat) {
            Count += WriteStrokeRow(V, From, To, Value);
            return;
        }
        From = std::max<int64_t>(From, 0);
        To = std::min<int64_t>(To, LAND_HEIGHT - 1);
        Kept = From <= To ? TRun{int32_t(From), int32_t(To)} : TRun{1, 0};
    };
    for (int32_t V = VFirst; V <= VLast; ++V) {
        int64_t Lo = INT64_MAX, Hi = INT64_MIN;
        for (int32_t P = std::max(VMin, V - Radius); P <= std::min(VMax, V + Radius); ++P) {
            const TRun Walk = Walks[P - VMin], Part = Disc[V - P];
            Lo = std::min<int64_t>(Lo, int64_t(Walk.Lo) + Part.Lo);
            Hi = std::max<int64_t>(Hi, int64_t(Walk.Hi) + Part.Hi);
        }
        int64_t HoleLo = 1, HoleHi = 0;
        if (VMin >= V - Radius && VMax <= V + Radius) {
            HoleLo = INT64_MIN;
            HoleHi = INT64_MAX;
            for (int32_t P = VMin; P <= VMax && HoleLo <= HoleHi; ++P) {
                const TRun Walk = Walks[P - VMin], Part = Inside[V - P];
                if (Part.Lo > Part.Hi) {
                    HoleLo = 1;
                    HoleHi = 0;
                    break;
                }
                HoleLo = std::max<int64_t>(HoleLo, int64_t(Walk.Hi) + Part.Lo);
                HoleHi = std::min<int64_t>(HoleHi, int64_t(Walk.Lo) + Part.Hi);
            }
        }
        TColumnRuns Runs{TRun{1, 0}, TRun{1, 0}};
        if (HoleLo > HoleHi) {
            Write(V, Lo, Hi, Runs.A);
        } else {
            Write(V, Lo, std::min(Hi, HoleLo - 1), Runs.A);
            Write(V, std::max(Lo, HoleHi + 1), Hi, Runs.B);
        }
        if (!Flat) StrokeColumns[static_cast<size_t>(V - VFirst)] = Runs;
    }
    if (!Flat && VFirst <= VLast) Count += WriteStrokeColumns(VFirst, VLast - VFirst + 1, Value);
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
