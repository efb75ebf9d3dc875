// The camera.
#include "presentation/camera.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/cmd_settings.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "presentation/hud.h"
#include "presentation/input.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/visual_gears.h"
#include "presentation/window.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/placement.h"
#include "world/teams.h"

PGear CameraFollowGear = nullptr;
int32_t PrevCursorX = 0, PrevCursorY = 0;
int32_t MissionPanelTimer = 0;
PTexture MissionPanelTexture = nullptr;
uint32_t LastCursorSendTime = 0;

namespace {

bool MenuShown() {
    return AmmoMenuAnimState == 1 || AmmoMenuAnimState == 2;
}

bool ActiveTeamRemote() {
    return ActiveTeam && ActiveTeam->RemoteDriven;
}

// Under infinite attack a hedgehog with a targeted weapon aims again while its shot flies, so
// the view stays with the player rather than follow the shot.
bool AimingOnUnderInfiniteAttack() {
    constexpr uint32_t TargetedKind = 0x4;
    // The bound on CurAmmoType has to come before it is used as an index into AmmoProps below.
    if ((GameFlags & gfInfAttack) == 0 || !CurrentHedgehog || CurrentHedgehog->CurAmmoType >= amCount) return false;
    return (AmmoProps[CurrentHedgehog->CurAmmoType].Ammo.Props & TargetedKind) != 0 &&
           CurrentHedgehog->Gear != CameraFollowGear;
}

// The lowest camera offset that keeps the view from sinking below the water and the bars.
int32_t WaterLimit() {
    const int32_t bars = static_cast<int32_t>(std::trunc(CinematicBarPixels / (static_cast<double>(WorldScale) * 0.5)));
    // With ScreenHeight 768, WorldScale 2 and no bars this is 384 + 384 - WaterLine - 128, that is
    // 640 - WaterLine. Taller bars lower the result.
    return static_cast<int32_t>(std::trunc(ScreenHeight / static_cast<double>(WorldScale))) + ScreenHeight / 2 -
           WaterLine - (128 + bars);
}

// Moves the cursor, not the camera: one eighth of the way from its previous place to the gear plus
// its look-ahead. From 0 towards 80 it goes to 10. MoveCamera then turns a cursor near the edge
// into scrolling.
void FollowGear(const TGear& Gear, int32_t Lead) {
    const int32_t w = RightX - LeftX;
    int64_t t = zbFloatRound(Gear.X) + static_cast<int64_t>(Lead) * (Gear.dX.IsNeg ? -1 : 1) + CameraOffsetX;
    // On a wrapping world the target is shifted by one world width when that is nearer. With width
    // 4000, previous 100 and target 3500, the target becomes -500 and the view takes the short way
    // over the edge.
    if (WorldEdge == weWrap && w > 0) {
        if (t - PrevCursorX > w / 2)
            t -= w;
        else if (PrevCursorX - t > w / 2)
            t += w;
    }
    CursorScreenX = static_cast<int32_t>((7 * static_cast<int64_t>(PrevCursorX) + t) / 8);
    int64_t u = zbFloatRound(Gear.Y) + CameraOffsetY;
    const zbFloat lead = zbFloatMulInt(Gear.dY, Lead);
    // The vertical look-ahead is left out on screens lower than 600 and for slow movement, so
    // small hops do not make the view bob.
    if (ScreenHeight >= 600 && (lead.Magnitude >> 32) >= 10) u += static_cast<int64_t>(Lead) * (Gear.dY.IsNeg ? -1 : 1);
    // The cursor's y counts up from the bottom while u counts down from the top, hence
    // ScreenHeight - u.
    CursorScreenY = static_cast<int32_t>((7 * static_cast<int64_t>(PrevCursorY) + ScreenHeight - u) / 8);
}

}  // namespace

void InitCameraModule() {
    CameraFollowGear = nullptr;
    EffectOutput.CameraFollow = [](PGear Gear) { CameraFollowGear = Gear; };
    // Drops the pointer as soon as its gear goes, since FollowGear would otherwise read a gear
    // that no longer exists.
    EffectOutput.GearGone = [](PGear Gear) {
        if (CameraFollowGear == Gear) CameraFollowGear = nullptr;
    };
    PrevCursorX = PrevCursorY = 0;
    LastCursorSendTime = 0;
    MissionPanelTimer = 0;
    MissionPanelTexture = nullptr;
}

void FreeCameraModule() {
    EffectOutput.CameraFollow = nullptr;
    EffectOutput.GearGone = nullptr;
    ReleaseTexture(MissionPanelTexture);
}

// The order matters: mouse input and following first move the cursor, then the world limits apply,
// and last the difference between cursor and previous cursor becomes camera movement.
void MoveCamera() {
    const bool remote = ActiveTeamRemote();
    // The local mouse is ignored while a remote player aims under the automatic camera, while the
    // window lacks focus, and in engine state 3.
    if (!(remote && TargetCursorShown && !MenuShown() && AutoCameraOn) && WindowFocused && EngineState != 3)
        ApplyMouseDelta();
    // The look-ahead shrinks as the zoom grows: 200 at zoom 1, 100 at zoom 2.
    const auto lead = static_cast<int32_t>(std::lround(200.0 / static_cast<double>(ZoomNow)));

    if (AutoCameraOn && !HogPlacementPhase && CameraFollowGear && !TargetCursorShown && !MenuShown() &&
        !SpectateCatchUp && !AimingOnUnderInfiniteAttack()) {
        // A mouse movement of more than 4 in total, such as 3 across and 2 down, lets go of the
        // gear. The new cursor becomes the base for the next frame, so the movement that broke the
        // follow does not jerk the view.
        if (std::abs(CursorScreenX - PrevCursorX) + std::abs(CursorScreenY - PrevCursorY) > 4) {
            CameraFollowGear = nullptr;
            PrevCursorX = CursorScreenX;
            PrevCursorY = CursorScreenY;
            return;
        }
        FollowGear(*CameraFollowGear, lead);
    }

    if (WorldEdge == weWrap) {
        // Brings the offset back by one world width. With LeftX 0, RightX 4096 and offset 10, it
        // becomes -4086, which shows the same place.
        if (-CameraOffsetX < LeftX)
            CameraOffsetX += LeftX - RightX;
        else if (-CameraOffsetX > RightX)
            CameraOffsetX += RightX - LeftX;
    }
    const int32_t limit = WaterLimit();
    // Applied before the early return below, because the water or the scale can change the limit
    // while the cursor rests.
    CameraOffsetY = std::max(CameraOffsetY, limit);
    if (CursorScreenX == PrevCursorX && CursorScreenY == PrevCursorY) return;

    // With the menu open the cursor is held inside its rectangle and the camera stays put. The
    // menu's y counts down, so its bounds are turned over for the cursor.
    if (MenuShown()) {
        CursorScreenX = std::clamp(CursorScreenX, AmmoMenuRect.x + 35, AmmoMenuRect.x + AmmoMenuRect.w - 3);
        CursorScreenY = std::clamp(CursorScreenY, ScreenHeight - (AmmoMenuRect.y + AmmoMenuRect.h - 37),
                                   ScreenHeight - AmmoMenuRect.y - 1);
        PrevCursorX = CursorScreenX;
        PrevCursorY = CursorScreenY;
        return;
    }

    int32_t margin = CameraFollowMargin;
    if (TargetCursorShown) {
        margin = 100;
        if (!remote && GameTime >= LastCursorSendTime + 50) {
            // Subtracting the camera offset turns the screen position into a world position. At
            // least 50 ticks of game time lie between two sends.
            PostIpcPoint('P', CursorScreenX - CameraOffsetX, ScreenHeight - CursorScreenY - CameraOffsetY);
            LastCursorSendTime = GameTime;
        }
    }
    if ((remote && TargetCursorShown && AutoCameraOn) || (!remote && TargetCursorShown) ||
        (CameraFollowGear && AutoCameraOn)) {
        const int32_t half = ScreenWidth / 2;
        // The cursor stops at the margin and the camera takes the rest. With width 1000, margin
        // 100 and cursor -450, the cursor goes to -400 and the offset grows by 50.
        if (CursorScreenX < -half + margin) {
            CameraOffsetX += -half + margin - CursorScreenX;
            CursorScreenX = -half + margin;
        }
        if (CursorScreenX > half - margin) {
            CameraOffsetX += half - margin - CursorScreenX;
            CursorScreenX = half - margin;
        }
        // Despite its name this is the lower bound of the cursor's y. The min keeps it from
        // passing the upper bound ScreenHeight - margin, so the two corrections below cannot push
        // against each other.
        const int32_t top =
            std::min(ScreenHeight - margin,
                     ScreenHeight / 2 -
                         static_cast<int32_t>(std::trunc(ScreenHeight / static_cast<double>(WorldScale))) + margin);
        if (CursorScreenY < top) {
            CameraOffsetY += CursorScreenY - top;
            CursorScreenY = top;
        }
        if (CursorScreenY > ScreenHeight - margin) {
            CameraOffsetY += CursorScreenY - ScreenHeight + margin;
            CursorScreenY = ScreenHeight - margin;
        }
    } else if (WindowFocused) {
        // Free look: the whole cursor movement goes into the offset and the cursor returns to the
        // middle, so it does not run into an edge.
        CameraOffsetX = CameraOffsetX - CursorScreenX + PrevCursorX;
        CameraOffsetY = CameraOffsetY + CursorScreenY - PrevCursorY;
        CursorScreenX = 0;
        CursorScreenY = ScreenHeight / 2;
    }
    // Stored after the corrections above; otherwise the next frame would take them for mouse
    // movement and let go of the followed gear.
    PrevCursorX = CursorScreenX;
    PrevCursorY = CursorScreenY;

    CameraOffsetY = std::min(CameraOffsetY, LAND_HEIGHT + 1024);
    // The water limit comes after the upper bound, so it wins if the two conflict.
    CameraOffsetY = std::max(CameraOffsetY, limit);
    CameraOffsetX = std::max(CameraOffsetX, -LAND_WIDTH - 1024);
    CameraOffsetX = std::min(CameraOffsetX, 1024);
}

void ShakeCamera(int32_t Amount) {
    if (TargetCursorShown) return;
    // Amount 10 at zoom 2 gives b = 10 and a span of 21, for a jolt of -10 to 10 on each axis. The
    // minimum of 1 keeps a weak shake visible.
    const int64_t b =
        std::max<int64_t>(1, std::llround(static_cast<double>(Amount) * static_cast<double>(ZoomNow) * 0.5));
    const auto span = static_cast<uint32_t>(std::min<int64_t>(2 * b + 1, 0x7FFFFFFF));
    CameraOffsetX += static_cast<int32_t>(static_cast<int64_t>(CosmeticRandom(span)) - b);
    CameraOffsetY += static_cast<int32_t>(static_cast<int64_t>(CosmeticRandom(span)) - b);
}

// Mission panel and world set-up ------------------------------------------------------------

void ShowMissionPanel(std::string_view Caption, std::string_view SubCaption, std::string_view Text, int32_t Icon,
                      int32_t Time, bool ForceDisplay) {
    if (HeadlessMode) return;
    MissionPanelShown = ForceDisplay;
    MissionPanelTimer = Time == 0 ? 5000 : Time;
    ReleaseTexture(MissionPanelTexture);
    SDL_Surface* icons = MissionIconsSurface;
    SDL_Rect rect{0, 0, 32, 32};
    if (Icon >= 0) {
        rect.y = 32 * Icon;
    } else {
        // -Icon is an ammo kind; the sheet holds 16 icons per column.
        const int64_t n = -static_cast<int64_t>(Icon) - 1;
        icons = SpritesData[sprAMAmmos].Surface;
        // Kind 18 comes in as Icon -18, so n is 17 and the icon sits in column 1, row 1, at (32,
        // 32).
        rect.x = static_cast<int32_t>(32 * (n / 16));
        rect.y = static_cast<int32_t>(32 * (n % 16));
    }
    // An icon outside its sheet is left out rather than read past the image.
    if (icons && (rect.x + rect.w > icons->w || rect.y + rect.h > icons->h)) icons = nullptr;
    MissionPanelTexture = RenderHelpWindow(Caption, SubCaption, Text, "", 0, icons, rect);
}

void DrawMissionPanel(int32_t Lag, bool FirstFrame) {
    if ((MissionPanelTimer != 0 && !FirstFrame) || MissionPanelHeld || GamePaused || SpectateCatchUp ||
        EngineState == 3) {
        // The time also runs down while the panel is held or the game is paused. A negative Lag
        // counts as 0, so it cannot lengthen the display.
        if (ReadyTimeLeft == 0) MissionPanelTimer = std::max(0, MissionPanelTimer - std::max(Lag, 0));
        if (MissionPanelTexture)
            DrawTextureCentered(0, std::min(ScreenHeight / 2 + 100, ScreenHeight - 48 - MissionPanelTexture->height),
                                MissionPanelTexture);
    }
    if (MissionPanelTimer == 0) MissionPanelShown = false;
}

// Each goal is followed by its separator, so a non-empty result ends in one. The script's own
// goals come first.
std::string GoalsText() {
    std::string g;
    if (!Goals.empty()) g += Goals + "|";
    const auto add = [&g](TGoalStrId Id) { g += GoalTexts[Id] + "|"; };
    const auto has = [](uint32_t Flag) { return (GameFlags & Flag) != 0; };
    if (has(gfKing)) add(gidKing);
    // The rule for placing the king is left out when gfPlaceHog is set, as that flag adds its own
    // placement line next.
    if (has(gfKing) && !has(gfPlaceHog)) add(gidPlaceKing);
    if (has(gfPlaceHog)) add(gidPlaceHog);
    if (has(gfTagTeam)) add(gidTagTeam);
    if (has(gfSharedAmmo)) add(gidSharedAmmo);
    if (has(gfPerHogAmmo)) add(gidPerHogAmmo);
    if (has(gfMoreWind)) add(gidMoreWind);
    if (has(gfLowGravity)) add(gidLowGravity);
    if (has(gfSolidLand)) add(gidSolidLand);
    if (has(gfArtillery)) add(gidArtillery);
    if (has(gfInfAttack)) add(gidInfAttack);
    if (has(gfResetWeps)) add(gidResetWeps);
    if (has(gfResetHealth)) add(gidResetHealth);
    if (has(gfKarma)) add(gidKarma);
    if (has(gfVampiric)) add(gidVampiric);
    if (has(gfInvulnerable)) add(gidInvulnerable);
    if (has(gfAISurvival)) add(gidAISurvival);
    if (DamagePercent != 100) g += FillPlaceholders(GoalTexts[gidDamageModifier], std::to_string(DamagePercent)) + "|";
    // 3000 is taken as the usual time and not mentioned. Other positive values are shown in whole
    // seconds, rounded down: 4500 gives 4.
    if (MinesTime != 3000) {
        if (MinesTime == 0)
            add(gidNoMineTimer);
        else if (MinesTime < 0)
            add(gidRandomMineTimer);
        else
            g += FillPlaceholders(GoalTexts[gidMineTimer], std::to_string(MinesTime / 1000)) + "|";
    }
    return g;
}

void UpdateCameraMargin() {
    // Two fifths of the shorter side: 1920 by 1080 gives 432.
    CameraFollowMargin = std::min(2 * ScreenWidth / 5, 2 * ScreenHeight / 5);
}

void SetUpWorldView() {
    MissionPanelTimer = 0;
    if ((GameFlags & gfInvulnerable) != 0) TagDisplayMask &= ~0x4u;
    FadeEffectKind = 3;
    FadeEffectLevel = 1000;
    FadeEffectRate = 1;
    const std::string goals = GoalsText();
    if (!goals.empty())
        ShowMissionPanel(GoalTexts[gidCaption], GoalTexts[gidSubCaption], goals, (GameFlags & gfKing) != 0 ? 0 : 1, 0);
    WaveHeight = 32;
    UpdateCameraMargin();
    if (!HeadlessMode) CaptureMouse();
    PrevCursorX = 0;
    PrevCursorY = ScreenHeight / 2;
    // Puts the middle of the play area at cursor x 0. With LeftX 1000 and playWidth 2000 the
    // offset is -2000. The next line centres the lowest playHeight rows of the land in the same
    // way.
    CameraOffsetX = -(playWidth / 2 + LeftX);
    CameraOffsetY = ScreenHeight / 2 + playHeight / 2 - LAND_HEIGHT;
    SkyOffset = 0;
}
