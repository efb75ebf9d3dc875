// Land collision tests on the collision words: plain integer probes along a gear's edge, with
// the gear's CollisionMask deciding which stamps it sees.
#include "world/land_collision.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "core/errors.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "world/collisions.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Answers what a gear touches on the land and how the surface there slopes. The contact tests
// round the gear's position, pick the edge column or row for a direction and return the first
// matching collision word, with 0 meaning free. The Push variants go further: if only gears are in
// the way and the speed suffices, they shove one of them and report a free way. The slope
// functions find the nearest occupied cell on a side and let LandTangentAt follow the surface from
// there. CheckGearsUnderSprite stands apart and compares gears with the opaque pixels of an image.
constexpr uint64_t PushSpeed = 0x28F5C29;          // 0.01
// A jumping hedgehog needs this higher speed before it shoves, so a gentle touch counts as an
// ordinary contact.
constexpr uint64_t JumpingPushSpeed = 0x66666666;  // 0.4
// Keeps the step back in LandTangentAt below one pixel, so that its rounded offset is -1, 0 or 1.
constexpr uint64_t TangentStepLimit = 0xFEB851EB;  // 0.995

// prAny accepts whatever the gear's mask lets through; prSolid accepts only words with a bit of
// lfLandMask, which leaves out the stamps of other gears.
enum TProbeRule : uint8_t { prAny, prSolid };

// The probes along an edge: Centre - R + 1 .. Centre + R - 1, the first always (so a radius of 0
// still probes one cell), cut to the cells inside the land, which are the only ones ever read.
// Worked out in 64 bits, so that a radius set by a script can neither overflow nor make a long
// loop.
struct TProbeRun {
    // The defaults describe an empty run, since Last lies before First.
    int32_t First = 0, Last = -1;
};

// Centre 100 and radius 9 give 92 to 108, leaving out the corner cells; radius 0 gives just 101.
// The two ends are clamped to different limits so that a run wholly outside comes out empty: with
// Size 2048, centre 3000 gives 2048 to 2047, and centre -50 gives 0 to -1.
TProbeRun ProbeRun(int32_t Centre, int32_t Radius, int32_t Size) {
    const int64_t First = int64_t(Centre) - Radius + 1;
    const int64_t Last = std::max<int64_t>(int64_t(Centre) + Radius - 1, First);
    return {static_cast<int32_t>(std::clamp<int64_t>(First, 0, Size)),
            static_cast<int32_t>(std::clamp<int64_t>(Last, -1, int64_t(Size) - 1))};
}

// Centre + Side * Radius when that lies inside the land, else -1.
int32_t EdgeAt(int32_t Centre, int32_t Radius, int32_t Side, int32_t Size) {
    // Centre 5, radius 9 and Side -1 give -4, which is outside and becomes -1.
    const int64_t Edge = int64_t(Centre) + int64_t(Side) * Radius;
    return Edge >= 0 && Edge < Size ? static_cast<int32_t>(Edge) : -1;
}

// The edge column (row) for the direction: Dir < 0 the left (upper) one, else the other.
int32_t EdgeOf(int32_t Centre, int32_t Radius, int32_t Dir, int32_t Size) {
    // A Dir of 0 counts as right or down.
    return EdgeAt(Centre, Radius, Dir < 0 ? -1 : 1, Size);
}

// Probes the edge column (or, when Row, the edge row) for the direction; cells outside the land
// never count.
uint16_t ProbeEdge(PGear Gear, int32_t Dir, bool Row, TProbeRule Rule, const TCollisionArray& Land) {
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y), R = Gear->Radius;
    const int32_t Fixed = Row ? EdgeOf(Y, R, Dir, LAND_HEIGHT) : EdgeOf(X, R, Dir, LAND_WIDTH);
    // An edge beyond the land touches nothing, so gears can leave the world freely.
    if (Fixed < 0) return 0;
    const TProbeRun Run = Row ? ProbeRun(X, R, LAND_WIDTH) : ProbeRun(Y, R, LAND_HEIGHT);
    const uint16_t Mask = Gear->CollisionMask;
    for (int32_t i = Run.First; i <= Run.Last; ++i) {
        // The land is indexed by row first, so the fixed edge is the first index for a row and the
        // second for a column.
        const uint16_t W = static_cast<uint16_t>((Row ? Land[Fixed][i] : Land[i][Fixed]) & Mask);
        // The first match in rising order is returned, so flags such as ice or bounce come from
        // that one cell and not from the whole edge.
        if (Rule == prAny ? W != 0 : (W & lfLandMask) != 0) return W;
    }
    return 0;
}

// Reads the mask as it stands; the public LandContact functions call ReleaseOwnerMask first.
uint16_t ContactX(PGear Gear, int32_t Dir, TProbeRule Rule, const TCollisionArray& Land = LandCollision) {
    return ProbeEdge(Gear, Dir, false, Rule, Land);
}

uint16_t ContactY(PGear Gear, int32_t Dir, TProbeRule Rule, const TCollisionArray& Land = LandCollision) {
    return ProbeEdge(Gear, Dir, true, Rule, Land);
}

// Compares squares to avoid a root. Two radii of 9 reach 20 pixels with the 2 spare, so offsets of
// 12 and 16 just count: 144 + 256 = 400.
bool InReach(const TCollisionCircle& C, int32_t X, int32_t Y, int32_t R) {
    const int64_t Reach = int64_t(R) + C.Radius + 2;
    const int64_t DX = int64_t(X) - C.X, DY = int64_t(Y) - C.Y;
    return Reach * Reach >= DX * DX + DY * DY;
}

bool PushableAlongX(PGear Mover, PGear Target) {
    switch (Target->GearType) {
        case gtHedgehog:
        case gtMine:
        case gtKnife:
            return (Mover->State & gstNotKickable) == 0;
        // Explosives move sideways only while their own gsttmpFlag is set, and here the mover's
        // gstNotKickable does not matter to them.
        case gtExplosives:
            return (Target->State & gsttmpFlag) != 0;
        default:
            return false;
    }
}

// Unlike the sideways rule, gstNotKickable stops the shove for explosives too, and their
// gsttmpFlag is not asked for.
bool PushableAlongY(PGear Mover, PGear Target) {
    if ((Mover->State & gstNotKickable) != 0) return false;
    const TGearType K = Target->GearType;
    return K == gtHedgehog || K == gtMine || K == gtExplosives || K == gtKnife;
}

// Callers set the speed first and return right after this, because removing the circle alters the
// list they are walking.
void ShoveTarget(PGear Target) {
    Target->State |= gstMoving;
    if (Target->GearType == gtKnife) Target->State &= ~gstCollision;
    Target->Awake = true;
    RemoveCollisionCircle(Target);
}

// A cell of the land whose word is above Threshold.
bool SolidAbove(int32_t X, int32_t Y, uint16_t Threshold) {
    // The bounds test must come first, as tracing can run past the edge of the land.
    return IsLandCell(X, Y) && LandCollision[Y][X] > Threshold;
}

// Serves both as a land position and as an offset in the direction ring of LandTangentAt.
struct TCell {
    int32_t X = 0, Y = 0;
};

// Along the row (Row) or column Side * R away from the gear's centre: the cell nearest to the
// centre line whose word is above Threshold, the lower one among equally near cells. Fixed gets
// that row (column). False when there is none.
bool NearestOnSide(PGear Gear, int32_t Side, bool Row, uint16_t Threshold, int32_t& Fixed, int32_t& Found) {
    // Reads the raw words without the gear's CollisionMask, so only Threshold decides what counts:
    // 0 takes in gear stamps, 255 leaves just words above the low byte.
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y), R = Gear->Radius;
    Fixed = Row ? EdgeAt(Y, R, Side, LAND_HEIGHT) : EdgeAt(X, R, Side, LAND_WIDTH);
    if (Fixed < 0) return false;
    const int32_t Centre = Row ? X : Y;
    const TProbeRun Run = ProbeRun(Centre, R, Row ? LAND_WIDTH : LAND_HEIGHT);
    bool Any = false;
    int64_t Best = 0;
    for (int32_t i = Run.First; i <= Run.Last; ++i) {
        const uint16_t W = Row ? LandCollision[Fixed][i] : LandCollision[i][Fixed];
        const int64_t Distance = std::llabs(int64_t(i) - Centre);
        // The strict comparison keeps the earlier cell on a tie: with centre 100, cells 98 and 102
        // give 98.
        if (W > Threshold && (!Any || Distance < Best)) {
            Any = true;
            Best = Distance;
            Found = i;
        }
    }
    return Any;
}

// The slope from a tangent: |DeltaY| / (|DeltaX| + |DeltaY|), negative when the two differ in sign.
zbFloat SlopeOfTangent(int32_t DeltaX, int32_t DeltaY) {
    // The deltas must not both be 0, or the division fails; LandTangentAt returns false in that
    // case. Deltas of 3 and -1 give 1 / (3 + 1) = 0.25, negative.
    const uint64_t AX = static_cast<uint64_t>(std::llabs(int64_t(DeltaX)));
    const uint64_t AY = static_cast<uint64_t>(std::llabs(int64_t(DeltaY)));
    return zbFloatRaw((AY << 32) / (AX + AY), (int64_t(DeltaX) * DeltaY) < 0);
}

// Runs the tangent with the gear's speed replaced by a probe direction, then restores it.
bool TangentWithProbe(PGear Gear, zbFloat ProbeDX, zbFloat ProbeDY, int32_t X0, int32_t Y0, uint16_t Threshold,
                      int32_t& DeltaX, int32_t& DeltaY) {
    // LandTangentAt takes its direction from the gear's speed, so the probe is lent to the gear
    // and taken back on success and failure alike.
    const zbFloat SavedDX = Gear->dX, SavedDY = Gear->dY;
    Gear->dX = ProbeDX;
    Gear->dY = ProbeDY;
    const bool Found = LandTangentAt(Gear, X0, Y0, DeltaX, DeltaY, Threshold);
    Gear->dX = SavedDX;
    Gear->dY = SavedDY;
    return Found;
}

// Air mines are examined in any state, the other listed types only while their CollisionIndex is
// -1.
bool ExaminedUnderSprite(PGear Gear) {
    switch (Gear->GearType) {
        case gtAirMine:
            return true;
        case gtHedgehog:
        case gtMine:
        case gtCase:
        case gtExplosives:
        case gtTarget:
        case gtSMine:
        case gtKnife:
            return Gear->CollisionIndex == -1;
        default:
            return false;
    }
}

}  // namespace

// Gives a gear that ignores its owner the full mask once a gap of more than 16 pixels opens along
// the tested axis. With radius 2 at 100 and an owner of radius 9 at 130, 102 lies before 130 - 9 -
// 16 = 105, so the mask is released; with the owner at 127 it is kept. The change lasts, since
// nothing here restores OwnerMask.
void ReleaseOwnerMask(PGear Gear, bool AlongX) {
    if (Gear->CollisionMask != OwnerMask || Gear->GearType == gtHedgehog || Gear->Hedgehog == nullptr) return;
    const PGear Owner = Gear->Hedgehog->Gear;
    if (Owner == nullptr) return;
    const int64_t C = AlongX ? zbFloatRound(Gear->X) : zbFloatRound(Gear->Y);
    const int64_t H = AlongX ? zbFloatRound(Owner->X) : zbFloatRound(Owner->Y);
    const int64_t R = Gear->Radius, HR = Owner->Radius;
    if (H + HR + 16 < C - R || C + R < H - HR - 16) Gear->CollisionMask = 0xFFFF;
}

// The mask is released before the probe, so this same call can already report the owner.
uint16_t LandContactX(PGear Gear, int32_t Dir) {
    ReleaseOwnerMask(Gear, true);
    return ContactX(Gear, Dir, prAny);
}

uint16_t LandContactY(PGear Gear, int32_t Dir) {
    ReleaseOwnerMask(Gear, false);
    return ContactY(Gear, Dir, prAny);
}

// Probes a land array chosen by the caller, while the owner mask is still judged from the gears'
// positions.
uint16_t LandContactX(PGear Gear, int32_t Dir, const TCollisionArray& Land) {
    ReleaseOwnerMask(Gear, true);
    return ContactX(Gear, Dir, prAny, Land);
}

uint16_t LandContactY(PGear Gear, int32_t Dir, const TCollisionArray& Land) {
    ReleaseOwnerMask(Gear, false);
    return ContactY(Gear, Dir, prAny, Land);
}

// Leaves the owner mask alone, as stamps of gears are not accepted here anyway.
uint16_t SolidLandContactX(PGear Gear, int32_t Dir) {
    return ContactX(Gear, Dir, prSolid);
}
uint16_t SolidLandContactY(PGear Gear, int32_t Dir) {
    return ContactY(Gear, Dir, prSolid);
}

// Solid land ends the scan at once and cannot be pushed. A contact with gears alone is remembered
// and becomes 0 only if one of them is shoved.
uint16_t LandContactXPush(PGear Gear, int32_t Dir) {
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y), R = Gear->Radius;
    const int32_t Column = EdgeOf(X, R, Dir, LAND_WIDTH);
    if (Column < 0) return 0;
    uint16_t Remembered = 0;
    const TProbeRun Run = ProbeRun(Y, R, LAND_HEIGHT);
    for (int32_t Row = Run.First; Row <= Run.Last; ++Row) {
        const uint16_t W = LandCollision[Row][Column] & Gear->CollisionMask;
        if ((W & lfLandMask) != 0) return W;
        if (W != 0) Remembered = W;
    }
    if (Remembered == 0) return 0;

    const uint64_t Speed = Gear->dX.Magnitude;
    // At a speed of 0.3 a walking gear goes on to shove, while one with gstHHJumping gets the
    // contact back.
    if (Speed < PushSpeed || ((Gear->State & gstHHJumping) != 0 && Speed < JumpingPushSpeed)) return Remembered;
    for (uint32_t k = 0; k < CollisionCircleCount; ++k) {
        const TCollisionCircle& C = CollisionCircles[k];
        const PGear Target = C.Gear;
        if (Target == Gear) continue;
        // Only circles on the side of the movement qualify; a centre level with the gear's own
        // counts as being on the right.
        if (Dir > 0 ? C.X < X : C.X >= X) continue;
        if (!PushableAlongX(Gear, Target) || !InReach(C, X, Y, R)) continue;
        // The target takes the full sideways speed but half the vertical one. The first match is
        // the only one shoved in this call.
        Target->dX = Gear->dX;
        Target->dY = Gear->dY * zb_0_5;
        ShoveTarget(Target);
        return 0;
    }
    return Remembered;
}

// Works like the sideways version, with the shares of speed swapped and a different rule for which
// side a circle is on.
uint16_t LandContactYPush(PGear Gear, int32_t Dir) {
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y), R = Gear->Radius;
    const int32_t Row = EdgeOf(Y, R, Dir, LAND_HEIGHT);
    if (Row < 0) return 0;
    uint16_t Remembered = 0;
    const TProbeRun Run = ProbeRun(X, R, LAND_WIDTH);
    for (int32_t Column = Run.First; Column <= Run.Last; ++Column) {
        if (LandCollision[Row][Column] == 0) continue;
        const uint16_t W = LandCollision[Row][Column] & Gear->CollisionMask;
        if ((W & lfLandMask) != 0) return W;
        Remembered = W;  // a stamp hidden by the mask clears an earlier one
    }
    if (Remembered == 0) return 0;

    const zbFloat DY = Gear->dY;
    // The higher limit applies to a jumper coming down; on the way up 0.01 is enough to shove.
    if (DY.Magnitude < PushSpeed || ((Gear->State & gstHHJumping) != 0 && !DY.IsNeg && DY.Magnitude < JumpingPushSpeed))
        return Remembered;
    for (uint32_t k = 0; k < CollisionCircleCount; ++k) {
        const TCollisionCircle& C = CollisionCircles[k];
        const PGear Target = C.Gear;
        if (Target == Gear) continue;
        // Downwards, a circle's centre must lie at or below the gear's lower edge: with Y 100 and
        // radius 9, at 109 or more. Upwards, centres above that same edge qualify.
        if (Dir > 0 ? int64_t(Y) + R > C.Y : int64_t(Y) + R <= C.Y) continue;
        if (!PushableAlongY(Gear, Target) || !InReach(C, X, Y, R)) continue;
        // Explosives without gsttmpFlag keep their sideways speed but still take the vertical one.
        if (Target->GearType != gtExplosives || (Target->State & gsttmpFlag) != 0) Target->dX = Gear->dX * zb_0_5;
        Target->dY = Gear->dY;
        ShoveTarget(Target);
        return 0;
    }
    return Remembered;
}

// Moves the gear, probes and moves it back, so nothing may return in between. With WithGear set,
// the owner mask is judged at the shifted place, and a release there outlasts the call.
uint16_t LandContactXShifted(PGear Gear, zbFloat ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear) {
    const zbFloat DY = zbFloatFromInt(ShiftY);
    Gear->X += ShiftX;
    Gear->Y += DY;
    const uint16_t Result = WithGear ? LandContactX(Gear, Dir) : SolidLandContactX(Gear, Dir);
    Gear->X -= ShiftX;
    Gear->Y -= DY;
    return Result;
}

// As above, but for the edge row and with both shifts in whole pixels.
uint16_t LandContactYShifted(PGear Gear, int32_t ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear) {
    const zbFloat DX = zbFloatFromInt(ShiftX), DY = zbFloatFromInt(ShiftY);
    Gear->X += DX;
    Gear->Y += DY;
    const uint16_t Result = WithGear ? LandContactY(Gear, Dir) : SolidLandContactY(Gear, Dir);
    Gear->X -= DX;
    Gear->Y -= DY;
    return Result;
}

uint16_t LandContactXShifted(PGear Gear, zbFloat ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear,
                             const TCollisionArray& Land) {
    const zbFloat DY = zbFloatFromInt(ShiftY);
    Gear->X += ShiftX;
    Gear->Y += DY;
    // The solid case calls ContactX directly, because SolidLandContactX reads only the world's own
    // land.
    const uint16_t Result = WithGear ? LandContactX(Gear, Dir, Land) : ContactX(Gear, Dir, prSolid, Land);
    Gear->X -= ShiftX;
    Gear->Y -= DY;
    return Result;
}

uint16_t LandContactYShifted(PGear Gear, int32_t ShiftX, int32_t ShiftY, int32_t Dir, bool WithGear,
                             const TCollisionArray& Land) {
    const zbFloat DX = zbFloatFromInt(ShiftX), DY = zbFloatFromInt(ShiftY);
    Gear->X += DX;
    Gear->Y += DY;
    // The solid case passes the given land to ContactY for the same reason as in the sideways
    // variant.
    const uint16_t Result = WithGear ? LandContactY(Gear, Dir, Land) : ContactY(Gear, Dir, prSolid, Land);
    Gear->X -= DX;
    Gear->Y -= DY;
    return Result;
}

bool RectHasLandObstacle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool landOnly) {
    // The corners may come in any order.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // With the border on, a rectangle reaching above or left of the land is blocked before a
    // single cell is read.
    if (LandBorderActive && (y1 < 0 || x1 < 0 || x2 > LAND_WIDTH)) return true;
    // Cells outside the land never count, so only the part inside is walked (a script may pass
    // any rectangle, and may ask before the land is built, in onGameInit).
    const int32_t Left = std::max(x1, 0), Right = std::min({x2, LAND_WIDTH - 1, LandCollision.Width - 1});
    const int32_t Top = std::max(y1, 0), Bottom = std::min({y2, LAND_HEIGHT - 1, LandCollision.Height - 1});
    // With landOnly, a word of 255 is passed over and 256 blocks; otherwise 1 is enough.
    const uint16_t Limit = landOnly ? 255 : 0;
    for (int32_t Y = Top; Y <= Bottom; ++Y)
        for (int32_t X = Left; X <= Right; ++X)
            if (LandCollision[Y][X] > Limit) return true;
    return false;
}

// Finds the surface direction at a cell by sending two tracers along the land from it, one to each
// side, and returns the vector between their ends. The gear's speed tells from which side the
// surface is met, so it should point into the land.
bool LandTangentAt(PGear Gear, int32_t X0, int32_t Y0, int32_t& DeltaX, int32_t& DeltaY, uint16_t Threshold) {
    zbFloat DX = Gear->dX, DY = Gear->dY;
    if (DX.Magnitude > TangentStepLimit || DY.Magnitude > TangentStepLimit) {
        const zbFloat F = zb_0_995 / VectorLength(DX, DY);
        DX = DX * F;
        DY = DY * F;
    }
    // The offset points back to where the gear came from: moving down by nearly one pixel usually
    // gives SY -1, the cell above.
    int32_t SX = static_cast<int8_t>(static_cast<uint8_t>(zbFloatRound(Gear->X - DX) - zbFloatRound(Gear->X)));
    int32_t SY = static_cast<int8_t>(static_cast<uint8_t>(zbFloatRound(Gear->Y - DY) - zbFloatRound(Gear->Y)));

    TCell Ring[8];
    int32_t RightDir = -1, LeftDir = -1;
    // Walks the neighbours clockwise on screen, such as (0,-1), (1,-1), (1,0). Entry 0, the way
    // the gear came, is not tested. The first solid hit sets RightDir and later hits overwrite
    // LeftDir, so the two end up at the borders of the land seen from the open side.
    for (int32_t i = 0; i < 8; ++i) {
        Ring[i] = {SX, SY};
        for (int32_t k = 4; k >= 1; --k) {
            if (i >= 1 && SolidAbove(X0 + k * SX, Y0 + k * SY, Threshold)) {
                if (RightDir < 0)
                    RightDir = i;
                else
                    LeftDir = i;
            }
        }
        if (SX == -1 && SY != -1)
            --SY;
        else if (SY == -1 && SX != 1)
            ++SX;
        else if (SX == 1 && SY != 1)
            ++SY;
        else
            --SX;
    }

    TCell L{X0, Y0}, Rt{X0, Y0};
    // Tries three directions in order and jumps to the farthest solid cell within 3 steps of the
    // first that has one. A tracer that finds nothing stays where it is.
    const auto Trace = [&](TCell& Tracer, const int32_t(&Order)[3]) {
        for (const int32_t D : Order) {
            const TCell& S = Ring[D];
            for (int32_t k = 3; k >= 1; --k) {
                const int32_t CX = Tracer.X + k * S.X, CY = Tracer.Y + k * S.Y;
                if (SolidAbove(CX, CY, Threshold)) {
                    Tracer = {CX, CY};
                    return;
                }
            }
        }
    };
    // Both orders begin with the neighbour nearer to entry 0, so the tracers hug the open side:
    // LeftDir 6 tries 7, 6, 5 and RightDir 2 tries 1, 2, 3. Adding 7 or more keeps the remainder
    // from going negative when a direction is still -1.
    const int32_t LeftOrder[3] = {(LeftDir + 9) % 8, (LeftDir + 8) % 8, (LeftDir + 7) % 8};
    const int32_t RightOrder[3] = {(RightDir + 7) % 8, (RightDir + 8) % 8, (RightDir + 9) % 8};
    // Nine rounds of at most 3 cells carry a tracer up to 27 cells along an axis.
    for (int32_t n = 0; n < 9; ++n) {
        Trace(L, LeftOrder);
        Trace(Rt, RightOrder);
    }
    const int32_t TX = Rt.X - L.X, TY = Rt.Y - L.Y;
    // Tracers ending on the same cell give no direction; DeltaX and DeltaY then stay unchanged.
    if (TX == 0 && TY == 0) return false;
    DeltaX = TX;
    DeltaY = TY;
    return true;
}

// Threshold 255 keeps gear stamps out, so a hedgehog standing on another gear gets no slope from
// it.
zbFloat GroundSlopeUnderGear(PGear Gear) {
    const int32_t X = zbFloatRound(Gear->X);
    int32_t Row = 0, Found = 0;
    if (!NearestOnSide(Gear, 1, true, 255, Row, Found)) return zb_0;
    int32_t DeltaX = 0, DeltaY = 0;
    if (!TangentWithProbe(Gear, zbFloatRaw(0, X <= Found), zb_1, Found, Row, 255, DeltaX, DeltaY)) return zb_0;
    // Level ground and a sheer face both count as no slope; without this test a vertical tangent
    // would give 1.
    if (DeltaX == 0 || DeltaY == 0) return zb_0;
    return SlopeOfTangent(DeltaX, DeltaY);
}

// DirY takes precedence, and DirX is read only when DirY is 0. Threshold 0 lets gear stamps count
// as surface, and unlike GroundSlopeUnderGear a vertical tangent gives 1.
zbFloat SlopeAtGearSide(PGear Gear, int32_t DirX, int32_t DirY) {
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
    int32_t Found = 0, DeltaX = 0, DeltaY = 0;
    bool Tangent;
    if (DirY != 0) {
        int32_t Row = 0;
        if (!NearestOnSide(Gear, DirY, true, 0, Row, Found)) return zb_0;
        Tangent =
            TangentWithProbe(Gear, zbFloatRaw(0, Found >= X), zbFloatFromInt(DirY), Found, Row, 0, DeltaX, DeltaY);
    } else {
        int32_t Column = 0;
        if (!NearestOnSide(Gear, DirX, false, 0, Column, Found)) return zb_0;
        Tangent =
            TangentWithProbe(Gear, zbFloatFromInt(DirX), zbFloatRaw(0, Found >= Y), Column, Found, 0, DeltaX, DeltaY);
    }
    if (!Tangent) return zb_0;
    return SlopeOfTangent(DeltaX, DeltaY);
}

// Tells whether an examined gear, taken as a disc, overlaps a visible pixel of the frame placed
// with its upper left corner at X, Y. An image that cannot be read gives false, the same as no
// overlap.
bool CheckGearsUnderSprite(TSprite Sprite, int32_t X, int32_t Y, uint32_t Frame) {
    const TSpriteInfo& Info = SpritesData[Sprite];
    SDL_Surface* Surface = Info.Surface;
    if (CheckOrReport(Surface != nullptr, "Assert SpritesData[Sprite].Surface failed", true)) return false;
    // Tested again on its own, so that the surface is not used below whatever the report returned.
    if (Surface == nullptr) return false;
    // Must live until the last pixel is read, so it stays in the function's scope.
    const TSurfaceLock Lock(Surface);
    if (!Lock.Ok()) {
        CheckOrReportSDL(false, "CheckGearsUnderSprite", true);
        return false;
    }
    if (CheckOrReport(Surface->format->BytesPerPixel == 4, "It should be 32 bpp sprite", true)) return false;
    if (Surface->format->BytesPerPixel != 4) return false;

    // Frames stand in columns; a frame that does not lie wholly in the image is never read.
    const int64_t W = Info.Width, H = Info.Height;
    // Guards the division below and rules out an empty frame.
    if (W <= 0 || H <= 0) return false;
    const int64_t FramesPerColumn = Info.ImageHeight / H;
    if (FramesPerColumn <= 0) return false;
    // An image 256 high with frames of 64 by 64 holds 4 per column, so frame 6 starts at left 64,
    // top 128.
    const int64_t FrameLeft = int64_t(Frame) / FramesPerColumn * W;
    const int64_t FrameTop = int64_t(Frame) % FramesPerColumn * H;
    if (FrameLeft + W > Surface->w || FrameTop + H > Surface->h) return false;
    // Without an alpha mask in the format, the top byte is taken as alpha.
    const uint32_t AlphaMask = Surface->format->Amask != 0 ? Surface->format->Amask : 0xFF000000u;
    const auto* Pixels = static_cast<const uint8_t*>(Surface->pixels);

    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next) {
        if (!ExaminedUnderSprite(Gear)) continue;
        const int64_t GX = zbFloatRound(Gear->X), GY = zbFloatRound(Gear->Y), R = int64_t(Gear->Radius) + 1;
        // Skips gears whose box misses the sprite before any pixel work. The radius is one larger
        // than the gear's own, so a close neighbour counts as well.
        if (GX + R < X || X + W <= GX - R || GY + R < Y || Y + H <= GY - R) continue;
        // Both loops are cut to the overlap of box and frame, which keeps the pixel index inside
        // the frame.
        for (int64_t CY = std::max<int64_t>(GY - R, Y); CY <= std::min<int64_t>(GY + R, Y + H - 1); ++CY) {
            // The pitch is in bytes, so the row is found through a byte pointer before it is read
            // as 32-bit pixels.
            const auto* Row = reinterpret_cast<const uint32_t*>(Pixels + (FrameTop + CY - Y) * Surface->pitch);
            for (int64_t CX = std::max<int64_t>(GX - R, X); CX <= std::min<int64_t>(GX + R, X + W - 1); ++CX) {
                // Drops the corners of the box: with R 10, an offset of 8 and 8 gives 128, above
                // 100.
                if ((CX - GX) * (CX - GX) + (CY - GY) * (CY - GY) > R * R) continue;
                // A pixel counts at the faintest alpha above 0, and the first one found ends the
                // search.
                if ((Row[FrameLeft + CX - X] & AlphaMask) != 0) return true;
            }
        }
    }
    return false;
}
