// Visual gears: cosmetic effects kept in seven layer lists, stepped by real time. Minimal until
// the module lands: no effect is made (AddVisualGear gives nil, which every caller handles).
#pragma once

#include <cstdint>
#include <string>

struct THedgehog;
struct TTexture;

enum TVisualGearType : uint8_t {
    vgtFlake, vgtCloud, vgtExplPart, vgtExplPart2, vgtFire, vgtSmallDamageTag, vgtTeamHealthSorter,
    vgtSpeechBubble, vgtBubble, vgtSteam, vgtAmmo, vgtSmoke, vgtSmokeWhite, vgtShell, vgtDust, vgtSplash,
    vgtDroplet, vgtSmokeRing, vgtBeeTrace, vgtEgg, vgtFeather, vgtHealthTag, vgtSmokeTrace, vgtEvilTrace,
    vgtExplosion, vgtBigExplosion, vgtChunk, vgtNote, vgtLineTrail, vgtBulletHit, vgtCircle, vgtSmoothWindBar,
    vgtStraightShot, vgtNoPlaceWarn,
    vgtCount
};

struct TVisualGear;
using PVisualGear = TVisualGear*;
using TVGearStepProcedure = void (*)(PVisualGear Gear, int32_t Steps);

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
    TTexture* Tex = nullptr;
    float Alpha = 1.0f;
    float Scale = 1.0f;
    THedgehog* Hedgehog = nullptr;
    int32_t AuxValue = 0;
    std::string Text;
    uint32_t Tint = 0xFFFFFFFF;
    uint32_t Uid = 0;
    uint8_t Layer = 0;
};

void InitVisualGearsModule();
void FreeVisualGearsModule();
// A new effect, or nil when effects are not wanted; callers check for nil.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State = 0, bool Critical = false,
                          int32_t Layer = -1);
void DeleteVisualGear(PVisualGear Gear);
void StepVisualGears(uint32_t Steps);
void AddClouds();
void AddFlakes();
void AddSuddenDeathClouds();
void AddSuddenDeathFlakes();
void PushFlakesAway(int32_t Radius, int32_t X, int32_t Y);
