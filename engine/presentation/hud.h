// Pieces of the head-up display drawn at fixed places of the frame, in HUD coordinates (pixels,
// x from the screen centre, y from the top edge): the turn timer, the team health bars, the
// current hedgehog's health tag and status icons, the wind bar and game-wide status icons, the
// lag and recording indicators, the frame counter and clocks, the ammo menu, and the
// throw-power dots in the world.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <string_view>

#include "core/variables.h"
#include "world/ammo.h"

extern PTexture RecTexture, FpsTexture, GameClockTexture, AmmoMenuTexture;
extern uint32_t FrameCounter, FpsTimer, FpsValue;
// When the menu's slide began, the menu's offset now and when closed.
extern uint32_t AmmoMenuAnimStart;
extern int32_t AmmoMenuSlideX, AmmoMenuSlideY, AmmoMenuSlideStartX, AmmoMenuSlideStartY;
// The weapon whose tooltip is held.
extern TAmmoType LastTooltipAmmo;
// The ammo menu: 0 closed, 1 opening, 2 open, 3 closing; its place and size on the screen.
extern int32_t AmmoMenuAnimState;
extern SDL_Rect AmmoMenuRect;

void InitHudModule();
void FreeHudTextures();

// The seconds left of the ready time or the turn, between its two frame pieces; nothing when
// neither runs (or the turn is endless).
void DrawTurnTimer();
// A clan's health-bar box (nil without one) and its height (the box's usual 19 without one).
PTexture ClanBarTexture(PClan Clan);
int32_t ClanBarHeight(PClan Clan);

// One bar per team still on the field, in the order the health sorter eases them to; scaled
// down and faded when many teams would not fit.
void DrawTeamHealthBars();
// The current hedgehog's health tag with its health, halo, invulnerability, karma and vampire
// icons at the top right; sets TopHudBottomY.
void DrawHogStatus();
// Extra damage, low gravity and laser sight icons beside the wind bar.
void DrawStatusIcons();
// Counts frames and draws the demo clock and the frames per second below the health tag.
void DrawFrameClocks(int32_t Lag);
// The ammo menu grid of a store: a label column and six entries per shown slot; nil when
// headless or when no surface can be made.
PTexture BuildAmmoMenu(const THHAmmo& Ammo);
// Starts or reverses the menu's slide as it is opened or closed, then draws it while it shows.
void AnimateAmmoMenu();
void DrawAmmoMenu();
// A script's name, caption and description for an ammo kind; the name texture is made again
// from the script's name, or the locale's when that is empty. Nothing in headless mode.
void RefreshAmmoNameTexture(TAmmoType Ammo, std::string_view Name, std::string_view Caption,
                            std::string_view Description, bool ShowExtra);
// The power dots of the current hedgehog's throw, when its weapon shows them.
void DrawPowerMeter();

// The wind bar and its arrows, which scroll one pixel every 64 ms.
void DrawWindBar();
// The spinning lag sign while waiting for the other players' input.
void DrawLagIndicator();
// "rec" and a pulsing red dot while a demo copy is being kept for video.
void DrawRecordingIndicator();
// The power dots of an aimed throw from the hedgehog at (X, Y) in world pixels: AimAngle in
// 4096ths of a turn (0 up), Power 0 to 1500, FacingLeft when the hedgehog looks left.
void DrawPowerMeterDots(int32_t X, int32_t Y, bool FacingLeft, uint32_t AimAngle, uint32_t Power);
