// Pick hammer. The hedgehog rides 9 pixels above the hammer; the hammer blasts a little every 33
// ticks (the hedgehog is shielded from its own blasts) and cuts a row and sinks every 47 ticks.
#include "gears/pick_hammer.h"

#include <array>

#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "terrain/tunnels.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gear_queries.h"
#include "world/gears.h"
#include "world/hedgehog_motion.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/world_edges.h"

namespace {

// Drives a hammer down through the land with its hedgehog on top. The start step opens a shaft,
// takes over the rider's vertical speed and runs the first work step at once. Each work step then
// checks for the end, blasts and cuts on its two timer intervals, settles falling or resting,
// moves the rider along and reads the keys last, so steering acts from the next step on. Ending
// early is done by setting Timer to 1, which the next step counts down to 0 and so reaches the
// single exit.
constexpr uint32_t BlastEvery = 33;
constexpr uint32_t CutEvery = 47;
constexpr zbFloat SinkPerCut = zbFloatRaw(8160437862);
constexpr zbFloat SteerSpeed = zbFloatRaw(1288490189);
constexpr int32_t HogAbove = 9;
constexpr int32_t ShaftRows = 9;

// Cells outside the land, or without solid bits, let the hammer and its rider through.
bool HasNoSolid(int32_t x, int32_t y) {
    // The bounds test must come first, since it guards the array read.
    return !IsLandCell(x, y) || (LandCollision[y][x] & 0xFF00) == 0;
}

// The sound is stopped before the gear is deleted because its channel number is stored in the
// gear. The rider may be null; the attack is concluded either way.
void Finish(PGear Gear, PGear HH) {
    StopSfxChannel(Gear->LoopChannel);
    DeleteGear(Gear);
    ConcludeAttack();
    if (HH != nullptr) MoveHedgehogBody(HH);
}

}  // namespace

void doStepPickHammer(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    const int32_t R = static_cast<int32_t>(Gear->Radius);
    std::array<TRowSpan, ShaftRows> Spans{};
    for (TRowSpan& Span : Spans) {
        // Each end of a row moves outwards by 0 or 1 pixel, which roughens the shaft walls. With x
        // = 100 and R = 10, a row runs from 90 or 89 to 110 or 111.
        const int32_t a = static_cast<int32_t>(RandomBelow(2));
        const int32_t b = static_cast<int32_t>(RandomBelow(2));
        Span.Left = x - R - a;
        Span.Right = x + R + b;
    }
    CarveRowHoles(Spans.data(), 3, y - 18, 2, ShaftRows);
    if (const PGear HH = OwnerGear(Gear); HH != nullptr) {
        Gear->dY = HH->dY;
        // Out of the collision table, the rider's own circle cannot get in the way of the hammer.
        RemoveCollisionCircle(HH);
    }
    // The loop has to start before the first work step, which may finish the hammer at once and
    // stop this channel.
    Gear->LoopChannel = LoopSfx(sndPickhammer);
    Gear->StepHandler = doStepPickHammerWork;
    doStepPickHammerWork(Gear);
}

void doStepPickHammerWork(PGear Gear) {
    AllGearsIdle = false;
    ApplyWorldEdge(Gear);
    if (Gear->Timer > 0) --Gear->Timer;
    const PGear HH = OwnerGear(Gear);
    // A hammer without a hedgehog (made by a script, or its rider gone) stops at once.
    if (TurnTimeLeft == 0 || Gear->Timer == 0 || (Gear->Message & gmDestroy) != 0 || HH == nullptr ||
        (HH->State & gstHHDriven) == 0) {
        Finish(Gear, HH);
        return;
    }
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);

    if (Gear->Timer % BlastEvery == 0) {
        // The shield covers just this one call, so other blasts can still hurt the rider between
        // the hammer's own.
        HH->State |= gstNoDamage;
        Explode(x, y + 7, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLDontDraw);
        HH->State &= ~gstNoDamage;
    }

    if (Gear->Timer % CutEvery == 0) {
        if (IsLandCell(x, y + 12) && LandCollision[y + 12][x] > 0xFF)
            for (int i = 0; i < 2; ++i)
                AddVisualGear(x - 5 + static_cast<int32_t>(CosmeticRandom(10)), y + 12, vgtDust);
        const int32_t R = static_cast<int32_t>(Gear->Radius);
        const int32_t l = x - R - static_cast<int32_t>(RandomBelow(2));
        const int32_t r = x + R + static_cast<int32_t>(RandomBelow(2));
        // One small blast per column makes a continuous cut. The flags keep these blasts from
        // hurting anyone, as damage is left to the blast above.
        for (int32_t i = l; i <= r; ++i)
            Explode(i, y + 3, 3, Gear->Hedgehog, EXPLNoDamage | EXPLNoGfx | EXPLDoNotTouchAny | EXPLForceDraw);
        const int32_t ty = zbFloatRound(Gear->Y + SinkPerCut);
        // Looks 6 pixels ahead on the side given by the sign of dX. If that cell is
        // indestructible, both the sideways move and the sinking are skipped for this cut.
        const int32_t tx = zbFloatRound(Gear->X + Gear->dX + zbFloatRaw(zb_6.Magnitude, Gear->dX.IsNeg));
        if (!IsLandCell(tx, ty) || (LandCollision[ty][tx] & lfIndestructible) == 0) {
            Gear->X += Gear->dX;
            Gear->Y += SinkPerCut;
        }
        WakeHogsAndBarrelsSliding();
    }

    // Resting on land stops the fall, so from here the hammer gets deeper only through the cuts
    // above.
    if (LandContactY(Gear, 1) != 0) {
        Gear->dY = zb_0;
        SetSmallestMagnitude(HH->dX);
        HH->dY = zb_0;
    } else if (Gear->dY.IsNeg && !zbFloatIsZero(Gear->dY) && LandContactY(HH, -1) != 0) {
        Gear->dY = Gravity;
        HH->dY = Gravity;
    } else {
        // Speed grows only when the cell ahead is free, so it does not build up against solid
        // land.
        if (HasNoSolid(x, zbFloatRound(Gear->Y + Gear->dY + Gravity))) {
            Gear->dY += Gravity;
            Gear->Y += Gear->dY;
        }
        if (zbFloatRound(Gear->Y) > WaterLine) Gear->Timer = 1;
    }

    Gear->X += HH->dX;
    // If the cell at the rider's place is solid, the rider stays put for this step while the
    // hammer keeps its new position.
    if (HasNoSolid(zbFloatRound(Gear->X), zbFloatRound(Gear->Y) - HogAbove)) {
        HH->X = Gear->X;
        HH->Y = Gear->Y - zbFloatFromInt(HogAbove);
    }

    // The flag records that the attack key has been released once. Without it, the press that
    // started the hammer would also end it.
    if ((Gear->Message & gmAttack) == 0)
        Gear->State |= gsttmpFlag;
    else if ((Gear->State & gsttmpFlag) != 0)
        Gear->Timer = 1;

    // Left wins when both keys are held. This speed is applied only on cutting ticks, not on every
    // step.
    if ((Gear->Message & gmLeft) != 0)
        Gear->dX = zbFloatNeg(SteerSpeed);
    else if ((Gear->Message & gmRight) != 0)
        Gear->dX = SteerSpeed;
    else
        Gear->dX = zb_0;
}
