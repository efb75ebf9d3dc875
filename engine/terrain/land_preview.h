// Land digest and preview. Minimal until the module lands: the preview routine's name.
#pragma once

#include <cstdint>

inline constexpr int32_t LandPreviewSize = 32768;  // 256 x 128 grey levels

// Generates the land as a game would and reduces it to a grey-level picture in Buffer.
void GenerateLandPreview(uint8_t* Buffer);
