// Weapon selection and firing for the hedgehog whose turn it is. Numbers that scripts can set
// (slots, ammo kinds, timer and bounce levels) are checked before they index a table.
#include "world/attack.h"

#include <string>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/stats.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

// A kind outside the table has no properties, so each flag test on the result reads as false and
// callers need no range check of their own.
uint32_t PropsOf(TAmmoType A) {
    return A < amCount ? AmmoProps[A].Ammo.Props : 0;
}

PVoicepack VoiceOf(const PHedgehog H) {
    return H != nullptr && H->Team != nullptr ? H->Team->Voicepack : nullptr;
}

// A missing link counts as 0 turns, which leaves no weapon usable: both StepInSlot and
// ChooseWeapon want more turns than the weapon's SkipTurns.
uint32_t ClanTurnsTaken(const PHedgehog H) {
    return H != nullptr && H->Team != nullptr && H->Team->Clan != nullptr ? H->Team->Clan->TurnsTaken : 0;
}

bool GearUnderWater(const PGear G) {
    const int32_t RX = zbFloatRound(G->X);
    return PointInWater(RX, zbFloatRound(G->Y));
}

// Takes the size from V and the sign from S. V's own sign is dropped, so a positive constant can
// be mirrored to the side the hedgehog faces.
zbFloat WithSignOf(zbFloat V, zbFloat S) {
    return zbFloatRaw(V.Magnitude, S.IsNeg);
}

// Scales V by Power / 1500: a power of 750 gives half of V, 1500 gives V itself and 0 gives no
// speed. Multiplying before dividing keeps the small digits that an early division would drop.
zbFloat PowerSpeed(zbFloat V, uint32_t Power) {
    return zbFloatDivInt(zbFloatMulInt(V, static_cast<int32_t>(Power)), static_cast<int32_t>(FullThrowPower));
}

TAmmo* SelectedEntry(PGear Gear) {
    return Gear != nullptr && Gear->Hedgehog != nullptr ? SelectedAmmoEntry(*Gear->Hedgehog) : nullptr;
}

// One pass of slot stepping; Depth bounds the hand-over to the following slots.
bool StepInSlot(PGear Gear, uint32_t Depth) {
    const PHedgehog H = Gear->Hedgehog;
    // The request is used up before any check, so a refused step is not tried again on the next
    // call.
    Gear->Message &= ~gmSlot;
    if (H == nullptr || H->AmmoSlots == nullptr) return false;
    const TAmmoType Prev = H->CurAmmoType;
    // Weapons cannot be changed during or after an attack unless attacks are unlimited, nor while
    // the hedgehog is not being driven.
    if (((Gear->State & (gstAttacked | gstAttacking)) != 0 && (GameFlags & gfInfAttack) == 0) ||
        (Gear->State & gstHHDriven) == 0)
        return false;
    const uint32_t S = Gear->MessageArg;
    if (S >= AmmoSlotCount) return false;
    const auto& Slot = (*H->AmmoSlots)[S];

    // The default 5 stands for "not among the first five entries". The search from I + 1 then
    // starts past the last entry, at 6, and ends at once with amNothing.
    int I = 5;
    for (int K = 0; K < 5; ++K)
        if (Slot[static_cast<size_t>(K)].AmmoType == Prev) {
            I = K;
            break;
        }

    // The player leaves a multi-shot weapon after firing some of its shots, so those shots have to
    // be settled before another weapon is picked.
    if (H->ShotsThisTurn > 0) {
        if (H->Effects[heArtillery] == 2) H->Effects[heArtillery] = 0;
        if ((PropsOf(Prev) & apKeepsTurn) != 0) {
            ConsumeCurrentAmmo(*H);
        } else {
            // Makes ConcludeAttack treat the shot count as used up. With NumPerTurn 1 the count is
            // set to 1, ConcludeAttack raises it to 2, and as 1 >= 2 fails it goes on to use up
            // the ammo. With gfMultiWeapon it still returns early.
            H->ShotsThisTurn = Prev < amCount ? AmmoProps[Prev].Ammo.NumPerTurn : 0;
            ConcludeAttack();
        }
        // The next weapon starts with no shots fired. The nested pass below also relies on this,
        // as it would otherwise settle the same shots again.
        H->ShotsThisTurn = 0;
    }
    Gear->Message &= ~(gmLJump | gmHJump);

    const uint32_t Turns = ClanTurnsTaken(H);
    // An entry with SkipTurns 2 becomes usable once the clan has taken 3 turns. The kind is
    // checked before it indexes AmmoProps.
    auto Usable = [&](const TAmmo& E) {
        return E.Count > 0 && E.AmmoType < amCount && AmmoProps[E.AmmoType].SkipTurns < Turns;
    };
    int Found = -1;
    // The weapon held now: ending the shots of a multi-shot weapon above may have used it up.
    const TAmmoType Held = H->CurAmmoType;
    // If the held weapon belongs to this slot, the search goes on behind its entry, so repeated
    // presses walk through the slot. Otherwise it starts at the first entry.
    if (Held < amCount && AmmoProps[Held].Slot == S) {
        for (int K = I + 1;; ++K) {
            // Running off the end selects amNothing instead of wrapping round. The test comes
            // before the slot is read, which keeps the index within 0 to 5.
            if (K > 5) {
                H->CurAmmoType = amNothing;
                break;
            }
            if (Usable(Slot[static_cast<size_t>(K)])) {
                Found = K;
                break;
            }
        }
    } else {
        for (int K = 0; K <= 5; ++K)
            if (Usable(Slot[static_cast<size_t>(K)])) {
                Found = K;
                break;
            }
    }
    if (Found >= 0) H->CurAmmoType = Slot[static_cast<size_t>(Found)].AmmoType;
    // Nothing changed, so the next slot gets a try: a slot 3 without usable weapons passes the
    // request to slot 4. The nested pass repeats the state checks, so it stops there if
    // ConcludeAttack has just set gstAttacked. Its result is ignored, as this pass has already
    // been accepted.
    if (H->CurAmmoType == Prev && S < 10 && Depth < AmmoSlotCount) {
        Gear->MessageArg = S + 1;
        StepInSlot(Gear, Depth + 1);
    }
    return true;
}

}  // namespace

// True means that the request got past the checks, not that the selected weapon is a different
// one.
bool StepWeaponInSlot(PGear Gear) {
    return StepInSlot(Gear, 0);
}

// Selects a weapon by kind by stepping through its slot until it comes up, so the slot rules and
// the settling of open shots in StepInSlot apply here too.
void ChooseWeapon(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    Gear->Message &= ~gmWeapon;
    if (H == nullptr || Gear->MessageArg >= amCount) return;
    const auto W = static_cast<TAmmoType>(Gear->MessageArg);
    // The exact opposite of the Usable test in StepInSlot. The two must agree, or the loop below
    // would look for a weapon that stepping refuses to select.
    if (ClanTurnsTaken(H) <= AmmoProps[W].SkipTurns) return;
    // StepInSlot reads the same field as a slot number, so the weapon kind is replaced by its
    // slot.
    Gear->MessageArg = AmmoProps[W].Slot;
    const uint32_t S0 = Gear->State;
    uint32_t Keep = S0;
    bool Changed = false;
    // A step may stop at another weapon of the slot, hence the repeats. Six passes bound the
    // search when the wanted weapon cannot be reached, for example because its count is 0.
    for (int T = 0; T < 6 && H->CurAmmoType != W; ++T) {
        Changed = StepWeaponInSlot(Gear);
        // The first pass may set gstAttacked through ConcludeAttack, which would block the passes
        // after it. Each pass therefore starts from the old state, while the changed one is kept
        // and written back after the loop.
        if (Gear->State != S0) Keep = Gear->State;
        Gear->State = S0;
    }
    Gear->State = Keep;
    // Changed holds the result of the last pass. It stays false if the weapon was already
    // selected, and then nothing is refreshed.
    if (Changed) RefreshSelectedWeapon(*H);
}

void ChooseWeaponTimer(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    Gear->Message &= ~gmTimer;
    if (H == nullptr) return;
    // Unlike slot stepping, this does not test gstAttacking, so the setting can still be changed
    // while a throw is being charged.
    if (((Gear->State & gstAttacked) != 0 && (GameFlags & gfInfAttack) == 0) || (Gear->State & gstHHDriven) == 0)
        return;
    TAmmo* E = SelectedAmmoEntry(*H);
    if (E == nullptr) return;
    const uint32_t L = Gear->MessageArg;
    // The same number sets the bounce level when gmPrecise is held and the fuse otherwise. A
    // weapon without apBounce falls through to the fuse even with gmPrecise.
    if ((Gear->Message & gmPrecise) != 0 && (E->Props & apBounce) != 0) {
        // Bounce levels index a table of five; a script may write any number here.
        if (L < 1 || L > 5) return;
        const uint32_t Color = H->Team != nullptr && H->Team->Clan != nullptr ? H->Team->Clan->Color : 0xFFFFFFFF;
        // Needs the five level texts to follow one another from sidBounce1 in the order of
        // BounceStrengths: level 3 takes the third text and the strength 1000.
        AddCaption(FillPlaceholdersLong(MsgTexts[sidBounce], MsgTexts[sidBounce1 + L - 1]), Color, capgrpAmmostate);
        E->BounceStrength = BounceStrengths[L - 1];
    } else if ((E->Props & apTimer) != 0) {
        // The level counts seconds and the entry stores milliseconds, so 3 becomes 3000.
        E->Timer = L * 1000;
        if (ActiveTeam != nullptr && CurrentHedgehog != nullptr) RefreshSelectedWeapon(*CurrentHedgehog);
    }
}

// Returns -1 for "no timer to set", which keeps a timer of 0 apart as a real value.
int32_t WeaponTimerMs(PGear Gear) {
    const TAmmo* E = SelectedEntry(Gear);
    return E != nullptr && (E->Props & apTimer) != 0 ? static_cast<int32_t>(E->Timer) : -1;
}

int32_t WeaponTimerSeconds(PGear Gear) {
    const int32_t Ms = WeaponTimerMs(Gear);
    // Part seconds are cut off, so 2500 gives 2. The sign is tested first because -1 / 1000 is 0
    // and would pass for a timer of no seconds.
    return Ms < 0 ? -1 : Ms / 1000;
}

int32_t WeaponBounceValue(PGear Gear) {
    const TAmmo* E = SelectedEntry(Gear);
    return E != nullptr && (E->Props & apBounce) != 0 ? static_cast<int32_t>(E->BounceStrength) : -1;
}

// Turns the stored strength back into the level that ChooseWeaponTimer accepts: 2000 gives 4. A
// strength that is not in the table gives -1, as does a weapon without bounce.
int32_t WeaponBounceLevel(PGear Gear) {
    const int32_t V = WeaponBounceValue(Gear);
    for (size_t N = 0; N < BounceStrengths.size(); ++N)
        if (V >= 0 && static_cast<uint32_t>(V) == BounceStrengths[N]) return static_cast<int32_t>(N + 1);
    return -1;
}

// Handles one step of an attack. A weapon with apPower gains one unit of ThrowPower per call and
// returns while gmAttack stays set; it fires once the key is released or the power is full. Other
// weapons fire on the first accepted call. The gear is created first, then adjusted, and the
// attack is closed last.
void FireCurrentWeapon(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    if (H == nullptr) return;
    TAmmo* E = SelectedAmmoEntry(*H);
    const TAmmoType A = H->CurAmmoType;
    const uint32_t Pr = PropsOf(A);
    HogPointerShown = false;

    const bool RideActive = ActiveWeaponGear != nullptr && (PropsOf(ActiveWeaponGear->AmmoType) & apRide) != 0;
    // A moving hedgehog may not start an attack, but a throw already being charged goes on
    // (ThrowPower > 0). Teleport, an active ride and airborne weapons are exempt. A weapon that
    // needs a target waits until one is set.
    const bool MayFire = (Gear->State & gstHHDriven) != 0 && (Gear->State & (gstAttacked | gstChooseTarget)) == 0 &&
                         ((Gear->State & gstMoving) == 0 || Gear->ThrowPower > 0 || A == amTeleport || RideActive ||
                          (Pr & apAirborne) != 0) &&
                         (AimTargetPoint.X != AimNone || (Pr & apNeedsTarget) == 0);
    if (!MayFire) {
        // Dropping the key keeps a refused attack from going off later on its own. The script hook
        // is called for refusals as well, but not for the calls that merely charge.
        Gear->Message &= ~gmAttack;
        CallScriptHook1("onHogAttack", A);
        return;
    }
    Gear->State |= gstAttacking;

    if (Gear->ThrowPower != FullThrowPower && (Pr & apPower) != 0) {
        // Zero power marks the first call of a charge, so the meter and its sound start once.
        if (Gear->ThrowPower == 0) {
            PowerMeterStyle = ActiveTeam != nullptr ? static_cast<int32_t>(ActiveTeam->PowerMeterStyle) : 0;
            PlaySfx(sndThrowPowerUp);
        }
        ++Gear->ThrowPower;
    } else {
        // Full power, or a weapon without a power meter, releases the key itself and so lets this
        // call go on to fire.
        Gear->Message &= ~gmAttack;
    }
    if ((Gear->Message & gmAttack) != 0) return;

    if ((Pr & apPower) != 0) {
        StopSfx(sndThrowPowerUp);
        PlaySfx(sndThrowRelease);
    }

    // The angle tables cover 0 to 2048; a script may have written any number into AimAngle.
    const uint32_t Angle = Gear->AimAngle <= 2048 ? Gear->AimAngle : 2048;
    // XX and YY form the aim direction with length 1. Angle 0 gives 0 and -1, which is straight up
    // since y grows downwards; the side comes from the sign of dX.
    zbFloat XX = WithSignOf(TableSine(static_cast<int32_t>(Angle)), Gear->dX);
    const zbFloat YY = zbFloatNeg(TableCosine(static_cast<int32_t>(Angle)));
    const int32_t Dir = Gear->dX.IsNeg ? -1 : 1;
    const zbFloat LX = zbFloatAdd(Gear->X, zbFloatFromInt(LaunchOffsetX(A, Dir, static_cast<int32_t>(Angle))));
    const zbFloat LY = zbFloatAdd(Gear->Y, zbFloatFromInt(LaunchOffsetY(A, static_cast<int32_t>(Angle))));
    // In this jump state the shot goes out backwards. Only XX is flipped: the launch offset above
    // and F below keep following dX.
    if ((Gear->State & gstHHHJump) != 0 && H->Effects[heArtillery] == 0) XX = zbFloatNeg(XX);

    if (A < amCount && AmmoProps[A].Ammo.AttackSound != sndNone && ActiveTeam != nullptr)
        QueueVoice(AmmoProps[A].Ammo.AttackSound, ActiveTeam->Voicepack);

    // The shot is dropped from the ride instead of thrown, which takes an active ride, the gmLJump
    // bit and a weapon that allows it.
    const bool FromRide = RideActive && (Gear->Message & gmLJump) != 0 && (Pr & apFromRide) != 0;
    const bool JetPrecise = FromRide && ActiveWeaponGear->AmmoType == amJetpack && (Gear->Message & gmPrecise) != 0;
    zbFloat DX, DY;
    if (FromRide) {
        // With gmPrecise on the jetpack the shot leaves along the aim at full power. Otherwise it
        // takes over the hedgehog's own speed, which is divided by the new gear's mass further
        // down.
        if (JetPrecise) {
            DX = PowerSpeed(XX, FullThrowPower);
            DY = PowerSpeed(YY, FullThrowPower);
        } else {
            DX = Gear->dX;
            DY = Gear->dY;
        }
    } else {
        DX = PowerSpeed(XX, Gear->ThrowPower);
        DY = PowerSpeed(YY, Gear->ThrowPower);
    }

    const int32_t RX = zbFloatRound(LX), RY = zbFloatRound(LY);
    const int32_t HX = zbFloatRound(Gear->X), HY = zbFloatRound(Gear->Y);
    const int32_t F = Gear->dX.IsNeg ? -1 : 1;
    const zbFloat PX = PowerSpeed(XX, Gear->ThrowPower), PY = PowerSpeed(YY, Gear->ThrowPower);
    const zbFloat HalfX = zbFloatMul(XX, zb_0_5), HalfY = zbFloatMul(YY, zb_0_5);
    // A point 9 units along the aim from the launch point, where several of the guns create their
    // shot.
    const int32_t Tip9X = zbFloatRound(zbFloatAdd(LX, zbFloatMulInt(XX, 9)));
    const int32_t Tip9Y = zbFloatRound(zbFloatAdd(LY, zbFloatMulInt(YY, 9)));
    const uint32_t ETimer = E != nullptr ? E->Timer : 0;
    // Pos has several uses below: the x position of air strikes and the teleport, the start state
    // of girders and the last AddGear argument of the portal gun.
    const uint32_t EPos = E != nullptr ? E->Pos : 0;
    const int32_t EPosX = static_cast<int32_t>(EPos);
    PGear G = nullptr;
    auto Add = [](int32_t X, int32_t Y, TGearType K, uint32_t St = 0, zbFloat DdX = zb_0, zbFloat DdY = zb_0,
                  uint32_t T = 0) { return AddGear(X, Y, K, St, DdX, DdY, T); };

    // Utilities create no gear and leave G null, so everything after this switch has to allow for
    // that.
    switch (A) {
        case amGrenade:
            G = Add(RX, RY, gtGrenade, 0, DX, DY, ETimer);
            break;
        case amClusterBomb:
            G = Add(RX, RY, gtClusterBomb, 0, DX, DY, ETimer);
            break;
        case amBazooka:
            G = Add(RX, RY, gtShell, 0, DX, DY);
            break;
        case amBee:
            G = Add(RX, RY, gtBee, 0, DX, DY);
            break;
        case amShotgun:
            PlaySfx(sndShotgunReload);
            G = Add(RX, RY, gtShotgunShot, 0, HalfX, HalfY);
            break;
        case amPickHammer:
            G = Add(RX, RY + 9, gtPickHammer);
            break;
        case amSkip:
            ExecuteCommand("/skip", true);
            break;
        case amRope:
            G = Add(RX, RY, gtRope, 0, XX, YY);
            break;
        case amMine:
            G = Add(RX + 7 * F, RY, gtMine, gstWait, WithSignOf(zb_0_02, Gear->dX), zb_0);
            break;
        case amDEagle:
            G = Add(Tip9X, Tip9Y, gtDEagleShot, 0, HalfX, HalfY);
            break;
        case amDynamite:
            G = Add(RX + 7 * F, RY, gtDynamite, 0, WithSignOf(zb_0_03, Gear->dX), zb_0, 5000);
            break;
        case amFirePunch:
            G = Add(RX + 10 * F, RY, gtFirePunch, 0, XX, zb_0);
            break;
        case amWhip:
            G = Add(RX + 10 * F, RY, gtWhip, 0, WithSignOf(zb_1, Gear->dX), zbFloatNeg(zb_0_8));
            PlaySfx(sndWhipCrack);
            break;
        case amBaseballBat:
            G = Add(RX + 10 * F, RY, gtShover, gsttmpFlag, HalfX, HalfY);
            PlaySfx(sndBaseballBat);
            break;
        case amParachute:
            G = Add(RX, RY, gtParachute);
            if (G != nullptr && GearFacesLeft(Gear)) G->Tag = -1;
            PlaySfx(sndParachute);
            break;
        case amAirAttack:
            // The four strikes share one gear kind and differ in the state passed: 0 here, 1 for
            // the mine strike, 2 for napalm and 3 for the drill strike.
            G = Add(EPosX, 0, gtAirAttack, 0);
            break;
        case amMineStrike:
            G = Add(EPosX, 0, gtAirAttack, 1);
            break;
        case amBlowTorch:
            G = Add(RX, RY, gtBlowTorch, 0, WithSignOf(zb_0_5, Gear->dX), zb_0);
            break;
        case amGirder:
            G = Add(0, 0, gtGirder, EPos);
            break;
        case amTeleport:
            G = Add(EPosX, 0, gtTeleport);
            break;
        case amSwitch:
            G = Add(RX, RY, gtSwitcher);
            break;
        case amMortar:
            PlaySfx(sndMortar);
            G = Add(RX, RY, gtMortar, 0, PowerSpeed(XX, FullThrowPower), PowerSpeed(YY, FullThrowPower));
            break;
        case amKamikaze:
            G = Add(RX, RY, gtKamikaze, 0, HalfX, HalfY);
            break;
        case amCake:
            // The smallest raw magnitude carries just the direction and next to no speed. The sign
            // is taken from XX, so a backwards shot sends the cake the other way.
            G = Add(RX + 3 * F, RY, gtCake, 0, zbFloatRaw(1, XX.IsNeg), zb_0);
            break;
        case amSeduction:
            G = Add(RX, RY, gtSeduction);
            break;
        case amWatermelon:
            G = Add(RX, RY, gtWatermelon, 0, DX, DY, ETimer);
            break;
        case amHellishBomb:
            // Passes 0 on purpose rather than the fuse of the ammo entry.
            G = Add(RX, RY, gtHellishBomb, 0, DX, DY, 0);
            break;
        case amNapalm:
            G = Add(EPosX, 0, gtAirAttack, 2);
            break;
        case amDrill:
            G = Add(RX, RY, gtDrill, 0, DX, DY);
            break;
        case amBallgun:
            G = Add(HX, HY, gtBallGun, 0, HalfX, HalfY);
            break;
        case amRCPlane:
            G = Add(RX, RY, gtRCPlane, 0, zbFloatDivInt(PowerSpeed(XX, FullThrowPower), 4),
                    zbFloatDivInt(PowerSpeed(YY, FullThrowPower), 4));
            if (G != nullptr) G->LoopChannel = LoopSfx(sndRCPlane);
            break;
        case amLowGravity:
            PlaySfx(sndLowGravity);
            // The zbFloat and the double value of gravity have to change together with the flag.
            Gravity = GravityBase;
            GravityDbl = 0.00025;
            LowGravityOn = true;
            break;
        case amExtraDamage:
            PlaySfx(sndExtraDamage);
            DamageFactor = zb_1_5;
            break;
        case amInvulnerable:
            PlaySfx(sndInvulnerable);
            H->Effects[heInvulnerable] = 1;
            break;
        case amExtraTime:
            PlaySfx(sndExtraTime);
            // Adds 30000, so 45000 becomes 75000, and stops at 0x7FFFFFFE. Comparing against the
            // limit minus 30000 avoids overflowing the sum.
            TurnTimeLeft = TurnTimeLeft > 0x7FFFFFFE - 30000 ? 0x7FFFFFFE : TurnTimeLeft + 30000;
            break;
        case amLaserSight:
            PlaySfx(sndLaserSight);
            LaserSightOn = true;
            break;
        case amVampiric:
            PlayVoicepackSound(sndOw1, VoiceOf(H));
            VampiricOn = true;
            break;
        case amSniperRifle:
            PlaySfx(sndSniperReload);
            G = Add(Tip9X, Tip9Y, gtSniperRifleShot, 0, HalfX, HalfY);
            break;
        case amJetpack:
            G = Add(RX, RY, gtJetpack);
            break;
        case amMolotov:
            G = Add(RX, RY, gtMolotov, 0, DX, DY);
            break;
        case amBirdy:
            PlaySfx(sndWhistle);
            G = Add(RX, RY - 32, gtBirdy);
            break;
        case amPortalGun:
            G = Add(Tip9X, Tip9Y, gtPortal, 0, zbFloatMul(XX, zb_0_6), zbFloatMul(YY, zb_0_6), EPos);
            break;
        case amPiano:
            G = Add(AimTargetPoint.X, -1024, gtPiano);
            break;
        case amGasBomb:
            G = Add(RX, RY, gtGasBomb, 0, DX, DY, ETimer);
            break;
        case amSineGun:
            G = Add(Tip9X, Tip9Y, gtSineGunShot, 0, HalfX, HalfY);
            break;
        case amFlamethrower:
            G = Add(HX, HY, gtFlamethrower, 0, HalfX, HalfY);
            break;
        case amSMine:
            G = Add(RX, RY, gtSMine, 0, PX, PY);
            break;
        case amHammer:
            G = Add(RX + 10 * F, RY, gtHammer, 0, WithSignOf(zb_1, Gear->dX), zbFloatNeg(zb_0_8));
            PlaySfx(sndWhack);
            break;
        case amResurrector:
            G = Add(RX, RY, gtResurrector);
            if (G != nullptr) G->LoopChannel = LoopSfx(sndResurrector);
            break;
        case amDrillStrike:
            G = Add(EPosX, 0, gtAirAttack, 3, zb_0, zb_0, ETimer);
            break;
        case amSnowball:
            G = Add(RX, RY, gtSnowball, 0, DX, DY);
            break;
        case amTardis:
            G = Add(HX, HY, gtTardis);
            break;
        case amLandGun:
            G = Add(HX, HY, gtLandGun, 0, HalfX, HalfY);
            break;
        case amIceGun:
            G = Add(HX, HY, gtIceGun);
            break;
        case amKnife:
            G = Add(RX, RY, gtKnife, 0, PX, PY);
            if (G != nullptr) {
                G->State |= gstMoving;
                G->Radius = 4;
            }
            break;
        case amRubber:
            G = Add(0, 0, gtGirder, EPos);
            // Rubber uses the girder gear, and the ammo kind is what tells the two apart.
            if (G != nullptr) G->AmmoType = amRubber;
            break;
        case amAirMine:
            G = Add(RX, RY, gtAirMine, 0, DX, DY);
            break;
        case amCreeper: {
            const int32_t GX = zbFloatRound(Gear->X), GY = zbFloatRound(Gear->Y);
            // The 64-bit type keeps the sums with the gear's coordinates from overflowing. The
            // test picks the sound alone: past a side edge or below the water line it is the
            // droplet.
            const int64_t Aux = Gear->AuxValue;
            if (GX - Aux < LeftX || GX + Aux > RightX || GY + Aux > WaterLine)
                PlaySfx(sndDroplet2);
            else
                PlaySfx(sndCreeperDrop);
            G = Add(RX + 7 * F, RY, gtCreeper, 0, WithSignOf(zb_0_03, Gear->dX), zb_0);
            if (G != nullptr) {
                const bool Back = (Gear->State & gstHHHJump) != 0;
                // The tag is the walking direction, 1 for right and -1 for left, and gstHHHJump
                // reverses it: facing left with the state set gives 1.
                G->Tag = (!Gear->dX.IsNeg && !Back) || (Gear->dX.IsNeg && Back) ? 1 : -1;
            }
            break;
        }
        case amMinigun:
            PlaySfx(sndMinigun);
            G = Add(Tip9X, Tip9Y, gtMinigun, 0, HalfX, HalfY);
            break;
        default:
            break;
    }

    // Replaces whatever speed the case above passed, so weapons created with PX or HalfX also
    // leave the ride with the hedgehog's speed.
    if (FromRide && G != nullptr && !JetPrecise) {
        G->dX = zbFloatDiv(DX, G->Mass);
        G->dY = zbFloatDiv(DY, G->Mass);
    }
    if (JetPrecise && GearUnderWater(Gear) && G != nullptr) G->State |= gstSubmersible;

    // Decides who owns the rest of the attack. Thrown and shot weapons get the camera, the second
    // group gets nothing, and the others become ActiveWeaponGear, which keeps the attack open
    // below. The default also stores a null G, and the attack is then closed at once.
    switch (A) {
        case amGrenade:
        case amClusterBomb:
        case amBazooka:
        case amBee:
        case amMortar:
        case amWatermelon:
        case amHellishBomb:
        case amDrill:
        case amMolotov:
        case amGasBomb:
        case amSMine:
        case amSnowball:
        case amAirMine:
            SetCameraTarget(G);
            break;
        case amSkip:
        case amMine:
        case amDynamite:
        case amLowGravity:
        case amExtraDamage:
        case amInvulnerable:
        case amExtraTime:
        case amLaserSight:
        case amVampiric:
        case amPortalGun:
        case amKnife:
        case amCreeper:
            break;
        default:
            ActiveWeaponGear = G;
            if (A == amCake) SetCameraTarget(G);
            break;
    }

    if (G != nullptr) {
        // With unlimited attacks a mine gets a flight time of at most 1000 from now, or less if
        // the turn ends sooner: 400 left gives GameTime + 400.
        if ((GameFlags & gfInfAttack) != 0 && (A == amMine || A == amSMine || A == amAirMine))
            G->FlightTime = GameTime + static_cast<uint32_t>(TurnTimeLeft < 1000 ? TurnTimeLeft : 1000);
        if (A == amDrill) G->FlightTime = GameTime + 250;
        if ((Pr & apNeedsTarget) != 0) G->Target = AimTargetPoint;
        // Takes out the bit shared by the current hedgehog and crates, so the shot does not
        // collide with the one who fires it.
        G->CollisionMask &= static_cast<uint16_t>(~lfCurHogCrate);
    }
    // Must follow the switch above, as it takes back the camera target chosen there.
    if (FromRide) SetCameraTarget(nullptr);

    if (G != nullptr && (PropsOf(G->AmmoType) & apBounce) != 0 && E != nullptr) {
        // Strength 1000 is neutral. Below it the elasticity shrinks: 0.6 at strength 700 becomes
        // 0.42. Above it the loss is divided instead: 0.6 at 2000 becomes 1 - 0.4 / 2 = 0.8, so a
        // value below 1 stays below 1.
        const zbFloat R = zbFloatDivInt(zbFloatFromInt(static_cast<int32_t>(E->BounceStrength)), 1000);
        if (zbFloatLess(R, zb_1))
            G->Elasticity = zbFloatMul(G->Elasticity, R);
        else if (zbFloatLess(zb_1, R))
            G->Elasticity = zbFloatSub(zb_1, zbFloatDiv(zbFloatSub(zb_1, G->Elasticity), R));
    }

    // Has to come before ConcludeAttack, which may use up the ammo and change the selected weapon.
    StatNoteAmmoUsed(H->CurAmmoType);

    if (!PendingSpeechText.empty()) {
        const PVisualGear B = AddVisualGear(0, 0, vgtSpeechBubble, 0, false, -1);
        if (B != nullptr) {
            B->Text = PendingSpeechText;
            B->Hedgehog = H;
            B->FrameTicks = PendingSpeechKind;
            AddChatLine(std::string(1, '\x09') + FillPlaceholders(MsgTexts[sidChatHog], H->Name, PendingSpeechText));
        }
        // Cleared even if no bubble could be made, so the text does not turn up with a later shot.
        PendingSpeechText.clear();
    }

    // Reset after the last use of the power; the next charge recognises its start by the 0.
    Gear->ThrowPower = 0;

    // With no gear in control the attack ends here. A weapon with apFromRide ends here as well,
    // because the active gear may be the ride it was fired from.
    if (ActiveWeaponGear == nullptr || (Pr & apFromRide) != 0) {
        if (ActiveTeam != nullptr && !ActiveTeam->RemoteDriven && (Pr & apPower) != 0) PostIpcMessage("a");
        ConcludeAttack();
    } else {
        // The key was cleared above to let the shot go, but these two gears are to start with it
        // set. The message is then copied to the gear.
        if (A == amRope || A == amResurrector) Gear->Message |= gmAttack;
        ActiveWeaponGear->Message = Gear->Message;
    }
    // Cleared after the gear has taken its target, so the next weapon that needs one asks for a
    // new target.
    AimTargetPoint.X = AimNone;
    CallScriptHook1("onHogAttack", A);
}

// Closes one shot of the current hedgehog in one of three ways: an effect is used up without
// touching the shot count, a weapon with shots left waits for the next one, and otherwise the ammo
// is used up and the retreat may begin.
void ConcludeAttack() {
    const PHedgehog H = CurrentHedgehog;
    if (H == nullptr) return;
    const PGear HG = H->Gear;
    const TAmmoType A = H->CurAmmoType;
    const uint32_t Pr = PropsOf(A);
    if (HG != nullptr) HG->State &= ~gstAttacking;

    if ((Pr & apEffect) != 0) {
        ConsumeCurrentAmmo(*H);
        RefreshSelectedWeapon(*H);
        PowerMeterStyle = 0;
        return;
    }
    ++H->ShotsThisTurn;
    const uint32_t NumPerTurn = A < amCount ? AmmoProps[A].Ammo.NumPerTurn : 0;
    if (NumPerTurn > 0 && (GameFlags & gfMultiWeapon) == 0)
        AddCaption(FillPlaceholdersLong(MsgTexts[sidRemaining],
                                        std::to_string(static_cast<int64_t>(NumPerTurn) - H->ShotsThisTurn + 1)),
                   0xFFFFFFFF, capgrpAmmostate);
    if (NumPerTurn >= H->ShotsThisTurn || (GameFlags & gfMultiWeapon) != 0) {
        ShotsPending = true;
        PowerMeterStyle = 0;
        return;
    }
    ConsumeCurrentAmmo(*H);
    if ((Pr & apKeepsTurn) == 0 && ((GameFlags & gfInfAttack) == 0 || HogPlacementPhase)) {
        // 0 means that nothing is saved yet, so an earlier saved time is not overwritten.
        if (SavedTurnTime == 0) SavedTurnTime = TurnTimeLeft;
        if (HG != nullptr && (HG->State & gstHHDriven) != 0) {
            const uint32_t Retreat = A < amCount ? AmmoProps[A].RetreatTime : 0;
            // GetAwayTime is a percentage: a retreat of 3000 at 100 stays 3000. Dividing by 25
            // gives four times as much, 12000, when the active gear is submersible and under
            // water.
            const uint32_t Divisor = ActiveWeaponGear != nullptr && (ActiveWeaponGear->State & gstSubmersible) != 0 &&
                                             GearUnderWater(ActiveWeaponGear)
                                         ? 25
                                         : 100;
            TurnTimeLeft = static_cast<int32_t>(Retreat * GetAwayTime / Divisor);
            RetreatTimeRunning = true;
        }
    }
    // This state blocks further firing, and without gfInfAttack also weapon and timer changes.
    if ((Pr & apKeepsTurn) == 0 && HG != nullptr) HG->State |= gstAttacked;
    // A and Pr were read before the ammo was used up, so the test concerns the weapon that was
    // fired, whatever is selected by now.
    if (A == amNothing || (Pr & apKeepsTurn) != 0 ||
        ((GameFlags & gfInfAttack) != 0 && (Pr & apKeepSelectionInInfAttack) == 0))
        RefreshSelectedWeapon(*H);
    PowerMeterStyle = 0;
}

void AutoSkipIdleTurn() {
    AddChatLine(std::string(1, '\x02') +
                FillPlaceholders(MsgTexts[sidAutoSkip], ActiveTeam != nullptr ? ActiveTeam->TeamName : std::string()));
    // Takes the same command as the skip weapon, so both ways of skipping end the turn alike.
    ExecuteCommand("/skip", true);
}
