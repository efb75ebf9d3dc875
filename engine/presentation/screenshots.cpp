/*
 * Captures the window or a dump of the land into a memory buffer and leaves the PNG writing to a
 * thread per image, so the caller does not wait for the encoding. TakeScreenshot adds its writer
 * to the newest capture if that is open, or else to a new capture of its own; BeginCapture and
 * EndCapture enclose several shots that are reported as one. Each thread passes its outcome back
 * through an atomic, which PollScreenshotWriters checks without waiting for running writers, while
 * FinishScreenshotWriters blocks until all are done. The remaining functions convert surfaces to
 * the engine's pixel layout and shrink images.
 */
#include "presentation/screenshots.h"

#include <SDL_image.h>
#include <SDL_thread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <thread>

#include "core/log.h"
#include "core/variables.h"
#include "presentation/chat.h"
#include "presentation/gl.h"
#include "terrain/land.h"

SDL_PixelFormat* EnginePixelFormat = nullptr;

namespace {

enum TWriteResult : int { wrRunning, wrWritten, wrFailed };

struct TWriter {
    std::thread Thread;
    // On the heap so that its address stays the same when the writer moves, because the running
    // thread holds a plain pointer to it.
    std::unique_ptr<std::atomic<int>> Result;

    TWriter() = default;
    // The moves must be spelled out: the declared destructor suppresses the implicit ones, and a
    // vector cannot copy a thread.
    TWriter(TWriter&&) = default;
    TWriter& operator=(TWriter&&) = default;
    // Whatever way the process ends (a fatal exit skips the module's free), no file is cut short.
    ~TWriter() {
        if (Thread.joinable()) Thread.join();
    }
};

struct TCapture {
    std::string Name;
    std::vector<TWriter> Writers;
    bool Open = true;      // more writers may still join
    bool Announce = true;  // false when the caller already reported a failure
};

// Captures in the order they were taken; only the main thread touches this list.
std::vector<TCapture> Captures;

// Runs on the writer thread and owns the request, pixels included. Rows arrive bottom first and
// are swapped in place from the outside in: with a height of 5, rows 0 and 4 then 1 and 3 change
// places, and row 2 stays.
void WriteRequest(TScreenshotRequest R, std::atomic<int>* Result) {
    const size_t RowBytes = static_cast<size_t>(R.Width) * 4;
    std::vector<uint8_t> Row(RowBytes);
    for (int32_t i = 0; i < R.Height / 2; ++i) {
        uint8_t* A = R.Buffer.data() + static_cast<size_t>(i) * RowBytes;
        uint8_t* B = R.Buffer.data() + static_cast<size_t>(R.Height - 1 - i) * RowBytes;
        std::memcpy(Row.data(), A, RowBytes);
        std::memcpy(A, B, RowBytes);
        std::memcpy(B, Row.data(), RowBytes);
    }
    bool Written = false;
    std::error_code Error;
    // The error_code overload reports failure without throwing, as an exception leaving the thread
    // would end the process. A missing directory then shows up as a failed save.
    std::filesystem::create_directories(std::filesystem::path(R.FileName).parent_path(), Error);
    // The surface borrows the buffer instead of copying it, so R must outlive it; freeing the
    // surface leaves the pixels alone.
    if (SDL_Surface* S = SDL_CreateRGBSurfaceFrom(R.Buffer.data(), R.Width, R.Height, 32, R.Width * 4, EngineRedMask,
                                                  EngineGreenMask, EngineBlueMask, EngineAlphaMask)) {
        Written = IMG_SavePNG(S, R.FileName.c_str()) == 0;
        SDL_FreeSurface(S);
    }
    // SDL keeps its error text per thread; this thread is not SDL's own, so it frees it itself.
    SDL_TLSCleanup();
    Result->store(Written ? wrWritten : wrFailed);
}

// Gives 2048 for 1920, leaves exact powers as they are, and gives 1 for zero or less.
uint32_t NextPowerOfTwo(int32_t N) {
    uint32_t P = 1;
    while (static_cast<int64_t>(P) < N) P *= 2;
    return P;
}

// An open capture is never finished, even when all its present writers are done, since another may
// still join.
bool Finished(const TCapture& C) {
    if (C.Open) return false;
    return std::all_of(C.Writers.begin(), C.Writers.end(),
                       [](const TWriter& W) { return W.Result->load() != wrRunning; });
}

// The join blocks if a writer is still running, and it comes before the result is read, so the
// value is final. One failed image makes the whole capture count as failed.
void Conclude(TCapture& C) {
    bool AllWritten = true;
    for (TWriter& W : C.Writers) {
        if (W.Thread.joinable()) W.Thread.join();
        AllWritten = AllWritten && W.Result->load() == wrWritten;
    }
    if (!C.Announce) return;
    if (AllWritten) {
        ConsoleWriteLine("Screenshot saved: " + C.Name);
    } else {
        ConsoleWriteLine("Screenshot failed.");
        AddChatLine("\x05screen capture failed (lack of memory or write permissions)");
    }
}

}  // namespace

void InitPixelFormat() {
    EnginePixelFormat = SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888);
}

void FreePixelFormat() {
    FinishScreenshotWriters();
    if (EnginePixelFormat != nullptr) SDL_FreeFormat(EnginePixelFormat);
    EnginePixelFormat = nullptr;
}

// Takes over the surface: when it converts, the source is freed, so the caller must go on with the
// returned pointer, which is null if the conversion failed.
SDL_Surface* ToEnginePixelFormat(SDL_Surface* Surface) {
    if (Surface == nullptr) return nullptr;
    const SDL_PixelFormat* F = Surface->format;
    // A 32-bit surface with red at shift 16 and blue at 0 is converted; one with red at 0 and blue
    // at 16 already fits. Other depths, such as 8-bit, pass through unchanged.
    const bool Convert = F->BitsPerPixel == 24 || (F->BitsPerPixel == 32 && F->Rshift > F->Bshift);
    if (!Convert) return Surface;
    SDL_Surface* Converted = EnginePixelFormat != nullptr
                                 ? SDL_ConvertSurface(Surface, EnginePixelFormat, 0)
                                 : SDL_ConvertSurfaceFormat(Surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(Surface);
    return Converted;
}

// Averages blocks of Factor by Factor pixels in place. Going forward, each result lands at or
// before the block it came from, so no unread pixel is overwritten. Leftover columns and rows are
// dropped: width 5 with factor 2 gives 2.
void DownscalePixels(uint8_t* Pixels, int32_t Width, int32_t Height, uint32_t Factor) {
    if (Factor <= 1 || Width <= 0 || Height <= 0) return;
    const int32_t F = static_cast<int32_t>(std::min<uint32_t>(Factor, INT32_MAX));
    const int32_t W = Width / F, H = Height / F;
    const uint32_t Area = Factor * Factor;
    for (int32_t i = 0; i < H; ++i)
        for (int32_t j = 0; j < W; ++j) {
            std::array<uint32_t, 3> Sum{};
            for (int32_t y = i * F; y < i * F + F; ++y)
                for (int32_t x = j * F; x < j * F + F; ++x) {
                    const uint8_t* P =
                        Pixels + (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4;
                    for (size_t c = 0; c < 3; ++c) Sum[c] += P[c];
                }
            uint8_t* Out = Pixels + (static_cast<size_t>(i) * static_cast<size_t>(W) + static_cast<size_t>(j)) * 4;
            // The division rounds down: reds of 10, 20, 30 and 41 add up to 101 and give 25.
            for (size_t c = 0; c < 3; ++c) Out[c] = static_cast<uint8_t>(Sum[c] / Area);
            Out[3] = 255;
        }
}

// Colours hold red in the low byte, so 0xFF0000FF is opaque red and 0xFFFF0000 opaque blue. A word
// with both lfIce and lfBasic set comes out blue; one with none of these bits gives 0, fully
// transparent.
uint32_t LandDumpColour(uint16_t Word) {
    // Tested in this order: the first kind whose bit is set decides.
    constexpr std::array<std::pair<uint16_t, uint32_t>, 5> Kinds{{
        {lfIndestructible, 0xFF0000FF},
        {lfIce, 0xFFFF0000},
        {lfBouncy, 0xFF00FF00},
        {lfObject, 0xFFFFFFFF},
        {lfBasic, 0xFF000000},
    }};
    for (const auto& [Bit, Colour] : Kinds)
        if ((Word & Bit) != 0) return Colour;
    return 0;
}

// Kind 1 dumps the collision words as colours, 2 the land's own pixels, and other values read the
// window; Downscale affects the window only. True means that a writer was started, not that the
// file exists.
bool TakeScreenshot(std::string_view Path, uint32_t Downscale, uint32_t Kind) {
    const bool Window = Kind != 1 && Kind != 2;
    // Without a window (headless, or GL not loaded) there is nothing to read back.
    if (Window && (gl.ReadPixels == nullptr || ScreenWidth <= 0 || ScreenHeight <= 0)) return false;
    if (!Window && (LandCollision.Empty() || LandColors.Empty())) return false;
    TScreenshotRequest R;
    R.BufferSize = Window ? size_t{4} * NextPowerOfTwo(ScreenWidth) * NextPowerOfTwo(ScreenHeight)
                          : size_t{4} * static_cast<size_t>(LAND_WIDTH) * static_cast<size_t>(LAND_HEIGHT);
    try {
        R.Buffer.resize(R.BufferSize);
    } catch (const std::bad_alloc&) {
        LogLine("Error: Could not allocate memory for screenshot.");
        return false;
    }
    if (Window) {
        const uint32_t Factor = std::max<uint32_t>(Downscale, 1);
        gl.ReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, R.Buffer.data());
        DownscalePixels(R.Buffer.data(), ScreenWidth, ScreenHeight, Factor);
        // Must be the same division as in DownscalePixels, which packs its rows at the reduced
        // width; a different value here would skew the image.
        R.Width = ScreenWidth / static_cast<int32_t>(std::min<uint32_t>(Factor, INT32_MAX));
        R.Height = ScreenHeight / static_cast<int32_t>(std::min<uint32_t>(Factor, INT32_MAX));
        R.FileName = UserPrefix + std::string(Path) + ".png";
    } else {
        auto* Out = reinterpret_cast<uint32_t*>(R.Buffer.data());
        for (int32_t y = 0; y < LAND_HEIGHT; ++y) {
            // Land rows are stored bottom first to match what glReadPixels delivers, because
            // WriteRequest flips every image.
            const int32_t Row = LAND_HEIGHT - 1 - y;
            for (int32_t x = 0; x < LAND_WIDTH; ++x) {
                const uint32_t Word = Kind == 1 ? LandDumpColour(LandCollision[Row][x]) : LandColorAt(x, Row);
                // Pixel words hold red in the low byte; the file wants the bytes red first.
                uint8_t* P =
                    reinterpret_cast<uint8_t*>(Out + static_cast<size_t>(y) * static_cast<size_t>(LAND_WIDTH) + x);
                P[0] = static_cast<uint8_t>(Word);
                P[1] = static_cast<uint8_t>(Word >> 8);
                P[2] = static_cast<uint8_t>(Word >> 16);
                P[3] = static_cast<uint8_t>(Word >> 24);
            }
        }
        R.Width = LAND_WIDTH;
        R.Height = LAND_HEIGHT;
        R.FileName = UserPrefix + std::string(Path) + (Kind == 2 ? "_landpixels" : "_land") + ".png";
    }
    if (Captures.empty() || !Captures.back().Open) Captures.push_back(TCapture{std::string(Path), {}, false, true});
    // Taken after the push_back above, which may move the list's elements.
    TCapture& C = Captures.back();
    TWriter W;
    W.Result = std::make_unique<std::atomic<int>>(wrRunning);
    std::atomic<int>* Result = W.Result.get();
    // The result must exist before the thread starts, and the pixels are moved in rather than
    // copied.
    W.Thread = std::thread(WriteRequest, std::move(R), Result);
    C.Writers.push_back(std::move(W));
    return true;
}

void BeginCapture(std::string_view Name) {
    Captures.push_back(TCapture{std::string(Name), {}, true, true});
}

// False for Started silences the closing message, for a caller that has already reported the
// failure.
void EndCapture(bool Started) {
    if (Captures.empty()) return;
    Captures.back().Open = false;
    if (!Started) Captures.back().Announce = false;
}

// Works from the front only, so messages appear in the order of the captures; one that is open or
// still writing holds back those behind it.
void PollScreenshotWriters() {
    while (!Captures.empty() && Finished(Captures.front())) {
        Conclude(Captures.front());
        Captures.erase(Captures.begin());
    }
}

// Closes captures that are still open and waits for their writers; results are announced here as
// well.
void FinishScreenshotWriters() {
    for (TCapture& C : Captures) {
        C.Open = false;
        Conclude(C);
    }
    Captures.clear();
}
