// The rope gear through its four phases (shot, hook flight, swing, fall after letting go) and the
// node list of the rope's bends. The swing runs its physics on every fourth tick at four times
// the per-tick speed; all of it is zbFloat arithmetic in a fixed order, since replays depend on it.
#include "gears/rope.h"

#include <algorithm>
#include <cmath>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/hedgehog.h"
#include "world/hedgehog_motion.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

float RopeHookAngle = 0.0f;
std::array<TRopeNode, RopeMaxNodes + 1> RopeNodes;
std::array<TRopeVertex, RopeMaxNodes + 3> RopeNodeVertices;

namespace {

// 4.5 per percent of rope length on a re-shot (the first shot's unit is a hair longer).
constexpr zbFloat ReShotLengthUnit = zb_4_5;
constexpr int32_t MinFlightGripLength = 20;
constexpr int32_t MinHaulLength = 30;
// The searches along the rope sample it every one or two pixels. A script may stretch a rope to
// any length; past this many samples (a million pixels, far beyond any land) the search stops.
constexpr uint32_t MaxRopeSamples = 1u << 20;

int32_t SignOf(zbFloat V) {
    return zbFloatSignInt(V);
}

zbFloat WithSignOf(zbFloat V, zbFloat S) {
    return zbFloatRaw(V.Magnitude, S.IsNeg);
}

// Solid land for the rope: inside the land and above the gear stamps.
bool SolidCell(zbFloat X, zbFloat Y) {
    const int32_t x = zbFloatRound(X), y = zbFloatRound(Y);
    return IsLandCell(x, y) && LandCollision[y][x] > 255;
}

// 1 / length of (X, Y); a zero vector (a script's doing, or a hedgehog on its pivot) gives 0, so
// the scaled vector stays zero instead of dividing by zero.
zbFloat InverseLength(zbFloat X, zbFloat Y) {
    const zbFloat L = VectorLength(X, Y);
    return zbFloatIsZero(L) ? zb_0 : zb_1 / L;
}

void FollowWithCamera(PGear HH) {
    if (ActiveTeam != nullptr && !ActiveTeam->RemoteDriven && CameraTargetGear != nullptr) SetCameraTarget(HH);
}

// Back to the rope after a tool shot from it, when that is still possible this turn.
void ReselectRope(THedgehog& Hog) {
    const TAmmo* Rope = LookUpAmmoEntry(Hog, amRope);
    // The lookup falls back to the unlimited empty weapon: that is no rope.
    if (Rope == nullptr || Rope->AmmoType != amRope || Rope->Count < 1) return;
    if (Hog.CurAmmoType >= amCount) return;
    if ((AmmoProps[Hog.CurAmmoType].Ammo.Props & apFromRide) != 0 && Hog.ShotsThisTurn == 0) Hog.CurAmmoType = amRope;
}

void CancelShot(PGear Gear, PGear HH, uint32_t HogStateOff) {
    THedgehog& Hog = *Gear->Hedgehog;
    HH->State &= ~HogStateOff;
    HH->Message &= ~gmAttack;
    DeleteGear(Gear);
    ReselectRope(Hog);
    TargetCursorShown = false;
    RefreshSelectedWeapon(Hog);
}

void Attach(PGear Gear, PGear HH) {
    Gear->StepHandler = doStepRopeWork;
    PlaySfx(sndRopeAttach);
    HH->State &= ~(gstAttacking | gstHHJumping | gstHHHJump);
    HH->Message &= ~gmAttack;
    ChargeRopeAmmo(Gear, HH);
}

// The hedgehog came out of a wrapping edge inside land: put it back where it was, facing away
// from the edge it touched.
bool WrappedIntoLand(PGear HH, zbFloat& KeptX) {
    KeptX = HH->X;
    return ApplyWorldEdge(HH) && WorldEdge == weWrap && (LandContactX(HH, 1) != 0 || LandContactX(HH, -1) != 0);
}

void UndoWrap(PGear HH, zbFloat KeptX) {
    HH->X = KeptX;
    HH->dX.IsNeg = static_cast<int64_t>(zbFloatRound(KeptX)) > static_cast<int64_t>(LeftX) + 2 * int64_t{HH->Radius};
}

// Wind on the hedgehog; a massless gear (a script's) feels none instead of dividing by zero.
zbFloat WindPush(zbFloat Wind, PGear HH) {
    return zbFloatIsZero(HH->Mass) ? zb_0 : Wind / HH->Mass;
}

// Wraps the rope around the first solid cell found along it; true when a bend was made.
bool WrapAroundLand(PGear Gear, PGear HH, zbFloat mx, zbFloat my, zbFloat rx, zbFloat ry) {
    if (RopeNodeCount > RopeMaxNodes) return false;  // only after the overflow report
    zbFloat d = Gear->Elasticity - zb_5;
    zbFloat px = Gear->X + mx * d, py = Gear->Y + my * d;
    const zbFloat qx = mx * zb_1_2, qy = my * zb_1_2;
    for (uint32_t Sample = 0; d > zb_3 && Sample < MaxRopeSamples; ++Sample) {
        if (!SolidCell(px, py)) {
            px -= qx;
            py -= qy;
            d.Magnitude -= zb_1_2.Magnitude;
            continue;
        }
        const zbFloat f = InverseLength(rx, ry);
        const zbFloat nx = rx * f, ny = ry * f;
        TRopeNode& Node = RopeNodes[RopeNodeCount];
        Node.X = Gear->X;
        Node.Y = Gear->Y;
        if (RopeNodeCount == 0)
            RopeHookAngle = static_cast<float>(std::atan2(zbFloatToDouble(Gear->dY), zbFloatToDouble(Gear->dX)) *
                                               180.0 / 3.14159265358979323846);
        Node.TurnSide = (nx * HH->dY) > (ny * HH->dX);
        Node.DirXNegative = Gear->dX.IsNeg;
        Node.DirYNegative = Gear->dY.IsNeg;
        Node.MostlyVertical = Gear->dX.Magnitude < Gear->dY.Magnitude;
        Node.SegmentLength = d;
        RopeNodeVertices[RopeNodeCount] = {static_cast<float>(zbFloatRound(Gear->X)),
                                           static_cast<float>(zbFloatRound(Gear->Y))};
        Gear->X += nx * d;
        Gear->Y += ny * d;
        ++RopeNodeCount;
        if (CheckOrReport(RopeNodeCount <= RopeMaxNodes, "Rope points overflow", true)) return true;
        Gear->Elasticity -= d;
        Gear->Friction -= d;
        return true;
    }
    return false;
}

// Undoes the last bend once the hedgehog has swung back past it.
void UnwrapFromLand(PGear Gear, PGear HH) {
    const TRopeNode& N = RopeNodes[RopeNodeCount - 1];
    zbFloat mx = N.X - Gear->X, my = N.Y - Gear->Y;
    const zbFloat rx = N.X - HH->X, ry = N.Y - HH->Y;
    if (N.TurnSide == ((mx * ry) > (rx * my))) return;
    --RopeNodeCount;
    Gear->X = N.X;
    Gear->Y = N.Y;
    const bool a = rx.IsNeg == N.DirXNegative, b = ry.IsNeg == N.DirYNegative;
    const bool WrongSide = (a && b) || (a != b && (N.MostlyVertical ? b : a));
    if (WrongSide) {
        Gear->Elasticity -= N.SegmentLength;
        Gear->Friction -= N.SegmentLength;
        return;
    }
    Gear->Elasticity += N.SegmentLength;
    Gear->Friction += N.SegmentLength;
    const zbFloat f = InverseLength(mx, my);
    mx *= f;
    my *= f;
    HH->X = Gear->X - mx * Gear->Elasticity;
    HH->Y = Gear->Y - my * Gear->Elasticity;
}

// The grip of the pivot: land under it, or, once that land is gone, the hook's own point still
// touching land along the rope or against it.
bool RopeHolds(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if (IsLandCell(x, y) && LandCollision[y][x] != 0) return true;
    const zbFloat KeptX = Gear->X, KeptY = Gear->Y;
    if (RopeNodeCount > 0) {
        Gear->X = RopeNodes[0].X;
        Gear->Y = RopeNodes[0].Y;
    }
    MarkLandContact(Gear);
    if ((Gear->State & gstCollision) == 0) {
        Gear->dX.IsNeg = !Gear->dX.IsNeg;
        Gear->dY.IsNeg = !Gear->dY.IsNeg;
        MarkLandContact(Gear);
        Gear->dX.IsNeg = !Gear->dX.IsNeg;
        Gear->dY.IsNeg = !Gear->dY.IsNeg;
    }
    Gear->X = KeptX;
    Gear->Y = KeptY;
    return (Gear->State & gstCollision) != 0;
}

}  // namespace

void DetachRopeAndDelete(PGear Gear, PGear HH) {
    if (HH != nullptr) {
        HH->Message &= ~gmAttack;
        HH->State = (HH->State | gstMoving) & ~gstWinner;
    }
    DeleteGear(Gear);
}

void DetachRopeAndFall(PGear Gear, PGear HH) {
    if (HH != nullptr) {
        HH->Message &= ~gmAttack;
        HH->State |= gstMoving;
    }
    RopeNodeCount = 0;
    Gear->Elasticity = zb_0;
    Gear->StepHandler = doStepRopeAfterAttack;
}

void ChargeRopeAmmo(PGear Gear, PGear HH) {
    if ((Gear->State & gstAttacked) != 0 || HH == nullptr || HH->Hedgehog == nullptr) return;
    THedgehog& Hog = *HH->Hedgehog;
    ConsumeCurrentAmmo(Hog);
    Gear->State |= gstAttacked;
    RefreshSelectedWeapon(Hog);
}

void doStepRope(PGear Gear) {
    AllGearsIdle = false;
    Gear->dX = zbFloatNeg(Gear->dX);
    Gear->dY = zbFloatNeg(Gear->dY);
    Gear->StepHandler = doStepRopeAttach;
    PlaySfx(sndRopeShot);
}

void doStepRopeAttach(PGear Gear) {
    AllGearsIdle = false;
    Gear->X -= Gear->dX;
    Gear->Y -= Gear->dY;
    Gear->Elasticity += zb_1;
    PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        ReportError("ERROR: doStepRopeAttach called while HHGear = nil", false);
        DeleteGear(Gear);
        return;
    }
    FollowWithCamera(HH);

    const bool Edge = ApplyWorldEdge(Gear);
    if ((Edge && WorldEdge == weWrap) ||
        (WorldEdge == weBounce && (zbFloatRound(Gear->X) <= LeftX || zbFloatRound(Gear->X) >= RightX))) {
        CancelShot(Gear, HH, gstAttacking | gstHHJumping | gstHHHJump);
        return;
    }

    RemoveCollisionCircle(HH);
    if ((HH->State & gstMoving) != 0) {
        MoveHedgehogBody(HH);
        if (HH == nullptr) {
            DeleteGear(Gear);
            return;
        }
        Gear->X += HH->dX;
        Gear->Y += HH->dY;
        Gear->Elasticity = zbFloatFromInt(zbFloatRound(VectorLength(Gear->X - HH->X, Gear->Y - HH->Y) + zb_0_001));
        // Did the rope between the hedgehog and the hook run into land as the hedgehog moved?
        zbFloat t = Gear->Elasticity, ox = zb_0, oy = zb_0;
        for (uint32_t Sample = 0; t > zbFloatFromInt(MinFlightGripLength) && Sample < MaxRopeSamples; ++Sample) {
            if (SolidCell(Gear->X + ox, Gear->Y + oy)) {
                Gear->X += ox;
                Gear->Y += oy;
                Gear->Elasticity = t;
                Attach(Gear, HH);
                return;
            }
            ox = ox + Gear->dX + Gear->dX;
            oy = oy + Gear->dY + Gear->dY;
            t -= zb_2;
        }
    }

    Gear->CollisionMask = Gear->Elasticity < zbFloatFromInt(MinFlightGripLength) ? 0xFF00 : 0xFF7F;
    MarkLandContact(Gear);
    if ((Gear->State & gstCollision) != 0) {
        // Land right at the muzzle: too short to hold, so the shot counts as overlong.
        if (Gear->Elasticity < zb_10) {
            Gear->Elasticity = zb_10000;
        } else {
            Attach(Gear, HH);
            return;
        }
    }

    if (Gear->Elasticity > Gear->Friction || (Gear->Message & gmAttack) == 0 || (HH->State & gstHHDriven) == 0 ||
        HH->Damage > 0) {
        CancelShot(Gear, HH, gstAttacking);
        return;
    }
    if (HandleGearInWater(HH)) DeleteGear(Gear);
}

void doStepRopeWork(PGear Gear) {
    PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        ReportError("ERROR: doStepRopeWork called while HHGear = nil", false);
        DeleteGear(Gear);
        return;
    }
    AllGearsIdle = false;
    FollowWithCamera(HH);
    if ((HH->State & gstHHDriven) == 0 || HandleGearInWater(HH) || Gear->TeleportCount != 0) {
        PlaySfx(sndRopeRelease);
        DetachRopeAndDelete(Gear, HH);
        return;
    }
    if (GameTime % 4 != 0) return;

    zbFloat KeptX;
    if (WrappedIntoLand(HH, KeptX)) {
        PlaySfx(sndRopeRelease);
        DetachRopeAndDelete(Gear, HH);
        UndoWrap(HH, KeptX);
        return;
    }

    HH->dX.Magnitude <<= 2;
    HH->dY.Magnitude <<= 2;
    if ((Gear->Message & gmLeft) != 0 && LandContactX(HH, -1) == 0) HH->dX -= zb_0_0032;
    if ((Gear->Message & gmRight) != 0 && LandContactX(HH, 1) == 0) HH->dX += zb_0_0032;

    zbFloat rx = HH->X - Gear->X, ry = HH->Y - Gear->Y;
    if (LandContactYShifted(HH, 0, 1, 1) == 0) {
        const int32_t c = rx.IsNeg == ry.IsNeg ? -1 : 1;
        if (LandContactXShifted(HH, zbFloatFromInt(2 * c), 0, c) == 0) HH->dY += Gravity * 16;
        if ((GameFlags & gfMoreWind) != 0 && LandContactX(HH, SignOf(WindSpeed)) == 0)
            HH->dX += WindPush(WindSpeed * 16, HH);
    }

    zbFloat mx = rx + HH->dX, my = ry + HH->dY;
    const zbFloat f = InverseLength(mx, my);
    mx *= f;
    my *= f;
    Gear->dX = mx;
    Gear->dY = my;

    const zbFloat ox = HH->X, oy = HH->Y;
    const int32_t sx = SignOf(rx), sy = SignOf(ry);
    if ((Gear->Message & gmDown) != 0 && Gear->Elasticity < Gear->Friction &&
        LandContactXShifted(HH, zbFloatFromInt(2 * sx), 0, sx) == 0 &&
        (ry.Magnitude == 0 || LandContactYShifted(HH, 0, sy, sy) == 0))
        Gear->Elasticity += zb_1_2;
    if ((Gear->Message & gmUp) != 0 && Gear->Elasticity > zbFloatFromInt(MinHaulLength) &&
        LandContactXShifted(HH, zbFloatFromInt(-2 * sx), 0, -sx) == 0 &&
        (ry.Magnitude == 0 || LandContactYShifted(HH, 0, -sy, -sy) == 0))
        Gear->Elasticity -= zb_1_2;

    HH->X = Gear->X + mx * Gear->Elasticity;
    HH->Y = Gear->Y + my * Gear->Elasticity;
    HH->dX = HH->X - ox;
    HH->dY = HH->Y - oy;

    const bool Bent = WrapAroundLand(Gear, HH, mx, my, rx, ry);
    if (!NoFatalError) return;
    if (!Bent && RopeNodeCount > 0) UnwrapFromLand(Gear, HH);

    bool Bumped = false;
    if (LandContactXShifted(HH, zbFloatFromInt(2 * SignOf(HH->dX)), 0, SignOf(HH->dX)) != 0) {
        HH->dX = zbFloatNeg(zb_0_6) * HH->dX;
        Bumped = true;
    }
    if (LandContactYShifted(HH, 0, SignOf(HH->dY), SignOf(HH->dY)) != 0) {
        HH->dY = zbFloatNeg(zb_0_6) * HH->dY;
        Bumped = true;
    }
    if (Bumped && (Gear->Message & (gmLeft | gmRight)) != 0 && (Gear->Message & (gmUp | gmDown)) != 0) {
        HH->dX = WithSignOf(zbFloatAbs(HH->dX) + zb_0_8, HH->dX);
        HH->dY = WithSignOf(zbFloatAbs(HH->dY) + zb_0_8, HH->dY);
    }

    const zbFloat s = zbFloatSquare(HH->dX) + zbFloatSquare(HH->dY);
    if (s > zb_10) {
        const zbFloat Scale = zb_3_2 / zbFloatSqrt(s);
        HH->dX *= Scale;
        HH->dY *= Scale;
    }

    bool Hold = RopeHolds(Gear);
    if ((Gear->Message & gmAttack) != 0) Hold = false;

    HH->dX.Magnitude >>= 2;
    HH->dY.Magnitude >>= 2;

    if (!Hold && (Gear->State & gsttmpFlag) != 0) {
        PlaySfx(sndRopeRelease);
        if (Gear->Hedgehog->CurAmmoType != amParachute)
            DetachRopeAndFall(Gear, HH);
        else
            DetachRopeAndDelete(Gear, HH);
        return;
    }
    Gear->State |= gsttmpFlag;
}

void doStepRopeAfterAttack(PGear Gear) {
    PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        ReportError("ERROR: doStepRopeAfterAttack called while HHGear = nil", false);
        DeleteGear(Gear);
        return;
    }
    AllGearsIdle = false;
    FollowWithCamera(HH);
    THedgehog& Hog = *Gear->Hedgehog;

    zbFloat KeptX;
    if (WrappedIntoLand(HH, KeptX)) UndoWrap(HH, KeptX);

    if (Hog.CurAmmoType == amParachute && HH->dY > zb_0_39) {
        DeleteGear(Gear);
        RefreshSelectedWeapon(Hog);
        HH->Message |= gmLJump;
        return;
    }

    if ((HH->State & gstHHDriven) == 0 || HandleGearInWater(HH) || LandContactY(HH, 1) != 0) {
        DeleteGear(Gear);
        if (HH != nullptr && LandContactY(HH, 1) != 0) ReselectRope(Hog);
        TargetCursorShown = false;
        RefreshSelectedWeapon(Hog);
        return;
    }

    TurnAimAngle(HH);
    if (LandContactX(HH, SignOf(HH->dX)) != 0) SetSmallestMagnitude(HH->dX);
    if (HH->dY.IsNeg && LandContactY(HH, -1) != 0) HH->dY = zb_0;

    HH->X += HH->dX;
    HH->Y += HH->dY;
    HH->dY += Gravity;
    if ((GameFlags & gfMoreWind) != 0) HH->dX += WindPush(WindSpeed, HH);

    if ((Gear->Message & gmAttack) != 0) {
        Gear->X = HH->X;
        Gear->Y = HH->Y;
        ApplyAimAngleLimits(Hog, amRope);
        // A script may leave any angle; the tables run from 0 (up) to 2048 (down).
        const int32_t A = static_cast<int32_t>(std::min<uint32_t>(HH->AimAngle, 2048));
        Gear->dX = WithSignOf(TableSine(A), HH->dX);
        Gear->dY = zbFloatNeg(TableCosine(A));
        Gear->Friction = ReShotLengthUnit * RopePercent;
        Gear->Elasticity = zb_0;
        Gear->State &= ~gsttmpFlag;
        Gear->StepHandler = doStepRope;
    }
}
