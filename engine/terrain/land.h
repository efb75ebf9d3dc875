// Land maps and collision word. Minimal until the module lands: its init and free routines.
#pragma once

void InitLand();
void FreeLand();
