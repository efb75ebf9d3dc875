// The camera: following a gear with a look-ahead, scrolling at the screen edges while aiming,
// free look with the mouse, the limits that keep the view near the world and above the water,
// and the shake of large explosions. All of it is cosmetic: it never draws from the game's
// generator and changes nothing a replay depends on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/effects.h"
#include "core/variables.h"

// The cursor after the previous camera move (screen pixels, y counting up from the bottom).
extern int32_t PrevCursorX, PrevCursorY;
// The game time of the last cursor position sent to the front end.
extern uint32_t LastCursorSendTime;

// The gear the camera follows: the game's requests (SetCameraTarget, CameraFollow of
// core/effects.h) set it, the player's mouse and the weapon menu let go of it; the game's own
// CameraTargetGear stays as the game set it.
extern PGear CameraFollowGear;

// Also takes the camera follow requests from here on.
void InitCameraModule();
// Releases the mission panel and lets go of the follow requests.
void FreeCameraModule();
// Once per frame from the world frame.
void MoveCamera();
// Jolts the view by up to Amount pixels at the current zoom; nothing while a target is chosen.
void ShakeCamera(int32_t Amount);

// The mission panel: milliseconds it stays up (0: hidden) and its rendered texture.
extern int32_t MissionPanelTimer;
extern PTexture MissionPanelTexture;

// Shows a panel with a caption, a subcaption, text lines split at "|" and an icon: Icon >= 0 is
// a row of the mission icons, Icon < 0 the icon of ammo kind -Icon. Time 0 means 5 seconds.
void ShowMissionPanel(std::string_view Caption, std::string_view SubCaption, std::string_view Text, int32_t Icon,
                      int32_t Time, bool ForceDisplay = false);
// Counts the panel down by the frame's Lag (not while the ready time runs) and draws it while
// it is up, held by its key, paused, catching up or at the quit prompt.
void DrawMissionPanel(int32_t Lag, bool FirstFrame);
// The goals of the game's settings and script, joined by "|"; empty when there is nothing to say.
std::string GoalsText();
// At game start: the goals in the mission panel, the fade-in, the camera over the play area.
void SetUpWorldView();
// The distance from the screen edges at which a followed view starts to scroll.
void UpdateCameraMargin();
