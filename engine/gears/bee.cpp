// The bee keeps the speed it had at the end of its launch for its whole flight (in Friction);
// steering only turns it.
#include "gears/bee.h"

#include "core/effects.h"
#include "core/images.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// The raw value has 32 fraction bits, so this is about 0.000064 of speed per pixel of distance; a
// target 1000 pixels away adds about 0.064 on that axis at each turn.
constexpr zbFloat SteeringGain = zbFloatRaw(274878);

// Pulls the velocity towards the target, then scales it back to the speed stored in Friction, so
// that only the direction changes. The pull grows with distance, which makes a far target turn the
// bee harder than a near one.
void Steer(PGear Gear, int32_t x, int32_t y) {
    Gear->dX += SteeringGain * static_cast<int32_t>(int64_t{Gear->Target.X} - x);
    Gear->dY += SteeringGain * static_cast<int32_t>(int64_t{Gear->Target.Y} - y);
    const zbFloat Length = VectorLength(Gear->dX, Gear->dY);
    // A bee with no speed left (a script may stop it) has no direction to keep; nor is a
    // quotient that would overflow taken.
    if (Length.Magnitude == 0 || (Gear->Friction.Magnitude >> 32) >= Length.Magnitude) return;
    // With a stored speed of 0.5 and a pulled length of 0.625, q is 0.8, and both parts shrink by
    // the same share.
    const zbFloat q = Gear->Friction / Length;
    Gear->dX *= q;
    Gear->dY *= q;
}

// Purely cosmetic, so it draws from CosmeticRandom. Each spark gets its own slow speed, with a
// separate coin toss for the sign of each axis, and State carries the sprite to draw.
void BeeSparks(int32_t x, int32_t y) {
    for (int k = 0; k < 32; ++k) {
        const PVisualGear Spark = AddVisualGear(x, y, vgtStraightShot);
        if (Spark == nullptr) continue;
        Spark->Scale = 0.75f;
        Spark->dX = CosmeticRandom(200) * 0.001;
        if (CosmeticRandom(2) == 0) Spark->dX = -Spark->dX;
        Spark->dY = CosmeticRandom(200) * 0.001;
        if (CosmeticRandom(2) == 0) Spark->dY = -Spark->dY;
        Spark->FrameTicks = 250 + CosmeticRandom(250);
        Spark->State = sprTargetBee;
    }
}

}  // namespace

// The launch: plain ballistic motion with gravity until Timer runs out, then a switch to
// doStepBeeWork. Touching land before that explodes the bee at once.
void doStepBee(PGear Gear) {
    AllGearsIdle = false;
    Gear->X += Gear->dX;
    Gear->Y += Gear->dY;
    // After a wrap the target has to be moved as well, or the bee would steer the long way round.
    if (ApplyWorldEdge(Gear)) WrapTargetToNearest(Gear);
    Gear->dY += Gravity;
    // The water check clears the pointer it is given when it removes the gear, so it gets a copy;
    // Gear may be read only after that copy proves non-null.
    PGear Alive = Gear;
    HandleGearInWater(Alive);
    if (Alive == nullptr || Gear->StepHandler != doStepBee) return;
    MarkLandContact(Gear);
    if ((Gear->State & gstCollision) != 0) {
        Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog,
                EXPLAutoSound);
        DeleteGear(Gear);
        return;
    }
    if (Gear->Timer > 0) --Gear->Timer;
    if (Gear->Timer != 0) return;
    if (Gear->Hedgehog != nullptr && Gear->Hedgehog->Gear != nullptr) {
        Gear->Hedgehog->Gear->Message &= ~gmAttack;
        Gear->Hedgehog->Gear->State &= ~gstAttacking;
    }
    PowerMeterStyle = 0;
    Gear->LoopChannel = LoopSfx(sndBee);
    Gear->Timer = 5000;
    // This must be taken before the first steering, which scales to it.
    Gear->Friction = VectorLength(Gear->dX, Gear->dY);
    Gear->StepHandler = doStepBeeWork;
}

// Flies without gravity while Timer runs, steering as it goes, and falls like an ordinary gear
// once Timer is 0. Tag remembers whether the bee was wet on the last tick.
void doStepBeeWork(PGear Gear) {
    if (ApplyWorldEdge(Gear)) WrapTargetToNearest(Gear);
    AllGearsIdle = false;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);

    const bool Wet = int64_t{y} + Gear->Radius > WaterLine || BeyondSeaEdge(x);
    if (Wet != (Gear->Tag == 1)) {
        // Timer is still 5000 only on the first tick here, so a bee that is already under water
        // when homing starts makes no splash.
        if (Gear->Timer != 5000) MakeWaterSplash(Gear, false);
        StopSfxChannel(Gear->LoopChannel);
        Gear->LoopChannel = LoopSfx(Wet ? sndBeeWater : sndBee);
        Gear->Tag = Wet ? 1 : 0;
    }

    if (Gear->Timer != 0) {
        // Counting down from 5000, the first turn comes at 4992, and every fourth turn also leaves
        // a trace or bubble.
        if (Gear->Timer % 16 == 0) {
            if (Gear->Timer % 64 == 0)
                AddVisualGear(x, y, (y > WaterLine || BeyondSeaEdge(x)) ? vgtBubble : vgtBeeTrace);
            Steer(Gear, x, y);
        }
        Gear->X += Gear->dX;
        Gear->Y += Gear->dY;
    } else {
        // On false the step ends without touching Gear again.
        if (!FallAndBounce(Gear)) return;
        if ((Gear->State & gstDrowning) != 0) StopSfxChannel(Gear->LoopChannel);
    }

    MarkLandContact(Gear);
    if ((Gear->State & gstCollision) != 0) {
        StopSfxChannel(Gear->LoopChannel);
        // Here x and y date from before this tick's motion, so the blast sits where the tick
        // began.
        Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
        BeeSparks(x, y);
        DeleteGear(Gear);
        return;
    }
    if (Gear->Timer != 0) {
        --Gear->Timer;
        if (Gear->Timer == 0) {
            Gear->ShowTimer = false;
            Gear->State &= ~gstSubmersible;
        }
    }
}
