// Seduction and the sudden-death water rise.
#include "gears/seduction.h"

#include <cmath>
#include <numbers>

#include "core/effects.h"
#include "core/images.h"
#include "core/random.h"
#include "core/sounds.h"
#include "terrain/land.h"
#include "world/attack.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gear_queries.h"
#include "world/teams.h"

namespace {

constexpr uint32_t YoohooPhase = 5;
constexpr uint32_t KissPhase = 14;
constexpr int32_t FrozenSolid = 256;

bool OwnerStoppedDriving(PGear Gear) {
    const PGear h = OwnerGear(Gear);
    return h != nullptr && (h->State & gstHHDriven) == 0;
}

void EndSeduction(PGear Gear) {
    StopSfx(sndYoohoo);
    ConcludeAttack();
    DeleteGear(Gear);
}

double Cosmetic(uint32_t N) {
    return static_cast<double>(CosmeticRandom(N));
}

// One heart floating off the hedgehog; looks only.
void BlowHeart(PGear Gear) {
    const PVisualGear Heart =
        AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtStraightShot, 0, false, -1);
    if (Heart == nullptr) return;
    constexpr double Pi = std::numbers::pi;
    double hx = Cosmetic(201) * 0.001;
    double hy = Cosmetic(201) * 0.001;
    const bool Arc = CosmeticRandom(2) != 0;
    if (Arc) {
        hy = (std::sin(Pi * hx / 0.2) * 0.7 + 0.3) * hy;
    } else {
        if (hx + hy > 0.2) {
            hy = 0.2 - hy;
            hx = 0.2 - hx;
        }
        hx = (std::sin(Pi * (0.2 - hy) / 0.4) * 0.2 - (0.2 - hy)) * (hx / 0.2) + hx;
        hy = -hy;
    }
    if (CosmeticRandom(2) == 0) hx = -hx;
    Heart->dX = hx;
    Heart->dY = hy;
    Heart->FrameTicks = CosmeticRandom(750) + 1000;
    Heart->State = sprSeduction;
}

// The signed pull distance from G to the lure, the short way round on a wrapping world.
zbFloat PullDistance(PGear Lure, PGear G) {
    zbFloat d = Lure->X - G->X;
    if (WorldEdge != weWrap) return d;
    const zbFloat Reach = zbFloatFromInt(Lure->Radius);
    const zbFloat W = zbFloatFromInt(RightX - LeftX);
    if (zbFloatAbs(d) > Reach) {
        d = (Lure->X + W) - G->X;
        if (zbFloatAbs(d) > Reach) d = (Lure->X - W) - G->X;
    }
    return d;
}

void ClearCollisionColumn(int32_t X) {
    if (!IsLandX(X)) return;
    for (int32_t y = 0; y < LAND_HEIGHT; ++y) LandCollision[y][X] = 0;
}

}  // namespace

void doStepSeduction(PGear Gear) {
    AllGearsIdle = false;
    Gear->StepHandler = doStepSeductionWait;
}

void doStepSeductionWait(PGear Gear) {
    AllGearsIdle = false;
    if (OwnerStoppedDriving(Gear)) {
        EndSeduction(Gear);
        return;
    }
    if (++Gear->Timer > SeductionPhaseTicks - 1) {
        Gear->Timer = 0;
        ++Gear->Pos;
        if (Gear->Pos == YoohooPhase) PlaySfx(sndYoohoo);
        if (Gear->Pos == KissPhase) PlaySfx(sndKiss);
    }
    if (Gear->Pos == KissPhase && GameTime % 2 == 0) BlowHeart(Gear);
    if (Gear->Pos == SeductionPullPhase) Gear->StepHandler = doStepSeductionWork;
}

void doStepSeductionWork(PGear Gear) {
    AllGearsIdle = false;
    if (OwnerStoppedDriving(Gear)) {
        EndSeduction(Gear);
        return;
    }
    const uint32_t Count = CollectGearsInCircle(Gear->X, Gear->Y, gtHedgehog, Gear->Radius);
    const PGear Current = CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
    const zbFloat Pull = zbFloatMulInt(Gravity, 50);
    const zbFloat Lift = zbFloatNeg(zbFloatMulInt(zbFloatMulInt(GravityBase, 450), 2));
    for (uint32_t i = 0; i < Count; ++i) {
        const PGear G = GearsInCircle[i];
        int32_t* Frozen = G->Hedgehog != nullptr ? &G->Hedgehog->Effects[heFrozen] : nullptr;
        if (G != Current && (Frozen == nullptr || *Frozen == 0)) {
            G->dX = zbFloatDivInt(zbFloatMul(PullDistance(Gear, G), Pull), 25);
            G->dY = Lift;
            G->Awake = true;
        } else if (Frozen != nullptr && *Frozen >= FrozenSolid) {
            *Frozen = FrozenSolid - 1;
        }
    }
    ConcludeAttack();
    DeleteGear(Gear);
}

void doStepWaterUp(PGear Gear) {
    // Done when no rows are left or the water is at the top. A script may set the count and the
    // water line below zero: a water line above the top only stops the rising, and with a
    // negative count as well nothing would ever end the flood.
    if (Gear->Tag == 0 || WaterLine == 0 || (Gear->Tag < 0 && WaterLine < 0)) {
        DeleteGear(Gear);
        return;
    }
    AllGearsIdle = false;
    if (++Gear->Timer != WaterRiseRowTicks) return;
    Gear->Timer = 0;

    if (WorldEdge == weSea && playWidth > SeaNarrowMinWidth) {
        ++LeftX;
        --RightX;
        playWidth -= 2;
        ClearCollisionColumn(LeftX);
        ClearCollisionColumn(RightX);
    }
    if (WaterLine > 0) {
        --WaterLine;
        // A script may have put the water line below the land: the row then lies outside it.
        if (IsLandY(WaterLine))
            for (int32_t x = 0; x < LAND_WIDTH; ++x) LandCollision[WaterLine][x] = 0;
        WakeAllGears();
    }
    // Counted as the game counts it, wrapping at the bottom of the range.
    Gear->Tag = static_cast<int32_t>(static_cast<uint32_t>(Gear->Tag) - 1u);
}
