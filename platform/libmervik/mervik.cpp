// libmervik's entry points. The encoder itself is a module (encoder.cpp) loaded on the first
// Mervik_Init: FFmpeg and the hundred libraries it needs in turn would otherwise be loaded and
// relocated at every start of the engine, a good part of the start-up of a short run, while only
// the recorder ever encodes.
#include "mervik.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "encoder.h"

namespace {

struct TEncoder {
    decltype(&MervikEncoder_Init) Init = nullptr;
    decltype(&MervikEncoder_WriteFrame) WriteFrame = nullptr;
    decltype(&MervikEncoder_Close) Close = nullptr;
    decltype(&MervikEncoder_OutputFileName) OutputFileName = nullptr;
};
TEncoder Encoder;

// The folder of the running program, empty when it cannot be told.
std::string ProgramFolder() {
    char Path[4096];
    const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
    if (Length <= 0) return {};
    const std::string Whole(Path, static_cast<size_t>(Length));
    const size_t Slash = Whole.rfind('/');
    return Slash == std::string::npos ? std::string() : Whole.substr(0, Slash);
}

template <typename T>
bool Resolve(void* Module, const char* Name, T& Function) {
    Function = reinterpret_cast<T>(dlsym(Module, Name));
    return Function != nullptr;
}

// Where the module is looked for: beside the program and in the library folder next to the
// program's folder (an installed program takes its own module, never a build tree's), then where
// the build put it, then wherever the dynamic linker looks.
bool LoadEncoder(std::string& Why) {
    if (Encoder.Init != nullptr) return true;
    const std::string Folder = ProgramFolder();
    const std::string Places[] = {Folder + "/" MERVIK_ENCODER_NAME, Folder + "/../lib/" MERVIK_ENCODER_NAME,
                                  MERVIK_ENCODER_BUILD_PATH, MERVIK_ENCODER_NAME};
    for (const std::string& Place : Places) {
        void* const Module = dlopen(Place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (Module == nullptr) {
            const char* const Error = dlerror();
            if (Why.empty() && Error != nullptr) Why = Error;
            continue;
        }
        TEncoder Found;
        if (Resolve(Module, "MervikEncoder_Init", Found.Init) &&
            Resolve(Module, "MervikEncoder_WriteFrame", Found.WriteFrame) &&
            Resolve(Module, "MervikEncoder_Close", Found.Close) &&
            Resolve(Module, "MervikEncoder_OutputFileName", Found.OutputFileName)) {
            Encoder = Found;
            return true;
        }
        Why = Place + " is not the video encoder";
        dlclose(Module);
    }
    return false;
}

}  // namespace

extern "C" {

int32_t Mervik_Init(TMervikErrorCallback ErrorCallback, const char* FileName, const char* Description,
                    const char* SoundFile, const char* Format, const char* VideoCodec, const char* AudioCodec,
                    int32_t Width, int32_t Height, int32_t FramerateNum, int32_t FramerateDen, int32_t Quality) {
    std::string Why;
    if (!LoadEncoder(Why)) {
        if (ErrorCallback != nullptr)
            ErrorCallback(("Mervik: cannot load the video encoder " MERVIK_ENCODER_NAME ": " + Why + "\n").c_str());
        return -1;
    }
    return Encoder.Init(ErrorCallback, FileName, Description, SoundFile, Format, VideoCodec, AudioCodec, Width, Height,
                        FramerateNum, FramerateDen, Quality);
}

// Before a first Mervik_Init there is no video being written: these fail (or name no file) as the
// encoder itself would.
int32_t Mervik_WriteFrame(const uint8_t* Frame) {
    return Encoder.WriteFrame != nullptr ? Encoder.WriteFrame(Frame) : -1;
}

int32_t Mervik_Close() {
    return Encoder.Close != nullptr ? Encoder.Close() : -1;
}

const char* Mervik_OutputFileName() {
    return Encoder.OutputFileName != nullptr ? Encoder.OutputFileName() : "";
}
}
