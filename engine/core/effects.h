// Effects the game reports: captions, visual gears (the cosmetic effects a caller may go on to
// fill, speech bubbles among them), chat lines and the screen-wide signals the drawing reads.
// The game only reports; the presentation modules fill EffectOutput at start-up and turn the
// reports into pictures. An empty slot ignores the report; a visual gear is then nil, which
// every caller already allows for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"

enum TSprite : uint8_t;

enum TCapGroup : uint8_t {
    capgrpGameState,
    capgrpAmmoinfo,
    capgrpVolume,
    capgrpMessage,
    capgrpMessage2,
    capgrpAmmostate,
    capgrpCount
};

enum TVisualGearType : uint8_t {
    vgtFlake,
    vgtCloud,
    vgtExplPart,
    vgtExplPart2,
    vgtFire,
    vgtSmallDamageTag,
    vgtTeamHealthSorter,
    vgtSpeechBubble,
    vgtBubble,
    vgtSteam,
    vgtAmmo,
    vgtSmoke,
    vgtSmokeWhite,
    vgtShell,
    vgtDust,
    vgtSplash,
    vgtDroplet,
    vgtSmokeRing,
    vgtBeeTrace,
    vgtEgg,
    vgtFeather,
    vgtHealthTag,
    vgtSmokeTrace,
    vgtEvilTrace,
    vgtExplosion,
    vgtBigExplosion,
    vgtChunk,
    vgtNote,
    vgtLineTrail,
    vgtBulletHit,
    vgtCircle,
    vgtSmoothWindBar,
    vgtStraightShot,
    vgtNoPlaceWarn,
    vgtCount
};

struct TVisualGear;
using TVGearStepProcedure = void (*)(PVisualGear Gear, uint32_t Steps);

struct TVisualGear {
    PVisualGear Next = nullptr;
    PVisualGear Prev = nullptr;
    uint32_t Frame = 0;
    uint32_t FrameTicks = 0;
    double X = 0, Y = 0, dX = 0, dY = 0, ExtraDX = 0, ExtraDY = 0;
    uint32_t State = 0;
    uint32_t Timer = 0;
    double Rotation = 0, RotationSpeed = 0;
    TVisualGearType VisualGearType = vgtFlake;
    TVGearStepProcedure StepHandler = nullptr;
    PTexture Tex = nullptr;
    float Alpha = 0.0f;
    float Scale = 0.0f;
    PHedgehog Hedgehog = nullptr;
    int32_t AuxValue = 0;
    std::string Text;
    uint32_t Tint = 0xFFFFFFFF;
    uint32_t Uid = 0;
    uint8_t Layer = 0;
};

// The size of the text of a gear's label.
enum TLabelSize : uint8_t { lsSmall, lsNormal };

// Where the reports go; each presentation module sets its own slots when it starts and clears
// them when it stops.
struct TEffectOutput {
    void (*AddCaption)(std::string_view Text, uint32_t Color, TCapGroup Group) = nullptr;
    // The full form of AddVisualGear, and the short form that turns traces under water into bubbles.
    PVisualGear (*AddVisualGear)(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical,
                                 int32_t Layer) = nullptr;
    PVisualGear (*AddVisualGearShort)(int32_t X, int32_t Y, TVisualGearType Kind) = nullptr;
    void (*AddDamageTag)(int32_t X, int32_t Y, int32_t Damage, uint32_t Color) = nullptr;
    void (*PushFlakesAway)(int32_t Radius, int32_t X, int32_t Y) = nullptr;
    void (*AddSuddenDeathClouds)() = nullptr;
    void (*AddSuddenDeathFlakes)() = nullptr;
    void (*AddChatLine)(std::string_view Text) = nullptr;
    // What the window shows of the run: the loading progress, the sky's clear colour, the mouse
    // cursor's mode after a pause or a change of turn, and the key bindings of a team.
    void (*DrawLoadingProgress)() = nullptr;
    void (*SetSkyColor)(double R, double G, double B) = nullptr;
    void (*UpdateCursorMode)() = nullptr;
    void (*ReadTeamKeyBinds)(std::string_view TeamName) = nullptr;
    void (*UseTeamBinds)(PTeam Team) = nullptr;
    void (*HideMissionPanel)() = nullptr;
    // The texts the drawing shows over gears, hedgehogs and teams: the game says when what they
    // show changed; the drawing keeps their textures.
    void (*RefreshHealthTag)(PHedgehog Hedgehog) = nullptr;
    void (*LoadHedgehogHat)(PHedgehog Hedgehog, std::string_view Hat) = nullptr;
    void (*RefreshTeamKills)(PTeam Team, uint32_t Color) = nullptr;
    void (*SetGearLabel)(PGear Gear, std::string_view Text, uint32_t Color, TLabelSize Size) = nullptr;
    void (*ClearGearLabel)(PGear Gear) = nullptr;
    bool (*GearHasLabel)(PGear Gear) = nullptr;
    void (*ShowPlaceCollision)(PVisualGear Warning, int32_t X, int32_t Y, TSprite Sprite, int32_t Frame) = nullptr;
    void (*AdvanceEffects)(uint32_t Ms) = nullptr;
    void (*CameraFollow)(PGear Gear) = nullptr;
    void (*GearGone)(PGear Gear) = nullptr;
};
extern TEffectOutput EffectOutput;

// Shows Text in the group's caption slot, replacing what was there.
void AddCaption(std::string_view Text, uint32_t Color, TCapGroup Group);

// A new visual gear, or nil when it is refused (replays, catching up, cut cosmetics, a layer
// outside 0 to 6) or nothing shows effects; every caller checks for nil. Layer -1 keeps the
// kind's own layer.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical, int32_t Layer);
// The form most engine callers use: traces asked for under water become bubbles.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind);
// With a starting state (and criticality) in the kind's own layer.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical = false);
// The small damage number over a hurt gear, when damage numbers are shown.
void AddDamageTag(int32_t X, int32_t Y, int32_t Damage, uint32_t Color);
// Flakes near an explosion are blown away from it.
void PushFlakesAway(int32_t Radius, int32_t X, int32_t Y);
// The warning that a girder or rubber cannot be placed shows where the frame of Sprite placed
// with its corner at (X, Y) would hit land.
void ShowPlaceCollision(PVisualGear Warning, int32_t X, int32_t Y, TSprite Sprite, int32_t Frame);
// The clouds and flakes of sudden death take over from the theme's.
void AddSuddenDeathClouds();
void AddSuddenDeathFlakes();

// Camera follow requests. The gear to follow is game state (CameraTargetGear: scripts read it,
// crate placement reports with it); what the camera follows is the drawing's own, which the
// player's mouse, the weapon menu and the camera keys let go of or change without touching the
// game's. SetCameraTarget sets the game's and asks the camera to follow; CameraFollow only asks
// the camera (nil: follow nothing).
void SetCameraTarget(PGear Gear);
void CameraFollow(PGear Gear);
// The gear leaves the game (deleted or hidden): the camera stops following it.
void GearGone(PGear Gear);

// A run without frames (headless) ages its effects with the game's own time: Ms game
// milliseconds have passed. A window ages them by the real time of its frames instead.
void AdvanceEffects(uint32_t Ms);

// A line in the chat (and the log); a first byte up to 9 picks its colour.
void AddChatLine(std::string_view Text);

// One more step of the loading progress shown while a game is being made.
void DrawLoadingProgress();
// The colour the sky is cleared with, each part 0 to 1.
void SetSkyColor(double R, double G, double B);
// The mouse is captured or set free as pausing, being away and quitting ask.
void UpdateCursorMode();
// The active team, just made, starts with the default key bindings and adds those of its file
// ("/Config/Teams/<name>.zbt").
void ReadTeamKeyBinds(std::string_view TeamName);
// The team's key bindings take effect (the team's turn begins on this machine).
void UseTeamBinds(PTeam Team);
// The mission panel goes ("-mission", a script).
void HideMissionPanel();

// The hedgehog's health tag shows its gear's health (its hidden gear's while it is hidden).
void RefreshHealthTag(PHedgehog Hedgehog);
// The hedgehog wears the named hat in the drawing (its Hat stays as it is).
void LoadHedgehogHat(PHedgehog Hedgehog, std::string_view Hat);
// The team's count of kills in an AI survival game changed; shown in Color.
void RefreshTeamKills(PTeam Team, uint32_t Color);
// The gear's text label (its timer, health or fuel) shows Text from now on; ClearGearLabel takes
// it away, and GearHasLabel tells whether one is shown.
void SetGearLabel(PGear Gear, std::string_view Text, uint32_t Color, TLabelSize Size);
void ClearGearLabel(PGear Gear);
bool GearHasLabel(PGear Gear);
