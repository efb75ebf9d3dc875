// Blow torch. The gear is a direction of length 0.5 whose horizontal sign is the hedgehog's facing
// and never changes; every 29 ticks a work cycle carves and walks, every seventh cycle it strikes.
#include "gears/blow_torch.h"

#include <algorithm>

#include "core/sounds.h"
#include "terrain/land.h"
#include "terrain/tunnels.h"
#include "world/attack.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/hedgehog.h"
#include "world/hedgehog_motion.h"
#include "world/teams.h"
#include "world/world_edges.h"

int64_t BlowTorchPrevAngle = 2147483647;
int32_t BlowTorchCycleCount = 0;

namespace {

constexpr uint32_t CycleTicks = 29;
constexpr int32_t StrikeEvery = 7;
constexpr int32_t Reach = 15;
constexpr int64_t TurnThreshold = 8;
constexpr int32_t TunnelTicks = 29, TunnelHalfWidth = 25;

zbFloat SignedLike(zbFloat V, zbFloat S) {
    return zbFloatRaw(V.Magnitude, S.IsNeg);
}

// A script may set any aim; the tables hold 0 (up) to 2048 (down).
int32_t TableAngle(uint32_t Aim) {
    return static_cast<int32_t>(std::min<uint32_t>(Aim, 2048));
}

void AimDirection(PGear Gear, PGear HH) {
    const int32_t A = TableAngle(HH->AimAngle);
    Gear->dX = SignedLike(zb_0_5 * TableSine(A), Gear->dX);
    Gear->dY = zbFloatNeg(zb_0_5 * TableCosine(A));
}

// Passable for the torch: outside the land, or land that can be burnt.
bool Passable(int32_t x, int32_t y) {
    return !IsLandCell(x, y) || (LandCollision[y][x] & lfIndestructible) == 0;
}

void Carve(PGear Gear, PGear HH, zbFloat X0) {
    const zbFloat AX = zbFloatAbs(Gear->dX), AY = zbFloatAbs(Gear->dY);
    const zbFloat Sum = AX + AY;
    // A zero direction (a script's doing) leaves out the slant correction instead of dividing by 0.
    const zbFloat Slant = zbFloatIsZero(Sum) ? zb_0 : zbFloatDiv(zb_0_5 * AX, Sum);
    const zbFloat Y0 = ((HH->Y + Gear->dY * 9) - zb_1) - Slant * 7;
    CarveTunnel(X0, Y0, Gear->dX, Gear->dY, TunnelTicks, TunnelHalfWidth);
}

// The integer column 6 pixels ahead of X in the torch's facing.
int32_t AheadColumn(PGear Gear, zbFloat X) {
    return zbFloatRound(X + SignedLike(zb_6, Gear->dX));
}

}  // namespace

void doStepBlowTorch(PGear Gear) {
    BlowTorchPrevAngle = 2147483647;
    BlowTorchCycleCount = 0;
    const PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        // Nothing to aim with: the work step ends it on its first tick.
        Gear->StepHandler = doStepBlowTorchWork;
        return;
    }
    TurnAimAngle(HH);
    AimDirection(Gear, HH);
    Carve(Gear, HH, HH->X);
    HH->Message = 0;
    HH->State |= gstNotKickable;
    Gear->LoopChannel = LoopSfx(sndBlowTorch);
    Gear->StepHandler = doStepBlowTorchWork;
}

void doStepBlowTorchWork(PGear Gear) {
    AllGearsIdle = false;
    ApplyWorldEdge(Gear);
    if (Gear->Timer > 0) --Gear->Timer;
    PGear HH = OwnerGear(Gear);
    if (HH == nullptr) {
        StopSfxChannel(Gear->LoopChannel);
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    TurnAimAngle(HH);
    bool Changed = false;
    // 64-bit, so that any aim a script sets compares without overflow.
    const int64_t Aim = HH->AimAngle;
    const int64_t Turn = Aim - BlowTorchPrevAngle;
    if (Turn >= TurnThreshold || Turn <= -TurnThreshold) {
        AimDirection(Gear, HH);
        BlowTorchPrevAngle = Aim;
        Changed = true;
    }

    if ((HH->State & gstMoving) != 0) {
        MoveHedgehogBody(HH);
        if (HH == nullptr) {
            // The hedgehog's own motion removed it (drowned): the torch goes with it.
            StopSfxChannel(Gear->LoopChannel);
            DeleteGear(Gear);
            ConcludeAttack();
            return;
        }
        if ((HH->State & gstHHDriven) == 0) Gear->Timer = 0;
    }

    if (Gear->Timer % CycleTicks == 0) {
        Changed = true;
        HH->Message = (HH->Message & (gmUp | gmDown | gmAttack)) | (Gear->dX.IsNeg ? gmLeft : gmRight);
        if ((HH->State & gstMoving) == 0) {
            HH->State &= ~gstAttacking;
            const int32_t ox = zbFloatRound(HH->X);
            if (Passable(AheadColumn(Gear, HH->X), zbFloatRound(HH->Y))) WalkHedgehog(HH);
            if (zbFloatRound(HH->X) == ox && Passable(AheadColumn(Gear, HH->X), zbFloatRound(HH->Y)))
                HH->X += SignedLike(zb_1, Gear->dX);
            HH->State |= gstAttacking;
        }
        if (++BlowTorchCycleCount >= StrikeEvery) {
            BlowTorchCycleCount = 0;
            const zbFloat SX = HH->X + Gear->dX * Reach, SY = HH->Y + Gear->dY * Reach;
            if (Passable(AheadColumn(Gear, SX), zbFloatRound(SY))) {
                Gear->X = SX;
                Gear->Y = SY;
            }
            HH->State |= gstNoDamage;
            ShoveTouchingGears(Gear, static_cast<int32_t>(Gear->BlastRadius), Reach);
            HH->State &= ~gstNoDamage;
        }
    }

    if (Changed) Carve(Gear, HH, HH->X + Gear->dX * 9);

    if (TurnTimeLeft == 0 || Gear->Timer == 0 || (HH->Message & gmAttack) != 0) {
        StopSfxChannel(Gear->LoopChannel);
        HH->Message = 0;
        HH->State &= ~gstNotKickable;
        DeleteGear(Gear);
        ConcludeAttack();
    }
}
