// Land preview: minimal until the module lands (an empty picture).
#include "terrain/land_preview.h"

#include <cstring>

void GenerateLandPreview(uint8_t* Buffer) { std::memset(Buffer, 0, LandPreviewSize); }
