// Land generation entry: the map sources and the border. (A stand-in until the terrain lands: the
// land keeps its initial size and no border.)
#pragma once

#include <cstdint>

extern bool LandBorderActive;  // the map has a border
extern uint32_t MapHogLimit;   // highest number of hedgehogs the map allows
extern bool MapHasGirders;     // girders are to be placed on this land

void GenerateLand();
