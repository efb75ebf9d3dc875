// Game-setting commands: the map, theme, seed and game-scheme values the front end sends during
// set-up, stored in the game variables where the land generator, the rules and scripts read them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Game-rule bits of GameFlags, set by "gmflags".
inline constexpr uint32_t gfOneClanMode = 0x1;
inline constexpr uint32_t gfMultiWeapon = 0x2;
inline constexpr uint32_t gfSolidLand = 0x4;
inline constexpr uint32_t gfBorder = 0x8;
inline constexpr uint32_t gfDivideTeams = 0x10;
inline constexpr uint32_t gfLowGravity = 0x20;
inline constexpr uint32_t gfLaserSight = 0x40;
inline constexpr uint32_t gfInvulnerable = 0x80;
inline constexpr uint32_t gfResetHealth = 0x100;
inline constexpr uint32_t gfVampiric = 0x200;
inline constexpr uint32_t gfKarma = 0x400;
inline constexpr uint32_t gfArtillery = 0x800;
inline constexpr uint32_t gfSwitchHog = 0x1000;
inline constexpr uint32_t gfRandomOrder = 0x2000;
inline constexpr uint32_t gfKing = 0x4000;
inline constexpr uint32_t gfPlaceHog = 0x8000;
inline constexpr uint32_t gfSharedAmmo = 0x10000;
inline constexpr uint32_t gfDisableGirders = 0x20000;
inline constexpr uint32_t gfDisableLandObjects = 0x40000;
inline constexpr uint32_t gfAISurvival = 0x80000;
inline constexpr uint32_t gfInfAttack = 0x100000;
inline constexpr uint32_t gfResetWeps = 0x200000;
inline constexpr uint32_t gfPerHogAmmo = 0x400000;
inline constexpr uint32_t gfDisableWind = 0x800000;
inline constexpr uint32_t gfMoreWind = 0x1000000;
inline constexpr uint32_t gfTagTeam = 0x2000000;
inline constexpr uint32_t gfBottomBorder = 0x4000000;
inline constexpr uint32_t gfShoppaBorder = 0x8000000;

struct TGameFlagName {
    std::string_view Name;
    uint32_t Value;
};
// Every flag with its name, in bit order: the one list of the flags' names, which scripts get as
// constants.
extern const std::array<TGameFlagName, 28> GameFlagNames;

// Adds every game-setting command to the registry; called by the built-in handlers' init.
void RegisterSettingCommands();
