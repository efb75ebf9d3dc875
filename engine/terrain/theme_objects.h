// Theme objects, sprays and girders: stamping images into the land, the list of rectangles
// already taken, the placement rules of theme objects and sprays, and the girders that bridge
// gaps between walls. All random choices draw from the game generator in a fixed order.
#pragma once

#include <cstdint>

#include "terrain/theme.h"

struct SDL_Surface;

inline constexpr int32_t MaxPlacedRects = 512;        // the AddRect that takes the last place fails
inline constexpr int32_t MaxObjectCandidates = 2048;  // positions kept per object attempt (one spare)
inline constexpr int32_t MaxSprayCandidates = 8096;   // positions kept per spray attempt (one spare)

// Stamps the left FrameWidth columns (all when 0) of a 32-bit image at (X, Y): opaque land
// stays in front of the image; cells with no land become LandFlags | lfObject where the image
// is not transparent. Pixels outside the land are skipped.
void BlitImageToLand(int32_t X, int32_t Y, int32_t FrameWidth, SDL_Surface* Image, uint16_t LandFlags = 0,
                     bool Flip = false);
// The same with the collision taken from a mask image of at least the image's size.
void BlitImageToLandMasked(int32_t X, int32_t Y, SDL_Surface* Image, SDL_Surface* Mask);
// Draws an overlay over the land; empty cells under it become object land.
void BlitOverlayToLand(int32_t X, int32_t Y, SDL_Surface* Image);

void AddRect(int32_t X, int32_t Y, int32_t W, int32_t H);
bool RectOverlapsPlaced(int32_t X, int32_t Y, int32_t W, int32_t H);
void ResetPlacedRects();
void FreePlacedRects();
int32_t PlacedRectCount();

// Non-zero collision words in column X, rows Y .. Y + H - 1 (cells outside the land count 0).
int32_t CountLandInColumn(int32_t X, int32_t Y, int32_t H);
// Every outline cell of Rect placed at (X, Y) lies inside the land and holds exactly Value.
bool CheckRectOutline(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Value);
// Some cell of the rectangle's outline shares a bit with Bits (false when a corner is outside).
bool RectOutlineTouches(const TThemeRect& Rect, int32_t X, int32_t Y, uint16_t Bits);

bool CheckCanPlaceObject(int32_t X, int32_t Y, const TThemeObject& Obj);
bool TryPutThemeObject(TThemeObject& Obj);
void ScatterThemeObjects(TThemeObjects& Objects);

// LandCellsOnly: the surface is land-sized and only its cells whose collision word holds
// something take the spray (the others keep their pixels).
bool TryPutSpray(TThemeSpray& Spray, SDL_Surface* Surface, bool LandCellsOnly = false);
void ScatterSprayObjects(SDL_Surface* Surface, TThemeSprays& Sprays, bool LandCellsOnly = false);
// The theme's sprays blended onto the land surface being coloured.
void ScatterSprays(SDL_Surface* Surface, bool LandCellsOnly = false);

// One girder bridging a gap near column FromX; loads the girder image on first use.
bool TryPlaceGirder(int32_t FromX, SDL_Surface*& GirderImage);
// Girders (when the land wants them) and the theme's objects.
void PlaceGirdersAndObjects();
// Frees every image of the given object and spray tables and clears their pointers.
void ReleaseThemeImages(TThemeObjects& Objects, TThemeSprays& Sprays);
// The same for the theme's own tables.
void ReleaseThemeObjectImages();
