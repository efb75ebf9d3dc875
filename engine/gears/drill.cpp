// Drill rocket. While boring it moves half a pixel along its direction on every tick whose fuse
// is a multiple of 10, so a 5000-tick fuse bores about 250 pixels.
#include "gears/drill.h"

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "terrain/tunnels.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// Moves a rocket through two alternating step handlers, flight and boring, which hand over by
// replacing StepHandler. Flight uses the shared FallAndBounce and takes its collision flag as the
// signal to start boring; boring then advances on its own and ignores gravity. Timer is the fuse
// and runs while boring, and in flight only for an air drill whose Tag shows it has left the land
// once. The looping sound's channel lives in LoopChannel and has to be stopped on each way out of
// boring.
constexpr uint32_t AdvanceEvery = 10;
constexpr uint32_t DustEvery = 30;
constexpr int32_t TunnelTicks = 2, TunnelHalfWidth = 6;
// Used as a collision mask for a moment, so that the contact tests react to gears and not to the
// land.
constexpr uint16_t GearStampsOnly = 0x7F;
// FallAndBounce counts this down to 1, and its corner test works only at 1, so the test stays off
// for the first 49 ticks of the new flight.
constexpr uint32_t OutOfLandBounceCoolDown = 50;

bool IsAirDrill(PGear Gear) {
    return (Gear->State & gsttmpFlag) != 0;
}

void ExplodeAndDelete(PGear Gear) {
    Explode(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog,
            EXPLAutoSound);
    DeleteGear(Gear);
}

void StartBoring(PGear Gear) {
    // A drill a script made without any speed bores in place until its fuse ends, rather than
    // dividing by a zero length.
    const zbFloat Length = VectorLength(Gear->dX, Gear->dY);
    if (!zbFloatIsZero(Length)) {
        // Scales the speed to half a pixel and keeps its direction: (0.6, 0.8) has length 1 and
        // becomes (0.3, 0.4). The four steps below then put the drill 2 pixels further in.
        const zbFloat k = zbFloatDiv(zb_0_5, Length);
        Gear->dX = Gear->dX * k;
        Gear->dY = Gear->dY * k;
    }
    Gear->X += 4 * Gear->dX;
    Gear->Y += 4 * Gear->dY;
    Gear->LoopChannel = LoopSfx(sndDrillRocket);
    Gear->Pos = 1;
    Gear->StepHandler = doStepDrillBoring;
    if (IsAirDrill(Gear)) Gear->ShowTimer = true;
    if (Gear->Timer > 0) --Gear->Timer;
}

}  // namespace

void doStepDrill(PGear Gear) {
    AllGearsIdle = false;
    // Under gfMoreWind the wind is applied inside FallAndBounce, so adding it here as well would
    // count it twice.
    if (!IsAirDrill(Gear) && (GameFlags & gfMoreWind) == 0) Gear->dX += WindSpeed;
    // Kept because FallAndBounce reflects the speed on contact; boring must follow the direction
    // the drill had before the bounce.
    const zbFloat oX = Gear->X, oY = Gear->Y, odX = Gear->dX, odY = Gear->dY;
    if (!FallAndBounce(Gear)) return;

    if (GameTime % 64 == 0) {
        const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
        AddVisualGear(x, y, PointInWater(x, y) ? vgtBubble : vgtSmokeTrace);
    }
    // A drill that went under this tick still finishes it; the drowning step runs from the next.
    if ((Gear->State & gstCollision) != 0) {
        Gear->X = oX;
        Gear->Y = oY;
        Gear->dX = odX;
        Gear->dY = odY;
        // Until FlightTime has passed, touching a gear does not set the drill off, and it starts
        // to bore instead.
        if (Gear->FlightTime < GameTime && GearsTouching(Gear)->Count > 0) {
            ExplodeAndDelete(Gear);
            return;
        }
        StartBoring(Gear);
    } else if (IsAirDrill(Gear) && Gear->Tag != 0) {
        if (Gear->Timer > 0) {
            --Gear->Timer;
        } else {
            ExplodeAndDelete(Gear);
        }
    }
}

void doStepDrillBoring(PGear Gear) {
    ApplyWorldEdge(Gear);
    AllGearsIdle = false;
    // Ticks between advances only burn the fuse. A fuse of 0 passes on, so the last advance and
    // the explosion share a tick.
    if (Gear->Timer > 0 && Gear->Timer % AdvanceEvery != 0) {
        --Gear->Timer;
        return;
    }

    CarveTunnel(Gear->X, Gear->Y, Gear->dX, Gear->dY, TunnelTicks, TunnelHalfWidth);
    Gear->X += Gear->dX;
    Gear->Y += Gear->dY;
    // The dust appears 20 steps, or 10 pixels, ahead of the drill.
    if (Gear->Timer % DustEvery == 0)
        AddVisualGear(zbFloatRound(Gear->X + 20 * Gear->dX), zbFloatRound(Gear->Y + 20 * Gear->dY), vgtDust);

    // Copied beforehand because the gear may be gone after the water check, and its sound must
    // still be stopped.
    const int32_t Channel = Gear->LoopChannel;
    PGear G = Gear;
    if (HandleGearInWater(G)) {
        StopSfxChannel(Channel);
        return;
    }

    const int32_t sx = Gear->dX.IsNeg ? -1 : 1, sy = Gear->dY.IsNeg ? -1 : 1;
    const uint16_t Mask = Gear->CollisionMask;
    // The mask has to be put back before InLand is worked out, or land would not be seen and an
    // ordinary drill would explode at once.
    Gear->CollisionMask = GearStampsOnly;
    bool Touching = false;
    if (LandContactY(Gear, sy) != 0 || LandContactX(Gear, sx) != 0 || Gear->FlightTime < GameTime)
        Touching = GearsTouching(Gear)->Count > 0;
    Gear->CollisionMask = Mask;

    const bool InLand = LandContactY(Gear, sy) != 0 || LandContactX(Gear, sx) != 0;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    // The cell check must come first, as it guards the array index.
    const bool Indestructible = IsLandCell(x, y) && (LandCollision[y][x] & lfIndestructible) != 0;
    if (Gear->Timer == 0 || Touching || (!IsAirDrill(Gear) && !InLand) || Indestructible) {
        StopSfxChannel(Gear->LoopChannel);
        ExplodeAndDelete(Gear);
        return;
    }
    // Only an air drill gets here outside the land; it returns to flight with the rest of its
    // fuse.
    if (!InLand) {
        StopSfxChannel(Gear->LoopChannel);
        Gear->LoopChannel = -1;
        Gear->Tag = 1;
        Gear->ExtendedBounce = OutOfLandBounceCoolDown;
        Gear->StepHandler = doStepDrill;
    }
    // Cannot wrap below zero, because a fuse of 0 exploded above.
    --Gear->Timer;
}
