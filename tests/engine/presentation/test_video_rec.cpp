// Video recording: the encoder's files as a container reader sees them (streams, frame size,
// frame count, row order, sound), the camera track's byte layout and its pacing against the
// frame rate, the files the recorder deletes, the prefixes it refuses, and pre-recording's files.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/variables.h"
#include "mervik.h"
#include "presentation/screenshots.h"
#include "presentation/sound.h"
#include "presentation/video_rec.h"
#include "presentation/world_frame.h"

namespace {

namespace fs = std::filesystem;

// Shared by the tests of this program. Collect can hold no state because the encoder takes a plain
// function, so messages land here, and a test that judges them has to clear the list first.
std::vector<std::string> EncoderMessages;
void Collect(const char* Message) {
    EncoderMessages.emplace_back(Message);
}

// Owns one fresh folder and removes it with everything inside when it goes out of scope. Two
// objects with the same Path would each remove it, so keep it where it was built and pass Path
// instead.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the six X in place, so this must be a writable array and not a pointer
        // to a literal.
        char Pattern[] = "/tmp/zb-video-XXXXXX";
        Path = mkdtemp(Pattern);
    }
    ~TempFolder() {
        std::error_code Error;
        // The overload with an error code reports failure through Error instead of throwing, since
        // an exception leaving a destructor would end the whole test program.
        fs::remove_all(Path, Error);
    }
    std::string Path;
};

// A missing file and an empty one both give an empty string. A test that has to tell them apart
// must check the file's existence or size itself.
std::string ReadAll(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

void WriteAll(const std::string& Name, const std::string& Bytes) {
    // The unnamed stream closes at the end of this statement, so the bytes can be read back as
    // soon as the function returns. An existing file is replaced; a missing folder is not created.
    std::ofstream(Name, std::ios::binary) << Bytes;
}

// Width x Height RGBA pixels, bottom row first: the lower half red, the upper half blue.
std::vector<uint8_t> RedBelowBlue(int32_t Width, int32_t Height) {
    // The factors are widened before multiplying, so the product is formed in size_t. A 321 x 241
    // picture takes 321 * 241 * 4 = 309444 bytes.
    std::vector<uint8_t> Pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4);
    for (int32_t Row = 0; Row < Height; ++Row)
        for (int32_t x = 0; x < Width; ++x) {
            uint8_t* P = &Pixels[(static_cast<size_t>(Row) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4];
            // An odd height gives the extra row to the blue half: 241 rows are 120 red and 121
            // blue.
            const bool Lower = Row < Height / 2;
            P[0] = Lower ? 230 : 10;
            P[1] = 20;
            P[2] = Lower ? 10 : 230;
            P[3] = 255;
        }
    return Pixels;
}

// The defaults describe a file that could not be read. If no picture is decoded the four chroma
// means stay 0, which fails the tests' "greater than 160" checks rather than passing unnoticed.
struct TProbe {
    bool Opened = false;
    std::string Container;
    int Width = 0, Height = 0;
    // Counted from the packets of the video stream, not from decoded pictures.
    int64_t VideoFrames = 0;
    double Duration = 0;  // seconds, of the video stream
    bool HasAudio = false;
    double AudioDuration = 0;
    // Mean chroma of the first decoded picture's top and bottom rows (Cb, Cr).
    int TopCb = 0, TopCr = 0, BottomCb = 0, BottomCr = 0;
};

// Reads the file once from start to end. Every packet updates the counts and end times, but
// decoding stops after the first picture, which is enough to judge row order. A file that cannot
// be opened returns the defaults.
TProbe Probe(const std::string& Name) {
    TProbe P;
    AVFormatContext* F = nullptr;
    if (avformat_open_input(&F, Name.c_str(), nullptr, nullptr) < 0) return P;
    P.Opened = avformat_find_stream_info(F, nullptr) >= 0;
    P.Container = F->iformat->name;
    // A negative result means there is no such stream. Packets carry indexes from 0 up, so an
    // absent stream matches none of them in the loop below and needs no extra check there.
    const int V = av_find_best_stream(F, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int A = av_find_best_stream(F, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    P.HasAudio = A >= 0;
    AVCodecContext* Decoder = nullptr;
    if (V >= 0) {
        const AVStream* S = F->streams[V];
        P.Width = S->codecpar->width;
        P.Height = S->codecpar->height;
        const AVCodec* Codec = avcodec_find_decoder(S->codecpar->codec_id);
        Decoder = avcodec_alloc_context3(Codec);
        avcodec_parameters_to_context(Decoder, S->codecpar);
        // Freeing also sets Decoder to null, which the later steps test. Without a decoder the
        // frame count and durations are still measured; just the chroma stays 0.
        if (avcodec_open2(Decoder, Codec, nullptr) < 0) avcodec_free_context(&Decoder);
    }
    AVPacket* Packet = av_packet_alloc();
    AVFrame* Frame = av_frame_alloc();
    // Both ends are kept in ticks of their own stream's time base, which may differ, and are
    // turned into seconds after the loop.
    int64_t LastVideoEnd = 0, LastAudioEnd = 0;
    bool Decoded = false;
    // Tries to fetch one picture. A decoder may need more input before it gives one; receive then
    // fails, nothing changes, and the loop comes back with the next packet. After the first
    // success Decoded blocks further calls.
    auto Take = [&]() {
        if (Decoded || Decoder == nullptr || avcodec_receive_frame(Decoder, Frame) < 0) return;
        Decoded = true;
        auto Mean = [&](int Plane, int Row) {
            int64_t Sum = 0;
            // The chroma planes are taken as half the picture's width and height, as in 4:2:0
            // video. For 320 x 240 that is 160 samples per row, and the bottom chroma row is 240 /
            // 2 - 1 = 119.
            const int W = Frame->width / 2;
            // Rows are found through linesize and not through the width, because the decoder may
            // pad each row.
            for (int x = 0; x < W; ++x) Sum += Frame->data[Plane][Row * Frame->linesize[Plane] + x];
            // The lower bound of 1 avoids a division by zero for a picture less than two pixels
            // wide.
            return static_cast<int>(Sum / std::max(W, 1));
        };
        const int Last = Frame->height / 2 - 1;
        P.TopCb = Mean(1, 0);
        P.TopCr = Mean(2, 0);
        P.BottomCb = Mean(1, Last);
        P.BottomCr = Mean(2, Last);
    };
    while (av_read_frame(F, Packet) >= 0) {
        if (Packet->stream_index == V) {
            ++P.VideoFrames;
            // The maximum is needed because packets come in decoding order, which can differ from
            // display order. A packet without a duration counts as one tick. With a time base of
            // 1/1000, 25 frames at 25 per second end at 960 + 40 = 1000 ticks, or 1 second.
            LastVideoEnd = std::max(LastVideoEnd, Packet->pts + std::max<int64_t>(Packet->duration, 1));
            if (Decoder != nullptr && !Decoded && avcodec_send_packet(Decoder, Packet) >= 0) Take();
        } else if (Packet->stream_index == A) {
            LastAudioEnd = std::max(LastAudioEnd, Packet->pts + Packet->duration);
        }
        // Each successful read hands over a reference to the packet's data, which must be released
        // before the packet is used again.
        av_packet_unref(Packet);
    }
    if (Decoder != nullptr && !Decoded) {
        // A null packet tells the decoder that the input has ended, so it releases pictures it
        // held back for reordering. A short clip may yield its first picture just here.
        avcodec_send_packet(Decoder, nullptr);
        Take();
    }
    // The test on V guards the array access as well as the value, since V is negative when there
    // is no video stream.
    if (V >= 0) P.Duration = static_cast<double>(LastVideoEnd) * av_q2d(F->streams[V]->time_base);
    if (A >= 0) P.AudioDuration = static_cast<double>(LastAudioEnd) * av_q2d(F->streams[A]->time_base);
    av_frame_free(&Frame);
    av_packet_free(&Packet);
    avcodec_free_context(&Decoder);
    avformat_close_input(&F);
    return P;
}

// A sound file as pre-recording writes it: rate, channels, then a 440 Hz tone.
std::string SoundFileBytes(int32_t Rate, int32_t Channels, double Seconds) {
    std::string Bytes;
    // Appends the low byte first: 44100 is 0xAC44 and becomes 44 AC 00 00, the same header bytes
    // the mixed-sound test expects from a real recording.
    auto Word = [&Bytes](uint32_t W) {
        for (int i = 0; i < 4; ++i) Bytes.push_back(static_cast<char>(W >> (8 * i)));
    };
    Word(static_cast<uint32_t>(Rate));
    Word(static_cast<uint32_t>(Channels));
    // A frame is one sample for each channel. Half a second at 48000 Hz gives 24000 frames, so
    // with two channels the file is 8 + 24000 * 4 = 96008 bytes.
    const auto Frames = static_cast<int64_t>(Seconds * Rate);
    for (int64_t i = 0; i < Frames; ++i) {
        // The peak of 8000 lies well inside the 16-bit range of 32767, so the cast cannot
        // overflow.
        const auto Sample = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / Rate));
        for (int32_t c = 0; c < Channels; ++c) {
            Bytes.push_back(static_cast<char>(Sample & 0xFF));
            Bytes.push_back(static_cast<char>((Sample >> 8) & 0xFF));
        }
    }
    return Bytes;
}

TEST(Encoder, WritesAPlayableFileInTheChosenContainer) {
    struct Case {
        const char *Format, *Codec;
        int32_t Width, Height, Num, Den, Frames;
        const char *Extension, *Container;  // as the reader names it
        int EncodedWidth, EncodedHeight;
    };
    const Case Cases[] = {
        {"webm", "vp8", 320, 240, 25, 1, 25, ".webm", "matroska,webm", 320, 240},
        {"mp4", "h264", 320, 240, 30, 1, 15, ".mp4", "mov,mp4,m4a,3gp,3g2,mj2", 320, 240},
        {"avi", "mpeg4", 160, 120, 10, 1, 10, ".avi", "avi", 160, 120},
        // NTSC-like rate, and a window of odd size: the odd row and column are left out.
        {"mp4", "mpeg4", 321, 241, 30000, 1001, 12, ".mp4", "mov,mp4,m4a,3gp,3g2,mj2", 320, 240},
        // Unknown names fall back to the first container with an encoder.
        {"flv", "nonsense", 160, 120, 25, 1, 5, ".webm", "matroska,webm", 160, 120},
        {"webm", "mpeg4", 160, 120, 25, 1, 5, ".webm", "matroska,webm", 160, 120},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Format) + "/" + C.Codec);
        TempFolder Dir;
        const std::string Base = Dir.Path + "/clip";
        ASSERT_EQ(Mervik_Init(Collect, Base.c_str(), "Map: test\nprefix[clip]prefix", "", C.Format, C.Codec, "no",
                              C.Width, C.Height, C.Num, C.Den, 50),
                  0);
        // The base name is passed without an extension; the encoder adds the one of the container
        // it really chose, which shows the fallback in the last two cases.
        EXPECT_EQ(std::string(Mervik_OutputFileName()), Base + C.Extension);
        const std::vector<uint8_t> Pixels = RedBelowBlue(C.Width, C.Height);
        for (int i = 0; i < C.Frames; ++i) ASSERT_EQ(Mervik_WriteFrame(Pixels.data()), 0);
        ASSERT_EQ(Mervik_Close(), 0);
        const TProbe P = Probe(Base + C.Extension);
        ASSERT_TRUE(P.Opened);
        EXPECT_EQ(P.Container, C.Container);
        EXPECT_EQ(P.Width, C.EncodedWidth);
        EXPECT_EQ(P.Height, C.EncodedHeight);
        EXPECT_EQ(P.VideoFrames, C.Frames);
        // Den / Num is the length of one frame in seconds. The NTSC-like case expects 12 * 1001 /
        // 30000 = 0.4004 s. The tolerance leaves room for coarse container clocks, while the exact
        // count above catches a lost frame.
        EXPECT_NEAR(P.Duration, static_cast<double>(C.Frames) * C.Den / C.Num, 0.05);
        EXPECT_FALSE(P.HasAudio);
        // Rows arrive bottom first: the picture's top is the blue half.
        EXPECT_GT(P.TopCb, 160);
        // With the usual BT.601 conversion the blue half has Cb near 222 and Cr near 109, and the
        // red half Cb near 93 and Cr near 221. The limits 160 and 128 leave wide room for
        // compression loss, yet fail if the rows are flipped or red and blue are swapped.
        EXPECT_LT(P.TopCr, 128);
        EXPECT_GT(P.BottomCr, 160);
        EXPECT_LT(P.BottomCb, 128);
    }
}

TEST(Encoder, MuxesTheSoundFileUpToTheEndOfThePictures) {
    struct Case {
        const char *Format, *Audio;
        int32_t Rate, Channels;
        double SoundSeconds;
    };
    const Case Cases[] = {
        {"webm", "vorbis", 44100, 2, 3.0},
        {"mp4", "aac", 44100, 2, 3.0},
        {"webm", "opus", 22050, 1, 3.0},  // resampled to a rate the encoder takes
        {"mp4", "aac", 48000, 2, 0.5},    // sound shorter than the video
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Format) + "/" + C.Audio + " " + std::to_string(C.Rate));
        TempFolder Dir;
        const std::string Base = Dir.Path + "/clip", Sound = Dir.Path + "/clip.sw";
        WriteAll(Sound, SoundFileBytes(C.Rate, C.Channels, C.SoundSeconds));
        ASSERT_EQ(Mervik_Init(Collect, Base.c_str(), "", Sound.c_str(), C.Format, "", C.Audio, 160, 120, 25, 1, 20), 0);
        const std::vector<uint8_t> Pixels = RedBelowBlue(160, 120);
        // 50 frames at 25 per second make 2 seconds of pictures, so the sounds of 3 seconds must
        // be cut and the one of 0.5 seconds must keep its own length.
        for (int i = 0; i < 50; ++i) ASSERT_EQ(Mervik_WriteFrame(Pixels.data()), 0);
        ASSERT_EQ(Mervik_Close(), 0);
        const TProbe P = Probe(Mervik_OutputFileName());
        ASSERT_TRUE(P.Opened);
        EXPECT_TRUE(P.HasAudio);
        EXPECT_NEAR(P.Duration, 2.0, 0.05);
        // The tolerance is wider than for pictures because encoders pack sound in blocks: 1024
        // samples for AAC, about 23 ms at 44100 Hz.
        EXPECT_NEAR(P.AudioDuration, std::min(2.0, C.SoundSeconds), 0.1);
    }
}

TEST(Encoder, RefusesWhatItCannotWrite) {
    TempFolder Dir;
    const std::string Base = Dir.Path + "/clip";
    struct Case {
        const char* What;
        std::string Name;
        int32_t Width, Height, Num, Den;
    };
    // Each case spoils one value of an otherwise usable call, so a refusal can be traced to that
    // value.
    const Case Cases[] = {
        {"no name", "", 160, 120, 25, 1},
        {"no frame rate", Base, 160, 120, 0, 1},
        {"no denominator", Base, 160, 120, 25, 0},
        {"negative rate", Base, 160, 120, -25, 1},
        {"zero width", Base, 0, 120, 25, 1},
        {"huge height", Base, 160, 100000, 25, 1},
        {"missing folder", Dir.Path + "/none/clip", 160, 120, 25, 1},
    };
    for (const Case& C : Cases) {
        // Cleared for each case, so the message found below must come from this refusal and not
        // from an earlier one.
        EncoderMessages.clear();
        EXPECT_LT(
            Mervik_Init(Collect, C.Name.c_str(), "", "", "webm", "vp8", "no", C.Width, C.Height, C.Num, C.Den, 50), 0)
            << C.What;
        EXPECT_FALSE(EncoderMessages.empty()) << C.What;
        // Nothing stays open after a refusal.
        EXPECT_LT(Mervik_WriteFrame(RedBelowBlue(2, 2).data()), 0) << C.What;
        // Close fails when nothing is open, so a result of 0 elsewhere means that a running video
        // was finished.
        EXPECT_LT(Mervik_Close(), 0) << C.What;
    }
    // One video at a time; a sound file that cannot be read leaves the video without sound.
    ASSERT_EQ(Mervik_Init(Collect, Base.c_str(), "", (Dir.Path + "/missing.sw").c_str(), "webm", "vp8", "vorbis", 160,
                          120, 25, 1, 50),
              0);
    // The refused second call names the same file. The write and close that follow prove that it
    // left the running video intact.
    EXPECT_LT(Mervik_Init(Collect, Base.c_str(), "", "", "webm", "vp8", "no", 160, 120, 25, 1, 50), 0);
    EXPECT_EQ(Mervik_WriteFrame(RedBelowBlue(160, 120).data()), 0);
    EXPECT_EQ(Mervik_Close(), 0);
    const TProbe P = Probe(Base + ".webm");
    EXPECT_TRUE(P.Opened);
    EXPECT_FALSE(P.HasAudio);
}

TEST(CameraRecord, TwentyLittleEndianBytes) {
    // The values make the layout visible: bytes 1 to 8 show the order within and between the tick
    // fields, -2 becomes FE FF FF FF, and 0.25 is the float 0x3E800000, stored as 00 00 80 3E.
    const TCameraRecord Record{0x04030201u, 0x08070605u, -2, 0x7FFFFFFF, 0.25f};
    uint8_t Bytes[CameraRecordSize];
    EncodeCameraRecord(Record, Bytes);
    const std::vector<uint8_t> Want = {1,    2,    3,    4,    5,    6,    7,    8,    0xFE, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x3E};
    EXPECT_EQ(std::vector<uint8_t>(Bytes, Bytes + CameraRecordSize), Want);
    const TCameraRecord Back = DecodeCameraRecord(Bytes);
    EXPECT_EQ(Back.RealTicks, Record.RealTicks);
    EXPECT_EQ(Back.GameTicks, Record.GameTicks);
    EXPECT_EQ(Back.X, -2);
    EXPECT_EQ(Back.Y, 0x7FFFFFFF);
    // Exact comparison is right here, because the float's bits are stored and read back without
    // arithmetic.
    EXPECT_EQ(Back.Zoom, 0.25f);
}

TEST(PreRecordNames, PrefixFromLocalTimeAndSafePrefixes) {
    std::tm T{};
    T.tm_year = 2024 - 1900;
    // Months in std::tm count from 0, so 2 is March and the 11 below is December; years count from
    // 1900.
    T.tm_mon = 2;
    T.tm_mday = 9;
    T.tm_hour = 18;
    T.tm_min = 5;
    T.tm_sec = 42;
    // Date and time parts are padded to two digits, while the last number is written as it is: 7
    // stays "7".
    EXPECT_EQ(PreRecordPrefix(T, 7), "zb-2024-03-09_18-05-42-7");
    EXPECT_EQ(PreRecordPrefix(T, 0), "zb-2024-03-09_18-05-42-0");
    T.tm_mon = 11;
    T.tm_mday = 31;
    T.tm_hour = 0;
    EXPECT_EQ(PreRecordPrefix(T, 999), "zb-2024-12-31_00-05-42-999");

    for (const char* Good : {"zb-2024-03-09_18-05-42-7", "clip", "a.b"}) EXPECT_TRUE(IsSafeRecordPrefix(Good)) << Good;
    // Two dots are refused anywhere, even in "x..y", which would name an ordinary file. A single
    // dot, as in "a.b", is allowed.
    for (const char* Bad : {"", "..", "../clip", "a/b", "/abs", "a\\b", "x..y"})
        EXPECT_FALSE(IsSafeRecordPrefix(Bad)) << Bad;
    // The explicit length keeps the zero byte in the string. Built from the literal alone, it
    // would end at "a" and test something else.
    EXPECT_FALSE(IsSafeRecordPrefix(std::string("a\0b", 3)));
    EXPECT_FALSE(IsSafeRecordPrefix(std::string(300, 'a')));
}

TEST(CopyDemo, ByteCopyInBlocksAndNothingWhenTheSourceIsMissing) {
    TempFolder Dir;
    // The sizes cover an empty file, one just short of 1024, an exact multiple of it, and 5000
    // bytes, which leave 904 after four blocks of 1024.
    for (size_t Size : {size_t{0}, size_t{1023}, size_t{2048}, size_t{5000}}) {
        std::string Bytes;
        // As 7 is odd, each run of 256 bytes holds every byte value once, so a copy that stops at
        // a zero or alters line ends would show.
        for (size_t i = 0; i < Size; ++i) Bytes.push_back(static_cast<char>(i * 7 + 3));
        WriteAll(Dir.Path + "/demo.zbd", Bytes);
        ASSERT_TRUE(CopyDemoFile(Dir.Path + "/demo.zbd", Dir.Path + "/copy.zbd"));
        EXPECT_EQ(ReadAll(Dir.Path + "/copy.zbd"), Bytes) << Size;
    }
    EXPECT_FALSE(CopyDemoFile(Dir.Path + "/missing.zbd", Dir.Path + "/never.zbd"));
    // The copy must not be created before the source has been opened, or an empty demo would
    // remain.
    EXPECT_FALSE(fs::exists(Dir.Path + "/never.zbd"));
    EXPECT_FALSE(CopyDemoFile(Dir.Path + "/demo.zbd", Dir.Path + "/no/such/folder.zbd"));
}

// The recorder over a camera track written here, with the encoder writing real files.
class Recorder : public ::testing::Test {
  protected:
    void SetUp() override {
        // Filled by position, so this list and the members of TSaved must keep the same order.
        Saved = {GameTime,    CameraOffsetX, CameraOffsetY, ZoomNow,     ZoomTarget,   ZoomLowest,
                 ZoomHighest, WindowWidth,   WindowHeight,  ScreenWidth, ScreenHeight, UserPrefix};
        fs::create_directories(Dir.Path + "/VideoTemp");
        UserPrefix = Dir.Path;
        WindowWidth = 640;
        WindowHeight = 480;
        RecordFramerateNum = 60;
        RecordFramerateDen = 1;
        RecordPrefix = "clip";
        RecordFormat = "webm";
        RecordVideoCodec = "vp8";
        RecordAudioCodec = "no";
        RecordQuality = 10;
        ZoomLowest = 1.0;
        ZoomHighest = 3.0;
        DemoFileName.clear();
        // Comes last because it works from the settings above: the zoom test calls it again after
        // changing WindowWidth and then finds ScreenWidth changed.
        InitVideoRecModule();
    }
    void TearDown() override {
        // Runs while UserPrefix still points into the temporary folder, so a recording left open
        // by a failed test is cleaned up there. The globals are put back afterwards, and Dir
        // itself is removed later still.
        FreeVideoRecModule();
        FinishScreenshotWriters();
        // Other tests of this program read these as their modules leave them.
        GameTime = Saved.GameTime;
        CameraOffsetX = Saved.CameraOffsetX;
        CameraOffsetY = Saved.CameraOffsetY;
        ZoomNow = Saved.ZoomNow;
        ZoomTarget = Saved.ZoomTarget;
        ZoomLowest = Saved.ZoomLowest;
        ZoomHighest = Saved.ZoomHighest;
        WindowWidth = Saved.WindowWidth;
        WindowHeight = Saved.WindowHeight;
        ScreenWidth = Saved.ScreenWidth;
        ScreenHeight = Saved.ScreenHeight;
        UserPrefix = Saved.UserPrefix;
        AudioReady = false;
    }

    struct TSaved {
        uint32_t GameTime;
        int32_t CameraOffsetX, CameraOffsetY;
        float ZoomNow, ZoomTarget;
        double ZoomLowest, ZoomHighest;
        int32_t WindowWidth, WindowHeight, ScreenWidth, ScreenHeight;
        std::string UserPrefix;
    } Saved;

    // Record i is stamped i * StepMs in real time and twice that in game time, at position (i,
    // -i). With a step of 10, record 3 holds 30, 60, 3 and -3, so a test can work out from the
    // time which record it sees.
    void WriteTrack(uint32_t Count, uint32_t StepMs) {
        std::string Bytes;
        for (uint32_t i = 1; i <= Count; ++i) {
            uint8_t R[CameraRecordSize];
            EncodeCameraRecord(
                {i * StepMs, i * StepMs * 2, static_cast<int32_t>(i), -static_cast<int32_t>(i), 2.0f / 1280.0f}, R);
            Bytes.append(reinterpret_cast<const char*>(R), CameraRecordSize);
        }
        WriteAll(Track(), Bytes);
    }
    // Playback reads ".txtin", whereas pre-recording writes ".txtout", so a fresh track is not
    // picked up under its own name.
    std::string Track() const { return Dir.Path + "/VideoTemp/clip.txtin"; }

    TempFolder Dir;
};

TEST_F(Recorder, EachFrameShowsTheFirstRecordAfterItsTime) {
    // Records every 10 ms at 60 frames per second: frame n is due at n * 1000 / 60 ms.
    WriteTrack(150, 10);
    ASSERT_TRUE(BeginVideoRecording());
    uint32_t Real = 0, Game = 0;
    std::vector<uint32_t> Shown;
    while (ReadCameraRecord(Real, Game)) {
        Shown.push_back(Real);
        EXPECT_EQ(Game, Real * 2);
        EXPECT_EQ(CameraOffsetX, static_cast<int32_t>(Real / 10));
        // The track stores Y without half the window height; playback adds it back, here 480 / 2 =
        // 240. The pre-recording test checks the opposite step.
        EXPECT_EQ(CameraOffsetY, -static_cast<int32_t>(Real / 10) + 240);
        EXPECT_FLOAT_EQ(ZoomNow, 1.0f);  // 640 x 2 / 1280
        WriteVideoFrame();
    }
    // The catch-up record, then one frame per record after each frame's time; frame 60 (due at
    // 1000 ms) shows the record at 1010 ms.
    ASSERT_GE(Shown.size(), 61u);
    // Starts at 1 because the first entry is the catch-up record, which is not bound to a frame
    // time.
    for (size_t n = 1; n < Shown.size(); ++n) {
        const uint32_t Due = static_cast<uint32_t>(n * 1000 / 60);
        EXPECT_GT(Shown[n], Due) << n;
        // The record 10 ms earlier must not be later than the due time, so none was skipped. Frame
        // 3 is due at 50 ms: the record at 50 is not after it, so 60 is shown, and 60 - 10 = 50
        // still passes.
        EXPECT_LE(Shown[n] - 10, Due) << n;
    }
    EXPECT_EQ(Shown[60], 1010u);
    StopVideoRecording();
    EXPECT_FALSE(fs::exists(Track()));
    const TProbe P = Probe(Dir.Path + "/VideoTemp/clip.webm");
    EXPECT_EQ(P.VideoFrames, static_cast<int64_t>(Shown.size()));
    EXPECT_EQ(P.Width, 640);
}

// A video wider than the game's window shows the view the player had: the zoom follows the
// width past the interactive limits; only a damaged zoom is refused or bounded.
TEST_F(Recorder, ZoomFollowsTheVideoWidthBeyondTheInteractiveLimits) {
    WindowWidth = 1920;
    InitVideoRecModule();
    ASSERT_EQ(ScreenWidth, 1920);
    // Starts at a value unlike the first expected one, so the 6 must come from the track.
    ZoomNow = ZoomTarget = 2.0f;
    // The track holds zoom divided by window width: 2 / 640 at 1920 pixels gives 6, past the limit
    // of 3. NaN, negative and zero values leave the previous 6 in place, 1e30 is cut to 1024, and
    // 1 / 1920 gives 1.
    const float Recorded[] = {2.0f / 640.0f, std::nanf(""), -1.0f / 640.0f, 0.0f, 1e30f, 1.0f / 1920.0f};
    const float Expected[] = {6.0f, 6.0f, 6.0f, 6.0f, 1024.0f, 1.0f};
    // One record just after each frame's time (60 frames per second), so each frame reads one.
    const auto TicksOf = [](uint32_t i) { return i * 1000 / 60 + 1; };
    std::string Bytes;
    for (uint32_t i = 0; i < std::size(Recorded); ++i) {
        uint8_t R[CameraRecordSize];
        EncodeCameraRecord({TicksOf(i), TicksOf(i) * 2, 0, 0, Recorded[i]}, R);
        Bytes.append(reinterpret_cast<const char*>(R), CameraRecordSize);
    }
    WriteAll(Track(), Bytes);
    ASSERT_TRUE(BeginVideoRecording());
    uint32_t Real = 0, Game = 0;
    for (size_t i = 0; i < std::size(Expected); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ReadCameraRecord(Real, Game));
        // The records lie at 1, 17, 34, 51, 67 and 84 ms, each just past its frame's time of 0,
        // 16, 33, 50, 66 and 83, so no record is skipped.
        EXPECT_EQ(Real, TicksOf(static_cast<uint32_t>(i)));
        EXPECT_FLOAT_EQ(ZoomNow, Expected[i]);
        EXPECT_FLOAT_EQ(ZoomTarget, Expected[i]);
        WriteVideoFrame();
    }
    StopVideoRecording();
}

TEST_F(Recorder, SoundFileIsDeletedOnlyWhenTheVideoHasASoundTrack) {
    for (const char* Audio : {"no", "vorbis"}) {
        SCOPED_TRACE(Audio);
        RecordAudioCodec = Audio;
        WriteTrack(10, 40);
        WriteAll(Dir.Path + "/VideoTemp/clip.sw", SoundFileBytes(44100, 2, 0.5));
        ASSERT_TRUE(BeginVideoRecording());
        uint32_t Real = 0, Game = 0;
        while (ReadCameraRecord(Real, Game)) WriteVideoFrame();
        StopVideoRecording();
        // Without a sound track in the video the sound file is the sole copy of the sound, so it
        // has to stay.
        EXPECT_EQ(fs::exists(Dir.Path + "/VideoTemp/clip.sw"), std::string(Audio) == "no");
        EXPECT_EQ(Probe(Dir.Path + "/VideoTemp/clip.webm").HasAudio, std::string(Audio) != "no");
    }
}

TEST_F(Recorder, MissingOrEmptyTrackMakesNoFrame) {
    EXPECT_FALSE(BeginVideoRecording());
    WriteAll(Track(), "");
    // Unlike a missing track, an empty one lets the recording begin; the end shows up at the first
    // read.
    ASSERT_TRUE(BeginVideoRecording());
    uint32_t Real = 7, Game = 7;
    EXPECT_FALSE(ReadCameraRecord(Real, Game));
    // The loop stops here; the module's end still completes the recorder and clears the track.
    FreeVideoRecModule();
    EXPECT_FALSE(fs::exists(Track()));
    EXPECT_FALSE(fs::exists(Dir.Path + "/VideoTemp/clip.webm"));
}

TEST_F(Recorder, PrefixLeavingVideoTempIsRefusedAndNothingIsTouched) {
    // Files a prefix of "../x" or "" would reach from inside VideoTemp.
    WriteAll(Dir.Path + "/x.txtin", "12345678901234567890");
    WriteAll(Dir.Path + "/VideoTemp/.txtin", "12345678901234567890");
    // The third prefix starts inside VideoTemp but climbs out again: VideoTemp/a/../../x is the x
    // beside the folder.
    for (const char* Prefix : {"../x", "", "a/../../x", "..\\x"}) {
        SCOPED_TRACE(Prefix);
        RecordPrefix = Prefix;
        EXPECT_FALSE(BeginVideoRecording());
        // The module's end deletes the track of a recording that began, so it is run here to show
        // that a refused prefix is not used for deleting either.
        FreeVideoRecModule();
    }
    EXPECT_TRUE(fs::exists(Dir.Path + "/x.txtin"));
    EXPECT_TRUE(fs::exists(Dir.Path + "/VideoTemp/.txtin"));
    std::vector<std::string> Files;
    for (const auto& E : fs::recursive_directory_iterator(Dir.Path)) Files.push_back(E.path().filename().string());
    EXPECT_EQ(Files.size(), 3u);  // the folder and the two files
}

TEST_F(Recorder, PreRecordingWithoutSoundOrDemoKeepsOnlyTheCameraTrack) {
    AudioReady = false;
    LuaCommandUsed = false;
    BeginPreRecording();
    ASSERT_TRUE(DemoPreRecording);
    // Beginning replaces the "clip" set in SetUp with a prefix made from the time, so it has to be
    // read after the call to find the files.
    const std::string Prefix = RecordPrefix;
    EXPECT_EQ(Prefix.rfind("zb-", 0), 0u);
    GameTime = 1234;
    CameraOffsetX = -50;
    CameraOffsetY = 300;
    ZoomNow = 1.5f;
    SaveCameraRecord();
    GameTime = 1250;
    SaveCameraRecord();
    StopPreRecording();
    EXPECT_FALSE(DemoPreRecording);
    const std::string Bytes = ReadAll(Dir.Path + "/VideoTemp/" + Prefix + ".txtout");
    // The track is bare records with no header, so two saves make 40 bytes and the second record
    // starts at byte 20.
    ASSERT_EQ(Bytes.size(), 2 * CameraRecordSize);
    const TCameraRecord First = DecodeCameraRecord(reinterpret_cast<const uint8_t*>(Bytes.data()));
    const TCameraRecord Second = DecodeCameraRecord(reinterpret_cast<const uint8_t*>(Bytes.data() + 20));
    EXPECT_EQ(First.GameTicks, 1234u);
    EXPECT_EQ(Second.GameTicks, 1250u);
    // The two saves can fall within the same millisecond, so equal real times are allowed.
    EXPECT_LE(First.RealTicks, Second.RealTicks);
    EXPECT_EQ(First.X, -50);
    EXPECT_EQ(First.Y, 300 - 240);
    // Dividing by the window width makes the zoom independent of it; playback multiplies by the
    // width of the video.
    EXPECT_FLOAT_EQ(First.Zoom, 1.5f / 640.0f);
    EXPECT_FALSE(fs::exists(Dir.Path + "/VideoTemp/" + Prefix + ".sw"));
    EXPECT_FALSE(fs::exists(Dir.Path + "/VideoTemp/" + Prefix + ".zbd"));
}

TEST_F(Recorder, MixedSoundIsKeptOnlyInSigned16BitSamples) {
    // Must be set before the audio subsystem starts, because SDL picks its driver at that moment.
    // The dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    LuaCommandUsed = false;
    struct Case {
        uint16_t Format;
        bool Recorded;
    };
    for (const Case C : {Case{AUDIO_F32SYS, false}, Case{AUDIO_S16LSB, true}}) {
        SCOPED_TRACE(C.Format);
        ASSERT_EQ(Mix_OpenAudio(44100, C.Format, 2, 1024), 0) << Mix_GetError();
        AudioReady = true;
        BeginPreRecording();
        // An unsuitable sample format refuses the whole pre-recording, not just its sound, which
        // is why the camera track is also checked to be absent below.
        EXPECT_EQ(DemoPreRecording, C.Recorded);
        const std::string Base = Dir.Path + "/VideoTemp/" + RecordPrefix;
        if (C.Recorded) {
            // The dummy device mixes in real time: a few blocks reach the file.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            StopPreRecording();
            const std::string Sound = ReadAll(Base + ".sw");
            // The header takes 8 bytes and one mixed block 1024 * 2 channels * 2 bytes = 4096, so
            // more than one block must have arrived. The wait of 300 ms spans about 13 blocks of
            // 23 ms.
            ASSERT_GT(Sound.size(), 8u + 4096u);
            EXPECT_EQ(Sound.substr(0, 8), std::string("\x44\xAC\x00\x00\x02\x00\x00\x00", 8));
            const size_t Size = Sound.size();
            // Nothing is written once pre-recording has stopped.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The device is still open and mixing here, so a callback left in place would make the
            // file grow.
            EXPECT_EQ(ReadAll(Base + ".sw").size(), Size);
            EXPECT_TRUE(fs::exists(Base + ".txtout"));
        } else {
            EXPECT_FALSE(fs::exists(Base + ".sw"));
            EXPECT_FALSE(fs::exists(Base + ".txtout"));
        }
        // Cleared before the device closes, so the flag does not claim a device that is gone.
        AudioReady = false;
        Mix_CloseAudio();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(Recorder, NothingIsRecordedAfterTheLuaCommand) {
    AudioReady = false;
    const bool Sound = SoundEnabled;
    SoundEnabled = false;
    LuaCommandUsed = true;
    BeginPreRecording();
    LuaCommandUsed = false;
    SoundEnabled = Sound;
    EXPECT_FALSE(DemoPreRecording);
    // Even the camera track must be absent, so the refusal has to come before any file is created.
    EXPECT_TRUE(fs::is_empty(Dir.Path + "/VideoTemp"));
}

TEST_F(Recorder, PreRecordingOfALoadedSavedGameDoesNothing) {
    AudioReady = false;
    WriteAll(Dir.Path + "/save.zbd", "saved");
    DemoFileName = Dir.Path + "/save.zbd";
    // The fixture does not save RunMode, so this test keeps and restores it itself.
    const TRunMode Mode = RunMode;
    RunMode = rmSavedGame;
    BeginPreRecording();
    EXPECT_FALSE(DemoPreRecording);
    RunMode = rmDemo;
    // Same file, other run mode: what was ignored as a saved game is now recorded and copied as a
    // demo.
    BeginPreRecording();
    EXPECT_TRUE(DemoPreRecording);
    StopPreRecording();
    RunMode = Mode;
    DemoFileName.clear();
    size_t Copies = 0, Tracks = 0;
    for (const auto& E : fs::directory_iterator(Dir.Path + "/VideoTemp")) {
        Copies += E.path().extension() == ".zbd";
        Tracks += E.path().extension() == ".txtout";
        if (E.path().extension() == ".zbd") {
            EXPECT_EQ(ReadAll(E.path().string()), "saved");
        }
    }
    // Exactly one copy and one track also prove that the first attempt, as a saved game, left no
    // files of these kinds behind.
    EXPECT_EQ(Copies, 1u);
    EXPECT_EQ(Tracks, 1u);
}

}  // namespace
