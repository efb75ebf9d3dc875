// World edges: wrapping, bouncing, sea and sky at the two vertical edges of the play area.
#include "world/world_edges.h"

#include "core/effects.h"
#include "core/images.h"
#include "core/random.h"
#include "core/sounds.h"
#include "terrain/land.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

constexpr uint64_t BounceEffectSpeed = 4294967;  // 0.001

// A target point may be far off (or unset), so its shifted copies are worked out in 64 bits.
zbFloat FromInt64(int64_t I) {
    const uint64_t Magnitude = static_cast<uint64_t>(I < 0 ? -I : I);
    return zbFloatRaw(Magnitude << 32, I < 0);
}

}  // namespace

bool ApplyWorldEdge(PGear Gear) {
    if (WorldEdge == weNone) return false;
    const int32_t X = zbFloatRound(Gear->X);
    // A gear made beyond a bouncing wall is let in, and held like any other once its circle is
    // wholly inside (only a gear inside can have its circle inside, so this comes first).
    if (WorldEdge == weBounce && (Gear->State & gstBeyondEdge) != 0 && int64_t(X) - Gear->Radius >= LeftX &&
        int64_t(X) + Gear->Radius <= RightX)
        Gear->State &= ~gstBeyondEdge;
    if (LeftX <= X && X <= RightX) return false;
    const int32_t Width = RightX - LeftX;
    switch (WorldEdge) {
        case weWrap:
            if (X < LeftX)
                Gear->X = Gear->X + zbFloatFromInt(Width);
            else
                Gear->X = Gear->X - zbFloatFromInt(Width);
            return true;
        case weBounce: {
            const int64_t R = Gear->Radius;
            const bool Hog = Gear->GearType == gtHedgehog;
            const bool Beyond = (Gear->State & gstBeyondEdge) != 0;
            bool Bounced = false;
            if (int64_t(X) - R < LeftX && ((Gear->dX.IsNeg && !zbFloatIsZero(Gear->dX)) || Hog)) {
                if (!Beyond) Gear->X = zbFloatFromInt(LeftX + Gear->Radius);
                Gear->dX.IsNeg = false;
                Bounced = true;
            } else if (int64_t(X) + R > RightX && ((!Gear->dX.IsNeg && !zbFloatIsZero(Gear->dX)) || Hog)) {
                if (!Beyond) Gear->X = zbFloatFromInt(RightX - Gear->Radius);
                Gear->dX.IsNeg = true;
                Bounced = true;
            }
            if (!Bounced) return false;
            if (Gear->dX.Magnitude > BounceEffectSpeed) EdgeBounceEffect(Gear);
            return true;
        }
        default:
            return true;  // sea and sky: the caller lets the gear drown or fly away
    }
}

bool WrapTargetToNearest(PGear Gear) {
    // A gear without a target keeps the "no target" mark.
    if (WorldEdge != weWrap || Gear->Target.X == AimNone) return false;
    const int64_t T = Gear->Target.X;
    const int64_t Width = int64_t(RightX) - LeftX;
    const zbFloat Here = zbFloatAbs(Gear->X - FromInt64(T));
    const zbFloat Plus = zbFloatAbs(Gear->X - FromInt64(T + Width));
    const zbFloat Minus = zbFloatAbs(Gear->X - FromInt64(T - Width));
    if (Minus < Here && Minus < Plus) {
        Gear->Target.X = static_cast<int32_t>(T - Width);
        return true;
    }
    if (Plus < Here && Plus < Minus) {
        Gear->Target.X = static_cast<int32_t>(T + Width);
        return true;
    }
    return false;
}

void EdgeBounceEffect(PGear Gear) {
    const zbFloat S = zbFloatAbs(Gear->dX) + Gear->Mass * zbFloatAbs(Gear->dY);
    SpawnEdgeBounceRing(Gear, static_cast<float>(zbFloatToDouble(S) / 1.5));
}

void SpawnEdgeBounceRing(PGear Gear, float Strength) {
    if (Gear->Mass < zb_0_01 || Gear->Radius < 2) return;
    const PVisualGear Ring = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtStraightShot, 0, false, 1);
    if (Ring != nullptr) {
        Ring->Rotation = static_cast<double>(CosmeticRandom(360));
        Ring->dX = 0;
        Ring->dY = 0;
        Ring->FrameTicks = 200;
        Ring->State = sprBoing;
        Ring->Scale = Strength;
    }
    PlaySfx(sndMelonImpact, true);
}

bool GearFacesLeft(PGear Gear) {
    if (ActiveWeaponGear != nullptr && ActiveWeaponGear->GearType == gtParachute) return ActiveWeaponGear->Tag == -1;
    if ((Gear->State & gstHHHJump) != 0 && Gear->Hedgehog != nullptr && Gear->Hedgehog->Effects[heArtillery] == 0)
        return !Gear->dX.IsNeg;
    return Gear->dX.IsNeg;
}

bool IsHogLocal(PHedgehog Hedgehog) {
    const PTeam Team = Hedgehog->Team;
    if (Team != nullptr && !Team->RemoteDriven && Hedgehog->BotLevel == 0) return true;
    return (Team != nullptr && Team->Clan != nullptr && Team->Clan->HasLocalTeam) || RunMode == rmDemo;
}
