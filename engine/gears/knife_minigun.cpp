// Knife and minigun. The minigun's bullets fly through the shared bullet flight and remember their
// shooter by uid.
#include "gears/knife_minigun.h"

#include <algorithm>
#include <cmath>

#include "core/random.h"
#include "core/sounds.h"
#include "gears/bullets.h"
#include "gears/fall_bounce.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/hedgehog.h"
#include "world/land_collision.h"
#include "world/teams.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr zbFloat SpreadScale = zbFloatRaw(858993459);   // 0.2
constexpr zbFloat BulletSpeed = zbFloatRaw(3435973837);  // 0.8
constexpr uint32_t KnifeStuckTicks = 500;
constexpr uint32_t BulletEvery = 50;

// Aim angles come from scripts as any 32-bit value; the sine tables end at 2048.
int32_t AimIndex(uint32_t Angle) {
    return static_cast<int32_t>(std::min<uint32_t>(Angle, 2048));
}

}  // namespace

// The sum of both speeds is scaled and squared, so doubling the speed gives four times the damage.
// With 0.5 on each axis and a BlastRadius of 50000, S is 5 and the damage 25; at twice that speed
// S is 10 and the damage 100.
int32_t KnifeDamage(zbFloat dX, zbFloat dY, uint32_t BlastRadius) {
    // A huge scale from a script must not overflow: the factor is cut to the int32 range.
    const int32_t Scale = static_cast<int32_t>(std::min<uint32_t>(BlastRadius, INT32_MAX));
    const zbFloat S = ((zbFloatAbs(dY) + zbFloatAbs(dX)) * Scale) / 10000;
    const zbFloat Sq = zbFloatSquare(S);
    return static_cast<int32_t>(Sq.IntPart & 0x7FFFFFFFu);
}

void doStepKnife(PGear Gear) {
    if (Gear->Radius == 4 && Gear->CollisionMask == 0xFFFF) Gear->Radius = 7;
    // Damage taken since the last step can shake the knife loose. Above 100 it always does; from
    // 31 to 100 it is a matter of chance: 50 gives 3 in 13, and 100 gives 3 in 8. Up to 30 nothing
    // happens and no random number is drawn.
    if (Gear->Damage > 100)
        Gear->CollisionMask = 0;
    else if (Gear->Damage > 30 && RandomBelow(static_cast<uint32_t>(std::max(18 - Gear->Damage / 10, 4))) < 3)
        Gear->CollisionMask = 0;
    Gear->Damage = 0;
    if (Gear->Timer != 0) --Gear->Timer;

    if ((Gear->State & gstMoving) == 0 || (Gear->State & gstCollision) != 0) {
        // Sticks the knife once: it must be outside the collision list and its timer must have run
        // out. The timer set below also delays the next sticking if the knife is knocked loose
        // quickly.
        if (Gear->CollisionIndex == -1 && Gear->Timer == 0) {
            if (Gear->Health > 0) PlaySfx(HitSoundOf(*Gear));
            const double C30 = static_cast<double>(CosmeticRandom(30));
            // The angle comes from the flight direction, so it must be worked out before the
            // speeds are set to zero.
            Gear->Rotation =
                (C30 - 15.0) + std::atan2(zbFloatToDouble(Gear->dX), zbFloatToDouble(Gear->dY)) * 180.0 / Pi;
            if (Gear->dX.IsNeg == Gear->dY.IsNeg) Gear->Rotation -= 90.0;
            Gear->dX = zb_0;
            Gear->dY = zb_0;
            Gear->State = (Gear->State & ~gstMoving) | gstCollision;
            Gear->Radius = 16;
            // Health holds the damage worked out in flight. The wider radius set just before gives
            // the shove its reach, and clearing Health afterwards keeps the stuck knife from
            // cutting again.
            if (Gear->Health > 0) ShoveTouchingGears(Gear, Gear->Health, 0);
            Gear->Health = 0;
            Gear->Timer = KnifeStuckTicks;
            // Every 64 ticks a stuck knife probes all four sides, and it starts to move again only
            // when none of them touches land.
            AddCollisionCircle(Gear);
        } else if (GameTime % 64 == 0 && LandContactY(Gear, -1) == 0 && LandContactX(Gear, 1) == 0 &&
                   LandContactX(Gear, -1) == 0 && LandContactY(Gear, 1) == 0) {
            Gear->State = (Gear->State & ~gstCollision) | gstMoving;
        }
        return;
    }
    RemoveCollisionCircle(Gear);
    Gear->Radius = 7;
    // Worked out before the move, because FallAndBounce may change the speed when it hits; the
    // landing branch then uses the speed of the approach.
    Gear->Health = KnifeDamage(Gear->dX, Gear->dY, Gear->BlastRadius);
    AllGearsIdle = false;
    // A knife made hidden by a script may be deleted by the water check: then nothing more.
    if (!FallAndBounce(Gear)) return;
    const double R = Gear->Rotation;
    RotateGearByMotion(Gear);
    const double D = Gear->dX.IsNeg ? -1.0 : 1.0;
    // Doubles the turn just made and reverses it when flying left: a turn of 3 degrees becomes 6
    // to the right and -6 to the left.
    Gear->Rotation = D * (Gear->Rotation - R) * 2.0 + R;
}

// Spin-up phase: Tag flips between 0 and 1 every 100 ticks until the timer ends, then the gear is
// reset for firing and handed to doStepMinigunWork. AuxValue supplies the firing time, with
// negative values taken as 0.
void doStepMinigun(PGear Gear) {
    if (Gear->Timer > 0) --Gear->Timer;
    if (Gear->Timer % 100 == 0) Gear->Tag = (Gear->Tag + 1) & 1;
    if (Gear->Timer != 0) return;
    Gear->Tag = 2;
    const PGear HH = OwnerGear(Gear);
    if (HH != nullptr) {
        HH->Message &= ~(gmUp | gmDown);
        HH->State |= gstNotKickable;
    }
    Gear->Timer = static_cast<uint32_t>(std::max(Gear->AuxValue, 0));
    Gear->AuxCounter = 0;
    ClearHitMarks();
    Gear->StepHandler = doStepMinigunWork;
}

void doStepMinigunWork(PGear Gear) {
    AllGearsIdle = false;
    const PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        ClearHitMarks();
        DeleteGear(Gear);
        return;
    }
    TurnAimAngle(HH);
    if (Gear->Timer > 0) --Gear->Timer;
    // The timer is lowered before this test, so a firing time of 200 shoots at 150, 100, 50 and 0,
    // four bullets. A time of 0 still fires once.
    if (Gear->Timer % BulletEvery == 0) {
        // Swaps Tag between 2 and 3, so the low bit handed to EjectShellCasing alternates with
        // each shot.
        Gear->Tag = ((Gear->Tag - 1) & 1) + 2;
        // Sideways spread is drawn before vertical spread; swapping these lines would change the
        // shots on one peer against another.
        const zbFloat RX = RandomSign(RandomFraction() * SpreadScale);
        const zbFloat RY = RandomSign(RandomFraction() * SpreadScale);
        const int32_t A = AimIndex(HH->AimAngle);
        const zbFloat DY = RY + -(BulletSpeed * TableCosine(A));
        zbFloat Along = BulletSpeed * TableSine(A);
        // The angle only gives the steepness; the side comes from the hedgehog's dX. The spread is
        // added afterwards, so it is not mirrored with the direction.
        Along.IsNeg = HH->dX.IsNeg;
        const zbFloat DX = RX + Along;
        const PGear Bullet = AddGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), gtMinigunBullet, 0, DX, DY, 0);
        if (Bullet != nullptr) {
            Bullet->CollisionMask = 0xFF7F;
            Bullet->AuxCounter = Gear->AuxCounter;
        }
        ++Gear->AuxCounter;
        EjectShellCasing(Gear, Gear->Tag & 1);
    }
    // Firing also stops as soon as the hedgehog is no longer driven, and the sound is cut only in
    // that case.
    if (Gear->Timer == 0 || (HH->State & gstHHDriven) == 0) {
        if ((HH->State & gstHHDriven) == 0) StopSfx(sndMinigun);
        HH->State &= ~gstNotKickable;
        ClearHitMarks();
        DeleteGear(Gear);
        ConcludeAttack();
    }
}

// First step of a bullet: it jumps two ticks of flight ahead of the muzzle, then leaves the rest
// to the shared doStepBulletWork from the next tick on.
void doStepMinigunBullet(PGear Gear) {
    SetBulletShooter(Gear);
    Gear->X += Gear->dX * 2;
    Gear->Y += Gear->dY * 2;
    Gear->FlightTime = 0;
    Gear->StepHandler = doStepBulletWork;
}
