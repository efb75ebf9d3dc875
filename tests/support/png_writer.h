// Minimal PNG files for whole-run tests that need a map image: uncompressed deflate blocks, no
// filters, 8-bit grey or RGBA.
#pragma once

#include <cstdint>
#include <string>

namespace zbtest {

// Channels 1 (8-bit grey) or 4 (RGBA); Pixels holds Width * Height * Channels bytes.
std::string MakePng(uint32_t Width, uint32_t Height, int Channels, const std::string& Pixels);

}  // namespace zbtest
