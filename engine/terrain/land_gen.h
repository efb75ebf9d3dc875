// Land generation entry: the map sources and the border. (A stand-in until the terrain lands: the
// land keeps its initial size and no border.)
#pragma once

extern bool LandBorderActive;  // the map has a border

void GenerateLand();
