// Land maps: minimal until the module lands.
#include "terrain/land.h"

void InitLand() {}
void FreeLand() {}
