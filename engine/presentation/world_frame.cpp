// The world frame: one frame drawn back to front in a fixed order. World drawing runs at the
// zoom with the origin at the screen centre; the HUD runs at scale 2.0 in screen pixels. In a
// wrapping world the land, the gears and their effects are drawn again one play width to the
// left and to the right when those copies reach into the view.
#include "presentation/world_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "core/cmd_settings.h"
#include "core/flags.h"
#include "core/random.h"
#include "core/ticks.h"
#include "core/variables.h"
#include "presentation/camera.h"
#include "presentation/captions.h"
#include "presentation/chat.h"
#include "presentation/gear_draw.h"
#include "presentation/gl.h"
#include "presentation/gl_setup.h"
#include "presentation/hud.h"
#include "presentation/input.h"
#include "presentation/land_draw.h"
#include "presentation/textures.h"
#include "presentation/video_rec.h"
#include "presentation/visual_gears.h"
#include "presentation/water.h"
#include "terrain/land.h"
#include "terrain/land_tiles.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

namespace {

// Runs each frame from RenderWorld, which eases the zoom and moves the camera once, then calls
// RenderWorldPass once for mono or twice for stereo. A pass draws the background, land, gears,
// water and HUD through helpers that read shared globals: the camera offset, the world scale and
// the current tint. A helper that changes one of these for its own drawing has to put it back,
// since the next layer relies on it. InitWorldModule must run before the first frame, because it
// resets the fade and first-frame state and installs the hook that lets the core take the mission
// panel down.
void TakeMissionPanelDown();

}  // namespace

int32_t HorizontOffset = 0;
bool IsFirstFrame = true;

namespace {

// A clan colour this dark gets the light backing behind the target marker.
constexpr uint32_t DarkColorThreshold = 64;

// All three channels must be below the threshold: 0x3F3F3F counts as dark, while 0x400000 does
// not, because its red is exactly 64.
bool IsDark(uint32_t Color) {
    return ((Color >> 16) & 0xFF) < DarkColorThreshold && ((Color >> 8) & 0xFF) < DarkColorThreshold &&
           (Color & 0xFF) < DarkColorThreshold;
}

// Which wrapped copies this pass draws, decided once at its start.
struct TCopies {
    // Both stay false unless the world edge wraps, and then ForCopiesAndWorld draws the world
    // alone.
    bool Left = false, Right = false;
};

// Runs Draw for the left and right copies (the camera moved by a play width) and then for the
// world itself; Draw gets true for a copy.
template <typename F>
void ForCopiesAndWorld(const TCopies& Copies, F&& Draw) {
    // The drawing calls read the camera from this global, so moving it moves everything Draw
    // emits. With an offset of -500 and a play width of 2000 the copies are drawn at -2500 and
    // 1500, then the world at -500. The saved value is put back before the last call, so the world
    // lies over its copies and later layers see the true camera.
    const int32_t saved = CameraOffsetX;
    if (Copies.Left) {
        CameraOffsetX = saved - playWidth;
        Draw(true);
    }
    if (Copies.Right) {
        CameraOffsetX = saved + playWidth;
        Draw(true);
    }
    CameraOffsetX = saved;
    Draw(false);
}

void DrawTargetMarker() {
    // AimNone in X alone marks an unset target; Y is not looked at.
    if (AimTargetPoint.X == AimNone || !ActiveTeam || !CurrentHedgehog) return;
    const bool bee = CurrentHedgehog->CurAmmoType == amBee;
    const int32_t x = AimTargetPoint.X + CameraOffsetX, y = AimTargetPoint.Y + CameraOffsetY;
    // One degree every 8 ticks, so a full turn takes 2880 ticks; at tick 2960 the angle is 370 %
    // 360 = 10.
    const double angle = static_cast<double>((WallClockTicks / 8) % 360);
    if (bee) {
        DrawSpriteFrameRotated(sprTargetBee, x, y, 0, 1, angle);
        return;
    }
    const uint32_t color = ClanColorOf(CurrentHedgehog, 0xFFFFFF);
    DrawSpriteFrameRotated(IsDark(color) ? sprTargetPBackInv : sprTargetPBack, x, y, 0, 1, angle);
    // The clan colour is 0xRRGGBB and the tint is 0xRRGGBBAA, so 0x12AB34 becomes 0x12AB34FF. The
    // tint stays in force until ResetTint, which must follow or later sprites take the clan
    // colour.
    SetTintColor(((color & 0xFFFFFF) << 8) | 0xFF);
    DrawSpriteFrameRotated(sprTargetP, x, y, 0, 1, angle);
    ResetTint();
}

void DrawAirStrikeLine() {
    if (!TargetCursorShown || !CurrentHedgehog) return;
    const TAmmoType a = CurrentHedgehog->CurAmmoType;
    const bool moreWind = (GameFlags & gfMoreWind) != 0;
    // Napalm and the mine strike show the line in every game, the drill strike and the air attack
    // only when gfMoreWind is set.
    if (!(a == amNapalm || a == amMineStrike || (moreWind && (a == amDrillStrike || a == amAirAttack)))) return;
    const uint32_t c = ClanColorOf(CurrentHedgehog, 0xFFFFFF);
    const auto y = static_cast<float>(TopY - 300);
    DrawWorldLine(-3000.0f, y, 7000.0f, y, 3.0f, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                  static_cast<uint8_t>(c), 255);
}

// True only for a hedgehog that is not on a remotely driven team, has bot level 0 and is not part
// of a demo. A hedgehog without a team passes the team test.
bool LocalPlayersTurn() {
    return CurrentHedgehog && !(CurrentHedgehog->Team && CurrentHedgehog->Team->RemoteDriven) &&
           CurrentHedgehog->BotLevel == 0 && RunMode != rmDemo;
}

void AnimateLetterbox(int32_t Lag) {
    // CinematicMode opens the bars for everyone, while the gear-driven mode needs the automatic
    // camera and leaves the view open during a local player's turn.
    const bool grow = CinematicMode || (GearCinematicMode && AutoCameraOn && !LocalPlayersTurn());
    // The height runs from 0 to 300 and changes by Lag, so opening fully takes 300 ms; 290 with a
    // Lag of 16 stops at 300. The second stereo eye passes 0 and leaves it as it is.
    CinematicBarHeight = grow ? std::min(300, CinematicBarHeight + Lag) : std::max(0, CinematicBarHeight - Lag);
}

void DrawLetterbox() {
    if (CinematicBarHeight <= 0) return;
    // At the full height of 300 a view 1000 units high gets bars of 1000 * 300 / 2048 = 146 units.
    // The product is taken in 64 bits before the division.
    CinematicBarPixels = static_cast<int32_t>(static_cast<int64_t>(ViewHeight) * CinematicBarHeight / 2048);
    // VisibleBottomY is the smaller of the two y limits, so this bar starts at it, and the second
    // one ends at VisibleTopY.
    DrawRect(SDL_Rect{VisibleLeftX, VisibleBottomY, ViewWidth, CinematicBarPixels}, 0, 0, 0, 255, true);
    DrawRect(SDL_Rect{VisibleLeftX, VisibleTopY - CinematicBarPixels, ViewWidth, CinematicBarPixels}, 0, 0, 0, 255,
             true);
}

void DrawFade(int32_t Lag) {
    if (FadeEffectKind == 0) return;
    const int32_t kind = FadeEffectKind;
    // The first pass shows the starting level unchanged, however long its Lag. After that kinds 2
    // and 4 rise towards 1000, and kinds 3 and 5 fall towards 0.
    if (!IsFirstFrame) {
        const int32_t step = FadeEffectRate * Lag;
        if (kind == 2 || kind == 4) FadeEffectLevel = std::min(1000, FadeEffectLevel + step);
        if (kind == 3 || kind == 5) FadeEffectLevel = std::max(0, FadeEffectLevel - step);
    }
    if (kind >= 2 && kind <= 5) {
        // Kinds 2 and 3 fade with black, 4 and 5 with white. The level is scaled to an alpha, so
        // 500 gives 500 * 255 / 1000 = 127.
        const uint8_t v = kind <= 3 ? 0 : 255;
        const auto alpha = static_cast<uint8_t>(std::clamp(FadeEffectLevel, 0, 1000) * 255 / 1000);
        DrawRect(SDL_Rect{VisibleLeftX, VisibleBottomY, ViewWidth, ViewHeight}, v, v, v, alpha, true);
    }
    // The fade ends itself after the rectangle for its last level has been drawn: a level that
    // reaches 1000 covers the view once more, and the next frame draws no fade.
    if (!IsFirstFrame && (FadeEffectLevel == 0 || FadeEffectLevel == 1000)) FadeEffectKind = 0;
}

// One message at most is shown: catching up as a spectator wins over being away, and that wins
// over the pause.
void DrawCentredMessage() {
    PTexture message = nullptr;
    if (SpectateCatchUp)
        message = SyncTexture;
    else if (AwayFromKeyboard)
        message = AfkTexture;
    else if (GamePaused)
        message = PauseTexture;
    if (message) DrawTextureCentered(0, ScreenHeight / 2, message);
}

void DrawTargetCursor() {
    // When no remote team is active, the shared cursor follows the local one. For a remote team it
    // keeps the values set elsewhere, so the drawing below uses RemoteCursorX and RemoteCursorY in
    // both cases.
    if (!ActiveTeam || !ActiveTeam->RemoteDriven) {
        RemoteCursorX = CursorScreenX;
        RemoteCursorY = CursorScreenY;
    }
    const PHedgehog hog = CurrentHedgehog;
    // The order of the tests matters: the ammo type is checked against amCount before it indexes
    // AmmoProps, and PosSprite against sprCount before it indexes SpritesData below.
    if (hog && hog->Gear && (hog->Gear->State & gstChooseTarget) != 0 && hog->CurAmmoType < amCount &&
        AmmoProps[hog->CurAmmoType].PosCount > 0 && AmmoProps[hog->CurAmmoType].PosSprite < sprCount) {
        const TAmmoType ammo = hog->CurAmmoType;
        const TSprite pos = AmmoProps[ammo].PosSprite;
        if (ammo == amGirder || ammo == amTeleport) {
            const uint32_t p = GameTime / 16;
            // A triangle wave between 128 and 192 that repeats every 2048 ticks of game time: p =
            // 0 gives 128, p = 63 gives 191, p = 64 gives 192 and p = 127 gives 129.
            const uint32_t alpha = (p % 128) >= 64 ? 192 - p % 64 : 128 + p % 64;
            SetTint(255, 255, 255, static_cast<uint8_t>(alpha));
        }
        const TAmmo* entry = SelectedAmmoEntry(*hog);
        const auto frame = static_cast<int32_t>(entry ? entry->Pos : 0);
        const TSpriteInfo& s = SpritesData[pos];
        // The cursor's y counts in the opposite direction to drawing y, hence the flip.
        const int32_t cy = ScreenHeight - RemoteCursorY;
        DrawSpriteFrame(pos, RemoteCursorX - s.Width / 2, cy - s.Height / 2, frame);
        ResetTint();
        if (WorldEdge == weWrap && ammo == amBee) {
            // Taking the camera offset away turns the cursor's x into a world x that can be
            // compared with the play area's sides. Beyond the right side frame 0 is drawn, beyond
            // the left side frame 1, and between them nothing.
            const int32_t worldX = RemoteCursorX - CameraOffsetX;
            const TSpriteInfo& w = SpritesData[sprThroughWrap];
            const int32_t top = cy - s.Height / 2 - 2 - w.Height;
            if (worldX > RightX)
                DrawSpriteFrame(sprThroughWrap, RemoteCursorX - w.Width / 2, top, 0);
            else if (worldX < LeftX)
                DrawSpriteFrame(sprThroughWrap, RemoteCursorX - w.Width / 2, top, 1);
        }
    }
    const TSpriteInfo& arrow = SpritesData[sprArrow];
    const double scale = static_cast<double>(WorldScale);
    // The factor 2 / WorldScale cancels the zoom, so the arrow keeps its size on screen: 1 at
    // scale 2, 2 at scale 1. The drawn width is Width * 2 / scale, and the offset added to the
    // position is half of that. The eight frames change every 64 ticks.
    DrawTextureFrameScaled(SpriteTextures[sprArrow], 2.0f / WorldScale,
                           RemoteCursorX + static_cast<int32_t>(std::lround(arrow.Width / scale)),
                           ScreenHeight + static_cast<int32_t>(std::lround(arrow.Height / scale)) - RemoteCursorY,
                           static_cast<int32_t>((WallClockTicks / 64) % 8), 1, arrow.Width, arrow.Height);
}

void DrawRenderedGears() {
    DrawGears();
    DrawHedgehogs();
}

}  // namespace

void InitWorldModule() {
    FadeEffectLevel = FadeEffectRate = 0;
    AmmoMenuRebuild = true;
    AmmoMenuClick = HogPointerShown = false;
    AmmoMenuOpen = false;
    CameraOffsetX = -512;
    CameraOffsetY = -256;
    HorizontOffset = 0;
    IsFirstFrame = true;
    RemoteCursorX = RemoteCursorY = 0;
    TickSliceAccum = 0;
    // Lets the core take the panel down through a function pointer; FreeWorldModule clears it
    // again.
    EffectOutput.HideMissionPanel = TakeMissionPanelDown;
}

void FreeWorldTextures() {
    ReleaseTexture(MissionPanelTexture);
    FreeHudTextures();
    // The ammo menu's texture has gone as well, so the menu must be made anew before it is shown.
    AmmoMenuRebuild = true;
}

void FreeWorldModule() {
    EffectOutput.HideMissionPanel = nullptr;
    AmmoMenuRebuild = true;
}

void BeginWorldView() {
    SetUpWorldView();
    // With the rqPlainSky flag RenderWorldPass does not compute this offset, so it needs a defined
    // value from the start.
    HorizontOffset = 0;
}

void RenderWorld(int32_t Lag) {
    // The zoom moves by 0.002 per millisecond, so 2.0 to 1.0 takes 500 ms. The max and min below
    // stop it at the target: from 2.0 towards 1.99 with a step of 0.032 it lands on 1.99, not
    // 1.968.
    const float step = static_cast<float>(Lag) * 0.002f;
    if (ZoomTarget < ZoomNow)
        ZoomNow = std::max(ZoomNow - step, ZoomTarget);
    else if (ZoomTarget > ZoomNow)
        ZoomNow = std::min(ZoomNow + step, ZoomTarget);
    else
        ZoomTarget = ZoomNow;
    // The camera moves here and not in the pass, so both stereo eyes see the world from the same
    // position.
    if (!GamePaused && !AwayFromKeyboard && RunMode != rmVideoRecord) MoveCamera();
    if (StereoMode == 0) {
        ClearFrame();
        RenderWorldPass(Lag, 0);
    } else {
        // The second eye gets no time, so that every animation advances once per frame.
        BeginStereoEye(1);
        RenderWorldPass(Lag, 1);
        BeginStereoEye(2);
        RenderWorldPass(0, 2);
    }
    FinishStereoFrame();
}

// Lag only drives the letterbox, the mission panel, the clocks and the fade here. The scale is
// ZoomNow for the world, 2.0 for the HUD and ZoomNow again on return.
void RenderWorldPass(int32_t Lag, int32_t Eye) {
    SetWorldScale(ZoomNow);
    TCopies copies;
    if (WorldEdge == weWrap) {
        // LeftX + CameraOffsetX is the play area's left side in drawing coordinates. Once it lies
        // inside the view there is a gap to its left, which the left copy fills; the right side
        // works the same way.
        copies.Left = LeftX + CameraOffsetX > VisibleLeftX;
        copies.Right = RightX + CameraOffsetX < VisibleRightX;
    }
    // The distance from the view's lower edge to the water line, negative while water is in view.
    // With a screen height of 600 and a scale of 2 the edge is at 300 + 300 = 600, so a water line
    // drawn at 500 gives d = -100.
    const int32_t d = CameraOffsetY + WaterLine -
                      static_cast<int32_t>(std::trunc(ScreenHeight / static_cast<double>(WorldScale))) -
                      ScreenHeight / 2;
    // Zero or negative: 0 once at least 145 units of water show, and -450 for d = -100. The layers
    // divide it by different numbers, so they drift apart in depth as the water sinks out of view.
    const int32_t r = 10 * std::min(0, -145 - d);
    const bool fewWaves = (QualityFlags & rqSimpleWater) != 0;

    if ((QualityFlags & rqPlainSky) == 0) {
        SkyOffset = WaveHeight + r / 35;
        HorizontOffset = SkyOffset;
        // When the water is far below the view, the horizon sinks a twentieth of the excess
        // further than the sky. With WaveHeight 10 and d = 100, r is -2450, SkyOffset is -60 and
        // HorizontOffset is -60 + 160 / 20 = -52.
        if (d > SkyOffset) HorizontOffset += (d - SkyOffset) / 20;
        ApplyStereoShift(Eye, 0.05f);
        if (SuddenDeathLook) SetTint(SDTint.r, SDTint.g, SDTint.b, SDTint.a);
        // The sky follows the camera at 3/8 of its speed and the horizon at 3/5, which makes the
        // sky look farther away: 80 units of camera travel shift them by 30 and 48. The tint must
        // be set before this call, because DrawSkyStrip reads its alpha.
        DrawSkyStrip(sprSky, sprSkyL, sprSkyR, 3 * (LAND_WIDTH / 2 + CameraOffsetX) / 8, SkyOffset);
        ApplyStereoShift(Eye, -0.025f);
        DrawSkyStrip(sprHorizont, sprHorizontL, sprHorizontR, 3 * (LAND_WIDTH / 2 + CameraOffsetX) / 5, HorizontOffset);
        if (SuddenDeathLook) ResetTint();
    }
    DrawVisualGears(0, false);
    ApplyStereoShift(Eye, -0.0175f);
    DrawVisualGears(4, false);

    if (!fewWaves) {
        // The back water body lies wholly under the front one, drawn opaque later in this pass,
        // unless the sea's walls or a stereo eye's shift give the two bodies different outlines.
        if (Eye != 0 || WorldEdge == weSea || SkyOffset < 0) DrawWater(255, SkyOffset, 0);
        struct TWaveStrip {
            int32_t Dir, ShiftX, OffsetY, EdgeOffset;
            uint8_t Tint;
        };
        const int32_t cx = CameraOffsetX;
        // From the farthest strip to the nearest the camera's x is divided by less, so nearer
        // strips slide faster: 700 units of travel move them by 21, 28, 36 and 50. Neighbouring
        // strips run in opposite directions.
        const TWaveStrip strips[] = {{1, -(cx / 32), r / 35, -49, 64},
                                     {-1, 25 + cx / 25, r / 38, -37, 48},
                                     {1, 75 - cx / 19, r / 45, -23, 32},
                                     {-1, 100 + cx / 14, r / 70, -7, 24}};
        for (const TWaveStrip& w : strips) {
            ApplyStereoShift(Eye, -0.0125f);
            DrawWaves(w.Dir, w.ShiftX, w.OffsetY, w.EdgeOffset, w.Tint);
        }
    } else {
        DrawWaves(-1, 100, -WaveHeight / 2, -WaveHeight / 2, 0);
    }
    ApplyStereoShift(Eye, 0.0075f);
    DrawVisualGears(5, false);

    DrawLandTiles(CameraOffsetX, CameraOffsetY);
    ForCopiesAndWorld(copies, [](bool Copy) {
        // The world's own land is already drawn above, so the last call, with Copy false, has
        // nothing to do.
        if (Copy) DrawLandTiles(CameraOffsetX, CameraOffsetY);
    });
    // This opaque body hides the land under the water line. The gears come after it, so they stay
    // in front of it and are covered only by the front water below.
    DrawWater(255, 0, 0);
    ForCopiesAndWorld(copies, [](bool Copy) {
        DrawVisualGears(1, Copy);
        DrawRenderedGears();
        DrawVisualGears(6, Copy);
    });

    const uint8_t a = SuddenDeathLook ? SDWaterOpacity : WaterOpacity;
    DrawWater(a, 0, 0);
    ApplyStereoShift(Eye, 0.0025f);
    DrawWaves(1, 25 - CameraOffsetX / 9, 0, 0, 12);
    if (!fewWaves) {
        ApplyStereoShift(Eye, 0.0025f);
        // Since r is never positive, these offsets are never negative and grow towards the viewer:
        // r = -450 gives 11, 22 and 45. Each strip of waves is followed by a body of water that
        // belongs to it.
        DrawWaves(-1, 50 + CameraOffsetX / 6, -r / 40, 23, 8);
        DrawWater(a, -r / 20, 23);
        ApplyStereoShift(Eye, 0.0025f);
        DrawWaves(1, 75 - CameraOffsetX / 4, -r / 20, 37, 2);
        DrawWater(a, -r / 10, 47);
        ApplyStereoShift(Eye, 0.0025f);
        DrawWaves(-1, 25 + CameraOffsetX / 3, -r / 10, 59, 0);
    } else {
        DrawWaves(-1, 50, WaveHeight / 2, WaveHeight / 2, 0);
    }

    // From here on the drawing comes after the last water body, so aiming aids and overlays are
    // not covered by it.
    DrawAirStrikeLine();
    ForCopiesAndWorld(copies, [](bool) { DrawGearOverlays(); });
    DrawFingerPointer();
    ApplyStereoShift(Eye, -0.04f);
    ForCopiesAndWorld(copies, [](bool Copy) { DrawVisualGears(2, Copy); });
    // The front visual gears, the target marker, the power meter and the HUD are drawn without an
    // eye shift.
    UndoStereoShift(Eye);
    ForCopiesAndWorld(copies, [](bool Copy) { DrawVisualGears(3, Copy); });
    ForCopiesAndWorld(copies, [](bool) { DrawTargetMarker(); });
    ForCopiesAndWorld(copies, [](bool) { DrawPowerMeter(); });
    DrawWorldEdgeShade();

    // The HUD, in screen pixels.
    SetWorldScale(2.0f);
    AnimateLetterbox(Lag);
    if (InterfaceHideLevel != 2) DrawTurnTimer();
    if (InterfaceHideLevel == 0) DrawTeamHealthBars();
    // The status stays at level 1, where the team health bars are already gone. When it is not
    // drawn, TopHudBottomY is zeroed so that it does not keep the height of an earlier frame.
    if (InterfaceHideLevel == 0 || InterfaceHideLevel == 1)
        DrawHogStatus();
    else
        TopHudBottomY = 0;
    if (InterfaceHideLevel != 2) {
        DrawWindBar();
        DrawStatusIcons();
    }
    // The bars cover the timer, health and wind drawn before them, while captions, chat and the
    // mission panel come later and stay readable on top.
    DrawLetterbox();
    if (InterfaceHideLevel != 2) DrawCaptionStack();
    DrawLagIndicator();
    DrawChatLines();
    DrawMissionPanel(Lag, IsFirstFrame);
    AnimateAmmoMenu();
    DrawCentredMessage();
    if (TargetCursorShown && AmmoMenuOpen)
        DrawSpriteFrame(sprArrow, CursorScreenX, ScreenHeight - CursorScreenY,
                        static_cast<int32_t>((WallClockTicks / 64) % 8));
    // Skipping the first eye makes this run once per frame in stereo too.
    if (Eye == 0 || Eye == 2) DrawFrameClocks(Lag);
    if (EngineState == esQuitAsked && ConfirmTexture) DrawTextureCentered(0, ScreenHeight / 2 - 40, ConfirmTexture);
    // Drawn this late, the fade covers the HUD as well; the recording mark and the target cursor
    // still come on top.
    DrawFade(Lag);
    DrawRecordingIndicator();

    // The target cursor is placed at the world's zoom, unlike the menu arrow above, which is drawn
    // at the HUD's scale.
    SetWorldScale(ZoomNow);
    if (TargetCursorShown && !AmmoMenuOpen) DrawTargetCursor();
    if (CullDebugView) DrawRect(SDL_Rect{VisibleLeftX, VisibleBottomY, ViewWidth, ViewHeight}, 255, 0, 0, 128, false);
    IsFirstFrame = false;
}

void DrawSkyStrip(TSprite Sprite, TSprite LeftSprite, TSprite RightSprite, int32_t Dx, int32_t OffsetY) {
    const TSpriteInfo& main = SpritesData[Sprite];
    if (!SpriteTextures[Sprite]) return;
    // Half of the visible width in drawing units: a 1024 pixel screen at scale 2 gives 512.
    const int32_t half = static_cast<int32_t>(std::lround(ScreenWidth / static_cast<double>(WorldScale)));
    const int32_t k = SpriteTextures[Sprite]->scaleFactor;
    const int32_t bottom = CameraOffsetY + LAND_HEIGHT + OffsetY;
    const auto piece = [bottom](TSprite S, int32_t X, int32_t H) {
        DrawTexture(X, bottom - H, SpriteTextures[S], static_cast<float>(SpriteTextures[S]->scaleFactor));
    };
    // Sizes grow with the texture's scale factor. A width of zero has to leave the function, since
    // the tiling below divides by w and steps by it.
    const int32_t w = k * main.Width, h = k * main.Height;
    // A strip without sides of its own: the main piece tiled across the view.
    if (w <= 0) return;
    const TSpriteInfo& left = SpritesData[LeftSprite];
    const bool hasLeft = SpriteTextures[LeftSprite] != nullptr;
    const bool hasRight = SpriteTextures[RightSprite] != nullptr;
    const int32_t lw = k * left.Width, lh = k * left.Height;
    const TSpriteInfo& right = SpritesData[RightSprite];
    // A missing right piece is replaced by the left one, both in size here and in the list of
    // pieces.
    const int32_t rw = hasRight ? k * right.Width : lw, rh = hasRight ? k * right.Height : lh;
    const std::array<std::pair<TSprite, int32_t>, 3> pieces = {
        {{Sprite, h}, {LeftSprite, lh}, {hasRight ? RightSprite : LeftSprite, rh}}};
    // Without a left piece only the main texture is examined and drawn, so the loop below never
    // meets a null texture.
    const size_t kinds = hasLeft ? pieces.size() : 1;

    // Two ways to draw less that leave every pixel as it was. Pieces without a transparent texel
    // under an opaque tint cover what is below them exactly as blending them would. And the rows
    // all pieces leave transparent at their tops add nothing: a scissor keeps the window rows
    // above them out of the rasteriser.
    bool opaque = (LastTint & 0xFFu) == 0xFFu;
    bool scissor = true;
    double clearAbove = 0.0;  // drawing y above which every piece is transparent
    for (size_t i = 0; i < kinds; ++i) {
        const PTexture t = SpriteTextures[pieces[i].first];
        opaque = opaque && t->opaque;
        // Filtering reads half a texel around each sample: the band stops a row short of the
        // first row with any alpha.
        scissor = scissor && t->clamped && t->clearTopRows >= 2;
        // With bottom 1000, a height of 400, scale factor 1 and 50 clear rows the band ends at
        // 1000 - 400 + 49 = 649. The smallest value over the pieces is kept, because the tallest
        // visible piece decides.
        const double top = bottom - pieces[i].second + static_cast<double>(t->scaleFactor) * (t->clearTopRows - 1);
        clearAbove = i == 0 ? top : std::min(clearAbove, top);
    }
    if (opaque) gl.Disable(GL_BLEND);
    if (scissor) {
        // Window rows count up from the bottom; one row of margin against rounding.
        const double windowY =
            ScreenHeight / 2.0 - static_cast<double>(WorldScale) / 2.0 * (clearAbove - ScreenHeight / 2.0);
        // For a screen height of 600, a scale of 2 and clearAbove = 100, windowY is 300 - (100 -
        // 300) = 500, so 502 rows are kept.
        const auto rows = static_cast<int32_t>(std::clamp(std::floor(windowY) + 2.0, 0.0, double(ScreenHeight)));
        // If all rows are needed the flag is dropped, so the scissor is neither enabled here nor
        // disabled at the end.
        scissor = rows < ScreenHeight;
        if (scissor) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(0, 0, ScreenWidth, rows);
        }
    }
    if (!hasLeft) {
        // The remainder keeps the sign of Dx, so a positive one is moved a tile back and x ends up
        // above -w and at most 0. With w = 256, half = 512 and Dx = 100 that is -156, and the next
        // step goes three tiles left to -924, beyond the view's left side.
        int32_t x = Dx % w;
        if (x > 0) x -= w;
        x -= (half / w + 1) * w;
        for (; x <= half; x += w) piece(Sprite, x, h);
    } else {
        // The main piece appears once, centred on Dx; side pieces are then laid outwards from both
        // its ends until the view is covered. The width tests keep a zero step from looping
        // forever.
        const int32_t x0 = Dx - w / 2;
        piece(Sprite, x0, h);
        if (lw > 0)
            for (int32_t x = x0 - lw; x >= -half - lw; x -= lw) piece(LeftSprite, x, lh);
        if (rw > 0)
            for (int32_t x = x0 + w; x <= half; x += rw) piece(pieces[2].first, x, rh);
    }
    if (scissor) gl.Disable(GL_SCISSOR_TEST);
    // The layers drawn after the strip rely on blending, so it must be on again.
    if (opaque) gl.Enable(GL_BLEND);
}

void DrawWorldEdgeShade() {
    if (WorldEdge == weNone || WorldEdge == weSea) return;
    const bool bounce = WorldEdge == weBounce;
    const int32_t left = LeftX + CameraOffsetX;
    // The shade is as wide as the gap between the view's side and the play area; a side outside
    // the view gives no positive width and is skipped.
    if (left - VisibleLeftX > 0) {
        DrawRect(SDL_Rect{VisibleLeftX, VisibleBottomY, left - VisibleLeftX, ViewHeight}, 16, 16, 16, 128, true);
        if (bounce)
            DrawLine(static_cast<float>(left - 1), static_cast<float>(VisibleBottomY), static_cast<float>(left - 1),
                     static_cast<float>(VisibleTopY), 2.0f, 84, 84, 255, 255);
    }
    const int32_t right = RightX + CameraOffsetX;
    if (VisibleRightX - right > 0) {
        DrawRect(SDL_Rect{right, VisibleBottomY, VisibleRightX - right, ViewHeight}, 16, 16, 16, 128, true);
        if (bounce)
            DrawLine(static_cast<float>(right - 1), static_cast<float>(VisibleBottomY), static_cast<float>(right - 1),
                     static_cast<float>(VisibleTopY), 2.0f, 84, 84, 255, 255);
    }
}

void UpdateHudMetrics() {
    UpdateCameraMargin();
}

namespace {

// Leaves the panel's texture alone; FreeWorldTextures releases it.
void TakeMissionPanelDown() {
    MissionPanelTimer = 0;
    MissionPanelShown = false;
}

}  // namespace
