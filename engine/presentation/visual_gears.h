// Visual gears: cosmetic effects. (A minimal stand-in until the presentation lands: the kinds
// exist and AddVisualGear creates nothing, which every caller already has to expect.)
#pragma once

#include <cstdint>

#include "core/variables.h"

enum TVisualGearType : uint8_t {
    vgtFlake, vgtCloud, vgtExplPart, vgtExplPart2, vgtFire, vgtSmallDamageTag, vgtTeamHealthSorter,
    vgtSpeechBubble, vgtBubble, vgtSteam, vgtAmmo, vgtSmoke, vgtSmokeWhite, vgtShell, vgtDust,
    vgtSplash, vgtDroplet, vgtSmokeRing, vgtBeeTrace, vgtEgg, vgtFeather, vgtHealthTag,
    vgtSmokeTrace, vgtEvilTrace, vgtExplosion, vgtBigExplosion, vgtChunk, vgtNote, vgtLineTrail,
    vgtBulletHit, vgtCircle, vgtSmoothWindBar, vgtStraightShot, vgtNoPlaceWarn,
    vgtCount
};

// Creates a cosmetic effect; nullptr when none is wanted.
PVisualGear AddVisualGear(int32_t X, int32_t Y, TVisualGearType Kind, uint32_t State = 0, bool Critical = false,
                          int32_t Layer = -1);
