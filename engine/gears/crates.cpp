// Crates, barrels and targets. A crate hangs where it appears until its appear effect has played;
// a barrel loses strength through Damage and only goes off below 1 Health, a crate or a target on
// any damage at all.
#include "gears/crates.h"

#include <string>

#include "core/bot_control.h"
#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "world/collisions.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_queries.h"
#include "world/land_collision.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

constexpr uint32_t CrateLabelColor = 0xFF80FF80;
constexpr uint32_t BarrelLabelColor = 0xFF808080;
// Full strength is also the base of the smoke's odds, and below it a barrel loses its frost.
constexpr int32_t BarrelFullHealth = 60;
// Timer values, not durations: below the first the crate hangs still, and from there it may fall
// while Timer runs on to the second and stops.
constexpr uint32_t CrateHangsUntil = 1000;
constexpr uint32_t CrateAppearEnd = 1833;

// The label keeps what it shows in the drawing, which renders it anew only when the text changes:
// the gear's own FlightTime stays the same in every mode.
void RefreshLabel(PGear Gear, uint32_t Color, const std::string& Text) {
    if (HeadlessMode) return;
    SetGearLabel(Gear, Text, Color, lsNormal);
}

void RefreshBarrelLabel(PGear Gear) {
    RefreshLabel(Gear, BarrelLabelColor, std::to_string(Gear->Health));
}

void BarrelSmoke(PGear Gear) {
    // At most one puff every 256 game ticks. The test of Health also guards the division below.
    if (GameTime % 256 != 0 || Gear->Health <= 0) return;
    // The weaker the barrel, the likelier the smoke: at 30 Health the left side is 50, so only
    // draws above 50 pass, and from 54 Health it is 90 or more, which no draw below 90 exceeds.
    // The smoke is white down to 21 Health, where 60 / 21 is 2, and vgtSmoke from 20 on.
    if (Gear->Health * 100 / BarrelFullHealth >= static_cast<int32_t>(CosmeticRandom(90))) return;
    const int32_t x = zbFloatRound(Gear->X) - 16 + static_cast<int32_t>(CosmeticRandom(32));
    const int32_t y = zbFloatRound(Gear->Y) - 2;
    AddVisualGear(x, y, BarrelFullHealth / Gear->Health <= 2 ? vgtSmokeWhite : vgtSmoke);
}

void LandingDust(PGear Gear, zbFloat Speed, zbFloat ExtraDX) {
    // A speed of 0.3 gives 4 puffs, and the cap holds them to 13.
    const int32_t k = std::min(zbFloatRound(Speed * 10), 12);
    for (int32_t i = 0; i <= k; ++i) {
        const PVisualGear Dust = AddVisualGear(zbFloatRound(Gear->X) - 5 + static_cast<int32_t>(CosmeticRandom(10)),
                                               zbFloatRound(Gear->Y) + 12, vgtDust);
        if (Dust != nullptr) Dust->dX += zbFloatToDouble(ExtraDX);
    }
}

// Ends with the gear deleted in every case, so callers must return at once.
void DestroyCase(PGear Gear) {
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    switch (Gear->GearType) {
        case gtCase:
            Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
            for (int i = 0; i < 64; ++i) AddGear(x, y, gtFlame, 0, zb_0, zb_0, 0);
            break;
        case gtTarget:
            StatCountTargetDestroyed();
            break;
        case gtExplosives:
            Explode(x, y, static_cast<int32_t>(Gear->BlastRadius), Gear->Hedgehog, EXPLAutoSound);
            // Each pass throws two flames in exactly opposite directions, 64 in all, the second of
            // each pair marked with gsttmpFlag. The two factors of 1 plus a fraction are drawn
            // separately, so the direction strays a little from the table's angle.
            for (int32_t i = 0; i < 32; ++i) {
                const zbFloat dx = (RandomFraction() + zb_1) * (TableCosine(i * 32));
                const zbFloat dy = (RandomFraction() + zb_1) * (TableSine(i * 32));
                AddGear(x, y, gtFlame, 0, dx, dy, 0);
                AddGear(x, y, gtFlame, gsttmpFlag, zbFloatNeg(dx), zbFloatNeg(dy), 0);
            }
            break;
        default:
            break;
    }
    DeleteGear(Gear);
}

// The appear animation; false while the crate still hangs where it appeared.
bool CrateAppeared(PGear Gear) {
    // A vanishing target counts its Timer down to its end; counting up here as well would hold
    // it at 1 for ever.
    const bool Vanishing = Gear->GearType == gtTarget && Gear->Tag == 2;
    if (Vanishing) {
        // While its Timer is still 1000 or more a vanishing target goes on falling like a crate;
        // below that it hangs where it is until doStepTarget deletes it.
        if (Gear->Timer >= CrateHangsUntil) return true;
        AllGearsIdle = false;
        return false;
    }
    if (Gear->Timer == 500) {
        // The height is kept for the dust at Timer 1000, and the random Tag picks the dust's tint.
        // A target keeps its height in doStepTarget instead.
        Gear->AimAngle = static_cast<uint32_t>(zbFloatRound(Gear->Y));
        Gear->Tag = static_cast<int32_t>(CosmeticRandom(2));
        ++Gear->Timer;
    }
    if (Gear->Timer < CrateAppearEnd) ++Gear->Timer;
    if (Gear->Timer == CrateHangsUntil) {
        const PVisualGear Dust = AddVisualGear(zbFloatRound(Gear->X), static_cast<int32_t>(Gear->AimAngle), vgtDust, 1);
        if (Dust != nullptr) {
            Dust->dX = 0;
            Dust->dY = 0;
            Dust->Rotation = 270;
            Dust->Tint = Gear->Tag == 1 ? 0x3744D7FF : 0xFAB22CFF;
        }
    }
    if (Gear->Timer < CrateHangsUntil) {
        AllGearsIdle = false;
        return false;
    }
    return true;
}

void RefreshCrateLabel(PGear Gear) {
    // Besides the kind of crate, frost and headless mode also leave the label as it was. An
    // AuxValue of 0 shows the number, 1 shows it only in a demo or video, and any other value
    // gives the unknown text.
    if (Gear->GearType != gtCase || (Gear->Pos & 2) == 0 || (Gear->State & gstFrozen) != 0 || HeadlessMode) return;
    const bool Shown = Gear->AuxValue == 0 || (Gear->AuxValue == 1 && (RunMode == rmDemo || RunMode == rmVideoRecord));
    if (Shown)
        RefreshLabel(Gear, CrateLabelColor, std::to_string(Gear->Health));
    else
        RefreshLabel(Gear, CrateLabelColor, MsgTexts[sidUnknownGearValue]);
}

}  // namespace

// One tick of a crate, target or resting barrel. Removal by message comes first, then destruction,
// then the barrel's or crate's own upkeep, and last the fall; the early returns keep a deleted or
// hanging gear out of the fall.
void doStepCase(PGear Gear) {
    const TGearType K = Gear->GearType;
    if ((Gear->Message & gmDestroy) != 0) {
        DeleteGear(Gear);
        FreeActionsList();
        WakeAllGears();
        if (CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr)
            CurrentHedgehog->Gear->Message &= ~(gmLJump | gmHJump);
        return;
    }
    if (K == gtExplosives && Gear->Health < BarrelFullHealth) Gear->State &= ~gstFrozen;
    // A barrel is judged by Health alone, and its Damage is taken off further down. A blow that
    // brings it below 1 therefore sets it off on the next tick.
    if ((K != gtExplosives && Gear->Damage > 0) || (K == gtExplosives && Gear->Health < 1)) {
        DestroyCase(Gear);
        return;
    }
    if (K == gtExplosives) {
        // Fast vertical motion alone does not start rolling; it also needs some sideways speed. A
        // barrel dropped straight down stays here and loses its slight drift.
        const bool Rolling = Gear->dX.Magnitude > zb_0_15.Magnitude ||
                             (Gear->dY.Magnitude > zb_0_15.Magnitude && Gear->dX.Magnitude > zb_0_02.Magnitude);
        if (Rolling) {
            Gear->StepHandler = doStepExplosivesRolling;
            return;
        }
        Gear->dX = zb_0;
        BarrelSmoke(Gear);
        Gear->Health -= Gear->Damage;
        Gear->Damage = 0;
        RefreshBarrelLabel(Gear);
    } else {
        RefreshCrateLabel(Gear);
        if (!CrateAppeared(Gear)) return;
    }

    if (!zbFloatIsZero(Gear->dY) || LandContactY(Gear, 1) == 0) {
        AllGearsIdle = false;
        Gear->dY = Gear->dY + Gravity;
        const bool Below = LandContactY(Gear, 1) != 0;
        // Land already touched in the direction of travel stops the gear before it moves. The
        // bounce below thus acts on contact that this tick's move has made.
        if ((!Gear->dY.IsNeg && Below) || (Gear->dY.IsNeg && LandContactY(Gear, -1) != 0))
            Gear->dY = zb_0;
        else
            Gear->Y = Gear->Y + Gear->dY;
        if (!Gear->dY.IsNeg && Gear->dY.Magnitude > zb_0_001.Magnitude) WakeHogsAndBarrels(false);
        if (!Gear->dY.IsNeg && LandContactY(Gear, 1) != 0) {
            const bool Hard = Gear->dY.Magnitude > zb_0_2.Magnitude;
            // A landing at 0.5 adds 35 Damage, which is taken from Health on the next tick.
            if (K == gtExplosives && Hard) Gear->Damage += zbFloatRound(Gear->dY * 70);
            if (Hard) LandingDust(Gear, Gear->dY, zb_0);
            // The bounce keeps the share of speed that Elasticity leaves. Below 0.001 it is cut to
            // zero, so the gear can come to rest, and only a rebound above 0.03 is heard.
            Gear->dY = zbFloatNeg(Gear->dY * Gear->Elasticity);
            if (Gear->dY.Magnitude < zb_0_001.Magnitude)
                Gear->dY = zb_0;
            else if (Gear->dY.Magnitude > zb_0_03.Magnitude)
                PlaySfx(HitSoundOf(*Gear));
        }
        // A hidden crate, barrel or target that went under is deleted by the check.
        HandleGearInWater(Gear);
        if (Gear == nullptr) return;
        if ((Gear->State & gstDrowning) != 0) Gear->ShowHealth = false;
    }
    // The collision circle is there only while the gear has no vertical speed, so a falling one
    // leaves none behind at its old place.
    if (zbFloatIsZero(Gear->dY))
        AddCollisionCircle(Gear);
    else
        RemoveCollisionCircle(Gear);
}

void doStepTarget(PGear Gear) {
    if (Gear->Timer == 0 && Gear->Tag == 0) {
        PlaySfx(sndWarp);
        Gear->AimAngle = static_cast<uint32_t>(zbFloatRound(Gear->Y));
    }
    if (Gear->Tag == 0 && Gear->Timer < 1000) {
        // CrateAppeared adds one more in the same tick, so Timer reaches 1000 in 500 ticks. It is
        // odd whenever CrateAppeared looks at it and thus misses 500, where a random Tag of 1
        // would start the vanishing. Keep both counts in step.
        ++Gear->Timer;
    } else if (Gear->Tag == 1) {
        Gear->Tag = 2;
    } else if (Gear->Tag == 2) {
        if (Gear->Timer == 0) {
            DeleteGear(Gear);
            return;
        }
        --Gear->Timer;
    }
    doStepCase(Gear);
}

void doStepExplosivesRolling(PGear Gear) {
    // When the land under a resting barrel is gone, the smallest speed is enough to send it into
    // the moving branch, where it falls.
    if (zbFloatIsZero(Gear->dX) && zbFloatIsZero(Gear->dY) && LandContactY(Gear, 1) == 0) Gear->dY = zb_Smallest;
    Gear->State |= gstAnimation;
    if (Gear->Health < BarrelFullHealth) Gear->State &= ~gstFrozen;
    if (zbFloatIsZero(Gear->dX) && zbFloatIsZero(Gear->dY)) {
        Gear->State |= gsttmpFlag;
        AddCollisionCircle(Gear);
    } else {
        RemoveCollisionCircle(Gear);
        AllGearsIdle = false;
        // Taken before FallAndBounce changes the speeds, so that the damage follows from the speed
        // of impact.
        const zbFloat v = zbFloatRaw(Gear->dX.Magnitude + Gear->dY.Magnitude);
        if (!FallAndBounce(Gear)) return;
        if ((Gear->State & gstCollision) != 0 && v.Magnitude > zb_0_4.Magnitude) {
            if (LandContactY(Gear, 1) != 0) {
                Gear->State |= gsttmpFlag;
                LandingDust(Gear, v, zbFloatRaw(Gear->dX.Magnitude) / 5);
            }
            // An impact at 0.6 costs 30 Health, half of a full barrel.
            const int32_t d = zbFloatRound(v * 50);
            Gear->Damage += d;
            CallScriptHook2("onGearDamage", static_cast<int32_t>(Gear->Uid), d);
        }
        RotateGearByMotion(Gear);
    }
    if (!Gear->dY.IsNeg && Gear->dY.Magnitude > zb_0_001.Magnitude && LandContactY(Gear, 1) != 0) Gear->dY = zb_0;
    if (Gear->dX.Magnitude < zb_0_001.Magnitude) Gear->dX = zb_0;
    if (Gear->Health > 0) BarrelSmoke(Gear);
    // Damage from this tick's impact counts at once. When Health is used up, doStepCase is called
    // directly to blow the barrel up; otherwise this handler stays in place, even at rest.
    Gear->Health -= Gear->Damage;
    Gear->Damage = 0;
    if (Gear->Health < 1) {
        doStepCase(Gear);
        return;
    }
    RefreshBarrelLabel(Gear);
}
