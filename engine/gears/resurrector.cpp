// Resurrector and napalm bomb. The graves found around the resurrector are re-collected on every
// working tick, so a grave that went meanwhile simply drops out of the turn order.
#include "gears/resurrector.h"

#include <string>
#include <vector>

#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "gears/shoves.h"
#include "terrain/land.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gear_queries.h"
#include "world/hedgehog_motion.h"
#include "world/land_collision.h"
#include "world/placement.h"
#include "world/teams.h"
#include "world/water.h"

namespace {

constexpr int32_t NapalmBlast = 10;
// The napalm's tenth, as the spray's spread factor uses it.
constexpr zbFloat SprayTenth = zbFloatRaw(429496730u);
constexpr uint32_t SheetFlameStep = 4294967u;  // 0.001 per flame of a sheet

// Both phases end through here. The loop channel is reset to -1 so that a stopped channel is not
// stopped a second time, and the callers return right after, since the gear now belongs to the
// waiting handler.
void FinishResurrector(PGear Gear) {
    if (Gear->LoopChannel != -1) StopSfxChannel(Gear->LoopChannel);
    Gear->LoopChannel = -1;
    Gear->Timer = ResurrectorEndPause;
    Gear->StepHandler = doStepWaitAndFinish;
}

// One point of health from the hedgehog to the next grave in turn.
void TransferHealth(PGear Gear, PGear HH, const std::vector<PGear>& Graves) {
    // Tag is the turn index. The grave list may have shrunk since the last tick, so an index past
    // its end starts again at 0: with three graves the turns run 0, 1, 2, then 3 wraps to 0.
    // Graves must not be empty here, which both callers check first.
    if (Gear->Tag < 0 || static_cast<uint32_t>(Gear->Tag) >= Graves.size()) Gear->Tag = 0;
    --HH->Health;
    if (HH->Health == 0 && HH->Damage == 0) HH->Damage = 1;
    if (HH->Hedgehog != nullptr) {
        RefreshHealthTag(HH->Hedgehog);
        RefreshTeamHealth(HH->Hedgehog->Team);
    }
    ++Graves[static_cast<size_t>(Gear->Tag)]->Health;
    ++Gear->Tag;
}

bool MayPour(PGear Gear, PGear HH) {
    return (Gear->Message & gmAttack) != 0 && HH->Health > 0 && TurnTimeLeft != 0;
}

// The grave's Health, poured in point by point, becomes the health of the new hedgehog, and its
// Pos holds the uid the hedgehog had before.
void RaiseFromGrave(PGear Grave) {
    const PHedgehog Hog = Grave->Hedgehog;
    // A grave a script made without a hedgehog has nobody to bring back.
    if (Hog == nullptr) return;
    // The hedgehog comes back under its old uid unless a living gear has taken it since.
    const uint32_t Uid = LookUpGearByUid(Grave->Pos) == nullptr ? Grave->Pos : 0;
    const PGear H = AddGear(zbFloatRound(Grave->X), zbFloatRound(Grave->Y), gtHedgehog, gstWait, zb_0, zb_0, 0, Uid);
    H->Hedgehog = Hog;
    H->Health = Grave->Health;
    Hog->Gear = H;
    // The grave is only flagged and woken, not deleted here, because the caller is still looping
    // over its list of grave pointers.
    Grave->Message |= gmDestroy;
    Grave->Awake = true;
    RefreshHealthTag(Hog);
    RefreshTeamHealth(Hog->Team);
    Hog->Effects[heResurrected] = 1;
    if (Hog->Team != nullptr) {
        if (Hog->IsKing) Hog->Team->HasKing = true;
        if (Hog->Team->Clan != nullptr) {
            // A raised hedgehog puts its clan back in play, but a passive team does not make the
            // clan active again.
            Hog->Team->Clan->Eliminated = false;
            if (!Hog->Team->Passive) Hog->Team->Clan->Passive = false;
        }
    }
    AddCaption(FillPlaceholdersLong(RandomEventText(eidResurrected), Hog->Name), 0xFFFFFFFF, capgrpMessage);
    if (Hog->Hat == "NoHat") LoadHedgehogHat(Hog, "Reserved/Zombie");
}

// The result is copied out of the shared GearsInCircle, so a later search cannot change the list
// while a caller works through it.
std::vector<PGear> GravesAround(PGear Gear) {
    const uint32_t Count = CollectGearsInCircle(Gear->X, Gear->Y, gtGrave, Gear->Radius);
    return std::vector<PGear>(GearsInCircle.begin(), GearsInCircle.begin() + Count);
}

void NapalmSpray(PGear Gear, int32_t x, int32_t y) {
    for (int32_t i = 0; i <= 10; ++i) {
        const zbFloat r1 = zb_1 + RandomFraction();
        // The integer division gives 0 for rounds 0 to 4, 1 for 5 to 9 and 2 for 10, so the first
        // five rounds have no sideways speed and the later ones a factor of 0.1 or 0.2. Both
        // random draws are made in every round regardless.
        const zbFloat k = zbFloatMulInt(SprayTenth, i / 5);
        const zbFloat a = zbFloatMul(zbFloatMul(k, TableCosine(2 * i)), r1);
        const zbFloat r2 = zb_1 + RandomFraction();
        const zbFloat b = zbFloatMul(zbFloatDivInt(TableSine(8 * i), 2), r2);
        AddGear(x, y, gtFlame, 0, a, b, 0);
        AddGear(x, y, gtFlame, 0, a, zbFloatNeg(b), 0);
        AddGear(x, y, gtFlame, 0, zbFloatNeg(a), b, 0);
        AddGear(x, y, gtFlame, 0, zbFloatNeg(a), zbFloatNeg(b), 0);
    }
    DeleteGear(Gear);
}

void NapalmSheet(PGear Gear, int32_t x, int32_t y) {
    for (int32_t i = -19; i <= 19; ++i) {
        const zbFloat Speed = zbFloatRaw(static_cast<uint64_t>(zbAbsInt32(i)) * SheetFlameStep, i < 0);
        // Offsets run from -6 to 6 pixels and speeds from -0.019 to 0.019. The camera target is
        // set anew for each flame and so ends on the rightmost one.
        SetCameraTarget(AddGear(x + i / 3, y, gtFlame, 0, Speed, zb_0, 0));
    }
    DeleteGear(Gear);
}

}  // namespace

void doStepResurrector(PGear Gear) {
    AllGearsIdle = false;
    const std::vector<PGear> Graves = GravesAround(Gear);
    if (Graves.empty()) {
        FinishResurrector(Gear);
        return;
    }
    // Health is zeroed so that it counts only the points poured from now on.
    for (const PGear G : Graves) {
        if (G->Hedgehog != nullptr) G->Hedgehog->Gear = nullptr;
        G->Health = 0;
    }
    Gear->StepHandler = doStepResurrectorWork;
    const PGear HH = OwnerGear(Gear);
    if (HH != nullptr && MayPour(Gear, HH)) TransferHealth(Gear, HH, Graves);
}

void doStepResurrectorWork(PGear Gear) {
    AllGearsIdle = false;
    // Holding up pours 32 times as fast, one point every 16 ticks instead of every 512.
    const uint32_t Period = (Gear->Message & gmUp) != 0 ? 16 : 512;
    if (GameTime % Period != 0) return;
    PGear HH = OwnerGear(Gear);
    // The owner's gear went (drowned, hidden, deleted by a script): nothing more to pour or lift.
    if (HH == nullptr) {
        FinishResurrector(Gear);
        return;
    }
    // ThrowPower counts the attempts, so a lift blocked by land overhead still uses one up.
    if (Gear->ThrowPower < ResurrectorMaxLifts) {
        ++Gear->ThrowPower;
        if (LandContactY(HH, -1) == 0) HH->Y = HH->Y - zb_1;
    }
    const std::vector<PGear> Graves = GravesAround(Gear);
    if (Graves.empty()) {
        FinishResurrector(Gear);
        return;
    }
    if (MayPour(Gear, HH)) {
        TransferHealth(Gear, HH, Graves);
        return;
    }
    // Reached once attack is released or health or turn time runs out. Two points poured over
    // three graves raise two hedgehogs, and the third grave stays.
    for (const PGear G : Graves)
        if (G->Health > 0) RaiseFromGrave(G);
    HH->dY = zb_0;
    HH->dX = zb_0;
    MoveHedgehogBody(HH);
    FinishResurrector(Gear);
}

void doStepNapalmBomb(PGear Gear) {
    AllGearsIdle = false;
    // On false the step ends without touching the gear again.
    if (!FallAndBounce(Gear)) return;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if (Gear->Timer != 0 && (Gear->State & gstCollision) == 0) {
        if (GameTime % 64 == 0) {
            const bool InWater = PointInWater(x, y);
            AddVisualGear(x, y, InWater ? vgtBubble : vgtSmokeTrace, 0, false, -1);
        }
        --Gear->Timer;
    } else if (Gear->Timer != 0) {
        // Land was hit with time left on the timer, so the fire sprays out in four mirrored
        // directions; a timer that has run out gives the flat sheet below, even on a tick that
        // also hits land.
        Explode(x, y, NapalmBlast, Gear->Hedgehog, EXPLAutoSound);
        NapalmSpray(Gear, x, y);
    } else {
        Explode(x, y, NapalmBlast, Gear->Hedgehog, EXPLAutoSound);
        NapalmSheet(Gear, x, y);
    }
}
