// Interface commands: the local user's view and controls (zoom, fast-forward, volume, camera,
// pause, cursor keys, screenshots, tags, HUD, ammo menu, pre-recording, mission panel, gear
// information). All run from untrusted sources too and none is checksummed.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint32_t TagTeamNames = 0x1, TagHogNames = 0x2, TagHealth = 0x4, TagTranslucent = 0x8;

// The next TagDisplayMask when the precise key is held, by the current mask (the second table
// when health tags are not shown because hedgehogs are invulnerable).
inline constexpr std::array<uint8_t, 16> TagCycleNormal = {7, 0, 0, 0, 0, 4, 5, 6, 15, 8, 8, 8, 8, 12, 13, 14};
inline constexpr std::array<uint8_t, 16> TagCycleInvulnerable = {3, 0, 1, 2, 0, 0, 0, 0, 11, 8, 9, 10, 8, 8, 8, 8};

void RegisterInterfaceCommands();
