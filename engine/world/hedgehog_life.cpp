// Crates taken by the hedgehog, and the farewell steps of hedgehogs that die or whose team left.
#include "world/hedgehog_life.h"

#include <string>

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "terrain/land.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_queries.h"
#include "world/gears.h"
#include "world/teams.h"
#include "world/world_edges.h"

namespace {

// Gives a hedgehog the contents of a crate it takes and runs the last ticks of hedgehogs that
// leave the world. OpenCrate decides between blast, poison, ammunition and health, and hands known
// ammunition to ShowPickupCaption, which fills the store before it builds any text. The two
// farewell steps use Gear->Timer as their state: 0 starts the farewell, larger values count down,
// and 1 ends it by deleting the gear. Both therefore need a Timer of 0 when they first run.
PVoicepack VoiceOf(const PHedgehog H) {
    return H != nullptr && H->Team != nullptr ? H->Team->Voicepack : nullptr;
}

// The gear is taken out and put back because a new ZOrder alone would leave it at its old place in
// the list.
void RaiseAboveOthers(PGear Gear) {
    Gear->ZOrder = 1001;
    UnlinkGear(Gear);
    InsertGearByZ(Gear);
}

// Scatters the invisible fallers so that opening a crate stirs the world the same way everywhere.
void ScatterFallers() {
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType != gtGenericFaller || G->Tag != 1) continue;
        G->Awake = true;
        G->State |= gsttmpFlag;
        // The draws must keep their order, position before speed, for the random sequence to stay
        // the same. The bound is held at 1 when the range is empty or reversed.
        G->X = zbFloatFromInt(
            LeftX + static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(RightX - LeftX > 0 ? RightX - LeftX : 1))));
        G->Y = zbFloatFromInt(TopY + static_cast<int32_t>(RandomBelow(
                                         static_cast<uint32_t>(LAND_HEIGHT - TopY > 0 ? LAND_HEIGHT - TopY : 1))));
        // A fraction of 0.5 gives 90 - 180 = -90.
        G->dX = zbFloatSub(zb_90, zbFloatMul(RandomFraction(), zb_360));
        G->dY = zbFloatSub(zb_90, zbFloatMul(RandomFraction(), zb_360));
    }
}

}  // namespace

void OpenCrate(PGear Gear, PGear Crate) {
    const PHedgehog H = Gear->Hedgehog;
    // Setting gmDestroy below makes a second call on the same crate return here, so its contents
    // are given out once.
    if ((Crate->State & gstFrozen) != 0 || (Crate->Message & gmDestroy) != 0) return;
    Crate->Message = gmDestroy;
    const int32_t CX = zbFloatRound(Crate->X), CY = zbFloatRound(Crate->Y);
    if ((Crate->Pos & CrateExplodes) != 0) {
        Explode(CX, CY, 25, H, (Crate->Pos & CratePoisons) != 0 ? EXPLAutoSound | EXPLPoisoned : EXPLAutoSound);
        return;
    }
    if ((Crate->Pos & CratePoisons) != 0) {
        Explode(CX, CY, 25, H, EXPLAutoSound | EXPLNoDamage | EXPLPoisoned);
        return;
    }
    if (H == nullptr) return;
    // The whole Pos is compared, so a value with several class bits matches no case.
    switch (Crate->Pos) {
        case CrateAmmo:
        case CrateUtility:
            PlaySfx(sndShotgunReload);
            if (Crate->AmmoType != amNothing) {
                ShowPickupCaption(*H, Crate->AmmoType, Crate->ThrowPower, CX, CY);
            } else {
                // The game time is mixed in first, so it affects the draws below: the fallers'
                // places and a timer of 25 to 149.
                MixIntoRandom(GameTime);
                ScatterFallers();
                const uint32_t T = RandomBelow(125) + 25;
                const PGear G = AddGear(CX, CY, gtAddAmmo, gstInvisible, zb_0, zb_0, T);
                if (G != nullptr) {
                    G->Pos = Crate->Pos;
                    G->ThrowPower = Crate->ThrowPower;
                }
            }
            break;
        case CrateHealth: {
            PlaySfx(sndShotgunReload);
            const int32_t Gain = AddHogHealth(H, Crate->Health);
            H->Effects[hePoisoned] = 0;
            RefreshHealthTag(H);
            RefreshTeamHealth(H->Team);
            HealHog(H, Gain, true);
            break;
        }
        default:
            break;
    }
}

void ShowPickupCaption(THedgehog Hedgehog, TAmmoType AmmoType, uint32_t Amount, int32_t X, int32_t Y) {
    if (AmmoType >= amCount) return;
    // The store is filled before the local test, so it changes on peers that show no caption too.
    if (Amount != 0)
        AddAmmoCount(Hedgehog, AmmoType, Amount);
    else
        AddCrateAmmo(Hedgehog, AmmoType);
    if (!IsHogLocal(&Hedgehog)) return;
    const std::string Name = AmmoShownName(AmmoType);
    // Replaced only now, because above an Amount of 0 selects AddCrateAmmo.
    if (Amount == 0) Amount = AmmoProps[AmmoType].NumberInCrate;
    std::string Text;
    if (AmmoType == amNothing || Amount == 0)
        Text = MsgTexts[sidEmptyCrate];
    else if (Amount >= AMMO_INFINITE)
        Text = Name + " (+\u221E)";
    else
        Text = Name + " (+" + std::to_string(Amount) + ")";
    const uint32_t Color =
        Hedgehog.Team != nullptr && Hedgehog.Team->Clan != nullptr ? Hedgehog.Team->Clan->Color : 0xFFFFFFFF;
    AddCaption(Text, Color, capgrpAmmoinfo);
    if (AmmoType != amNothing && Amount != 0) {
        const PVisualGear V = AddVisualGear(X, Y, vgtAmmo, 0, false, -1);
        if (V != nullptr) V->Frame = AmmoType;
    }
}

// Timer falls from 1200 to 1 while Pos grows at 1000, 800, 600, 400 and 200, reaching 5; the next
// tick brings the blast and the grave.
void doStepHedgehogDying(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    if (H != nullptr && H->NeedsPlacement) return;
    if (Gear->Timer == 0) {
        AllGearsIdle = false;
        RaiseAboveOthers(Gear);
        static constexpr TSound Farewells[3] = {sndByeBye, sndSoLong, sndOhDear};
        PlayVoicepackSound(Farewells[CosmeticRandom(3) % 3], VoiceOf(H));
        Gear->Pos = 0;
        Gear->Timer = 1200;
        return;
    }
    if (Gear->Timer > 1) {
        AllGearsIdle = false;
        --Gear->Timer;
        if (Gear->Timer % 200 == 0) ++Gear->Pos;
        return;
    }
    if (H != nullptr) H->Effects[heFrozen] = 0;
    Gear->State |= gstNoDamage;
    const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
    Explode(X, Y, static_cast<int32_t>(Gear->BlastRadius), CurrentHedgehog, EXPLAutoSound);
    // Made before DeleteGear because it still needs the Uid of the dying gear.
    const PGear G = AddGear(X, Y, gtGrave, 0, zb_0, zb_0, 0);
    if (G != nullptr) {
        G->Hedgehog = H;
        G->Pos = Gear->Uid;
    }
    DeleteGear(Gear);
    WakeAllGears();
}

// Timer falls from 715 to 1 and Pos grows at the ten multiples of 65 from 650 down; then the gear
// goes without blast or grave.
void doStepHedgehogVanishing(PGear Gear) {
    const PHedgehog H = Gear->Hedgehog;
    if (H != nullptr && H->NeedsPlacement) return;
    if (Gear->Timer == 0) {
        AllGearsIdle = false;
        RaiseAboveOthers(Gear);
        if (H != nullptr && H->Team != nullptr) {
            // Only the first hedgehog of the team that still has a gear makes the sounds, so a
            // team leaving together does not speak in chorus.
            for (const THedgehog& Other : H->Team->Hedgehogs) {
                if (Other.Gear == nullptr) continue;
                if (Other.Gear == Gear) {
                    PlayVoicepackSound(sndByeBye, VoiceOf(H));
                    PlaySfx(sndWarp);
                }
                break;
            }
        }
        Gear->Pos = 0;
        Gear->Timer = 715;
        return;
    }
    if (Gear->Timer > 1) {
        AllGearsIdle = false;
        --Gear->Timer;
        if (Gear->Timer % 65 == 0) ++Gear->Pos;
        return;
    }
    DeleteGear(Gear);
    WakeAllGears();
}
