// The portal gun's gear through its three stages (shot, flying ball, placed portal) and the
// transfer pass between two linked portals. The transfer is zbFloat arithmetic in a fixed order:
// where a gear comes out must be the same bit for bit on every machine.
#include "gears/portal.h"

#include <algorithm>
#include <cmath>

#include "core/effects.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "gears/bullets.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/land_collision.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int32_t MinPortalSlope = 12;
constexpr uint32_t ShowTimerBelow = 10000;
// A gear carried more often than this since the last shot stays where it is (a cake once).
constexpr uint32_t MaxCarries = 32;
constexpr uint32_t CakeCarried = 33;
constexpr zbFloat SlowLoopSpeed = zb_0_08;
constexpr zbFloat CakeExitGap = zb_0_7;
constexpr zbFloat ExitGapFactor = zb_1_5;
constexpr int32_t BulletPlaneDistance = 3;

bool IsColorOne(PGear Portal) {
    return (Portal->Tag & 2) != 0;
}

bool IsPlaced(PGear Portal) {
    return (Portal->Tag & 1) != 0;
}

// With nobody on turn (a script's portal) the portal counts as another team's and goes.
bool OwnerTeamOnTurn(PGear Gear) {
    return CurrentHedgehog != nullptr && Gear->Hedgehog != nullptr && Gear->Hedgehog->Team == CurrentHedgehog->Team;
}

// The portal gun's own entry, when the current hedgehog holds the gun.
TAmmo* HeldPortalGunEntry() {
    if (CurrentHedgehog == nullptr || CurrentHedgehog->CurAmmoType != amPortalGun) return nullptr;
    return SelectedAmmoEntry(*CurrentHedgehog);
}

bool IsBullet(TGearType Kind) {
    return Kind == gtShotgunShot || Kind == gtDEagleShot || Kind == gtSniperRifleShot || Kind == gtSineGunShot ||
           Kind == gtMinigunBullet;
}

bool NeverCarried(TGearType Kind) {
    return Kind == gtRope || Kind == gtAirAttack || Kind == gtPortal || Kind == gtIceGun;
}

// The portal's normal: its direction turned a quarter, the turn's sense set by its facing.
void PortalNormal(PGear Portal, zbFloat& NX, zbFloat& NY) {
    NX = Portal->dY;
    NY = Portal->dX;
    if (Portal->Elasticity.IsNeg)
        NX.IsNeg = !NX.IsNeg;
    else
        NY.IsNeg = !NY.IsNeg;
}

// Whether the gear finds no solid land at the exit; checked with a shrunken circle, then with a
// half-size one pulled back against its direction of travel.
bool ExitIsFree(PGear G) {
    const int32_t sx = G->dX.IsNeg ? -1 : 1, sy = G->dY.IsNeg ? -1 : 1;
    const int32_t R0 = G->Radius;
    if (G->Radius > 1) --G->Radius;
    bool Blocked = SolidLandContactY(G, sy) != 0 || SolidLandContactX(G, sx) != 0;
    if (!Blocked) {
        G->Radius = 1 + R0 / 2;
        const int32_t q = R0 / 4;
        Blocked = LandContactYShifted(G, 0, -sy * q, sy, false) != 0 ||
                  LandContactXShifted(G, zbFloatFromInt(-sx * q), 0, sx, false) != 0;
    }
    G->Radius = R0;
    return !Blocked;
}

void WakeForNewLink() {
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if (G->GearType == gtAirAttack || G->GearType == gtPortal || G->GearType == gtSMine || G->GearType == gtKnife)
            continue;
        if (G->Hedgehog == CurrentHedgehog && (G->Message & gmAllStoppable) != 0) continue;
        G->Awake = true;
        if (G->dY.Magnitude == 0) G->dY.IsNeg = false;
        G->State |= gstMoving;
        RemoveCollisionCircle(G);
    }
}

// One gear through the portal; false when it is not carried (it is then left as it was).
bool CarryGear(PGear P, PGear Q, PGear G, zbFloat nx, zbFloat ny, zbFloat mx, zbFloat my) {
    if (NeverCarried(G->GearType) || G->TeleportCount > MaxCarries || G->Radius > P->Radius) return false;
    const zbFloat r = zbFloatFromInt(G->Radius + P->Radius);
    if (G->X < P->X - r || G->X > P->X + r || G->Y < P->Y - r || G->Y > P->Y + r) return false;

    const bool Cake = G->GearType == gtCake, Bullet = IsBullet(G->GearType);
    const bool Moving = G->dX.Magnitude != 0 || G->dY.Magnitude != 0 || (G->State & gstMoving) == 0;
    zbFloat ox, oy;
    if (Moving) {
        ox = G->dX;
        oy = G->dY;
    } else {
        if (P->Y < G->Y) return false;  // a still gear only drops in from above or level
        ox = P->X - G->X;
        oy = P->Y - G->Y;
    }
    const zbFloat Towards = Cake ? (ox * (G->X - P->X)) + (oy * (G->Y - P->Y)) : (ox * P->dX) + (oy * P->dY);
    if (!Towards.IsNeg) return false;

    const zbFloat rg = zbFloatFromInt(G->Radius);
    if (!Cake && !Bullet) {
        zbFloat cx, cy;
        if (Moving) {
            zbFloat s = VectorLength(G->dX, G->dY);
            if (s.Magnitude == 0) return false;
            s = rg / s;
            cx = G->X + s * G->dX;
            cy = G->Y + s * G->dY;
        } else {
            cx = G->X;
            cy = G->Y + rg;
        }
        if (zbFloatRound(VectorLength(P->X - cx, P->Y - cy)) > P->Radius + 1) return false;
    }

    if (G->GearType == gtDEagleShot || G->GearType == gtSniperRifleShot || G->GearType == gtMinigunBullet) {
        BulletTrail(G, G->X, G->Y, G->FlightTime == 0);
        G->FlightTime = 1;
        // Forget the shooter: past a portal the bullet may hit it.
        G->ExtraData = nullptr;
        G->Pos = 0;
    }

    ox = G->X - P->X;
    oy = G->Y - P->Y;
    zbFloat poffs = (ox * P->dX) + (oy * P->dY);
    if (Bullet ? !(zbFloatAbs(poffs) < zbFloatFromInt(BulletPlaneDistance)) : poffs.IsNeg) return false;

    const int32_t R0 = G->Radius;
    const zbFloat KeptX = G->X, KeptY = G->Y, KeptDX = G->dX, KeptDY = G->dY;

    zbFloat noffs = (nx * ox) + (ny * oy);
    if (Bullet && zbFloatRound(zbFloatAbs(noffs)) >= P->Radius) return false;

    // Slow gears between two upward portals would bounce between them for ever.
    if (!Cake && !Bullet && P->dY.IsNeg && Q->dY.IsNeg && G->dX.Magnitude + G->dY.Magnitude < SlowLoopSpeed.Magnitude &&
        G->TeleportCount > 0)
        return false;

    zbFloat pspeed, nspeed;
    if (Moving) {
        pspeed = (P->dX * G->dX) + (P->dY * G->dY);
        nspeed = (nx * G->dX) + (ny * G->dY);
    } else {
        pspeed = zbFloatAbs(Gravity * oy);
        nspeed = zb_0;
    }

    G->dX = (zbFloatNeg(pspeed) * Q->dX) + (nspeed * mx);
    G->dY = (zbFloatNeg(pspeed) * Q->dY) + (nspeed * my);

    const zbFloat d = Cake ? rg - CakeExitGap : rg * ExitGapFactor;
    // A gear exactly on the portal's plane has no offset to scale from: its across offset is kept.
    if (nspeed.Magnitude != 0 && pspeed > zb_0 && poffs.Magnitude != 0)
        noffs = (noffs * (d / poffs)) * (nspeed / pspeed);
    poffs = d;

    if (!Bullet) {
        const zbFloat e = (zbFloatAbs(noffs) + rg) - zbFloatFromInt(P->Radius);
        if (e > zb_0) noffs = noffs - zbFloatRaw(e.Magnitude, noffs.IsNeg);
    }

    G->X = (Q->X + poffs * Q->dX) + noffs * mx;
    G->Y = (Q->Y + poffs * Q->dY) + noffs * my;
    if (!Moving && !Q->dY.IsNeg) G->dY = G->dY + zbFloatAbs(Gravity * (G->Y - Q->Y));

    if (!Cake && !Bullet && !ExitIsFree(G)) {
        G->Radius = R0;
        G->X = KeptX;
        G->Y = KeptY;
        G->dX = KeptDX;
        G->dY = KeptDY;
        return false;
    }
    return true;
}

void AfterCarry(PGear P, PGear G) {
    if (G->GearType == gtKamikaze) CollectGearsNear(G, 300);
    if (G->GearType == gtCake) {
        G->TeleportCount = CakeCarried;
    } else {
        ++G->TeleportCount;
        G->Awake = true;
        G->State = (G->State & ~gstHHHJump) | gstMoving;
    }

    const bool Still = G->dX.Magnitude == 0 && G->dY.Magnitude == 0;
    if (G->GearType == gtRCPlane) {
        // A plane with no speed left keeps its heading: a zero vector has no angle.
        if (!Still) G->AimAngle = static_cast<uint32_t>(AngleOfVector(G->dX, G->dY) % 4096 + 1024);
    } else if (ActiveWeaponGear != nullptr && ActiveWeaponGear->GearType == gtKamikaze &&
               G->Hedgehog == ActiveWeaponGear->Hedgehog) {
        G->AimAngle = static_cast<uint32_t>(2048 - AttackAngle(G->dX, G->dY));
        if (G->dX.IsNeg) G->AimAngle = 4096 - G->AimAngle;
    }

    if (CurrentHedgehog != nullptr && G == CurrentHedgehog->Gear && ActiveWeaponGear != nullptr &&
        ActiveWeaponGear->GearType == gtRope && ActiveWeaponGear->Elasticity.Magnitude != 0)
        ActiveWeaponGear->TeleportCount = 1;

    const bool Bullet = IsBullet(G->GearType);
    if (!Bullet && (G->State & gstInvisible) == 0 && G->GearType != gtFlake) SetCameraTarget(G);
    if (Bullet) {
        G->Elasticity = G->X;
        G->Friction = G->Y;
    }
    if (P->Health > 1) --P->Health;
}

}  // namespace

void ReloadPortalGun(PGear Portal, bool Destroy) {
    if (TAmmo* Gun = HeldPortalGunEntry(); Gun != nullptr) {
        if (!Destroy) Gun->Pos = IsColorOne(Portal) ? 0 : 1;
        Gun->Timer = 0;
    }
    if (Destroy) Portal->Timer = 0;
}

void SwitchPortalColor() {
    if (CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr) return;
    const PGear HH = CurrentHedgehog->Gear;
    if ((HH->State & gstHHDriven) == 0 || (HH->Message & gmSwitch) == 0) return;
    if (CurrentHedgehog->CurAmmoType != amPortalGun) return;
    PlaySfx(sndPortalSwitch);
    HH->Message &= ~gmSwitch;
    if (TAmmo* Gun = SelectedAmmoEntry(*CurrentHedgehog); Gun != nullptr) Gun->Pos = Gun->Pos == 0 ? 1 : 0;
}

void doStepPortal(PGear Gear) {
    AllGearsIdle = false;
    const PGear H = CurrentHedgehog != nullptr ? CurrentHedgehog->Gear : nullptr;
    const zbFloat len = VectorLength(Gear->dX, Gear->dY);
    // A ball with no speed (a script's) stays still rather than dividing by its zero length.
    if (len.Magnitude != 0) {
        const zbFloat HX = H != nullptr ? H->dX : zb_0, HY = H != nullptr ? H->dY : zb_0;
        const zbFloat c = (Gear->dX * HX) + (Gear->dY * HY);
        const zbFloat d = c / len;
        const zbFloat e = len * 2;
        const zbFloat s = (e + d) / len;
        Gear->dX = Gear->dX * s;
        Gear->dY = Gear->dY * s;
    }
    Gear->Partner = nullptr;
    PlaySfx(sndPortalShot);

    if (CurrentHedgehog != nullptr) {
        if (H != nullptr) {
            Gear->Elasticity.IsNeg = H->dX.IsNeg;
            if ((H->State & gstHHHJump) != 0 && CurrentHedgehog->Effects[heArtillery] == 0)
                Gear->Elasticity.IsNeg = !Gear->Elasticity.IsNeg;
        }
        if (TAmmo* Gun = HeldPortalGunEntry(); Gun != nullptr) Gun->Timer |= 2;
        for (PGear G = GearListHead; G != nullptr; G = G->Next) {
            if (G->GearType == gtPortal && G != Gear && G->Timer != 0 && G->Hedgehog == CurrentHedgehog) {
                if (IsColorOne(G) == IsColorOne(Gear)) {
                    G->Timer = 0;  // the older portal of this colour ends on its next step
                } else {
                    Gear->Partner = G;
                    G->Partner = Gear;
                    G->Health = Gear->Health;
                }
            }
            G->TeleportCount = 0;
        }
        if (Gear->Partner != nullptr) WakeForNewLink();
    }
    Gear->State = (Gear->State & ~gstCollision) | gstMoving;
    Gear->StepHandler = doStepPortalFlight;
}

void doStepPortalFlight(PGear Gear) {
    AllGearsIdle = false;
    SwitchPortalColor();
    MoveGearPixelByPixel(Gear, PortalFlightTest, true);
    if (Gear->Timer < 1 || !OwnerTeamOnTurn(Gear)) DeleteGear(Gear);
}

void PortalFlightTest(PGear Gear) {
    ApplyWorldEdge(Gear);
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if (IsLandCell(x, y) && LandCollision[y][x] > 255) {
        Gear->State = (Gear->State | gstCollision) & ~gstMoving;
        if ((LandCollision[y][x] & lfBouncy) != 0) {
            ReloadPortalGun(Gear, true);
            return;
        }
        int32_t tx = 0, ty = 0;
        if (!LandTangentAt(Gear, x, y, tx, ty, 255) || VectorLengthInt(tx, ty) < zbFloatFromInt(MinPortalSlope)) {
            ReloadPortalGun(Gear, true);
            return;
        }
        const zbFloat inv = zb_1 / VectorLengthInt(tx, ty);
        Gear->dX = inv * ty;
        Gear->dY = zbFloatNeg(inv) * tx;
        Gear->Rotation = std::atan2(-zbFloatToDouble(Gear->dY), zbFloatToDouble(Gear->dX)) * 180.0 / Pi;
        if (!Gear->dX.IsNeg) Gear->Rotation = 180.0 - Gear->Rotation;
        const PGear Partner = Gear->Partner;
        if (Partner != nullptr &&
            zbFloatRound(VectorLength(Gear->X - Partner->X, Gear->Y - Partner->Y)) < 2 * Gear->Radius) {
            ReloadPortalGun(Gear, true);
            return;
        }
        PlaySfx(sndPortalOpen);
        ReloadPortalGun(Gear, false);
        ++Gear->Tag;
        Gear->StepHandler = doStepPortalPlaced;
        return;
    }
    const int64_t W = std::max<int64_t>(LAND_WIDTH, 4096);
    if (PointInWater(x, y) || y < -W || x > 2 * W || x < -W) ReloadPortalGun(Gear, true);
}

void doStepPortalPlaced(PGear Gear) {
    SwitchPortalColor();
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    // A portal pushed off the land (a script's) has no land under it.
    const uint16_t Under = IsLandCell(x, y) ? LandCollision[y][x] : 0;
    if (Under <= 255 || (Under & lfBouncy) != 0 || Gear->Timer < 1 || !OwnerTeamOnTurn(Gear) || PointInWater(x, y)) {
        DeleteGear(Gear);
        return;
    }
    if (TurnTimeLeft == 0 || Gear->Health < 1) --Gear->Timer;
    if (Gear->Timer < ShowTimerBelow) Gear->ShowTimer = true;
    if (Gear->Partner == nullptr || !IsPlaced(Gear->Partner)) return;
    TransferThroughPortal(Gear, Gear->Partner);
}

void TransferThroughPortal(PGear Entry, PGear Exit) {
    zbFloat nx, ny, mx, my;
    PortalNormal(Entry, nx, ny);
    PortalNormal(Exit, mx, my);
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (CarryGear(Entry, Exit, G, nx, ny, mx, my)) AfterCarry(Entry, G);
}
