// Flamethrower, land gun and poison cloud. The sprayers have no body: each tick they read their
// hedgehog's aim and keys, count down the emission interval (Tag ticks, 5 to 20) and spray one
// unit of fuel along the aim; a shorter interval also makes the particles faster.
#include "gears/flamethrower.h"

#include <algorithm>

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/variables.h"
#include "world/attack.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/hedgehog.h"
#include "world/teams.h"
#include "world/world_edges.h"

namespace {

constexpr int32_t SlowestInterval = 20, FastestInterval = 5;
constexpr uint32_t SpeedKeyEvery = 256, TagRefreshEvery = 64;
constexpr int32_t FlameEvery = 5, LastingFlameEvery = 30;
constexpr int32_t FadeInMs = 20, FadeOutMs = 300;
constexpr uint16_t OwnerMask = 0xFF7F;

enum TSprayer : uint8_t { spFlamethrower, spLandGun };

void StopSpraySound(PGear Gear, TSprayer Kind) {
    if (Kind == spFlamethrower)
        FadeOutSfxChannel(Gear->LoopChannel, FadeOutMs);
    else
        StopSfxChannel(Gear->LoopChannel);
}

void StartSpraying(PGear Gear, TSprayer Kind) {
    const PGear H = OwnerGear(Gear);
    if (H != nullptr) {
        uint32_t Keys = gmLeft | gmRight | gmUp | gmDown;
        if (Kind == spLandGun) Keys |= gmAttack;
        H->Message &= ~Keys;
        H->State |= gstNotKickable;
    }
    Gear->LoopChannel = Kind == spFlamethrower ? LoopSfx(sndFlamethrower, FadeInMs) : LoopSfx(sndLandGun);
}

// Left and right change the interval, at most once every 256 ticks: the key toward the facing
// direction shortens it, the other lengthens it.
void ReadSpeedKeys(PGear Gear, PGear H) {
    if (GameTime % SpeedKeyEvery != 0) return;
    const bool FacesLeft = H->dX.IsNeg;
    if ((H->Message & gmRight) != 0) {
        if (FacesLeft && Gear->Tag < SlowestInterval)
            ++Gear->Tag;
        else if (Gear->Tag > FastestInterval)
            --Gear->Tag;
    } else if ((H->Message & gmLeft) != 0) {
        if (FacesLeft && Gear->Tag > FastestInterval)
            --Gear->Tag;
        else if (Gear->Tag < SlowestInterval)
            ++Gear->Tag;
    }
}

// A script may set any interval; the particle speed divides by it and the timer restarts from it,
// so it is taken as at least 1.
int32_t Interval(PGear Gear) {
    return std::max(Gear->Tag, 1);
}

zbFloat SprayerSpeed(PGear Gear, TSprayer Kind) {
    if (Kind == spFlamethrower) return zb_10 / Interval(Gear) * zb_0_5;
    return zb_3 / Interval(Gear);
}

void Emit(PGear Gear, PGear H, TSprayer Kind, int32_t x, int32_t y) {
    const zbFloat v = SprayerSpeed(Gear, Kind);
    const zbFloat r1 = RandomSign(RandomFraction() * zb_0_1);
    const zbFloat r2 = RandomSign(RandomFraction() * zb_0_1);
    // A script may set any aim; the tables hold 0 (up) to 2048 (down).
    const int32_t Aim = static_cast<int32_t>(std::min<uint32_t>(H->AimAngle, 2048));
    const zbFloat dy = (zbFloatNeg(v) * TableCosine(Aim)) + r2;
    const zbFloat u = TableSine(Aim) * v;
    const zbFloat dx = zbFloatRaw(u.Magnitude, H->dX.IsNeg) + r1;
    if (Kind == spFlamethrower) {
        if (Gear->Health % FlameEvery != 0) return;
        AddGear(x, y, gtFlame, gsttmpFlag, dx, dy, 0)->CollisionMask = OwnerMask;
        if (Gear->Health % LastingFlameEvery == 0) AddGear(x, y, gtFlame, 0, dx, dy, 0)->CollisionMask = OwnerMask;
    } else {
        AddGear(x, y, gtFlake, gsttmpFlag, dx, dy, 0)->CollisionMask = OwnerMask;
    }
}

void SprayWork(PGear Gear, TSprayer Kind) {
    AllGearsIdle = false;
    const PGear H = OwnerGear(Gear);
    if (H == nullptr) {
        StopSpraySound(Gear, Kind);
        DeleteGear(Gear);
        return;
    }
    TurnAimAngle(H);
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    ReadSpeedKeys(Gear, H);

    // A timer a script left at 0 counts as run out rather than wrapping round.
    if (Gear->Timer > 0) --Gear->Timer;
    if (Gear->Timer == 0) {
        --Gear->Health;
        Emit(Gear, H, Kind, x, y);
        Gear->Timer = static_cast<uint32_t>(Interval(Gear));
    }

    const bool Ends =
        Gear->Health <= 0 || (H->State & gstHHDriven) == 0 || (Kind == spLandGun && (H->Message & gmAttack) != 0);
    if (Ends) {
        H->Message &= ~(gmLeft | gmRight | gmAttack);
        H->State &= ~gstNotKickable;
        StopSpraySound(Gear, Kind);
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    ShowFuelTag(Gear, Gear->Health / (Kind == spFlamethrower ? 5 : 10));
}

}  // namespace

void ShowFuelTag(PGear Gear, int32_t Fuel) {
    if (Fuel == Gear->Damage || GameTime % TagRefreshEvery != 0) return;
    Gear->Damage = Fuel;
    if (HeadlessMode) return;
    SetGearLabel(Gear, FillPlaceholders(MsgTexts[sidFuel], IntToText(Fuel)), 0xFFFFFFFF, lsSmall);
}

void doStepFlamethrower(PGear Gear) {
    StartSpraying(Gear, spFlamethrower);
    Gear->StepHandler = doStepFlamethrowerWork;
}

void doStepFlamethrowerWork(PGear Gear) {
    SprayWork(Gear, spFlamethrower);
}

void doStepLandGun(PGear Gear) {
    StartSpraying(Gear, spLandGun);
    Gear->StepHandler = doStepLandGunWork;
}

void doStepLandGunWork(PGear Gear) {
    SprayWork(Gear, spLandGun);
}

void doStepPoisonCloud(PGear Gear) {
    if (WorldEdge != weBounce) ApplyWorldEdge(Gear);
    if (Gear->Timer == 0) {
        DeleteGear(Gear);
        return;
    }
    --Gear->Timer;
    Gear->X = Gear->X + Gear->dX;
    Gear->Y = Gear->Y + Gear->dY;
    Gear->dX = Gear->dX + WindSpeed / 4;
    Gear->dY = Gear->dY + Gravity / 100;
    if (GameTime % 256 == 0) {
        const int32_t Radius = static_cast<int32_t>(std::min<uint32_t>(Gear->BlastRadius, INT32_MAX));
        Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), Radius, Gear->Hedgehog,
                EXPLPoisoned | EXPLNoDamage | EXPLDontDraw | EXPLNoGfx | EXPLDoNotTouchAny);
    }
    if ((Gear->State & gsttmpFlag) == 0) AllGearsIdle = false;
}
