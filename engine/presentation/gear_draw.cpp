// Gear drawing: one case per gear kind picks the sprite, frame, mirroring, turn and tint from the
// gear's fields and the two clocks (the wall clock for looks, the game clock for what follows the
// game). Drawing reads the game; the only field it writes is a land flake's fade counter, and
// its random numbers come from the cosmetic source.
#include "presentation/gear_draw.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "core/random.h"
#include "core/variables.h"
#include "gears/rope.h"
#include "presentation/gl.h"
#include "presentation/hog_draw.h"
#include "presentation/labels.h"
#include "presentation/render.h"
#include "presentation/rope_draw.h"
#include "presentation/store.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Rounds in the current floating-point mode, which by default sends ties to the even neighbour:
// 2.5 gives 2, 3.5 gives 4. Callers clamp or mask the result before it becomes a tint byte.
int32_t RoundEven(double V) {
    return static_cast<int32_t>(std::nearbyint(V));
}

// The direction of motion in degrees.
double VelocityAngle(PGear Gear) {
    // The vertical speed is the first argument, so dX = 0 with dY = 1 gives 90, and a gear at rest
    // gives 0 rather than an error.
    return std::atan2(zbFloatToDouble(Gear->dY), zbFloatToDouble(Gear->dX)) * 180.0 / std::numbers::pi;
}

PTexture SpriteTexture(TSprite S) {
    return SpriteTextures[S];
}

// Target is a world position, so the camera offset is added here instead of using the gear's own
// screen position. The angle gains a degree every 8 ticks, a full turn in 2880.
void DrawTargetMarker(PGear Gear) {
    const int32_t cx = Gear->Target.X + CameraOffsetX, cy = Gear->Target.Y + CameraOffsetY;
    const double a = static_cast<double>((WallClockTicks / 8) % 360);
    if (Gear->AmmoType == amBee) {
        DrawSpriteFrameRotated(sprTargetBee, cx, cy, 0, 0, a);
    } else if (Gear->AmmoType == amIceGun) {
        // The dust jumps through the sizes 1, 1/2, 1/3, 1/4 and 1/5, holding each for 256 ticks,
        // and starts again after 1280. The added 1 keeps the divisor from being zero.
        const float scale = 1.0f / static_cast<float>((WallClockTicks / 256) % 5 + 1);
        DrawTextureFrameScaledRotated(SpriteTexture(sprSnowDust), scale, 0, 0, cx, cy,
                                      static_cast<int32_t>((WallClockTicks / 4) & 7), 1, 22, 22, a);
    } else {
        // The marker wears the colours of the hedgehog on turn, whoever fired the gear.
        const PHedgehog hog = CurrentHedgehog;
        if (hog) {
            // The back goes first and without the team tint, its variant chosen by how dark the
            // clan colour is. Only the sprite drawn over it takes the team's tint.
            DrawSpriteFrameRotated(IsDarkClanColor(ClanColorOf(hog, 0xFFFFFF)) ? sprTargetPBackInv : sprTargetPBack, cx,
                                   cy, 0, 0, a);
            SetTeamTint(hog);
        }
        DrawSpriteFrameRotated(sprTargetP, cx, cy, 0, 0, a);
        // Undone only when a tint was set above; without a hedgehog on turn the marker is drawn in
        // whatever tint is current.
        if (hog) ResetTint();
    }
}

void DrawMine(PGear Gear, int32_t X, int32_t Y) {
    const bool sticky = Gear->GearType == gtSMine;
    TSprite s = sticky ? sprSMineOff : sprMineOff;
    // An attacking mine blinks on the low ten bits of its timer: lit for remainders 420 to 1023,
    // off for 0 to 419. Timer 1500 leaves 476 and is lit, 2048 leaves 0 and is off. Health 0
    // overrides the blinking and shows the dead sprite whatever the state.
    if (((Gear->State & gstAttacking) != 0 && (Gear->Timer & 1023) >= 420) || Gear->Health == 0)
        s = Gear->Health != 0 ? (sticky ? sprSMineOn : sprMineOn) : sprMineDead;
    DrawSpriteTextureRotated(s, X, Y, 0, Gear->Rotation);
}

// Timer drives two overlapping pictures: the crate itself shows above 1000 and the portal below
// 1833, so from 1001 to 1832 both are drawn, with the portal on top.
void DrawCrate(PGear Gear, int32_t X, int32_t Y) {
    const uint32_t t = Gear->Timer;
    if (t > 1000) {
        TSprite s = sprCase;
        int32_t f = 0;
        bool any = true;
        // The bits of Pos are tested in the order 1, 2, 4 and the first one set decides the
        // sprite. With none of them set no crate is drawn, though the portal still can be.
        if ((Gear->Pos & 1) != 0) {
            s = sprCase;
            f = static_cast<int32_t>((WallClockTicks / 64) & 63);
            // The counter runs 0 to 63 but only 0 to 18 are animation frames; the rest of the
            // 4096-tick cycle rests on frame 0.
            if (f > 18) f = 0;
        } else if ((Gear->Pos & 2) != 0) {
            s = sprFAid;
            // The shift of 38 moves this animation to another part of the same 64-step cycle:
            // frames 0 to 13 play at steps 26 to 39, after the sprCase animation has ended at step
            // 18.
            f = static_cast<int32_t>(((WallClockTicks / 64) + 38) & 63);
            if (f > 13) f = 0;
        } else if ((Gear->Pos & 4) != 0) {
            s = sprUtility;
            f = static_cast<int32_t>((WallClockTicks / 64) % 70);
            if (f > 23) f = 0;
            // Steps 0 to 23 play a 12-frame animation twice, so step 13 shows frame 1; steps 24 to
            // 69 were already set to frame 0 above.
            f %= 12;
        } else {
            any = false;
        }
        if (any) {
            // Ice stops the animation on frame 0, and the frozen crate is placed four pixels
            // higher.
            if ((Gear->State & gstFrozen) != 0)
                DrawSpriteFrame(s, X - 24, Y - 28, 0);
            else
                DrawSpriteFrame(s, X - 24, Y - 24, f);
        }
    }
    if (t < 1833) {
        // The size is 1.25 at Timer 0, falls to 0 at 500, is back at 1.25 by 1000 and is held
        // there by the cap up to 1332. The remainder then starts over, so it shrinks again to
        // nearly 0 at 1832, just before the limit above stops the drawing.
        const double scale = std::min(1.25, std::fabs(1.25 - (t % 1333) / 400.0));
        // For a crate AimAngle holds a world height, not an angle, which is why the camera offset
        // is added to it. The portal therefore stays at that height while the crate's Y changes.
        DrawTextureFrameScaledRotated(SpriteTexture(sprPortal), static_cast<float>(scale), 0, 0, X,
                                      static_cast<int32_t>(Gear->AimAngle) + CameraOffsetY - 16, Gear->Tag + 4, 1, 32,
                                      32, 270);
    }
}

// The states are tested by priority: frozen, then a nonzero Tag, then gsttmpFlag being clear, then
// whether the mine's hedgehog has a gear. Changing the order changes which look wins when several
// hold.
void DrawAirMine(PGear Gear, int32_t X, int32_t Y) {
    const uint32_t clock = WallClockTicks;
    int32_t f = 15;
    if ((Gear->State & gstFrozen) != 0) {
        DrawSpriteFrame(sprFrozenAirMine, X - 16, Y - 16, 0);
        return;
    }
    if (Gear->Tag != 0) {
        // A nonzero Tag uses the second bank of frames, 16 to 31. Adding Uid keeps neighbouring
        // mines from turning in step.
        f = static_cast<int32_t>((((clock / 50) + Gear->Uid) & 15) + 16);
    } else if ((Gear->State & gsttmpFlag) == 0) {
        // A mine without gsttmpFlag is dimmed to grey and stands still on frame 15.
        SetTint(150, 150, 150, 255);
        DrawSpriteFrame(sprAirMine, X - 16, Y - 16, 15);
        ResetTint();
        return;
    } else if (Gear->Hedgehog && Gear->Hedgehog->Gear) {
        // With a live hedgehog gear the first bank, 0 to 15, runs at twice the speed of the second
        // one.
        f = static_cast<int32_t>(((clock / 25) + Gear->Uid) & 15);
    } else {
        // Without that gear the mine does not turn; gstChooseTarget only selects which still frame
        // it shows.
        f = (Gear->State & gstChooseTarget) != 0 ? 3 : 15;
    }
    DrawSpriteFrame(sprAirMine, X - 16, Y - 16, f);
}

void DrawBarrel(PGear Gear, int32_t X, int32_t Y) {
    if ((Gear->State & gstDrowning) != 0) {
        DrawSpriteFrame(sprExplosivesRoll, X - 24, Y - 24, 0);
    } else if ((Gear->State & gstAnimation) != 0) {
        DrawSpriteFrameRotated(sprExplosivesRoll, X, Y + 4, (Gear->State & gsttmpFlag) != 0 ? 1 : 0, 0, Gear->Rotation);
    } else {
        // Three steps per Uid spread the barrels over the 64-step cycle. Uid 2 at clock 640 gives
        // 6 + 10 = 16 and shows frame 16; steps above 18 rest on frame 0.
        int32_t f = static_cast<int32_t>((3 * Gear->Uid + WallClockTicks / 64) & 63);
        if (f > 18) f = 0;
        DrawSpriteFrame(sprExplosives, X - 24, Y - 24, f);
    }
}

void DrawGrave(PGear Gear, int32_t X, int32_t Y) {
    // A gear without a hedgehog has no team to take a grave from, so a nil texture is passed on.
    const PTexture grave = Gear->Hedgehog ? TeamGraphicsFor(Gear->Hedgehog->Team).GraveTex : nullptr;
    DrawTextureFrameScaled(grave, 1.0f, X, Y, static_cast<int32_t>(((WallClockTicks / 128) + Gear->Uid) & 15), 1, 32,
                           32);
    if (Gear->Health <= 0) return;
    // Health stretches the fade. With Health 250 the divisor is 1000: the glow falls from 255 at
    // tick 0 to nothing at 1000 and climbs to about 127 by 1499, then jumps back to 255. The floor
    // of 64 below keeps it from vanishing in between.
    const double glow = std::fabs(1.0 - (WallClockTicks % 1500) / (750.0 + Gear->Health)) * 255;
    const auto alpha = static_cast<uint8_t>(std::max(64, RoundEven(glow)) & 0xFF);
    SetTint(245, 219, 53, alpha);
    DrawSpriteFrame(sprVampiric, X - 24, Y - 24, 0);
    ResetTint();
}

void DrawDynamite(PGear Gear, int32_t X, int32_t Y) {
    // Tag packs two cell coordinates, the low bit and the remaining bits: Tag 5 gives 1 and 2.
    DrawSpriteCell(sprDynamite, X - 16, Y - 25, Gear->Tag & 1, Gear->Tag >> 1);
    // About one draw in three adds a spark, so the number of sparks follows the drawing rate, not
    // the game clock. A drowning stick adds none.
    if (CosmeticRandom(3) != 0 || (Gear->State & gstDrowning) != 0) return;
    const int32_t x = zbFloatRound(Gear->X), y = zbFloatRound(Gear->Y);
    // Visual gears take world positions, hence the gear's own coordinates and not X and Y. The
    // spark starts one pixel further left for every two steps of Tag.
    const PVisualGear spark = AddVisualGear(x + 12 - (Gear->Tag >> 1), y - 16, vgtStraightShot, 0, false);
    // No visual gear may be handed out, in which case the spark is skipped.
    if (!spark) return;
    spark->Tint = 0xFFCC00FF;
    spark->Rotation = CosmeticRandom(360);
    spark->dX = CosmeticRandom(200) * 0.0005;
    if (CosmeticRandom(2) == 0) spark->dX = -spark->dX;
    spark->dY = CosmeticRandom(200) * 0.0005;
    if (CosmeticRandom(2) == 0) spark->dY = -spark->dY;
    spark->FrameTicks = 100 + CosmeticRandom(300);
    // The sizes drawn are 1/3, 1/4 or 1/5 plus 0.1, so about 0.43, 0.35 or 0.3.
    spark->Scale = 1.0f / static_cast<float>(3 + CosmeticRandom(3)) + 0.1f;
    // State carries the number of the sprite the spark is to show.
    spark->State = static_cast<uint32_t>(sprStar);
}

// Three layers make one plane. Only frame 0 takes the gear's tint, so the tint must be reset
// before the other two; the last layer depends on the kind of world edge.
void DrawPlane(PGear Gear, int32_t X, int32_t Y) {
    SetTintColor(Gear->Tint);
    DrawSpriteFrameRotated(sprAirplane, X, Y, 0, Gear->Tag, 0);
    ResetTint();
    DrawSpriteFrameRotated(sprAirplane, X, Y, 1, Gear->Tag, 0);
    DrawSpriteFrameRotated(sprAirplane, X, Y, WorldEdge == weSea ? 3 : 2, Gear->Tag, 0);
}

void DrawTeleport(PGear Gear, int32_t X, int32_t Y) {
    const PGear hog = Gear->Hedgehog ? Gear->Hedgehog->Gear : nullptr;
    if (!hog) return;
    const auto pos = static_cast<int32_t>(Gear->Pos);
    if ((Gear->State & gstAnimation) != 0) DrawSpriteFrameRotated(sprTeleport, X + 1, Y - 3, pos, DirOf(Gear->dX), 0);
    const int32_t hx = zbFloatRound(hog->X) + CameraOffsetX, hy = zbFloatRound(hog->Y) + CameraOffsetY;
    // The hedgehog's own frames run opposite to those at the gear: Pos 0 shows frame 11 here, Pos
    // 3 shows frame 8. This half is drawn even without gstAnimation.
    DrawSpriteFrameRotated(sprTeleport, hx + 1, hy - 3, 11 - pos, DirOf(hog->dX), 0);
}

void DrawSwitcher(PGear Gear, int32_t X, int32_t Y) {
    const PHedgehog hog = Gear->Hedgehog;
    // In add mode the tint is added to the texture's colour instead of multiplying it, so even
    // black texels take the tint's colour. The mode is global GL state, and the last line must
    // restore GL_MODULATE or later textures would be drawn wrongly.
    if (gl.TexEnvi) gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    const uint32_t outline = IsDarkClanColor(ClanColorOf(hog, 0xFFFFFF)) ? 0xFFFFFFFF : 0x000000FF;
    int32_t y = Y - SpritesData[sprSwitch].Height;
    // The arrow is lifted clear of the tags shown above the hedgehog. Each enabled tag adds its
    // height plus 2, and any tag at all adds 4 more: three tags 16 pixels high lift it by 3 * 18 +
    // 4 = 58. A tag without a texture still adds its 2.
    if (HogPointerShown && hog) {
        const THogGraphics& g = HogGraphicsFor(hog);
        const PTexture team = TeamGraphicsFor(hog->Team).NameTex;
        if ((TagDisplayMask & 0x1) != 0) y -= (team ? team->height : 0) + 2;
        if ((TagDisplayMask & 0x2) != 0) y -= (g.NameTex ? g.NameTex->height : 0) + 2;
        if ((TagDisplayMask & 0x4) != 0) y -= (g.HealthTex ? g.HealthTex->height : 0) + 2;
        if ((TagDisplayMask & 0x7) != 0) y -= 4;
    }
    const double a = static_cast<double>((WallClockTicks / 5) % 360);
    // The outline frame goes under the coloured one at the same angle, white for dark clan colours
    // and black for light ones.
    SetTintColor(outline);
    DrawSpriteFrameRotated(sprSwitch, X + 1, y, 1, 0, a);
    SetTeamTint(hog);
    DrawSpriteFrameRotated(sprSwitch, X + 1, y, 0, 0, a);
    ResetTint();
    if (gl.TexEnvi) gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// Timer runs an arrival or a departure of 2000 ticks while gstAnimation is set, and gsttmpFlag
// tells a departure from an arrival. Otherwise the bird is drawn where the gear is. The paths are
// worked out in world coordinates because their far ends depend on the land's width.
void DrawBirdy(PGear Gear, int32_t X, int32_t Y) {
    const int32_t wx = X - CameraOffsetX, wy = Y - CameraOffsetY;
    const int32_t w = std::max(LAND_WIDTH, 4096);
    const double t = Gear->Timer;
    const bool flapHeld = (Gear->Pos & 0x40) != 0;
    const auto frameBy = [&](uint32_t Shift) {
        // With bit 0x40 of Pos the wings stay on frame 1. Otherwise the two frames alternate every
        // 2^Shift ticks: 256 for a shift of 8, 128 for 7.
        return flapHeld ? 1 : static_cast<int32_t>((WallClockTicks >> Shift) & 1);
    };
    const PTexture tex = SpriteTexture(sprBirdy);
    const int32_t dir = Gear->Tag;
    if ((Gear->State & gstAnimation) != 0 && (Gear->State & gsttmpFlag) == 0) {
        const int32_t sx = dir < 0 ? std::max(wx + 2048, w + 1024) : std::max(wx - 2048, -w - 1024);
        const int32_t sy = wy - 1024;
        // A quarter ellipse, 0 at the start and 1 at tick 2000, gives a descent that is steep at
        // first and levels out. The result is clamped before the square root because it turns
        // negative once Timer passes 4000.
        const double arc = 1 - (t / 2000 - 1) * (t / 2000 - 1);
        // The sideways approach slows down as it goes: half the distance is covered after 200
        // ticks, and all but a thousandth of it at 2000.
        const int32_t x = sx + CameraOffsetX + RoundEven((1 - std::pow(2.0, -10 * t / 2000)) * (wx - sx));
        const int32_t y = sy + CameraOffsetY + RoundEven(std::sqrt(std::max(0.0, arc)) * (wy - sy));
        DrawTextureFrameScaled(tex, static_cast<float>(std::min(1.0, t / 750)), x, y, frameBy(8), dir, 75, 75);
    } else if ((Gear->State & gstAnimation) != 0) {
        const int32_t ex = dir > 0 ? std::max(wx + 2048, w + 1024) : std::max(wx - 2048, -w - 1024);
        const int32_t ey = wy + 1024;
        const auto ticks = static_cast<int32_t>(Gear->Timer);
        // The distance flown at the gear's own speed is added to the departure path.
        const int32_t ix = zbFloatRound(zbFloatMulInt(Gear->dX, ticks)),
                      iy = zbFloatRound(zbFloatMulInt(Gear->dY, ticks));
        // The arrival's curve reversed: the bird has hardly moved sideways at first, is halfway
        // out at tick 1800 and reaches the far end at 2000.
        const int32_t x = wx + CameraOffsetX + RoundEven(std::pow(2.0, (t / 2000 - 1) * 10) * (ex - wx)) + ix;
        // The offset is 0 at the start and -1024 at tick 2000, so the bird climbs slowly at first
        // and then faster.
        const int32_t y =
            wy + CameraOffsetY + RoundEven(std::cos(t / 2000 * std::numbers::pi / 2) * (ey - wy) - (ey - wy)) + iy;
        // Full size until tick 1250, then shrinking to nothing at 2000: tick 1625 gives one half.
        // The arrival grows over its first 750 ticks in the same way.
        DrawTextureFrameScaled(tex, static_cast<float>(std::min(1.0, (2000 - t) / 750)), x, y, frameBy(8), dir, 75, 75);
    } else {
        // Below 250 health the wings beat twice as fast.
        DrawTextureFrameScaled(tex, 1.0f, X, Y, frameBy(Gear->Health < 250 ? 7 : 8), dir, 75, 75);
    }
}

void DrawPortal(PGear Gear, int32_t X, int32_t Y) {
    const PGear p = Gear->Partner;
    // Both portals must name each other as partner and have the low Tag bit set. A one-sided link,
    // such as a partner that has since paired with another portal, does not count.
    const bool linked = (Gear->Tag & 1) != 0 && p && p->Partner == Gear && (p->Tag & 1) != 0;
    // Linked portals move to their own frames, Tag 1 to 4 and Tag 3 to 5; otherwise Tag is the
    // frame itself.
    DrawSpriteFrameRotated(sprPortal, X, Y, linked ? Gear->Tag / 2 + 4 : Gear->Tag, DirOf(Gear->dX), Gear->Rotation);
    // Only a portal with the low Tag bit clear sheds dust, when the game time is a multiple of 4.
    // The pause test keeps dust from being added on each redraw of a paused game.
    if ((Gear->Tag & 1) != 0 || GameTime % 4 != 0 || GamePaused) return;
    const PVisualGear dust = AddVisualGear(zbFloatRound(Gear->X), zbFloatRound(Gear->Y), vgtDust, 1, false);
    if (dust) dust->Tint = Gear->Tag == 0 ? 0xFAB02AB0 : 0x364DF7B0;
}

void DrawPiano(PGear Gear, int32_t X, int32_t Y) {
    const PTexture tex = SpriteTexture(sprPiano);
    if ((Gear->State & gstDrowning) == 0) {
        SetTint(255, 255, 255, 16);
        // Eight faint copies trail behind the fall, drawn from the farthest to the nearest. Copy i
        // lies 4 * i ticks of movement back, so a dY of 1 puts the eighth 32 pixels above the
        // piano. The solid piano is drawn last, over them.
        for (int32_t i = 8; i >= 1; --i) {
            const int32_t k = zbFloatRound(zbFloatMulInt(zbFloatMulInt(Gear->dY, 4), i));
            DrawTextureFrameScaled(tex, 1.0f, X, Y - k, 0, 1, 128, 128);
        }
        ResetTint();
    }
    DrawTextureFrameScaled(tex, 1.0f, X, Y, 0, 1, 128, 128);
}

void DrawPoisonCloud(PGear Gear, int32_t X, int32_t Y) {
    // The low byte of the tint is the alpha, and only that byte is replaced. Below 1020 it is
    // Timer / 8, at most 127; above 3980 it falls again, 4200 giving 100. In between the cloud
    // keeps its own alpha. Capping Timer at 5000 keeps the unsigned subtraction from wrapping
    // round.
    uint32_t tint = Gear->Tint;
    if (Gear->Timer < 1020)
        tint = (Gear->Tint & 0xFFFFFF00) | (Gear->Timer / 8);
    else if (Gear->Timer > 3980)
        tint = (Gear->Tint & 0xFFFFFF00) | (((5000 - std::min(Gear->Timer, 5000u)) / 8) & 0xFF);
    SetTintColor(tint);
    DrawTextureFrameScaledRotated(SpriteTexture(sprSmokeWhite), 3.0f, 0, 0, X, Y, 0, 1, 22, 22,
                                  static_cast<double>((Gear->Uid * 100 + WallClockTicks / 16) % 360));
    ResetTint();
}

void DrawFlake(PGear Gear, int32_t X, int32_t Y) {
    // Flakes in either state are drawn as tinted snow dust and return before the fade counter is
    // touched.
    if ((Gear->State & (gstDrowning | gsttmpFlag)) != 0) {
        SetTintColor(Gear->Tint);
        DrawTextureFrameScaledRotated(SpriteTexture(sprSnowDust), 1.0f, 0, 0, X, Y, 0, 1, 8, 8, Gear->Rotation);
        ResetTint();
        return;
    }
    // The fade lives in the flake so that it carries from frame to frame; nothing in the game reads it.
    if (WaitingForInput && Gear->FlightTime < 256)
        Gear->FlightTime += 8;
    else if (!WaitingForInput && Gear->FlightTime > 0)
        Gear->FlightTime -= std::min<uint32_t>(8, Gear->FlightTime);
    // The counter moves by 8 per drawn frame, so a full fade from 0 to 256 takes 32 frames. The
    // alpha is 255 less the counter, which is capped at 255 so that 256 gives 0 and does not wrap.
    const bool faded = Gear->FlightTime > 0;
    if (faded) SetTint(255, 255, 255, static_cast<uint8_t>(255 - std::min<uint32_t>(Gear->FlightTime, 255)));
    if (FlakeRotation != 0)
        DrawSpriteFrameRotated(sprFlake, X, Y, static_cast<int32_t>(Gear->Timer), 1, Gear->Rotation);
    else
        DrawSpriteFrame(sprFlake, X, Y, static_cast<int32_t>(Gear->Timer));
    if (faded) ResetTint();
}

void DrawTardis(PGear Gear, int32_t X, int32_t Y) {
    // In this stage nothing of the gear is drawn.
    if (Gear->Pos == 4) return;
    const PHedgehog owner = Gear->Hedgehog;
    uint32_t a = 0;
    if (Gear->Pos == 2) {
        SetTeamTint(owner);
    } else {
        // The phase swings between 0.5 and 1 over 2000 game ticks, so a ThrowPower of 200 gives an
        // alpha from 100 to 200. Pos 2 skips this and uses the plain team tint.
        const double phase = 1 - std::fabs(0.5 - (GameTime % 2000) / 2000.0);
        a = static_cast<uint32_t>(std::max(0, RoundEven(phase * Gear->ThrowPower)));
        SetTintColor((ClanColorOf(owner, 0xFFFFFF) << 8) | (a & 0xFF));
    }
    DrawSpriteFrame(sprTardis, X - 25, Y - 64, 0);
    if (Gear->Pos == 2)
        ResetTint();
    else
        SetTint(255, 255, 255, static_cast<uint8_t>(a & 255));
    DrawSpriteFrame(sprTardis, X - 25, Y - 64, 1);
    if (Gear->Pos != 2) ResetTint();
}

void DrawIceBeam(PGear Gear) {
    const PGear hog = Gear->Hedgehog ? Gear->Hedgehog->Gear : nullptr;
    if (!hog) return;
    const zbFloat dy = zbFloatSub(Gear->Y, hog->Y), dx = zbFloatSub(Gear->X, hog->X);
    const int32_t d = zbFloatRound(zbFloatAdd(zbFloatSquare(dy), zbFloatSquare(dx)));
    // The farther the beam reaches, the denser the dust: at 100 pixels it is tried on every 25th
    // tick, from about 200 pixels on each one. The lower bound of 1 also keeps the remainder below
    // from dividing by zero.
    const int32_t every = std::max(1, 50 - RoundEven(std::sqrt(std::max(0, d))) / 4);
    const int32_t gx = zbFloatRound(Gear->X), gy = zbFloatRound(Gear->Y);
    if (WallClockTicks % static_cast<uint32_t>(every) == 0) {
        if (const PVisualGear dust = AddVisualGear(gx, gy, vgtDust, 1, false)) {
            const uint32_t c = 155 + CosmeticRandom(100);
            // Red and green share one random value below a full blue, which gives pale blue
            // shades; the low byte is a random alpha.
            dust->Tint = (c << 24) | (c << 16) | 0xFF00 | (55 + CosmeticRandom(200));
            dust->Rotation = CosmeticRandom(360);
            dust->dX = CosmeticRandom(80) * 0.001;
            dust->dY = CosmeticRandom(80) * 0.001;
        }
    }
    // The beam is drawn on even ticks only and with a random brightness, which makes it flicker.
    // The dust above does not depend on this.
    if (WallClockTicks % 2 != 0) return;
    const auto c = static_cast<uint8_t>(100 + CosmeticRandom(100));
    // Without a chosen target the beam ends at the gear itself.
    const bool aimed = Gear->Target.X != AimNone;
    const int32_t tx = aimed ? Gear->Target.X : gx, ty = aimed ? Gear->Target.Y : gy;
    DrawWorldLineWrapped(static_cast<float>(zbFloatRound(hog->X)), static_cast<float>(zbFloatRound(hog->Y)),
                         static_cast<float>(tx), static_cast<float>(ty), 4.0f, DirOf(hog->dX) == -1, Gear->FlightTime,
                         c, c, 255, 64);
}

// Gathers the rope state into one view for DrawRope. The bend points and the hook angle are
// globals of the rope code, not fields of the gear, so this can show just one rope's bends at a
// time.
void DrawRopeOf(PGear Gear) {
    // The bend points as the rope step keeps them, taken as doubles; a fixed buffer, as the list.
    static std::array<TRopePoint, RopeMaxNodes + 1> Bends;
    // The count is capped to the size of the buffer, so the loop below cannot write past its end.
    const uint32_t Count = std::min<uint32_t>(RopeNodeCount, RopeMaxNodes + 1);
    for (uint32_t i = 0; i < Count; ++i) Bends[i] = {zbFloatToDouble(RopeNodes[i].X), zbFloatToDouble(RopeNodes[i].Y)};
    const PGear hog = Gear->Hedgehog ? Gear->Hedgehog->Gear : nullptr;
    TRopeView rope;
    // The span points into the static buffer, which the next call overwrites; the view is good
    // only for the DrawRope call below.
    rope.Nodes = std::span<const TRopePoint>(Bends.data(), Count);
    rope.HookAngle = RopeHookAngle;
    rope.HasHog = hog != nullptr;
    // An Elasticity of zero stands for a rope without length.
    rope.HasLength = !zbFloatIsZero(Gear->Elasticity);
    rope.PlainLines = Gear->Tag == 1;
    rope.Tint = Gear->Tint;
    rope.Pivot = {zbFloatToDouble(Gear->X), zbFloatToDouble(Gear->Y)};
    if (hog) rope.Hog = {zbFloatToDouble(hog->X), zbFloatToDouble(hog->Y)};
    rope.DirX = zbFloatToDouble(Gear->dX);
    rope.DirY = zbFloatToDouble(Gear->dY);
    DrawRope(rope);
}

// X and Y are screen positions. Kinds that add visual gears or draw lines in the world go back to
// the gear's own fields. A kind that sets a tint resets it before returning, so that it does not
// leak into the next gear.
void DrawKind(PGear Gear, int32_t X, int32_t Y) {
    const double rot = Gear->Rotation;
    switch (Gear->GearType) {
        case gtHedgehog:
            DrawHedgehogGear(Gear, X, Y);
            break;
        case gtRope:
            DrawRopeOf(Gear);
            break;
        case gtFlame: {
            // A script may hand a flame a negative Tag, whose remainder would make a zero divisor.
            int32_t denom = Gear->Tag % 3 + 2;
            if (denom <= 0) denom = 2;
            // Tag varies the flames: remainders 0, 1 and 2 give sizes 1, 2/3 and 1/2, odd tags are
            // mirrored, and Tag also shifts the starting frame.
            DrawTextureFrameScaled(SpriteTexture(sprFlame), 2.0f / static_cast<float>(denom), X, Y,
                                   static_cast<int32_t>((WallClockTicks / 128 + static_cast<uint32_t>(Gear->Tag)) & 7),
                                   (Gear->Tag & 1) != 0 ? -1 : 1, 16, 16);
            break;
        }
        case gtGrenade:
            DrawSpriteTextureRotated(sprBomb, X, Y, 0, rot);
            break;
        case gtShell:
            // Shells turn with their direction of flight, while thrown bombs such as the grenade
            // use the stored Rotation.
            DrawSpriteTextureRotated(sprBazookaShell, X, Y, 0, VelocityAngle(Gear));
            break;
        case gtBee:
            DrawSpriteFrameRotated(sprBee, X, Y, static_cast<int32_t>((WallClockTicks / 32) & 1), 0,
                                   VelocityAngle(Gear));
            break;
        case gtPickHammer:
            // The hammer jumps 2 pixels down and back, changing every 32 game ticks.
            DrawSpriteFrame(sprPHammer, X - 16, Y - 50 + 2 * static_cast<int32_t>((GameTime / 32) & 1), 0);
            break;
        case gtClusterBomb:
            DrawSpriteTextureRotated(sprClusterBomb, X, Y, 0, rot);
            break;
        case gtCluster:
            DrawSpriteFrame(sprClusterParticle, X - 8, Y - 8, 0);
            break;
        case gtParachute:
            DrawSpriteFrame(sprParachute, X - 24, Y - 48, 0);
            break;
        case gtAirBomb:
            DrawSpriteTextureRotated(sprAirBomb, X, Y, 0, VelocityAngle(Gear));
            break;
        case gtTarget:
            // The target fades with its timer: 500 gives 127.5, rounded to an alpha of 128, and
            // 1000 gives 255.
            SetTint(255, 255, 255, static_cast<uint8_t>(RoundEven(Gear->Timer * 255.0 / 1000) & 255));
            DrawSpriteFrame(sprTarget, X - 16, Y - 16, 0);
            ResetTint();
            break;
        case gtMortar:
            DrawSpriteTextureRotated(sprMortar, X, Y, 0, VelocityAngle(Gear));
            break;
        case gtCake: {
            const int32_t d = DirOf(Gear->dX);
            // Pos 6 walks through six frames of 40 game ticks each. The other stages count
            // backwards, Pos 0 showing frame 5 and Pos 5 frame 0. Multiplying the rotation by the
            // direction mirrors the turn along with the sprite.
            if (Gear->Pos == 6)
                DrawSpriteFrameRotated(sprCakeWalk, X, Y, static_cast<int32_t>((GameTime / 40) % 6), d, d * rot + 90);
            else
                DrawSpriteFrameRotated(sprCakeDown, X, Y, 5 - static_cast<int32_t>(Gear->Pos), d, d * rot + 90);
            break;
        }
        case gtSeduction:
            if (Gear->Pos >= 14) DrawSpriteFrame(sprSeduction, X - 16, Y - 16, 0);
            break;
        case gtWatermelon:
            DrawSpriteFrameRotated(sprWatermelon, X, Y, 0, 0, rot);
            break;
        case gtMelonPiece:
            DrawSpriteFrameRotated(sprWatermelon, X, Y, 1, 0, rot);
            break;
        case gtHellishBomb:
            DrawSpriteTextureRotated(sprHellishBomb, X, Y, 0, rot);
            break;
        case gtDrill: {
            // The drill's frames advance only while Pos is 1; otherwise it holds one frame picked
            // by its Uid.
            const auto f = static_cast<int32_t>((Gear->Pos == 1 ? WallClockTicks / 32 + Gear->Uid : Gear->Uid) & 3);
            DrawTextureFrameScaledRotated(SpriteTexture((Gear->State & gsttmpFlag) != 0 ? sprAirDrill : sprDrill), 0.5f,
                                          0, 0, X, Y, f, 0, 64, 64, VelocityAngle(Gear));
            break;
        }
        case gtBall:
            DrawSpriteFrameRotated(sprBalls, X, Y, Gear->Tag, 0, rot);
            break;
        case gtRCPlane: {
            // A full circle is 4096 units, so an AimAngle of 1024 is 90 degrees and is drawn at 0.
            // A plane facing left mirrors the angle first: 270, drawn at 180.
            double a = Gear->AimAngle * 360.0 / 4096;
            if (Gear->Tag < 0) a = 360 - a;
            SetTintColor(Gear->Tint);
            DrawSpriteFrameRotated(sprPlane, X, Y, 0, Gear->Tag, a - 90);
            ResetTint();
            DrawSpriteFrameRotated(sprPlane, X, Y, 1, Gear->Tag, a - 90);
            break;
        }
        case gtMolotov:
            if ((Gear->State & gstDrowning) != 0) {
                DrawSpriteFrame(sprMolotov, X, Y, 8);
            } else {
                const int32_t d = DirOf(Gear->dX);
                DrawSpriteFrameRotated(sprMolotov, X, Y, static_cast<int32_t>((WallClockTicks / 125) & 7), d, d * rot);
            }
            break;
        case gtEgg:
            DrawTextureFrameScaledRotated(SpriteTexture(sprEgg), 1.0f, 0, 0, X, Y, 0, 1, 16, 16, rot);
            break;
        case gtGasBomb:
            DrawSpriteTextureRotated(sprCheese, X, Y, 0, rot);
            break;
        case gtResurrector: {
            DrawSpriteTextureRotated(sprCross, X, Y, 0, 0);
            // The alpha falls from 192 to 0 over 3000 game ticks and rises again over the next
            // 3000.
            const double pulse = std::fabs(1 - (GameTime % 6000) / 3000.0) * 192;
            SetTintColor((Gear->Tint & 0xFFFFFF00) | static_cast<uint32_t>(std::max(0, RoundEven(pulse))));
            // The offset centres the enlarged sprite: DrawGrave centres the same one with 24
            // pixels, and 24 * 4.5 is 108.
            DrawTexture(X - 108, Y - 108, SpriteTexture(sprVampiric), 4.5f);
            ResetTint();
            break;
        }
        case gtNapalmBomb:
            DrawSpriteTextureRotated(sprNapalmBomb, X, Y, 0, VelocityAngle(Gear));
            break;
        case gtSnowball:
            DrawSpriteTextureRotated(sprSnowball, X, Y, 0, rot);
            break;
        case gtGenericFaller:
            // The circle is never drawn with a radius below 3, so tiny fallers stay visible. A
            // nonzero Tag makes it solid red instead of translucent green.
            if (Gear->Tag != 0)
                DrawCircle(X, Y, std::max(Gear->Radius, 3), 3, 255, 0, 0, 255);
            else
                DrawCircle(X, Y, std::max(Gear->Radius, 3), 3, 128, 255, 128, 143);
            break;
        case gtKnife:
            DrawSpriteFrameRotated(sprKnife, X, Y, 0, DirOf(Gear->dX), rot);
            break;
        case gtCreeper: {
            const PGear hog = Gear->Hedgehog ? Gear->Hedgehog->Gear : nullptr;
            // The creeper faces its hedgehog, and looks along its own movement when that hedgehog
            // has no gear.
            const int32_t d = hog ? DirOf(zbFloatSub(hog->X, Gear->X)) : DirOf(Gear->dX);
            DrawSpriteFrameRotated(sprCreeper, X, Y, 1, d, 0);
            break;
        }
        case gtMine:
        case gtSMine:
            DrawMine(Gear, X, Y);
            break;
        case gtCase:
            DrawCrate(Gear, X, Y);
            break;
        case gtAirMine:
            DrawAirMine(Gear, X, Y);
            break;
        case gtExplosives:
            DrawBarrel(Gear, X, Y);
            break;
        case gtGrave:
            DrawGrave(Gear, X, Y);
            break;
        case gtDynamite:
            DrawDynamite(Gear, X, Y);
            break;
        case gtAirAttack:
            DrawPlane(Gear, X, Y);
            break;
        case gtTeleport:
            DrawTeleport(Gear, X, Y);
            break;
        case gtSwitcher:
            DrawSwitcher(Gear, X, Y);
            break;
        case gtBirdy:
            DrawBirdy(Gear, X, Y);
            break;
        case gtPortal:
            DrawPortal(Gear, X, Y);
            break;
        case gtPiano:
            DrawPiano(Gear, X, Y);
            break;
        case gtPoisonCloud:
            DrawPoisonCloud(Gear, X, Y);
            break;
        case gtFlake:
            DrawFlake(Gear, X, Y);
            break;
        case gtTardis:
            DrawTardis(Gear, X, Y);
            break;
        case gtIceGun:
            DrawIceBeam(Gear);
            break;
        default:
            break;  // shots, melee, tools and game markers show nothing of their own
    }
}

int32_t ScreenX(PGear Gear) {
    return zbFloatRound(Gear->X) + CameraOffsetX;
}
int32_t ScreenY(PGear Gear) {
    return zbFloatRound(Gear->Y) + CameraOffsetY;
}

}  // namespace

// Sets the icy tint before the marker and the gear are drawn. Air mines are left out because
// DrawAirMine has a frozen sprite for them. AimNone in Target.X means no target was chosen, so no
// marker is drawn.
void DrawOneGear(PGear Gear, int32_t X, int32_t Y) {
    const bool frozen = (Gear->State & gstFrozen) != 0;
    if (frozen && Gear->GearType != gtAirMine) SetTint(160, 160, 255, 255);
    if (Gear->Target.X != AimNone) DrawTargetMarker(Gear);
    DrawKind(Gear, X, Y);
    if ((Gear->State & gstFrozen) != 0) ResetTint();
}

// Draws the gear's label slightly right of and below it. Mines of the three kinds show theirs only
// while GearInfoShown is on; other gears need just ShowTimer and a label.
void DrawGearTextTag(PGear Gear, int32_t X, int32_t Y) {
    const PTexture Label = GearLabelTexture(Gear);
    if (!Gear->ShowTimer || !Label) return;
    const bool mine = Gear->GearType == gtMine || Gear->GearType == gtAirMine || Gear->GearType == gtSMine;
    if (mine && !GearInfoShown) return;
    DrawTextureCentered(X + 8, Y + 8, Label);
}

// Only crates with bit 2 of Pos and barrels get a label here, 38 pixels up, and only while
// GearInfoShown is on.
void DrawGearTagAbove(PGear Gear, int32_t X, int32_t Y) {
    const PTexture Label = GearLabelTexture(Gear);
    if (!GearInfoShown || !Gear->ShowHealth || !Label) return;
    if ((Gear->GearType == gtCase && (Gear->Pos & 2) != 0) || Gear->GearType == gtExplosives)
        DrawTextureCentered(X, Y - 38, Label);
}

// The list order is the drawing order, so later gears cover earlier ones. Invisible gears and
// those already marked for removal from the list are skipped.
void DrawGears() {
    for (PGear g = GearListHead; g; g = g->Next)
        if ((g->State & gstInvisible) == 0 && (g->Message & gmRemoveFromList) == 0)
            DrawOneGear(g, ScreenX(g), ScreenY(g));
}

// The hedgehogs themselves are drawn by DrawGears through DrawKind; this adds only the team order
// numbers, and only for an index above 0.
void DrawHedgehogs() {
    if (ChatSpeakerHogIndex > 0) DrawTeamOrderNumbers();
}

// A pass of its own over the list, so that when it runs after DrawGears a label is not covered by
// a gear further down the list. It does not filter by state: invisible gears get here too, and the
// functions called decide what to show.
void DrawGearOverlays() {
    for (PGear g = GearListHead; g; g = g->Next) {
        const int32_t x = ScreenX(g), y = ScreenY(g);
        if (g->GearType == gtAirMine) DrawAirMineMarker(g, x, y);
        DrawGearTagAbove(g, x, y);
        DrawGearTextTag(g, x, y);
        if (g->GearType == gtHedgehog) DrawHogOverlays(g, x, y);
    }
}

// Needs a hedgehog on turn that still has a gear; between turns or after its gear is gone nothing
// is drawn.
void DrawFingerPointer() {
    if (CurrentHedgehog && CurrentHedgehog->Gear) {
        const PGear g = CurrentHedgehog->Gear;
        DrawHogFinger(g, ScreenX(g), ScreenY(g));
    }
}
