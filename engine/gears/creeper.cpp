// The creeper. It keeps its target by the hedgehog record and looks the gear up every tick, so a
// hedgehog that left the field is simply no longer chased.
#include "gears/creeper.h"

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "gears/mines.h"
#include "terrain/land.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/land_collision.h"
#include "world/teams.h"

namespace {

// Steps a bomb that walks, hunts and explodes, using one handler called each tick. Motion comes
// first, then the target is looked up from the Hedgehog field, the walk step runs, and a timed
// search may replace the target. Only after that are arming (gsttmpFlag), triggering
// (gstAttacking) and the countdown in Timer handled. FlightTime paces both the search and how long
// a target counts. Hedgehog holds the target while chasing, so it is overwritten with
// CurrentHedgehog just before a countdown blast.
bool Close(PGear Gear, PGear P, uint64_t R) {
    return OffsetWithin(Gear->X - P->X, Gear->Y - P->Y, R, R);
}

// BlastRadius is unsigned, so it is limited to INT32_MAX first; a larger value would turn negative
// in the signed search range.
bool HedgehogInBlast(PGear Gear) {
    const int32_t R = static_cast<int32_t>(std::min<uint32_t>(Gear->BlastRadius, INT32_MAX));
    return FindGearOfKindNear(Gear, gtHedgehog, R, R) != nullptr;
}

// True when going the other way round a wrapping world is shorter.
bool ShorterRoundTheWrap(zbFloat From, zbFloat To) {
    // With edges at 0 and 3000, going from 100 to 2900 costs 100 + 100 = 200 round the wrap
    // against 2800 straight, so the answer is true.
    if (WorldEdge != weWrap) return false;
    if (From < To) return zbFloatFromInt(RightX) - To + (From - zbFloatFromInt(LeftX)) < To - From;
    return zbFloatFromInt(RightX) - From + (To - zbFloatFromInt(LeftX)) < From - To;
}

void Creep(PGear Gear, PGear T) {
    const PVisualGear Smoke = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtSmokeWhite);
    if (Smoke != nullptr) Smoke->Tint = 0xFF0000FF;
    if (T->X != Gear->X) {
        bool Right = Gear->X < T->X;
        if (ShorterRoundTheWrap(Gear->X, T->X)) Right = !Right;
        // One raw unit is the smallest possible speed: it leaves only a direction in the sign of
        // dX. Standing exactly above or below the target keeps the old direction.
        Gear->dX = zbFloatRaw(1, !Right);
    }
    // About one walk step in 30 becomes a hop, up and forward at 0.15 each. The draw comes from
    // the game generator, so adding or moving it shifts later draws.
    if (RandomBelow(30) == 0) {
        Gear->dY = zbFloatNeg(zb_0_15);
        Gear->dX = zbFloatRaw(zb_0_15.Magnitude, Gear->dX.IsNeg);
    }
    WalkStepOverTerrain(Gear);
}

void ExplodeAndDelete(PGear Gear) {
    Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog,
            EXPLAutoSound);
    DeleteGear(Gear);
}

}  // namespace

void doStepCreeper(PGear Gear) {
    if (!FallAndBounce(Gear)) return;
    if ((Gear->State & gstFrozen) != 0) {
        if (Gear->Damage > 0) ExplodeAndDelete(Gear);
        return;
    }

    PGear T = nullptr;
    // At the end of the turn the target is forgotten in the gear itself, so the next turn starts
    // with a fresh search.
    if (TurnTimeLeft == 0 || Gear->AimAngle == 0 || Gear->Hedgehog == nullptr || Gear->Hedgehog->Gear == nullptr)
        Gear->Hedgehog = nullptr;
    else
        T = Gear->Hedgehog->Gear;

    if (T != nullptr && GameTime % 64 == 0 && LandContactYPush(Gear, 1) != 0) Creep(Gear, T);
    if (TurnTimeLeft == 0 && Gear->dX.Magnitude + Gear->dY.Magnitude > zb_0_02.Magnitude) AllGearsIdle = false;

    const uint64_t Aim = Gear->AimAngle;
    // Drops only the local T, after the walk step; the search and trigger below then act as if
    // there were no target. The sums are 64-bit because AimAngle may be 0xFFFFFFFF, which times 6
    // does not fit 32 bits.
    if (T != nullptr && (static_cast<uint64_t>(GameTime) > static_cast<uint64_t>(Gear->FlightTime) + 10000 ||
                         OffsetBeyond(Gear->X - T->X, Gear->Y - T->Y, 6 * Aim)))
        T = nullptr;

    // With a TurnTime of 45000 the search opens once 40000 or less is left, or while 45000 or more
    // is left.
    const bool Window = ReadyTimeLeft == 0 && TurnTimeLeft != 0 &&
                        (static_cast<int64_t>(TurnTimeLeft) >= static_cast<int64_t>(TurnTime) ||
                         static_cast<int64_t>(TurnTime) - TurnTimeLeft >= 5000) &&
                        (Gear->State & gsttmpFlag) != 0 && Aim != 0;
    if (!Window) {
        Gear->State &= ~gstChooseTarget;
    } else if ((Gear->State & gstAttacking) == 0 && GameTime % 256 == 17 && Gear->FlightTime < GameTime) {
        Gear->State |= gstChooseTarget;
        // Starting from the present target's distance means only a strictly nearer hedgehog
        // replaces it. An AimAngle of 0xFFFFFFFF lifts the range limit.
        int64_t Best = T != nullptr ? OffsetWholeDistance(Gear->X - T->X, Gear->Y - T->Y) : 0;
        for (int32_t t = 0; t < TeamsCount && t < MaxTeams; ++t) {
            const PTeam Team = TeamSlots[static_cast<size_t>(t)];
            if (Team == nullptr) continue;
            for (THedgehog& Hog : Team->Hedgehogs) {
                const PGear H = Hog.Gear;
                if (H == nullptr) continue;
                if (Aim != 0xFFFFFFFF && !Close(Gear, H, Aim)) continue;
                const int64_t d = OffsetWholeDistance(Gear->X - H->X, Gear->Y - H->Y);
                if (T == nullptr || d < Best) {
                    Gear->Hedgehog = &Hog;
                    T = H;
                    Best = d;
                }
            }
        }
        // A pick at tick 1000 gives 6000: no new search before 6001, and the target stops counting
        // after 16000 unless renewed.
        if (T != nullptr) Gear->FlightTime = GameTime + 5000;
    }

    // Arming takes effect from the next tick, since this branch returns either way. A creeper with
    // zero Health never gets past here, so it cannot trigger.
    if ((Gear->State & gsttmpFlag) == 0 || Gear->Health == 0) {
        if (TurnTimeLeft == 0 || ((GameFlags & gfInfAttack) != 0 && Gear->FlightTime < GameTime) ||
            CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr) {
            Gear->FlightTime = GameTime;
            Gear->State |= gsttmpFlag;
        }
        return;
    }

    if ((Gear->State & gstAttacking) == 0 && GameTime % 32 == 0) {
        // With a target, only that hedgehog sets off the countdown; others in the blast do not.
        // Without one, any hedgehog in range does.
        const bool Near = T == nullptr ? Aim != 0 && HedgehogInBlast(Gear) : Close(Gear, T, Gear->BlastRadius);
        if (Near) Gear->State |= gstAttacking;
    }
    if ((Gear->State & gstAttacking) == 0) return;

    AllGearsIdle = false;
    if (Gear->Timer % 512 == 0) PlaySfx(sndVaporize);
    if (Gear->Timer == 0) {
        if (T == nullptr && Aim != 0 && HedgehogInBlast(Gear)) {
            Gear->Hedgehog = CurrentHedgehog;
            ExplodeAndDelete(Gear);
            return;
        }
        if (T != nullptr && Close(Gear, T, Gear->BlastRadius)) {
            // The blast is credited to the hedgehog whose turn it is, not to the target that the
            // field held until now.
            Gear->Hedgehog = CurrentHedgehog;
            const PGear Camera = CameraTargetGear;
            Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius),
                    Gear->Hedgehog, EXPLAutoSound);
            SetCameraTarget(Camera);
            DeleteGear(Gear);
            return;
        }
        // The prey got away during the countdown: calm down and reload the fuse from AuxCounter.
        // The reloaded fuse already loses one tick below.
        Gear->State &= ~gstAttacking;
        Gear->Timer = Gear->AuxCounter;
    }
    if (Gear->Timer != 0) --Gear->Timer;
}
