// Theme objects, sprays and girders. Images from data files may have any size, so every stamp
// is clipped to the land. The placement searches keep their candidates in fixed module arrays:
// nothing is allocated while they run.
#include "terrain/theme_objects.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/images.h"
#include "core/log.h"
#include "core/random.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"

namespace {

struct TPlacedRect {
    int32_t X = 0, Y = 0, W = 0, H = 0;
};

// The rectangle that fills the list is stored before the check ends the run.
std::array<TPlacedRect, MaxPlacedRects> PlacedRects;
int32_t PlacedCount = 0;

struct TCandidate {
    int32_t X = 0, Y = 0;
};
std::array<TCandidate, MaxObjectCandidates> ObjectCandidates;
std::array<TCandidate, MaxSprayCandidates> SprayCandidates;

// Column bitmaps of the collision layer for the placement searches: bit Y of a column's words
// says whether cell (X, Y) holds exactly lfBasic (Solid) or exactly 0 (Empty), the two values the
// searches compare outlines with. The searches walk down columns; the land grid puts a whole row
// between two cells of a column, the bitmaps put 64 of them in one word. They are built when a
// search run starts, kept in step with every stamp it makes and dropped when it ends; the
// capacity stays for the next game.
struct TColumnBits {
    bool Live = false;
    int32_t Words = 0;  // words per column
    std::vector<uint64_t> Solid, Empty;
};
TColumnBits ColumnBits;

// Re-reads the cells of the rectangle [X0, X1) x [Y0, Y1), clipped to the land.
void RefreshColumnBits(int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) {
    X0 = std::max<int64_t>(X0, 0);
    Y0 = std::max<int64_t>(Y0, 0);
    X1 = std::min<int64_t>(X1, LAND_WIDTH);
    Y1 = std::min<int64_t>(Y1, LAND_HEIGHT);
    const std::size_t Words = static_cast<std::size_t>(ColumnBits.Words);
    for (int64_t Y = Y0; Y < Y1; ++Y) {
        const uint16_t* Row = LandCollision[int32_t(Y)];
        const std::size_t Word = static_cast<std::size_t>(Y >> 6);
        const uint64_t Bit = uint64_t(1) << (Y & 63);
        for (int64_t X = X0; X < X1; ++X) {
            const std::size_t I = static_cast<std::size_t>(X) * Words + Word;
            const uint16_t V = Row[X];
            ColumnBits.Solid[I] = V == lfBasic ? (ColumnBits.Solid[I] | Bit) : (ColumnBits.Solid[I] & ~Bit);
            ColumnBits.Empty[I] = V == 0 ? (ColumnBits.Empty[I] | Bit) : (ColumnBits.Empty[I] & ~Bit);
        }
    }
}

// The whole land, 64 rows at a time: each row is read once, left to right, into one word per
// column, and the finished words are stored column by column.
void StartColumnBits() {
    ColumnBits.Words = (LAND_HEIGHT + 63) / 64;
    const std::size_t Words = static_cast<std::size_t>(ColumnBits.Words);
    const std::size_t Width = static_cast<std::size_t>(LAND_WIDTH);
    ColumnBits.Solid.resize(Width * Words);
    ColumnBits.Empty.resize(Width * Words);
    static std::vector<uint64_t> SolidWords, EmptyWords;
    SolidWords.resize(Width);
    EmptyWords.resize(Width);
    for (std::size_t W = 0; W < Words; ++W) {
        std::fill(SolidWords.begin(), SolidWords.end(), 0);
        std::fill(EmptyWords.begin(), EmptyWords.end(), 0);
        const int32_t Y0 = int32_t(W * 64), Y1 = std::min<int32_t>(Y0 + 64, LAND_HEIGHT);
        for (int32_t Y = Y0; Y < Y1; ++Y) {
            const uint16_t* Row = LandCollision[Y];
            const unsigned Shift = unsigned(Y - Y0);
            for (std::size_t X = 0; X < Width; ++X) {
                SolidWords[X] |= uint64_t(Row[X] == lfBasic) << Shift;
                EmptyWords[X] |= uint64_t(Row[X] == 0) << Shift;
            }
        }
        for (std::size_t X = 0; X < Width; ++X) {
            ColumnBits.Solid[X * Words + W] = SolidWords[X];
            ColumnBits.Empty[X * Words + W] = EmptyWords[X];
        }
    }
    ColumnBits.Live = true;
}

void StopColumnBits() {
    ColumnBits.Live = false;
}

// Whether every cell of column X from row Y0 to row Y1 (inclusive, inside the land) holds Value
// (lfBasic or 0); true for an empty range.
bool ColumnHolds(int64_t X, int64_t Y0, int64_t Y1, uint16_t Value) {
    if (Y0 > Y1) return true;
    const uint64_t* Col = (Value == 0 ? ColumnBits.Empty : ColumnBits.Solid).data() +
                          static_cast<std::size_t>(X) * static_cast<std::size_t>(ColumnBits.Words);
    const int64_t W0 = Y0 >> 6, W1 = Y1 >> 6;
    const uint64_t First = ~uint64_t(0) << (Y0 & 63);
    const uint64_t Last = ~uint64_t(0) >> (63 - (Y1 & 63));
    if (W0 == W1) return (Col[W0] & First & Last) == (First & Last);
    if ((Col[W0] & First) != First || (Col[W1] & Last) != Last) return false;
    for (int64_t W = W0 + 1; W < W1; ++W)
        if (Col[W] != ~uint64_t(0)) return false;
    return true;
}

// Whether every cell of row Y from column X0 to column X1 (inclusive, inside the land) holds
// Value; true for an empty range. Without an early exit the loop runs on whole vectors.
bool RowHolds(int64_t Y, int64_t X0, int64_t X1, uint16_t Value) {
    const uint16_t* Row = LandCollision[int32_t(Y)];
    uint16_t Differ = 0;
    for (int64_t X = X0; X <= X1; ++X) Differ |= uint16_t(Row[X] ^ Value);
    return Differ == 0;
}

// 64 cells of column X from row Y0 down as bits (bit K for row Y0 + K); cells outside the land
// hold nothing.
uint64_t ColumnWord(int64_t X, int64_t Y0, uint16_t Value) {
    if (X < 0 || X >= LAND_WIDTH || Y0 >= LAND_HEIGHT || Y0 <= -64) return 0;
    const uint64_t* Col = (Value == 0 ? ColumnBits.Empty : ColumnBits.Solid).data() +
                          static_cast<std::size_t>(X) * static_cast<std::size_t>(ColumnBits.Words);
    const int64_t W = Y0 >> 6;  // floor, also for negative rows
    const unsigned Off = unsigned(Y0 & 63);
    auto Word = [&](int64_t I) { return I < 0 || I >= ColumnBits.Words ? uint64_t(0) : Col[I]; };
    const uint64_t Lo = Word(W) >> Off;
    return Off == 0 ? Lo : Lo | (Word(W + 1) << (64 - Off));
}

bool CellHoldsBits(int64_t X, int64_t Y, uint16_t Value) {
    const uint64_t* Bits = (Value == 0 ? ColumnBits.Empty : ColumnBits.Solid).data();
    return (Bits[static_cast<std::size_t>(X) * static_cast<std::size_t>(ColumnBits.Words) +
                 static_cast<std::size_t>(Y >> 6)] >>
            (Y & 63)) &
           1;
}

inline uint32_t Pixel(const SDL_Surface* S, int32_t X, int32_t Y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + Y * S->pitch)[X];
}

inline uint32_t Channel(uint32_t C, int Shift) {
    return (C >> Shift) & 0xFF;
}

// Opaque land in front of an image pixel P: the land colour T laid over P.
uint32_t LandOverImage(uint32_t T, uint32_t P) {
    const uint32_t Ta = T >> 24, Pa = P >> 24;
    uint32_t Out = 0;
    for (int Shift = 0; Shift < 24; Shift += 8)
        Out |= (((255 - Ta) * Channel(P, Shift) + Ta * Channel(T, Shift)) / 255) << Shift;
    return Out | (((Pa * 255 + (255 - Pa) * Ta) / 255) << 24);
}

// An overlay pixel P laid over the land colour Q.
uint32_t OverlayOverLand(uint32_t Q, uint32_t P) {
    const uint32_t Qa = Q >> 24, Pa = P >> 24;
    uint32_t Out = 0;
    for (int Shift = 0; Shift < 24; Shift += 8)
        Out |= (((255 - Pa) * Channel(Q, Shift) + Pa * Channel(P, Shift)) / 255) << Shift;
    return Out | (((Qa * 255 + (255 - Qa) * Pa) / 255) << 24);
}

void BlendImagePixelIntoLand(int32_t X, int32_t Y, uint32_t P) {
    uint32_t& T = LandColorAt(X, Y);
    if ((P >> 24) > 0 && (T >> 24) < 255) T = (T >> 24) > 0 ? LandOverImage(T, P) : P;
}

// Collision word from a mask pixel, or Word itself for colour mixes that mean nothing.
uint16_t WordFromMask(uint32_t M, uint16_t Word) {
    const uint32_t R = M & 0xFF, G = (M >> 8) & 0xFF, B = (M >> 16) & 0xFF, A = M >> 24;
    if (A == 0) return 0;
    if (R && G && B) return lfObject;
    if (!R && !G && !B) {
        NoLandBackground = false;
        return lfBasic;
    }
    if (R && !G && !B) return lfIndestructible;
    if (!R && !G && B) return lfObject | lfIce;
    if (!R && G && !B) return lfObject | lfBouncy;
    return Word;
}

// Lock and depth checks shared by the stamps; true when the stamp may go on.
bool StampReady(SDL_Surface* Image, const TSurfaceLock& Lock, const char* DepthMessage) {
    if (!EnsureSDL(Lock.Ok(), "SDL_LockSurface")) return false;
    if (!Ensure(Image->format->BytesPerPixel == 4, DepthMessage)) return false;
    return true;
}

// The part of an image of W x H placed at (X, Y) that lies inside the land: columns C0 .. C1 - 1
// and rows R0 .. R1 - 1 of the image.
struct TClip {
    int32_t C0, C1, R0, R1;
};
TClip ClipToLand(int32_t X, int32_t Y, int32_t W, int32_t H) {
    TClip C;
    C.C0 = static_cast<int32_t>(std::clamp<int64_t>(-int64_t(X), 0, W));
    C.C1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t(LAND_WIDTH) - X, 0, W));
    C.R0 = static_cast<int32_t>(std::clamp<int64_t>(-int64_t(Y), 0, H));
    C.R1 = static_cast<int32_t>(std::clamp<int64_t>(int64_t(LAND_HEIGHT) - Y, 0, H));
    return C;
}

bool RectInsideLand(int64_t X, int64_t Y, int64_t W, int64_t H) {
    return X >= 0 && Y >= 0 && X + W <= LAND_WIDTH && Y + H <= LAND_HEIGHT;
}

inline bool CellHolds(int64_t X, int64_t Y, uint16_t Value) {
    return X >= 0 && Y >= 0 && X < LAND_WIDTH && Y < LAND_HEIGHT && LandCollision[int32_t(Y)][int32_t(X)] == Value;
}

inline bool CellTouches(int32_t X, int32_t Y, uint16_t Bits) {
    return (LandCollision[Y][X] & Bits) != 0;
}

// MaxCount scaled by the map's hedgehog limit (unsigned arithmetic), at least 1.
int32_t ScaledCount(int32_t MaxCount) {
    const uint32_t N = (static_cast<uint32_t>(MaxCount) * MapHogLimit) / 18u;
    return static_cast<int32_t>(std::max<uint32_t>(N, 1));
}

// Passes over the entries from a random start, each placing at most one, until a pass places
// nothing.
template <typename TTry, typename TMaxCount>
void ScatterPasses(int32_t Count, TTry&& TryEntry, TMaxCount&& MaxCountOf) {
    bool Placed;
    do {
        const int32_t S = static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(Count)));
        Placed = false;
        for (int32_t J = 0; J < Count; ++J) {
            const int32_t K = (J + S) % Count;
            if (MaxCountOf(K) != 0 && !Placed) Placed = TryEntry(K);
        }
    } while (Placed && NoFatalError);
}

}  // namespace

void BlitImageToLand(int32_t X, int32_t Y, int32_t FrameWidth, SDL_Surface* Image, uint16_t LandFlags, bool Flip) {
    ConsoleWrite("Generating collision info... ");
    if (!Ensure(Image != nullptr, "Land object should be 32bit")) return;
    {
        TSurfaceLock Lock(Image);
        if (!StampReady(Image, Lock, "Land object should be 32bit")) return;
        const int32_t W = FrameWidth == 0 ? Image->w : std::min(FrameWidth, Image->w);
        const TClip Clip = ClipToLand(X, Y, W, Image->h);
        for (int32_t R = Clip.R0; R < Clip.R1; ++R)
            for (int32_t C = Clip.C0; C < Clip.C1; ++C) {
                const uint32_t P = Pixel(Image, Flip ? Image->w - 1 - C : C, R);
                if ((P >> 24) == 0) continue;
                BlendImagePixelIntoLand(X + C, Y + R, P);
                uint16_t& Word = LandCollision[Y + R][X + C];
                if (Word <= 255) Word = LandFlags | lfObject;
            }
    }
    ConsoleWriteLine("ok");
}

void BlitImageToLandMasked(int32_t X, int32_t Y, SDL_Surface* Image, SDL_Surface* Mask) {
    ConsoleWrite("Generating collision info... ");
    if (!Ensure(Image != nullptr && Mask != nullptr, "Land object should be 32bit")) return;
    {
        TSurfaceLock Lock(Image), MaskLock(Mask);
        if (!StampReady(Image, Lock, "Land object should be 32bit")) return;
        if (!StampReady(Mask, MaskLock, "Land object should be 32bit")) return;
        const TClip Clip = ClipToLand(X, Y, Image->w, Image->h);
        for (int32_t R = Clip.R0; R < Clip.R1; ++R)
            for (int32_t C = Clip.C0; C < Clip.C1; ++C) {
                const uint32_t P = Pixel(Image, C, R);
                BlendImagePixelIntoLand(X + C, Y + R, P);
                uint16_t& Word = LandCollision[Y + R][X + C];
                // Land that is not object land stays; a mask smaller than its image leaves the
                // rest of the collision alone.
                if ((Word >= 256 && !(Word & lfObject)) || C >= Mask->w || R >= Mask->h) continue;
                Word = WordFromMask(Pixel(Mask, C, R), Word);
            }
    }
    ConsoleWriteLine("ok");
}

void BlitOverlayToLand(int32_t X, int32_t Y, SDL_Surface* Image) {
    ConsoleWrite("Generating overlay collision info... ");
    if (!Ensure(Image != nullptr, "Land object overlay should be 32bit")) return;
    {
        TSurfaceLock Lock(Image);
        if (!StampReady(Image, Lock, "Land object overlay should be 32bit")) return;
        const TClip Clip = ClipToLand(X, Y, Image->w, Image->h);
        for (int32_t R = Clip.R0; R < Clip.R1; ++R)
            for (int32_t C = Clip.C0; C < Clip.C1; ++C) {
                const uint32_t P = Pixel(Image, C, R);
                if ((P >> 24) == 0) continue;
                uint32_t& Q = LandColorAt(X + C, Y + R);
                Q = ((P >> 24) < 255 && Q != 0) ? OverlayOverLand(Q, P) : P;
                uint16_t& Word = LandCollision[Y + R][X + C];
                if (Word <= 255) Word = lfObject;
            }
    }
    ConsoleWriteLine("ok");
}

void AddRect(int32_t X, int32_t Y, int32_t W, int32_t H) {
    if (PlacedCount >= MaxPlacedRects) return;  // already reported
    PlacedRects[static_cast<std::size_t>(PlacedCount)] = TPlacedRect{X, Y, W, H};
    ++PlacedCount;
    Ensure(PlacedCount < MaxPlacedRects, "AddRect: overflow");
}

bool RectOverlapsPlaced(int32_t X, int32_t Y, int32_t W, int32_t H) {
    const int32_t N = std::min(PlacedCount, MaxPlacedRects);
    for (int32_t I = 0; I < N; ++I) {
        const TPlacedRect& P = PlacedRects[static_cast<std::size_t>(I)];
        if (int64_t(P.X) < int64_t(X) + W && int64_t(X) < int64_t(P.X) + P.W && int64_t(P.Y) < int64_t(Y) + H &&
            int64_t(Y) < int64_t(P.Y) + P.H)
            return true;
    }
    return false;
}

void ResetPlacedRects() {
    PlacedCount = 0;
}
void FreePlacedRects() {
    PlacedCount = 0;
}
int32_t PlacedRectCount() {
    return PlacedCount;
}

int32_t CountLandInColumn(int32_t X, int32_t Y, int32_t H) {
    if (!IsLandX(X)) return 0;
    const int32_t Y0 = std::max(Y, 0);
    const int32_t Y1 = static_cast<int32_t>(std::min<int64_t>(int64_t(Y) + H, LAND_HEIGHT));
    int32_t N = 0;
    for (int32_t Yy = Y0; Yy < Y1; ++Yy) N += LandCollision[Yy][X] != 0;
    return N;
}

bool CheckRectOutline(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Value) {
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t Rt = L + Rect.W, B = T + Rect.H;
    // With a width of at least 1 the first pair tests all four corners, so an outline reaching
    // outside the land fails there; inside it the cells need no bounds checks. This is the
    // searches' innermost test.
    if (Rect.W >= 1) {
        if (L < 0 || T < 0 || B < 0 || Rt >= LAND_WIDTH || B >= LAND_HEIGHT || T >= LAND_HEIGHT) return false;
        const uint16_t* Top = LandCollision[int32_t(T)];
        const uint16_t* Bottom = LandCollision[int32_t(B)];
        for (int64_t I = L, J = Rt; I <= Rt - Rect.W / 2 - 1; ++I, --J)
            if (Top[I] != Value || Top[J] != Value || Bottom[I] != Value || Bottom[J] != Value) return false;
        for (int64_t I = T + 1, J = B - 1; I <= B - Rect.H / 2 - 1; ++I, --J)
            if (LandCollision[int32_t(I)][L] != Value || LandCollision[int32_t(I)][Rt] != Value ||
                LandCollision[int32_t(J)][L] != Value || LandCollision[int32_t(J)][Rt] != Value)
                return false;
        return true;
    }
    // Pairs from both ends; for an even size the middle column or row is not tested.
    for (int64_t K = 0, I = L, J = Rt; I <= Rt - Rect.W / 2 - 1; ++K, I = L + K, J = Rt - K)
        if (!CellHolds(I, T, Value) || !CellHolds(J, T, Value) || !CellHolds(I, B, Value) || !CellHolds(J, B, Value))
            return false;
    for (int64_t K = 0, I = T + 1, J = B - 1; I <= B - Rect.H / 2 - 1; ++K, I = T + 1 + K, J = B - 1 - K)
        if (!CellHolds(L, I, Value) || !CellHolds(Rt, I, Value) || !CellHolds(L, J, Value) || !CellHolds(Rt, J, Value))
            return false;
    return true;
}

bool RectOutlineTouches(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Bits) {
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t R = L + Rect.W - 1, B = T + Rect.H - 1;
    auto Inside = [](int64_t Cx, int64_t Cy) { return Cx >= 0 && Cy >= 0 && Cx < LAND_WIDTH && Cy < LAND_HEIGHT; };
    if (!Inside(L, T) || !Inside(R, T) || !Inside(L, B) || !Inside(R, B)) return false;
    const int32_t L32 = int32_t(L), T32 = int32_t(T), R32 = int32_t(R), B32 = int32_t(B);
    for (int32_t I = std::min(L32, R32); I <= std::max(L32, R32); ++I)
        if (CellTouches(I, T32, Bits) || CellTouches(I, B32, Bits)) return true;
    for (int32_t I = std::min(T32, B32); I <= std::max(T32, B32); ++I)
        if (CellTouches(L32, I, Bits) || CellTouches(R32, I, Bits)) return true;
    return false;
}

// The four corners of an outline that CheckRectOutline tests first, and its bounds test: most
// positions fail here (inside solid land the outland outline fails, in the air the inland one),
// so checking every rectangle's corners before any whole outline saves walking the outlines
// that pass. An outline of width below 1 has no corners to test.
static bool RectCornersHold(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Value) {
    if (Rect.W < 1) return true;
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t Rt = L + Rect.W, B = T + Rect.H;
    if (L < 0 || T < 0 || B < 0 || Rt >= LAND_WIDTH || B >= LAND_HEIGHT || T >= LAND_HEIGHT) return false;
    if (ColumnBits.Live && (Value == 0 || Value == lfBasic))
        return CellHoldsBits(L, T, Value) && CellHoldsBits(Rt, T, Value) && CellHoldsBits(L, B, Value) &&
               CellHoldsBits(Rt, B, Value);
    const uint16_t* Top = LandCollision[int32_t(T)];
    const uint16_t* Bottom = LandCollision[int32_t(B)];
    return Top[L] == Value && Top[Rt] == Value && Bottom[L] == Value && Bottom[Rt] == Value;
}

// CheckRectOutline's answer for the searches: the same cells (rows T and B from L to Rt, columns
// L and Rt between them, without the middle column or row of an even size), tested as ranges,
// the columns through the column bitmaps while a search run keeps them.
static bool OutlineHolds(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Value) {
    if (!ColumnBits.Live || Rect.W < 1 || (Value != 0 && Value != lfBasic)) return CheckRectOutline(Rect, X, Y, Value);
    const int64_t L = int64_t(X) + Rect.X, T = int64_t(Y) + Rect.Y;
    const int64_t Rt = L + Rect.W, B = T + Rect.H;
    if (L < 0 || T < 0 || B < 0 || Rt >= LAND_WIDTH || B >= LAND_HEIGHT || T >= LAND_HEIGHT) return false;
    // The corners first: they decide almost every position of a search.
    if (!CellHoldsBits(L, T, Value) || !CellHoldsBits(Rt, T, Value) || !CellHoldsBits(L, B, Value) ||
        !CellHoldsBits(Rt, B, Value))
        return false;
    if (Rect.W % 2 == 0) {
        const int64_t MidX = L + Rect.W / 2;
        if (!RowHolds(T, L, MidX - 1, Value) || !RowHolds(T, MidX + 1, Rt, Value) || !RowHolds(B, L, MidX - 1, Value) ||
            !RowHolds(B, MidX + 1, Rt, Value))
            return false;
    } else if (!RowHolds(T, L, Rt, Value) || !RowHolds(B, L, Rt, Value)) {
        return false;
    }
    if (Rect.H >= 2 && Rect.H % 2 == 0) {
        const int64_t MidY = T + Rect.H / 2;
        return ColumnHolds(L, T + 1, MidY - 1, Value) && ColumnHolds(Rt, T + 1, MidY - 1, Value) &&
               ColumnHolds(L, MidY + 1, B - 1, Value) && ColumnHolds(Rt, MidY + 1, B - 1, Value);
    }
    return ColumnHolds(L, T + 1, B - 1, Value) && ColumnHolds(Rt, T + 1, B - 1, Value);
}

// The rows Y0 … Y0 + 63 at which object column X passes RectCornersHold for every inland and
// outland rectangle, as bits (bit K for row Y0 + K), read from the column bitmaps 64 rows at a
// time. A clear bit is a position CheckCanPlaceObject refuses; a set bit still needs the test.
static uint64_t CornerRows(const TThemeObject& Obj, int64_t X, int64_t Y0) {
    uint64_t Rows = ~uint64_t(0);
    auto Corners = [&](const TThemeRect& R, uint16_t Value) {
        if (R.W < 1) return;
        const int64_t L = X + R.X, Rt = L + R.W, T = Y0 + R.Y, B = T + R.H;
        Rows &= ColumnWord(L, T, Value) & ColumnWord(Rt, T, Value) & ColumnWord(L, B, Value) & ColumnWord(Rt, B, Value);
    };
    for (int32_t I = 0; I < Obj.InlandCount && Rows; ++I)
        Corners(Obj.InlandRects[static_cast<std::size_t>(I)], lfBasic);
    for (int32_t I = 0; I < Obj.OutlandCount && Rows; ++I) Corners(Obj.OutlandRects[static_cast<std::size_t>(I)], 0);
    return Rows;
}

bool CheckCanPlaceObject(int32_t X, int32_t Y, const TThemeObject& Obj) {
    // A pure test: its parts are tried cheapest first (the outlines fail at once almost
    // everywhere), which gives the same answer as any other order.
    for (int32_t I = 0; I < Obj.InlandCount; ++I)
        if (!RectCornersHold(Obj.InlandRects[static_cast<std::size_t>(I)], X, Y, lfBasic)) return false;
    for (int32_t I = 0; I < Obj.OutlandCount; ++I)
        if (!RectCornersHold(Obj.OutlandRects[static_cast<std::size_t>(I)], X, Y, 0)) return false;
    for (int32_t I = 0; I < Obj.InlandCount; ++I)
        if (!OutlineHolds(Obj.InlandRects[static_cast<std::size_t>(I)], X, Y, lfBasic)) return false;
    for (int32_t I = 0; I < Obj.OutlandCount; ++I)
        if (!OutlineHolds(Obj.OutlandRects[static_cast<std::size_t>(I)], X, Y, 0)) return false;
    for (int32_t I = 0; I < Obj.OverlayCount; ++I) {
        const TThemeOverlay& O = Obj.Overlays[static_cast<std::size_t>(I)];
        const int64_t OX = int64_t(X) + O.X, OY = int64_t(Y) + O.Y;
        if (!RectInsideLand(OX, OY, O.Width, O.Height)) return false;
        if (RectOverlapsPlaced(int32_t(OX), int32_t(OY), O.Width, O.Height)) return false;
    }
    if (Obj.AnchorCount > 0) {
        bool Anchored = false;
        for (int32_t I = 0; I < Obj.AnchorCount && !Anchored; ++I)
            Anchored = RectOutlineTouches(Obj.AnchorRects[static_cast<std::size_t>(I)], X, Y, lfLandMask);
        if (!Anchored) return false;
    }
    return !RectOverlapsPlaced(X, Y, Obj.Width, Obj.Height);
}

bool TryPutThemeObject(TThemeObject& Obj) {
    if (Obj.MaxCount == 0) return false;
    if (!Obj.Surf) {  // a description read without its images
        Obj.MaxCount = 0;
        return false;
    }
    const bool OnBottom = Obj.InlandCount > 0 && Obj.InlandRects[0].X == 0 && Obj.InlandRects[0].Y == 0 &&
                          Obj.InlandRects[0].W == 0 && Obj.InlandRects[0].H == 0;
    int32_t Count = 0;
    int64_t X = LeftX;
    do {
        int64_t Y = int64_t(TopY) + 32;
        // Rows of this column whose corners hold, for the 64 rows from RowsFrom on.
        int64_t RowsFrom = 0;
        uint64_t Rows = ~uint64_t(0);
        bool RowsKnown = false;
        do {
            if (OnBottom) Y = int64_t(LAND_HEIGHT) - Obj.Height;
            if (ColumnBits.Live && (!RowsKnown || Y < RowsFrom || Y >= RowsFrom + 64)) {
                RowsFrom = Y;
                Rows = CornerRows(Obj, X, Y);
                RowsKnown = true;
            }
            if (!OnBottom && (Rows >> ((Y - RowsFrom) & 63)) == 0) {
                // No row of the block from Y on passes: step past the block as the rows would.
                Y += 3 * ((RowsFrom + 64 - Y + 2) / 3);
                continue;
            }
            if (((Rows >> ((Y - RowsFrom) & 63)) & 1) && CheckCanPlaceObject(int32_t(X), int32_t(Y), Obj)) {
                if (Count < MaxObjectCandidates - 1) {
                    ObjectCandidates[static_cast<std::size_t>(Count++)] = TCandidate{int32_t(X), int32_t(Y)};
                } else {
                    // The list is full: end the search (the column step still draws).
                    X = LAND_WIDTH;
                    Y = LAND_HEIGHT;
                }
            }
            Y += 3;
        } while (Y < int64_t(LAND_HEIGHT) - Obj.Height);
        X += RandomBelow(6) + 3;
    } while (X < int64_t(RightX) - Obj.Width);

    if (Count == 0) {
        Obj.MaxCount = 0;
        return false;
    }
    const TCandidate C = ObjectCandidates[RandomBelow(static_cast<uint32_t>(Count))];
    if (Obj.Mask)
        BlitImageToLandMasked(C.X, C.Y, Obj.Surf, Obj.Mask);
    else
        BlitImageToLand(C.X, C.Y, 0, Obj.Surf, 0, false);
    AddRect(C.X, C.Y, Obj.Width, Obj.Height);
    if (ColumnBits.Live) RefreshColumnBits(C.X, C.Y, int64_t(C.X) + Obj.Surf->w, int64_t(C.Y) + Obj.Surf->h);
    for (int32_t I = 0; I < Obj.OverlayCount; ++I) {
        const TThemeOverlay& O = Obj.Overlays[static_cast<std::size_t>(I)];
        BlitOverlayToLand(C.X + O.X, C.Y + O.Y, O.Surf);
        AddRect(C.X + O.X, C.Y + O.Y, Obj.Width, Obj.Height);
        if (ColumnBits.Live && O.Surf)
            RefreshColumnBits(int64_t(C.X) + O.X, int64_t(C.Y) + O.Y, int64_t(C.X) + O.X + O.Surf->w,
                              int64_t(C.Y) + O.Y + O.Surf->h);
    }
    --Obj.MaxCount;
    return true;
}

void ScatterThemeObjects(TThemeObjects& Objects) {
    if (Objects.Count <= 0) return;
    ConsoleWriteLine("Adding theme objects...");
    const int32_t Count = std::min(Objects.Count, MaxThemeObjects);
    for (int32_t I = 0; I < Count; ++I) {
        TThemeObject& Obj = Objects.Objects[static_cast<std::size_t>(I)];
        Obj.MaxCount = ScaledCount(Obj.MaxCount);
    }
    StartColumnBits();
    ScatterPasses(
        Count, [&](int32_t K) { return TryPutThemeObject(Objects.Objects[static_cast<std::size_t>(K)]); },
        [&](int32_t K) { return Objects.Objects[static_cast<std::size_t>(K)].MaxCount; });
    StopColumnBits();
}

bool TryPutSpray(TThemeSpray& Spray, SDL_Surface* Surface) {
    if (Spray.MaxCount == 0) return false;
    // A spray without its image, or too large for the land, cannot be placed; the random bounds
    // below must stay above zero.
    if (!Spray.Surf || !Surface || int64_t(LAND_WIDTH) - Spray.Width < 1 ||
        int64_t(LAND_HEIGHT) - Spray.Height - 16 < 1) {
        if (Spray.Surf) Warn("Spray image too large for the land, skipped");
        Spray.MaxCount = 0;
        return false;
    }
    const int64_t X0 = RandomBelow(static_cast<uint32_t>(LAND_WIDTH - Spray.Width));
    const int64_t Y0 = RandomBelow(static_cast<uint32_t>(LAND_HEIGHT - Spray.Height - 16));
    const TThemeRect TestRect{0, 0, Spray.Width, Spray.Height + 16};
    // A full candidate list moves the scan here, past every limit, so the current passes end.
    constexpr int64_t PastTheLand = 0xFF000000;

    int32_t Count = 0;
    int64_t X = X0, Y = Y0 + 8;
    int32_t XPass = 0;
    do {
        int32_t YPass = 0;
        do {
            if (X < LAND_WIDTH && Y < LAND_HEIGHT && OutlineHolds(TestRect, int32_t(X), int32_t(Y - 8), lfBasic) &&
                !RectOverlapsPlaced(int32_t(X), int32_t(Y), Spray.Width, Spray.Height)) {
                if (Count < MaxSprayCandidates - 1) {
                    SprayCandidates[static_cast<std::size_t>(Count++)] = TCandidate{int32_t(X), int32_t(Y)};
                } else {
                    X = PastTheLand;
                    Y = PastTheLand;
                }
            }
            Y += 12;
            if (Y >= int64_t(LAND_HEIGHT) - Spray.Height - 8 || (YPass == 1 && Y >= Y0 + 8)) {
                ++YPass;
                Y = 8;
            }
        } while (YPass != 2);
        X += RandomBelow(12) + 12;
        if (X >= int64_t(LAND_WIDTH) - Spray.Width || (XPass == 1 && X >= X0)) {
            ++XPass;
            X = 0;
        }
    } while (XPass != 2);

    if (Count == 0) {
        Spray.MaxCount = 0;
        return false;
    }
    const TCandidate C = SprayCandidates[RandomBelow(static_cast<uint32_t>(Count))];
    BlendSurfaceRect(Spray.Surf, Surface, 0, 0, Spray.Surf->w, Spray.Surf->h, C.X, C.Y);
    AddRect(C.X - 32, C.Y - 32, Spray.Width + 64, Spray.Height + 64);
    --Spray.MaxCount;
    return true;
}

void ScatterSprayObjects(SDL_Surface* Surface, TThemeSprays& Sprays) {
    if (Sprays.Count <= 0) return;
    ConsoleWriteLine("Adding spray objects...");
    const int32_t Count = std::min(Sprays.Count, MaxThemeSprays);
    for (int32_t I = 0; I < Count; ++I) {
        TThemeSpray& Spray = Sprays.Sprays[static_cast<std::size_t>(I)];
        Spray.MaxCount = ScaledCount(Spray.MaxCount);
    }
    // Sprays colour the surface only: the collision layer, and so the bitmaps, stay as built.
    StartColumnBits();
    ScatterPasses(
        Count, [&](int32_t K) { return TryPutSpray(Sprays.Sprays[static_cast<std::size_t>(K)], Surface); },
        [&](int32_t K) { return Sprays.Sprays[static_cast<std::size_t>(K)].MaxCount; });
    StopColumnBits();
}

void ScatterSprays(SDL_Surface* Surface) {
    ResetPlacedRects();
    ScatterSprayObjects(Surface, ThemeSprays);
    FreePlacedRects();
}

bool TryPlaceGirder(int32_t FromX, SDL_Surface*& GirderImage) {
    if (!GirderImage) GirderImage = LoadDataImageAltPath(dpTheme, dpGraphics, "Girder", 0x1E);
    if (!GirderImage || GirderImage->w <= 0) return false;
    const int32_t H = GirderImage->h;
    auto CL = [H](int32_t X, int32_t Y) { return CountLandInColumn(X, Y, H); };

    int32_t X = 0, X1 = 0, C = 0;
    int32_t Y = TopY + 150;
    for (;;) {
        Y += 24;
        X = FromX;
        while (X > LeftX + 150 && CL(X, Y) == 0) X -= 2;
        const int32_t L0 = X;
        do {
            C = CL(X, Y);
            X1 = X;
            X -= 2;
        } while (!(X < LeftX + 100 || C == 0 || C == H || X < L0 - 12));

        if (C == H) {
            X = FromX;
            while (X < RightX - 100 && CL(X, Y) == 0) X += 2;
            const int32_t R0 = X;
            do {
                X += 2;
                C = CL(X, Y);
            } while (!(X >= RightX - 150 || C == 0 || C == H || X > R0 + 12 || X - X1 > 899));
            if (X < RightX - 100 && C == H && X - X1 > 200 && X - X1 < 900 &&
                !RectOverlapsPlaced(X1 - 32, Y - 64, X - X1 + 64, 144))
                break;
        }
        if (Y > LAND_HEIGHT - 125) return false;
    }

    const int32_t ImageW = GirderImage->w;
    for (int32_t D = X1; D < X && NoFatalError; D += ImageW)
        BlitImageToLand(D, Y, std::min(X - D, ImageW), GirderImage, ThemeIce ? lfIce : uint16_t(0), false);
    AddRect(X1 - 8, Y - 32, X - X1 + 16, 80);
    return true;
}

void PlaceGirdersAndObjects() {
    ResetPlacedRects();
    if (MapHasGirders) {
        SDL_Surface* GirderImage = nullptr;
        const int32_t Step = std::max(playWidth / 8, 256);
        int32_t X = LeftX + Step;
        do {
            TryPlaceGirder(X, GirderImage);
            X += Step;
        } while (X <= RightX - Step && NoFatalError);
        if (GirderImage) SDL_FreeSurface(GirderImage);
    }
    if ((GameFlags & gfDisableLandObjects) == 0) ScatterThemeObjects(ThemeObjects);
    DrawLoadingProgress();
    FreePlacedRects();
}

void ReleaseThemeImages(TThemeObjects& Objects, TThemeSprays& Sprays) {
    auto Free = [](SDL_Surface*& S) {
        if (S) SDL_FreeSurface(S);
        S = nullptr;
    };
    for (TThemeObject& Obj : Objects.Objects) {
        Free(Obj.Surf);
        Free(Obj.Mask);
        for (TThemeOverlay& O : Obj.Overlays) Free(O.Surf);
    }
    for (TThemeSpray& Spray : Sprays.Sprays) Free(Spray.Surf);
}

void ReleaseThemeObjectImages() {
    ReleaseThemeImages(ThemeObjects, ThemeSprays);
}
