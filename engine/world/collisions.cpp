// Collision circles and touch lists: the circle table with its land stamps, the touch and
// segment queries, the collected gears of melee weapons and the hit marks.
#include "world/collisions.h"

#include <cmath>
#include <cstdlib>

#include "terrain/land_paint.h"
#include "world/gears.h"
#include "world/teams.h"

// The first CollisionCircleCount entries are in use without gaps, and each one's gear holds its
// index in CollisionIndex. Both sides must change together.
std::array<TCollisionCircle, MaxCollisionCircles> CollisionCircles{};
uint32_t CollisionCircleCount = 0;
// One buffer shared by all the touch queries. They return a pointer to it, so a result lasts only
// until the next query.
TGearTouchList TouchingGears;
TCollectedGears CollectedGears;
THitMarks HitMarks;

namespace {

// The current hedgehog and crates (unless frozen) share the one-bit stamp that their own shots
// can be told to ignore.
bool StampsAsCurHogCrate(PGear Gear) {
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear == Gear) return true;
    return Gear->GearType == gtCase && (Gear->State & gstFrozen) == 0;
}

// Works from the stored circle, not from the gear's present position, so a removal covers the same
// place as the stamp did even if the gear has moved since.
void StampCircle(PGear Gear, const TCollisionCircle& Circle, bool Add) {
    UpdateGearCircleInLand(Circle.X, Circle.Y, Circle.Radius - 1, Add, StampsAsCurHogCrate(Gear),
                           Gear->GearType == gtHedgehog);
}

int64_t Square(int64_t V) {
    return V * V;
}

// (R1 + R2 + 2)² ≥ dx² + dy², in 64 bits. Circles further apart along x than the reach are
// told apart without the squares: most circles a gear is tested against are.
bool CirclesTouch(int32_t X1, int32_t Y1, int32_t R1, int32_t X2, int32_t Y2, int32_t R2) {
    // The 2 lets circles count as touching slightly before they meet. Radii 10 and 5 reach 17, so
    // centres 15 and 8 apart still touch: 289 >= 225 + 64.
    const int64_t Reach = int64_t(R1) + 2 + R2, DX = int64_t(X1) - X2;
    if (std::llabs(DX) > std::llabs(Reach)) return false;
    return Square(Reach) >= Square(DX) + Square(int64_t(Y1) - Y2);
}

// Drops further gears without notice once the list is full. X and Y are the asking gear's centre
// in the circle queries and the meeting point in the segment queries.
void AppendTouch(PGear Gear, int32_t X, int32_t Y) {
    if (TouchingGears.Count >= MaxTouchingGears) return;
    TouchingGears.Gears[TouchingGears.Count] = Gear;
    TouchingGears.X[TouchingGears.Count] = X;
    TouchingGears.Y[TouchingGears.Count] = Y;
    ++TouchingGears.Count;
}

// A zbFloat as a double: integer part plus fraction, with its sign.
double SegmentDouble(zbFloat V) {
    return zbFloatToDouble(V);
}

// Holds the values that depend on the segment alone, so they are worked out once and not again for
// each gear tested.
struct TSegment {
    zbFloat X1, Y1, DX, DY, LengthSquared, Reach;
};

TSegment MakeSegment(zbFloat X1, zbFloat Y1, zbFloat X2, zbFloat Y2) {
    TSegment S;
    S.X1 = X1;
    S.Y1 = Y1;
    S.DX = X2 - X1;
    S.DY = Y2 - Y1;
    S.Reach = (zbFloatAbs(S.DX) + zbFloatAbs(S.DY)) * zb_1_5;
    S.LengthSquared = zbFloatSquare(S.DX) + zbFloatSquare(S.DY);
    return S;
}

// Solves for the first point where the segment enters the circle. T is the distance along the
// segment scaled by LengthSquared, which puts off the division until a hit is certain. From (0,0)
// to (10,0) with a circle of radius 4 at (10,0): Dot is -100, C0 is 84, Disc is 1600, T is 60 of
// 100, so the hit is at x = 6.
bool SegmentMeetsCircle(const TSegment& S, zbFloat GX, zbFloat GY, int32_t RR, int32_t& HitX, int32_t& HitY) {
    const zbFloat EX = S.X1 - GX;
    const zbFloat EY = S.Y1 - GY;
    const zbFloat R = zbFloatFromInt(RR);
    // A cheap test on sums of distances that sorts out far gears before any products are formed.
    if (S.Reach + R < zbFloatAbs(EX) + zbFloatAbs(EY)) return false;
    const zbFloat Dot = S.DX * EX + S.DY * EY;
    const zbFloat C0 = (zbFloatSquare(EX) + zbFloatSquare(EY)) - zbFloatSquare(R);
    // The start lies outside the circle and the segment leads away from its centre.
    if (Dot > zb_0 && C0 > zb_0) return false;
    const zbFloat Disc = zbFloatSquare(Dot) - S.LengthSquared * C0;
    if (Disc.IsNeg) return false;
    zbFloat T = (-Dot) - zbFloatSqrt(Disc);
    // A negative value means that the start is already inside, so the start itself is the meeting
    // point.
    if (T.IsNeg) T = zb_0;
    // The circle lies beyond the end. A segment of zero length also stops here, which keeps the
    // division below from dividing by zero.
    if (!(T < S.LengthSquared)) return false;
    // The meeting point is only reported, never fed back into positions, so doubles do here.
    const double F = SegmentDouble(T) / SegmentDouble(S.LengthSquared);
    HitX = static_cast<int32_t>(std::nearbyint(SegmentDouble(S.DX) * F + SegmentDouble(S.X1)));
    HitY = static_cast<int32_t>(std::nearbyint(SegmentDouble(S.DY) * F + SegmentDouble(S.Y1)));
    return true;
}

}  // namespace

// Resetting the counts is enough, since entries past a count are not read. Land stamps and the
// gears' own indices are left as they are.
void InitCollisionModule() {
    CollisionCircleCount = 0;
    TouchingGears.Count = 0;
    CollectedGears.Count = 0;
    HitMarks.Count = 0;
}

void AddCollisionCircle(PGear Gear) {
    // A gear has at most one circle. With the table full it goes without, and its index stays
    // negative.
    if (Gear->CollisionIndex >= 0 || CollisionCircleCount >= MaxCollisionCircles) return;
    // The last places of the table are kept for other kinds of gear, as these three can lie around
    // in large numbers.
    if (CollisionCircleCount > CollisionCircleKindLimit &&
        (Gear->GearType == gtMine || Gear->GearType == gtSMine || Gear->GearType == gtKnife))
        return;
    const uint32_t i = CollisionCircleCount;
    TCollisionCircle& Circle = CollisionCircles[i];
    // The circle keeps the position and radius of this moment and does not follow the gear.
    Circle.X = zbFloatRound(Gear->X);
    Circle.Y = zbFloatRound(Gear->Y);
    Circle.Radius = Gear->Radius;
    StampCircle(Gear, Circle, true);
    Circle.Gear = Gear;
    Gear->CollisionIndex = static_cast<int32_t>(i);
    CollisionCircleCount = i + 1;
}

void RemoveCollisionCircle(PGear Gear) {
    if (Gear->CollisionIndex < 0) return;
    const uint32_t i = static_cast<uint32_t>(Gear->CollisionIndex);
    StampCircle(Gear, CollisionCircles[i], false);
    const uint32_t Last = CollisionCircleCount - 1;
    // The last circle fills the gap: with 5 circles, removing number 1 moves number 4 there. The
    // order of the table therefore changes.
    CollisionCircles[i] = CollisionCircles[Last];
    CollisionCircles[i].Gear->CollisionIndex = static_cast<int32_t>(i);
    // Must come after the line above. When the removed circle is itself the last one, that line
    // writes the index back to this same gear.
    Gear->CollisionIndex = -1;
    CollisionCircles[Last] = TCollisionCircle{};
    CollisionCircleCount = Last;
}

// Compares the gear's present position with the stored circles, so gears without a circle are not
// found.
TGearTouchList* GearsTouching(PGear Gear) {
    TouchingGears.Count = 0;
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
    for (uint32_t k = 0; k < CollisionCircleCount; ++k) {
        const TCollisionCircle& C = CollisionCircles[k];
        if (C.Gear != Gear && CirclesTouch(X, Y, Gear->Radius, C.X, C.Y, C.Radius)) AppendTouch(C.Gear, X, Y);
    }
    return &TouchingGears;
}

// Walks the whole gear list with present positions, and so also finds gears that have no circle.
TGearTouchList* GearsTouchingAnyGear(PGear Gear) {
    TouchingGears.Count = 0;
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
    for (PGear Other = GearListHead; Other != nullptr && TouchingGears.Count < MaxTouchingGears; Other = Other->Next) {
        if (Other != Gear &&
            CirclesTouch(X, Y, Gear->Radius, zbFloatRound(Other->X), zbFloatRound(Other->Y), Other->Radius))
            AppendTouch(Other, X, Y);
    }
    return &TouchingGears;
}

TGearTouchList* GearsAlongSegment(PGear Gear, zbFloat X1, zbFloat Y1, zbFloat X2, zbFloat Y2) {
    TouchingGears.Count = 0;
    const TSegment S = MakeSegment(X1, Y1, X2, Y2);
    for (PGear Other = GearListHead; Other != nullptr; Other = Other->Next) {
        if (Other == Gear) continue;
        int32_t HitX = 0, HitY = 0;
        // Adding the moving gear's radius to the other one's lets its path be treated as a thin
        // line.
        if (SegmentMeetsCircle(S, Other->X, Other->Y, Other->Radius + Gear->Radius + 2, HitX, HitY))
            AppendTouch(Other, HitX, HitY);
    }
    return &TouchingGears;
}

// Limited to gears that have a circle, but tests their present position and radius rather than the
// stored ones.
TGearTouchList* CircleGearsAlongSegment(PGear Gear, zbFloat X1, zbFloat Y1, zbFloat X2, zbFloat Y2) {
    TouchingGears.Count = 0;
    if (CollisionCircleCount == 0) return &TouchingGears;
    const TSegment S = MakeSegment(X1, Y1, X2, Y2);
    for (uint32_t k = 0; k < CollisionCircleCount; ++k) {
        const PGear Other = CollisionCircles[k].Gear;
        if (Other == Gear) continue;
        int32_t HitX = 0, HitY = 0;
        if (SegmentMeetsCircle(S, Other->X, Other->Y, Other->Radius + Gear->Radius + 2, HitX, HitY))
            AppendTouch(Other, HitX, HitY);
    }
    return &TouchingGears;
}

// For callers that keep the segment values themselves. LengthSquared and Reach must be formed as
// in MakeSegment. HitX and HitY are left untouched on a miss.
void SegmentHitsGear(bool& Hit, int32_t& HitX, int32_t& HitY, zbFloat X1, zbFloat Y1, zbFloat DX, zbFloat DY,
                     zbFloat LengthSquared, zbFloat Reach, int32_t ExtraRadius, PGear Target) {
    const TSegment S{X1, Y1, DX, DY, LengthSquared, Reach};
    Hit = SegmentMeetsCircle(S, Target->X, Target->Y, Target->Radius + ExtraRadius + 2, HitX, HitY);
}

void CollectGearsNear(PGear Gear, int32_t Distance) {
    CollectedGears.Count = 0;
    const int64_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
    for (PGear Other = GearListHead; Other != nullptr && CollectedGears.Count < MaxCollectedGears;
         Other = Other->Next) {
        if (Other == Gear) continue;
        const int64_t DX = std::llabs(zbFloatRound(Other->X) - X), DY = std::llabs(zbFloatRound(Other->Y) - Y);
        // The asking gear's own radius is not included: a distance of 20 and another gear of
        // radius 10 give 32.
        const int64_t R = int64_t(Other->Radius) + Distance + 2;
        // The box test comes first and spares the squares for most far gears.
        if (DX <= R && DY <= R && Square(DX) + Square(DY) <= Square(R))
            CollectedGears.Gears[CollectedGears.Count++] = Other;
    }
}

// Narrows the gears gathered by CollectGearsNear to those touching now, using their present
// positions. That list holds plain pointers, so a gear that goes away has to be taken out with
// DropCollectedGear.
TGearTouchList* CollectedGearsTouching(PGear Gear) {
    TouchingGears.Count = 0;
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
    for (uint32_t i = 0; i < CollectedGears.Count; ++i) {
        const PGear Other = CollectedGears.Gears[i];
        if (CirclesTouch(X, Y, Gear->Radius, zbFloatRound(Other->X), zbFloatRound(Other->Y), Other->Radius))
            AppendTouch(Other, X, Y);
    }
    return &TouchingGears;
}

void DropCollectedGear(PGear Gear) {
    uint32_t i = 0;
    while (i < CollectedGears.Count) {
        if (CollectedGears.Gears[i] == Gear) {
            // The index stays put after this, because the entry moved in from the end has not been
            // checked yet.
            CollectedGears.Gears[i] = CollectedGears.Gears[CollectedGears.Count - 1];
            --CollectedGears.Count;
        } else {
            ++i;
        }
    }
}

void ClearCollectedGears() {
    CollectedGears.Count = 0;
}

// Tells whether an attack may hit this gear, and records it if so. An attack counts only if its
// uid is higher than the recorded one: after 7, another 7 is refused, 9 is accepted, and then 8 is
// refused.
bool MarkGearHitBy(PGear Gear, int32_t AttackUid) {
    for (uint32_t i = 0; i < HitMarks.Count; ++i) {
        if (HitMarks.GearUids[i] != Gear->Uid) continue;
        const bool May = AttackUid > HitMarks.AttackUids[i];
        if (May) HitMarks.AttackUids[i] = AttackUid;
        return May;
    }
    // With no room for a mark the hit is refused, since a repeat could not be recognised.
    if (HitMarks.Count >= MaxHitMarks) return false;
    HitMarks.GearUids[HitMarks.Count] = Gear->Uid;
    HitMarks.AttackUids[HitMarks.Count] = AttackUid;
    ++HitMarks.Count;
    return true;
}

// Closes the gaps in place and keeps the order. Kept does not run ahead of i, so no unread mark is
// overwritten. With Uid 5, marks of 4 and 5 go and a mark of 6 stays.
void ForgetHitMarksUpTo(int32_t Uid) {
    uint32_t Kept = 0;
    for (uint32_t i = 0; i < HitMarks.Count; ++i) {
        if (HitMarks.AttackUids[i] <= Uid) continue;
        HitMarks.GearUids[Kept] = HitMarks.GearUids[i];
        HitMarks.AttackUids[Kept] = HitMarks.AttackUids[i];
        ++Kept;
    }
    HitMarks.Count = Kept;
}

void ClearHitMarks() {
    HitMarks.Count = 0;
}
