// Explosions and damage. Damage is never taken from Health here: it collects in the gear's Damage
// and is settled between turns, so that every hit of one tick counts alike.
#include "world/explosions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/bot_control.h"
#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/images.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "terrain/land_paint.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

// Bubbles of a blast under water are a look only; a script's huge radius must not make millions.
constexpr int64_t MaxBlastBubbles = 4096;

// Kinds that a blast hurts and throws (graves are only lifted, apart).
constexpr std::array<bool, gtCount> MakeBlastKinds() {
    // The table is built at compile time and indexed by gear type, so BlastGearPass needs one
    // lookup per gear. A kind left out of the list is neither hurt nor thrown.
    std::array<bool, gtCount> Kinds{};
    for (const TGearType Kind : {gtFlame, gtHedgehog, gtMine, gtCase, gtAirMine, gtExplosives, gtGrenade, gtClusterBomb,
                                 gtTarget, gtMelonPiece, gtBall, gtSMine, gtKnife})
        Kinds[Kind] = true;
    return Kinds;
}
constexpr std::array<bool, gtCount> BlastKinds = MakeBlastKinds();

// A gear without a hedgehog counts as having no effect, so callers need no null test of their own.
bool HogEffect(PGear Gear, THogEffect Effect) {
    return Gear->Hedgehog != nullptr && Gear->Hedgehog->Effects[Effect] != 0;
}

// The blast damage to a gear before scaling: 0 outside the Manhattan pretest, else the depth of
// the gear inside the damage disc.
int64_t BlastDepth(PGear Gear, int32_t X, int32_t Y, int64_t DamageBase, zbFloat& DX, zbFloat& DY) {
    // DX and DY are set even when the result is 0. They point from the blast to the gear, and
    // ThrowGear later uses their signs.
    DX = Gear->X - zbFloatFromInt(X);
    DY = Gear->Y - zbFloatFromInt(Y);
    // The pretest cuts a diamond out of the disc. With Radius 50 the base is 104: a gear 30 across
    // and 40 down passes (72) and has depth 104 - 50 = 54, while one at 60 and 50 fails (112)
    // although its distance is only about 78.
    if (int64_t{DX.IntPart} + DY.IntPart + 2 >= DamageBase) return 0;
    return DamageBase - zbFloatRound(VectorLength(DX, DY));
}

void ThrowGear(PGear Gear, int32_t Dmg, zbFloat DX, zbFloat DY) {
    // The stamp belongs to the position where the gear was entered, so it has to go before the
    // gear starts to move.
    RemoveCollisionCircle(Gear);
    // The push depends on the distance only through Dmg. Both axes get the same kick and take just
    // their sign from DX and DY, so a throw is always diagonal. Dmg 27 gives 0.135 + 0.01 = 0.145,
    // then divided by a third of the mass.
    const zbFloat Kick = zbFloatMulInt(zb_0_005, Dmg) + zb_0_01;
    const zbFloat MassPart = zbFloatDivInt(Gear->Mass, 3);
    // A gear without mass (a script may make one) is not pushed rather than divided by zero.
    if (!zbFloatIsZero(MassPart)) {
        Gear->dX += zbFloatDiv(zbFloatRaw(Kick.Magnitude, DX.IsNeg), MassPart);
        Gear->dY += zbFloatDiv(zbFloatRaw(Kick.Magnitude, DY.IsNeg), MassPart);
    }
    Gear->State = (Gear->State | gstMoving) & ~gstLoser;
    if (Gear->GearType == gtKnife) Gear->State &= ~gstCollision;
    // An invulnerable hedgehog keeps its flags here, because BlastGearPass may have set gstWinner
    // on it just before this call.
    if (Gear->GearType == gtHedgehog && !HogEffect(Gear, heInvulnerable)) {
        Gear->State &= ~(gstHHJumping | gstHHHJump);
        if (!GameEnding) Gear->State &= ~gstWinner;
    }
    Gear->Awake = true;
    if (Gear->GearType != gtFlame) SetCameraTarget(Gear);
    if (Gear->GearType == gtAirMine) {
        Gear->Tag = 1;
        Gear->FlightTime = 5000;
    }
}

void PoisonHog(PGear Gear, PHedgehog Attacker) {
    THedgehog& Hog = *Gear->Hedgehog;
    // Invulnerable, frozen and dying hedgehogs cannot be poisoned, and an earlier poisoning of
    // theirs is left as it is.
    if (Hog.Effects[heInvulnerable] != 0 || Hog.Effects[heFrozen] != 0 || (Gear->State & gstHHDeath) != 0) return;
    if (Hog.Effects[hePoisoned] == 0) {
        AddCaption(FillPlaceholders(RandomEventText(eidPoisoned), Hog.Name), 0xFFFFFFFF, capgrpMessage);
        StatRecordPoisoned(Gear, Attacker);
    }
    // A repeated poisoning sets the strength back to 5 and does not add up. The caption and the
    // statistics entry come only with the first one.
    Hog.Effects[hePoisoned] = 5;
}

void BlastGearPass(int32_t X, int32_t Y, int32_t Radius, PHedgehog Attacker, uint32_t Mask) {
    // The reach is about twice the radius. Half the depth becomes damage, capped at Radius: with
    // Radius 50 the centre gives 104 / 2 = 52, cut to 50, and the full 50 holds out to a distance
    // of 4.
    const int64_t DamageBase = 2 * int64_t{Radius} + 4;
    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next) {
        if ((Gear->State & gstNoDamage) != 0) continue;
        const bool Grave = Gear->GearType == gtGrave;
        if (!Grave && !BlastKinds[Gear->GearType]) continue;
        if (Grave && (Mask & EXPLDoNotTouchAny) != 0) continue;
        zbFloat DX, DY;
        const int64_t Depth = BlastDepth(Gear, X, Y, DamageBase, DX, DY);
        // Half of a smaller depth would be no damage at all, so such gears are neither pushed nor
        // woken.
        if (Depth < 2) continue;
        const int32_t Dmg = ScaleDamage(static_cast<int32_t>(std::min<int64_t>(Depth / 2, Radius)), Gear);
        if (Grave) {
            // The lift replaces the grave's vertical speed instead of adding to it, and graves
            // take no damage and keep their stamp.
            Gear->dY = zbFloatNeg(zbFloatMulInt(zb_0_004, Dmg));
            Gear->Awake = true;
            continue;
        }
        const bool IsHog = Gear->GearType == gtHedgehog;
        // Damage, push and poison are decided separately: EXPLNoDamage still throws and poisons,
        // and EXPLDoNotTouchAny still hurts.
        if ((Mask & EXPLNoDamage) == 0) {
            if (IsHog && HogEffect(Gear, heInvulnerable))
                Gear->State |= gstWinner;
            else
                InflictDamage(Gear, Attacker, static_cast<uint32_t>(std::max(Dmg, 0)), dkExplosion);
        }
        if ((Mask & EXPLDoNotTouchAny) == 0 && !((Mask & EXPLDoNotTouchHH) != 0 && IsHog)) ThrowGear(Gear, Dmg, DX, DY);
        if ((Mask & EXPLPoisoned) != 0 && IsHog && Gear->Hedgehog != nullptr) PoisonHog(Gear, Attacker);
    }
}

void BlastHole(int32_t X, int32_t Y, int32_t Radius, uint32_t Mask) {
    // EXPLDontDraw wins over everything, while EXPLForceDraw only overrides the solid land
    // setting.
    if ((Mask & EXPLDontDraw) != 0) return;
    if ((GameFlags & gfSolidLand) != 0 && (Mask & EXPLForceDraw) == 0) return;
    // The loop below includes K, so a result of 3216 from the carving gives K = 2 and three
    // chunks, and anything under 1608 gives none.
    const uint32_t K = CarveExplosionHole(X, Y, Radius) / 1608;
    // The chunks need the theme's chunk image, which a window loads and makes a texture of.
    if (K >= 1 && SpritesData[sprChunk].Surface != nullptr)
        for (uint32_t i = 0; i <= K; ++i) AddVisualGear(X, Y, vgtChunk);
}

void BlastLook(int32_t X, int32_t Y, int32_t Radius, uint32_t Tint) {
    // The top of the blast is tested, not its centre, so a blast that reaches out of the water
    // still gets the normal look.
    const bool UnderWater = PointInWater(X, int64_t{Y} - Radius);
    if (UnderWater) {
        const int64_t R = Radius;
        // Radius 50 makes 2500 / 4 + 1 = 626 bubbles. The cap takes hold from radius 128 on, where
        // the formula gives 4097.
        const int64_t Count = std::min(R * R / 4 + 1, MaxBlastBubbles);
        const uint32_t Span = static_cast<uint32_t>(std::clamp<int64_t>(2 * R, 0, UINT32_MAX));
        for (int64_t i = 0; i < Count; ++i) {
            const int64_t C2 = CosmeticRandom(Span);
            const int64_t C1 = CosmeticRandom(Span);
            const PVisualGear Bubble =
                AddVisualGear(static_cast<int32_t>(X - R + C1), static_cast<int32_t>(Y - R + C2), vgtBubble);
            if (Bubble != nullptr) Bubble->dY = static_cast<double>(CosmeticRandom(20)) / 10 + 0.1;
        }
        return;
    }
    // A radius of 10 or less shows nothing. A visual gear may also fail to be created, hence the
    // null test before the tint.
    PVisualGear Look = nullptr;
    if (Radius > 50)
        Look = AddVisualGear(X, Y, vgtBigExplosion);
    else if (Radius > 10)
        Look = AddVisualGear(X, Y, vgtExplosion);
    if (Look != nullptr) Look->Tint = Tint;
}

}  // namespace

void Explode(int32_t X, int32_t Y, int32_t Radius, PHedgehog Attacker, uint32_t Mask, uint32_t Tint) {
    if (Radius > 4) LogLine("Explosion: at (" + IntToText(X) + "," + IntToText(Y) + ")");
    if (Radius > 25) PushFlakesAway(Radius, X, Y);
    if ((Mask & EXPLNoGfx) == 0) BlastLook(X, Y, Radius, Tint);
    if ((Mask & EXPLAutoSound) != 0) PlaySfx(sndExplosion);

    // Gears come before the hole, so those that ThrowGear moves have had their stamps erased by
    // the time the land is carved.
    BlastGearPass(X, Y, Radius, Attacker, Mask);
    BlastHole(X, Y, Radius, Mask);
    // A blast near a wrapping edge reaches over it once, at the same place one play width away.
    if (WorldEdge == weWrap) {
        // Worked out in 64 bits so that extreme coordinates cannot overflow. With RightX and
        // playWidth both 2048, a blast at X 2000 with Radius 50 reaches 2055 and is repeated at
        // -48. The repeat has no look or sound, and when both edges are in reach only the right
        // one counts.
        int64_t Other = X;
        if (int64_t{X} + Radius + 5 > RightX)
            Other = int64_t{X} - playWidth;
        else if (int64_t{X} - Radius - 5 < LeftX)
            Other = int64_t{X} + playWidth;
        if (Other != X) {
            const int32_t OX = static_cast<int32_t>(std::clamp<int64_t>(Other, INT32_MIN, INT32_MAX));
            BlastGearPass(OX, Y, Radius, Attacker, Mask);
            BlastHole(OX, Y, Radius, Mask);
        }
    }
    RememberExplosion(0, 0, 0);
}

int32_t ScaleDamage(int32_t Damage, PGear Gear) {
    // The king bonus follows the hedgehog on turn, not the attacker that is later passed to
    // InflictDamage.
    const zbFloat Modifier = CurrentHedgehog != nullptr && CurrentHedgehog->IsKing ? zb_1_5 : zb_1;
    // The percentage is multiplied in whole and divided by 100 only at the end. Damage 27 with
    // factor 1, a king on turn and 100 percent gives 4050; a king as victim halves that to 2025,
    // and the result is 20. A victim both king and frozen is halved once.
    zbFloat R = zbFloatMulInt(zbFloatMul(zbFloatMulInt(DamageFactor, Damage), Modifier), DamagePercent);
    if (Gear != nullptr && Gear->GearType == gtHedgehog && Gear->Hedgehog != nullptr &&
        (Gear->Hedgehog->IsKing || Gear->Hedgehog->Effects[heFrozen] > 0))
        R = zbFloatMul(R, zb_0_5);
    return zbFloatRound(zbFloatMul(R, zb_0_01));
}

void InflictDamage(PGear Gear, PHedgehog Attacker, uint32_t Damage, TDamageKind Kind) {
    if (Damage == 0 || Gear == nullptr) return;
    if (Gear->GearType == gtHedgehog) {
        Gear->LastAttacker = Attacker;
        const PHedgehog Hog = Gear->Hedgehog;
        if (Hog != nullptr && Hog->Team != nullptr && Hog->Team->Clan != nullptr) Hog->Team->Clan->Unharmed = false;
        // A dying hedgehog gets no voice or label, but the damage below is still added and
        // recorded.
        if ((Gear->State & gstHHDeath) == 0) {
            if (Hog != nullptr) PlayHurtVoice(Hog, Kind, Damage);
            AddDamageTag(zbFloatRound(Gear->X), zbFloatRound(Gear->Y),
                         static_cast<int32_t>(std::min<uint32_t>(Damage, INT32_MAX)), ClanColorOf(Hog, 0));
        }
        // Taken leaves out overkill and must be worked out before the new damage is added. With
        // Health 100, 80 pending and a hit of 30, Taken is 20: vampirism heals 16 and karma costs
        // 20, while the pending damage still grows by 30.
        const int64_t Left = std::max<int64_t>(0, int64_t{Gear->Health} - Gear->Damage);
        const int64_t Taken = std::min<int64_t>(Damage, Left);
        const PGear Current = CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
        if (Current != nullptr && Current != Gear && Taken >= 1) {
            if (VampiricOn) {
                const int32_t Heal = zbFloatRound(zbFloatMul(zbFloatFromInt(static_cast<int32_t>(Taken)), zb_0_8));
                if (Heal >= 1) {
                    // The gain can be smaller than Heal at the health limit, so the message gets
                    // Gained, and HealHog shows nothing when that is 0.
                    const int32_t Gained = AddHogHealth(CurrentHedgehog, Heal);
                    RefreshHealthTag(CurrentHedgehog);
                    if (CurrentHedgehog->Team != nullptr) RefreshTeamHealth(CurrentHedgehog->Team);
                    HealHog(CurrentHedgehog, Gained, true, 0xFF0000FF);
                }
            }
            if ((GameFlags & gfKarma) != 0 && (GameFlags & gfInvulnerable) == 0 &&
                CurrentHedgehog->Effects[heInvulnerable] == 0) {
                // Karma writes to the pending damage directly instead of calling InflictDamage, so
                // it brings no voice, statistics entry or script hook.
                Current->Damage =
                    static_cast<int32_t>(std::clamp<int64_t>(int64_t{Current->Damage} + Taken, INT32_MIN, INT32_MAX));
                Current->LastAttacker = CurrentHedgehog;
                ShowHealthTag(Current, static_cast<int32_t>(Taken));
            }
        }
        StatRecordDamage(Gear, Attacker, Damage, false);
        if (AprilFirstMode && Hog != nullptr && Hog->Hat == "fr_tomato" && Damage > 2) {
            // The loop includes N, so a damage of 10 gives between 6 and 15 particles.
            const uint32_t N = CosmeticRandom(std::min<uint32_t>(Damage, 20)) + 5;
            for (uint32_t i = 0; i <= N; ++i) {
                const PVisualGear P = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtStraightShot);
                if (P == nullptr) continue;
                P->dX = (CosmeticRandom(100) + 10) * 0.001;
                P->dY = (CosmeticRandom(100) + 10) * 0.001;
                if (CosmeticRandom(2) == 0) P->dX = -P->dX;
                P->ExtraDY = GravityDbl;
                P->FrameTicks = 1000 + CosmeticRandom(500);
                P->Tint = 0xFF0000FF;
            }
        }
    } else {
        // Other kinds have no attacker recorded in LastAttacker here; their Hedgehog is replaced
        // by the attacker instead.
        Gear->Hedgehog = Attacker;
    }
    // Pending damage past the 32-bit range stays at its top rather than wrapping to healing.
    Gear->Damage = static_cast<int32_t>(std::min<int64_t>(int64_t{Gear->Damage} + Damage, INT32_MAX));
    // Called last, so a script already finds the new damage in the gear.
    CallScriptHook2("onGearDamage", static_cast<int32_t>(Gear->Uid),
                    static_cast<int32_t>(std::min<uint32_t>(Damage, INT32_MAX)));
}

void ShowHealthTag(PGear Gear, int32_t Amount) {
    const PVisualGear Tag =
        AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtHealthTag, static_cast<uint32_t>(Amount));
    if (Tag != nullptr) Tag->Hedgehog = Gear->Hedgehog;
    // This happens even when no label could be created, since the gear still has damage to settle.
    AllGearsIdle = false;
    Gear->Awake = true;
}

void PlayHurtVoice(PHedgehog Hog, TDamageKind Kind, uint32_t Damage) {
    if (Hog == nullptr || Hog->Effects[heFrozen] != 0) return;
    const PVoicepack Pack = Hog->Team != nullptr ? Hog->Team->Voicepack : nullptr;
    // While the cooldown runs, a big hit falls through to the ordinary voice for its kind below.
    if (Damage > 54 && BigHitVoiceCooldown == 0 &&
        (Kind == dkFall || Kind == dkShot || Kind == dkShove || Kind == dkHammer)) {
        PlayVoicepackSound(sndOuch, Pack);
        BigHitVoiceCooldown = 1250;
        return;
    }
    switch (Kind) {
        case dkFall:
        case dkExplosion:
            // The sum relies on the three sounds from sndOoff1 standing in a row in TSound, as do
            // the four from sndOw1 below.
            PlayVoicepackSound(static_cast<TSound>(sndOoff1 + CosmeticRandom(3)), Pack);
            break;
        case dkPoison:
            PlayVoicepackSound(CosmeticRandom(2) == 0 ? sndPoisonCough : sndPoisonMoan, Pack);
            break;
        default:
            PlayVoicepackSound(static_cast<TSound>(sndOw1 + CosmeticRandom(4)), Pack);
            break;
    }
}

void HealHog(PHedgehog Hog, int32_t Amount, bool ShowMessage, uint32_t Tint) {
    if (Amount < 1 || Hog == nullptr) return;
    if (ShowMessage)
        AddCaption(FillPlaceholders(MsgTexts[sidHealthGain], IntToText(Amount)), ClanColorOf(Hog, 0), capgrpAmmoinfo);
    // A zero Tint leaves out the particles but not the caption.
    if (Tint == 0 || Hog->Gear == nullptr) return;
    // One particle for each 5 points begun: 12 points give three, and the limit of 1000 allows at
    // most 200.
    for (int32_t S = 0; S < Amount && S < 1000; S += 5) {
        const PVisualGear P = AddVisualGear(zbFloatRound(Hog->Gear->X), zbFloatRound(Hog->Gear->Y), vgtStraightShot);
        if (P != nullptr) P->Tint = Tint;
    }
}

int32_t AddHogHealth(PHedgehog Hog, int32_t Amount) {
    if (Amount < 1 || Hog == nullptr || Hog->Gear == nullptr) return 0;
    // Only Health changes. Damage already pending stays and is still settled against the raised
    // value.
    int32_t& Health = Hog->Gear->Health;
    const int32_t Old = Health;
    // Summed wide: a sum past the 32-bit range counts as wrapped, and so takes the limit.
    const int64_t Sum = static_cast<int64_t>(Old) + Amount;
    Health = Sum < 1 || Sum > MAX_HOG_HEALTH ? MAX_HOG_HEALTH : static_cast<int32_t>(Sum);
    return Health - Old;
}

void ApplyFallDamage(PGear Gear) {
    // Only downward speed above 0.4 hurts. A speed of 0.9 gives 0.5 * 70 + 1 = 36 before scaling.
    if (!(Gear->dY > zb_0_4)) return;
    const int32_t Dmg = ScaleDamage(zbFloatRound(zbFloatMulInt(Gear->dY - zb_0_4, 70)) + 1, Gear);
    const PHedgehog Hog = Gear->Hedgehog;
    PlaySfx(Hog != nullptr && Hog->Effects[heFrozen] != 0 ? sndFrozenHogImpact : sndBump);
    if (Dmg < 1) return;
    // The loop includes Puffs, so damage 36 makes seven puffs and no fall makes more than 13.
    const int32_t Puffs = std::min(Dmg / 10 + 3, 12);
    const double Drift = std::abs(zbFloatToDouble(Gear->dX)) / 5;
    for (int32_t i = 0; i <= Puffs; ++i) {
        const PVisualGear Dust = AddVisualGear(zbFloatRound(Gear->X) - 5 + static_cast<int32_t>(CosmeticRandom(10)),
                                               zbFloatRound(Gear->Y) + 12, vgtDust);
        if (Dust != nullptr) Dust->dX += Drift;
    }
    // Tested this late so that an invulnerable hedgehog still lands with sound and dust.
    if (Hog != nullptr && Hog->Effects[heInvulnerable] != 0) return;
    // The fall is credited to whoever last hurt the hedgehog, and to the hedgehog on turn if
    // nobody did.
    InflictDamage(Gear, Gear->LastAttacker != nullptr ? Gear->LastAttacker : CurrentHedgehog,
                  static_cast<uint32_t>(Dmg), dkFall);
}

void RotateGearByMotion(PGear Gear) {
    constexpr double FracScale = 1.0 / 4294967296.0;
    // Fractions count in full but whole parts only by half: dX 1.5 and dY 0.5 turn the gear by 0.5
    // + 0.5 + 0.5 = 1.5 degrees. The direction comes from dX alone.
    const double A = static_cast<double>(Gear->dX.FracPart) * FracScale +
                     static_cast<double>(Gear->dY.FracPart) * FracScale +
                     (static_cast<double>(Gear->dX.IntPart) + static_cast<double>(Gear->dY.IntPart)) / 2;
    Gear->Rotation += Gear->dX.IsNeg ? -A : A;
    // One correction is enough as long as a single step stays below a full turn.
    if (Gear->Rotation < 0)
        Gear->Rotation += 360;
    else if (Gear->Rotation > 360)
        Gear->Rotation -= 360;
}
