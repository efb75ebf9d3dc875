// Birdy and egg. The birdy's Timer counts up to 2000 while it fades in and out and down from 500
// while it waits to come down; FlightTime holds the eggs it has left.
#include "gears/birdy.h"

#include <cstdlib>

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "gears/fall_bounce.h"
#include "world/attack.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/hedgehog_motion.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

// Used for both fades: doStepBirdyArrive and doStepBirdyLeave each count Timer up to this.
constexpr uint32_t FadeTicks = 2000;
constexpr uint32_t SeekWait = 500;
constexpr zbFloat Flap = zb_0_2;
constexpr zbFloat Glide = zb_0_02;
constexpr zbFloat Descent = zb_0_1;
// Energy taken in each carry step that finds the key set. Climbing and steering in the same step
// cost 60 together.
constexpr int32_t FlapEnergy = 50, GlideEnergy = 10;
constexpr int32_t RideAbove = 32;
// Y grows downwards, so this is 256 pixels above the top of the map.
constexpr int32_t ClimbLimit = -256;
constexpr uint32_t WingBeat = 500;
constexpr int32_t TiredBelow = 500;
constexpr uint32_t FeatherEvery = 256;
constexpr uint32_t LandingCheckEvery = 512;
constexpr uint32_t UpFlap = 4;
constexpr uint32_t FlightKeys = gmLeft | gmRight | gmUp | gmPrecise;
constexpr uint32_t EggTint = 0xC0E0FFE0;

// The unlimited marker is a negative number, so each test for low or negative Health has to ask
// this first.
bool Unlimited(PGear Gear) {
    return Gear->Health == BIRDY_ENERGY_INFINITE;
}

// May leave Health below 0; the carry step raises it to 0 again before testing for exhaustion.
void Tire(PGear Gear, int32_t Energy) {
    if (!Unlimited(Gear)) Gear->Health -= Energy;
}

// Shared exit of the seek and carry steps. Timer must be reset, because doStepBirdyLeave counts it
// up from here to the full fade before deleting the gear.
void FlyOff(PGear Gear) {
    Gear->Timer = 0;
    Gear->State |= gstAnimation | gsttmpFlag;
    Gear->StepHandler = doStepBirdyLeave;
    // A birdy a script made must not take away another gear's place as the active weapon.
    if (ActiveWeaponGear == Gear) ActiveWeaponGear = nullptr;
    TargetCursorShown = false;
    ConcludeAttack();
}

// Clearing the attack key first makes one press lay at most one egg. With no eggs left, the press
// only shows the caption with 0 remaining.
void LayEgg(PGear Gear, PGear HH) {
    HH->Message &= ~gmAttack;
    if (Gear->FlightTime > 0) {
        // RideAbove below the birdy is the height at which the hedgehog hangs.
        AddGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y) + RideAbove, gtEgg, 0, Gear->dX * zb_0_5, Gear->dY, 0);
        PlaySfx(sndBirdyLay);
        --Gear->FlightTime;
    }
    AddCaption(FillPlaceholders(MsgTexts[sidRemaining], IntToText(static_cast<int32_t>(Gear->FlightTime))), 0xFFFFFFFF,
               capgrpAmmostate);
}

// The hedgehog's step hands its keys to the birdy before the birdy steps, so an attack that laid
// an egg on this tick is also in the birdy's own Message: only an attack the hedgehog did not
// press (a script's) ends the carry.
bool CarryEnds(PGear Gear, PGear& HH, bool HogAttacked) {
    if (Gear->Health == 0 || HH->Damage != 0) return true;
    // HH is a reference, so a hedgehog removed by the water also becomes null for the caller,
    // which tests it again.
    if (HandleGearInWater(HH)) return true;
    if (TurnTimeLeft == 0) return true;
    // Landing is looked for only on every 512th tick and never while rising, so brushing the
    // ground does not end the flight at once.
    if (GameTime % LandingCheckEvery == 0 && !HH->dY.IsNeg && LandContactY(HH, 1) != 0) return true;
    return (Gear->Message & gmAttack) != 0 && !HogAttacked;
}

}  // namespace

// First step only: it binds the start to the current hedgehog and passes on to doStepBirdyArrive.
void doStepBirdy(PGear Gear) {
    Gear->State |= gstAnimation;
    Gear->StepHandler = doStepBirdyArrive;
    if (CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr) {
        DeleteGear(Gear);
        return;
    }
    const PGear HH = CurrentHedgehog->Gear;
    Gear->Tag = HH->dX.IsNeg ? -1 : 1;
    Gear->Pos = 0;
    AllGearsIdle = false;
    SetCameraTarget(HH);
    HH->State &= ~gstAttacking;
    // Keys still held from the launch must not be taken as flight or egg commands.
    HH->Message &= ~(gmLeft | gmRight | gmUp | gmAttack | gmPrecise);
}

void doStepBirdyArrive(PGear Gear) {
    Gear->Pos = 0;
    if (Gear->Timer < FadeTicks) {
        ++Gear->Timer;
        return;
    }
    Gear->Timer = SeekWait;
    Gear->dX = zb_0;
    Gear->dY = zb_0;
    Gear->State &= ~gstAnimation;
    Gear->StepHandler = doStepBirdySeek;
}

// Waits out Timer, then sinks until the birdy is within 32 pixels of the hedgehog's height, and
// hands over to the carry step.
void doStepBirdySeek(PGear Gear) {
    if (Gear->Timer > 0) --Gear->Timer;
    const PGear HH = OwnerGear(Gear);
    if (HH == nullptr || (HH->State & gstHHDriven) == 0) {
        Gear->Hedgehog = nullptr;
        FlyOff(Gear);
        return;
    }
    HH->Message &= ~FlightKeys;
    const int64_t d = std::llabs(int64_t{zbFloatRound(HH->Y - Gear->Y)});
    if (d > RideAbove) {
        // At 0.1 a tick, coming down from 160 to 32 pixels above a resting hedgehog takes about
        // 1280 ticks.
        if (Gear->Timer == 0) Gear->Y += Descent;
    } else if (Gear->Timer == 0) {
        Gear->StepHandler = doStepBirdyCarry;
        // Starts the hedgehog upwards, so that the carry step lifts it off the ground.
        HH->dY = zbFloatNeg(Flap);
    }
}

// Reads the hedgehog's keys, turns them into speed and energy cost, moves the hedgehog, and lets
// go once CarryEnds says so or the hedgehog is gone.
void doStepBirdyCarry(PGear Gear) {
    PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        FlyOff(Gear);
        return;
    }
    if (Gear->Pos > 0)
        --Gear->Pos;
    else if ((HH->Message & (gmLeft | gmRight | gmUp)) != 0)
        Gear->Pos = WingBeat;
    Gear->Tag = HH->dX.IsNeg ? -1 : 1;

    if ((HH->Message & gmUp) != 0) {
        // Above the limit a flap still brakes a fall, but adds nothing to a climb.
        if (!HH->dY.IsNeg || zbFloatLess(zbFloatFromInt(ClimbLimit), HH->Y)) HH->dY -= Flap;
        Tire(Gear, FlapEnergy);
        Gear->MessageArg |= UpFlap;
    }
    if ((HH->Message & (gmLeft | gmRight)) != 0) {
        // Left wins when both keys are set.
        HH->dX += (HH->Message & gmLeft) != 0 ? zbFloatNeg(Glide) : Glide;
        Tire(Gear, GlideEnergy);
        Gear->MessageArg |= HH->Message & (gmLeft | gmRight);
    }
    // A cost can step past zero: 30 left minus 50 gives -20, which the test for exactly 0 in
    // CarryEnds would miss.
    if (Gear->Health < 0 && !Unlimited(Gear)) Gear->Health = 0;

    if (GameTime % FeatherEvery == 0 && Gear->Health < TiredBelow && !Unlimited(Gear)) {
        // One feather at 499 energy, two at 250, three at 0.
        const int32_t Feathers = (TiredBelow - Gear->Health) / 250 + 1;
        for (int32_t i = 0; i < Feathers; ++i) AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtFeather);
    }

    // Must be read before LayEgg clears the key, since CarryEnds needs to know who pressed it.
    const bool HogAttacked = (HH->Message & gmAttack) != 0;
    if (HogAttacked) LayEgg(Gear, HH);

    // While gsttmpFlag is set, the hedgehog moves only as long as it is rising; the first flight
    // key frees it. This has to precede the clearing of the keys below.
    if ((HH->Message & FlightKeys) != 0) Gear->State &= ~gsttmpFlag;
    HH->Message &= ~FlightKeys;
    HH->State |= gstMoving;

    Gear->X = HH->X;
    Gear->Y = HH->Y - zbFloatFromInt(RideAbove);
    if (ActiveTeam == nullptr || !ActiveTeam->RemoteDriven) SetCameraTarget(HH);

    // The move may remove the hedgehog and null HH, hence the tests that follow.
    if ((Gear->State & gsttmpFlag) == 0 || HH->dY.IsNeg) MoveHedgehogBody(HH);

    if (HH != nullptr && !CarryEnds(Gear, HH, HogAttacked)) return;

    if (HH != nullptr) {
        HH->Message = 0;
        HH->Awake = true;
        HH->State |= gstMoving;
        if (HH->dY.IsNeg) {
            Gear->dX = HH->dX;
            Gear->dY = HH->dY;
        }
    }
    FlyOff(Gear);
}

void doStepBirdyLeave(PGear Gear) {
    AllGearsIdle = false;
    Gear->Pos = 0;
    if (Gear->Timer < FadeTicks) {
        ++Gear->Timer;
        return;
    }
    DeleteGear(Gear);
}

// FallAndBounce returning false ends the step before the egg is touched again. Otherwise the egg
// flies on until the collision flag is set, then bursts and is deleted.
void doStepEgg(PGear Gear) {
    AllGearsIdle = false;
    if (!FallAndBounce(Gear)) return;
    RotateGearByMotion(Gear);
    if ((Gear->State & gstCollision) == 0) return;

    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLPoisoned, EggTint);
    PlaySfx(sndEggBreak);
    AddVisualGear(x, y, vgtEgg);
    if (const PVisualGear Half = AddVisualGear(x, y, vgtEgg); Half != nullptr) Half->Frame = 2;
    const double Drift = zbFloatToDouble(zbFloatAbs(Gear->dX)) / 5;
    for (int i = 0; i < 10; ++i) {
        // With the -3 below, this scatters the dust over a small square around the burst.
        const int32_t dx = static_cast<int32_t>(CosmeticRandom(6)), dy = static_cast<int32_t>(CosmeticRandom(6));
        if (const PVisualGear Dust = AddVisualGear(x - 3 + dx, y - 3 + dy, vgtDust); Dust != nullptr) Dust->dX += Drift;
    }
    DeleteGear(Gear);
}
