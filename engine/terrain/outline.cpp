// Outline helpers: flood fill, outline drawing and Bezier smoothing for the land generators.
#include "terrain/outline.h"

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
        // Only L can lie outside the land (column -1, from a seed in column 0); R never does.
        auto Stop = [Cells, Border, Value](int32_t Column) {
            return Cells[Column] == Border || Cells[Column] == Value;
        };
        while (L > 0 && !Stop(L)) --L;
        while (R < LastColumn && !Stop(R)) ++R;
        while (L < R) {
            while (L <= R && (L < 0 || Stop(L))) ++L;
            const int32_t S = L;
            while (L <= R && !Stop(L)) {
                Cells[L] = Value;
                ++L;
            }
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
