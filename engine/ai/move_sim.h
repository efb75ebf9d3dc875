// Walking and jumping of a copy of the bot's gear, one step at a time, with the hedgehog's own
// rules, so the move search knows where a walk or a jump would end. Changes only the copies.
#pragma once

#include <cstdint>

#include "world/gears.h"

struct TAIStepInfo {
    int32_t Ticks = 0;       // simulated ms
    int32_t FallPixels = 0;  // pixels fallen downward
    int32_t JumpKind = 0;    // 0 none, 1 a worthwhile high jump, 2 a worthwhile long jump
};

// One walking step in the direction of Gear's Message. True when the copy moved a pixel sideways
// or landed after a fall; AltGear gets the jump tried from the step's start.
bool SimulateHogMove(TGear& Gear, TGear& AltGear, TAIStepInfo& Step);
// Kind 1 high jump (a back flip), 2 long jump; true when it lands somewhere worth it.
bool SimulateJump(TGear& Gear, int32_t Kind, TAIStepInfo& Step);
