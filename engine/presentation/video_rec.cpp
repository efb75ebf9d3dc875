/*
 * Captures a running game for a later video and, in a second role, turns such a capture into
 * frames for the Mervik encoder. While pre-recording, SaveCameraRecord appends clocks and view to
 * a camera track and the mixer's thread appends samples to a sound file, both in VideoTemp under
 * RecordPrefix. The recorder opens a track with BeginVideoRecording, then alternates
 * ReadCameraRecord, which moves the camera, with WriteVideoFrame, which hands on the drawn
 * picture. FramesWritten ties those two together: it is the video's clock and decides how far the
 * track is read. StopVideoRecording closes the encoder and deletes its inputs.
 */
#include "presentation/video_rec.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <vector>

#include "core/commands.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/log.h"
#include "core/variables.h"
#include "mervik.h"
#include "presentation/gl.h"
#include "presentation/screenshots.h"
#include "presentation/sound.h"
#include "presentation/world_frame.h"

// Set as the last step of a successful BeginPreRecording and cleared by StopPreRecording. The
// early returns in BeginPreRecording leave it untouched, so after a failed start the next "record"
// command tries again.
bool DemoPreRecording = false;

namespace {

constexpr uint16_t SignedLittleEndian16 = 0x8010;  // AUDIO_S16LSB
constexpr size_t CopyBlockSize = 1024;
constexpr size_t MaxPrefixLength = 200;
constexpr size_t MaxDescriptionLength = 255;
constexpr int32_t ThumbnailSide = 400;
// A camera track is outside input: positions far outside any land are pulled back in.
constexpr int32_t MaxCameraOffset = 1000000;
// Bounds far beyond any real track's zoom (window widths of 640 to 16384 pixels scale it by 1/26 to
// 26); they keep a damaged track's screen arithmetic in range.
constexpr float MinTrackZoom = 1.0f / 1024.0f, MaxTrackZoom = 1024.0f;

// Pre-recording.
bool ThumbnailSaved = false;
// SDL_GetTicks value at the start, subtracted from later readings so that the track's real time
// counts from zero.
uint32_t PreRecordStartTicks = 0;
std::FILE* CameraFile = nullptr;
// The mixer's thread appends to the sound file; the main thread closes it under the same lock.
std::mutex SoundLock;
// Null when no sound is being captured; SaveAudioSamples checks this under the lock before it
// writes.
std::FILE* SoundFile = nullptr;

// The recorder.
bool RecorderOpen = false;
std::string CameraFileName, SoundFileName;
std::FILE* CameraTrack = nullptr;
bool HasAudioTrack = false;
// Holds four bytes a pixel despite its name, as frames are read back as RGBA. WriteVideoFrame does
// nothing while it is empty.
std::vector<uint8_t> RGB_Buffer;
size_t FramePixelCount = 0;
uint32_t FramesWritten = 0;
uint32_t CameraRecordsRead = 0;
// Real time in milliseconds of the newest record read, which ReadCameraRecord compares with the
// video's own time.
uint32_t LastCameraTicks = 0;
uint32_t CameraRecordCount = 0;
uint32_t LastRealTicks = 0, LastGameTicks = 0;  // of the last record read

std::string VideoTempPath(std::string_view Name) {
    return UserPrefix + "/VideoTemp/" + std::string(Name);
}

// Takes the pointer by reference and nulls it, so closing twice, or closing a file that was not
// opened, does nothing.
void CloseFile(std::FILE*& File) {
    if (File != nullptr) std::fclose(File);
    File = nullptr;
}

std::string TwoDigits(int Value) {
    char Text[16];
    std::snprintf(Text, sizeof Text, "%02d", Value);
    return Text;
}

// Assembles the word lowest byte first, whatever the machine's byte order. The bytes are widened
// before shifting, since a plain byte would promote to a signed int and a high one shifted by 24
// would reach its sign bit.
uint32_t ReadWord(const uint8_t* Bytes) {
    return uint32_t{Bytes[0]} | uint32_t{Bytes[1]} << 8 | uint32_t{Bytes[2]} << 16 | uint32_t{Bytes[3]} << 24;
}

void WriteWord(uint32_t Word, uint8_t* Bytes) {
    for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<uint8_t>(Word >> (8 * i));
}

// The error_code overload keeps a failed deletion from throwing. It returns false for a missing
// file as well as for one that could not be deleted, so the warning covers both.
void RemoveIfExists(const std::string& Name, bool WarnWhenMissing) {
    std::error_code Error;
    if (std::filesystem::remove(Name, Error)) return;
    if (WarnWhenMissing) LogLine("Warning: Tried to delete the cameraFile but it was already deleted");
}

// An error from creating the folder is not examined here: without the folder fopen returns null,
// and the callers test for that.
std::FILE* CreateInVideoTemp(const std::string& Name) {
    std::error_code Error;
    std::filesystem::create_directories(UserPrefix + "/VideoTemp", Error);
    return std::fopen(Name.c_str(), "wb");
}

void SendProgress() {
    // Progress in hundredths of a percent, sent high byte first. With 50 of 200 records read it is
    // 2500, or 0x09C4, so the bytes after 'p' are 0x09 and 0xC4. A track without a whole record
    // would divide by zero and reports 0 instead.
    const uint32_t Progress = CameraRecordCount == 0 ? 0 : CameraRecordsRead * 10000u / CameraRecordCount;
    const char Message[3] = {'p', static_cast<char>((Progress >> 8) & 0xFF), static_cast<char>(Progress & 0xFF)};
    PostIpcMessage(std::string_view(Message, sizeof Message));
    // The link holds "p" back with the moves it batches; the front end shows progress as it comes.
    FlushIpcBuffer();
}

}  // namespace

// tm counts years from 1900 and months from 0, hence the two additions: a tm_mon of 2 gives "03".
// The milliseconds are not padded, so 7 ms ends the name in "-7".
std::string PreRecordPrefix(const std::tm& Local, int32_t Milliseconds) {
    return "zb-" + std::to_string(Local.tm_year + 1900) + "-" + TwoDigits(Local.tm_mon + 1) + "-" +
           TwoDigits(Local.tm_mday) + "_" + TwoDigits(Local.tm_hour) + "-" + TwoDigits(Local.tm_min) + "-" +
           TwoDigits(Local.tm_sec) + "-" + std::to_string(Milliseconds);
}

// The prefix is pasted into paths below VideoTemp, so a separator or ".." could lead out of that
// folder, and a zero byte would cut the name short once it is passed on as a C string.
bool IsSafeRecordPrefix(std::string_view Prefix) {
    return !Prefix.empty() && Prefix.size() <= MaxPrefixLength && Prefix.find('/') == std::string_view::npos &&
           Prefix.find('\\') == std::string_view::npos && Prefix.find("..") == std::string_view::npos &&
           Prefix.find('\0') == std::string_view::npos;
}

// Writes five little-endian words, 20 bytes in all: real ticks, game ticks, X, Y and the bits of
// the zoom. DecodeCameraRecord must keep the same order and offsets. The zoom goes through memcpy
// because reading a float through an integer pointer is undefined behaviour.
void EncodeCameraRecord(const TCameraRecord& Record, uint8_t* Bytes) {
    uint32_t ZoomBits;
    static_assert(sizeof ZoomBits == sizeof Record.Zoom);
    std::memcpy(&ZoomBits, &Record.Zoom, sizeof ZoomBits);
    WriteWord(Record.RealTicks, Bytes);
    WriteWord(Record.GameTicks, Bytes + 4);
    WriteWord(static_cast<uint32_t>(Record.X), Bytes + 8);
    WriteWord(static_cast<uint32_t>(Record.Y), Bytes + 12);
    WriteWord(ZoomBits, Bytes + 16);
}

TCameraRecord DecodeCameraRecord(const uint8_t* Bytes) {
    TCameraRecord Record;
    Record.RealTicks = ReadWord(Bytes);
    Record.GameTicks = ReadWord(Bytes + 4);
    Record.X = static_cast<int32_t>(ReadWord(Bytes + 8));
    Record.Y = static_cast<int32_t>(ReadWord(Bytes + 12));
    const uint32_t ZoomBits = ReadWord(Bytes + 16);
    std::memcpy(&Record.Zoom, &ZoomBits, sizeof ZoomBits);
    return Record;
}

void InitVideoRecModule() {
    // "record" acts on the recorder alone, so it is registered here rather than with the other
    // interface commands.
    RegisterCommand(
        "record",
        [](std::string&) {
            if (DemoPreRecording)
                StopPreRecording();
            else
                BeginPreRecording();
        },
        true);
    // Raises small windows to at least 640 by 480 before the size is copied to the screen; a 500
    // by 700 window becomes 640 by 700.
    WindowWidth = std::max(WindowWidth, 640);
    WindowHeight = std::max(WindowHeight, 480);
    // The recorder's hidden window takes this size as it stands.
    ScreenWidth = WindowWidth;
    ScreenHeight = WindowHeight;
    DemoPreRecording = false;
    ThumbnailSaved = false;
    RecorderOpen = false;
}

void FreeVideoRecModule() {
    if (DemoPreRecording) StopPreRecording();
    // A track without a single record ends the recorder's loop before it stops the recorder; the
    // front end still gets its "v" and the track is cleared away.
    if (RecorderOpen) StopVideoRecording();
}

bool CopyDemoFile(const std::string& Source, const std::string& Destination) {
    std::FILE* In = std::fopen(Source.c_str(), "rb");
    if (In == nullptr) {
        LogLine("Error: Could not read from " + Source);
        return false;
    }
    std::FILE* Out = std::fopen(Destination.c_str(), "wb");
    if (Out == nullptr) {
        LogLine("Error: Could not write to " + Destination);
        std::fclose(In);
        return false;
    }
    uint8_t Block[CopyBlockSize];
    size_t Got;
    do {
        // A block shorter than the buffer ends the copy. A 2048-byte file takes three reads, of
        // 1024, 1024 and 0 bytes, and an empty one yields an empty copy.
        Got = std::fread(Block, 1, sizeof Block, In);
        if (Got > 0) std::fwrite(Block, 1, Got, Out);
    } while (Got == sizeof Block);
    std::fclose(In);
    std::fclose(Out);
    return true;
}

void BeginPreRecording() {
    LogLine("BeginPreRecording");
    if (LuaCommandUsed) {
        PlaySfx(sndDenied);
        LogLine("Pre-recording prevented; /lua command was used before");
        return;
    }
    ThumbnailSaved = false;
    const auto Now = std::chrono::system_clock::now();
    const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
    const auto Millis = std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() % 1000;
    std::tm Local{};
    localtime_r(&Seconds, &Local);
    // Set before the files are opened, since the demo copy, sound file, camera track and thumbnail
    // all take their names from it.
    RecordPrefix = PreRecordPrefix(Local, static_cast<int32_t>(Millis));

    if (!DemoFileName.empty()) {
        // A saved game being loaded has no demo to keep.
        if (RunMode != rmDemo) return;
        std::error_code Error;
        std::filesystem::create_directories(UserPrefix + "/VideoTemp", Error);
        CopyDemoFile(DemoFileName, VideoTempPath(RecordPrefix + ".zbd"));
    }

    int Frequency = 0, Channels = 0;
    if (AudioReady) {
        uint16_t Format = 0;
        Mix_QuerySpec(&Frequency, &Format, &Channels);
        LogLine("sound: frequency = " + std::to_string(Frequency) + ", format = " + std::to_string(Format) +
                ", channels = " + std::to_string(Channels));
        // The sound file's header carries just frequency and channel count, so a reader could not
        // tell another sample format apart.
        if (Format != SignedLittleEndian16) {
            LogLine("Error: Unexpected audio format " + std::to_string(Format));
            return;
        }
        const std::string Name = VideoTempPath(RecordPrefix + ".sw");
        std::FILE* File = CreateInVideoTemp(Name);
        if (File == nullptr) {
            LogLine("Error: Could not write to " + Name);
            return;
        }
        // The mixer's thread may hold this pointer in SaveAudioSamples, so it is swapped under the
        // lock, after closing whatever file was there.
        const std::lock_guard<std::mutex> Guard(SoundLock);
        CloseFile(SoundFile);
        SoundFile = File;
    }

    const std::string Name = VideoTempPath(RecordPrefix + ".txtout");
    CameraFile = CreateInVideoTemp(Name);
    if (CameraFile == nullptr) {
        LogLine("Error: Could not write to " + Name);
        // Without a camera track the capture is abandoned, so the sound file opened just before is
        // closed again.
        const std::lock_guard<std::mutex> Guard(SoundLock);
        CloseFile(SoundFile);
        return;
    }

    if (AudioReady) {
        uint8_t Header[8];
        WriteWord(static_cast<uint32_t>(Frequency), Header);
        WriteWord(static_cast<uint32_t>(Channels), Header + 4);
        {
            const std::lock_guard<std::mutex> Guard(SoundLock);
            std::fwrite(Header, 1, sizeof Header, SoundFile);
        }
        // Installed after the header is written; samples arriving earlier would land in front of
        // it. A frequency of 44100 starts the file with the bytes 44 AC 00 00 in hexadecimal.
        Mix_SetPostMix(SaveAudioSamples, nullptr);
    }
    PreRecordStartTicks = SDL_GetTicks();
    DemoPreRecording = true;
}

void StopPreRecording() {
    LogLine("StopPreRecording");
    DemoPreRecording = false;
    // The mixer's lock is held while the callback is replaced: once it is gone, nothing on the
    // audio thread writes any more. With the mixer already closed no callback runs at all.
    if (AudioReady) Mix_SetPostMix(nullptr, nullptr);
    {
        const std::lock_guard<std::mutex> Guard(SoundLock);
        CloseFile(SoundFile);
    }
    CloseFile(CameraFile);
    // Covers a capture that ended before SaveCameraRecord met a moment with FadeEffectKind at 0.
    if (!ThumbnailSaved) SaveThumbnail();
}

// Runs on the audio thread as the mixer's post-mix callback. The null test under the lock makes a
// call that arrives after the file was closed harmless.
void SaveAudioSamples(void*, uint8_t* Stream, int Length) {
    if (Stream == nullptr || Length <= 0) return;
    const std::lock_guard<std::mutex> Guard(SoundLock);
    if (SoundFile != nullptr) std::fwrite(Stream, 1, static_cast<size_t>(Length), SoundFile);
}

void SaveThumbnail() {
    const std::string Path = "/VideoThumbnails/" + RecordPrefix;
    LogLine("Saving thumbnail " + Path);
    // Whole-number division: 1920 by 1080 gives 1920 / 400 = 4. A longer side below 400 would give
    // 0 and is lifted to 1.
    const int32_t Factor = std::max(std::max(ScreenWidth, ScreenHeight) / ThumbnailSide, 1);
    // The thumbnail is the front end's, not a capture the player asked for: nothing is announced.
    BeginCapture(Path);
    TakeScreenshot(Path, static_cast<uint32_t>(Factor), 0);
    EndCapture(false);
    ThumbnailSaved = true;
}

void SaveCameraRecord() {
    if (!ThumbnailSaved && FadeEffectKind == 0) SaveThumbnail();
    if (CameraFile == nullptr) return;
    // The view is stored independently of the window: Y relative to half the screen height, zoom
    // divided by the width. A zoom of 2 in a window 1000 wide is stored as 0.002 and becomes 3.84
    // in a video 1920 wide. ReadCameraRecord reverses both with the recorder's own size.
    const TCameraRecord Record{SDL_GetTicks() - PreRecordStartTicks, static_cast<uint32_t>(GameTime), CameraOffsetX,
                               CameraOffsetY - ScreenHeight / 2,
                               ZoomNow / static_cast<float>(std::max(ScreenWidth, 1))};
    uint8_t Bytes[CameraRecordSize];
    EncodeCameraRecord(Record, Bytes);
    if (std::fwrite(Bytes, 1, sizeof Bytes, CameraFile) != sizeof Bytes) std::clearerr(CameraFile);
}

bool BeginVideoRecording() {
    LogLine("BeginVideoRecording");
    if (!IsSafeRecordPrefix(RecordPrefix)) {
        LogLine("Error: the recorder's prefix is not a plain file name: \"" + RecordPrefix + "\"");
        return false;
    }
    // The track read here ends in ".txtin", while the one pre-recording writes ends in ".txtout".
    CameraFileName = VideoTempPath(RecordPrefix + ".txtin");
    CameraTrack = std::fopen(CameraFileName.c_str(), "rb");
    if (CameraTrack == nullptr) {
        LogLine("Error: Could not read from " + CameraFileName);
        return false;
    }
    std::error_code Error;
    const auto Size = std::filesystem::file_size(CameraFileName, Error);
    // Division drops an incomplete record at the end, which ReadCameraRecord would not accept
    // either. The count serves the progress report alone, so a failed size query merely keeps that
    // at 0.
    CameraRecordCount = Error ? 0 : static_cast<uint32_t>(std::min<uintmax_t>(Size / CameraRecordSize, UINT32_MAX));

    std::string Description;
    if (!PlayerNickname.empty()) Description += "Player: " + PlayerNickname + "\n";
    if (!DemoFileName.empty()) Description += "Record: " + DemoFileName + "\n";
    if (!Map.empty()) Description += "Map: " + Map + "\n";
    if (!Theme.empty()) Description += "Theme: " + Theme + "\n";
    Description += "prefix[" + RecordPrefix + "]prefix";
    if (Description.size() > MaxDescriptionLength) Description.resize(MaxDescriptionLength);

    HasAudioTrack = RecordAudioCodec != "no";
    SoundFileName = HasAudioTrack ? VideoTempPath(RecordPrefix + ".sw") : std::string();

    const std::string Output = VideoTempPath(RecordPrefix);
    if (CheckOrReport(Mervik_Init(LogRawText, Output.c_str(), Description.c_str(), SoundFileName.c_str(),
                                  RecordFormat.c_str(), RecordVideoCodec.c_str(), RecordAudioCodec.c_str(), ScreenWidth,
                                  ScreenHeight, RecordFramerateNum, RecordFramerateDen, RecordQuality) >= 0,
                      "Mervik_Init failed", true)) {
        CloseFile(CameraTrack);
        return false;
    }
    // Set before the frame buffer is allocated: should that fail, FreeVideoRecModule still sees an
    // open recorder and closes the encoder.
    RecorderOpen = true;

    FramePixelCount = static_cast<size_t>(std::max(ScreenWidth, 0)) * static_cast<size_t>(std::max(ScreenHeight, 0));
    try {
        RGB_Buffer.assign(FramePixelCount * 4, 0);
    } catch (const std::bad_alloc&) {
        LogLine("Error: Could not allocate memory for video recording (RGB buffer).");
        return false;
    }
    LastCameraTicks = FramesWritten = CameraRecordsRead = 0;
    LastRealTicks = LastGameTicks = 0;
    return true;
}

bool ReadCameraRecord(uint32_t& RealMs, uint32_t& GameTicks) {
    // Reads on until a record is later than the frame to come, comparing FramesWritten * Den / Num
    // seconds with the record's milliseconds, cross-multiplied to avoid rounding. At 25/1 with 3
    // frames written the frame is due at 120 ms: a record at 110 ms is passed over, since 3000 >=
    // 2750, and one at 130 ms stops the loop, since 3000 < 3250. Where records are sparse, one
    // serves several frames and nothing is read.
    while (uint64_t{FramesWritten} * static_cast<uint64_t>(std::max(RecordFramerateDen, 0)) * 1000u >=
           uint64_t{LastCameraTicks} * static_cast<uint64_t>(std::max(RecordFramerateNum, 0))) {
        uint8_t Bytes[CameraRecordSize];
        // The end of the track, or a cut-off last record, returns false and leaves both output
        // arguments unchanged.
        if (CameraTrack == nullptr || std::fread(Bytes, 1, sizeof Bytes, CameraTrack) != sizeof Bytes) return false;
        const TCameraRecord Record = DecodeCameraRecord(Bytes);
        LastCameraTicks = Record.RealTicks;
        CameraOffsetX = std::clamp(Record.X, -MaxCameraOffset, MaxCameraOffset);
        CameraOffsetY = std::clamp(Record.Y, -MaxCameraOffset, MaxCameraOffset) + ScreenHeight / 2;
        // The zoom is kept relative to the window width, so a video wider than the game's window
        // shows the same view, beyond the interactive zoom limits. A damaged zoom keeps the one
        // before; one far outside any window's reach is bounded so the screen arithmetic stays
        // in range.
        const float Zoom = static_cast<float>(ScreenWidth) * Record.Zoom;
        if (std::isfinite(Zoom) && Zoom > 0.0f) ZoomNow = ZoomTarget = std::clamp(Zoom, MinTrackZoom, MaxTrackZoom);
        ++CameraRecordsRead;
        LastRealTicks = Record.RealTicks;
        LastGameTicks = Record.GameTicks;
        // With no frame rate every record is a frame of its own; the encoder refuses such a rate.
        if (RecordFramerateNum <= 0) break;
    }
    RealMs = LastRealTicks;
    GameTicks = LastGameTicks;
    return true;
}

// Call it once the scene for the current record is drawn, as it reads the framebuffer. OpenGL
// returns the bottom row first. Without ReadPixels the buffer goes out with its earlier contents,
// at first zeros.
void WriteVideoFrame() {
    if (!RecorderOpen || RGB_Buffer.empty()) return;
    if (gl.ReadPixels != nullptr)
        gl.ReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, RGB_Buffer.data());
    if (Mervik_WriteFrame(RGB_Buffer.data()) < 0) ReportError("Mervik_WriteFrame(RGB_Buffer) has failed.", true);
    SendProgress();
    // Advances the video's clock by one frame, which lets the next ReadCameraRecord move along the
    // track.
    ++FramesWritten;
}

void StopVideoRecording() {
    LogLine("StopVideoRecording");
    RGB_Buffer.clear();
    RGB_Buffer.shrink_to_fit();
    CloseFile(CameraTrack);
    const bool WasOpen = RecorderOpen;
    // Cleared before the encoder is closed, so a later FreeVideoRecModule does not stop the
    // recorder a second time.
    RecorderOpen = false;
    if (WasOpen && Mervik_Close() < 0) ReportError("Mervik_Close() has failed.", true);
    // The encoder was given the sound file by name and the track was open until now, so both are
    // deleted after closing. The "v" message follows once the clearing away is done.
    RemoveIfExists(CameraFileName, true);
    if (HasAudioTrack) RemoveIfExists(SoundFileName, false);
    PostIpcMessage("v");
}
