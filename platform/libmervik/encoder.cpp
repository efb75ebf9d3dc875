// The encoder module behind libmervik, built on FFmpeg: one video at a time, as mervik.h
// describes. It is loaded by libmervik on the first Mervik_Init (see mervik.cpp).
#include "encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// FFmpeg's error codes are macros built with C casts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
constexpr int ErrorAgain = AVERROR(EAGAIN);
constexpr int ErrorEof = AVERROR_EOF;
#pragma GCC diagnostic pop

// Together with the 4 bytes of a pixel this keeps a row at 65536 bytes or less, so the stride in
// MervikEncoder_WriteFrame fits an int.
constexpr int32_t MaxSide = 16384;
constexpr int32_t MaxFramesPerSecond = 1000;
constexpr int32_t MaxSoundChannels = 8;
constexpr int32_t MinSampleRate = 1000, MaxSampleRate = 384000;
// Also the frame length given to encoders that set none of their own, such as PCM.
constexpr int AudioBlock = 1024;  // input sample frames read from the sound file at a time

// The values index the Containers table, so both must keep the same order.
enum TContainerKind : uint8_t { ckWebm, ckMp4, ckMatroska, ckAvi, ckOgg, ckCount };

// Encoders are named as FFmpeg registers them. A null entry ends nothing: FindEncoder turns it
// into "not found" and the search goes on.
struct TContainer {
    const char* Muxer;
    const char* Extension;
    std::array<const char*, 3> Video;  // encoders in order of preference, null for none
    std::array<const char*, 3> Audio;
};

constexpr std::array<TContainer, ckCount> Containers = {{
    {"webm", "webm", {"libvpx", "libvpx-vp9", nullptr}, {"libvorbis", "libopus", nullptr}},
    {"mp4", "mp4", {"libx264", "mpeg4", nullptr}, {"aac", "mp2", nullptr}},
    {"matroska", "mkv", {"libvpx", "libx264", "mpeg4"}, {"libvorbis", "aac", "mp2"}},
    {"avi", "avi", {"mpeg4", nullptr, nullptr}, {"mp2", "pcm_s16le", nullptr}},
    {"ogg", "ogv", {"libtheora", nullptr, nullptr}, {"libvorbis", nullptr, nullptr}},
}};

// Tried in this order when the asked-for container has no usable encoder.
constexpr std::array<TContainerKind, 3> FallbackContainers = {ckWebm, ckMp4, ckAvi};

// Maps a name a caller may use to the one FFmpeg knows. The comparison is exact, including case,
// and an unknown name gives null, which the choosing functions treat as no preference.
struct TName {
    const char* Name;
    const char* Value;
};

// The values are muxer names and not file extensions. The extension comes from the chosen
// container, so a request for "mov" writes a file ending in ".mp4".
constexpr std::array<TName, 8> FormatNames = {{{"webm", "webm"},
                                               {"mp4", "mp4"},
                                               {"mkv", "matroska"},
                                               {"matroska", "matroska"},
                                               {"avi", "avi"},
                                               {"ogg", "ogg"},
                                               {"ogv", "ogg"},
                                               {"mov", "mp4"}}};

constexpr std::array<TName, 11> VideoNames = {{{"vp8", "libvpx"},
                                               {"libvpx", "libvpx"},
                                               {"vp9", "libvpx-vp9"},
                                               {"libvpx-vp9", "libvpx-vp9"},
                                               {"h264", "libx264"},
                                               {"x264", "libx264"},
                                               {"libx264", "libx264"},
                                               {"mpeg4", "mpeg4"},
                                               {"theora", "libtheora"},
                                               {"libtheora", "libtheora"},
                                               {"mp4v", "mpeg4"}}};

constexpr std::array<TName, 9> AudioNames = {{{"vorbis", "libvorbis"},
                                              {"libvorbis", "libvorbis"},
                                              {"opus", "libopus"},
                                              {"libopus", "libopus"},
                                              {"aac", "aac"},
                                              {"mp2", "mp2"},
                                              {"pcm", "pcm_s16le"},
                                              {"pcm_s16le", "pcm_s16le"},
                                              {"wav", "pcm_s16le"}}};

template <size_t N>
const char* Lookup(const std::array<TName, N>& Table, const char* Name) {
    if (Name == nullptr) return nullptr;
    for (const TName& Entry : Table)
        if (std::strcmp(Entry.Name, Name) == 0) return Entry.Value;
    return nullptr;
}

// Everything one recording owns. The two streams belong to Output and are freed with it, the
// codecs are FFmpeg's own static descriptions, and Release frees the rest. Because there is one
// global instance, only one video can be written at a time.
struct TEncoderState {
    TMervikErrorCallback Report = nullptr;
    std::string OutputName;
    AVFormatContext* Output = nullptr;
    // Video.
    const AVCodec* VideoCodec = nullptr;
    AVCodecContext* Video = nullptr;
    AVStream* VideoStream = nullptr;
    SwsContext* Scaler = nullptr;
    AVFrame* Picture = nullptr;
    AVPacket* Packet = nullptr;
    int32_t Width = 0, Height = 0;  // of the frames handed in
    int32_t FramerateNum = 0, FramerateDen = 0;
    // Counts encoded pictures, serves as the timestamp of the next one, and sets how far PumpAudio
    // may advance the sound.
    int64_t FramesWritten = 0;
    // Sound.
    std::FILE* Sound = nullptr;
    // Stays true until OpenAudio has everything ready, and becomes true again once the file is
    // read and the resampler is emptied.
    bool SoundEnded = true;
    int32_t SoundRate = 0, SoundChannels = 0;
    AVCodecContext* Audio = nullptr;
    AVStream* AudioStream = nullptr;
    SwrContext* Resampler = nullptr;
    AVAudioFifo* Fifo = nullptr;
    AVFrame* AudioFrame = nullptr;
    int AudioFrameSize = 0;
    int64_t AudioSamplesWritten = 0;  // output samples already encoded
    std::vector<int16_t> SoundBlock;
    bool HeaderWritten = false;
    // Set after the container header is written and cleared by Release. Frames and closing are
    // refused while it is false.
    bool Open = false;
};

TEncoderState State;

void Say(const std::string& Text) {
    if (State.Report != nullptr) State.Report(("Mervik: " + Text + "\n").c_str());
}

std::string ErrorText(int Code) {
    char Buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(Code, Buffer, sizeof Buffer);
    return Buffer;
}

// The libraries' own warnings and errors go where the encoder's messages go, not to the
// console; their chatter below warnings is dropped.
void LibraryLog(void* Context, int Level, const char* Format, va_list Arguments) {
    if (Level > AV_LOG_WARNING || State.Report == nullptr) return;
    // Set anew on each call, so every message gets its prefix, even one that continues a line.
    char Line[1024];
    int PrintPrefix = 1;
    av_log_format_line(Context, Level, Format, Arguments, Line, sizeof Line, &PrintPrefix);
    std::string Text = Line;
    if (Text.empty()) return;
    if (Text.back() != '\n') Text += '\n';
    State.Report(("Mervik: " + Text).c_str());
}

// Fail and Refuse differ in the result they give: false for the internal steps, -1 for the
// exported functions. Each lets an error be reported and returned in one statement.
bool Fail(const std::string& Text) {
    Say(Text);
    return false;
}

int32_t Refuse(const std::string& Text) {
    Say(Text);
    return -1;
}

// Works from any stage of a setup that stopped halfway, since the FFmpeg calls used without a test
// accept null. Init relies on this when a step fails.
void Release() {
    if (State.Sound != nullptr) std::fclose(State.Sound);
    State.Sound = nullptr;
    sws_freeContext(State.Scaler);
    State.Scaler = nullptr;
    swr_free(&State.Resampler);
    if (State.Fifo != nullptr) av_audio_fifo_free(State.Fifo);
    State.Fifo = nullptr;
    av_frame_free(&State.Picture);
    av_frame_free(&State.AudioFrame);
    av_packet_free(&State.Packet);
    avcodec_free_context(&State.Video);
    avcodec_free_context(&State.Audio);
    if (State.Output != nullptr) {
        // Freeing the format context does not close its file, so the file is closed first.
        if (State.Output->pb != nullptr) avio_closep(&State.Output->pb);
        avformat_free_context(State.Output);
    }
    State.Output = nullptr;
    // The callback and the file name outlive the reset: messages can still be sent after a
    // release, and MervikEncoder_OutputFileName still answers after Close.
    const TMervikErrorCallback Report = State.Report;
    const std::string Name = State.OutputName;
    State = TEncoderState{};
    State.Report = Report;
    State.OutputName = Name;
}

bool Supported(const AVOutputFormat* Muxer, const AVCodec* Codec) {
    // The query may also answer 0 for no or a negative code for unknown. A container that cannot
    // say is treated as unable to hold the codec.
    return Codec != nullptr && avformat_query_codec(Muxer, Codec->id, FF_COMPLIANCE_NORMAL) == 1;
}

const AVCodec* FindEncoder(const char* Name) {
    return Name == nullptr ? nullptr : avcodec_find_encoder_by_name(Name);
}

// The asked-for pair when it can be written; otherwise the first container with an encoder.
bool ChooseVideo(const char* Format, const char* Codec, const TContainer*& Container, const AVCodec*& Encoder) {
    // An unknown or null format leaves Muxer null, so the first loop skips every container and the
    // fallbacks decide.
    const char* Muxer = Lookup(FormatNames, Format);
    const char* Wanted = Lookup(VideoNames, Codec);
    for (const TContainer& C : Containers) {
        if (Muxer == nullptr || std::strcmp(C.Muxer, Muxer) != 0) continue;
        const AVOutputFormat* Out = av_guess_format(C.Muxer, nullptr, nullptr);
        if (Out == nullptr) break;
        const AVCodec* Asked = FindEncoder(Wanted);
        if (Supported(Out, Asked)) {
            Container = &C;
            Encoder = Asked;
            return true;
        }
        // The container is kept in preference to the codec: "webm" with "h264" cannot be combined,
        // so the WebM container is written with the first of its own encoders that is available.
        for (const char* Name : C.Video) {
            const AVCodec* Found = FindEncoder(Name);
            if (!Supported(Out, Found)) continue;
            Container = &C;
            Encoder = Found;
            return true;
        }
    }
    for (const TContainerKind Kind : FallbackContainers) {
        const TContainer& C = Containers[Kind];
        const AVOutputFormat* Out = av_guess_format(C.Muxer, nullptr, nullptr);
        if (Out == nullptr) continue;
        // The requested codec plays no part here. Each fallback container uses its own list.
        for (const char* Name : C.Video) {
            const AVCodec* Found = FindEncoder(Name);
            if (!Supported(Out, Found)) continue;
            Container = &C;
            Encoder = Found;
            return true;
        }
    }
    return false;
}

const AVCodec* ChooseAudio(const TContainer& Container, const char* Codec) {
    const AVOutputFormat* Out = av_guess_format(Container.Muxer, nullptr, nullptr);
    const AVCodec* Asked = FindEncoder(Lookup(AudioNames, Codec));
    if (Supported(Out, Asked)) return Asked;
    for (const char* Name : Container.Audio) {
        const AVCodec* Found = FindEncoder(Name);
        if (Supported(Out, Found)) return Found;
    }
    return nullptr;
}

void SetPrivateOption(AVCodecContext* Context, const char* Name, const char* Value) {
    // Options an encoder does not know are simply left alone.
    av_opt_set(Context->priv_data, Name, Value, 0);
}

bool OpenVideo(int32_t Quality) {
    State.Video = avcodec_alloc_context3(State.VideoCodec);
    if (State.Video == nullptr) return Fail("cannot allocate the video encoder");
    AVCodecContext* V = State.Video;
    // The usual picture formats subsample colour by 2 in each direction: an odd last row or
    // column of the window is left out.
    V->width = std::max(State.Width & ~1, 2);
    V->height = std::max(State.Height & ~1, 2);
    // The time base is the length of one frame, so timestamps are plain frame numbers. At
    // 30000/1001, picture 3 is shown at 3 * 1001 / 30000 seconds.
    V->time_base = AVRational{State.FramerateDen, State.FramerateNum};
    V->framerate = AVRational{State.FramerateNum, State.FramerateDen};
    V->pix_fmt = AV_PIX_FMT_YUV420P;
    // Frames per second rounded up, so slow rates do not become 0: one frame every 2 seconds gives
    // 1. A key frame then comes at least every 2 seconds' worth of frames, 60 at 30 frames per
    // second, and the distance is capped at 250 frames.
    const int64_t PerSecond =
        std::max<int64_t>(1, (int64_t{State.FramerateNum} + State.FramerateDen - 1) / State.FramerateDen);
    V->gop_size = static_cast<int>(std::min<int64_t>(PerSecond * 2, 250));
    // Bits per pixel from 0.02 (quality 0) to 0.42 (quality 100).
    const int64_t Pixels = int64_t{V->width} * V->height;
    // For 1280x720 at 30 frames per second and quality 50 this is 27648000 * 220 / 1000, or
    // 6082560 bits per second. The multiplication comes before the division to keep fractional
    // rates exact, and the largest allowed sizes still fit 64 bits. Tiny pictures get the floor of
    // 100000.
    V->bit_rate = std::max<int64_t>(
        100000, Pixels * State.FramerateNum / State.FramerateDen * (20 + 4 * int64_t{Quality}) / 1000);
    V->thread_count = 4;
    // Such containers keep the codec's setup data in their header. The flag has to be set before
    // the encoder is opened, because that is when this data is made.
    if ((State.Output->oformat->flags & AVFMT_GLOBALHEADER) != 0) V->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The recorder renders as it encodes: the faster settings keep the encoder from being the
    // slow half of the pair.
    if (std::strncmp(State.VideoCodec->name, "libvpx", 6) == 0) {
        SetPrivateOption(V, "deadline", "realtime");
        SetPrivateOption(V, "cpu-used", "8");
        // Known to the VP9 encoder only. For VP8 the call has no effect.
        SetPrivateOption(V, "row-mt", "1");
    } else if (std::strcmp(State.VideoCodec->name, "libx264") == 0) {
        SetPrivateOption(V, "preset", "veryfast");
    }
    int Result = avcodec_open2(V, State.VideoCodec, nullptr);
    if (Result < 0)
        return Fail("cannot open the video encoder " + std::string(State.VideoCodec->name) + ": " + ErrorText(Result));
    State.VideoStream = avformat_new_stream(State.Output, nullptr);
    if (State.VideoStream == nullptr) return Fail("cannot add the video stream");
    State.VideoStream->time_base = V->time_base;
    State.VideoStream->avg_frame_rate = V->framerate;
    // Copied after opening, so that the stream also receives the setup data the encoder produced.
    Result = avcodec_parameters_from_context(State.VideoStream->codecpar, V);
    if (Result < 0) return Fail("cannot describe the video stream: " + ErrorText(Result));

    // One picture is used for all frames. Its format and size must be set before the buffer is
    // requested, as they determine how much is allocated.
    State.Picture = av_frame_alloc();
    if (State.Picture == nullptr) return Fail("cannot allocate a picture");
    State.Picture->format = V->pix_fmt;
    State.Picture->width = V->width;
    State.Picture->height = V->height;
    if (av_frame_get_buffer(State.Picture, 0) < 0) return Fail("cannot allocate a picture");
    State.Scaler = sws_getContext(State.Width, State.Height, AV_PIX_FMT_RGBA, V->width, V->height, V->pix_fmt,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (State.Scaler == nullptr) return Fail("cannot convert the pictures");
    return true;
}

int ChooseSampleRate(const AVCodec* Codec, int Wanted) {
    if (Codec->supported_samplerates == nullptr) return Wanted;
    // Picks the nearest supported rate, and the earlier entry on a tie. For Opus, which has no
    // 44100, the distance to 48000 is 3900 and to 24000 is 20100, so 48000 is used and the
    // resampler bridges the difference.
    int Best = 0;
    for (const int* Rate = Codec->supported_samplerates; *Rate != 0; ++Rate) {
        if (*Rate == Wanted) return Wanted;
        if (Best == 0 || std::abs(*Rate - Wanted) < std::abs(Best - Wanted)) Best = *Rate;
    }
    return Best != 0 ? Best : Wanted;
}

AVSampleFormat ChooseSampleFormat(const AVCodec* Codec) {
    if (Codec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
    // Takes whichever of the two formats the encoder lists first, and otherwise its first format.
    // The resampler delivers whatever is chosen here.
    for (const AVSampleFormat* F = Codec->sample_fmts; *F != AV_SAMPLE_FMT_NONE; ++F)
        if (*F == AV_SAMPLE_FMT_FLTP || *F == AV_SAMPLE_FMT_S16) return *F;
    return Codec->sample_fmts[0];
}

// False only for a failure of the encoder; a sound file that cannot be used means no sound track.
bool OpenAudio(const char* SoundFile, const char* Codec, const TContainer& Container) {
    if (SoundFile == nullptr || SoundFile[0] == '\0') return true;
    // The early returns below leave the file open and State.Audio null. Release closes the file,
    // and the null encoder is what tells PumpAudio and Close that there is no sound track.
    State.Sound = std::fopen(SoundFile, "rb");
    if (State.Sound == nullptr) {
        Say("cannot read the sound file " + std::string(SoundFile) + "; the video has no sound");
        return true;
    }
    uint8_t Header[8];
    if (std::fread(Header, 1, sizeof Header, State.Sound) != sizeof Header) {
        Say("the sound file " + std::string(SoundFile) + " has no header; the video has no sound");
        return true;
    }
    // Reads a little-endian 32-bit number, so the bytes 44 AC 00 00 (hexadecimal) give 44100. Each
    // byte is widened to unsigned first, because shifting a set top bit into a signed int would
    // overflow.
    auto Word = [&Header](int At) {
        return static_cast<int32_t>(uint32_t{Header[At]} | uint32_t{Header[At + 1]} << 8 |
                                    uint32_t{Header[At + 2]} << 16 | uint32_t{Header[At + 3]} << 24);
    };
    State.SoundRate = Word(0);
    State.SoundChannels = Word(4);
    // Header values of 2^31 and above have become negative by now and fail the lower bounds.
    if (State.SoundRate < MinSampleRate || State.SoundRate > MaxSampleRate || State.SoundChannels < 1 ||
        State.SoundChannels > MaxSoundChannels) {
        Say("the sound file " + std::string(SoundFile) + " gives " + std::to_string(State.SoundRate) + " Hz and " +
            std::to_string(State.SoundChannels) + " channels; the video has no sound");
        return true;
    }
    const AVCodec* Encoder = ChooseAudio(Container, Codec);
    if (Encoder == nullptr) {
        Say("no sound encoder for the " + std::string(Container.Muxer) + " container; the video has no sound");
        return true;
    }
    State.Audio = avcodec_alloc_context3(Encoder);
    if (State.Audio == nullptr) return Fail("cannot allocate the sound encoder");
    AVCodecContext* A = State.Audio;
    A->sample_fmt = ChooseSampleFormat(Encoder);
    A->sample_rate = ChooseSampleRate(Encoder, State.SoundRate);
    // Mono stays mono, and anything with more than two channels is mixed down to stereo by the
    // resampler.
    av_channel_layout_default(&A->ch_layout, std::min(State.SoundChannels, 2));
    A->bit_rate = 128000;
    // One tick is one output sample, so AudioSamplesWritten can serve directly as the timestamp.
    A->time_base = AVRational{1, A->sample_rate};
    if ((State.Output->oformat->flags & AVFMT_GLOBALHEADER) != 0) A->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int Result = avcodec_open2(A, Encoder, nullptr);
    if (Result < 0)
        return Fail("cannot open the sound encoder " + std::string(Encoder->name) + ": " + ErrorText(Result));
    State.AudioStream = avformat_new_stream(State.Output, nullptr);
    if (State.AudioStream == nullptr) return Fail("cannot add the sound stream");
    State.AudioStream->time_base = A->time_base;
    Result = avcodec_parameters_from_context(State.AudioStream->codecpar, A);
    if (Result < 0) return Fail("cannot describe the sound stream: " + ErrorText(Result));

    AVChannelLayout In;
    av_channel_layout_default(&In, State.SoundChannels);
    Result = swr_alloc_set_opts2(&State.Resampler, &A->ch_layout, A->sample_fmt, A->sample_rate, &In, AV_SAMPLE_FMT_S16,
                                 State.SoundRate, 0, nullptr);
    av_channel_layout_uninit(&In);
    if (Result < 0 || swr_init(State.Resampler) < 0) return Fail("cannot convert the sound");
    // Known only once the encoder is open. Zero means that it accepts frames of any length.
    State.AudioFrameSize = A->frame_size > 0 ? A->frame_size : AudioBlock;
    // This is a starting size. The FIFO grows by itself when a write needs more room.
    State.Fifo = av_audio_fifo_alloc(A->sample_fmt, A->ch_layout.nb_channels, State.AudioFrameSize * 2);
    State.AudioFrame = av_frame_alloc();
    if (State.Fifo == nullptr || State.AudioFrame == nullptr) return Fail("cannot allocate sound buffers");
    State.AudioFrame->format = A->sample_fmt;
    State.AudioFrame->sample_rate = A->sample_rate;
    State.AudioFrame->nb_samples = State.AudioFrameSize;
    if (av_channel_layout_copy(&State.AudioFrame->ch_layout, &A->ch_layout) < 0 ||
        av_frame_get_buffer(State.AudioFrame, 0) < 0)
        return Fail("cannot allocate sound buffers");
    State.SoundBlock.resize(static_cast<size_t>(AudioBlock) * static_cast<size_t>(State.SoundChannels));
    // Cleared last, when the resampler, FIFO and buffers that FillFifo uses all exist.
    State.SoundEnded = false;
    Say("sound: " + std::string(Encoder->name) + ", " + std::to_string(A->sample_rate) + " Hz, " +
        std::to_string(A->ch_layout.nb_channels) + " channels from " + std::to_string(State.SoundRate) + " Hz, " +
        std::to_string(State.SoundChannels) + " channels");
    return true;
}

// Hands every packet the encoder has ready to the container.
bool Drain(AVCodecContext* Codec, AVStream* Stream) {
    for (;;) {
        const int Result = avcodec_receive_packet(Codec, State.Packet);
        // The first code means that the encoder wants more input, the second that it has been
        // flushed and is empty. Both are the normal end of this loop.
        if (Result == ErrorAgain || Result == ErrorEof) return true;
        if (Result < 0) return Fail("encoding failed: " + ErrorText(Result));
        // The muxer may have replaced the stream's time base when it wrote the header. With
        // milliseconds, as in WebM, timestamp 2 at 30 frames per second becomes 67.
        av_packet_rescale_ts(State.Packet, Codec->time_base, Stream->time_base);
        State.Packet->stream_index = Stream->index;
        const int Written = av_interleaved_write_frame(State.Output, State.Packet);
        // Done before the result is tested, so that the packet is empty for its next use on both
        // paths.
        av_packet_unref(State.Packet);
        if (Written < 0) return Fail("cannot write to " + State.OutputName + ": " + ErrorText(Written));
    }
}

bool Encode(AVCodecContext* Codec, AVStream* Stream, const AVFrame* Frame) {
    // A null frame starts the final flush, after which the encoder takes no more input. Since
    // Drain empties the encoder after each call, it has room for the next frame and a request to
    // read output first is not expected here.
    const int Result = avcodec_send_frame(Codec, Frame);
    if (Result < 0 && Result != ErrorEof) return Fail("encoding failed: " + ErrorText(Result));
    return Drain(Codec, Stream);
}

// Reads one block of the sound file through the resampler into the FIFO; false at its end.
bool FillFifo(bool Flush) {
    // FFmpeg gives an upper bound that includes samples still held in the resampler, and one
    // encoder frame is added as reserve.
    const int OutCapacity =
        static_cast<int>(swr_get_out_samples(State.Resampler, Flush ? 0 : AudioBlock)) + State.AudioFrameSize;
    uint8_t** Converted = nullptr;
    if (av_samples_alloc_array_and_samples(&Converted, nullptr, State.Audio->ch_layout.nb_channels, OutCapacity,
                                           State.Audio->sample_fmt, 0) < 0)
        return false;
    int Got = 0;
    bool More = true;
    if (Flush) {
        // Null input makes the resampler hand out the samples its filter is still holding back.
        // Without this the last moments of the sound would be lost.
        Got = swr_convert(State.Resampler, Converted, OutCapacity, nullptr, 0);
        More = false;
    } else {
        const size_t FrameBytes = sizeof(int16_t) * static_cast<size_t>(State.SoundChannels);
        // The item size is one sample for all channels, so Read counts whole sample frames and an
        // incomplete one at the end of the file is ignored.
        const size_t Read = std::fread(State.SoundBlock.data(), FrameBytes, AudioBlock, State.Sound);
        // The sound file is little-endian, as are the machines this runs on.
        const auto* In = reinterpret_cast<const uint8_t*>(State.SoundBlock.data());
        if (Read > 0) Got = swr_convert(State.Resampler, Converted, OutCapacity, &In, static_cast<int>(Read));
        // A short block marks the end. If the file length is an exact multiple of the block, one
        // more read returns 0 and ends it.
        More = Read == static_cast<size_t>(AudioBlock);
    }
    if (Got > 0) av_audio_fifo_write(State.Fifo, reinterpret_cast<void**>(Converted), Got);
    // All channels share one allocation that starts at Converted[0]. It goes first, then the array
    // of pointers to it.
    av_freep(&Converted[0]);
    av_freep(&Converted);
    return More;
}

bool EncodeAudioFrame(int Samples) {
    // The encoder may still hold the buffer of the previous frame. In that case this gives the
    // frame a new one instead of overwriting samples in use.
    if (av_frame_make_writable(State.AudioFrame) < 0) return Fail("cannot allocate sound buffers");
    State.AudioFrame->nb_samples = State.AudioFrameSize;
    const int Got = av_audio_fifo_read(State.Fifo, reinterpret_cast<void**>(State.AudioFrame->data), Samples);
    // With 300 samples left for a frame of 1024, the 724 after them are filled with silence, as
    // the reused buffer still holds older sound.
    if (Got < State.AudioFrameSize)
        av_samples_set_silence(State.AudioFrame->data, std::max(Got, 0), State.AudioFrameSize - std::max(Got, 0),
                               State.Audio->ch_layout.nb_channels, State.Audio->sample_fmt);
    State.AudioFrame->pts = State.AudioSamplesWritten;
    // Advances by the whole frame, padding included, so timestamps continue without a gap.
    State.AudioSamplesWritten += State.AudioFrameSize;
    return Encode(State.Audio, State.AudioStream, State.AudioFrame);
}

// Encodes the sound up to the end of the frames written so far, so sound and pictures
// interleave in the file; at the end the last short frame is padded with silence.
bool PumpAudio(bool Final) {
    if (State.Audio == nullptr) return true;
    // The number of samples that cover the pictures so far. At 30 frames per second and 44100 Hz
    // the first picture needs 1470, so two frames of 1024 are encoded, and the second picture
    // needs 2940, so one more follows.
    const int64_t Target = State.FramesWritten * State.FramerateDen * State.Audio->sample_rate / State.FramerateNum;
    while (State.AudioSamplesWritten < Target) {
        // One block may resample to less than a frame, so reading repeats until a frame is ready
        // or the file ends. At the end the resampler is flushed once, and its samples still count
        // for the check below.
        while (!State.SoundEnded && av_audio_fifo_size(State.Fifo) < State.AudioFrameSize)
            if (!FillFifo(false)) {
                FillFifo(true);
                State.SoundEnded = true;
            }
        const int Ready = av_audio_fifo_size(State.Fifo);
        // Until the final call a short remainder stays in the FIFO. When the sound runs out before
        // the pictures, the loop ends and the video continues without it. Sound beyond the last
        // picture is not encoded.
        if (Ready >= State.AudioFrameSize || (Final && Ready > 0)) {
            if (!EncodeAudioFrame(std::min(Ready, State.AudioFrameSize))) return false;
        } else {
            break;
        }
    }
    return true;
}

}  // namespace

extern "C" {

int32_t MervikEncoder_Init(TMervikErrorCallback ErrorCallback, const char* FileName, const char* Description,
                           const char* SoundFile, const char* Format, const char* VideoCodec, const char* AudioCodec,
                           int32_t Width, int32_t Height, int32_t FramerateNum, int32_t FramerateDen, int32_t Quality) {
    // Tested before anything is changed, so a second call leaves the running video and its
    // callback untouched.
    if (State.Open) {
        Say("a video is already being written");
        return -1;
    }
    Release();
    State.Report = ErrorCallback;
    av_log_set_callback(LibraryLog);
    // Release keeps the old name, so it is cleared here. A call refused before the container is
    // chosen then leaves an empty name and not that of the previous video.
    State.OutputName.clear();
    if (FileName == nullptr || FileName[0] == '\0') return Refuse("no output file name");
    if (Width < 2 || Height < 2 || Width > MaxSide || Height > MaxSide)
        return Refuse("frame size " + std::to_string(Width) + "x" + std::to_string(Height) + " is not supported");
    // Integer division in both directions limits the rate to about 1000 frames per second at one
    // end and 1000 seconds per frame at the other.
    if (FramerateNum <= 0 || FramerateDen <= 0 || FramerateNum / FramerateDen > MaxFramesPerSecond ||
        FramerateDen / FramerateNum > MaxFramesPerSecond)
        return Refuse("frame rate " + std::to_string(FramerateNum) + "/" + std::to_string(FramerateDen) +
                      " is not supported");
    State.Width = Width;
    State.Height = Height;
    State.FramerateNum = FramerateNum;
    State.FramerateDen = FramerateDen;
    const TContainer* Container = nullptr;
    if (!ChooseVideo(Format, VideoCodec, Container, State.VideoCodec)) return Refuse("no video encoder is available");
    // The extension is appended to whatever name was given, so "clip" becomes "clip.webm".
    State.OutputName = std::string(FileName) + "." + Container->Extension;
    if (avformat_alloc_output_context2(&State.Output, nullptr, Container->Muxer, State.OutputName.c_str()) < 0 ||
        State.Output == nullptr) {
        Release();
        return Refuse("cannot set up the " + std::string(Container->Muxer) + " container");
    }
    State.Packet = av_packet_alloc();
    // The order matters: both steps add a stream to Output, and the picture must be the first
    // stream. OpenVideo also needs the codec, size and rate that were stored above.
    if (State.Packet == nullptr || !OpenVideo(std::clamp(Quality, 0, 100)) ||
        !OpenAudio(SoundFile, AudioCodec, *Container)) {
        Release();
        return -1;
    }
    if (Description != nullptr && Description[0] != '\0')
        av_dict_set(&State.Output->metadata, "comment", Description, 0);
    // The file is created only now, so a failure to set up an encoder leaves no file behind.
    int Result = avio_open(&State.Output->pb, State.OutputName.c_str(), AVIO_FLAG_WRITE);
    if (Result < 0) {
        Fail("cannot write to " + State.OutputName + ": " + ErrorText(Result));
        Release();
        return -1;
    }
    // Streams and metadata must be complete at this point, because the header describes them.
    Result = avformat_write_header(State.Output, nullptr);
    if (Result < 0) {
        Fail("cannot write the header of " + State.OutputName + ": " + ErrorText(Result));
        Release();
        return -1;
    }
    State.HeaderWritten = true;
    State.Open = true;
    Say("writing " + State.OutputName + " (" + Container->Muxer + ", " + State.VideoCodec->name + ", " +
        std::to_string(State.Video->width) + "x" + std::to_string(State.Video->height) + ", " +
        std::to_string(FramerateNum) + "/" + std::to_string(FramerateDen) + " frames per second)");
    return 0;
}

int32_t MervikEncoder_WriteFrame(const uint8_t* Frame) {
    if (!State.Open) return Refuse("no video is being written");
    if (Frame == nullptr) return Refuse("no frame");
    // The encoder can keep references to earlier pictures, and scaling into a buffer it still
    // reads would damage them.
    if (av_frame_make_writable(State.Picture) < 0) return Refuse("cannot allocate a picture");
    // Rows come bottom first: start at the last one and step backwards.
    const int Stride = State.Width * 4;
    // For 1280x720 the stride is 5120 and the last row starts at byte 719 * 5120 = 3681280. From
    // there the negative stride walks back to the start of the buffer, which turns the picture
    // upright.
    const uint8_t* Top = Frame + static_cast<ptrdiff_t>(State.Height - 1) * Stride;
    const int NegativeStride = -Stride;
    sws_scale(State.Scaler, &Top, &NegativeStride, 0, State.Height, State.Picture->data, State.Picture->linesize);
    State.Picture->pts = State.FramesWritten;
    if (!Encode(State.Video, State.VideoStream, State.Picture)) return -1;
    // Raised before the sound is pumped, so that the target includes the picture just encoded.
    ++State.FramesWritten;
    return PumpAudio(false) ? 0 : -1;
}

int32_t MervikEncoder_Close() {
    if (!State.Open) return Refuse("no video is being written");
    if (State.FramesWritten == 0) {
        // A container without a single picture is no video a player could open: none is left.
        Say("no frame was written; " + State.OutputName + " is removed");
        const std::string Name = State.OutputName;
        // Closes the file, which some systems require before it can be removed.
        Release();
        std::remove(Name.c_str());
        return 0;
    }
    // The null frame makes the encoder give up the pictures it has delayed. Skipping it would cut
    // the end of the video.
    bool Ok = Encode(State.Video, State.VideoStream, nullptr);
    // Ok stands last so that the sound is still finished when flushing the video failed, while
    // that failure is kept in the result.
    if (State.Audio != nullptr) Ok = PumpAudio(true) && Encode(State.Audio, State.AudioStream, nullptr) && Ok;
    // Written even after an earlier error, since it completes the file begun by the header.
    const int Result = av_write_trailer(State.Output);
    if (Result < 0) Ok = Fail("cannot finish " + State.OutputName + ": " + ErrorText(Result));
    if (Ok) Say("wrote " + std::to_string(State.FramesWritten) + " frames to " + State.OutputName);
    Release();
    return Ok ? 0 : -1;
}

const char* MervikEncoder_OutputFileName() {
    // The pointer leads into the shared state, so a caller should copy the name before the next
    // Init or Close.
    return State.OutputName.c_str();
}
}
