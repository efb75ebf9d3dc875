// Land generation entry: builds the land of a run once, from a map folder ("map.png",
// "mask.png", "map.cfg") or from the generator the settings choose (templates, maze, Perlin
// noise, hand-drawn points, forts); then the border, the bottom border, girders and theme
// objects, greyscale, edge colours and the play bounds of borderless maps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/images.h"  // TDataPath
#include "core/variables.h"

struct SDL_Surface;

extern bool LandBorderActive;  // the map has a border
extern bool LandFromMask;      // the map folder gave only a mask; the theme coloured it
extern uint32_t MapHogLimit;   // highest number of hedgehogs the map allows
extern bool MapHasGirders;     // girders are to be placed on this land

// Limits on what a map folder may hold: images larger than this in either direction, or with
// more cells than MaxMapImageCells, are refused before any land is sized for them.
inline constexpr int32_t MaxMapImageSide = 16384;
inline constexpr int64_t MaxMapImageCells = int64_t(8192) * 8192;
// A line of "map.cfg" this long or longer is refused (the hedgehog limit is a short number).
inline constexpr size_t MaxMapCfgLine = 255;

// The image loader for map images, masks and forts: LoadDataImage of the store. Tests put their
// own in place to hand in surfaces without files.
using TMapImageLoader = SDL_Surface* (*)(TDataPath Path, std::string_view Name, int32_t Flags);
extern TMapImageLoader MapImageLoader;

// Which fort each clan shows comes from the teams module: the number of clans and the fort name
// of a clan's first team. Nil hooks give no clans.
extern int32_t (*FortClanCount)();
extern std::string (*FortNameOfClan)(PClan Clan);

// The whole of game state 0.
void GenerateLand();
// Chooses the template of a random land; the draws are part of the game stream. Also leaves
// the chosen filter in TemplateFilter when it was 0.
uint32_t PickTemplateIndex();
// Sizes the land and the play area from the feature size and draws the stored strokes.
void GenerateDrawnLand();
// The forts map: one fort image per clan, side by side.
void GenerateFortsLand();
// The shape of the land by MapGen, without colours, border or objects: the generation entry's
// and the preview's common step (a preview draws the forts' fixed silhouette). False after a
// fatal error, "Unknown mapgen" included.
bool GenerateLandShape(bool Preview);
// The readers of a map folder.
void LoadMapImage();
void LoadMapMask();
void ReadMapHogLimit();
// The border decision: asked for by the game flags, or the top six play rows hold more than half
// a land width of land.
bool LandNeedsBorder();
// Indestructible land outside the play area (or above it at a world edge) and the six-pixel
// striped border around it.
void PaintLandBorder();
// The play area's colours in grey.
void MakeLandGrey();
// 24 rows of indestructible striped border above the water line.
void AddBottomBorder();

// The border stripe colour of land cell (X, Y): opaque black or yellow diagonal stripes.
inline uint32_t BorderStripeColor(int32_t X, int32_t Y) {
    return ((X + Y) & 31) < 16 ? 0xFF000000u : 0xFF00FFFFu;
}
// The hedgehog limit of a drawn map of feature size Fs.
uint32_t DrawnMapHogLimit(int32_t Fs);
// The play size of a drawn map of feature size Fs.
void DrawnMapPlaySize(int32_t Fs, int32_t& Width, int32_t& Height);
