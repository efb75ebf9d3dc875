// Encoding one recorder frame of a 1280x720 window: the pixel conversion and the encoder's work
// for each container and codec the recorder may pick. The items-per-second figure is the frame
// rate the encoder keeps up with, in wall-clock time (the codecs encode on threads of their own).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mervik.h"

namespace {

void Quiet(const char*) {}

void BM_EncodeFrame(benchmark::State& State, const char* Format, const char* Codec) {
    constexpr int32_t Width = 1280, Height = 720;
    char Template[] = "/tmp/zb_bench_video_XXXXXX";
    const std::string Folder = mkdtemp(Template);
    const std::string Base = Folder + "/clip";
    if (Mervik_Init(Quiet, Base.c_str(), "", "", Format, Codec, "no", Width, Height, 60, 1, 50) < 0) {
        State.SkipWithError("the encoder could not start");
        return;
    }
    // A moving gradient, so every frame differs from the one before as a game's frames do.
    std::vector<uint8_t> Pixels(static_cast<size_t>(Width) * Height * 4);
    uint32_t Frame = 0;
    for (auto _ : State) {
        State.PauseTiming();
        for (int32_t y = 0; y < Height; ++y)
            for (int32_t x = 0; x < Width; ++x) {
                uint8_t* P = &Pixels[(static_cast<size_t>(y) * Width + static_cast<size_t>(x)) * 4];
                P[0] = static_cast<uint8_t>(x + Frame * 3);
                P[1] = static_cast<uint8_t>(y + Frame);
                P[2] = static_cast<uint8_t>((x ^ y) + Frame);
                P[3] = 255;
            }
        ++Frame;
        State.ResumeTiming();
        if (Mervik_WriteFrame(Pixels.data()) < 0) {
            State.SkipWithError("a frame could not be encoded");
            break;
        }
    }
    Mervik_Close();
    State.SetItemsProcessed(State.iterations());
    std::error_code Error;
    std::filesystem::remove_all(Folder, Error);
}

BENCHMARK_CAPTURE(BM_EncodeFrame, webm_vp8, "webm", "vp8")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeFrame, mp4_h264, "mp4", "h264")->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_EncodeFrame, mp4_mpeg4, "mp4", "mpeg4")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

}  // namespace
