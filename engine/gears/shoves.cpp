// Bat, whip and fire punch. They hit through the collected gears with hit marks, so a gear is hit
// once per blow however many ticks the blow lasts. A script may make any of them with no hedgehog
// behind it: then the blow simply has no owner to protect or lift.
#include "gears/shoves.h"

#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "terrain/tunnels.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/teams.h"

namespace {

constexpr uint32_t FinishPause = 250;
constexpr uint32_t BatPhaseTicks = 50;
constexpr zbFloat PunchLift = zbFloatRaw(1288490189, true);    // -0.3
constexpr zbFloat PunchSpeedX = zbFloatRaw(1932735283);        // 0.45
constexpr zbFloat PunchSpeedY = zbFloatRaw(3865470566, true);  // -0.9

// Brackets a blow together with ReleaseOwner, so that an owner standing among the collected gears
// is not hurt by it. ReleaseOwner sets the hedgehog moving but does not put the collision circle
// back.
void ProtectOwner(PGear HH) {
    if (HH == nullptr) return;
    HH->State |= gstNoDamage;
    RemoveCollisionCircle(HH);
}

void ReleaseOwner(PGear HH) {
    if (HH == nullptr) return;
    HH->State &= ~gstNoDamage;
    HH->State |= gstMoving;
}

// Deletes Gear, so the caller must return at once. The hit marks and the collected gears are
// shared state and are emptied here for the next blow.
void EndPunch(PGear Gear, PGear HH) {
    if (HH != nullptr) HH->State |= gstMoving;
    ClearHitMarks();
    ClearCollectedGears();
    DeleteGear(Gear);
    ConcludeAttack();
}

}  // namespace

void doStepWaitAndFinish(PGear Gear) {
    AllGearsIdle = false;
    if (Gear->Timer > 0) --Gear->Timer;
    if (Gear->Timer == 0) {
        DeleteGear(Gear);
        ConcludeAttack();
    }
}

// Tag is the phase, and each countdown of Timer moves it on by one. On reaching 3 the gears in
// reach are collected once, then pushed on each of the 50 ticks until Tag becomes 4; a gear that
// comes near later in that phase is not added.
void doStepShover(PGear Gear) {
    if (Gear->Timer > 0) --Gear->Timer;
    if (Gear->Timer == 0) {
        ++Gear->Tag;
        Gear->Timer = BatPhaseTicks;
        if (Gear->Tag == 3) {
            ClearHitMarks();
            CollectGearsNear(Gear, 100);
        }
    }
    if (Gear->Tag == 3) {
        const PGear HH = OwnerGear(Gear);
        ProtectOwner(HH);
        ShoveCollectedGears(Gear, static_cast<int32_t>(Gear->BlastRadius), 115);
        ReleaseOwner(HH);
    }
    if (Gear->Tag == 4) {
        ClearHitMarks();
        ClearCollectedGears();
        Gear->Timer = FinishPause;
        Gear->StepHandler = doStepWaitAndFinish;
    }
}

// The whole blow falls within one tick: the gears are collected once, then pushed four times while
// the gear advances by five times its dX after each push.
void doStepWhip(PGear Gear) {
    const PGear HH = OwnerGear(Gear);
    ProtectOwner(HH);
    ClearHitMarks();
    CollectGearsNear(Gear, 100);
    const int32_t Side = Gear->dX.IsNeg ? -1 : 1;
    for (int32_t i = 0; i <= 3; ++i) {
        AddVisualGear(zbFloatRound(Gear->X) + Side * (6 * i + 10),
                      zbFloatRound(Gear->Y) + 12 + static_cast<int32_t>(CosmeticRandom(6)), vgtDust);
        ShoveCollectedGears(Gear, static_cast<int32_t>(Gear->BlastRadius), 25);
        Gear->X += Gear->dX * 5;
    }
    ClearHitMarks();
    ClearCollectedGears();
    ReleaseOwner(HH);
    Gear->Timer = FinishPause;
    Gear->StepHandler = doStepWaitAndFinish;
}

void doStepFirePunch(PGear Gear) {
    AllGearsIdle = false;
    const PGear HH = OwnerGear(Gear);
    if (HH != nullptr) {
        RemoveCollisionCircle(HH);
        // The smallest value the number type holds: it keeps the direction of the punch in the
        // sign with next to no sideways speed.
        HH->dX = zbFloatRaw(1, Gear->dX.IsNeg);
        HH->dY = PunchLift;
    }
    ClearHitMarks();
    CollectGearsNear(Gear, 300);
    if (HH != nullptr) Gear->X = HH->X;
    Gear->dX = zbFloatRaw(PunchSpeedX.Magnitude, Gear->dX.IsNeg);
    Gear->dY = PunchSpeedY;
    Gear->StepHandler = doStepFirePunchWork;
    if (HH != nullptr) CarveTunnel(HH->X - zbFloatFromInt(9), HH->Y + zb_1, zb_0_5, zb_0, 36, 5);
    const uint32_t Voice = RandomBelow(6);
    const PVoicepack Voices =
        Gear->Hedgehog != nullptr && Gear->Hedgehog->Team != nullptr ? Gear->Hedgehog->Team->Voicepack : nullptr;
    PlayVoicepackSound(static_cast<TSound>(sndFirePunch1 + Voice), Voices);
}

void doStepFirePunchWork(PGear Gear) {
    AllGearsIdle = false;
    const PGear HH = OwnerGear(Gear);
    if ((Gear->Message & gmDestroy) != 0 || HH == nullptr) {
        EndPunch(Gear, HH);
        return;
    }
    // Tag keeps the height of the last blow, so tunnel and push come once per two pixels or more
    // climbed. With Tag at 400, a hedgehog at 399 does nothing; at 398 it strikes and Tag becomes
    // 398.
    if (static_cast<int64_t>(zbFloatRound(HH->Y)) <= int64_t{Gear->Tag} - 2) {
        Gear->Tag = zbFloatRound(HH->Y);
        CarveTunnel(HH->X - zbFloatFromInt(9), HH->Y - zb_1, zb_0_5, zb_0, 38, 2);
        HH->State |= gstNoDamage;
        Gear->Y = HH->Y;
        ShoveCollectedGears(Gear, static_cast<int32_t>(Gear->BlastRadius), 40);
        HH->State &= ~gstNoDamage;
    }
    HH->dY += Gravity;
    if (Gear->Timer != 0) --Gear->Timer;
    // The punch ends at the top of the climb or when time runs out. Zero is tested apart because
    // it may still carry the negative sign.
    if (!HH->dY.IsNeg || zbFloatIsZero(HH->dY) || Gear->Timer == 0) {
        EndPunch(Gear, HH);
        return;
    }
    // Looks above the next position. Under indestructible land the hedgehog stays put, yet gravity
    // keeps eating its upward speed, so the punch still ends.
    const int32_t tx = zbFloatRound(HH->X), ty = zbFloatRound(HH->Y + HH->dY - zb_6);
    const bool Blocked =
        tx >= 0 && tx < LAND_WIDTH && ty >= 0 && ty < LAND_HEIGHT && (LandCollision[ty][tx] & lfIndestructible) != 0;
    if (!Blocked) HH->Y += HH->dY;
    // Takes in gears that have come near since; the hit marks stay, so those already struck are
    // not hit again.
    if (Gear->Timer % 200 == 0) CollectGearsNear(Gear, 300);
}
