// Graphics store: the textures of the sprites (made from the images core/images.h keeps) and the
// textures made when a game starts (fixed texts, crosshair, graves), remade after a video mode
// change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/images.h"
#include "presentation/textures.h"

// The texture of each sprite; nil for a sprite without an image or in headless mode.
extern std::array<PTexture, sprCount> SpriteTextures;

// Restores the font table to its built-in rows and empties the team graphics.
void InitStoreModule();
// Releases every store graphic and closes the fonts.
void FreeStoreModule();

// Textures made by StoreLoad besides the sprites (the others are in core/variables.h).
extern PTexture PauseTexture, AfkTexture, SyncTexture;

void LoadCrosshair();
// The quit prompt's text: the locale's confirmation with the keys bound to "confirm" and "quit".
std::string ConfirmPromptText();
// Text in opaque white without a box, in the normal font or its CJK twin (the ammo names and
// counts); nil when it cannot be rendered.
PTexture RenderPlainWhiteText(const std::string& Text);
// Makes every texture of a game from the sprite images the game loaded and the other images of
// the window (Reload false), or remakes them from the kept images after a video mode change
// (Reload true).
void StoreLoad(bool Reload);
// Releases what StoreLoad and the team graphics made and the framebuffers; the sprite images stay
// (core/images.h).
void FreeStoreGraphics();
// Releases every texture StoreLoad and the team graphics made, keeping the kept surfaces and the
// framebuffers.
void ReleaseStoreTextures();
