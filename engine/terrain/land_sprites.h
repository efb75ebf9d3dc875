// Sprite placement and erasing: a sprite frame used as a stamp of land (girders, rubber bands,
// scripted decorations, the teleport's landing test), erasing land in the shape of a frame, the
// texture that shows where a frame would collide, and emptying a rectangle of land.
#pragma once

#include <cstdint>

#include "core/images.h"  // TSprite, SpritesData

struct TTexture;

// True when the opaque pixels of the frame fit at (X, Y) and, with DoPlace, were drawn.
// OutOfMap tests against the whole land array and never draws; Force ignores existing land;
// Behind draws only where there is neither land nor colour. Tint is 0xRRGGBBAA (0xFFFFFFFF: none).
bool TryPlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, bool DoPlace, bool OutOfMap, bool Force,
                    bool Behind, bool FlipHoriz, bool FlipVert, uint16_t LandFlags, uint32_t Tint);
// Short forms: indestructible land or none, or the given flags; no flips, no tint.
bool TryPlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, bool DoPlace, bool Indestructible);
bool TryPlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, bool DoPlace, uint16_t LandFlags);
bool ForcePlaceOnLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, uint16_t LandFlags, uint32_t Tint, bool Behind,
                      bool FlipHoriz, bool FlipVert);
// Removes land under the frame's opaque pixels (only land sharing LandFlags with EraseOnLFMatch;
// only the LandFlags bits with OnlyEraseLF).
void EraseLand(int32_t X, int32_t Y, TSprite Obj, int32_t Frame, uint16_t LandFlags, bool EraseOnLFMatch,
               bool OnlyEraseLF, bool FlipHoriz, bool FlipVert);
// An image of the frame's size, opaque white where the frame would hit land or leave the play
// area (the drawing makes GetPlaceCollisionTex of it); the caller owns it. Nil on failure.
SDL_Surface* PlaceCollisionImage(int32_t X, int32_t Y, TSprite Obj, int32_t Frame);
// Empties the rectangle (words and colours); it must lie inside the land.
void ClearLandRect(int32_t X, int32_t Y, int32_t Width, int32_t Height);

// Number of frames the sprite's image holds (0 without an image or with an unusable frame size).
int32_t SpriteFrameCount(TSprite Obj);
