// The game window and its GL context, the loading screen and the frame swap. Minimal until the
// module lands: no window is made.
#pragma once

// A hidden window and GL context for rendering a video without showing it.
void CreateHiddenWindow();
// Presents the drawn frame.
void SwapBuffers();
// Sets the clear colour to (R, G, B, 0.99); each 0 to 1.
void SetSkyColor(double R, double G, double B);
// One frame of the loading screen; nothing in headless mode.
void DrawLoadingProgress();
void FinishLoadingProgress();
