// Render state and drawing primitives: the zoom of the drawing coordinates and the visible
// rectangle that culling tests against, a cache of GL state (tint, client-array pointers), and
// the textured and untextured primitives every renderer draws with. Drawing coordinates at zoom
// 2.0 are window pixels with x = 0 at the window's centre and y = 0 at its top edge.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>

#include "presentation/store.h"
#include "presentation/textures.h"

// Zoom applied to the modelview matrix; 2.0 means one drawing unit per window pixel.
extern float WorldScale;
// The visible area in drawing coordinates: VisibleBottomY is the smallest visible y (the upper
// edge of the view), VisibleTopY the largest.
extern int32_t VisibleLeftX, VisibleRightX, VisibleBottomY, VisibleTopY;
extern int32_t ViewWidth, ViewHeight;
// Colour last handed to GL: red in bits 24-31 down to alpha in bits 0-7.
extern uint32_t LastTint;
// Vertex and texture-coordinate buffers shared by the primitives (and the water).
extern std::array<TVertex2f, 60> ScratchQuad;
extern std::array<TVertex2f, 8> ScratchTexCoords;

void InitRenderModule();
void FreeRenderModule();

// View and matrix.
void SetWorldScale(float Zoom);
void UpdateViewLimits();
// 1 past the right (lower) limit, -1 before the left (upper) one, else 0.
int32_t IsXOffscreen(int32_t X, int32_t Width);
int32_t IsYOffscreen(int32_t Y, int32_t Height);

// GL state through the caches.
void EnableTexturing(bool Enable);
void SetVertexPointer(const void* P);
void SetTexCoordPointer(const void* P);
void SetColorPointer(const void* P);
void EnableColorArray();
void DisableColorArray();
void SetTint(uint8_t R, uint8_t G, uint8_t B, uint8_t A);
void SetTintColor(uint32_t Color);
void ResetTint();

// Textured primitives.
void DrawTexture(int32_t X, int32_t Y, PTexture Tex, float Scale = 1.0f);
void DrawTextureInset(int32_t X, int32_t Y, PTexture Tex, float Scale, float Inset);
void DrawTextureCentered(int32_t X, int32_t Top, PTexture Tex);
void DrawTextureFromRect(int32_t X, int32_t Y, int32_t W, int32_t H, const SDL_Rect& Rect, PTexture Tex, int32_t Dir);
void DrawTextureFromRect(int32_t X, int32_t Y, const SDL_Rect& Rect, PTexture Tex);
void DrawTextureFrameScaledRotated(PTexture Tex, float Scale, float OffsetX, float OffsetY, int32_t X, int32_t Y,
                                   int32_t Frame, int32_t Dir, int32_t W, int32_t H, double Angle);
void DrawTextureFrameScaled(PTexture Tex, float Scale, int32_t X, int32_t Y, int32_t Frame, int32_t Dir, int32_t W,
                            int32_t H);
void DrawTextureRotated(PTexture Tex, int32_t HalfW, int32_t HalfH, int32_t X, int32_t Y, int32_t Dir, double Angle);
void DrawSpriteTextureRotated(TSprite Sprite, int32_t X, int32_t Y, int32_t Dir, double Angle);
void DrawSpriteFrame(TSprite Sprite, int32_t X, int32_t Y, int32_t Frame);
void DrawSpriteCell(TSprite Sprite, int32_t X, int32_t Y, int32_t Column, int32_t Row);
void DrawSpriteFrameRotated(TSprite Sprite, int32_t X, int32_t Y, int32_t Frame, int32_t Dir, double Angle);
void DrawSpriteFrameRotatedAt(TSprite Sprite, double X, double Y, int32_t Frame, int32_t Dir, double Angle);
void DrawSpriteFrameRotatedPivot(TSprite Sprite, int32_t X, int32_t Y, int32_t Frame, int32_t Dir, int32_t PivotX,
                                 int32_t PivotY, double Angle);
void DrawSpriteClipped(TSprite Sprite, int32_t X, int32_t Y, int32_t TopY, int32_t RightX, int32_t BottomY,
                       int32_t LeftX);
void DrawHedgehogFrame(int32_t X, int32_t Y, int32_t Dir, int32_t Pos, int32_t Step, double Angle);

// Untextured primitives: drawn in the given colour, the tint reset afterwards.
void DrawLine(float X0, float Y0, float X1, float Y1, float Width, uint8_t R, uint8_t G, uint8_t B, uint8_t A);
void DrawWorldLine(float X0, float Y0, float X1, float Y1, float Width, uint8_t R, uint8_t G, uint8_t B, uint8_t A);
// A world line that leaves the play area through a wrapping edge WrapCount times.
void DrawWorldLineWrapped(float X0, float Y0, float X1, float Y1, float Width, bool Leftward, uint32_t WrapCount,
                          uint8_t R, uint8_t G, uint8_t B, uint8_t A);
void DrawRect(const SDL_Rect& Rect, uint8_t R, uint8_t G, uint8_t B, uint8_t A, bool Fill);
void DrawCircle(int32_t X, int32_t Y, int32_t Radius, int32_t Width, uint8_t R, uint8_t G, uint8_t B, uint8_t A);
// In the current colour; the caller sets and resets the tint.
void DrawCircleOutline(int32_t X, int32_t Y, int32_t Radius, int32_t Width);
void DrawFilledCircle(int32_t X, int32_t Y, int32_t Radius, uint8_t R, uint8_t G, uint8_t B, uint8_t A);
