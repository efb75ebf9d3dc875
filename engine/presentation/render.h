// Render state and drawing primitives. Minimal until the module lands: its init and free
// routines.
#pragma once

void InitRenderModule();
void FreeRenderModule();
