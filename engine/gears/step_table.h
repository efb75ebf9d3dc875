// The table of first step procedures, one per gear kind.
#pragma once

#include "world/gears.h"

using TGearStepProcedure = void (*)(PGear Gear);
