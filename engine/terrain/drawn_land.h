// Hand-drawn maps. Minimal until the module lands: its init and free routines.
#pragma once

void InitDrawnLand();
void FreeDrawnLand();
