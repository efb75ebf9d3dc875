// Time box. The box's opacity lives in ThrowPower; Tag records that the attack ended early (or,
// once the hedgehog is back, that the box has nothing more to end), so that a box still fading
// out never ends the attack of whoever is on turn by then.
#include "gears/time_box.h"

#include <algorithm>

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/attack.h"
#include "world/find_place.h"
#include "world/gear_helpers.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

// ThrowPower moves by one every 32 ticks of GameTime, so a full fade between 0 and 255 takes about
// 8160 ticks.
constexpr uint32_t FullOpacity = 255;
constexpr uint32_t StepInOpacity = 172;
constexpr uint32_t MinShownTicks = 2000;

PGear HogGear(PHedgehog Hog) {
    return Hog != nullptr ? Hog->Gear : nullptr;
}
PGear HiddenGearOf(PHedgehog Hog) {
    return Hog != nullptr ? Hog->HiddenGear : nullptr;
}

// A LoopChannel of -1 means no loop is playing. Resetting it here lets ShownPhase call this on
// each tick without stopping a channel twice.
void StopLoop(PGear Gear) {
    if (Gear->LoopChannel != -1) StopSfxChannel(Gear->LoopChannel);
    Gear->LoopChannel = -1;
}

bool HurtOrGone(PGear HH) {
    return HH->Damage != 0 || HH->Health == 0 || (HH->State & (gstDrowning | gstMoving | gstHHDeath | gstHHGone)) != 0;
}

// Hedgehogs of the hedgehog's clan still standing.
uint32_t LivingClanMates(PHedgehog Hog) {
    const PClan Clan = Hog != nullptr && Hog->Team != nullptr ? Hog->Team->Clan : nullptr;
    if (Clan == nullptr) return 0;
    uint32_t j = 0;
    for (uint32_t t = 0; t < std::min<uint32_t>(Clan->TeamCount, MaxTeams); ++t) {
        const PTeam Team = Clan->Teams[t];
        if (Team == nullptr) continue;
        for (const THedgehog& Mate : Team->Hedgehogs) {
            // A hedgehog without a gear is not counted, nor one whose Damage uses up its Health:
            // Health 30 with Damage 30 fails the test.
            const PGear G = Mate.Gear;
            if (G != nullptr && (G->State & gstDrowning) == 0 && G->Health > G->Damage) ++j;
        }
    }
    return j;
}

bool ClanOnTurn(PHedgehog Hog) {
    return CurrentHedgehog != nullptr && CurrentHedgehog->Team != nullptr && Hog->Team != nullptr &&
           CurrentHedgehog->Team->Clan == Hog->Team->Clan;
}

// One TurnTime plus a random share of TurnTime times the team count. With 45000 and 4 teams the
// random bound is 180000 and the result at least 45000. The 64-bit product avoids overflow, and
// the clamp keeps the bound above zero when there are no teams.
uint32_t AwayTicks() {
    const uint64_t Spread = uint64_t{TurnTime} * static_cast<uint64_t>(std::max(TeamsCount, 0));
    const uint32_t Bound = static_cast<uint32_t>(std::clamp<uint64_t>(Spread, 1, UINT32_MAX));
    const uint64_t Ticks = uint64_t{RandomBelow(Bound)} + TurnTime;
    return static_cast<uint32_t>(std::min<uint64_t>(Ticks, UINT32_MAX));
}

void CutShort(PGear Gear, PHedgehog Hog) {
    const PGear HH = HogGear(Hog);
    if (HH != nullptr && HurtOrGone(HH)) {
        // Tag goes to 1 together with ConcludeAttack, and doStepTardisWork calls this function
        // just while Tag is 0, so the attack is not concluded again on the next tick.
        Gear->Tag = 1;
        HH->State &= ~gstAttacking;
        HH->Message &= ~gmAttack;
        ConcludeAttack();
    }
    // Neither a live nor a hidden gear is left, so there is no hedgehog whose attack could be
    // ended.
    if (HH == nullptr && HiddenGearOf(Hog) == nullptr) Gear->Tag = 1;
    if (Gear->Tag == 1 && Gear == ActiveWeaponGear) ActiveWeaponGear = nullptr;
}

void ShownPhase(PGear Gear, PHedgehog Hog) {
    StopLoop(Gear);
    // Timer is 0 on the first tick of a shown phase. That happens twice in a full trip: before
    // leaving, when the hedgehog is hidden, and after AwayPhase has reset Timer, when it is
    // restored.
    if (Gear->Timer == 0) {
        const PGear HH = HogGear(Hog);
        if (HH != nullptr && (HH->State & gstInvisible) == 0) {
            if (Gear->Tag == 0) ConcludeAttack();
            if (Gear == ActiveWeaponGear) ActiveWeaponGear = nullptr;
            if (Gear->Tag == 0) HideHedgehog(Hog);
        } else if (HiddenGearOf(Hog) != nullptr) {
            RestoreHog(*Hog);
            Gear->Tag = 1;
            AddCaption(FillPlaceholdersLong(RandomEventText(eidTimeTravelEnd), Hog->Name), 0xFFFFFFFF, capgrpMessage);
        }
    }
    ++Gear->Timer;
    // Past 2000 ticks the box still waits for the next GameTime that leaves 1000 when divided by
    // 2000, so it stays between about 2000 and 4000 ticks.
    if (Gear->Timer > MinShownTicks && GameTime % 2000 == 1000) {
        Gear->LoopChannel = LoopSfx(sndTardis);
        Gear->Pos = TardisFadingOut;
    }
}

void AwayPhase(PGear Gear, PHedgehog Hog) {
    const uint32_t j = LivingClanMates(Hog);
    // The wait ends when Timer runs out, and at once when no clan mate is standing or sudden death
    // shows. Timer runs down during the clan's own turns, so other clans' turns do not shorten it.
    if (j != 0 && !SuddenDeathLook && Gear->Timer != 0) {
        if (ClanOnTurn(Hog)) --Gear->Timer;
        return;
    }
    if (HiddenGearOf(Hog) != nullptr) {
        FindPlace(Hog->HiddenGear, false, 0, LAND_WIDTH, true);
        // Tested again after FindPlace, so the box moves just when there is still a hidden gear to
        // take the position from.
        if (Hog->HiddenGear != nullptr) {
            Gear->X = Hog->HiddenGear->X;
            Gear->Y = Hog->HiddenGear->Y;
        }
    }
    Gear->Timer = 0;
    // With mates standing, or no hidden gear left, the box fades in from 0. A hidden hedgehog with
    // no mate standing skips the fade: the box appears at full opacity with an explosion.
    if (HiddenGearOf(Hog) == nullptr || j != 0) {
        Gear->LoopChannel = LoopSfx(sndTardis);
        Gear->Pos = TardisFadingIn;
        Gear->ThrowPower = 0;
    } else {
        AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtExplosion, 0, false, -1);
        Gear->Pos = TardisShown;
        Gear->ThrowPower = FullOpacity;
    }
}

}  // namespace

void doStepTardis(PGear Gear) {
    const PGear HH = HogGear(Gear->Hedgehog);
    if (HH != nullptr && ClanHasOtherLivingHog(HH)) {
        Gear->LoopChannel = LoopSfx(sndTardis);
        Gear->StepHandler = doStepTardisWork;
        return;
    }
    // A refused box clears the attack marks but does not call ConcludeAttack.
    if (HH != nullptr) {
        HH->Message &= ~gmAttack;
        HH->State &= ~gstAttacking;
    }
    PlaySfx(sndDenied);
    DeleteGear(Gear);
}

// The phases are separate tests in a fixed order, so a change can act in the same call: a fade-out
// that reaches 0 sets TardisAway and runs AwayPhase at once.
void doStepTardisWork(PGear Gear) {
    const PHedgehog Hog = Gear->Hedgehog;
    if (Gear->Tag == 0) CutShort(Gear, Hog);
    if (Gear->Pos == TardisShown) ShownPhase(Gear, Hog);
    if (Gear->Pos == TardisFadingIn && GameTime % 32 == 0 && Gear->ThrowPower < FullOpacity) {
        ++Gear->ThrowPower;
        const PGear HH = HogGear(Hog);
        // ThrowPower has just risen by one, so equality holds on a single tick of the fade. A
        // hedgehog without a gear, or an attack already ended, gets no animation.
        if (Gear->ThrowPower == StepInOpacity && HH != nullptr && Gear->Tag == 0) {
            HH->State |= gstAnimation;
            HH->Tag = 2;
            HH->Timer = 0;
            HH->Pos = 0;
        }
    }
    if (Gear->Pos == TardisFadingOut && GameTime % 32 == 0 && Gear->ThrowPower > 0) --Gear->ThrowPower;
    if (Gear->Pos == TardisFadingIn && Gear->ThrowPower == FullOpacity && GameTime % 2000 == 1000)
        Gear->Pos = TardisShown;
    if (Gear->Pos == TardisFadingOut && Gear->ThrowPower == 0) {
        StopLoop(Gear);
        if (HiddenGearOf(Hog) == nullptr) {
            DeleteGear(Gear);
            return;
        }
        Gear->Pos = TardisAway;
        Gear->Timer = AwayTicks();
    }
    if (Gear->Pos == TardisAway) AwayPhase(Gear, Hog);
}
