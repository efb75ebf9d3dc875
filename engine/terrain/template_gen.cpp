// The template land generator.
#include "template_gen.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/bit_rows.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"

int32_t OutlineMinDistance = 0;
int32_t OutlineSpreadDivisor = 0;

namespace {

// The outline being built; a list is far too big for the stack.
TOutlinePoints TemplateOutline;

// Room the subdivision keeps from the play area's sides and top and the land's bottom.
constexpr int32_t BorderMargin = 40;

// LongInt arithmetic: wraps modulo 2^32 like the integers the rules are written in.
constexpr int32_t Wrap(int64_t V) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(V)));
}
constexpr int32_t Mul32(int32_t A, int32_t B) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) * static_cast<uint32_t>(B));
}
constexpr int32_t Add32(int32_t A, int32_t B) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) + static_cast<uint32_t>(B));
}
constexpr int32_t Sub32(int32_t A, int32_t B) {
    return static_cast<int32_t>(static_cast<uint32_t>(A) - static_cast<uint32_t>(B));
}

// The integer part of the length of (X, Y).
int32_t Distance(int32_t X, int32_t Y) {
    return static_cast<int32_t>(VectorLengthInt(X, Y).IntPart);
}

// The free room on both sides of a midpoint along its edge's normal.
struct TRoom {
    int32_t Ahead = 0;
    int32_t Back = 0;
    void Record(int32_t S, int32_t D) {
        if (S > 0)
            Back = std::min(Back, D);
        else
            Ahead = std::min(Ahead, D);
    }
};

// Crossing of the normal line through M (direction (A, B)) with the line from E through F.
void RecordCrossing(TRoom& Room, TPoint M, int32_t A, int32_t B, TPoint E, TPoint F) {
    const int32_t DX = Sub32(F.X, E.X), DY = Sub32(F.Y, E.Y);
    const int32_t Den = Sub32(Mul32(DY, A), Mul32(B, DX));
    if (Den == 0) return;
    const int64_t Num =
        (static_cast<int64_t>(M.Y) * A + static_cast<int64_t>(E.X - M.X) * B) * DY - static_cast<int64_t>(E.Y) * DX * B;
    const int32_t IY = Wrap(Num / Den);
    int32_t IX;
    if (std::llabs(DY) < std::llabs(B))
        IX = Wrap((static_cast<int64_t>(IY) - M.Y) * A / B + M.X);
    else
        IX = Wrap((static_cast<int64_t>(IY) - E.Y) * DX / DY + E.X);
    const int32_t D = Distance(Sub32(M.Y, IY), Sub32(M.X, IX));
    Room.Record(Add32(Mul32(Sub32(M.Y, IY), B), Mul32(Sub32(M.X, IX), A)), D);
}

// "Do the points lie on different sides": the sign test of two side values.
bool SidesDiffer(int32_t S1, int32_t S2) {
    return (S1 > 0) != (S2 > 0);
}

int32_t SideOf(TPoint P, TPoint C, int32_t A, int32_t B) {
    return Sub32(Mul32(Sub32(P.X, C.X), B), Mul32(Sub32(P.Y, C.Y), A));
}

// Checks what the generator relies on: every rectangle lies in the template's area, the list
// ends with a break, and the seeds fit the work array and the outline list.
bool TemplateIsSound(const TLandTemplate& T) {
    if (T.RectCount == 0 || T.Rects == nullptr || T.SeedPointCount == 0 || T.SeedPoints == nullptr) return false;
    if (T.SeedPointCount > TemplateSeedsMax || T.RectCount + T.SeedPointCount > OutlinePointsCapacity) return false;
    if (T.Width == 0 || T.Height == 0 || T.Width > 16384 || T.Height > 16384) return false;
    if (T.Rects[T.RectCount - 1].X != OutlineBreakX) return false;
    uint32_t PieceLength = 0;
    for (uint32_t I = 0; I < T.RectCount; ++I) {
        const TTemplateRect& R = T.Rects[I];
        if (R.X == OutlineBreakX) {
            // A closed piece needs three points; the closing edge of a shorter one has no start.
            if (R.W != 1 || R.H != 1 || PieceLength < 3) return false;
            PieceLength = 0;
            continue;
        }
        ++PieceLength;
        if (R.W == 0 || R.H == 0 || R.X < 0 || R.Y < 0) return false;
        if (static_cast<uint64_t>(R.X) + R.W > T.Width || static_cast<uint64_t>(R.Y) + R.H > T.Height + 1ull)
            return false;
    }
    return true;
}

}  // namespace

void RandomizeTemplatePoints(const TLandTemplate& Template, TOutlinePoints& Outline, TPoint* Seeds) {
    const int32_t ShiftX = (LAND_WIDTH - static_cast<int32_t>(Template.Width)) / 2;
    const int32_t ShiftY = LAND_HEIGHT - static_cast<int32_t>(Template.Height);
    Outline.Count = Template.RectCount;
    for (uint32_t I = 0; I < Template.RectCount; ++I) {
        const TTemplateRect& R = Template.Rects[I];
        TPoint& P = Outline.Points[I];
        P.X = R.X + static_cast<int32_t>(RandomBelow(R.W));
        if (P.X != OutlineBreakX) P.X += ShiftX;
        P.Y = R.Y + static_cast<int32_t>(RandomBelow(R.H)) + ShiftY;
    }
    const uint32_t SeedCount = Template.SeedPointCount;
    if (Template.Mirrorable && RandomBelow(2) == 0) {
        for (uint32_t I = 0; I < Outline.Count; ++I)
            if (!IsOutlineBreak(Outline.Points[I])) Outline.Points[I].X = LAND_WIDTH - 1 - Outline.Points[I].X;
        for (uint32_t I = 0; I < SeedCount; ++I) Seeds[I].X = LAND_WIDTH - 1 - Seeds[I].X;
    }
    if (!Template.Negative && TemplateFilter == 4) {
        // A land that becomes a cave drops a little, so its former sky leaves a ceiling.
        for (uint32_t I = 0; I < Outline.Count; ++I) Outline.Points[I].Y = std::max(Outline.Points[I].Y - 100, 0);
        for (uint32_t I = 0; I < SeedCount; ++I) Seeds[I].Y = std::max(Seeds[I].Y - 100, 0);
    }
    if (Template.Flippable && RandomBelow(2) == 0) {
        for (uint32_t I = 0; I < Outline.Count; ++I) Outline.Points[I].Y = LAND_HEIGHT - 1 - Outline.Points[I].Y;
        for (uint32_t I = 0; I < SeedCount; ++I) Seeds[I].Y = LAND_HEIGHT - 1 - Seeds[I].Y;
    }
}

TPoint FindSplitPoint(int32_t SI, uint32_t SeedCount, const TOutlinePoints& Outline) {
    const auto& Pts = Outline.Points;
    const int32_t Count = static_cast<int32_t>(Outline.Count);
    const TPoint P1 = Pts[SI];
    TPoint P2 = Pts[SI + 1];
    if (IsOutlineBreak(P2)) {
        // The closing edge of a piece runs back to the piece's first point.
        int32_t K = SI - 2;
        while (K >= 0 && !IsOutlineBreak(Pts[K])) --K;
        P2 = Pts[std::max(K + 1, 0)];  // a one-point piece at the list's start closes on itself
    }
    if (IsOutlineBreak(P1)) return P1;
    const int32_t A = Sub32(P2.Y, P1.Y), B = Sub32(P1.X, P2.X);
    const int32_t Len = Distance(A, B);
    const TPoint M{(P1.X + P2.X) / 2, (P1.Y + P2.Y) / 2};
    if (Len < 3 * OutlineMinDistance || M.X < LeftX + BorderMargin || M.X > RightX - BorderMargin ||
        M.Y < TopY + BorderMargin || M.Y > LAND_HEIGHT - BorderMargin)
        return P1;

    TRoom Room;
    if (A == 0) {
        Room.Ahead = Room.Back = LAND_WIDTH + LAND_HEIGHT;
    } else {
        // The side value compares against the bare margin, not the play area's edge; the land
        // of every seed depends on this, so it stays.
        int32_t IY = Wrap(M.Y + static_cast<int64_t>(LeftX + BorderMargin - M.X) * B / A);
        int32_t D = Distance(M.X - LeftX - BorderMargin, Sub32(M.Y, IY));
        const int32_t S0 = Add32(Mul32(Sub32(M.Y, IY), B), Mul32(M.X - BorderMargin, A));
        if (S0 > 0)
            Room.Back = D;
        else
            Room.Ahead = D;
        IY = Wrap(M.Y + static_cast<int64_t>(RightX - BorderMargin - M.X) * B / A);
        D = Distance(M.X - RightX + BorderMargin, Sub32(M.Y, IY));
        if (S0 > 0)
            Room.Ahead = D;
        else
            Room.Back = D;
    }
    if (B != 0) {
        int32_t IX = Wrap(M.X + static_cast<int64_t>(TopY + BorderMargin - M.Y) * A / B);
        int32_t D = Distance(M.Y - TopY - BorderMargin, Sub32(M.X, IX));
        const int32_t S1 = Add32(Mul32(Sub32(M.X, IX), A), Mul32(M.Y - BorderMargin, B));
        if (S1 > 0)
            Room.Back = std::min(Room.Back, D);
        else
            Room.Ahead = std::min(Room.Ahead, D);
        IX = Wrap(M.X + static_cast<int64_t>(LAND_HEIGHT - BorderMargin - M.Y) * A / B);
        D = Distance(M.Y - LAND_HEIGHT + BorderMargin, Sub32(M.X, IX));
        if (S1 > 0)
            Room.Ahead = std::min(Room.Ahead, D);
        else
            Room.Back = std::min(Room.Back, D);
    }

    // Other edges of the outline that cross the normal line.
    TPoint First = Pts[0];
    for (int32_t I = 0; I <= Count - 2; ++I) {
        const TPoint E = Pts[I];
        if (IsOutlineBreak(E)) {
            First = Pts[I + 1];
            continue;
        }
        if (I == SI) continue;
        TPoint Q = Pts[I + 1];
        if (IsOutlineBreak(Q)) Q = First;
        if (SidesDiffer(SideOf(M, E, A, B), SideOf(M, Q, A, B))) RecordCrossing(Room, M, A, B, E, Q);
    }
    // Lines from the edge's ends to the outline and seed points beside the edge.
    const int32_t Last = Count + static_cast<int32_t>(SeedCount) - 1;
    for (int32_t I = 0; I <= Last; ++I) {
        if (I == SI || I == SI + 1) continue;
        const TPoint C = Pts[I];
        if (IsOutlineBreak(C)) continue;
        if (SidesDiffer(SideOf(P1, C, A, B), SideOf(P2, C, A, B))) {
            RecordCrossing(Room, M, A, B, P1, C);
            RecordCrossing(Room, M, A, B, P2, C);
        }
    }

    const int32_t Cap = static_cast<int32_t>(static_cast<int64_t>(Len) * 100 / OutlineSpreadDivisor);
    Room.Back = std::min(Room.Back, Cap);
    Room.Ahead = std::min(Room.Ahead, Cap);
    if (static_cast<int64_t>(Room.Ahead) + Room.Back < 2ll * OutlineMinDistance + 10) return M;
    const int32_t K =
        static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(Room.Ahead + Room.Back - 2 * OutlineMinDistance))) +
        OutlineMinDistance - Room.Back;
    return TPoint{Wrap(M.X + static_cast<int64_t>(A) * K / Len), Wrap(M.Y + static_cast<int64_t>(B) * K / Len)};
}

void SubdivideTemplateEdges(uint32_t SeedCount, TOutlinePoints& Outline) {
    auto& Pts = Outline.Points;
    int64_t I = 0;
    while (I < static_cast<int64_t>(Outline.Count) - 1) {
        // A full list takes no more points: the pass ends, and with it the subdivision.
        if (Outline.Count + SeedCount >= OutlinePointsCapacity) return;
        const int32_t SI = static_cast<int32_t>(I);
        const TPoint NP = FindSplitPoint(SI, SeedCount, Outline);
        if (!(NP == Pts[SI])) {
            std::copy_backward(Pts.begin() + SI + 1, Pts.begin() + Outline.Count + SeedCount,
                               Pts.begin() + Outline.Count + SeedCount + 1);
            ++Outline.Count;
            Pts[SI + 1] = NP;
            ++I;
        }
        ++I;
    }
}

void RefineTemplateOutline(const TLandTemplate& Template, const TPoint* Seeds, TOutlinePoints& Outline) {
    for (uint32_t J = 0; J < Template.SeedPointCount; ++J) Outline.Points[Outline.Count + J] = Seeds[J];
    uint32_t Before;
    do {
        Before = Outline.Count;
        SubdivideTemplateEdges(Template.SeedPointCount, Outline);
    } while (Outline.Count != Before && NoFatalError);
    SmoothOutlineBezier(Outline, BezierStep);
}

void GenerateTemplateLand(const TLandTemplate& Template) {
    if (!Ensure(TemplateIsSound(Template), "Template land: the template's rectangles or seed points are malformed"))
        return;
    if (!Ensure(cFeatureSize >= 1 && cFeatureSize <= 25,
                "Template land: feature size " + std::to_string(cFeatureSize) + " is outside 1 to 25"))
        return;
    TPoint Seeds[TemplateSeedsMax];
    std::copy_n(Template.SeedPoints, Template.SeedPointCount, Seeds);

    SetLandSize(Template.Width, Template.Height);
    FillWords(LandCollision.Cells.data(), LandCollision.Cells.size(), lfBasic);
    OutlineMinDistance = (cFeatureSize * cFeatureSize) / 8 + 10;
    OutlineSpreadDivisor = static_cast<int32_t>(RandomBelow(21)) + 100;

    MapHogLimit = Template.HogLimit;
    MapHasGirders = Template.Girders;
    playHeight = static_cast<int32_t>(Template.Height);
    playWidth = static_cast<int32_t>(Template.Width);
    LeftX = (LAND_WIDTH - playWidth) / 2;
    RightX = LeftX + playWidth - 1;
    TopY = LAND_HEIGHT - playHeight;

    TOutlinePoints& Outline = TemplateOutline;
    RandomizeTemplatePoints(Template, Outline, Seeds);
    RefineTemplateOutline(Template, Seeds, Outline);
    DrawOutlinePolygon(Outline, 0);
    for (uint32_t I = 0; I < Template.SeedPointCount && NoFatalError; ++I) {
        const TPoint S = Seeds[I];
        if (!Ensure(IsLandCell(S.X, S.Y), "Template land: a seed point lies outside the land")) return;
        FillLand(S.X, S.Y, 0, 0);
    }
    DrawOutlinePolygon(Outline, lfBasic);

    bool Invert;
    if (TemplateFilter == 4)
        Invert = true;
    else if (Template.Invertible)
        Invert = RandomBelow(2) == 0;
    else
        Invert = Template.Negative;
    if (!Invert) return;
    LandBorderActive = true;
    // Outside the play area nothing stays; inside it empty cells and basic land swap.
    const int32_t Left = std::clamp(LeftX, 0, LAND_WIDTH), Right = std::clamp(RightX + 1, Left, LAND_WIDTH);
    for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) {
        uint16_t* Row = LandCollision[Y];
        if (Y < TopY) {
            FillWords(Row, static_cast<size_t>(LAND_WIDTH), 0);
            continue;
        }
        FillWords(Row, static_cast<size_t>(Left), 0);
        SwapWords(Row + Left, static_cast<size_t>(Right - Left), 0, lfBasic);
        FillWords(Row + Right, static_cast<size_t>(LAND_WIDTH - Right), 0);
    }
}
