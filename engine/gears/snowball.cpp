// Snowball and grave. The snowball pushes by the speed it had before the bounce that stopped it;
// the grave only ever falls straight down and sleeps once its bounce dies out.
#include "gears/snowball.h"

#include <SDL.h>

#include <algorithm>

#include "core/cmd_settings.h"
#include "core/effects.h"
#include "core/images.h"
#include "core/random.h"
#include "core/sounds.h"
#include "gears/fall_bounce.h"
#include "terrain/land.h"
#include "terrain/land_paint.h"
#include "terrain/land_tiles.h"
#include "world/explosions.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/land_collision.h"
#include "world/placement.h"
#include "world/water.h"

namespace {

// About 0.001 (4194304 / 2^32): a rebound slower than this puts the grave to sleep.
constexpr zbFloat GraveRestSpeed = zbFloatRaw(4194304);
// About 0.03: only a rebound faster than this is heard.
constexpr zbFloat GraveSoundSpeed = zbFloatRaw(128849018);

void Dust(PGear Gear, int32_t x, int32_t y) {
    const PVisualGear Puff = AddVisualGear(x, y, vgtDust);
    if (Puff != nullptr) Puff->dX += zbFloatToDouble(zbFloatAbs(Gear->dX)) / 5.0;
}

// The stamp's size is the sprite table's, never the loaded image's, so the land it changes is the
// same in every mode; the image gives only the colour, white where it is not loaded.
uint32_t SnowPixel(int32_t Col, int32_t Row) {
    SDL_Surface* S = SpritesData[sprSnow].Surface;
    // White also stands in beyond the edge of a smaller image and for surfaces that are not
    // 32-bit, which the read below could not handle.
    if (S == nullptr || Col >= S->w || Row >= S->h || S->format->BytesPerPixel != 4) return 0xFFFFFFFF;
    TSurfaceLock Lock(S);
    if (!Lock.Ok()) return 0xFFFFFFFF;
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(S->pixels) + Row * S->pitch)[Col];
}

void StampFlake(PGear Gear, int32_t Ox, int32_t Oy, bool Spray, uint16_t SnowKind) {
    const int32_t W = SpritesDataDefault[sprSnow].Width, H = SpritesDataDefault[sprSnow].Height;
    const bool HalfColours = (QualityFlags & 0x2) != 0;
    bool Skipped = false;
    for (int32_t r = 0; r < H; ++r) {
        for (int32_t c = 0; c < W; ++c) {
            const int32_t px = Ox + c, py = Oy + r;
            // A cell with a non-zero low byte is left alone. Past this test a value up to 0xFF can
            // only be 0, so the kind is written to empty cells alone; a cell holding 0x2000 keeps
            // its kind and just takes the new colour.
            if (!IsLandCell(px, py) || (LandCollision[py][px] & 0xFF) != 0) {
                Skipped = true;
                continue;
            }
            uint32_t& Colour = HalfColours ? LandColors[py / 2][px / 2] : LandColors[py][px];
            const uint32_t Pixel = SnowPixel(c, r);
            if (LandCollision[py][px] <= 0xFF) {
                if (Spray) {
                    if (IsLandCell(Ox, Oy)) LandDirtyAt(Ox, Oy) = 1;
                    // Depends on the colour from before the stamp, so it must come ahead of the
                    // write to Colour below.
                    LandCollision[py][px] = Colour == 0 ? 0x3000 : 0x9000;
                } else {
                    LandCollision[py][px] = SnowKind;
                }
            }
            if (Spray) {
                const uint32_t T = Gear->Tint;
                // Reverses the tint's byte order: 0x11223344 gives 0x332211, the last tint byte is
                // dropped and the alpha comes from the stamp.
                Colour = (T >> 24) | (((T >> 16) & 0xFF) << 8) | (((T >> 8) & 0xFF) << 16) | (Pixel & 0xFF000000u);
            } else {
                Colour = BlendPixelOver(Colour, Pixel);
            }
        }
    }
    if (!Skipped)
        UpdateLandTexture(Ox, W - 1, Oy, H - 1, true);
    else
        UpdateLandTexture(std::max(0, std::min(Ox, LAND_WIDTH)), std::min(W - 1, LAND_WIDTH - Ox),
                          std::max(0, std::min(Oy, LAND_HEIGHT)), std::min(H - 1, LAND_HEIGHT - Oy), false);
}

bool EmptyCell(int32_t x, int32_t y) {
    return IsLandCell(x, y) && LandCollision[y][x] == 0;
}

// An empty or reversed span gives 1, so the random offset is 0 and the flake starts at the left
// edge of the field.
uint32_t SpanBound(int64_t Span) {
    return static_cast<uint32_t>(std::clamp<int64_t>(Span, 1, INT32_MAX));
}

}  // namespace

// Moves two kinds of flake. One with gsttmpFlag falls and bounces every tick and is deleted once
// it lands; the other drifts on every eighth tick and is sent back to a new start instead of being
// deleted. Pos counts calls, including those in which the flake does not move.
void doStepFlake(PGear Gear) {
    ++Gear->Pos;
    bool Landed = false, Gone = false;
    const bool Spray = (Gear->State & gsttmpFlag) != 0;
    uint16_t SnowKind = 0x2000;
    int32_t x = 0, y = 0;
    const zbFloat Fall = (Gravity * zbFloatFromInt(FlakeFallSpeed)) * 8;

    if (Spray) {
        Gear->State &= ~gstInvisible;
        if (!FallAndBounce(Gear)) return;
        MarkLandContact(Gear);
        Landed = (Gear->State & gstCollision) != 0 || (Gear->State & gstMoving) == 0;
        x = zbFloatRound(Gear->X);
        y = zbFloatRound(Gear->Y);
        // Near a wrapping edge the landing place jumps to the other side: with edges 0 and 1000, x
        // = 2 becomes 997 and x = 998 becomes 3.
        if (Landed && WorldEdge == weWrap && (x < LeftX + 3 || x > RightX - 3)) {
            x = x < LeftX + 3 ? RightX - 3 : LeftX + 3;
            Gear->X = zbFloatFromInt(x);
        }
    } else {
        if (GameTime % 8 != 0) return;
        Gear->State &= ~gstInvisible;
        Gear->X += WindSpeed * 3200;
        Gear->X += Gear->dX;
        Gear->Y += Gear->dY;
        Gear->Y += Fall;
        x = zbFloatRound(Gear->X);
        y = zbFloatRound(Gear->Y);
        if (FlakeRotation != 0) {
            Gear->Rotation += Gear->Damage / 1000.0;
            if (Gear->Rotation < 0) Gear->Rotation += 360;
            if (Gear->Rotation > 360) Gear->Rotation -= 360;
        }
        if (PointInWater(x, y))
            Gone = true;
        else if (x > SnowFieldRightX || x < SnowFieldLeftX)
            Gone = true;
        else if (Gravity.IsNeg && y < LAND_HEIGHT - 1200)
            Gone = true;
        else if (IsLandCell(x, y) && LandCollision[y][x] != 0) {
            // The new snow takes over the top three bits of the cell it hit: 0xA0FF gives 0xA000,
            // while 0x00FF gives 0 and so falls back to 0x2000.
            SnowKind = LandCollision[y][x] & 0xE000;
            if (SnowKind == 0) SnowKind = 0x2000;
            // At the surface the flake neither lands nor goes: it keeps its downward step but
            // takes back its own drift and half of the wind's.
            if (EmptyCell(x, y - 1)) {
                Gear->X -= WindSpeed * 1600;
                Gear->X -= Gear->dX;
            } else {
                const int32_t s = WindSpeed.IsNeg ? -1 : 1;
                const zbFloat Step = zb_0_8 * s;
                // With the cell above filled too, the flake looks for an empty one beside it,
                // first one and two cells against the wind, then with it. On success it shifts by
                // 0.8 or 1.6 pixels and takes back its fall, so it slides off at its old height.
                const struct {
                    int32_t Dx;
                    zbFloat Shift;
                } Tries[] = {{-s, -Step}, {-2 * s, -(Step * 2)}, {s, Step}, {2 * s, Step * 2}};
                bool Moved = false;
                for (const auto& T : Tries) {
                    if (!EmptyCell(x + T.Dx, y - 1)) continue;
                    Gear->X += T.Shift;
                    Gear->Y -= Gear->dY;
                    Gear->Y -= Fall;
                    Moved = true;
                    break;
                }
                if (!Moved) {
                    // A flake with nowhere to slide leaves snow only if the cell below has a zero
                    // low byte or lies outside the land; otherwise it goes without a trace.
                    if (IsLandCell(x, y + 1) && (LandCollision[y + 1][x] & 0xFF) != 0)
                        Gone = true;
                    else
                        Landed = true;
                }
            }
        }
    }

    if (Landed) {
        Gone = true;
        const bool OnRope = ActiveWeaponGear != nullptr && ActiveWeaponGear->GearType == gtRope;
        // A flake that lands within its first 20 calls, or while a rope is the active weapon, goes
        // without changing the land.
        if (Gear->Pos > 20 && !OnRope) {
            if (Spray)
                StampFlake(Gear, x, y, true, 0);
            else
                StampFlake(Gear, x - 1, y - 3, false, SnowKind);
        }
    }
    if (!Gone) return;
    if (Spray) {
        DeleteGear(Gear);
        return;
    }
    Gear->Pos = 0;
    Gear->X = zbFloatFromInt(static_cast<int32_t>(
        SnowFieldLeftX + int64_t{RandomBelow(SpanBound(int64_t{SnowFieldRightX} - SnowFieldLeftX))}));
    // Under reversed gravity a flake that left at the top restarts 50 to 99 rows above the land's
    // bottom; the others restart 1201 to 1250 rows above it.
    if (Gravity.IsNeg && y < LAND_HEIGHT - 1200)
        Gear->Y = zbFloatFromInt(LAND_HEIGHT - 50 - static_cast<int32_t>(RandomBelow(50)));
    else
        Gear->Y = zbFloatFromInt(LAND_HEIGHT + static_cast<int32_t>(RandomBelow(50)) - 1250);
    Gear->State |= gstInvisible;
}

void doStepSnowball(PGear Gear) {
    AllGearsIdle = false;
    if ((GameFlags & gfMoreWind) == 0) Gear->dX += WindSpeed;
    // Taken after the wind and before FallAndBounce, which may change the speed.
    const zbFloat dX0 = Gear->dX, dY0 = Gear->dY;
    if (!FallAndBounce(Gear)) return;
    RotateGearByMotion(Gear);
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    if ((Gear->State & gstCollision) == 0) {
        if (GameTime % 32 == 0 && CosmeticRandom(3) == 0) Dust(Gear, x, y);
        return;
    }
    // The push is the sum of both speed parts times BlastRadius over 10000: speeds 0.3 and 0.4
    // with a BlastRadius of 100000 give 7. The shift builds the whole number directly in the raw
    // format.
    const zbFloat Push = (zbFloatAbs(dX0) + zbFloatAbs(dY0)) * zbFloatRaw(uint64_t{Gear->BlastRadius} << 32);
    const int32_t p = zbFloatRound(zbFloatRaw(Push.Magnitude / 10000));
    Gear->dX = dX0;
    Gear->dY = dY0;
    ShoveTouchingGears(Gear, 0, p);
    for (int32_t k = 0; k < p / 10 + 16; ++k)
        Dust(Gear, x + static_cast<int32_t>(CosmeticRandom(25)), y + static_cast<int32_t>(CosmeticRandom(25)));
    DeleteGear(Gear);
}

void doStepGrave(PGear Gear) {
    if ((Gear->Message & gmDestroy) != 0) {
        DeleteGear(Gear);
        return;
    }
    AllGearsIdle = false;
    // A grave stopped by land overhead has zero speed, which the next test counts as falling, so
    // one wedged between two surfaces can go to sleep in the same tick.
    if (Gear->dY.IsNeg && SolidLandContactY(Gear, -1) != 0) Gear->dY = zb_0;
    if (!Gear->dY.IsNeg && SolidLandContactY(Gear, 1) != 0) {
        Gear->dY = -Gear->dY * Gear->Elasticity;
        if (Gear->dY > -GraveRestSpeed) {
            Gear->Awake = false;
            return;
        }
        if (Gear->dY < -GraveSoundSpeed) PlaySfx(HitSoundOf(*Gear));
    }
    Gear->Y += Gear->dY;
    // HandleGearInWater may set the pointer it is given to null; the gear must not be touched
    // after that.
    PGear Alive = Gear;
    HandleGearInWater(Alive);
    if (Alive == nullptr) return;
    Gear->dY += Gravity;
}
