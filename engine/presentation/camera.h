// The camera: the shake of large explosions (cosmetic: it never draws from the game's generator).
#pragma once

#include <cstdint>

// Jolts the view by up to Amount pixels at the current zoom; nothing while a target is chosen.
void ShakeCamera(int32_t Amount);
