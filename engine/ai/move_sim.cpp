// Movement simulation of the bot's gear copies.
#include "ai/move_sim.h"

#include "ai/targets.h"
#include "ai/world_view.h"
#include "core/utils.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "world/gear_helpers.h"
#include "world/land_collision.h"
#include "world/teams.h"

namespace {

// Ticks after which a fall or a jump that never lands is given up: a downward gravity always
// ends one long before, so only zero or upward gravity reaches it.
constexpr int32_t MaxFlightTicks = 20000;
constexpr int32_t BackFlipTick = 350;
constexpr int32_t JumpLandingTicks = 600;

bool InWaterOrSea(const TGear& Gear) {
    const TAIWorld& w = AIWorld();
    if (Gear.Y + zbFloatFromInt(9) > zbFloatFromInt(w.WaterLine)) return true;
    return w.WorldEdge == weSea && (Gear.X < zbFloatFromInt(w.LeftX) || Gear.X > zbFloatFromInt(w.RightX));
}

void NoteWalkDanger(const TGear& Gear, int32_t X, int32_t Y, int32_t Radius, int32_t Value) {
    // Weaker bots learn to avoid the spot; the strongest ones do not need to.
    if (Gear.Hedgehog != nullptr && Gear.Hedgehog->BotLevel < 4) AddWalkDanger(X, Y, Radius, Value);
}

// As the hedgehog does: a body falling with ground one pixel under its feet settles onto it.
bool SettlesOnGround(TGear& Gear) {
    if (Gear.dY.IsNeg && Gear.dY.Magnitude != 0) return false;
    if (LandContactY(&Gear, 1, AILand()) != 0) return true;
    if (LandContactYShifted(&Gear, 0, 1, 1, true, AILand()) == 0) return false;
    Gear.Y = Gear.Y + zb_1;
    return true;
}

zbFloat Smallest(zbFloat Keep) {
    SetSmallestMagnitude(Keep);
    return Keep;
}

}  // namespace

bool SimulateJump(TGear& Gear, int32_t Kind, TAIStepInfo& Step) {
    Step.Ticks = 0;
    Step.JumpKind = 0;
    const zbFloat startX = Gear.X, startY = Gear.Y;
    if (Kind == 1) {
        if (LandContactY(&Gear, -1, AILand()) != 0) return false;
        Gear.dY = zbFloatRaw(zb_0_2.Magnitude, true);
        Gear.dX = Smallest(Gear.dX);
        Gear.State |= gstMoving | gstHHJumping;
    } else if (Kind == 2) {
        const int32_t dir = Gear.dX.IsNeg ? -1 : 1;
        // As the hedgehog does: under an open sky it first lifts itself by up to two pixels
        // where the side ahead is free.
        if (LandContactY(&Gear, -1, AILand()) == 0) {
            if (LandContactXShifted(&Gear, zb_0, -2, dir, true, AILand()) == 0)
                Gear.Y = Gear.Y - zb_2;
            else if (LandContactXShifted(&Gear, zb_0, -1, dir, true, AILand()) == 0)
                Gear.Y = Gear.Y - zb_1;
        }
        if (LandContactX(&Gear, dir, AILand()) != 0) return false;
        if (LandContactY(&Gear, -1, AILand()) != 0) return false;
        Gear.dY = zbFloatRaw(zb_0_15.Magnitude, true);
        Gear.dX = zbFloatRaw(zb_0_15.Magnitude, Gear.dX.IsNeg);
        Gear.State |= gstMoving | gstHHJumping;
    } else {
        return false;
    }

    bool landed = false;
    while (!landed) {
        if (InWaterOrSea(Gear)) return false;
        if (Step.Ticks >= MaxFlightTicks) return false;
        if (Step.Ticks == BackFlipTick && Gear.dX.Magnitude <= 1 && Gear.dY < zbFloatRaw(zb_0_02.Magnitude, true)) {
            Gear.dY = zbFloatRaw(zb_0_25.Magnitude, true);
            Gear.dX = zbFloatRaw(zb_0_02.Magnitude, Gear.dX.IsNeg);
        }
        if (LandContactX(&Gear, Gear.dX.IsNeg ? -1 : 1, AILand()) != 0) Gear.dX = Smallest(Gear.dX);
        Gear.X = Gear.X + Gear.dX;
        ++Step.Ticks;
        Gear.dY = Gear.dY + AIWorld().Gravity;
        if (Gear.dY > zb_0_4) return false;
        if (Gear.dY.IsNeg && Gear.dY.Magnitude != 0 && LandContactY(&Gear, -1, AILand()) != 0) Gear.dY = zb_0;
        Gear.Y = Gear.Y + Gear.dY;
        landed = SettlesOnGround(Gear);
    }
    Gear.State &= ~(gstMoving | gstHHJumping);
    Gear.dY = zb_0;
    if (Kind == 1) {
        if (zbFloatRound(startY - Gear.Y) > 5) {
            Step.JumpKind = 1;
            Step.Ticks += JumpLandingTicks;
            return true;
        }
    } else if (zbFloatRound(zbFloatAbs(Gear.X - startX)) > 30) {
        Step.JumpKind = 2;
        Step.Ticks += JumpLandingTicks;
        return true;
    }
    return false;
}

bool SimulateHogMove(TGear& Gear, TGear& AltGear, TAIStepInfo& Step) {
    Gear.CollisionMask = 0xFF7F;
    Gear.dX.IsNeg = (Gear.Message & gmLeft) != 0;
    AltGear = Gear;
    Step = TAIStepInfo{};
    const int32_t startY = zbFloatRound(Gear.Y);
    // Each round either falls a tick or walks a pixel; a fall that never lands ends here.
    for (int32_t round = 0; round < MaxFlightTicks; ++round) {
        const zbFloat px = Gear.X, py = Gear.Y;
        if (InWaterOrSea(Gear)) {
            NoteWalkDanger(Gear, zbFloatRound(px), startY, 250, -40);
            return false;
        }
        if (Gear.State & gstMoving) {
            ++Step.Ticks;
            Gear.dY = Gear.dY + AIWorld().Gravity;
            if (Gear.dY > zb_0_4) {
                Step.FallPixels = 0;
                SimulateJump(AltGear, 2, Step);
                NoteWalkDanger(Gear, zbFloatRound(px), startY, 175, -20);
                return false;
            }
            Gear.Y = Gear.Y + Gear.dY;
            if (Gear.Y > py) ++Step.FallPixels;
            if (SettlesOnGround(Gear)) {
                Gear.State &= ~(gstMoving | gstHHJumping);
                Gear.dY = zb_0;
                SimulateJump(AltGear, 2, Step);
                return true;
            }
        } else {
            Gear.dX = Smallest(Gear.dX);
            if (WalkStepOverTerrain(&Gear, AILand())) Step.Ticks += 29;
            if (Gear.X != px && (Gear.State & gstMoving) == 0) return true;
            if (Gear.X == px && Gear.Y == py && (Gear.State & gstMoving) == 0) {
                SimulateJump(AltGear, 1, Step);
                return false;
            }
        }
    }
    return false;
}
