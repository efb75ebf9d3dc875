// Gear proximity and movement helpers. Every position and speed change here is zbFloat
// arithmetic in a fixed order, since gear steps and replays depend on the exact bits.
#include "world/gear_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/random.h"
#include "core/sounds.h"
#include "terrain/land.h"
#include "terrain/land_paint.h"
#include "world/explosions.h"
#include "world/land_collision.h"
#include "world/teams.h"

// Finds gears near a point, tests and walks gears against the land, and applies the hits of
// pellets, bullets, melee weapons and flames. The three public shove functions differ only in how
// they collect touched gears; ShoveGearsInList then does the work for all of them. A hit follows
// one path: filter by kind and earlier hits, scale and inflict damage, set a new speed, then take
// the gear out of the collision table and wake it. Randomness for looks comes from CosmeticRandom
// alone, so effects do not touch the game's own numbers.
bool SuddenDeathAmmoRules = false;

namespace {

// Built at compile time and indexed by gear kind; a kind that is not listed reads false.
constexpr std::array<bool, gtCount> KindTable(std::initializer_list<TGearType> Kinds) {
    std::array<bool, gtCount> Table{};
    for (const TGearType Kind : Kinds) Table[Kind] = true;
    return Table;
}
// Gears a melee or bullet hit hurts and pushes.
constexpr std::array<bool, gtCount> ShovableKinds =
    KindTable({gtHedgehog, gtMine, gtCase, gtAirMine, gtExplosives, gtTarget, gtSMine, gtKnife});
// The same plus graves, which a pellet only lifts.
constexpr std::array<bool, gtCount> PelletKinds =
    KindTable({gtHedgehog, gtMine, gtCase, gtAirMine, gtExplosives, gtTarget, gtSMine, gtKnife, gtGrave});
// Attacks that hit each gear once, remembered by the attack's mark.
constexpr std::array<bool, gtCount> SingleHitAmmo =
    KindTable({gtDEagleShot, gtShover, gtFirePunch, gtWhip, gtKamikaze, gtSniperRifleShot, gtMinigunBullet});
// Decides both how the shooter is recognised and whether a hit shows the bullet effect.
constexpr std::array<bool, gtCount> BulletAmmo = KindTable({gtDEagleShot, gtSniperRifleShot, gtMinigunBullet});

constexpr int32_t PelletRadius = 22;
constexpr zbFloat PelletLift = zbFloatRaw(0x1999999A, true);  // -0.1

// Never 0: a speed of zero without the sign bit counts as right or down.
int32_t SignOf(zbFloat V) {
    return V.IsNeg ? -1 : 1;
}

bool HogEffect(PGear Gear, THogEffect Effect) {
    return Gear->GearType == gtHedgehog && Gear->Hedgehog != nullptr && Gear->Hedgehog->Effects[Effect] != 0;
}

// Inside the ellipse: a Manhattan pretest against 1.5 times the larger radius, then the ellipse.
bool NearPoint(zbFloat D, zbFloat DY, uint64_t Quick, int32_t RX2, int32_t RY2) {
    // Can't reject a point inside the ellipse, where the sum is at most about 1.42 times the
    // larger radius, and it keeps the squares below small. With both radii 0 Quick is 0 and
    // nothing is near.
    if (D.Magnitude + DY.Magnitude >= Quick) return false;
    return !(zbFloatDivInt(zbFloatSquare(DY), RY2) + zbFloatDivInt(zbFloatSquare(D), RX2) > zb_1);
}

// The squared radius as a 32-bit product; a radius of 0 divides as 1.
int32_t RadiusSquared(int32_t R) {
    // Multiplied unsigned, because a large radius would otherwise overflow a signed product, which
    // is undefined.
    const int32_t S = static_cast<int32_t>(static_cast<uint32_t>(R) * static_cast<uint32_t>(R));
    return S == 0 ? 1 : S;
}

// Replaces the gear's speed instead of adding to it. Power 100 with a fraction of 0.01 gives the
// ammo's own speed, and 0.005 gives half of it.
void PushGear(PGear G, PGear Ammo, int32_t Power, zbFloat Fraction) {
    G->dX = zbFloatMul(zbFloatMulInt(Ammo->dX, Power), Fraction);
    G->dY = zbFloatMul(zbFloatMulInt(Ammo->dY, Power), Fraction);
}

// The star sparks of a knife hit, between the touch point and the gear; a look only.
void KnifeSparks(int32_t Dmg, int32_t PX, int32_t PY, PGear G) {
    // Damage 3 gives 1 star, 12 gives 2 and 30 is held at 3.
    const int32_t N = std::clamp(Dmg / 5, 1, 3);
    const int32_t MX = (PX + zbFloatRound(G->X)) / 2, MY = (PY + zbFloatRound(G->Y)) / 2;
    for (int32_t i = 0; i < N; ++i) {
        const PVisualGear Star = AddVisualGear(MX, MY, vgtStraightShot);
        if (Star == nullptr) continue;
        Star->Tint = 0xFFCC00FF;
        Star->Rotation = CosmeticRandom(360);
        Star->dX = CosmeticRandom(100) * 0.000495 * (CosmeticRandom(2) == 0 ? -1 : 1);
        Star->dY = CosmeticRandom(100) * 0.000495 * (CosmeticRandom(2) == 0 ? -1 : 1);
        Star->FrameTicks = 600 + CosmeticRandom(200);
    }
}

}  // namespace

// Null for a gear without a hedgehog and for one whose hedgehog no longer has a gear.
PGear OwnerGear(PGear Gear) {
    return Gear->Hedgehog != nullptr ? Gear->Hedgehog->Gear : nullptr;
}

// Returns the first match, not the nearest: by team and slot for hedgehogs, by list order for
// other kinds. Callers must not read the result as the closest gear.
PGear FindNearbyGearOfKind(TGearType Kind, zbFloat X, zbFloat Y, int32_t RadiusX, int32_t RadiusY, PGear Except) {
    const uint64_t M = static_cast<uint32_t>(std::max(RadiusX, RadiusY));
    // One and a half times M in raw 32.32 form: a radius of 60 gives 90.
    const uint64_t Quick = (M << 32) + (M << 31);
    const zbFloat W = zbFloatFromInt(RightX - LeftX);
    const int32_t RX2 = RadiusSquared(RadiusX), RY2 = RadiusSquared(RadiusY);
    auto Near = [&](PGear G) {
        if (G == Except) return false;
        const zbFloat DX = X - G->X, DY = Y - G->Y;
        if (NearPoint(DX, DY, Quick, RX2, RY2)) return true;
        // Across a wrapping edge the gear is also tried one world width to either side. In a world
        // from 0 to 4000, a point at 3990 and a gear at 10 differ by 3980, and less 4000 that is
        // -20.
        return WorldEdge == weWrap &&
               (NearPoint(DX - W, DY, Quick, RX2, RY2) || NearPoint(DX + W, DY, Quick, RX2, RY2));
    };
    if (Kind == gtHedgehog) {
        for (int32_t t = 0; t < TeamsCount && t < MaxTeams; ++t) {
            const PTeam Team = TeamSlots[t];
            // Teams without health are passed over whole, so their hedgehogs are not found even if
            // a gear is left.
            if (Team == nullptr || Team->TotalHealth <= 0) continue;
            for (const THedgehog& Hog : Team->Hedgehogs)
                if (Hog.Gear != nullptr && Near(Hog.Gear)) return Hog.Gear;
        }
        return nullptr;
    }
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (G->GearType == Kind && Near(G)) return G;
    return nullptr;
}

PGear FindGearOfKindNearPoint(TGearType Kind, zbFloat X, zbFloat Y, int32_t RadiusX, int32_t RadiusY) {
    return FindNearbyGearOfKind(Kind, X, Y, RadiusX, RadiusY, nullptr);
}

// Passes Gear as the exception, as it would otherwise find itself at distance 0.
PGear FindGearOfKindNear(PGear Gear, TGearType Kind, int32_t RadiusX, int32_t RadiusY) {
    return FindNearbyGearOfKind(Kind, Gear->X, Gear->Y, RadiusX, RadiusY, Gear);
}

// Looks only in the direction of travel on each axis, so land behind or above a falling gear does
// not set the flag. The flag is cleared when nothing is touched, which makes it valid only for the
// current position and speed.
void MarkLandContact(PGear Gear) {
    if (LandContactX(Gear, SignOf(Gear->dX)) != 0 || LandContactY(Gear, SignOf(Gear->dY)) != 0)
        Gear->State |= gstCollision;
    else
        Gear->State &= ~gstCollision;
}

void MarkSolidLandContact(PGear Gear) {
    if (SolidLandContactX(Gear, SignOf(Gear->dX)) != 0 || SolidLandContactY(Gear, SignOf(Gear->dY)) != 0)
        Gear->State |= gstCollision;
    else
        Gear->State &= ~gstCollision;
}

bool WalkStepOverTerrain(PGear Gear) {
    return WalkStepOverTerrain(Gear, LandCollision);
}

// Moves one pixel in the direction of dX, whatever its size, climbing or descending as needed.
// True means the gear moved sideways; even a blocked gear still goes through the descent below.
bool WalkStepOverTerrain(PGear Gear, const TCollisionArray& Land) {
    const int32_t Dir = SignOf(Gear->dX);
    bool Blocked = LandContactX(Gear, Dir, Land) != 0;
    if (Blocked) {
        const zbFloat StartY = Gear->Y;
        // Lifts a pixel at a time, up to 6, until the way is free, so a ledge of 3 costs three
        // lifts. A ceiling ends the climb early.
        for (int32_t Lift = 0; Lift < 6 && Blocked; ++Lift) {
            if (LandContactY(Gear, -1, Land) != 0) break;
            Gear->Y -= zb_1;
            Blocked = LandContactX(Gear, Dir, Land) != 0;
        }
        // A failed climb is undone, or the gear would creep up the wall.
        if (Blocked) Gear->Y = StartY;
    }
    bool Moved = false;
    if (!Blocked) {
        Gear->X += zbFloatFromInt(Dir);
        Moved = true;
    }
    int32_t Down = 0;
    // Follows a downward slope by up to 6 pixels, so that walking downhill is not taken for
    // falling.
    while (Down < 6 && LandContactY(Gear, 1, Land) == 0) {
        Gear->Y += zb_1;
        ++Down;
    }
    // No ground even six pixels down means a drop: the descent is taken back and the gear starts
    // falling from its walking height with no vertical speed. If ground is met exactly at 6, the
    // gear stays down there.
    if (Down == 6 && LandContactY(Gear, 1, Land) == 0) {
        Gear->Y -= zb_6;
        Gear->dY = zb_0;
        Gear->State |= gstMoving;
    }
    return Moved;
}

void ShotgunPelletImpact(PGear Gear) {
    Gear->Radius = PelletRadius;
    for (PGear T = GearListHead; T != nullptr; T = T->Next) {
        if (!PelletKinds[T->GearType]) continue;
        const int64_t R = int64_t{PelletRadius} + T->Radius;
        const zbFloat DX = Gear->X - T->X, DY = Gear->Y - T->Y;
        int32_t Dmg = 0;
        if (static_cast<int64_t>((zbFloatAbs(DX) + zbFloatAbs(DY)).IntPart) < R) {
            // Damage falls with distance: against a gear of radius 10, R is 32, so a distance of
            // 20 gives 12 before scaling, with BlastRadius as the upper limit.
            const int64_t Dist = VectorLength(DX, DY).IntPart;
            Dmg = ScaleDamage(static_cast<int32_t>(std::min<int64_t>(R - Dist, Gear->BlastRadius)), T);
        }
        if (Dmg <= 0) continue;
        if (T->GearType == gtGrave) {
            T->dY = PelletLift;
            T->Awake = true;
            continue;
        }
        // Invulnerability stops only the damage; the push below still applies.
        if (HogEffect(T, heInvulnerable))
            T->State |= gstWinner;
        else
            InflictDamage(T, Gear->Hedgehog, static_cast<uint32_t>(Dmg), dkShot);
        // The gear is about to move, so its circle must not stay behind at the old spot for others
        // to touch.
        RemoveCollisionCircle(T);
        // The added 0.01 in the pellet's horizontal direction makes sure even a weak hit moves the
        // gear sideways.
        T->dX += zbFloatMul(zbFloatMulInt(Gear->dX, Dmg), zb_0_01) + zbFloatRaw(zb_0_01.Magnitude, Gear->dX.IsNeg);
        T->dY += zbFloatMul(zbFloatMulInt(Gear->dY, Dmg), zb_0_01);
        T->State |= gstMoving;
        if (T->GearType == gtKnife) T->State &= ~gstCollision;
        T->Awake = true;
        SetCameraTarget(T);
        if (T->GearType == gtAirMine) {
            T->Tag = 1;
            T->FlightTime = 5000;
        }
    }
    // Cut after the loop, so every gear has been hit and set moving before the ground changes.
    if ((GameFlags & gfSolidLand) == 0) CarveExplosionHole(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), PelletRadius);
}

bool ClanHasOtherLivingHog(PGear Gear) {
    const PHedgehog Hog = Gear != nullptr ? Gear->Hedgehog : nullptr;
    // Kings get false whatever their clan looks like, and so does everyone under
    // SuddenDeathAmmoRules.
    if (Hog == nullptr || Hog->IsKing || SuddenDeathAmmoRules) return false;
    if (Hog->Team == nullptr || Hog->Team->Clan == nullptr) return false;
    const TClan& Clan = *Hog->Team->Clan;
    uint32_t Living = 0;
    for (uint32_t t = 0; t < Clan.TeamCount && t < Clan.Teams.size(); ++t) {
        const PTeam Team = Clan.Teams[t];
        if (Team == nullptr) continue;
        for (uint32_t i = 0; i < Team->HedgehogCount && i < Team->Hedgehogs.size(); ++i) {
            const PGear G = Team->Hedgehogs[i].Gear;
            // Lethal damage not yet settled counts as death: 30 damage on 30 health is not living.
            if (G != nullptr && (G->State & gstDrowning) == 0 && G->Damage < G->Health) ++Living;
        }
    }
    // The count includes the asking hedgehog itself, hence more than one.
    return Living > 1;
}

// Bullets know their shooter by uid (in Pos), the melee weapons by the gear itself.
static bool IsShooter(PGear Ammo, PGear G) {
    // A Pos of 0 names no shooter, so nobody is spared.
    if (BulletAmmo[Ammo->GearType]) return Ammo->Pos != 0 && G->Uid == Ammo->Pos;
    return G == Ammo->ExtraData;
}

void ShoveGearsInList(PGear Ammo, int32_t Damage, int32_t Power, TGearTouchList& List) {
    // A hedgehog hanging on a rope, jetpack or birdy has no circle in the table, so the touch
    // queries miss it; it is added when the ammo is close.
    if (ActiveWeaponGear != nullptr && CurrentHedgehog != nullptr && CurrentHedgehog->Gear != nullptr &&
        (ActiveWeaponGear->GearType == gtRope || ActiveWeaponGear->GearType == gtJetpack ||
         ActiveWeaponGear->GearType == gtBirdy)) {
        const PGear Hog = CurrentHedgehog->Gear;
        // An index of -1 means the hedgehog is not in the collision table, so the query can't have
        // listed it already. A full list takes no more.
        if (Hog->CollisionIndex == -1 && List.Count < MaxTouchingGears) {
            const int64_t DX = int64_t{zbFloatRound(Ammo->X)} - zbFloatRound(Hog->X);
            const int64_t DY = int64_t{zbFloatRound(Ammo->Y)} - zbFloatRound(Hog->Y);
            const int64_t Reach = int64_t{Ammo->Radius} + 9;
            // Compared as squares in 64 bits, so no root is needed and distant gears do not
            // overflow. With an ammo radius of 10 the reach is 19: offsets of 15 and 11 give 346,
            // within 361.
            if (DX * DX + DY * DY <= Reach * Reach) {
                List.Gears[List.Count] = Hog;
                List.X[List.Count] = zbFloatRound(Hog->X);
                List.Y[List.Count] = zbFloatRound(Hog->Y);
                ++List.Count;
            }
        }
    }
    const TGearType AmmoKind = Ammo->GearType;
    // A flame is spent by touching anything in the list, even a gear that the loop below then
    // skips.
    if (AmmoKind == gtFlame && List.Count > 0) Ammo->Health = 0;

    // Walks from the last entry to the first, so a hanging hedgehog added above is handled first;
    // the order decides which gear stops a drill.
    for (uint32_t i = List.Count; i-- > 0;) {
        const PGear G = List.Gears[i];
        if (G == nullptr) continue;
        const int32_t PX = List.X[i], PY = List.Y[i];
        // The shooter is tested first and so never marked. MarkGearHitBy returning false means
        // this attack already hit the gear, which keeps a swing lasting many ticks from hurting it
        // on each one.
        if (SingleHitAmmo[AmmoKind] &&
            (IsShooter(Ammo, G) || !MarkGearHitBy(G, static_cast<int32_t>(Ammo->AuxCounter))))
            continue;
        const bool IsHog = G->GearType == gtHedgehog && G->Hedgehog != nullptr;
        // Heat thaws in steps of 10000 but not below 255: 50000 becomes 40000 and 8000 becomes
        // 255. It comes before the gstNoDamage test, so it works on those hedgehogs too.
        if ((AmmoKind == gtFlame || AmmoKind == gtBlowTorch) && IsHog && G->Hedgehog->Effects[heFrozen] > 255)
            G->Hedgehog->Effects[heFrozen] = std::max(G->Hedgehog->Effects[heFrozen] - 10000, 255);
        const int32_t Dmg = ScaleDamage(Damage, G);
        if ((G->State & gstNoDamage) != 0) continue;
        if (G->GearType == gtHedgehog && AmmoKind == gtShover && (Ammo->State & gsttmpFlag) != 0) G->FlightTime = 1;
        if (!ShovableKinds[G->GearType]) continue;
        if ((AmmoKind == gtFirePunch || AmmoKind == gtKamikaze) && G->GearType != gtSMine) PlaySfx(sndFirePunchHit);
        if (BulletAmmo[AmmoKind]) {
            const PVisualGear Hit = AddVisualGear(PX, PY, vgtBulletHit);
            if (Hit != nullptr)
                Hit->Rotation =
                    std::atan2(-zbFloatToDouble(Ammo->dX), zbFloatToDouble(Ammo->dY)) * 180.0 / 3.14159265358979323846;
        }
        // A drill neither hurts nor pushes here: its timer is run out at the first gear that
        // passes the filters, and the rest are left alone.
        if (AmmoKind == gtDrill) {
            Ammo->Timer = 0;
            return;
        }
        if (HogEffect(G, heInvulnerable)) {
            G->State |= gstWinner;
        } else {
            if (AmmoKind == gtKnife && Dmg > 0) KnifeSparks(Dmg, PX, PY, G);
            // Held at 0 because a negative value would turn into a huge unsigned one.
            InflictDamage(G, Ammo->Hedgehog, static_cast<uint32_t>(std::max(Dmg, 0)), dkShove);
            if (G->GearType == gtAirMine) {
                G->Tag = 1;
                G->FlightTime = 5000;
            }
        }
        if (G->GearType == gtExplosives && AmmoKind == gtBlowTorch) {
            if (Ammo->Hedgehog != nullptr && Ammo->Hedgehog->Gear != nullptr)
                Ammo->Hedgehog->Gear->State &= ~gstNotKickable;
            // Comes on top of the damage above: a scaled 2 adds another 200. The 64-bit product is
            // clamped to fit the unsigned parameter.
            const int64_t Heavy = std::clamp<int64_t>(int64_t{Dmg} * 100, 0, UINT32_MAX);
            InflictDamage(G, Ammo->Hedgehog, static_cast<uint32_t>(Heavy), dkExplosion);
        }
        if (IsHog && (G->Hedgehog->IsKing || G->Hedgehog->Effects[heFrozen] > 0))
            PushGear(G, Ammo, Power, zb_0_005);
        else if (Power != 0 && (AmmoKind != gtFlame || G->GearType == gtHedgehog))
            PushGear(G, Ammo, Power, zb_0_01);
        // A gear left without speed keeps its circle and is not woken.
        if (!zbFloatIsZero(G->dX) || !zbFloatIsZero(G->dY)) {
            G->Awake = true;
            RemoveCollisionCircle(G);
            G->State |= gstMoving;
            if (G->GearType == gtKnife) G->State &= ~gstCollision;
            const int32_t Dir = SignOf(G->dX);
            if (LandContactX(G, Dir) != 0)
                for (int32_t S = 3; S >= 1; --S)
                    if (LandContactXShifted(G, zb_0, -S, Dir, true) == 0 && LandContactY(G, -1) == 0) G->Y -= zb_1;
        }
        // A flame with gsttmpFlag set does not pull the camera to what it burns.
        if (!(AmmoKind == gtFlame && (Ammo->State & gsttmpFlag) != 0)) SetCameraTarget(G);
    }
}

void ShoveTouchingGears(PGear Ammo, int32_t Damage, int32_t Power) {
    // The query's list is handed over by reference, and ShoveGearsInList may append the hanging
    // hedgehog to it.
    ShoveGearsInList(Ammo, Damage, Power, *GearsTouching(Ammo));
}

void ShoveGearsAlongLine(PGear Ammo, int32_t Damage, int32_t Power, zbFloat X, zbFloat Y, zbFloat dX, zbFloat dY) {
    ShoveGearsInList(Ammo, Damage, Power, *GearsAlongSegment(Ammo, X, Y, dX, dY));
}

void ShoveCollectedGears(PGear Ammo, int32_t Damage, int32_t Power) {
    ShoveGearsInList(Ammo, Damage, Power, *CollectedGearsTouching(Ammo));
}
