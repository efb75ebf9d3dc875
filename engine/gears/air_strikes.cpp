// Parachute and air strikes. The plane keeps its next drop point in dX (it never moves by its
// speed fields), so that a row of drops stays evenly spaced whatever the plane's start.
#include "gears/air_strikes.h"

#include <algorithm>
#include <cstdint>

#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// How far beyond the land the plane starts and turns back into nothing.
constexpr int32_t PlaneOffMap = 2048;
// In pixels above TopY, the top of the play area: with TopY at 0 the plane flies at Y = -300.
constexpr int32_t PlaneAltitude = 300;
// A wrapping world's plane lingers this long after its last drop, since it never flies off.
constexpr uint32_t WrapPlaneLinger = 4000;
// Napalm ignores the fall-time lead and is released this many ticks of PayloadSpeed early: 900 *
// 0.1, just under 90 pixels before the row would start.
constexpr int32_t NapalmLeadTicks = 900;

// Positions are summed in 64 bits and saturated here, because a script's extreme target or spacing
// would otherwise wrap round on the way into zbFloatFromInt.
int32_t ClampToInt32(int64_t V) {
    return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX));
}

// Both the start of a left-flying plane and the right-hand limit in PlaneLeaves, so a plane has
// not already left when it appears. A land 4096 wide or narrower gives 6144.
int32_t PlaneFarRight() {
    return std::max(LAND_WIDTH, 4096) + PlaneOffMap;
}

// A drop point behind a plane flying in direction Dir.
bool DropPointBehind(PGear Plane) {
    // A point level with the plane counts as behind, and a Tag of 0 counts as flying right, as it
    // does in the step's own test.
    return Plane->Tag >= 0 ? Plane->dX <= Plane->X : Plane->X <= Plane->dX;
}

void WrapDropPoint(PGear Plane) {
    Plane->dX = zbFloatFromInt(WrapXAtWorldEdge(zbFloatRound(Plane->dX), 0));
}

// The payload's fall time from the plane to the target, as a lead in pixels; zero when the
// target is not below, or when gravity (a script may set any) would not bring a payload down
// within a representable time.
zbFloat FallLead(PGear Plane) {
    const int64_t Drop = int64_t{Plane->Target.Y} - zbFloatRound(Plane->Y);
    // Zero gravity must be caught before the magnitudes are divided below; negative gravity would
    // lift the payload away from the target.
    if (Drop <= 0 || Gravity.IsNeg || zbFloatIsZero(Gravity)) return zb_0;
    const zbFloat Twice = zbFloatFromInt(ClampToInt32(2 * Drop));
    // zbFloatDiv needs a quotient below 2^32, which a tiny gravity under a long drop would exceed.
    if (Twice.Magnitude / Gravity.Magnitude >= (uint64_t{1} << 32)) return zb_0;
    // A payload starts with no vertical speed, so Drop = Gravity * t * t / 2 is solved for t. A
    // drop of 512 pixels at a gravity of 1/1024 gives the root of 2^20, 1024 ticks, and a lead of
    // about 102 pixels.
    const zbFloat t = zbFloatSqrt(zbFloatDiv(Twice, Gravity));
    return zbFloatMul(PayloadSpeed, t);
}

void PlaneTrail(PGear Plane) {
    const int32_t x = zbFloatRound(Plane->X), y = zbFloatRound(Plane->Y);
    if (Plane->AuxValue != 0) {
        for (int i = 0; i < 3; ++i)
            AddVisualGear(x - 8 + static_cast<int32_t>(CosmeticRandom(16)),
                          y - 8 + static_cast<int32_t>(CosmeticRandom(16)), vgtBubble);
        if (CosmeticRandom(2) == 0) AddVisualGear(x + 10, y - 50, vgtBubble);
    } else {
        AddVisualGear(x, y, vgtSmokeTrace);
    }
}

// Clearing the channel to -1 lets callers repeat this when no sound is playing.
void StopPlaneSound(PGear Plane) {
    if (Plane->LoopChannel != -1) StopSfxChannel(Plane->LoopChannel);
    Plane->LoopChannel = -1;
}

// Health is the number of payloads left and State selects their kind. An unknown State drops
// nothing, yet still uses up one payload and moves the drop point on, so the row always ends.
void DropPayload(PGear Plane) {
    --Plane->Health;
    // FlightTime is counted only once Health has run out, so after the last drop it measures the
    // ticks since then.
    Plane->FlightTime = 0;
    const int32_t x = zbFloatRound(Plane->X), y = zbFloatRound(Plane->Y);
    const zbFloat Speed = Plane->Tag < 0 ? zbFloatNeg(PayloadSpeed) : PayloadSpeed;
    PGear P = nullptr;
    switch (Plane->State) {
        case 0:
            P = AddGear(x, y, gtAirBomb, 0, Speed, zb_0, 0);
            break;
        case 1:
            P = AddGear(x, y, gtMine, 0, Speed, zb_0, 0);
            break;
        case 2:
            P = AddGear(x, y, gtNapalmBomb, 0, Speed, zb_0, 0);
            break;
        case 3:
            P = AddGear(x, y, gtDrill, gsttmpFlag, Speed, zb_0, Plane->Timer + 1);
            break;
        default:
            break;
    }
    if (P != nullptr) {
        SetCameraTarget(P);
        if (PointInWater(x, y)) P->State |= gstSubmersible;
    }
    // Damage is the spacing in pixels, measured from where the plane is now rather than from the
    // old drop point. At 0.7 pixels a tick a spacing of 30 takes 43 ticks, so the drops fall 30.1
    // pixels apart.
    Plane->dX = Plane->X + zbFloatFromInt(ClampToInt32(int64_t{Plane->Tag} * Plane->Damage));
    if (WorldEdge == weWrap) {
        WrapDropPoint(Plane);
        // AuxCounter is the number of edge crossings the next drop must wait for; ThrowPower
        // counts those made. Without this, a wrapped point behind the plane would look reached at
        // once.
        if (DropPointBehind(Plane)) ++Plane->AuxCounter;
    }
}

// Outside a wrapping world only the position matters, so a plane with payloads left is removed too
// once it is wholly past the limit.
bool PlaneLeaves(PGear Plane) {
    if ((Plane->Message & gmDestroy) != 0) return true;
    if (WorldEdge == weWrap) return Plane->Health <= 0 && Plane->FlightTime > WrapPlaneLinger;
    const int64_t x = zbFloatRound(Plane->X);
    return x - Plane->Radius > PlaneFarRight() || x + Plane->Radius <= -(PlaneOffMap + 1);
}

void SeaTransition(PGear Plane) {
    const int64_t Front = int64_t{zbFloatRound(Plane->X)} + int64_t{Plane->Tag} * Plane->Radius;
    const bool InWater = PointInWater(Front, zbFloatRound(Plane->Y));
    // AuxValue remembers whether the nose was in water on the last tick, so the splash and the
    // change of sound happen once per crossing.
    if (InWater == (Plane->AuxValue != 0)) return;
    // The splash reads the speed; the plane's dX holds its drop point, so lend it the real one.
    const zbFloat DropPoint = Plane->dX;
    Plane->dX = Plane->Tag < 0 ? zbFloatNeg(PlaneSpeed) : PlaneSpeed;
    MakeWaterSplash(Plane, false);
    Plane->dX = DropPoint;
    StopPlaneSound(Plane);
    if (InWater) {
        // The channel is not kept: LoopChannel stays -1 after StopPlaneSound, and the water sound
        // fades out by itself.
        FadeOutSfxChannel(LoopSfx(sndPlaneWater), 4000);
        Plane->AuxValue = 1;
    } else {
        Plane->LoopChannel = LoopSfx(sndPlane);
        Plane->AuxValue = 0;
    }
}

}  // namespace

void doStepParachute(PGear Gear) {
    const PGear h = OwnerGear(Gear);
    if (h == nullptr) {
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    RemoveCollisionCircle(h);
    ConcludeAttack();
    // The flip has to come before the next line clears the flag it depends on.
    if ((h->State & gstHHHJump) != 0) h->dX = zbFloatNeg(h->dX);
    h->State &= ~(gstMoving | gstAttacked | gstAttacking | gstHHJumping | gstHHHJump);
    // Cleared before the keys are copied to the parachute, or the press that opened it would end
    // the ride in the very first working step.
    h->Message &= ~gmAttack;
    Gear->StepHandler = doStepParachuteWork;
    Gear->Message = h->Message;
    doStepParachuteWork(Gear);
}

void doStepParachuteWork(PGear Gear) {
    const PHedgehog Hog = Gear->Hedgehog;
    PGear h = Hog != nullptr ? Hog->Gear : nullptr;
    ++Gear->Timer;
    // The keys that steer are read from the parachute's own Message. HandleGearInWater runs only
    // while the hedgehog is airborne and still driven.
    if (h != nullptr && LandContactY(h, 1) == 0 && (h->State & gstHHDriven) != 0 && !HandleGearInWater(h) &&
        (Gear->Message & gmAttack) == 0) {
        zbFloat vx = zbFloatMulInt(WindSpeed, 200);
        // Sideways steering uses GravityBase while the fall uses Gravity, so changing Gravity
        // alone leaves the steering as strong. Left wins over right, and up over down.
        if ((Gear->Message & gmLeft) != 0)
            vx = vx - zbFloatMulInt(GravityBase, 80);
        else if ((Gear->Message & gmRight) != 0)
            vx = vx + zbFloatMulInt(GravityBase, 80);
        zbFloat e = zb_0;
        if ((Gear->Message & gmUp) != 0)
            e = zbFloatNeg(zbFloatMulInt(Gravity, 40));
        else if ((Gear->Message & gmDown) != 0)
            e = zbFloatMulInt(Gravity, 40);
        h->X = h->X + vx;
        // The move is made first and then taken back by one whole pixel, not by vx. The sign is
        // never 0, so a still hedgehog is tested on one side as well.
        if (LandContactX(h, zbFloatSignInt(vx)) != 0) {
            h->X = h->X - zbFloatFromInt(zbFloatSignInt(vx));
            vx = zb_0;
        }
        // Falls at a steady 100 times Gravity, 60 with up held and 140 with down; nothing
        // accelerates.
        const zbFloat vy = zbFloatMulInt(Gravity, 100) + e;
        h->Y = h->Y + vy;
        h->dX = vx;
        h->dY = vy;
        Gear->X = h->X;
        Gear->Y = h->Y;
        return;
    }
    // Landed, ended by the attack key, or gone under.
    h = Hog != nullptr ? Hog->Gear : nullptr;
    if (h != nullptr) {
        h->Message = 0;
        // The smallest step leaves a facing without real movement: right when Tag is 1, left
        // otherwise.
        h->dX = zbFloatRaw(1, Gear->Tag != 1);
        h->dY = zb_0;
        h->State |= gstMoving;
    }
    if (Hog != nullptr) {
        const TAmmo* Chute = LookUpAmmoEntry(*Hog, amParachute);
        // The range test guards the index into AmmoProps.
        const bool FromRide = Hog->CurAmmoType < amCount && (AmmoProps[Hog->CurAmmoType].Ammo.Props & apFromRide) != 0;
        if (Chute != nullptr && Chute->AmmoType == amParachute && Chute->Count >= 1 && FromRide &&
            Hog->ShotsThisTurn == 0)
            Hog->CurAmmoType = amParachute;
    }
    TargetCursorShown = false;
    if (Hog != nullptr) RefreshSelectedWeapon(*Hog);
    DeleteGear(Gear);
}

void doStepAirAttack(PGear Gear) {
    AllGearsIdle = false;
    if (Gear->Hedgehog != nullptr && Gear->Hedgehog->Team != nullptr)
        PlayVoicepackSound(sndIncoming, Gear->Hedgehog->Team->Voicepack);
    ConcludeAttack();
    ActiveWeaponGear = nullptr;

    const int32_t W = std::max(LAND_WIDTH / 4, 384);
    const bool Wrap = WorldEdge == weWrap;
    // The X the gear was made with only chooses the direction: zero flies right, anything else
    // left. It is then replaced by the real start, which in a wrapping world is W pixels short of
    // the target.
    if (zbFloatIsZero(Gear->X)) {
        Gear->Tag = 1;
        Gear->X = zbFloatFromInt(Wrap ? WrapXAtWorldEdge(ClampToInt32(int64_t{Gear->Target.X} + W), 0) : -PlaneOffMap);
    } else {
        Gear->Tag = -1;
        Gear->X =
            zbFloatFromInt(Wrap ? WrapXAtWorldEdge(ClampToInt32(int64_t{Gear->Target.X} - W), 0) : PlaneFarRight());
    }
    Gear->Y = zbFloatFromInt(ClampToInt32(int64_t{TopY} - PlaneAltitude));
    if (Wrap) AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtBigExplosion);

    // Half the row's length, signed by direction, centres it on the target. Six payloads 30 apart
    // span 150, so a plane flying right starts 75 pixels before the target and one flying left 75
    // after it.
    const int64_t RowHalf = (int64_t{Gear->Health} - 1) * Gear->Tag * Gear->Damage / 2;
    Gear->dX = zbFloatFromInt(ClampToInt32(int64_t{Gear->Target.X} - RowHalf));
    if (Gear->State == 2) {
        Gear->dX = Gear->dX - zbFloatMulInt(PayloadSpeed, NapalmLeadTicks * Gear->Tag);
    } else {
        // FallLead reads the plane's Y, so the altitude must be set by now.
        const zbFloat Lead = FallLead(Gear);
        Gear->dX = Gear->dX - (Gear->Tag < 0 ? zbFloatNeg(Lead) : Lead);
    }
    if (Wrap) {
        WrapDropPoint(Gear);
        if (DropPointBehind(Gear)) Gear->AuxCounter = 1;
    }

    Gear->StepHandler = doStepAirAttackWork;
    if (WorldEdge == weSea) {
        Gear->LoopChannel = LoopSfx(sndPlaneWater, 4000);
        Gear->AuxValue = 1;
    } else {
        Gear->LoopChannel = LoopSfx(sndPlane, Wrap ? 500 : 4000);
    }
}

void doStepAirAttackWork(PGear Gear) {
    AllGearsIdle = false;
    const bool Wrap = WorldEdge == weWrap;
    if (Wrap && ApplyWorldEdge(Gear)) ++Gear->ThrowPower;
    // Moves by PlaneSpeed because dX holds the drop point. The drop test follows the move, and at
    // most one payload leaves per tick.
    Gear->X = Gear->X + (Gear->Tag < 0 ? zbFloatNeg(PlaneSpeed) : PlaneSpeed);

    const bool Reached = Gear->Tag >= 0 ? Gear->X >= Gear->dX : Gear->X <= Gear->dX;
    if (Gear->Health > 0 && Gear->AuxCounter <= Gear->ThrowPower && Reached) DropPayload(Gear);

    if (Gear->Health <= 0) ++Gear->FlightTime;
    if (Gear->LoopChannel != -1 && WorldEdge != weSea && Gear->FlightTime > 20) {
        FadeOutSfxChannel(Gear->LoopChannel, 4000);
        // Forgotten so that StopPlaneSound cannot cut the fade short when the plane leaves.
        Gear->LoopChannel = -1;
    }
    if (GameTime % 64 == 0) PlaneTrail(Gear);

    if (PlaneLeaves(Gear)) {
        StopPlaneSound(Gear);
        if (Wrap) AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtBigExplosion);
        DeleteGear(Gear);
        return;
    }
    SeaTransition(Gear);
}

void doStepAirBomb(PGear Gear) {
    AllGearsIdle = false;
    // A false result ends the step before the bomb is read again.
    if (!FallAndBounce(Gear)) return;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if ((Gear->State & gstCollision) == 0) {
        if (GameTime % 64 == 0) AddVisualGear(x, y, PointInWater(x, y) ? vgtBubble : vgtSmokeTrace);
        return;
    }
    Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
    DeleteGear(Gear);
}
