// Statistics. Nothing to count until the game world lands.
#include "world/stats.h"

void InitStatsModule() {}
