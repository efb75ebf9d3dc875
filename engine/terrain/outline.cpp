// Outline helpers: flood fill, outline drawing and Bezier smoothing for the land generators.
#include "terrain/outline.h"

#include <algorithm>
#include <bit>

#include "core/bit_rows.h"
#include "core/errors.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_lines.h"

namespace {

// FillLand does not nest, so one stack serves every fill.
TFillSpan FillStack[FillStackSize];
int32_t FillTop = 0;

// The smoother's work copy: a whole outline list is far too big for the stack.
TOutlinePoints SmoothSource;

void AppendPoint(TOutlinePoints& Dest, TPoint P) {
    if (Dest.Count >= OutlinePointsCapacity) return;
    Dest.Points[Dest.Count] = P;
    ++Dest.Count;
}

}  // namespace

void PushFillSpan(int32_t XLeft, int32_t XRight, int32_t Y, int32_t Dir) {
    if (FillTop >= FillStackSize) {
        Fatal("FillLand: stack overflow");
        return;
    }
    const int32_t NY = Y + Dir;
    if (NY < 0 || NY >= LAND_HEIGHT) return;
    FillStack[FillTop] = TFillSpan{XLeft, XRight, NY, Dir};
    ++FillTop;
}

void PopFillSpan(int32_t& XLeft, int32_t& XRight, int32_t& Y, int32_t& Dir) {
    --FillTop;
    const TFillSpan& S = FillStack[FillTop];
    XLeft = S.XLeft;
    XRight = S.XRight;
    Y = S.Y;
    Dir = S.Dir;
}

int32_t FillStackDepth() {
    return FillTop;
}

namespace {

// The cells of a fill's row that stop it (Border or Value), read 64 at a time as bits.
struct TFillRow {
    const uint16_t* Cells;
    uint16_t Border, Value;

    uint64_t Stops(int32_t From, int32_t Count) const {
        uint64_t M = MaskOfEqual(Cells + From, Count, Border);
        if (Value != Border) M |= MaskOfEqual(Cells + From, Count, Value);
        return M;
    }
    // The first column of From … To that stops the fill (Want) or does not; To + 1 when none.
    int32_t First(int32_t From, int32_t To, bool Want) const {
        return FirstOfEqual(Cells, From, To, Border, Value, Want);
    }
    // The last column of From … To that stops the fill; From - 1 when none.
    int32_t LastStop(int32_t From, int32_t To) const {
        for (int32_t X = To; X >= From; X -= 64) {
            const int32_t Low = std::max(From, X - 63);
            if (const uint64_t M = Stops(Low, X - Low + 1)) return Low + 63 - std::countl_zero(M);
        }
        return From - 1;
    }
};

}  // namespace

void FillLand(int32_t X, int32_t Y, uint16_t Border, uint16_t Value) {
    FillTop = 0;
    if (!Ensure(X >= 0 && X < LAND_WIDTH && Y >= 0 && Y < LAND_HEIGHT, "FillLand: seed outside the land")) return;
    PushFillSpan(X - 1, X, Y, -1);
    PushFillSpan(X - 1, X, Y, 1);
    const int32_t LastColumn = LAND_WIDTH - 1;
    while (FillTop > 0 && NoFatalError) {
        int32_t L, R, Row, Dir;
        PopFillSpan(L, R, Row, Dir);
        uint16_t* Cells = LandCollision[Row];
        const TFillRow Scan{Cells, Border, Value};
        // Only L can lie outside the land (column -1, from a seed in column 0); R never does.
        // L moves left to the nearest stop or to column 0, R right to the nearest stop or the
        // last column; then the runs between stops are filled.
        if (L > 0) L = std::max(Scan.LastStop(1, L), 0);
        if (R < LastColumn) R = Scan.First(R, LastColumn - 1, true);
        while (L < R) {
            L = Scan.First(std::max(L, 0), R, false);
            const int32_t S = L;
            L = Scan.First(L, R, true);
            FillWords(Cells + S, static_cast<size_t>(L - S), Value);
            if (S < L) {
                PushFillSpan(S, L - 1, Row, Dir);
                PushFillSpan(S, L - 1, Row, -Dir);
            }
        }
    }
    FillTop = 0;
}

void DrawOutlinePolygon(const TOutlinePoints& Outline, uint16_t Value) {
    const int64_t Count = Outline.Count;
    int64_t I = 0;
    while (I < Count - 1) {
        const TPoint A = Outline.Points[static_cast<size_t>(I)];
        const TPoint B = Outline.Points[static_cast<size_t>(I + 1)];
        if (IsOutlineBreak(B)) {
            I += 2;
        } else {
            DrawLandLine(A.X, A.Y, B.X, B.Y, Value);
            ++I;
        }
    }
}

void BezierControlVector(TPoint P1, TPoint P2, TPoint P3, zbFloat& VX, zbFloat& VY) {
    VX = zbFloatFromInt(P1.X - P3.X);
    VY = zbFloatFromInt(P1.Y - P3.Y);
    const zbFloat L = VectorLength(VX, VY);
    if (zbFloatIsZero(L)) {
        VX = zb_0;
        VY = zb_0;
        return;
    }
    zbFloat D = VectorLengthInt(P2.X - P1.X, P2.Y - P1.Y);
    const zbFloat D1 = VectorLengthInt(P2.X - P3.X, P2.Y - P3.Y);
    if (D1 < D) D = D1;
    if (L < D) D = L;
    const zbFloat Q = zbFloatDiv(D * zb_1_over_3, L);
    VX = VX * Q;
    VY = VY * Q;
}

void SmoothOutlineLoop(TOutlinePoints& Dest, const TOutlinePoints& Src, int32_t StartI, int32_t EndI, zbFloat Step) {
    constexpr uint32_t CurveLimit = OutlinePointsCapacity - 2;  // room for the closing point and a break
    if (Dest.Count < CurveLimit) {
        int32_t PIdx = EndI, I = StartI, NI = StartI + 1;
        zbFloat NVX, NVY, PVX, PVY;
        BezierControlVector(Src.Points[PIdx], Src.Points[I], Src.Points[NI], NVX, NVY);
        do {
            I = NI;
            if (++PIdx > EndI) PIdx = StartI;
            if (++NI > EndI) NI = StartI;
            PVX = NVX;
            PVY = NVY;
            BezierControlVector(Src.Points[PIdx], Src.Points[I], Src.Points[NI], NVX, NVY);
            const TPoint P0 = Src.Points[PIdx], P3 = Src.Points[I];
            const zbFloat C1X = zbFloatFromInt(P0.X) - PVX, C1Y = zbFloatFromInt(P0.Y) - PVY;
            const zbFloat C2X = zbFloatFromInt(P3.X) + NVX, C2Y = zbFloatFromInt(P3.Y) + NVY;
            zbFloat T = zb_0;
            while (T.IntPart == 0 && Dest.Count < CurveLimit) {
                const zbFloat T2 = T * T;
                const zbFloat T3 = T2 * T;
                const zbFloat R1 = ((zb_1 - T * 3) + T2 * 3) - T3;
                const zbFloat R2 = ((T * 3) - T2 * 6) + T3 * 3;
                const zbFloat R3 = T2 * 3 - T3 * 3;
                const int32_t X = zbFloatRound(((R1 * P0.X + R2 * C1X) + R3 * C2X) + T3 * P3.X);
                const int32_t Y = zbFloatRound(((R1 * P0.Y + R2 * C1Y) + R3 * C2Y) + T3 * P3.Y);
                Dest.Points[Dest.Count] = TPoint{X, Y};
                ++Dest.Count;
                T += Step;
            }
        } while (I != StartI);
    }
    AppendPoint(Dest, Src.Points[StartI]);
}

void SmoothOutlineBezier(TOutlinePoints& Outline, zbFloat Step) {
    SmoothSource = Outline;
    Outline.Count = 0;
    uint32_t I = 0, S = 0;
    while (I < SmoothSource.Count && Outline.Count < OutlinePointsCapacity - 1) {
        if (I + 1 < OutlinePointsCapacity && IsOutlineBreak(SmoothSource.Points[I + 1])) {
            // A break directly after a break is no piece.
            if (I >= S && !IsOutlineBreak(SmoothSource.Points[I]))
                SmoothOutlineLoop(Outline, SmoothSource, static_cast<int32_t>(S), static_cast<int32_t>(I), Step);
            I += 2;
            S = I;
            AppendPoint(Outline, TPoint{OutlineBreakX, 0});
        } else {
            ++I;
        }
    }
}
