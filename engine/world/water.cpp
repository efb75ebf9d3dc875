// Water: the check every falling or flying gear's step runs, the splash, the hand-over to the
// sinking step and the revival of resurrectable hedgehogs. The splash is a look and a sound only;
// its randomness is cosmetic.
#include "world/water.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "world/collisions.h"
#include "world/find_place.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/stats.h"
#include "world/teams.h"

// Decides what becomes of a gear that touches the water: it skips off, sinks, dives, is revived,
// is deleted or is thrown back into the air. HandleGearInWater measures the overlap, picks the
// outcome and calls StartDrowning, ReviveHedgehog or MakeWaterSplash. It takes the pointer by
// reference and may clear it, so a caller must look at the pointer again afterwards. In a weSea
// world the left and right edges are water too, and there horizontal and vertical speed swap
// roles.
bool PointInWater(int64_t X, int64_t Y) {
    return Y > WaterLine || BeyondSeaEdge(X);
}

// The edge columns themselves still belong to the world, since both comparisons are strict.
bool BeyondSeaEdge(int64_t X) {
    return WorldEdge == weSea && (X < LeftX || X > RightX);
}

namespace {

bool IsShot(TGearType Kind) {
    return Kind == gtSniperRifleShot || Kind == gtShotgunShot || Kind == gtDEagleShot || Kind == gtSineGunShot ||
           Kind == gtMinigunBullet;
}

// An invisible faller is thrown back into the air somewhere in the play area.
void RespawnFaller(PGear Gear) {
    const uint32_t PX = RandomBelowAtLeastOne(int64_t{RightX} - LeftX);
    Gear->X = zbFloatFromInt(static_cast<int32_t>(int64_t{LeftX} + PX));
    const uint32_t PY = RandomBelowAtLeastOne(int64_t{LAND_HEIGHT} - TopY);
    Gear->Y = zbFloatFromInt(static_cast<int32_t>(int64_t{TopY} + PY));
    // Gives a wide spread that leans to the negative side: a fraction of 0.25 yields 0, one of 0.5
    // yields -90.
    Gear->dX = zb_90 - zbFloatMulInt(RandomFraction(), 360);
    Gear->dY = zb_90 - zbFloatMulInt(RandomFraction(), 360);
}

bool IsSubmersible(PGear Gear) {
    if ((Gear->State & gstSubmersible) != 0) return true;
    // The current hedgehog also dives while its active weapon gear carries the flag, even without
    // having it itself.
    return CurrentHedgehog != nullptr && CurrentHedgehog->Gear == Gear && ActiveWeaponGear != nullptr &&
           (ActiveWeaponGear->State & gstSubmersible) != 0;
}

// A diving gear makes a splash only on the tick it is about to cross the water's edge.
bool DiverCrossesEdge(PGear Gear, bool AtSide) {
    const int64_t R = Gear->Radius;
    if (!AtSide) {
        // Uses the position of the next tick: the centre must then be at least a radius from the
        // line, and the gear must not be moving up.
        const int64_t NY = zbFloatRound(Gear->Y + Gear->dY);
        return std::abs(int64_t{WaterLine} - NY) >= R && !Gear->dY.IsNeg;
    }
    const int64_t NX = zbFloatRound(Gear->X + Gear->dX);
    const int64_t ToRight = std::abs(NX - RightX), ToLeft = std::abs(NX - LeftX);
    if (ToRight > ToLeft) return ToLeft >= R && Gear->dX.IsNeg;
    return ToRight >= R && !Gear->dX.IsNeg;
}

}  // namespace

void StartDrowning(PGear Gear) {
    // Swapping the handler makes the sinking step run from now on; the gear's former Timer value
    // is lost.
    Gear->StepHandler = doStepDrown;
    Gear->Timer = 5000;
}

bool HandleGearInWater(PGear& Gear) {
    const int64_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y), R = Gear->Radius;
    // The free space below the gear, negative once it overlaps: with the line at 1000, Y 995 and
    // radius 10 it is -5. At a sea edge the smaller of this and the side distance decides which
    // surface was hit.
    int64_t Dist = int64_t{WaterLine} - (Y + R);
    bool AtSide = false;
    if (WorldEdge == weSea) {
        const int64_t SideDist = std::min(int64_t{RightX} - (X + R), (X - R) - LeftX);
        if (SideDist < Dist) {
            Dist = SideDist;
            AtSide = true;
        }
    }
    if (Dist >= 0) return false;

    if ((Gear->State & gstInvisible) != 0) {
        if (Gear->GearType == gtGenericFaller) {
            RespawnFaller(Gear);
        } else {
            DeleteGear(Gear);
            // Clears the caller's pointer, which would otherwise refer to a deleted gear.
            Gear = nullptr;
        }
        return true;
    }

    const bool Submersible = IsSubmersible(Gear);
    bool Skipping = false, SplashWanted = false, Result = false;
    if (!Submersible) {
        const zbFloat Into = zbFloatAbs(AtSide ? Gear->dX : Gear->dY);
        const zbFloat Along = zbFloatAbs(AtSide ? Gear->dY : Gear->dX);
        // Skipping needs a speed above 0.5 and a flat angle. Speeds of 0.6 along and 0.2 into the
        // water pass (0.40 > 0.25 and 0.6 > 0.38); with 0.4 into it the gear sinks, as 0.6 is
        // below 0.76.
        Skipping = zbFloatSquare(Gear->dX) + zbFloatSquare(Gear->dY) > zb_0_25 && Along > zbFloatMul(zb_1_9, Into);
    }
    if (Skipping) {
        if (AtSide) {
            Gear->dX = zbFloatNeg(Gear->dX);
            // Moves the gear one step away at once, before the loss of speed, to bring it back out
            // of the water.
            Gear->X += Gear->dX;
        } else {
            Gear->dY = zbFloatNeg(Gear->dY);
            Gear->Y += Gear->dY;
        }
        Gear->dY = zbFloatMul(Gear->dY, zb_0_87);
        Gear->dX = zbFloatMul(Gear->dX, zb_0_87);
    } else if (!Submersible) {
        Result = true;
        Gear->State = gstDrowning;
        // Comes before the revival below, so a current hedgehog that is revived loses the rest of
        // its turn too.
        if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear == Gear) TurnTimeLeft = 0;
        Gear->ShowTimer = false;
        if (IsShot(Gear->GearType)) {
            // Shots finish their own flight under water.
        } else if (Gear->GearType == gtHedgehog) {
            const PHedgehog Hog = Gear->Hedgehog;
            if (Hog != nullptr && Hog->Effects[heResurrectable] != 0) {
                ReviveHedgehog(Gear);
                return true;
            }
            StartDrowning(Gear);
            Gear->State &= ~gstHHDriven;
            if (Hog != nullptr)
                AddCaption(FillPlaceholders(RandomEventText(Hog->IsKing ? eidKingDied : eidDrowned), Hog->Name),
                           0xFFFFFFFF, capgrpMessage);
        } else {
            StartDrowning(Gear);
        }
        if (Gear->GearType == gtFlake) return true;
        SplashWanted = true;
    } else {
        // A diver moves freely down to four times the visible depth, then sinks like other gears.
        if (Y > int64_t{WaterLine} + 4 * VisibleWaterDepth) {
            StartDrowning(Gear);
            return true;
        }
        SplashWanted = DiverCrossesEdge(Gear, AtSide);
    }

    // A gear found too deep makes no splash: with radius 10, an overlap of 5 still splashes and
    // one of 6 does not. Dist is from before the bounce.
    if ((Skipping || SplashWanted) && R / 2 + Dist >= 0 && std::abs(Dist + R) < R) MakeWaterSplash(Gear, Skipping);
    if (Skipping) CallScriptHook1("onGearWaterSkip", static_cast<int32_t>(Gear->Uid));
    return Result;
}

void MakeWaterSplash(PGear Gear, bool Skipping) {
    const int64_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
    bool AtSide = false, RightSide = false;
    if (WorldEdge == weSea) {
        const int64_t DW = int64_t{WaterLine} - Y;
        const int64_t DS = std::min(X - LeftX, int64_t{RightX} - X);
        if (DS < DW) {
            AtSide = true;
            RightSide = int64_t{RightX} - X == DS;
        }
    }
    int64_t SX = X, SY = int64_t{WaterLine} - 4;
    if (AtSide) {
        SX = RightSide ? int64_t{RightX} - 4 : int64_t{LeftX} + 4;
        SY = Y;
    }
    const zbFloat Into = zbFloatAbs(AtSide ? Gear->dX : Gear->dY);
    const zbFloat Along = zbFloatAbs(AtSide ? Gear->dY : Gear->dX);

    if (Skipping) {
        PlaySfx(sndSkip);
    } else {
        // The sound follows mass times the speed into the water; at 0.0002 or less the gear enters
        // silently.
        const zbFloat M = zbFloatAbs(zbFloatMul(Into, Gear->Mass));
        if (M > zb_1)
            PlaySfx(sndSplash);
        else if (M > zb_0_5)
            PlaySfx(sndSkip);
        else if (M > zb_0_0002)
            PlaySfx(sndDroplet2);
    }
    // Tested after the sound, which is therefore heard even when this flag leaves out the visuals.
    if ((QualityFlags & 0x100) != 0) return;
    const auto Clamp32 = [](int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); };
    const PVisualGear Splash = AddVisualGear(Clamp32(SX), Clamp32(SY), vgtSplash);
    if (Splash == nullptr) return;
    if (AtSide) Splash->Rotation = RightSide ? -90 : 90;

    double S = static_cast<float>(zbFloatToDouble(zbFloatAbs(zbFloatMul(Into, zbFloatDivInt(Gear->Mass, 3)))));
    // Strong impacts are damped by a cube root, so 8 gives about 2; weak ones are lifted to at
    // least half size, so 0.2 gives 0.6.
    S = S > 1 ? std::pow(S, 0.3333) : S + (1 - S) * 0.5;
    Splash->Scale = static_cast<float>(S);
    if (S > 1) {
        // Weaker gravity keeps the splash up longer, to a limit of 4: a scale of 2 at gravity
        // 0.0005 gives 2.
        const double Fall = GravityDbl != 0 ? S * 0.0005 / GravityDbl : 4;
        Splash->Timer = static_cast<uint32_t>(std::lround(std::clamp(Fall, 0.0, 4.0)));
        if (!AtSide)
            Splash->Y += 10;
        else
            Splash->X += RightSide ? 10 : -10;
    } else {
        Splash->Timer = 1;
    }
    Splash->FrameTicks *= Splash->Timer;

    const double Perp = zbFloatToDouble(Into), AlongD = zbFloatToDouble(Along);
    const int64_t Mi = zbFloatRound(Gear->Mass);
    const int64_t H = std::clamp<int64_t>(
        Mi * 3 / 2 + std::llround(std::clamp(static_cast<double>(Mi) * (Perp + AlongD) * 6, -1e6, 1e6)), 0, 1000000);
    // The droplet count is a look; it stays small whatever mass a script gives the gear.
    const int64_t N = std::min<int64_t>(
        std::max<int64_t>(std::min<int64_t>(CosmeticRandom(static_cast<uint32_t>(H)), 32), H / 3), 256);
    const double Factor = S > 1 ? std::pow(S, 0.3333) : S;
    // The bound is included, so N + 1 droplets are requested. With mass 3 and speeds adding up to
    // 0.5, H is 13 and N at least 4.
    for (int64_t i = 0; i <= N; ++i) {
        const int32_t Jitter = static_cast<int32_t>(CosmeticRandom(7)) - 3;
        const PVisualGear Drop = AtSide ? AddVisualGear(Clamp32(SX), Clamp32(SY + Jitter), vgtDroplet)
                                        : AddVisualGear(Clamp32(SX + Jitter), Clamp32(SY), vgtDroplet);
        if (Drop == nullptr) continue;
        if (!AtSide) {
            Drop->dX *= AlongD / 10 + 1;
            Drop->dY -= Perp / 5;
        } else {
            // The droplet's motion is turned by a quarter so that its upward speed points into the
            // world. The old dX is kept because dY needs it after dX is overwritten.
            const double OldDX = Drop->dX;
            Drop->dX = RightSide ? Drop->dY - Perp / 5 : Perp / 5 - Drop->dY;
            Drop->dY = OldDX * (AlongD / 10 + 1);
        }
        Drop->dX *= Factor;
        Drop->dY *= Factor;
    }
}

void ReviveHedgehog(PGear& Gear) {
    if (Gear == nullptr) return;
    const PHedgehog Hog = Gear->Hedgehog;
    StatRecordDamage(Gear, Gear->LastAttacker != nullptr ? Gear->LastAttacker : CurrentHedgehog, 0, true);
    PowerMeterStyle = 0;
    Gear->dX = zb_0;
    Gear->dY = zb_0;
    Gear->Damage = 0;
    if (Hog != nullptr) {
        Gear->Health = Hog->ResetHealthValue;
        Hog->Effects[hePoisoned] = 0;
    }
    // No kill is credited when a resurrectable current hedgehog causes the revival of one of its
    // own clan, itself included.
    if (CurrentHedgehog != nullptr && CurrentHedgehog->Team != nullptr &&
        (CurrentHedgehog->Effects[heResurrectable] == 0 || Hog == nullptr || Hog->Team == nullptr ||
         CurrentHedgehog->Team->Clan != Hog->Team->Clan)) {
        TTeam& Killer = *CurrentHedgehog->Team;
        ++Killer.Stats.AIKills;
        RefreshTeamKills(&Killer, ClanColorOf(CurrentHedgehog, 0));
    }
    RemoveCollisionCircle(Gear);
    const PVisualGear Dust = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtDust, 1);
    // Moves the colour up one byte and fills the lowest: 0x00FF8040 becomes 0xFF8040FF.
    if (Dust != nullptr) Dust->Tint = ClanColorOf(Hog, 0) * 256u + 0xFF;

    FindPlace(Gear, false, 0, LAND_WIDTH, true);
    if (Gear != nullptr) {
        const PVisualGear Flash = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtExplosion);
        PlaySfx(sndWarp);
        if (Hog != nullptr) RefreshHealthTag(Hog);
        if (Flash != nullptr)
            CallScriptHook2("onGearResurrect", static_cast<int32_t>(Gear->Uid), static_cast<int32_t>(Flash->Uid));
        else
            CallScriptHook1("onGearResurrect", static_cast<int32_t>(Gear->Uid));
        // Set after the script hook, so it replaces gstDrowning and also a state the script may
        // have set there.
        Gear->State = gstWait;
    }
    // Runs even if no place was found, so the team's total is brought up to date either way.
    if (Hog != nullptr && Hog->Team != nullptr) RefreshTeamHealth(Hog->Team);
}
