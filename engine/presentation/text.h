// Text and surfaces: rendered strings, tags, and the 32-bit image operations that text, bubbles,
// the store and the land share (flip, rotate, blend). Minimal until the module lands: no text is
// rendered (headless mode gives no texture either); the image operations are complete.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "presentation/fonts.h"

struct SDL_Surface;
struct TTexture;
struct THedgehog;
struct TTeam;

// Color is 0xAARRGGBB; nil in headless mode.
TTexture* RenderString(std::string_view Text, uint32_t Color, TFontIndex Font);
void AddDamageTag(int32_t X, int32_t Y, int32_t Damage, uint32_t Color);
void RefreshHealthTag(THedgehog* Hedgehog);
// TeamName + ":" + TotalHealth + ":", the text of a team-statistics message.
std::string TeamStatsText(const TTeam* Team);

// Mirrors a 32-bit image in place: upside down when Vertical, left to right otherwise. Any other
// depth is a fatal error and the image is left unchanged.
void flipSurface(SDL_Surface* Surface, bool Vertical);
// Writes Src turned 90 degrees clockwise into Dst (Src's height wide, Src's width tall).
void rotateSurface(SDL_Surface* Src, SDL_Surface* Dst);
// Copies the rectangle of Src onto Dst at (DstX, DstY), clipped at the right and bottom edges of
// both, blending translucent source pixels over non-empty destination pixels.
void BlendSurfaceRect(SDL_Surface* Src, SDL_Surface* Dst, int32_t SrcX, int32_t SrcY, int32_t Width, int32_t Height,
                      int32_t DstX, int32_t DstY);
