// Visual gears: cosmetic effects (flakes, clouds, smoke, sparks, bubbles, tags, speech bubbles,
// the easing of the wind bar and the team health bars). They live in seven layer lists apart from
// the game's gears, hold doubles instead of zbFloat, draw their randomness from the cosmetic
// source and are stepped by real milliseconds, so that nothing here can change a game's course.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/variables.h"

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

inline constexpr int32_t VisualGearLayerCount = 7;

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

struct TVisualGearLayer {
    PVisualGear Head = nullptr;
    PVisualGear Tail = nullptr;
};

extern std::array<TVisualGearLayer, VisualGearLayerCount> VisualGearLayers;
extern uint32_t VisualGearUidCounter;
extern std::array<TVGearStepProcedure, vgtCount> VisualGearStepTable;

void InitVisualGearsModule();
void FreeVisualGearsModule();
// A new effect, or nil when it is refused (replays, catching up, cut cosmetics, headless runs, a
// layer outside 0 to 6); every caller checks for nil. Layer -1 keeps the kind's own layer.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical, int32_t Layer);
// The form most engine callers use: traces asked for under water become bubbles.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind);
// With a starting state (and criticality) in the kind's own layer.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State, bool Critical = false);
void DeleteVisualGear(PVisualGear Gear);
PVisualGear FindVisualGearByUid(uint32_t Uid);

// Stepping and drawing by layer, clouds and flakes.
void StepVisualGears(uint32_t Steps);
void DrawVisualGears(int32_t Layer, bool WrapCopy);
void AddClouds();
void AddFlakes();
void AddSuddenDeathClouds();
void AddSuddenDeathFlakes();
void PushFlakesAway(int32_t Radius, int32_t X, int32_t Y);
void AddDamageTag(int32_t X, int32_t Y, int32_t Damage, uint32_t Color);

// The look of sudden death (sprites and flake settings), set when it starts.
extern bool SuddenDeathLook;
// Added to the drawn y of clouds and flakes by the world frame.
extern int32_t SkyOffset;
