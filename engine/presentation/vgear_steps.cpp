// Cosmetic effect steps: minimal until the module lands.
#include "presentation/vgear_steps.h"

void InitVisualGearStepTable() {}
