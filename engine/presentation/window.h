// The game window and its GL context: the "fullscr" command that makes the window or changes
// its mode (remaking every texture), the hidden window of video rendering, the frame swap, the
// clear colour and zoom, and the loading screen drawn while a game is prepared.
#pragma once

#include <cstdint>
#include <string>

#include "presentation/textures.h"

// Loading screen state.
extern int32_t LoadingStep;
extern PTexture ProgressTexture, LoadingTextTexture;
extern int32_t ProgressFrameSize, ProgressFrameCount;

// The window part of the store's init: registers "fullscr", resets the zoom, the loading screen
// and the window handles.
void InitWindowModule();
// Deletes the GL context and destroys the window.
void FreeWindowModule();

// "fullscr": "1" fullscreen, other text windowed, nothing toggles.
void chFullScr(std::string& Arg);
// A hidden window and GL context for rendering a video without showing it.
void CreateHiddenWindow();
void CreateGLContext();
// Presents the drawn frame.
void SwapBuffers();
// Sets the clear colour to (R, G, B, 0.99); each 0 to 1.
void SetSkyColor(double R, double G, double B);
void ApplyZoom(float Zoom);
// One step of the loading screen; nothing in headless mode.
void DrawLoadingProgress();
void FinishLoadingProgress();
