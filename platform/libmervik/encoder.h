// The encoder module's entry points: those of mervik.h under their own names, so that the module
// never binds to the loader's Mervik_ functions that pass calls on to it.
#pragma once

#include <cstdint>

#include "mervik.h"

extern "C" {

int32_t MervikEncoder_Init(TMervikErrorCallback ErrorCallback, const char* FileName, const char* Description,
                           const char* SoundFile, const char* Format, const char* VideoCodec, const char* AudioCodec,
                           int32_t Width, int32_t Height, int32_t FramerateNum, int32_t FramerateDen, int32_t Quality);
int32_t MervikEncoder_WriteFrame(const uint8_t* Frame);
int32_t MervikEncoder_Close();
const char* MervikEncoder_OutputFileName();
}
