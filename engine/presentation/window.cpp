// Game window: minimal until the module lands.
#include "presentation/window.h"

void CreateHiddenWindow() {}
void SwapBuffers() {}
void SetSkyColor(double, double, double) {}
void DrawLoadingProgress() {}
void FinishLoadingProgress() {}
