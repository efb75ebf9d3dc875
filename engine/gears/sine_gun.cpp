// Sine gun. The first tick plays the shot and throws the hedgehog back; the second traces the
// whole wave: a base point walks half a pixel per step along the line of fire and the shot swings
// across it, every step costing energy (more in water or on contact), until none is left.
#include "gears/sine_gun.h"

#include <algorithm>
#include <cstdint>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/variables.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "world/attack.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

constexpr int32_t RecoilPower = 79;
constexpr int32_t BurnPower = 50;
constexpr int32_t ContactCost = 3, WaterCost = 5;
constexpr uint32_t WavePeriod = 4096, HalfPeriod = 2048;
constexpr int32_t PhaseStepDivisor = 313;
constexpr int32_t Amplitude = 128;
// A shot's energy may come from a script; between two bouncing edges nothing else would end its
// flight. Far above the 6000 or so steps of any shot the game fires.
constexpr uint32_t MaxWaveSteps = 1u << 20;

// Brings an integer position back into LeftX .. RightX by whole play widths, moving Other along.
void WrapColumn(int32_t& x, int32_t& Other) {
    if (playWidth <= 0) return;
    int64_t Shift = 0;
    if (x > RightX)
        Shift = -((int64_t(x) - RightX + playWidth - 1) / playWidth);
    else if (x < LeftX)
        Shift = (int64_t(LeftX) - x + playWidth - 1) / playWidth;
    x = static_cast<int32_t>(x + Shift * playWidth);
    Other = static_cast<int32_t>(Other + Shift * playWidth);
}

// The stopped shot bursts into four pairs of flames a pixel apart, backing along its last move.
void FinalBurst(PGear Gear, int32_t ox, int32_t oy) {
    const int32_t a = static_cast<int32_t>(RandomBelow(256));
    for (int32_t i = 0; i < 4; ++i) {
        if (!zbFloatIsZero(Gear->dX)) ox -= zbFloatSignInt(Gear->dX);
        if (!zbFloatIsZero(Gear->dY)) oy -= zbFloatSignInt(Gear->dY);
        const zbFloat f1 = RandomFraction() + zb_1;
        const zbFloat fx = (TableCosine(512 * i + a) * zb_0_25) * f1;
        const zbFloat f2 = RandomFraction() + zb_1;
        const zbFloat fy = (TableSine(512 * i + a) * zb_0_25) * f2;
        AddGear(ox, oy, gtFlame, 0, fx, fy, 0);
        AddGear(ox, oy, gtFlame, 0, fx, zbFloatNeg(fy), 0);
    }
}

uint32_t AtLeastOne(int64_t V) {
    return static_cast<uint32_t>(std::clamp<int64_t>(V, 1, INT32_MAX));
}

}  // namespace

void doStepSineGunShot(PGear Gear) {
    PlaySfx(sndSineGun);
    const PGear HH = OwnerGear(Gear);
    if (HH != nullptr) {
        Gear->dX = zbFloatNeg(Gear->dX);
        Gear->dY = zbFloatNeg(Gear->dY);
        HH->dX = Gear->dX;
        HH->dY = Gear->dY;
        ShoveTouchingGears(Gear, 0, RecoilPower);
        Gear->dX = zbFloatNeg(Gear->dX);
        Gear->dY = zbFloatNeg(Gear->dY);
    }
    Gear->StepHandler = doStepSineGunShotWork;
}

void doStepSineGunShotWork(PGear Gear) {
    AllGearsIdle = false;
    const int32_t H0 = Gear->Health;
    zbFloat x0 = Gear->X, y0 = Gear->Y;

    // A shot without a direction (a script's doing) has no line to follow: it ends where it is.
    const zbFloat Length = VectorLength(Gear->dX, Gear->dY);
    if (zbFloatIsZero(Length)) {
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    const zbFloat k = zb_0_5 / Length;
    zbFloat dx = Gear->dX * k, dy = Gear->dY * k;
    const zbFloat s = zbFloatAbs(dx) + zbFloatAbs(dy);
    if (zbFloatIsZero(s)) {
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    zbFloat px = zb_1 - zbFloatAbs(dx / s);
    zbFloat py = zb_1 - zbFloatAbs(dy / s);
    if (dx.IsNeg == dy.IsNeg) py = zbFloatNeg(py);

    int64_t t = RandomBelow(WavePeriod);
    bool Contact = false, Bounced = false;
    const bool Solid = (GameFlags & gfSolidLand) != 0;

    for (uint32_t Steps = 0; Gear->Health > 0 && Steps < MaxWaveSteps; ++Steps) {
        x0 = x0 + dx;
        y0 = y0 + dy;
        const zbFloat OldX = Gear->X, OldY = Gear->Y;
        int32_t ox = zbFloatRound(OldX);
        const int32_t oy = zbFloatRound(OldY);
        const uint32_t Phase = static_cast<uint32_t>(t % WavePeriod);

        const zbFloat r = zbFloatDivInt(zbFloatFromInt(Gear->Health), H0);
        const zbFloat Amp = (zb_1 - zbFloatSquare(r)) * Amplitude;
        const zbFloat w =
            zbFloatRaw((Amp * TableSine(static_cast<int32_t>(Phase % HalfPeriod))).Magnitude, Phase < HalfPeriod);

        Gear->X = x0 + w * px;
        Gear->Y = y0 + w * py;
        Gear->dX = Gear->X - OldX;
        Gear->dY = Gear->Y - OldY;
        int32_t x = zbFloatRound(Gear->X);
        const int32_t y = zbFloatRound(Gear->Y);

        if (WorldEdge == weWrap) {
            WrapColumn(x, ox);
        } else if (WorldEdge == weBounce) {
            if (!Bounced && (x > RightX || x < LeftX)) {
                // Mirror the base line at the edge and take the step again from the old point.
                x0 = (x0 - dx) + (OldX - x0) * 2;
                y0 = y0 - dy;
                Gear->X = OldX;
                Gear->Y = OldY;
                dx = zbFloatNeg(dx);
                px = zbFloatNeg(px);
                Bounced = true;
                continue;
            }
            Bounced = false;
        }

        t += Gear->Health / PhaseStepDivisor;

        if (LandBorderActive && !IsLandCell(x, y)) {
            Gear->Damage = 0;
            Gear->Health = 0;
        } else if (PointInWater(ox, oy) && PointInWater(x, y)) {
            Gear->Health -= WaterCost;
        } else {
            if (IsLandCell(x, y) && LandCollision[y][x] != 0) {
                if ((Solid && LandCollision[y][x] > 255) || Contact) {
                    Gear->Damage = H0;
                } else {
                    Gear->Damage += ContactCost;
                    Contact = true;
                }
            } else {
                Contact = false;
            }
            if (Gear->Damage > 0) {
                if (!Solid) Explode(ox, oy, Gear->Radius, Gear->Hedgehog, EXPLNoDamage | EXPLNoGfx | EXPLDoNotTouchAny);
                ShoveTouchingGears(Gear, static_cast<int32_t>(std::min<uint32_t>(Gear->BlastRadius, INT32_MAX)),
                                   BurnPower);
                Gear->Health -= Gear->Damage;
                if (Gear->Damage >= H0) {
                    FinalBurst(Gear, ox, oy);
                } else if (RandomBelow(6) == 0) {
                    // A script may have set any radius; the bounds stay at least 1.
                    const int32_t r1 = static_cast<int32_t>(RandomBelow(AtLeastOne(2 * int64_t(Gear->Radius))));
                    const int32_t r2 = static_cast<int32_t>(RandomBelow(AtLeastOne(int64_t(Gear->Radius) + 1)));
                    AddGear(x - Gear->Radius + r1, y - r2, gtFlame, gsttmpFlag, zb_0, zb_0, 0);
                }
            }
            Gear->Damage = 0;
            if (CosmeticRandom(100) == 0) AddVisualGear(x, y, vgtSmokeTrace);
        }
        Gear->Health -= 1;

        if (Gear->Radius > 4 && Gear->Health <= H0 / 3)
            --Gear->Radius;
        else if (Gear->Radius > 3 && Gear->Health <= H0 / 4)
            --Gear->Radius;
        else if (Gear->Radius > 2 && Gear->Health <= H0 / 5)
            --Gear->Radius;
        else if (Gear->Radius > 1 && Gear->Health <= H0 / 6)
            --Gear->Radius;
    }
    DeleteGear(Gear);
    ConcludeAttack();
}
