// Jetpack. The gear has no body: it follows its hedgehog, holds the fuel (Health), the fuel value
// last shown (Damage), the flame bits for drawing (MessageArg) and the time of the last thrust.
#include "gears/jetpack.h"

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/hedgehog.h"
#include "world/hedgehog_motion.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

constexpr zbFloat Thrust = zb_0_2;
// 0.14, so a push under water lifts less than the 0.2 in air.
constexpr zbFloat ThrustInWater = zbFloatRaw(601295421);
constexpr zbFloat SidePush = zb_0_02;
constexpr zbFloat RestWindow = zb_0_1;
constexpr int32_t UpFuel = 50, SideFuel = 10;
constexpr int32_t ClimbLimit = -256;
constexpr uint32_t FlameOutAfter = 250;
constexpr uint32_t TagRefreshEvery = 64;
constexpr uint32_t LandingCheckEvery = 512;
constexpr int64_t SinkLimit = 512;
// Stored in MessageArg next to the gmLeft and gmRight bits, so it must stay distinct from both.
constexpr uint32_t UpFlame = 4;
constexpr uint32_t ArrowBits = gmLeft | gmRight | gmUp;

bool Unlimited(PGear Gear) {
    return Gear->Health == JETPACK_FUEL_INFINITE;
}

// The test matters beyond the rule of the unlimited tank: that value is INT32_MIN, and subtracting
// from it would overflow. A normal tank may fall below zero here; the work step lifts it back to
// 0.
void Burn(PGear Gear, int32_t Fuel) {
    if (!Unlimited(Gear)) Gear->Health -= Fuel;
}

// Tests the lower edge of the gear, not its centre. The sum is made in 64 bits so that a position
// near the int32 limit does not overflow.
bool InWater(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X);
    return PointInWater(x, int64_t{zbFloatRound(Gear->Y)} + Gear->Radius);
}

// 11 to 20 bubbles, each moving down at 0.1 to 2.0, against the lift.
void UpBubbles(PGear HH) {
    const uint32_t Count = 10 + CosmeticRandom(10) + 1;
    for (uint32_t i = 0; i < Count; ++i) {
        const int32_t x = zbFloatRound(HH->X) - 8 + static_cast<int32_t>(CosmeticRandom(16));
        const int32_t y = zbFloatRound(HH->Y) + 16 + static_cast<int32_t>(CosmeticRandom(8));
        if (const PVisualGear B = AddVisualGear(x, y, vgtBubble); B != nullptr) B->dY = CosmeticRandom(20) / 10.0 + 0.1;
    }
}

void SideBubbles(PGear HH, bool Left) {
    const uint32_t Count = CosmeticRandom(5) + 5 + 1;
    for (uint32_t i = 0; i < Count; ++i) {
        const int32_t x = zbFloatRound(HH->X) + static_cast<int32_t>(CosmeticRandom(8));
        const int32_t y = zbFloatRound(HH->Y) - 8 + static_cast<int32_t>(CosmeticRandom(16));
        const PVisualGear B = AddVisualGear(x, y, vgtBubble);
        if (B == nullptr) continue;
        // Built for a push to the right: the bubbles start on the left and drift left. For a push
        // to the left both the offset and the speed are mirrored.
        B->dX = -(CosmeticRandom(10) / 10.0 + 0.02);
        if (Left) {
            B->X += 28;
            B->dX = -B->dX;
        } else {
            B->X -= 28;
        }
    }
}

// Called once a tick with the keys found in the hedgehog's Message. Up and sideways are
// independent and each burns its own fuel, so both together cost 60.
void ApplyThrust(PGear Gear, PGear HH, bool Wet) {
    if ((HH->Message & gmUp) != 0) {
        // Above the climb limit a hedgehog that is already rising gets no more lift, but one that
        // is falling may still brake. Fuel is burned in either case.
        if (!HH->dY.IsNeg || zbFloatLess(zbFloatFromInt(ClimbLimit), HH->Y)) {
            if (Wet) {
                HH->dY -= ThrustInWater;
                UpBubbles(HH);
            } else {
                PlaySfx(sndJetpackBoost);
                HH->dY -= Thrust;
            }
        }
        Burn(Gear, UpFuel);
        Gear->MessageArg |= UpFlame;
        Gear->Timer = GameTime;
    }
    if ((HH->Message & (gmLeft | gmRight)) != 0) {
        // With both keys set, left wins.
        const bool Left = (HH->Message & gmLeft) != 0;
        HH->dX += Left ? zbFloatNeg(SidePush) : SidePush;
        if (Wet)
            SideBubbles(HH, Left);
        else
            PlaySfx(sndJetpackBoost);
        Burn(Gear, SideFuel);
        Gear->MessageArg |= HH->Message & (gmLeft | gmRight);
        Gear->Timer = GameTime;
    }
}

// The fuel value goes into Damage in every run mode, so that what a script reads never depends on
// whether the game is drawn; only the texture is skipped when nothing is drawn.
void UpdateFuelTag(PGear Gear) {
    // The label counts in units of 20: a tank of 2000 shows 100, and one upward thrust makes it
    // 1950, shown as 97. An unlimited tank gives one constant value, so after its first refresh
    // this returns early.
    const int32_t Fuel = Gear->Health / 20;
    if (Fuel == Gear->Damage || GameTime % TagRefreshEvery != 0) return;
    Gear->Damage = Fuel;
    ClearGearLabel(Gear);
    if (!HeadlessMode && !Unlimited(Gear))
        SetGearLabel(Gear, FillPlaceholders(MsgTexts[sidFuel], IntToText(Fuel)), 0xFFFFFFFF, lsSmall);
}

// Being hurt, sinking more than 512 below the water line, the end of the turn, landing or an
// attack order ends the flight.
bool KeepsFlying(PGear Gear, PGear HH) {
    if (HH == nullptr) return false;
    if (HH->Damage != 0 || int64_t{zbFloatRound(HH->Y)} > int64_t{WaterLine} + SinkLimit || TurnTimeLeft == 0)
        return false;
    // Landing is only looked for every 512 ticks, and not while rising, so a brief touch of the
    // ground between checks does not end the flight.
    if (GameTime % LandingCheckEvery == 0 && !HH->dY.IsNeg && LandContactY(HH, 1) != 0) return false;
    return (Gear->Message & gmAttack) == 0;
}

void Finish(PGear Gear, PGear HH) {
    if (HH != nullptr) {
        // Cleared so that keys held during the flight do not carry on as orders once the hedgehog
        // is back on its feet; awake and moving, it falls on from where the flight stopped.
        HH->Message = 0;
        HH->Awake = true;
        HH->State |= gstMoving;
    }
    if (const PHedgehog Hog = Gear->Hedgehog; Hog != nullptr) {
        const TAmmo* Entry = LookUpAmmoEntry(*Hog, amJetpack);
        const bool Selectable =
            Hog->CurAmmoType < amCount && (AmmoProps[Hog->CurAmmoType].Ammo.Props & apFromRide) != 0;
        // The lookup falls back to the unlimited empty weapon once the last jetpack is used.
        if (Entry != nullptr && Entry->AmmoType == amJetpack && Entry->Count >= 1 && Selectable &&
            Hog->ShotsThisTurn == 0)
            Hog->CurAmmoType = amJetpack;
        TargetCursorShown = false;
        // Comes after the possible change of CurAmmoType, so the refresh sees the final choice.
        RefreshSelectedWeapon(*Hog);
    } else {
        TargetCursorShown = false;
    }
    DeleteGear(Gear);
}

}  // namespace

void doStepJetpack(PGear Gear) {
    Gear->Pos = 0;
    // Set before the owner test, so that even a gear without an owner reaches the work step that
    // removes it.
    Gear->StepHandler = doStepJetpackWork;
    const PGear HH = OwnerGear(Gear);
    // A jetpack a script made for nobody ends on its first work tick.
    if (HH == nullptr) return;
    PlaySfx(sndJetpackLaunch);
    SetCameraTarget(HH);
    ConcludeAttack();
    HH->State &= ~gstAttacking;
    // Drops keys still held from the launch; otherwise they would thrust on the first work tick.
    HH->Message &= ~(gmLeft | gmRight | gmUp | gmAttack | gmPrecise);
    // A hedgehog with almost no vertical speed starts in a hover: it gets one small lift and its
    // sideways speed is put aside in Gear->dX until the first key. One already jumping or falling
    // at 0.1 or more flies on directly.
    if (zbFloatLess(zbFloatNeg(RestWindow), HH->dY) && zbFloatLess(HH->dY, RestWindow)) {
        Gear->State |= gsttmpFlag;
        HH->dY -= Thrust;
        Gear->dX = HH->dX;
    }
}

void doStepJetpackWork(PGear Gear) {
    // Uses the gear's own position, which is copied from the hedgehog before it moves, so the
    // answer is one move behind.
    const bool Wet = InWater(Gear);
    if (Gear->Pos > 0) --Gear->Pos;
    AllGearsIdle = false;
    PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        Finish(Gear, nullptr);
        return;
    }

    // In precise mode the arrows turn the aim instead of burning fuel, which is why they are also
    // left in Message further down.
    if ((HH->Message & gmPrecise) != 0)
        TurnAimAngle(HH);
    else if (Gear->Health > 0 || Unlimited(Gear))
        ApplyThrust(Gear, HH, Wet);

    // Puts the flames out once more than 250 ticks have passed since the last thrust. A Timer of 0
    // means there is nothing to put out.
    if (Gear->Timer != 0 && GameTime - Gear->Timer > FlameOutAfter) {
        Gear->Timer = 0;
        Gear->MessageArg = 0;
    }
    // A last thrust may cost more than is left: 30 minus 50 gives -20, which becomes 0 before the
    // label is refreshed.
    if (Gear->Health < 0 && !Unlimited(Gear)) Gear->Health = 0;
    UpdateFuelTag(Gear);

    const bool Precise = (HH->Message & gmPrecise) != 0;
    // The first key outside precise mode ends the hover and gives back the sideways speed saved at
    // launch.
    if ((HH->Message & (gmLeft | gmRight | gmUp | gmAttack)) != 0 && !Precise && (Gear->State & gsttmpFlag) != 0) {
        Gear->State &= ~gsttmpFlag;
        HH->dX = Gear->dX;
    }
    // The arrow bits are used up here, so one set bit gives one tick of thrust.
    if (!Precise) HH->Message &= ~ArrowBits;
    HH->State |= gstMoving;
    Gear->X = HH->X;
    Gear->Y = HH->Y;

    // Past either side of a bordered land a climb is turned into a fall of the same speed, so the
    // border cannot be flown over. The zero test keeps a negative zero from counting as outside.
    if (!Wet && LandBorderActive && ((HH->X.IsNeg && !zbFloatIsZero(HH->X)) || zbFloatRound(HH->X) > LAND_WIDTH))
        HH->dY.IsNeg = false;

    // During the hover the body moves only while the opening lift still carries it up; after that
    // it hangs in place, with no sideways speed.
    if ((Gear->State & gsttmpFlag) == 0 || HH->dY.IsNeg) {
        MoveHedgehogBody(HH);
    } else {
        HH->dX.Magnitude = 0;
    }

    if (!KeepsFlying(Gear, HH)) Finish(Gear, HH);
}
