#include "presentation/camera.h"

void UpdateCursorMode() {}
