// Screenshots: window and land captures written as PNG files by the "snapshot" thread.
// Minimal until the module lands: nothing is captured.
#pragma once

#include <cstdint>
#include <string_view>

// Kind: 0 window, 1 collision land as colours, 2 land colours. True when a capture was handed to
// the writer.
bool TakeScreenshot(std::string_view Path, int32_t Downscale, int32_t Kind);
