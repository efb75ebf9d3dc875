// Hedgehog drawing. Every value comes from the game's records as they stand after the last tick;
// animation follows the wall clock, so a paused or replayed game looks alive without moving.
#include "presentation/hog_draw.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/utils.h"
#include "core/variables.h"
#include "gears/girder_teleport.h"
#include "presentation/gl.h"
#include "presentation/labels.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/hedgehog.h"
#include "world/placement.h"
#include "world/teams.h"
#include "world/water.h"
#include "world/world_edges.h"

// Draws hedgehogs and what hangs on them: body, hat, weapon, name tags, auras, crosshair, pointing
// finger and team numbers. DrawHedgehogGear fills one THogDraw with positions and directions and
// hands it to the body helpers, which draw by state and report back through Idle and HatShown; the
// idle body, hat, held tools, tags and auras follow from that. A driven hedgehog leaves its
// crosshair in the globals below, and DrawHogOverlays draws it later, so that call must come after
// DrawHedgehogGear for the same gear and before another gear is drawn. Most helpers set a tint and
// reset it themselves, because the tint is shared by all drawing.
int32_t CrosshairX = 0, CrosshairY = 0;
// Null means no crosshair is due. CrosshairX and CrosshairY hold world coordinates, so the camera
// offset is added only when the crosshair is drawn.
PGear CrosshairGear = nullptr;

namespace {

// Ammo property bits only the drawing reads.
constexpr uint32_t apNoCrosshair = 0x40;
constexpr uint32_t apShowSelIcon = 0x1000000;
// 0.003 * 2^32 is 12884901.9, rounded up here. It is a squared speed, so the limit on the speed
// itself is about 0.055.
constexpr uint32_t ThrownSpeedSquared = 12884902;  // 0.003 raw
// From this level on, a frozen hedgehog gets a body frame of its own and DrawAuras draws no ice
// block; below it, the standing frame is drawn and covered with ice.
constexpr int32_t FrozenIceLevel = 150000;

// The look-ups return references, so a failed one needs an object that outlives the call.
// HogGraphicsFor also recognises a failed team look-up by the address of NoTeamGraphics.
const THogGraphics NoHogGraphics{};
const TTeamGraphics NoTeamGraphics{};

// A value at or beyond amCount has no properties, so the table is not read out of range and every
// bit test on the result fails.
uint32_t PropsOf(TAmmoType Ammo) {
    return Ammo < amCount ? AmmoProps[Ammo].Ammo.Props : 0;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double V) {
    return static_cast<int32_t>(std::nearbyint(V));
}

double Degrees(double Radians) {
    return Radians * 180.0 / std::numbers::pi;
}

// The range checks stand before the array access, so a point off the land, or one asked for while
// the collision map is empty, counts as not solid.
bool LandPixelSolid(int32_t X, int32_t Y) {
    return IsLandX(X) && IsLandY(Y) && !LandCollision.Empty() && Y < LandCollision.Height && X < LandCollision.Width &&
           LandCollision[Y][X] != 0;
}

int32_t TexHeight(PTexture T) {
    return T ? T->height : 0;
}

PTexture SpriteTexture(TSprite S) {
    return SpriteTextures[S];
}

// The sudden death opacity counts only while that look is on. Callers use this to decide whether
// something under water must be drawn again on top.
bool WaterIsOpaque() {
    return WaterOpacity > 179 || (SuddenDeathLook && SDWaterOpacity > 179);
}

// Everything one hedgehog's drawing works with.
struct THogDraw {
    PGear Gear;
    PHedgehog HH;
    PTexture Hat;
    // X, Y is the gear's place on screen and gx, gy its rounded place in the world; the two differ
    // by the camera offset. D is the direction of dX and F the side the gear faces. sx, sy anchors
    // the body, hat and auras, and hx, hy the weapon in hand.
    int32_t X, Y, gx, gy, D, F, sx, sy, hx, hy;
    double A;  // aim angle in degrees, 0 pointing ahead; swung while the weapon changes
    // Stays true until some helper has taken charge of the body. If it is still true after
    // DrawBody, DrawHedgehogGear draws the idle animation.
    bool Idle = true;
    // Says whether the hat should be growing or shrinking this frame. The hat itself is drawn for
    // as long as the hedgehog's FadeLevel is above 0.
    bool HatShown = false;
    bool Driven = false;
};

// The hat's second layer in the team colour: a hat wider than 64, or 64 by 32, carries one.
void DrawHatTeamLayer(const THogDraw& H, PTexture T, float Scale, float OffX, float OffY, int32_t X, int32_t Y,
                      int32_t Dir, double Angle) {
    // T must not be null here; the callers check it. The colour layer is frame 1 in a 64 by 32 hat
    // and frame 32 in a wider one.
    if (!(T->width > 64 || (T->width == 64 && T->height == 32))) return;
    SetTeamTint(H.HH);
    DrawTextureFrameScaledRotated(T, Scale, OffX, OffY, X, Y, (T->width == 64 && T->height == 32) ? 1 : 32, Dir, 32, 32,
                                  Angle);
    ResetTint();
}

// Traces the aim ray from the muzzle until it meets land, leaves the world or has wrapped twice,
// then draws it as one line. s and c must form a unit vector, as the step lengths depend on it.
void DrawLaser(const THogDraw& H, double s, double c) {
    const auto ammo = static_cast<int32_t>(H.HH->CurAmmoType);
    const auto aim = static_cast<int32_t>(H.Gear->AimAngle);
    double lx = LaunchOffsetX(ammo, H.F, aim), ly = LaunchOffsetY(ammo, aim);
    const double r = H.Gear->Radius;
    // Pushes the start out of the hedgehog's own circle one pixel at a time, so the beam does not
    // begin inside the body.
    while (ly * ly + lx * lx < r * r) {
        lx += s;
        ly += c;
    }
    double tx = H.X + lx - CameraOffsetX, ty = H.Y + ly - CameraOffsetY;
    const int32_t x0 = RoundEven(tx), y0 = RoundEven(ty);
    int32_t x = x0, y = y0;
    uint32_t wraps = 0;
    const double ds = 4 * s, dc = 4 * c;
    const int32_t w = std::max(LAND_WIDTH, 4096) / 2;
    // Lengthens a ray that has left the land well past the screen. w is at least 2048 and a step
    // is 4 pixels, so the end moves at least 8192 pixels along the ray.
    const auto extend = [&] {
        x = RoundEven(tx + w * ds);
        y = RoundEven(ty + w * dc);
    };
    // Each step moves 4 pixels along a unit vector and the land is left within a few thousand;
    // the bound only keeps a broken land size from looping for ever.
    for (int32_t guard = 0; guard < (1 << 16); ++guard) {
        if (LandPixelSolid(x, y) || wraps > 1) break;
        tx += ds;
        ty += dc;
        x = RoundEven(tx);
        y = RoundEven(ty);
        // The ray counts as lost only when it is moving away: above the land and rising, or below
        // it and falling. One that starts above the land and points down goes on and may still hit
        // something.
        if (!IsLandY(y) && ((y < LAND_HEIGHT && dc < 0) || (y >= TopY && dc > 0))) {
            extend();
            break;
        }
        if ((H.F < 0 && x < LeftX) || (H.F > 0 && x >= RightX)) {
            if (WorldEdge == weWrap) {
                tx = H.F < 0 ? RightX - (ds - (tx - LeftX)) : (ds - (RightX - tx)) + LeftX;
                x = RoundEven(tx);
                // The count also goes to DrawWorldLineWrapped, which needs it together with the
                // facing to draw the parts of the line.
                ++wraps;
            } else if (WorldEdge == weBounce) {
                break;
            }
        }
        if (!IsLandX(x) && ((ds > 0 && x >= RightX) || (ds < 0 && x <= LeftX))) {
            // With wrapping or bouncing edges the beam ends at the border; with other edges
            // nothing stops it, so it is drawn on beyond the land.
            if (WorldEdge != weWrap && WorldEdge != weBounce) extend();
            break;
        }
    }
    DrawWorldLineWrapped(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x), static_cast<float>(y),
                         1.0f, H.F < 0, wraps, 255, 0, 0, 192);
}

// Works out the crosshair for the driven hedgehog and draws the laser when a sight is on. It
// leaves CrosshairGear null when the weapon does not aim, so no crosshair appears.
void PlaceCrosshair(THogDraw& H) {
    const PGear G = H.Gear;
    if ((G->State & (gstAnimation | gstHHThinking)) != 0) return;
    const PGear tool = ActiveWeaponGear;
    // An active tool decides by its own ammo type, and a kamikaze loses its crosshair once the
    // attack runs. Without a tool the selected weapon decides, until the hedgehog has attacked.
    const bool aims = tool ? (PropsOf(tool->AmmoType) & apNoCrosshair) == 0 &&
                                 (tool->AmmoType != amKamikaze || (G->State & gstAttacking) == 0)
                           : (PropsOf(H.HH->CurAmmoType) & apNoCrosshair) == 0 && (G->State & gstAttacked) == 0;
    if (!aims) return;
    // 2048 units make half a turn, counted from straight up. At 1024, facing right, turn is pi /
    // 2, so s is 1 and c is 0: level ahead. At 0, c is -1, which is up because y grows downwards.
    const double turn = G->AimAngle * std::numbers::pi / 2048.0;
    const double s = H.F * std::sin(turn), c = -std::cos(turn);
    if (SniperSightActive || LaserSightOn) DrawLaser(H, s, c);
    const auto ammo = static_cast<int32_t>(H.HH->CurAmmoType);
    const auto aim = static_cast<int32_t>(G->AimAngle);
    // The crosshair sits 80 pixels along the aim from the launch point, not from the hedgehog's
    // centre.
    CrosshairX = RoundEven(LaunchOffsetX(ammo, H.F, aim) + s * 80 + H.gx);
    CrosshairY = RoundEven(LaunchOffsetY(ammo, aim) + c * 80 + H.gy);
    CrosshairGear = G;
}

void Hand(const THogDraw& H, TSprite S) {
    DrawSpriteTextureRotated(S, H.hx, H.hy, H.D, H.A);
}

// HatShown is only ever raised here: passing false for WithHat does not take back a hat that an
// earlier step, such as the frozen body, asked for.
void BodyFrame(THogDraw& H, int32_t Row, int32_t Column, bool WithHat = true) {
    DrawHedgehogFrame(H.sx, H.sy, H.D, Row, Column, 0);
    H.HatShown = H.HatShown || WithHat;
    H.Idle = false;
}

struct THandSprite {
    TAmmoType Ammo;
    TSprite Sprite;
};
// Weapons whose hand sprite has no frames and simply turns with the aim. DrawWeaponInHand looks
// here first, so a weapon in this table never reaches its switch.
constexpr std::array<THandSprite, 23> PlainHands{{
    {amGrenade, sprHandGrenade},     {amClusterBomb, sprHandCluster}, {amBazooka, sprHandBazooka},
    {amShotgun, sprHandShotgun},     {amSkip, sprHandSkip},           {amRope, sprHandRope},
    {amMine, sprHandMine},           {amDEagle, sprHandDEagle},       {amDynamite, sprHandDynamite},
    {amBlowTorch, sprHandBlowTorch}, {amMortar, sprHandMortar},       {amCake, sprHandCake},
    {amWatermelon, sprHandMelon},    {amHellishBomb, sprHandHellish}, {amDrill, sprHandDrill},
    {amBallgun, sprHandBallgun},     {amMolotov, sprHandMolotov},     {amGasBomb, sprHandCheese},
    {amSMine, sprHandSMine},         {amSnowball, sprHandSnowball},   {amLandGun, sprHandLandGun},
    {amIceGun, sprIceGun},           {amAirMine, sprHandAirMine},
}};

void DrawGirderArea(const THogDraw& H) {
    const int32_t top = TopY + CameraOffsetY, right = RightX + CameraOffsetX, bottom = WaterLine + CameraOffsetY,
                  left = LeftX + CameraOffsetX;
    // Near a wrapping edge the part cut off on one side is drawn again at the other. With no
    // camera offset, LeftX 0, RightX 4096 and gx 100, the main sprite starts at -156 and loses 156
    // pixels; the copy starts at 3940 and shows just those 156 before it is clipped at 4096.
    if (WorldEdge == weWrap) {
        if (H.gx < LeftX + 256)
            DrawSpriteClipped(sprGirder, H.X - LeftX + RightX - 256, H.Y - 256, top, right, bottom, left);
        if (H.gx > RightX - 256)
            DrawSpriteClipped(sprGirder, LeftX - (RightX - H.X) - 256, H.Y - 256, top, right, bottom, left);
    }
    DrawSpriteClipped(sprGirder, H.X - 256, H.Y - 256, top, right, bottom, left);
}

// Draws only the weapon and its range marks; the body comes from DrawBodyForWeapon, which
// DrawDriven calls next. Weapons that are part of a body sprite fall to the default and draw
// nothing here.
void DrawWeaponInHand(THogDraw& H, TAmmoType W) {
    const PGear G = H.Gear;
    const bool still = (G->State & gstMoving) == 0;
    for (const THandSprite& h : PlainHands)
        if (h.Ammo == W) {
            Hand(H, h.Sprite);
            return;
        }
    // Four frames of 125 ms each, so the animation repeats every half second.
    const auto frame4 = static_cast<int32_t>((WallClockTicks / 125) & 3);
    switch (W) {
        case amBee:
            DrawSpriteFrameRotated(sprHandBee, H.hx, H.hy, frame4, H.D, H.A);
            break;
        case amVampiric:
            DrawSpriteFrameRotated(sprHandVamp, H.hx, H.hy, frame4, H.D, H.A);
            break;
        case amFlamethrower:
            DrawSpriteFrameRotated(sprHandFlamethrower, H.hx, H.hy, frame4, H.D, H.A);
            break;
        case amSniperRifle:
            DrawSpriteFrameRotated(sprSniperRifle, H.hx, H.hy, 0, H.D, H.A);
            break;
        case amKnife:
            DrawSpriteFrameRotated(sprHandKnife, H.hx, H.hy, 0, H.D, H.A);
            break;
        case amCreeper:
            DrawSpriteFrameRotated(sprHandCreeper, H.hx, H.hy, 0, H.D, H.A);
            break;
        case amFirePunch:
            DrawSpriteFrameRotated(sprFirePunch, H.X + 14 * H.D + 1, H.Y - 7,
                                   static_cast<int32_t>((WallClockTicks / 50) & 15), H.D, 0);
            break;
        case amSineGun:
            DrawSpriteFrameRotated(sprHandSineGun, H.hx, H.hy,
                                   73 + (static_cast<int32_t>(WallClockTicks / 73) * H.D) % 8, H.D, H.A);
            break;
        case amPortalGun: {
            // Frame 0 stands for no selected entry or a Timer with bit 2 set. Otherwise the frame
            // is Pos + 1, so Pos 0 shows frame 1.
            const TAmmo* entry = SelectedAmmoEntry(*H.HH);
            const int32_t f = !entry || (entry->Timer & 2) != 0 ? 0 : static_cast<int32_t>(entry->Pos) + 1;
            DrawSpriteFrameRotated(sprPortalGun, H.hx, H.hy, f, H.D, H.A);
            break;
        }
        case amGirder:
        case amRubber:
            if (!still) break;
            Hand(H, sprHandConstruction);
            // Exactly 256 uses the girder sprite as the area mark, another positive distance gets
            // a circle, and zero or less draws no limit at all.
            if (MaxBuildDistance == 256)
                DrawGirderArea(H);
            else if (MaxBuildDistance > 0)
                DrawCircle(H.hx, H.hy, MaxBuildDistance, 3, 255, 0, 0, 128);
            break;
        case amSeduction:
            if (!still) break;
            Hand(H, sprHandSeduction);
            DrawCircle(H.X, H.Y, 248, 4, 255, 0, 0, 170);
            break;
        case amResurrector:
            if (still) DrawCircle(H.X, H.Y, 98, 4, 245, 219, 53, 170);
            break;
        default:
            break;
    }
}

// Draws the body that goes with the weapon. The cases that draw a sprite directly do not ask for
// the hat, so it shrinks away while they are shown.
void DrawBodyForWeapon(THogDraw& H, TAmmoType W) {
    const THogGraphics& g = HogGraphicsFor(H.HH);
    switch (W) {
        case amPickHammer:
            BodyFrame(H, 1, 2, false);
            break;
        case amWhip:
            DrawSpriteFrameRotated(sprWhip, H.sx, H.sy, 0, H.D, 0);
            break;
        case amBaseballBat:
        case amMinigun:
            BodyFrame(H, 0, 5);
            break;
        case amAirAttack:
        case amMineStrike:
        case amNapalm:
        case amDrillStrike:
            DrawSpriteTextureRotated(sprHandAirAttack, H.sx, H.Y, H.D, 0);
            break;
        case amTeleport:
        case amPiano:
            DrawSpriteFrameRotated(sprTeleport, H.sx, H.sy, 0, H.D, 0);
            break;
        case amKamikaze:
            BodyFrame(H, 1, 5, false);
            break;
        case amRCPlane:
            DrawSpriteTextureRotated(sprHandPlane, H.hx + 1, H.hy, H.D, 0);
            break;
        case amHammer:
            DrawSpriteFrameRotated(sprHammer, H.sx + H.D, H.sy, 0, H.D, 0);
            break;
        default:
            // The frame without a hat is used only when the hedgehog has no hat to show, is
            // neither moving nor attacking, and the weapon shows its selection icon. In all other
            // cases the weapon stance with the hat is drawn.
            if ((g.Hat == "NoHat" || !g.HatTex) && (H.Gear->State & (gstMoving | gstAttacking)) == 0 &&
                (PropsOf(W) & apShowSelIcon) != 0)
                BodyFrame(H, 0, 6, false);
            else
                BodyFrame(H, 0, 4);
            break;
    }
    // Needed for the cases that do not go through BodyFrame; without it the idle body would be
    // drawn over them.
    H.Idle = false;
}

// Turns the body along the rope, whose direction is read from the rope gear's dX and dY. Hedgehogs
// to the right of the rope gear are mirrored and turned by 180 degrees to match.
void DrawOnRope(THogDraw& H, PGear R) {
    const bool left = zbFloatLess(H.Gear->X, R->X);
    const int32_t b = left ? 1 : -1;
    const double bodyOff = left ? 0 : 180, hatOff = left ? 180 : 0;
    const double r = Degrees(std::atan2(zbFloatToDouble(R->dY), zbFloatToDouble(R->dX)));
    // Cleared before the winner check because DrawBody has already drawn the winner's body;
    // returning with it set would add the idle body as well.
    H.Idle = false;
    if ((H.Gear->State & gstWinner) != 0) return;
    DrawHedgehogFrame(H.X, H.Y, b, 1, 0, r + bodyOff);
    if (!H.Hat) return;
    // The hat must turn with the body, which DrawHat cannot do, so it is drawn here at full size.
    // HatShown stays unset, so the upright hat shrinks away.
    DrawTextureFrameScaledRotated(H.Hat, 1.0f, -1.0f, -6.0f, H.X, H.Y, 0, b, 32, 32, r * b + hatOff);
    DrawHatTeamLayer(H, H.Hat, 1.0f, -1.0f, -6.0f, H.X, H.Y, b, r * b + hatOff);
}

// Draws the hedgehog while its weapon gear is alive. The ball gun, land gun, ice gun and
// flamethrower leave Idle set, as do unlisted tools, so those hedgehogs keep the idle body; the
// other cases clear it.
void DrawWithTool(THogDraw& H, PGear Tool) {
    const bool toolAnimating = (Tool->State & gstAnimation) != 0;
    switch (Tool->GearType) {
        case gtShotgunShot:
            Hand(H, toolAnimating ? sprShotgun : sprHandShotgun);
            BodyFrame(H, 0, 4);
            break;
        case gtDEagleShot:
            Hand(H, sprDEagle);
            BodyFrame(H, 0, 4);
            break;
        case gtSniperRifleShot:
            DrawSpriteFrameRotated(sprSniperRifle, H.hx, H.hy, toolAnimating ? 1 : 0, H.D, H.A);
            BodyFrame(H, 0, 4);
            break;
        case gtShover:
        case gtMinigun:
            BodyFrame(H, 0, 5);
            break;
        case gtBallGun:
            Hand(H, sprHandBallgun);
            break;
        case gtLandGun:
            Hand(H, sprHandLandGun);
            break;
        case gtIceGun:
            Hand(H, sprIceGun);
            break;
        case gtFlamethrower:
            DrawSpriteFrameRotated(sprHandFlamethrower, H.hx, H.hy, static_cast<int32_t>((WallClockTicks / 125) & 3),
                                   H.D, H.A);
            break;
        case gtRCPlane:
            DrawSpriteTextureRotated(sprHandPlane, H.hx + 1, H.hy, H.D, 0);
            H.Idle = false;
            break;
        case gtRope:
            DrawOnRope(H, Tool);
            break;
        case gtBlowTorch:
            Hand(H, sprBlowTorch);
            // Halving WalkFrame holds each picture for two counts: 6 and 7 both give column 3.
            DrawHedgehogFrame(H.sx, H.sy, H.D, 3, static_cast<int32_t>(H.HH->WalkFrame >> 1), 0);
            if (H.Hat) {
                DrawTextureFrameScaled(H.Hat, 1.0f, H.sx, H.sy - 5, 0, H.D, 32, 32);
                DrawHatTeamLayer(H, H.Hat, 1.0f, 0, 0, H.sx, H.sy - 5, H.D, 0);
            }
            H.Idle = false;
            break;
        case gtFirePunch:
            BodyFrame(H, 1, 4, false);
            break;
        case gtPickHammer:
            // No body is drawn here, and DrawBody skips the winner pose for this tool too. The
            // shift stays in H, so the hat, tags and auras drawn afterwards also move up by 20
            // pixels.
            H.sy -= 20;
            H.Idle = false;
            break;
        case gtTeleport:
            H.Idle = false;
            break;
        case gtParachute:
            // The parachute's Tag supplies the direction the body faces, in place of D.
            DrawSpriteFrameRotated(sprHHIdle, H.sx, H.sy, 0, Tool->Tag, 0);
            H.HatShown = true;
            H.Idle = false;
            break;
        case gtWhip:
            DrawSpriteFrameRotated(sprWhip, H.sx, H.sy, 1, H.D, 0);
            H.Idle = false;
            break;
        case gtHammer:
            DrawSpriteFrameRotated(sprHammer, H.sx, H.sy, 1, H.D, 0);
            H.Idle = false;
            break;
        case gtResurrector:
            DrawSpriteTextureRotated(sprHandResurrector, H.sx, H.sy, 0, 0);
            H.Idle = false;
            break;
        case gtKamikaze:
            // Pos 0 is the body frame before the flight. From Pos 1 the flight sprite is used,
            // starting at its frame 0 and turned to the aim.
            if (Tool->Pos == 0)
                DrawHedgehogFrame(H.sx, H.sy, H.D, 1, 6, 0);
            else
                DrawSpriteFrameRotated(sprKamikaze, H.X, H.Y, static_cast<int32_t>(Tool->Pos) - 1, H.D, H.A);
            H.Idle = false;
            break;
        case gtSeduction:
            if (Tool->Pos < 6) {
                DrawSpriteFrameRotated(sprDress, H.X, H.Y, static_cast<int32_t>(Tool->Pos), H.D, 0);
                if (LOCALE.starts_with("en")) DrawSpriteFrame(sprCensored, H.X - 32, H.Y - 20, 0);
            } else {
                DrawHedgehogFrame(H.sx, H.sy, H.D, 2, 2, 0);
            }
            H.Idle = false;
            break;
        default:
            break;
    }
}

// The order of the checks is the order of precedence: tool, jump, walk, taunt, attack done, weapon
// in hand. The crosshair comes first because the branches return early.
void DrawDriven(THogDraw& H) {
    PlaceCrosshair(H);
    const PGear G = H.Gear;
    const PGear tool = ActiveWeaponGear;
    // A Tardis gear does not change the body, so the hedgehog is drawn as if it had no tool out.
    if (tool && tool->GearType != gtTardis) {
        DrawWithTool(H, tool);
        return;
    }
    if ((G->State & gstHHJumping) != 0) {
        DrawHedgehogFrame(H.sx, H.sy, H.F, 1, 1, 0);
        H.HatShown = true;
        H.Idle = false;
        return;
    }
    if ((G->Message & (gmLeft | gmRight)) != 0 && !TargetCursorShown) {
        DrawHedgehogFrame(H.sx, H.sy, H.D, 0, static_cast<int32_t>(H.HH->WalkFrame >> 1), 0);
        H.HatShown = true;
        H.Idle = false;
        return;
    }
    if ((G->State & gstAnimation) != 0) {
        // An unknown taunt stands idle; the hedgehog's own step ends it on its next tick. Clearing
        // the bit here would make a windowed game differ from the same game played headless.
        if (G->Tag >= 0 && G->Tag < TauntCount) {
            DrawSpriteFrameRotated(TauntAnimations[static_cast<size_t>(G->Tag)].Sprite, H.sx, H.sy,
                                   static_cast<int32_t>(G->Pos), H.D, 0);
            H.Idle = false;
        }
        return;
    }
    // Idle is still true here, so a hedgehog that has used its attack goes back to the idle body
    // with no weapon.
    if ((G->State & gstAttacked) != 0) return;
    // Swings the new weapon into place. With a level aim, A goes from 0 to 360; k = 10 gives 360 +
    // 10 * (240 - 360) / 10 = 240, k = 5 gives 300 and k = 1 gives 348, next to the rest position.
    // The counter drops once per drawn frame, and DrawHeldTools uses the changed A for the bat and
    // the minigun.
    if (const uint32_t k = H.HH->WeaponChangeAnim; k > 0) {
        if (H.A <= 90) H.A += 360;
        H.A += k * (240 - H.A) / 10;
        H.HH->WeaponChangeAnim = k - 1;
    }
    const TAmmoType w = CurrentHedgehog ? CurrentHedgehog->CurAmmoType : H.HH->CurAmmoType;
    DrawWeaponInHand(H, w);
    DrawBodyForWeapon(H, w);
}

// The body by the hedgehog's state; returns with H.Idle telling whether the idle body is still due.
void DrawBody(THogDraw& H) {
    // States may stack: the frozen and winner bodies do not return, so a driven hedgehog goes on
    // to DrawDriven and can have more drawn on top. Drowning and losing do return and so rule out
    // any weapon.
    const PGear G = H.Gear;
    const THedgehog& hh = *H.HH;
    const int32_t frozen = hh.Effects[heFrozen];
    if (frozen > 0) {
        if (frozen < FrozenIceLevel) {
            DrawHedgehogFrame(H.sx, H.sy, H.D, 0, 0, 0);
            // The ice in DrawAuras grows one pixel per 8 levels and reaches its full 32 at 256, so
            // the hat goes just when the block covers the whole body.
            H.HatShown = frozen < 256;
        } else {
            DrawHedgehogFrame(H.sx, H.sy, H.D, 2, 4, 0);
        }
        H.Idle = false;
    }
    if (hh.Effects[hePoisoned] != 0) {
        SetTint(0, 255, 64, 64);
        // One of two smoke clouds. This one goes under the bodies drawn after it and turns one
        // degree every 16 ms; DrawAuras lays a smaller one on top, turning the other way at half
        // the speed.
        DrawTextureFrameScaledRotated(SpriteTexture(sprSmokeWhite), 2.0f, 0, 0, H.sx, H.sy, 0, 1, 22, 22,
                                      static_cast<double>((WallClockTicks / 16) % 360));
        ResetTint();
    }
    if ((G->State & gstWinner) != 0 && !(ActiveWeaponGear && ActiveWeaponGear->GearType == gtPickHammer)) {
        DrawHedgehogFrame(H.sx, H.sy, H.D, 2, 0, 0);
        H.Idle = false;
    }
    if ((G->State & gstDrowning) != 0) {
        DrawHedgehogFrame(H.sx, H.sy, H.D, 1, 7, 0);
        H.Idle = false;
        return;
    }
    if ((G->State & gstLoser) != 0) {
        DrawHedgehogFrame(H.sx, H.sy, H.D, 2, 3, 0);
        H.Idle = false;
        return;
    }
    if (H.Driven) {
        DrawDriven(H);
        return;
    }
    // Only an undriven hedgehog that is hurt, not frozen and moving fast enough tumbles; slower
    // ones fall back to the idle body.
    if (G->Damage > 0 && frozen == 0 && zbFloatSquare(G->dX) + zbFloatSquare(G->dY) > zbFloatRaw(ThrownSpeedSquared)) {
        H.Idle = false;
        DrawHedgehogFrame(H.sx, H.sy, H.D, 2, 1, G->Rotation);
        // Thins out the dust: it can appear only when the screen position meets this one value in
        // eight.
        if ((H.X + 1) % 8 == 0) {
            // Picks the side behind the movement: moving left puts the dust 9 pixels to the right.
            // A zero speed can carry the negative sign, so it is tested apart and counts as moving
            // right.
            const int32_t x = G->dX.IsNeg && !zbFloatIsZero(G->dX) ? H.gx + 9 : H.gx - 9;
            if (LandPixelSolid(x, H.gy + 11))
                AddVisualGear(x - 2 + static_cast<int32_t>(CosmeticRandom(4)), H.gy + 3, vgtDust, 0, false, -1);
        }
        if (AprilFirstMode && H.Hat)
            DrawTextureFrameScaledRotated(H.Hat, 1.0f, -1.0f, 0, H.sx, H.sy, 18, H.D, 32, 32, H.D * G->Rotation);
    }
    if ((G->State & gstHHJumping) != 0) {
        DrawHedgehogFrame(H.sx, H.sy, H.F, 1, 1, 0);
        H.Idle = false;
    }
}

// Draws the upright hat, scaled by FadeLevel so that it grows and shrinks. IdleFrame matters only
// while Idle is set, as other bodies use frame 0.
void DrawHat(THogDraw& H, int32_t IdleFrame, bool HasGone) {
    const PTexture T = H.Hat;
    const float scale = H.HH->FadeLevel;
    if (!T || scale <= 0) return;
    if (H.Idle) {
        if (T->height == 32 && (T->width == 32 || T->width == 64)) {
            // A hat with a single picture follows the idle body by hand: one pixel lower on frames
            // 2, 7 and 12, one higher on 16.
            const int32_t b = (IdleFrame == 2 || IdleFrame == 7 || IdleFrame == 12) ? 1 : IdleFrame == 16 ? -1 : 0;
            DrawTextureFrameScaled(T, scale, H.sx, H.sy - 5 + b, 0, H.D, 32, 32);
            if (T->width == 64) {
                SetTeamTint(H.HH);
                DrawTextureFrameScaled(T, scale, H.sx, H.sy - 5 + b, 1, H.D, 32, 32);
                ResetTint();
            }
        } else {
            // Larger hats have a picture for each idle frame, with the team colour layer 32 frames
            // on: idle frame 5 pairs with 37.
            DrawTextureFrameScaled(T, scale, H.sx, H.sy - 5, IdleFrame, H.D, 32, 32);
            if (T->width > 64) {
                SetTeamTint(H.HH);
                DrawTextureFrameScaled(T, scale, H.sx, H.sy - 5, IdleFrame + 32, H.D, 32, 32);
                ResetTint();
            }
        }
        if (HasGone) ResetTint();
        return;
    }
    DrawTextureFrameScaled(T, scale, H.sx, H.sy - 5, 0, H.F, 32, 32);
    DrawHatTeamLayer(H, T, scale, 0, 0, H.sx, H.sy - 5, H.F, 0);
}

// Draws the tools that go over the body and hat, which is why DrawHedgehogGear calls it after
// DrawHat.
void DrawHeldTools(const THogDraw& H) {
    const PGear G = H.Gear;
    const double a2 = G->AimAngle * 180.0 / 2048.0 - 90;
    if (const PGear tool = ActiveWeaponGear) {
        if (tool->GearType == gtShover) {
            DrawSpriteFrameRotatedPivot(sprHandBaseball, H.sx + 9 * H.D, H.sy + 2, tool->Tag, H.D, -8, 1, a2);
        } else if (tool->GearType == gtJetpack) {
            DrawSpriteFrame(sprJetpack, H.sx - 32, H.sy - 32, 0);
            // The flames go out once the hedgehog's lower edge reaches the water. Each MessageArg
            // bit lights its own flame, so several can show together.
            if (H.gy + G->Radius < WaterLine) {
                if ((tool->MessageArg & 4) != 0) DrawSpriteFrame(sprJetpack, H.sx - 32, H.sy - 28, 1);
                if ((tool->MessageArg & 1) != 0) DrawSpriteFrame(sprJetpack, H.sx - 28, H.sy - 28, 2);
                if ((tool->MessageArg & 2) != 0) DrawSpriteFrame(sprJetpack, H.sx - 36, H.sy - 28, 3);
            }
        } else if (tool->GearType == gtMinigun) {
            DrawSpriteFrameRotatedPivot(sprMinigun, H.sx + 20 * H.D, H.sy + 4, tool->Tag, H.D, -18, -2, a2);
        }
        return;
    }
    // With no tool out, the bat and the minigun are hidden while the hedgehog walks, jumps, taunts
    // or has already attacked.
    if ((G->State & (gstAttacked | gstAnimation | gstHHJumping)) != 0 || (G->Message & (gmLeft | gmRight)) != 0 ||
        !CurrentHedgehog)
        return;
    if (CurrentHedgehog->CurAmmoType == amBaseballBat)
        DrawSpriteFrameRotatedPivot(sprHandBaseball, H.sx + 9 * H.D, H.sy + 2, 0, H.D, -8, 1, H.A);
    else if (CurrentHedgehog->CurAmmoType == amMinigun)
        DrawSpriteFrameRotatedPivot(sprMinigun, H.sx + 20 * H.D, H.sy + 4, 0, H.D, -18, -2, H.A);
}

void DrawTags(const THogDraw& H) {
    const PGear G = H.Gear;
    // The winner bit is left out so that a celebrating hedgehog keeps its tags. Any other state
    // hides them, except waiting without vertical speed, or being driven while the pointer is
    // shown.
    const uint32_t state = G->State & ~gstWinner;
    if (!(state == 0 || (state == gstWait && zbFloatIsZero(G->dY)) || (HogPointerShown && H.Driven))) return;
    const THogGraphics& g = HogGraphicsFor(H.HH);
    const PTexture teamName = TeamGraphicsFor(H.HH->Team).NameTex;
    // The tags are stacked upwards, each taking its height plus 2. With sy 100 and two textures 16
    // high, health goes at 64 and the name at 46; a missing texture leaves no gap.
    int32_t y = H.sy - 18;
    const bool faded = (TagDisplayMask & 0x8) != 0;
    if (faded) SetTint(255, 255, 255, 128);
    if ((TagDisplayMask & 0x4) != 0 && g.HealthTex) {
        y -= g.HealthTex->height + 2;
        DrawTextureCentered(H.X, y, g.HealthTex);
    }
    if ((TagDisplayMask & 0x2) != 0 && g.NameTex) {
        y -= g.NameTex->height + 2;
        DrawTextureCentered(H.X, y, g.NameTex);
    }
    if ((TagDisplayMask & 0x1) != 0 && teamName) DrawTextureCentered(H.X, y - teamName->height - 2, teamName);
    if (faded) ResetTint();
}

void DrawAuras(const THogDraw& H) {
    const PGear G = H.Gear;
    const THedgehog& hh = *H.HH;
    if (H.Driven) {
        const PTexture health = HogGraphicsFor(H.HH).HealthTex;
        // DrawTags hides the health of a driven hedgehog unless the pointer is shown, so it is
        // drawn here while the resurrector is in use.
        if (ActiveWeaponGear && ActiveWeaponGear->GearType == gtResurrector && health)
            DrawTextureCentered(H.X, H.sy - 16 - health->height, health);
        if ((G->State & gstDrowning) == 0 && (G->State & gstHHThinking) != 0 && !CinematicMode)
            DrawSpriteFrame(sprQuestion, H.X - 10, H.Y - 43, static_cast<int32_t>((WallClockTicks >> 9) & 7));
    }
    if (hh.Effects[hePoisoned] != 0) {
        SetTint(0, 255, 64, 128);
        DrawTextureFrameScaledRotated(SpriteTexture(sprSmokeWhite), 1.5f, 0, 0, H.sx, H.sy, 0, 1, 22, 22,
                                      360.0 - static_cast<double>((WallClockTicks >> 5) % 360));
    }
    if (hh.Effects[heResurrected] != 0) {
        SetTint(245, 219, 53, 32);
        DrawSpriteFrame(sprVampiric, H.sx - 24, H.sy - 24, 0);
    }
    if (hh.Effects[heInvulnerable] != 0) {
        // Uid shifts the phase so that neighbouring hedgehogs do not pulse together. A pulse lasts
        // 3 seconds: phase 0 gives alpha 255, 375 gives 128, and 750 would give 0 but is held at
        // 64.
        const uint32_t phase = ((WallClockTicks >> 1) + G->Uid * 491) % 1500;
        const int32_t alpha = std::max(64, RoundEven(std::fabs(1.0 - phase / 750.0) * 255));
        SetTint(255, 255, 255, static_cast<uint8_t>(alpha));
        DrawSpriteFrame(sprInvulnerable, H.sx - 24, H.sy - 24, 0);
    }
    // At level 0 the ice rectangle is empty, so nothing is drawn.
    if (const int32_t ice = hh.Effects[heFrozen]; ice > 0 && ice < FrozenIceLevel) {
        // The ice thickens with the level: 80000 gives 100 + 127 = 227, and 255 is reached from
        // 102400 on.
        SetTint(255, 255, 255, static_cast<uint8_t>(std::min(255, ice / 800 + 127)));
        const int32_t h = std::min(32, ice / 8);
        // Source and target are both anchored at their lower edge, so the ice climbs from the feet
        // as h grows.
        DrawTextureFromRect(H.sx - 16 + 2 * H.D, H.sy + 16 - h, 32, h, SDL_Rect{128, 96 - h, 32, h}, HedgehogTexture,
                            H.D);
        ResetTint();
    }
    if (VampiricOn && CurrentHedgehog && CurrentHedgehog->Gear == G) {
        const int32_t alpha = std::max(64, RoundEven(std::fabs(1.0 - (WallClockTicks % 1500) / 750.0) * 255));
        SetTint(255, 0, 0, static_cast<uint8_t>(alpha));
        DrawSpriteFrame(sprVampiric, H.sx - 24, H.sy - 24, 0);
    }
    // Clears whatever tint the blocks above left set, since several of them rely on this one
    // reset.
    ResetTint();
}

}  // namespace

// Moves a 0xRRGGBB colour up to make room for full alpha: 0xFF0000 becomes 0xFF0000FF. The tint
// stays on until the caller resets it.
void SetTeamTint(const THedgehog* Hog) {
    SetTintColor((ClanColorOf(Hog, 0xFFFFFF) << 8) | 0xFF);
}

// TeamGraphics runs parallel to TeamSlots, so the slot where the team is found is the index of its
// graphics. The two must be kept in the same order.
const TTeamGraphics& TeamGraphicsFor(const TTeam* Team) {
    if (!Team) return NoTeamGraphics;
    for (size_t i = 0; i < TeamSlots.size(); ++i)
        if (TeamSlots[i] == Team) return TeamGraphics[i];
    return NoTeamGraphics;
}

const THogGraphics& HogGraphicsFor(const THedgehog* Hog) {
    if (!Hog || !Hog->Team) return NoHogGraphics;
    const TTeamGraphics& team = TeamGraphicsFor(Hog->Team);
    if (&team == &NoTeamGraphics) return NoHogGraphics;
    // The index is the hedgehog's distance from the start of its team's array, so Hog must point
    // into that array; a pointer to a copy would not work.
    const auto index = Hog - Hog->Team->Hedgehogs.data();
    if (index < 0 || index >= static_cast<long>(team.Hogs.size())) return NoHogGraphics;
    return team.Hogs[static_cast<size_t>(index)];
}

void DrawHedgehogGear(PGear Gear, int32_t X, int32_t Y) {
    // Cleared before any return, so a hedgehog that is skipped cannot inherit the crosshair of the
    // one drawn before it.
    CrosshairGear = nullptr;
    if (!Gear || !Gear->Hedgehog || Gear->Hedgehog->NeedsPlacement) return;
    const PHedgehog hh = Gear->Hedgehog;
    THogDraw H{};
    H.Gear = Gear;
    H.HH = hh;
    H.X = X;
    H.Y = Y;
    H.gx = zbFloatRound(Gear->X);
    H.gy = zbFloatRound(Gear->Y);
    H.D = DirOf(Gear->dX);
    H.F = GearFacesLeft(Gear) ? -1 : 1;
    H.sx = X + 1;
    H.sy = Y - 3;
    H.hx = X + 8 * H.D;
    H.hy = Y - 2;
    // Turns the aim into degrees from level: 0 gives -90 (up), 1024 gives 0 and 2048 gives 90
    // (down).
    H.A = Gear->AimAngle * 180.0 / 2048.0 - 90;
    H.Driven = (Gear->State & gstHHDriven) != 0;
    H.Hat = hh->CurAmmoType == amKnife && hh == CurrentHedgehog ? ChefHatTexture : HogGraphicsFor(hh).HatTex;

    if ((Gear->State & gstHHDeath) != 0) {
        DrawSpriteFrame(sprHHDeath, X - 16, Y - 26, static_cast<int32_t>(Gear->Pos));
        // The second pass paints the team colour layer, which lies 8 frames after the plain one.
        // Dying and leaving hedgehogs return early and get no hat, tags or auras.
        SetTeamTint(hh);
        DrawSpriteFrame(sprHHDeath, X - 16, Y - 26, static_cast<int32_t>(Gear->Pos) + 8);
        ResetTint();
        return;
    }
    if ((Gear->State & gstHHGone) != 0) {
        DrawSpriteFrameRotated(sprTeleport, H.sx, H.sy, static_cast<int32_t>(Gear->Pos), H.D, 0);
        return;
    }
    DrawBody(H);

    const bool hasGone = hh->Team && hh->Team->HasGone;
    int32_t idleFrame = 0;
    if (H.Idle) {
        if (hasGone) SetTintColor(0xFFFFFF80);
        const uint32_t pos = hh->Gear ? hh->Gear->Pos : Gear->Pos;
        // 19 frames of 128 ms make a cycle of about 2.4 seconds. Adding Pos lets hedgehogs with
        // different values run out of step.
        idleFrame = static_cast<int32_t>(((WallClockTicks >> 7) + pos) % 19);
        DrawSpriteFrameRotated(sprHHIdle, H.sx, H.sy, idleFrame, H.D, 0);
        H.HatShown = true;
    }
    // The level moves by 0.2 per drawn frame, so a hat takes about five frames to appear or
    // vanish. It is kept in the hedgehog's record because H lasts for one frame only.
    if (H.HatShown && hh->FadeLevel < 1)
        hh->FadeLevel = static_cast<float>(static_cast<double>(hh->FadeLevel) + 0.2);
    else if (!H.HatShown && hh->FadeLevel > 0)
        hh->FadeLevel = static_cast<float>(static_cast<double>(hh->FadeLevel) - 0.2);
    DrawHat(H, idleFrame, hasGone);
    // A gone team's half-transparent body must not leave its tint on the tags when no hat reset it.
    if (H.Idle && hasGone) ResetTint();
    if (H.Driven) DrawHeldTools(H);
    DrawTags(H);
    DrawAuras(H);
}

// WhileTool is true when the hedgehog hangs on a tool it can fire from; then only weapons with
// apFromRide show, at the given place. Otherwise the icon goes 64 pixels higher and to the side
// the hedgehog faces. Gear must not be null.
void DrawHogAmmoIcon(PGear Gear, int32_t X, int32_t Y, bool WhileTool) {
    const PHedgehog hh = Gear->Hedgehog;
    if (!hh || (Gear->State & gstAttacked) != 0) return;
    const uint32_t p = PropsOf(hh->CurAmmoType);
    if (WhileTool && (p & apFromRide) == 0) return;
    if (!WhileTool) {
        // A moving hedgehog loses the icon unless the weapon can be used in the air.
        if ((p & apShowSelIcon) == 0 || ((p & apAirborne) == 0 && (Gear->State & gstMoving) != 0)) return;
        Y -= 64;
        if (hh->Gear && GearFacesLeft(hh->Gear)) X -= 61;
    }
    // The icon sheet starts with ammo type 1, so type 0 gives -1 and draws nothing.
    const int32_t frame = static_cast<int32_t>(hh->CurAmmoType) - 1;
    if (frame < 0) return;
    DrawTexture(X + 16, Y + 16, HudGlyphTexture, 1.0f);
    DrawTextureFrameScaled(SpriteTexture(sprAMAmmos), 0.75f, X + 30, Y + 30, frame, 1, 32, 32);
}

void DrawHogOverlays(PGear Gear, int32_t X, int32_t Y) {
    const PHedgehog hh = Gear ? Gear->Hedgehog : nullptr;
    if (!hh || hh->NeedsPlacement || (Gear->State & (gstHHDeath | gstHHGone)) != 0 || CinematicMode) return;
    // True only if DrawHedgehogGear ran for this gear last and PlaceCrosshair found that it aims.
    if (CrosshairGear == Gear) {
        // Adds the tint to the texture colour in place of multiplying them. The mode is global GL
        // state, so it must go back to GL_MODULATE below or all later drawing would be added too.
        // A context without TexEnvi skips both switches.
        if (gl.TexEnvi) gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        SetTeamTint(hh);
        const float f = GearFacesLeft(Gear) ? -1.0f : 1.0f;
        const float angle = f * static_cast<float>(Gear->AimAngle) * 180.0f / 2048.0f;
        DrawTextureRotated(CrosshairTexture, 12, 12, CrosshairX + CameraOffsetX, CrosshairY + CameraOffsetY, 0,
                           static_cast<double>(angle));
        ResetTint();
        if (gl.TexEnvi) gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    if ((Gear->State & gstHHDriven) == 0) return;
    const PGear tool = ActiveWeaponGear;
    if (!tool) {
        DrawHogAmmoIcon(Gear, X + 1, Y - 3, false);
        return;
    }
    switch (tool->GearType) {
        case gtRope:
        case gtParachute:
            DrawHogAmmoIcon(Gear, X + 1, Y - 3, true);
            break;
        case gtJetpack: {
            const int32_t gx = zbFloatRound(Gear->X), gy = zbFloatRound(Gear->Y);
            const bool hidden = gy + Gear->Radius - 16 > WaterLine || BeyondSeaEdge(gx);
            // Opaque water would cover the jetpack, so a marker is drawn on top once it is below
            // the surface or past the sea's edge.
            if (WaterIsOpaque() && hidden) DrawSpriteFrame(sprJetpack, X - 31, Y - 35, 4);
            if (const PTexture Label = GearLabelTexture(tool)) DrawTextureCentered(X + 1, Y - 43, Label);
            DrawHogAmmoIcon(Gear, X + 1, Y - 3, true);
            break;
        }
        case gtFlamethrower:
        case gtLandGun:
        case gtIceGun:
            if (const PTexture Label = GearLabelTexture(tool)) DrawTextureCentered(X + 1, Y - 43, Label);
            break;
        default:
            break;
    }
}

void DrawHogFinger(PGear Gear, int32_t X, int32_t Y) {
    const PHedgehog hh = Gear ? Gear->Hedgehog : nullptr;
    if (!hh || hh->NeedsPlacement || (Gear->State & (gstHHDeath | gstHHGone)) != 0 || CinematicMode ||
        !HogPointerShown || (Gear->State & gstHHDriven) == 0)
        return;
    const THogGraphics& g = HogGraphicsFor(hh);
    // Climbs over the tags that the display mask turns on, so that the finger does not cover them.
    int32_t y = Y - 32;
    if ((TagDisplayMask & 0x1) != 0) y -= TexHeight(TeamGraphicsFor(hh->Team).NameTex) + 2;
    if ((TagDisplayMask & 0x2) != 0) y -= TexHeight(g.NameTex) + 2;
    if ((TagDisplayMask & 0x4) != 0) y -= TexHeight(g.HealthTex) + 2;
    // Above the hedgehog-switch arrow while the switcher shows it.
    if (SwitcherArrowShown) y -= SpritesData[sprSwitch].Height + 4;
    // std::clamp needs its lower bound not to exceed the upper one; the max keeps that true when
    // the view is narrower than 64 pixels.
    const int32_t fx = std::clamp(X, VisibleLeftX + 32, std::max(VisibleLeftX + 32, VisibleRightX - 32));
    // Judging by their use here, VisibleTopY is the larger y, at the lower edge of the screen, and
    // VisibleBottomY the smaller one at the upper edge.
    int32_t fy = std::min(y, VisibleTopY - 96);
    if (fy < VisibleBottomY + 32) {
        // There is no room above. If the hedgehog is further off vertically than sideways, the
        // finger goes beneath it or to the upper edge; otherwise it stays at the upper edge and
        // points sideways.
        if (std::abs(fx - X) < std::abs(fy - Y))
            fy = std::max(VisibleBottomY + 32, Y + 32);
        else
            fy = VisibleBottomY + 32;
    }
    // Turns the finger towards the hedgehog. Straight above it, atan2 gives -90 and the angle is
    // 0; straight below, it is 180.
    const double a = Degrees(std::atan2(static_cast<double>(fy - Y), static_cast<double>(fx - X))) + 90;
    const auto f = static_cast<int32_t>((WallClockTicks >> 5) & 15);
    DrawSpriteFrameRotated(IsDarkClanColor(ClanColorOf(hh, 0xFFFFFF)) ? sprFingerBackInv : sprFingerBack, fx, fy, f, 1,
                           a);
    SetTeamTint(hh);
    DrawSpriteFrameRotated(sprFinger, fx, fy, f, 1, a);
    ResetTint();
}

void DrawTeamOrderNumbers() {
    // Numbers the player's own team, unless the team now playing is driven on this machine; then
    // that one is shown.
    int32_t t = OwnTeamIndex;
    if (ActiveTeam && !ActiveTeam->RemoteDriven)
        for (size_t i = 0; i < TeamSlots.size(); ++i)
            if (TeamSlots[i] == ActiveTeam) t = static_cast<int32_t>(i);
    if (t < 0 || t >= static_cast<int32_t>(TeamSlots.size()) || !TeamSlots[static_cast<size_t>(t)]) return;
    const TSpriteInfo& digit = SpritesData[sprBigDigit];
    const TSpriteInfo& frame = SpritesData[sprFrame];
    // Everything is drawn at half size, so a quarter of a width is half of what appears on screen.
    // Digits 32 wide and frames 16 wide give 8 + 4 - 1 = 11, which overlaps the edges by one
    // pixel.
    const int32_t m = digit.Width / 4 + frame.Width / 4 - 1;
    int32_t n = 0;
    for (const THedgehog& hog : TeamSlots[static_cast<size_t>(t)]->Hedgehogs) {
        // Skipped hedgehogs take no number, so the rest are counted 1, 2, 3 without gaps.
        // ChatSpeakerHogIndex is compared with this count, not with the place in the array.
        if (!hog.Gear || hog.NeedsPlacement) continue;
        ++n;
        const int32_t x = zbFloatRound(hog.Gear->X) + CameraOffsetX;
        const int32_t y = zbFloatRound(hog.Gear->Y) + CameraOffsetY - 2;
        DrawTextureFrameScaled(SpriteTextures[sprFrame], 0.5f, x - m, y, 0, 1, frame.Width, frame.Height);
        DrawTextureFrameScaled(SpriteTextures[sprFrame], 0.5f, x + m, y, 1, 1, frame.Width, frame.Height);
        DrawTextureFrameScaled(SpriteTextures[sprBigDigit], 0.5f, x, y, n, 1, digit.Width, digit.Height);
        if (n == ChatSpeakerHogIndex) DrawCircle(x, y, 20, 3, 0, 255, 255, 128);
    }
}

void DrawAirMineMarker(PGear Gear, int32_t X, int32_t Y) {
    if (!WaterIsOpaque()) return;
    const int32_t gx = zbFloatRound(Gear->X), gy = zbFloatRound(Gear->Y);
    // Marks mines that the water hides: those whose lower edge comes within 16 pixels of the
    // surface and, with sea edges, those within 24 pixels of either side.
    if (!(gy + Gear->Radius + 16 > WaterLine || (WorldEdge == weSea && (gx < LeftX + 24 || gx > RightX - 24)))) return;
    bool tinted = true;
    // An unfrozen mine with gsttmpFlag set and Tag 0 is red if it holds a hedgehog that still has
    // a gear, and plain if it is only choosing a target. All others are half transparent.
    if ((Gear->State & gstFrozen) == 0 && (Gear->State & gsttmpFlag) != 0 && Gear->Tag == 0) {
        if (Gear->Hedgehog && Gear->Hedgehog->Gear)
            SetTint(255, 48, 48, 255);
        else if ((Gear->State & gstChooseTarget) != 0)
            tinted = false;
        else
            SetTint(255, 255, 255, 128);
    } else {
        SetTint(255, 255, 255, 128);
    }
    DrawSpriteFrame(sprAirMine, X - 16, Y - 16, 32);
    if (tinted) ResetTint();
}
