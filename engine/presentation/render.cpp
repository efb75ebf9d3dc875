// Render state: minimal until the module lands.
#include "presentation/render.h"

void InitRenderModule() {}
void FreeRenderModule() {}
