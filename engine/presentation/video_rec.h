// Video recording in two stages. Pre-recording, toggled by "record" during a game, keeps in the
// user's VideoTemp folder a copy of the demo being played (.zbd), the mixed sound (.sw: rate and
// channel count, then 16-bit samples) and one camera record per drawn frame (.txtout), plus a
// thumbnail in VideoThumbnails. The recorder (run mode 6) replays a demo in a hidden window,
// follows a camera track (.txtin) and hands every frame to the encoder, reporting "p" progress
// and "v" at the end to the front end.
//
// Every file the recorder touches is named by its prefix inside VideoTemp; a prefix that is not a
// plain file name is refused, so nothing outside that folder is ever written or deleted.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

extern bool DemoPreRecording;  // a demo copy, the sound and the camera track are being kept

// One camera record of the track, 20 bytes on disk, little-endian.
struct TCameraRecord {
    uint32_t RealTicks;  // milliseconds since pre-recording began
    uint32_t GameTicks;  // GameTime of the frame
    int32_t X;           // CameraOffsetX
    int32_t Y;           // CameraOffsetY - ScreenHeight div 2
    float Zoom;          // ZoomNow / ScreenWidth
};
inline constexpr size_t CameraRecordSize = 20;

// Raises the window size to at least 640 by 480.
void InitVideoRecModule();
// Ends an active pre-recording, and a recorder that its loop left open.
void FreeVideoRecModule();

void BeginPreRecording();
void StopPreRecording();
// After each drawn frame while pre-recording: the thumbnail once, then one camera record.
void SaveCameraRecord();
// The mixer's post-mix callback: appends the mixed samples to the sound file.
void SaveAudioSamples(void* UserData, uint8_t* Stream, int Length);
void SaveThumbnail();
// Copies Source to Destination in 1024-byte blocks; false (and a log line) when either cannot be
// opened.
bool CopyDemoFile(const std::string& Source, const std::string& Destination);

// "zb-" and the local time as YYYY-MM-DD_HH-mm-ss-z (milliseconds without leading zeros).
std::string PreRecordPrefix(const std::tm& Local, int32_t Milliseconds);
// A prefix the recorder accepts: a non-empty plain file name without "/", "\" or "..".
bool IsSafeRecordPrefix(std::string_view Prefix);

void EncodeCameraRecord(const TCameraRecord& Record, uint8_t* Bytes);
TCameraRecord DecodeCameraRecord(const uint8_t* Bytes);

// Opens the camera track and the encoder; false when that fails.
bool BeginVideoRecording();
// The camera record of the next video frame; false at the end of the track.
bool ReadCameraRecord(uint32_t& RealMs, uint32_t& GameTicks);
// Reads back the finished frame, encodes it and reports the progress.
void WriteVideoFrame();
// Completes the video, deletes the camera track (and the sound file) and reports "v".
void StopVideoRecording();
