// Surfaces and text: rounded boxes, text rendered into textures, speech bubbles, and the 32-bit
// image operations that text, bubbles, the store and the land share (blend, flip, rotate).
// Colours of text and boxes use the low 24 bits as 0xRRGGBB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "presentation/fonts.h"
#include "presentation/store.h"
#include "presentation/textures.h"

struct SDL_Surface;
struct SDL_Rect;
struct THedgehog;
struct TTeam;

// A box with a one-pixel border and cut corners; Clear first fills the rectangle with
// transparent black. Everything outside the surface is left alone.
void DrawRoundRect(const SDL_Rect& Rect, uint32_t EdgeColor, uint32_t FillColor, SDL_Surface* Surface, bool Clear);
// The text in a rounded box, cut at MaxWidth pixels when MaxWidth > 0; nil in headless mode.
PTexture RenderString(std::string_view Text, uint32_t Color, TFontIndex Font, uint32_t MaxWidth = 0);
// Kind 1 speech, 2 thought, 3 shout; nil for any other kind and in headless mode.
PTexture RenderSpeechBubble(std::string_view Text, uint32_t Kind, TFontIndex Font);
// The bubble text with the line separator (character 1) inserted where it wraps.
std::string WrapBubbleText(std::string_view Text);
// The next line from the 1-based Pos; Pos moves past what was consumed. True when Line is not empty.
bool NextWrappedLine(std::string_view Text, char Separator, int32_t& Pos, std::string& Line);

// TeamName + ":" + TotalHealth + ":", the text of a team-statistics message.
std::string TeamStatsText(const TTeam* Team);

// One frame of the sprite's kept image blended onto Surface at (X, Y); frames run down columns.
void DrawSpriteOnSurface(TSprite Sprite, SDL_Surface* Surface, int32_t X, int32_t Y, int32_t Frame);
// A one-pixel line with both end points; points outside the surface are skipped.
void DrawLineOnSurface(SDL_Surface* Surface, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, uint8_t R, uint8_t G,
                       uint8_t B);
