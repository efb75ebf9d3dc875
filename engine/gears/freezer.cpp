// Freezer. The beam head moves 4 pixels a tick from the hedgehog along the aim. While searching
// (Target.X = AimNone) the first land, water, bouncing edge or air mine it meets becomes the
// target; while holding, the freezing mode (1 land, 5 water) set on the first holding tick fires
// after 1000 ms (land) or 500 ms (water) of steady aim, and hedgehogs near the target freeze a
// step every 5 ms. Any change of aim sends the head out again.
#include "gears/freezer.h"

#include <algorithm>
#include <cstdlib>

#include "core/effects.h"
#include "core/images.h"
#include "core/sounds.h"
#include "core/variables.h"
#include "gears/flamethrower.h"
#include "terrain/land.h"
#include "terrain/land_paint.h"
#include "terrain/land_sprites.h"
#include "terrain/land_tiles.h"
#include "world/attack.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gear_queries.h"
#include "world/hedgehog.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

namespace {

constexpr uint32_t LandFreezeMs = 1000, WaterFreezeMs = 500;
// The mode is kept in Gear->Timer, where 0 means none chosen yet, and Gear->ThrowPower holds the
// GameTime at which it was chosen.
constexpr uint32_t ModeLand = 1, ModeWater = 5;
constexpr int32_t ToneBeam = 1, ToneIdle = 2;
constexpr uint64_t SidewaysLimit = 4294967;  // about 0.001
constexpr int32_t FreezeRadius = 32, WaterFreezeWidth = 40, WaterReach = 45;
// An effect count climbs from 0 to 256, and the next hit sets SolidFrozen. Values above 256 are
// left alone, so a hedgehog that is frozen solid is not counted again.
constexpr int32_t SolidFrozen = 199999, FrozenCount = 256;
constexpr int64_t MinSearchDistanceSq = 400;

bool InLand(int64_t x, int64_t y) {
    // The range test comes before the casts because callers pass 64-bit sums that may not fit in
    // 32 bits.
    return x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX &&
           IsLandCell(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

// The collision word of a cell inside the land; 0 outside it.
uint16_t WordAt(int64_t x, int64_t y) {
    return InLand(x, y) ? LandCollision[static_cast<int32_t>(y)][static_cast<int32_t>(x)] : 0;
}

int32_t Scaled(int32_t Radius, int32_t By) {
    // Multiplies in 64 bits and clamps, so a radius of 2,000,000,000 doubled gives INT32_MAX
    // instead of wrapping, and a negative radius gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(Radius) * By, 0, INT32_MAX));
}

void HeadBack(PGear Gear, PGear HH) {
    Gear->X = HH->X;
    Gear->Y = HH->Y;
}

// Storing the target turns the next tick from searching to holding. The step in dX and dY is kept,
// so the head runs the same path again from the hedgehog.
void TakeTarget(PGear Gear, PGear HH, int32_t x, int32_t y) {
    Gear->Target = {x, y};
    HeadBack(Gear, HH);
}

// The integer part of the squared distance, saturated so that far-apart points cannot wrap.
int64_t DistanceSquared(zbFloat AX, zbFloat AY, zbFloat BX, zbFloat BY) {
    // The magnitude has 32 fraction bits. With both offsets under 2^14 pixels, each square stays
    // under 2^28 and the sum under 2^29, which fits the integer part. Anything farther returns
    // INT64_MAX, which passes the minimum distance test of the search.
    const zbFloat DX = zbFloatAbs(AX - BX), DY = zbFloatAbs(AY - BY);
    constexpr uint64_t Far = uint64_t{1} << 46;  // 2^14 pixels
    if (DX.Magnitude >= Far || DY.Magnitude >= Far) return INT64_MAX;
    return static_cast<int64_t>((zbFloatSquare(DX) + zbFloatSquare(DY)).Magnitude >> 32);
}

// The cell's word must be exactly lfIce, with no other bit set. With WaterLine at 1000, ice at y
// 956 counts, since 956 + 45 = 1001, and ice at y 955 does not. The sides count only with the sea
// edge.
bool NearWaterIce(int32_t TX, int32_t TY) {
    if (WordAt(TX, TY) != lfIce || !InLand(TX, TY)) return false;
    return int64_t(TY) + WaterReach > WaterLine ||
           (WorldEdge == weSea && (int64_t(TX) + WaterReach > RightX || int64_t(TX) - WaterReach < LeftX));
}

void Puff(int32_t x, int32_t y, float Scale) {
    const PVisualGear V = AddVisualGear(x, y, vgtSmoke);
    if (V != nullptr) V->Scale = Scale;
}

// Shows dust and plays the sound for every kind, then applies the change for the gear's own kind.
// Each handled kind gets gstFrozen, which keeps FreezeGearsNear from picking it again while the
// flag is set.
void FreezeGear(PGear Gear, PGear G, zbFloat ax, zbFloat ay) {
    const int32_t gx = zbFloatRound(G->X), gy = zbFloatRound(G->Y);
    for (int i = 0; i < 6; ++i) {
        const int32_t dx = static_cast<int32_t>(CosmeticRandom(4)) - 8;
        const int32_t dy = static_cast<int32_t>(CosmeticRandom(8));
        const PVisualGear V = AddVisualGear(gx + dx, gy + dy, vgtDust, 1, false);
        if (V == nullptr) continue;
        const uint32_t RG = 155 + CosmeticRandom(100);
        // Red and green share one value of at least 155 while blue stays at 255, so the dust
        // ranges from light blue toward white. The lowest byte is the opacity.
        V->Tint = (RG << 24) | (RG << 16) | (0xFFu << 8) | (55 + CosmeticRandom(200));
        V->Rotation = CosmeticRandom(360);
        V->dX = CosmeticRandom(80) * 0.001;
        V->dY = CosmeticRandom(80) * 0.001;
    }
    PlaySfx(sndHogFreeze);
    switch (G->GearType) {
        case gtMine:
            G->State |= gstFrozen;
            Puff(gx - 4 + static_cast<int32_t>(CosmeticRandom(8)), gy - 4 - static_cast<int32_t>(CosmeticRandom(4)),
                 0.5f);
            PlaySfx(sndVaporize);
            G->Health = 0;
            G->Damage = 0;
            G->State &= ~gstAttacking;
            break;
        case gtSMine:
            G->State |= gstFrozen;
            G->CollisionMask = 0;
            Puff(gx - 2 + static_cast<int32_t>(CosmeticRandom(4)), gy - 2 - static_cast<int32_t>(CosmeticRandom(2)),
                 0.4f);
            PlaySfx(sndVaporize);
            G->State &= ~gstAttacking;
            break;
        case gtCase:
            // The collision circle is taken out before the state changes and put back after it, so
            // it is registered anew with gstFrozen already set.
            RemoveCollisionCircle(G);
            G->State |= gstFrozen;
            AddCollisionCircle(G);
            break;
        case gtAirMine:
            G->Damage = 0;
            G->State |= gstFrozen;
            if (int64_t(LeftX) + 16 < gx && gx < int64_t(RightX) - 16 && int64_t(TopY) + 16 < gy &&
                gy < int64_t(LAND_HEIGHT) - 16) {
                // Set into the land as a block of ice.
                AddCollisionCircle(G);
                // The border test above has already put gx and gy inside these limits, so this
                // snaps the mine to whole pixels and the ice block lines up with it.
                G->X = zbFloatFromInt(std::clamp(gx, LeftX + 16, RightX - 16));
                G->Y = zbFloatFromInt(std::clamp(gy, TopY + 16, LAND_HEIGHT - 16));
                TryPlaceOnLand(zbFloatRound(G->X) - 16, zbFloatRound(G->Y) - 16, sprFrozenAirMine, 0, true, false, true,
                               false, false, false, lfIce, 0xFFFFFFFF);
                // The block placed in the land now shows the mine, so the gear itself is no longer
                // drawn.
                G->State |= gstInvisible;
            } else {
                // Too near the border to set into the land: it falls.
                RestartIceBeam(Gear, ax, ay);
                Gear->FlightTime = 0;
                Gear->Timer = 0;
                Gear->ThrowPower = GameTime;
                G->State &= ~gstNoGravity;
            }
            break;
        case gtExplosives:
            G->State |= gstFrozen;
            // The extra health is given once per freezing, because a barrel that already has
            // gstFrozen is skipped by FreezeGearsNear.
            G->Health += 60;
            break;
        default:
            break;
    }
}

// Keep this list in step with the switch in FreezeGear. A kind named only here would reach the
// default case, never get gstFrozen, and give dust and sound again at every land freeze.
bool Freezable(TGearType Kind) {
    return Kind == gtExplosives || Kind == gtAirMine || Kind == gtCase || Kind == gtMine || Kind == gtSMine;
}

void FreezeGearsNear(PGear Gear, int32_t TX, int32_t TY, zbFloat ax, zbFloat ay) {
    const zbFloat FX = zbFloatFromInt(TX), FY = zbFloatFromInt(TY);
    for (PGear G = GearListHead; G != nullptr; G = G->Next) {
        if ((G->State & gstFrozen) != 0 || !Freezable(G->GearType)) continue;
        // The sum of both offsets decides. A gear 40 across and 20 down gives 60 and goes on,
        // while 40 and 30 gives 70 and is left out, although it is only 50 pixels away in a
        // straight line.
        const int64_t Manhattan =
            std::llabs(int64_t(zbFloatRound(G->X)) - TX) + std::llabs(int64_t(zbFloatRound(G->Y)) - TY);
        if (Manhattan > 61) continue;
        if (!zbFloatLess(VectorLength(G->X - FX, G->Y - FY), zbFloatFromInt(64))) continue;
        FreezeGear(Gear, G, ax, ay);
    }
}

void FreezeLand(PGear Gear, int32_t TX, int32_t TY, zbFloat ax, zbFloat ay) {
    ModifyLandDisc(TX, TY, FreezeRadius, 3);
    // The redrawn area is cut to the land. For TX = 100 it starts at 68 and is 64 wide; for TX =
    // 10 it starts at 0, as 10 - 32 is negative. The clamp also keeps x0 inside the land when the
    // target lies past the right side.
    const int32_t x0 = std::clamp(TX - FreezeRadius < 1 ? 0 : TX - FreezeRadius, 0, LAND_WIDTH - 1);
    const int32_t y0 = std::clamp(TY - FreezeRadius < 1 ? 0 : TY - FreezeRadius, 0, LAND_HEIGHT - 1);
    UpdateLandTexture(x0, std::min(LAND_WIDTH - x0 - 1, 2 * FreezeRadius), y0,
                      std::min(LAND_HEIGHT - y0 - 1, 2 * FreezeRadius), true);
    FreezeGearsNear(Gear, TX, TY, ax, ay);
    WakeHogsAndBarrelsSliding();
    // With the mode back at 0, the next holding tick chooses one anew, so a beam that stays on its
    // target freezes again after another full wait.
    Gear->Timer = 0;
    Gear->ThrowPower = GameTime;
}

void FreezeWater(PGear Gear, int32_t TX, int32_t TY) {
    PlaySfx(sndHogFreeze);
    // A target in water is used as it is. Ice close to water instead moves the centre 45 pixels
    // toward the water: with WaterLine at 1000, ice at y 970 freezes around y 1015. The left side
    // is what remains when neither the bottom nor the right is in reach.
    if (PointInWater(TX, TY))
        FreezeWaterArea(TX, TY, FreezeRadius, WaterFreezeWidth);
    else if (int64_t(TY) + WaterReach > WaterLine)
        FreezeWaterArea(TX, TY + WaterReach, FreezeRadius, WaterFreezeWidth);
    else if (int64_t(TX) + WaterReach > RightX)
        FreezeWaterArea(TX + WaterReach, TY, FreezeRadius, WaterFreezeWidth);
    else
        FreezeWaterArea(TX - WaterReach, TY, FreezeRadius, WaterFreezeWidth);
    WakeHogsAndBarrelsSliding();
    Gear->Timer = 0;
}

void FreezeHogsNear(PGear HH, int32_t TX, int32_t TY, int32_t Radius) {
    if (GameTime % 5 != 0) return;
    const uint32_t Count = CollectGearsInCircle(zbFloatFromInt(TX), zbFloatFromInt(TY), gtHedgehog, Radius);
    for (uint32_t i = 0; i < Count && i < GearsInCircle.size(); ++i) {
        const PGear G = GearsInCircle[i];
        if (G == HH) continue;
        G->Awake = true;
        if (G->Hedgehog == nullptr) continue;
        int32_t& Frozen = G->Hedgehog->Effects[heFrozen];
        // A hedgehog at 0 needs 256 hits to reach FrozenCount, and the 257th makes it solid. With
        // one hit every 5 ticks that is about 1285 ticks in the beam.
        if (Frozen < FrozenCount) {
            ++Frozen;
        } else if (Frozen == FrozenCount) {
            Frozen = SolidFrozen;
            PlaySfx(sndHogFreeze);
        }
    }
}

// Tag remembers which tone is playing, so the loop is restarted only on a change and not on every
// tick.
void SetTone(PGear Gear, int32_t Tone, TSound Sound) {
    if (Gear->Tag == Tone) return;
    StopSfxChannel(Gear->LoopChannel);
    Gear->LoopChannel = LoopSfx(Sound);
    Gear->Tag = Tone;
}

}  // namespace

void RestartIceBeam(PGear Gear, zbFloat NewDX, zbFloat NewDY) {
    Gear->dX = NewDX;
    Gear->dY = NewDY;
    Gear->Pos = 0;
    // AimNone in Target.X alone marks a missing target; Target.Y keeps its old value. Timer is
    // left to the caller, which must clear it, or an old freezing mode would carry over into the
    // next hold.
    Gear->Target.X = AimNone;
    Gear->LastAttacker = nullptr;
    const PGear HH = OwnerGear(Gear);
    if (HH != nullptr) HeadBack(Gear, HH);
}

void UpdateIceGunFuel(PGear Gear) {
    ShowFuelTag(Gear, Gear->Health / 10);
    if ((Gear->Message & (gmUp | gmDown)) != 0) {
        SetTone(Gear, ToneIdle, sndIceBeamIdle);
        if (GameTime % 40 == 0) --Gear->Health;
    } else {
        SetTone(Gear, ToneBeam, sndIceBeam);
        if (GameTime % 10 == 0) --Gear->Health;
    }
}

// Each tick checks whether the beam ends, uses fuel, compares the aim with the beam's step, drops
// a target that is gone, moves the head, and then either searches or holds. Many of these stages
// return early, so their order decides what still happens on the tick.
void doStepIceGun(PGear Gear) {
    const PGear HH = OwnerGear(Gear);
    // Fuel a script set below 0 counts as used up.
    if ((Gear->Message & gmAttack) != 0 || Gear->Health <= 0 || HH == nullptr || (HH->State & gstHHDriven) == 0 ||
        HH->dX.Magnitude > SidewaysLimit) {
        StopSfxChannel(Gear->LoopChannel);
        DeleteGear(Gear);
        ConcludeAttack();
        return;
    }
    UpdateIceGunFuel(Gear);

    // A bouncing edge skips ApplyWorldEdge, which leaves the head outside for the search below to
    // take as a target. FlightTime goes up only at a wrapping edge and only while searching.
    if (WorldEdge != weBounce && ApplyWorldEdge(Gear) && WorldEdge == weWrap && Gear->Target.X == AimNone)
        ++Gear->FlightTime;

    TurnAimAngle(HH);
    // A script may set any aim; the tables hold 0 (up) to 2048 (down).
    const int32_t Aim = static_cast<int32_t>(std::min<uint32_t>(HH->AimAngle, 2048));
    const zbFloat ax = zbFloatRaw(TableSine(Aim).Magnitude * 4, HH->dX.IsNeg);
    // The cosine's sign is turned round because y grows downward: aim 0 gives a step of -4, up,
    // and aim 2048 gives +4, down.
    const zbFloat ay = zbFloatRaw(TableCosine(Aim).Magnitude * 4, !TableCosine(Aim).IsNeg);
    const auto Same = [](zbFloat A, zbFloat B) { return A.IsNeg == B.IsNeg && A.Magnitude == B.Magnitude; };
    const auto Restart = [&] {
        RestartIceBeam(Gear, ax, ay);
        Gear->Timer = 0;
        Gear->FlightTime = 0;
    };
    // dX and dY hold the aim the beam left with, so any turn shows up as a difference. While up or
    // down is held, every tick restarts and returns before the move, which keeps the head at the
    // hedgehog.
    if (!Same(ax, Gear->dX) || !Same(ay, Gear->dY) || (Gear->Message & (gmUp | gmDown)) != 0) {
        Restart();
        return;
    }

    const int32_t TX = Gear->Target.X, TY = Gear->Target.Y;
    const int32_t R = Gear->Radius;
    // The target is dropped only when its cell is empty, it is not in water, no air mine is near
    // and it does not lie past a bouncing edge. Mines are sought within 3 radii here but 2 in the
    // search, so a mine that drifts a little is not lost at once.
    if (TX != AimNone && InLand(TX, TY) && WordAt(TX, TY) == 0 && !PointInWater(TX, TY) &&
        FindGearOfKindNearPoint(gtAirMine, zbFloatFromInt(TX), zbFloatFromInt(TY), Scaled(R, 3), Scaled(R, 3)) ==
            nullptr &&
        (WorldEdge != weBounce || (LeftX <= TX && TX <= RightX))) {
        // The land it was held on is gone.
        Restart();
        return;
    }

    const zbFloat nx = Gear->X + Gear->dX, ny = Gear->Y + Gear->dY;
    const int64_t Wide = 2 * int64_t(std::max(LAND_WIDTH, 4096));
    const int64_t High = std::max(LAND_HEIGHT, 4096);
    const int64_t inx = zbFloatRound(nx), iny = zbFloatRound(ny);
    // The head stays where it is once its next step would leave this area. For a land of at most
    // 4096 by 4096 that is x from -8192 to 8192 and y from -8192 to 4608.
    if (inx > Wide || inx < -Wide || iny < -2 * High || iny > High + 512) return;
    Gear->X = nx;
    Gear->Y = ny;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);

    if (TX == AimNone) {
        const int64_t q = DistanceSquared(Gear->X, Gear->Y, HH->X, HH->Y);
        // Anything within 20 pixels of the hedgehog is passed over. Aiming sideways, the fifth
        // step gives 20 * 20 = 400, which is not enough, and the sixth gives 576.
        if (q > MinSearchDistanceSq && (PointInWater(x, y) || WordAt(x, y) != 0)) {
            TakeTarget(Gear, HH, x, y);
            return;
        }
        if (WorldEdge == weBounce && (x > RightX || x < LeftX)) {
            TakeTarget(Gear, HH, x, y);
            return;
        }
        const PGear Mine = FindGearOfKindNear(Gear, gtAirMine, Scaled(R, 2), Scaled(R, 2));
        if (Mine == nullptr || Mine->State == gstFrozen) return;
        // The target is the head's position, not the mine's, so the mine may lie up to the search
        // distance away from it.
        TakeTarget(Gear, HH, x, y);
        return;
    }

    // This has to follow the move and precede the next test, which reads gstCollision.
    MarkLandContact(Gear);
    const bool MineNear = FindGearOfKindNearPoint(gtAirMine, zbFloatFromInt(TX), zbFloatFromInt(TY), Scaled(R, 4),
                                                  Scaled(R, 4)) != nullptr;
    if ((Gear->State & gstCollision) == 0 && !MineNear) {
        // A mode is chosen only while Timer is 0 and then stays until the freeze or a restart.
        // When there is neither contact, mine nor water, Timer stays 0 and the choice is tried
        // again on the next holding tick.
        if (Gear->Timer == 0 && (PointInWater(TX, TY) || NearWaterIce(TX, TY))) {
            Gear->Timer = ModeWater;
            Gear->ThrowPower = GameTime;
        }
    } else if (Gear->Timer == 0) {
        Gear->Timer = ModeLand;
        Gear->ThrowPower = GameTime;
    }
    // While holding, the head keeps running from the hedgehog to the target and starts over there.
    // The margin of one pixel absorbs rounding.
    if (std::llabs(int64_t(x) - TX) < 2 && std::llabs(int64_t(y) - TY) < 2) HeadBack(Gear, HH);

    if (Gear->Timer == ModeLand && GameTime - Gear->ThrowPower > LandFreezeMs) FreezeLand(Gear, TX, TY, ax, ay);
    // Freezing an air mine by the border restarts the beam: what follows reads the target anew.
    if (Gear->Timer == ModeWater && GameTime - Gear->ThrowPower > WaterFreezeMs)
        FreezeWater(Gear, Gear->Target.X, Gear->Target.Y);
    // A restarted beam holds no target, so no hedgehog freezes on this tick.
    if (Gear->Target.X != AimNone) FreezeHogsNear(HH, Gear->Target.X, Gear->Target.Y, Scaled(R, 2));
    // Pos counts holding ticks since the last restart; a searching tick returns before it gets
    // here.
    ++Gear->Pos;
}
