// Bit names of the flag words among the game variables: the quality reductions, the name tags
// shown over hedgehogs and the required settings a game waits for. Kept apart from the variables
// so that a module testing a bit does not need every global.
#pragma once

#include <cstdint>

// QualityFlags: what a weak machine leaves out or draws more coarsely.
inline constexpr uint32_t rqSmallLand = 0x1;            // a 2048 x 1024 land, small templates, no sky sprites
inline constexpr uint32_t rqHalfColourMap = 0x2;        // the land colours at half resolution
inline constexpr uint32_t rqPlainSky = 0x4;             // the theme's "rq-sky" colour, no sky sprites
inline constexpr uint32_t rqSimpleWater = 0x10;         // simple water and waves
inline constexpr uint32_t rqFewVisualGears = 0x20;      // cosmetic visual gears only where they matter
inline constexpr uint32_t rqNoFlakes = 0x40;            // no snow flakes or leaves
inline constexpr uint32_t rqStillAmmoMenu = 0x80;       // the ammo menu opens without animation
inline constexpr uint32_t rqNoSplashes = 0x100;         // no splashes or droplets
inline constexpr uint32_t rqUnclampedTextures = 0x200;  // textures never clamped to their edges
inline constexpr uint32_t rqNoTooltips = 0x400;         // no weapon tooltip
// "--low-quality" and "--stats-only": every reduction except the small land.
inline constexpr uint32_t rqLowQuality = ~rqSmallLand;

// TagDisplayMask: the name tags drawn over hedgehogs.
inline constexpr uint32_t tagTeamName = 0x1;
inline constexpr uint32_t tagHogName = 0x2;
inline constexpr uint32_t tagHealth = 0x4;
inline constexpr uint32_t tagTranslucent = 0x8;

// GameParamFlags: which of the settings a game needs have arrived.
inline constexpr uint32_t gpfSeed = 0x1;
inline constexpr uint32_t gpfMapOrTheme = 0x2;
// A game needs both; a land preview draws a generated land from the seed alone.
inline constexpr uint32_t gpfNeededForGame = gpfSeed | gpfMapOrTheme;
inline constexpr uint32_t gpfNeededForPreview = gpfSeed;
