// Video recording: pre-recording of a game for a later video, and rendering a record file to a
// video file. Minimal until the module lands: nothing is recorded.
#pragma once

#include <cstdint>

extern bool DemoPreRecording;  // a demo copy, the sound and the camera track are being kept

// Raises the window size to at least 640 by 480.
void InitVideoRecModule();
void FreeVideoRecModule();
void BeginPreRecording();
void StopPreRecording();
void SaveCameraRecord();
// Opens the camera track and the encoder; false when that fails.
bool BeginVideoRecording();
// The camera record of the next video frame; false at the end of the track.
bool ReadCameraRecord(uint32_t& RealMs, uint32_t& GameTicks);
void WriteVideoFrame();
void StopVideoRecording();
