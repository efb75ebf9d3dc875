// libmervik: the video encoder the recorder talks to. One video at a time: Mervik_Init opens the
// output file, Mervik_WriteFrame encodes one picture, Mervik_Close finishes the file. Every call
// returns a negative value on failure and reports why through the error callback.
//
// Containers and codecs are picked at run time from what the linked encoder libraries offer: the
// asked-for pair when it is known and available, otherwise the first available of WebM/VP8,
// MP4/H.264, MP4/MPEG-4 Visual and AVI/MPEG-4 Visual. The file gets the container's extension.
#pragma once

#include <cstdint>

extern "C" {

using TMervikErrorCallback = void (*)(const char* Message);

// FileName is the output path without extension. Description goes into the file's comment.
// SoundFile (empty for none) holds a 32-bit sampling rate, a 32-bit channel count (both signed,
// little-endian) and then interleaved signed 16-bit little-endian samples. Quality runs from 0
// (smallest file) to 100 (best picture); values outside are clamped.
int32_t Mervik_Init(TMervikErrorCallback ErrorCallback, const char* FileName, const char* Description,
                    const char* SoundFile, const char* Format, const char* VideoCodec, const char* AudioCodec,
                    int32_t Width, int32_t Height, int32_t FramerateNum, int32_t FramerateDen, int32_t Quality);
// Frame: Width x Height pixels of 4 bytes (red, green, blue, alpha), bottom row first.
int32_t Mervik_WriteFrame(const uint8_t* Frame);
// Encodes what is left of the sound up to the end of the last frame and completes the file. A
// video without a single frame leaves no file.
int32_t Mervik_Close();
// The full name of the file being written (empty before Mervik_Init succeeded).
const char* Mervik_OutputFileName();
}
