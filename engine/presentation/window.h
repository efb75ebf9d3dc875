// The game window and its GL context: the "fullscr" command that makes the window or changes
// its mode (remaking every texture), the hidden window of video rendering, the frame swap, the
// clear colour and zoom, and the loading screen drawn while a game is prepared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/effects.h"
#include "presentation/textures.h"

enum TAmmoType : uint8_t;

// Loading screen state.
extern int32_t LoadingStep;
extern PTexture ProgressTexture, LoadingTextTexture;
extern int32_t ProgressFrameSize, ProgressFrameCount;

// The window's module row: registers "fullscr", resets the zoom, the loading screen
// and the window handles; shows the loading progress and sets the sky's clear colour
// (core/effects.h) from here on.
void InitWindowModule();
// Deletes the GL context and destroys the window.
void FreeWindowModule();

// "fullscr": "1" fullscreen, other text windowed, nothing toggles.
void chFullScr(std::string& Arg);
// The two halves of a video mode change around the new window: every texture bound to the old
// context goes, then the clear colour, captions, chat lines, store and land are made again.
void ReleaseContextTextures();
void RestoreAfterModeChange();
// A hidden window and GL context for rendering a video without showing it.
void CreateHiddenWindow();
void CreateGLContext();
// Presents the drawn frame.
void SwapBuffers();
void ApplyZoom(float Zoom);
void FinishLoadingProgress();

struct SDL_Surface;
struct SDL_Rect;

// One description line of a help window: the whole text shown in plain grey, and the label
// drawn over it in the lighter grey (empty when nothing stands out). "label:rest" highlights
// "label:", "label::rest" shows "labelrest" with "label" highlighted, and a line without a rest
// shows its label alone; "\:" is a colon that splits nothing.
struct THelpLine {
    std::string Shown;
    std::string Highlight;
};
THelpLine HelpLineParts(std::string_view Line);

// A rounded panel with an icon (the IconRect part of IconSurface), a title, a subtitle,
// description lines (split at "|", "\|" keeps a bar) and an optional note in NoteColor. The
// caller owns the texture; nil when no font is open or after a fatal failure.
PTexture RenderHelpWindow(std::string_view Title, std::string_view Subtitle, std::string_view Description,
                          std::string_view Note, uint32_t NoteColor, SDL_Surface* IconSurface,
                          const SDL_Rect& IconRect);
// Makes the ammo menu's tooltip for one weapon: its icon, its name, caption and description (a
// script's texts before the locale's) and a note when it is not available yet or does not end
// the turn. Nothing with the low-quality tooltip flag.
void PrepareAmmoTooltip(TAmmoType Ammo);
// Draws the weapon tooltip of the ammo menu when there is one.
void DrawAmmoTooltip(int32_t X, int32_t Y);
