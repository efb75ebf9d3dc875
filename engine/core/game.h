// Game routine: start-up of a game run, the one configuration source, the event loop with its
// frame pacing, the frame step through the engine states, and the video record loop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint32_t ResizeDelayMs = 500;

void GameMain();
void EventLoop();
// One frame; true when the loop is to end.
bool FrameStep(uint32_t Lag);
void VideoRecordLoop();

// Records a window resize event: the size rounded down to even, raised to the minimum, applied
// ResizeDelayMs after the last such event.
void NoteWindowResize(int32_t Width, int32_t Height);
// Applies a pending resize once its time has come and the size differs from the screen's.
void ApplyPendingResize();
// The screenshot path without extension: the folder and kind prefix, the local date and time
// ("YYYY-MM-DD_HH-mm-ss") and the game time, with no separators between them.
std::string ScreenshotName(bool MapDump, std::string_view DateTime, uint32_t Ticks);
