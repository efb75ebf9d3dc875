// Flames. A plain flame keeps the turn busy and goes out after a few burn cycles; a sticky flame
// (gsttmpFlag) burns long, eats slowly into the land and never holds up the turn's end.
#include "gears/fire.h"

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "terrain/land.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/land_collision.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// Runs a flame that is either in the air or burning on land, chosen anew each tick by the contact
// below it. Fly moves it and Burn counts down Timer in cycles, and both harm what they touch
// through Scorch. Both return false once they have deleted the flame, and the step must then stop
// at once. Health ends the flame when it reaches zero, and Tag varies the lengths so that flames
// do not burn in step.
constexpr zbFloat ScorchSpeed = zbFloatRaw(120000000);
constexpr zbFloat LandScorchSpeed = zbFloatRaw(214748365);
constexpr zbFloat FlightCap = zbFloatRaw(8160437862);
constexpr zbFloat SlowDrift = zbFloatRaw(42949673);
constexpr uint32_t HoleFlags = EXPLNoDamage + EXPLNoGfx + EXPLDoNotTouchAny;

// The flame borrows a wider radius and a push to a random side and upward for the shove, then
// takes its own speed back. The radius always ends at 1, whatever it was before.
void Scorch(PGear Gear, int32_t Damage, int32_t Power, zbFloat Speed) {
    Gear->Radius = 7;
    const zbFloat dX0 = Gear->dX, dY0 = Gear->dY;
    Gear->dX = zbFloatRaw(Speed.Magnitude, RandomBelow(2) == 0);
    Gear->dY = zbFloatNeg(zb_0_1);
    ShoveTouchingGears(Gear, Damage, Power);
    Gear->dX = dX0;
    Gear->dY = dY0;
    Gear->Radius = 1;
}

void SmokePuffs(int32_t x, int32_t y, uint32_t Extra) {
    // Gives 1 to Extra puffs, so 3 means one to three.
    const uint32_t n = 1 + CosmeticRandom(Extra);
    for (uint32_t i = 0; i < n; ++i) AddVisualGear(x - 3 + static_cast<int32_t>(CosmeticRandom(6)), y - 2, vgtSmoke);
}

// The flame's Tag as its cycle lengths read it: 0 to 31. Scripts may hand a flame any Tag, and
// read it back, so the Tag itself is left as it is.
uint32_t CycleTag(PGear Gear) {
    // The cast makes negative tags usable: -1 becomes 4294967295, which leaves 31.
    return static_cast<uint32_t>(Gear->Tag) % 32;
}

// Airborne motion; false when the flame was lost to the water.
bool Fly(PGear Gear) {
    // Applies to sticky flames too while they are in the air.
    AllGearsIdle = false;
    // A flame with FlightTime left does not hurt anyone yet.
    if (GameTime % 16 == 0 && Gear->FlightTime == 0)
        Scorch(Gear, static_cast<int32_t>(Gear->BlastRadius), 125, ScorchSpeed);
    if (GameTime % 100 == 0) {
        const PVisualGear Fire = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtFire, 0x200);
        if (Fire != nullptr) {
            Fire->dX = 0;
            Fire->dY = 0;
            // The three results are 900, 600 and 450 ticks.
            Fire->FrameTicks = 1800 / (CycleTag(Gear) % 3 + 2);
        }
    }
    if (Gear->dX.Magnitude > zb_2.Magnitude || Gear->dY.Magnitude > zb_2.Magnitude) {
        // Scales both axes together, so the direction is kept. A tick that slows the flame like
        // this does not move it.
        const zbFloat f = FlightCap / VectorLength(Gear->dX, Gear->dY);
        Gear->dX = Gear->dX * f;
        Gear->dY = Gear->dY * f;
    } else {
        if (Gear->dX.Magnitude > SlowDrift.Magnitude) Gear->dX = Gear->dX * zb_0_995;
        Gear->dY = Gear->dY + Gravity;
        if (Gear->dY.Magnitude > zb_0_2.Magnitude) Gear->dY = Gear->dY * zb_0_995;
        // Wind shifts the position but is never stored in dX, so it does not build up.
        const zbFloat v = Gear->dX + WindSpeed * 640;
        const int64_t r = Gear->Radius;
        const int64_t Next = zbFloatRound(Gear->X + v);
        const bool PastEdge = WorldEdge == weBounce && ((v.IsNeg && !zbFloatIsZero(v) && Next - r < LeftX) ||
                                                        ((!v.IsNeg || zbFloatIsZero(v)) && Next + r > RightX));
        // If the wind would carry the flame past a bouncing edge, it moves by its own speed only.
        Gear->X = Gear->X + (PastEdge ? Gear->dX : v);
        Gear->Y = Gear->Y + Gear->dY;
    }
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if (!PointInWater(x, y)) return true;
    for (int i = 0; i < 4; ++i)
        AddVisualGear(x - 8 + static_cast<int32_t>(CosmeticRandom(16)),
                      y - 8 + static_cast<int32_t>(CosmeticRandom(16)), vgtSteam);
    PlaySfx(sndVaporize);
    DeleteGear(Gear);
    return false;
}

// A burn cycle on the land; false when the flame melted through ice and is gone.
bool Burn(PGear Gear, uint16_t w, bool Sticky) {
    // Just before a cycle ends, the flame looks for ice at its feet and 6 pixels lower. If there
    // is none, it must be raised again, or it would sink with each look.
    if (Gear->Timer == 1 && GameTime % 4 == 0) {
        Gear->Y = Gear->Y + zb_6;
        if (((w | LandContactY(Gear, 1)) & lfIce) != 0) {
            const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
            // Y is already 6 lower, so y - 6 puts the hole where the flame stood.
            Explode(x, y - 6, 4, Gear->Hedgehog, HoleFlags);
            PlaySfx(sndVaporize);
            AddVisualGear(x - 3 + static_cast<int32_t>(CosmeticRandom(6)), y - 8, vgtSteam);
            DeleteGear(Gear);
            return false;
        }
        Gear->Y = Gear->Y - zb_6;
    }
    if (Sticky && GameTime % 16 == 0) Scorch(Gear, static_cast<int32_t>(Gear->BlastRadius), 125, ScorchSpeed);
    if (Gear->Timer > 0) {
        --Gear->Timer;
        // Counts burnt ticks, which later limit a sticky flame's life.
        ++Gear->Damage;
        return true;
    }
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    const uint32_t Tag = CycleTag(Gear);
    if (!Sticky) {
        // Even ticks scorch, every fourth tick (GameTime % 4 == 3) blasts, and the remaining ones
        // do neither.
        if (GameTime % 2 == 0)
            Scorch(Gear, 3 * static_cast<int32_t>(Gear->BlastRadius), 100, LandScorchSpeed);
        else if (GameTime % 4 == 3)
            Explode(x, y, 4 * static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, 0);
        if (GameTime % 8 == 0 && CosmeticRandom(2) == 0) SmokePuffs(x, y, 2);
        if (Gear->Health > 0) --Gear->Health;
        // From 450 ticks at tag 0 down to 202 at tag 31, plus 0 or 1. Health counts these cycles.
        Gear->Timer = 450 - 8 * Tag + RandomBelow(2);
    } else {
        // The cycle's end has to fall on a multiple of 2048, so the land is eaten only now and
        // then.
        if (GameTime % 2048 == 0 && (GameFlags & gfSolidLand) == 0) {
            Explode(x, y, 4, Gear->Hedgehog, HoleFlags);
            SmokePuffs(x, y, 3);
        }
        // At tag 31 this is still 7; a raw Tag above 33 would wrap the unsigned result to a huge
        // time.
        Gear->Timer = 100 - 3 * Tag + RandomBelow(2);
        // A tag of 2 allows 6000 burnt ticks; the flame then dies at the end of that cycle.
        if (static_cast<int64_t>(Gear->Damage) > 3000 + 1500 * static_cast<int64_t>(Tag)) Gear->Health = 0;
    }
    return true;
}

}  // namespace

void doStepFlame(PGear Gear) {
    ApplyWorldEdge(Gear);
    if (Gear->FlightTime > 0) --Gear->FlightTime;
    const bool Sticky = (Gear->State & gsttmpFlag) != 0;
    if (!Sticky) AllGearsIdle = false;
    const uint16_t w = LandContactY(Gear, 1);
    if (w == 0) {
        if (!Fly(Gear)) return;
    } else if (!Burn(Gear, w, Sticky)) {
        return;
    }
    // Checked after both branches, so a flame whose Health was set to zero from elsewhere goes out
    // in the air as well.
    if (Gear->Health != 0) return;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if (!Sticky) {
        if (GameTime % 4 == 0) SmokePuffs(x, y, 2);
    } else {
        SmokePuffs(x, y, 3);
    }
    DeleteGear(Gear);
}
