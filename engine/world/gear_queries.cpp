// Gear queries, waking gears, the crate drop between turns and the weighted choice of a crate's
// content. The crate drop's draws are part of the deterministic game and happen in a fixed order.
#include "world/gear_queries.h"

#include <algorithm>
#include <cstdint>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/sounds.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "world/find_place.h"
#include "world/game_tick.h"
#include "world/land_collision.h"
#include "world/placement.h"
#include "world/teams.h"

// Walks the gear list from GearListHead to count, wake and collect gears, and runs the crate drop
// between turns. CollectGearsInCircle leaves its result in this shared vector, which the next call
// overwrites. MaybeDropCrate weighs the crate classes, makes the crate through NewCrate, lets
// FindPlace position it and hands it back through the camera target. PickWeighted is the weighted
// draw behind both content pickers. RandomBelow moves the game's generator, so adding, dropping or
// reordering a call changes every later draw.
TPGearArray GearsInCircle;

namespace {

// 0.17 as the slope that starts a hedgehog sliding on ice.
constexpr zbFloat IceSlideSlope = zbFloatRaw(730144440);

bool IsUtility(TAmmoType Kind) {
    return (AmmoProps[Kind].Ammo.Props & apUtility) != 0;
}

// A weighted walk over the ammo kinds of one group; Skip is left out of the sum and the walk.
TAmmoType PickWeighted(bool Utility, TAmmoType Skip) {
    uint64_t Sum = 0;
    for (int t = 0; t < amCount; ++t) {
        const TAmmoType Kind = static_cast<TAmmoType>(t);
        if (IsUtility(Kind) == Utility && Kind != Skip) Sum += AmmoProps[Kind].Probability;
    }
    // Leaves before drawing, so a group without any weight uses up no random number.
    if (Sum == 0) return amNothing;
    // Weights a script made huge still give a bound the generator takes.
    int64_t A = RandomBelow(static_cast<uint32_t>(std::min<uint64_t>(Sum, UINT32_MAX)));
    int t = 0;
    // Subtracts weights until the draw goes below 0. With weights 3 and 5 on kinds 1 and 2, a draw
    // of 2 stops at kind 1 (2 - 3 = -1), and a draw of 3 reaches 0 there and stops at kind 2. The
    // bound on t keeps the index inside the table.
    while (A >= 0 && t < amCount - 1) {
        ++t;
        const TAmmoType Kind = static_cast<TAmmoType>(t);
        if (IsUtility(Kind) == Utility && Kind != Skip) A -= AmmoProps[Kind].Probability;
    }
    return static_cast<TAmmoType>(t);
}

// Compares squares, so no root is needed; a gear exactly on the rim counts as inside.
bool InCircle(zbFloat DX, zbFloat DY, zbFloat R2) {
    return !(zbFloatMul(DX, DX) + zbFloatMul(DY, DY) > R2);
}

// A dropped crate of the class Pos. A weapon or utility crate makes one draw below Weights whose
// value goes unused, between making the crate and choosing the caption's text.
PGear NewCrate(uint32_t Pos, TEventId Caption, uint64_t Weights = 0) {
    // Made at (0, 0) for the moment; FindPlace in MaybeDropCrate gives it its real position.
    const PGear Crate = AddGear(0, 0, gtCase, 0, zb_0, zb_0, 0);
    if (Weights != 0) {
        RandomBelow(static_cast<uint32_t>(std::min<uint64_t>(Weights, UINT32_MAX)));
        Crate->AmmoType = amNothing;
    }
    Crate->Pos = Pos;
    AddCaption(RandomEventText(Caption), 0xFFFFFFFF, capgrpAmmoinfo);
    return Crate;
}

}  // namespace

void InitGearUtilsModule() {}

void FinalizeGearUtilsModule() {
    // Swapping with an empty vector gives the storage back, which clear() would keep.
    TPGearArray().swap(GearsInCircle);
}

uint32_t CountGearsOfKind(TGearType Kind) {
    uint32_t Count = 0;
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (G->GearType == Kind) ++Count;
    return Count;
}

void WakeAllGears() {
    AllGearsIdle = false;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) G->Awake = true;
}

void WakeHogsAndBarrels(bool LetSlide) {
    AllGearsIdle = false;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType != gtHedgehog && G->GearType != gtExplosives) continue;
        if (G->GearType == gtHedgehog && LetSlide && (G->Message & 0x20EF) == 0 && (G->State & 0x6110) == 0) {
            const int32_t Frozen = G->Hedgehog != nullptr ? G->Hedgehog->Effects[heFrozen] : 0;
            // A Frozen value from 1 to 255 blocks the slide, as does upward speed or a stopped
            // turn clock.
            if ((Frozen == 0 || Frozen >= 256) && !G->dY.IsNeg && TurnClockTicking &&
                (LandContactY(G, 1) & lfIce) != 0) {
                const zbFloat S = GroundSlopeUnderGear(G);
                // Magnitudes carry no sign, so slopes to either side qualify.
                if (S.Magnitude > IceSlideSlope.Magnitude) {
                    // The push grows with the slope: 0.25 adds 0.25 × 256 = 64 times Gravity to
                    // dX.
                    G->dX += zbFloatMulInt(zbFloatMul(S, Gravity), 256);
                    G->State |= gstMoving;
                }
            }
        }
        G->Awake = true;
    }
}

void WakeHogsAndBarrelsSliding() {
    WakeHogsAndBarrels(true);
}

uint32_t CollectGearsInCircle(zbFloat X, zbFloat Y, TGearType Kind, int32_t Radius) {
    GearsInCircle.clear();
    // The square is taken unsigned because signed overflow would be undefined behaviour.
    const zbFloat R2 =
        zbFloatFromInt(static_cast<int32_t>(static_cast<uint32_t>(Radius) * static_cast<uint32_t>(Radius)));
    const zbFloat W = zbFloatFromInt(RightX - LeftX);
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType != Kind) continue;
        const zbFloat DY = Y - G->Y;
        const zbFloat DX = X - G->X;
        // On a wrapping world the distance is also tried one play width each way: with a width of
        // 4000, X = 10 and a gear at 3990 give -3980, then 20 after adding W. The tests are joined
        // by "or", so a gear is collected once at most.
        if (InCircle(DX, DY, R2) || (WorldEdge == weWrap && (InCircle(DX - W, DY, R2) || InCircle(DX + W, DY, R2))))
            GearsInCircle.push_back(G);
    }
    return static_cast<uint32_t>(GearsInCircle.size());
}

PGear MaybeDropCrate() {
    // A scheme's negative frequency counts as no crates, like 0.
    if (HogPlacementPhase || KingPlacementPhase || CaseFreq <= 0) return nullptr;
    // The crate limit is tested first, so a full map makes no draw. Otherwise a crate comes when
    // the draw is 0: one time in five for CaseFreq 5.
    if (CountGearsOfKind(gtCase) >= MaxCaseDrops || RandomBelow(static_cast<uint32_t>(CaseFreq)) != 0) return nullptr;

    SetCameraTarget(nullptr);
    uint64_t W = 0, U = 0;
    for (int t = 0; t < amCount; ++t) (IsUtility(static_cast<TAmmoType>(t)) ? U : W) += AmmoProps[t].Probability;
    // These defaults hold when all weights are 0: R < H is then true and the crate is a health
    // crate.
    uint64_t R = 0, H = 1, A = W;
    const uint32_t WeightBound = static_cast<uint32_t>(std::min<uint64_t>(W + U, UINT32_MAX));
    if (W + U != 0) {
        // With invulnerable hedgehogs H is 0, so no health crate can come and R is drawn straight
        // over the weapon and utility weights.
        if ((GameFlags & gfInvulnerable) != 0) {
            R = RandomBelow(WeightBound);
            H = 0;
        } else {
            H = static_cast<uint64_t>(std::clamp<int64_t>(int64_t{HealthCaseProb} * 100, 0, 10000));
            R = RandomBelow(10000);
            // Shares what health leaves over between the two groups. HealthCaseProb 35 with W =
            // 300 and U = 100 gives H = 3500 and A = 6500 × 300 / 400 = 4875: R below 3500 is
            // health, below 8375 a weapon, the rest a utility.
            A = (10000 - H) * W / (W + U);
        }
    }
    PGear Crate = nullptr;
    if (R < H) {
        Crate = NewCrate(CrateHealth, eidNewHealthPack);
        Crate->ShowHealth = true;
        Crate->Health = HealthCaseAmount;
        Crate->Radius = 14;
    } else if (R < A + H) {
        if (W > 0) Crate = NewCrate(CrateAmmo, eidNewAmmoPack, W);
    } else if (U > 0) {
        Crate = NewCrate(CrateUtility, eidNewUtilityPack, U);
    }
    if (Crate == nullptr) return nullptr;
    SetCameraTarget(Crate);
    FindPlace(Crate, true, 0, LAND_WIDTH, false);
    PlayCrateDropVoice(CameraTargetGear);
    // Read from the camera target and not from Crate: DeleteGear clears the target with its gear,
    // so a crate removed for want of a place comes back as null and not as a dangling pointer.
    return CameraTargetGear;
}

void PlayCrateDropVoice(PGear Crate) {
    if (Crate == nullptr) return;
    PGear Nearest = nullptr;
    uint32_t Best = 0;
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType != gtHedgehog) continue;
        // Only the horizontal distance counts, in whole pixels.
        const uint32_t D = zbFloatAbs(G->X - Crate->X).IntPart;
        if (Nearest == nullptr || D < Best) {
            Nearest = G;
            Best = D;
        }
    }
    // Within 130 pixels the nearest hedgehog's team speaks two times in three; otherwise the
    // active team does.
    if (Nearest != nullptr && Nearest->Hedgehog != nullptr && Best <= 130 && CosmeticRandom(3) != 0) {
        const PTeam Team = Nearest->Hedgehog->Team;
        QueueVoice(sndThisOneIsMine, Team != nullptr ? Team->Voicepack : nullptr);
    } else {
        QueueVoice(sndReinforce, ActiveTeam != nullptr ? ActiveTeam->Voicepack : nullptr);
    }
}

TAmmoType PickRandomWeaponKind(PHedgehog /*Hedgehog*/) {
    // amCount is no real kind, so as Skip it leaves nothing out.
    return PickWeighted(false, amCount);
}

TAmmoType PickRandomUtilityKind(PHedgehog Hedgehog) {
    // A team of one hedgehog is not offered amSwitch.
    const bool Alone = Hedgehog != nullptr && Hedgehog->Team != nullptr && Hedgehog->Team->HedgehogCount <= 1;
    return PickWeighted(true, Alone ? amSwitch : amCount);
}
