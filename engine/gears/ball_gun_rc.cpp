// Ball gun and RC plane. The plane's AimAngle runs clockwise from straight up over a whole turn,
// 0 .. 4095 in units of pi/2048; steering and the world edges keep it in that range.
#include "gears/ball_gun_rc.h"

#include <algorithm>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/hedgehog.h"
#include "world/hedgehog_life.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// The timer is lowered before it is tested, so a Timer of 5000 fires at 4900, 4800 and so on down
// to 0: 50 balls.
constexpr uint32_t BallEvery = 100;
constexpr zbFloat BallSpeed = zb_0_8;
constexpr zbFloat BallSpread = zb_0_1;
constexpr uint16_t SkipShooterStamp = 0xFF7F;

constexpr zbFloat PlaneSpeed = zb_0_25;
constexpr zbFloat FlameFanSpeed = zb_0_5;
constexpr uint32_t FullTurn = 4096, HalfTurn = 2048, QuarterTurn = 1024;
// Three units either way. Left is written as 4096 - 3 so the unsigned angle never goes below zero:
// 1 + 4093 gives 4094.
constexpr uint32_t SteerLeft = 4093, SteerRight = 3;
constexpr int32_t FlameRays = 16, FlameRayStep = 64;
constexpr int32_t CrateReach = 36;
constexpr uint32_t EvilTraceBelow = 3500;
constexpr int32_t RetreatAfterCrash = 1750;
constexpr uint32_t CrashTaunt = 1;

// A script may set any aim; the sine tables hold 0 (up) to 2048 (down).
int32_t TableAngle(uint32_t Aim) {
    return static_cast<int32_t>(std::min<uint32_t>(Aim, HalfTurn));
}

void FireBall(PGear Gear, PGear HH) {
    const int32_t Aim = TableAngle(HH->AimAngle);
    const int32_t x = zbFloatRound(Gear->X) + LaunchOffsetX(amBallgun, zbFloatSignInt(HH->dX), Aim);
    const int32_t y = zbFloatRound(Gear->Y) + LaunchOffsetY(amBallgun, Aim);
    // Each draw has its own statement because C++ does not fix the order in which operands are
    // evaluated, and peers must take r1 before r2.
    const zbFloat r1 = RandomSign(RandomFraction() * BallSpread);
    const zbFloat r2 = RandomSign(RandomFraction() * BallSpread);
    const zbFloat dY = zbFloatNeg(BallSpeed) * TableCosine(Aim) + r2;
    // The table sine is never negative, so the shooter's facing supplies the sign. Aimed straight
    // up this part is zero and the ball's sideways speed is the spread alone.
    const zbFloat u = zbFloatRaw((TableSine(Aim) * BallSpeed).Magnitude, HH->dX.IsNeg);
    const zbFloat dX = u + r1;
    const PGear Ball = AddGear(x, y, gtBall, 0, dX, dY, 0);
    Ball->CollisionMask = SkipShooterStamp;
    PlaySfx(sndGun);
}

// The plane's speed from its angle: sine to the right of straight up and down, mirrored left.
void AimPlane(PGear Gear) {
    const bool Left = Gear->AimAngle > HalfTurn;
    const int32_t a = static_cast<int32_t>(Left ? FullTurn - Gear->AimAngle : Gear->AimAngle);
    Gear->dX = zbFloatRaw(TableSine(a).Magnitude, Left) * PlaneSpeed;
    Gear->dY = zbFloatNeg(PlaneSpeed) * TableCosine(a);
}

// Only the angle changes here; dX and dY stay as ApplyWorldEdge left them until the next turn
// calls AimPlane.
void MirrorAtEdge(PGear Gear) {
    if (WorldEdge == weBounce) {
        // Reflects left and right: 1024 becomes 3072. The remainder brings the 4096 that comes
        // from an angle of 0 back into range.
        Gear->AimAngle = (FullTurn - Gear->AimAngle) % FullTurn;
    } else if (WorldEdge == weSea) {
        if (Gear->AimAngle < HalfTurn) Gear->AimAngle = FullTurn - Gear->AimAngle;
        // Level flight off either side comes out pointing straight up: 1024 is first mirrored to
        // 3072, and 3072 + 1024 wraps to 0.
        Gear->AimAngle = (Gear->AimAngle + QuarterTurn) & (FullTurn - 1);
    }
}

void ShowBombsLeft(int32_t Left) {
    AddCaption(FillPlaceholders(MsgTexts[sidRemaining], IntToText(Left)), 0xFFFFFFFF, capgrpAmmostate);
}

void ReleaseFlameFan(int32_t x, int32_t y) {
    for (int32_t i = 0; i < FlameRays; ++i) {
        // f1 and f2 are drawn separately for every ray and in this order, which peers must share.
        // The two flames of a ray use the same draws and mirror each other vertically.
        const zbFloat f1 = RandomFraction() + zb_1;
        const zbFloat dx = (TableCosine(FlameRayStep * i) * FlameFanSpeed) * f1;
        const zbFloat f2 = RandomFraction() + zb_1;
        const zbFloat dy = (TableSine(FlameRayStep * i) * FlameFanSpeed) * f2;
        AddGear(x, y, gtFlame, 0, dx, dy, 0);
        AddGear(x, y, gtFlame, 0, dx, zbFloatNeg(dy), 0);
    }
}

}  // namespace

void doStepBallGun(PGear Gear) {
    if (const PGear HH = OwnerGear(Gear); HH != nullptr) {
        HH->Message &= ~(gmUp | gmDown);
        // Held for the whole burst and given back by doStepBallGunWork when it ends.
        HH->State |= gstNotKickable;
    }
    Gear->StepHandler = doStepBallGunWork;
}

void doStepBallGunWork(PGear Gear) {
    AllGearsIdle = false;
    // A script's timer of 0 fires once and ends, instead of wrapping round to four billion.
    if (Gear->Timer > 0) --Gear->Timer;
    const PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        DeleteGear(Gear);
        return;
    }
    TurnAimAngle(HH);
    // Comes before the end test, so the tick on which the timer reaches 0 still fires a last ball.
    if (Gear->Timer % BallEvery == 0) FireBall(Gear, HH);
    if (Gear->Timer == 0 || (HH->State & gstHHDriven) == 0) {
        HH->State &= ~gstNotKickable;
        DeleteGear(Gear);
        ConcludeAttack();
    }
}

void doStepRCPlane(PGear Gear) {
    const PGear HH = OwnerGear(Gear);
    if (HH != nullptr) {
        HH->Message = 0;
        HH->State |= gstNotKickable;
        Gear->AimAngle = HH->AimAngle;
        Gear->Tag = HH->dX.IsNeg ? -1 : 1;
        // The hedgehog's aim covers only the half turn on its facing side, so facing left mirrors
        // it: 1024 becomes 3072. An aim of 0 gives 4096, which the remainder below returns to 0.
        if (HH->dX.IsNeg) Gear->AimAngle = FullTurn - Gear->AimAngle;
    } else {
        // A plane a script made flies off the way it was set, and noses down.
        Gear->Tag = Gear->dX.IsNeg ? -1 : 1;
    }
    Gear->AimAngle %= FullTurn;
    Gear->StepHandler = doStepRCPlaneWork;
}

void doStepRCPlaneWork(PGear Gear) {
    // Scripts may write any angle; the plane works on a whole turn.
    Gear->AimAngle %= FullTurn;
    if (ApplyWorldEdge(Gear)) MirrorAtEdge(Gear);
    AllGearsIdle = false;
    SetCameraTarget(Gear);

    if (Gear->Timer > 0) {
        // Tested before the decrement, so the engine sound stops exactly once, on the tick the
        // fuel runs out.
        if (Gear->Timer == 1) {
            StopSfxChannel(Gear->LoopChannel);
            Gear->LoopChannel = -1;
        }
        --Gear->Timer;
    }

    const PGear HH = OwnerGear(Gear);
    bool Changed = false;
    // With no driver or no fuel the nose sinks by one unit a tick towards 2048, straight down, by
    // the shorter way. From level flight that takes 1024 ticks; adding 4095 modulo 4096 is a step
    // of -1.
    if (HH == nullptr || (HH->State & gstHHDriven) == 0 || Gear->Timer == 0) {
        if (Gear->AimAngle != HalfTurn) {
            Gear->AimAngle += Gear->AimAngle < HalfTurn ? 1 : FullTurn - 1;
            Gear->AimAngle %= FullTurn;
            Changed = true;
        }
    } else {
        // Steering keys come from the plane's Message, while the bomb and music keys below come
        // from the hedgehog's. Left and right held together cancel out: 4093 + 3 is a whole turn.
        if ((Gear->Message & gmLeft) != 0) {
            Gear->AimAngle = (Gear->AimAngle + SteerLeft) % FullTurn;
            Changed = true;
        }
        if ((Gear->Message & gmRight) != 0) {
            Gear->AimAngle = (Gear->AimAngle + SteerRight) & (FullTurn - 1);
            Changed = true;
        }
    }
    if (Changed) AimPlane(Gear);

    Gear->X += Gear->dX;
    Gear->Y += Gear->dY;

    if (GameTime % 256 == 0) {
        const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
        AddVisualGear(x, y,
                      PointInWater(x, y) ? vgtBubble : (Gear->Timer < EvilTraceBelow ? vgtEvilTrace : vgtSmokeTrace));
    }

    if (HH != nullptr && (HH->Message & gmAttack) != 0) {
        if (Gear->Health != 0) {
            // The key is consumed only when a bomb is dropped, giving one bomb per press. The bomb
            // leaves with half the plane's speed.
            HH->Message &= ~gmAttack;
            AddGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), gtAirBomb, 0, Gear->dX * zb_0_5, Gear->dY * zb_0_5,
                    0);
            --Gear->Health;
        }
        ShowBombsLeft(Gear->Health);
    }

    // The flag limits the music and the cinematic view to one start per flight.
    if (HH != nullptr && (HH->Message & gmLJump) != 0 && (Gear->State & gsttmpFlag) == 0) {
        Gear->State |= gsttmpFlag;
        PlaySoundPausingMusic(sndRideOfTheValkyries);
        GearCinematicMode = true;
    }

    if (HH != nullptr) {
        if (const PGear Crate = FindGearOfKindNear(Gear, gtCase, CrateReach, CrateReach); Crate != nullptr)
            OpenCrate(HH, Crate);
    }

    MarkLandContact(Gear);
    const bool Crashed = (Gear->State & gstCollision) != 0;
    // Saved now because the code after the water test reads Gear only when it has crashed.
    const int32_t Channel = Gear->LoopChannel;
    PGear G = Gear;
    // Water is handled only if the plane has not hit land. Everything below runs once, at the end
    // of the flight.
    if (!Crashed && !HandleGearInWater(G)) return;

    GearCinematicMode = false;
    StopSfxChannel(Channel);
    StopSoundResumingMusic(sndRideOfTheValkyries);
    if (Crashed) {
        const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
        Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
        ReleaseFlameFan(x, y);
        if (HH != nullptr) HH->State &= ~gstNotKickable;
        DeleteGear(Gear);
    }
    ConcludeAttack();
    ActiveWeaponGear = nullptr;
    if ((GameFlags & gfInfAttack) == 0) {
        // A turn time that is already saved is kept; otherwise the shortened retreat time could
        // later be taken for the real one.
        if (SavedTurnTime == 0) SavedTurnTime = TurnTimeLeft;
        TurnTimeLeft = RetreatAfterCrash;
    }
    if (HH != nullptr) {
        HH->Message = 0;
        PerformTaunt(CrashTaunt);
    }
}
