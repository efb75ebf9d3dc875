// Video recording: minimal until the module lands.
#include "presentation/video_rec.h"

#include <algorithm>

#include "core/variables.h"

bool DemoPreRecording = false;

void InitVideoRecModule() {
    WindowWidth = std::max(WindowWidth, 640);
    WindowHeight = std::max(WindowHeight, 480);
    DemoPreRecording = false;
}

void FreeVideoRecModule() {
    StopPreRecording();
}
void BeginPreRecording() {
    DemoPreRecording = true;
}
void StopPreRecording() {
    DemoPreRecording = false;
}
void SaveCameraRecord() {}
bool BeginVideoRecording() {
    return false;
}
bool ReadCameraRecord(uint32_t& RealMs, uint32_t& GameTicks) {
    RealMs = 0;
    GameTicks = 0;
    return false;
}
void WriteVideoFrame() {}
void StopVideoRecording() {}
