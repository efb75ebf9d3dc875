// AI driver: minimal until the module lands.
#include "ai/driver.h"

void InitAI() {}
void FreeAI() {}
void RunBotTick() {}
void FreeActionsList() {}
