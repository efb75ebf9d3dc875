// Graphics store: the data folder table by path kind, the sprite table and image loading.
// Minimal until the module lands: the folder table, the module's init and free routines and the
// loaders' names; images are not loaded yet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

enum TDataPath : uint8_t {
    dpNone, dpData, dpGraphics, dpThemes, dpTheme, dpConfig, dpTeams, dpMaps, dpMap, dpDemos,
    dpSounds, dpGraves, dpFonts, dpForts, dpLocale, dpAmmoMenu, dpHedgehog, dpVoices, dpHats, dpFlags,
    dpMissionMaps, dpSuddenDeath, dpButtons, dpShaders, dpDefaultVoice, dpMisc,
    dpCount
};

// Built-in folders; DataPaths is the working copy that "theme" and "map" change, restored from
// these at every game-variable init.
extern const std::array<std::string_view, dpCount> DataPathsDefault;
extern std::array<std::string, dpCount> DataPaths;

// Image loading flags.
inline constexpr int32_t ilCritical = 0x2;
inline constexpr int32_t ilColorKey = 0x4;
inline constexpr int32_t ilNoLimit = 0x8;
inline constexpr int32_t ilDigestAlpha = 0x10;
inline constexpr int32_t ilDigestAll = 0x20;

// Registers "fullscr".
void InitStoreModule();
void FreeStoreModule();
// Restores the sprite table to its built-in rows (nothing to restore yet).
void ResetSpritesData();
// Loads every graphic of the game; nothing yet.
void StoreLoad(bool Reload);

SDL_Surface* LoadDataImage(TDataPath Path, std::string_view Name, int32_t Flags);
SDL_Surface* LoadDataImageAltPath(TDataPath Path, TDataPath AltPath, std::string_view Name, int32_t Flags);
