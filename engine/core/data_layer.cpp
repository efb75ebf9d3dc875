// Data layer: the PhysicsFS tree every data, configuration and log file goes through, and the
// thin wrappers that give the engine short-string paths, line reading and SDL streams.
#include "core/data_layer.h"

#include <SDL.h>
#include <physfs.h>
#include <tessar.h>

#include <cctype>
#include <cstring>

#include "core/utils.h"
#include "core/variables.h"

namespace {

// A data-layer path as the zero-terminated text PhysicsFS takes; empty Text[0] when refused.
struct TCPath {
    char Text[MaxDataPathLength + 1];
    bool Valid;
};

TCPath ToCPath(std::string_view Path) {
    TCPath Result{};
    // Before the data layer starts (or after it stops) there are no files: the virtual file
    // system would read its own unset state, so no path is handed to it.
    Result.Valid = PHYSFS_isInit() != 0 && IsValidDataPath(Path);
    if (Result.Valid) {
        std::memcpy(Result.Text, Path.data(), Path.size());
        Result.Text[Path.size()] = 0;
    }
    return Result;
}

}  // namespace

bool IsValidDataPath(std::string_view Path) {
    if (Path.empty() || Path.size() > MaxDataPathLength) return false;
    if (Path.find_first_of(std::string_view("\0\\:", 3)) != std::string_view::npos) return false;
    std::size_t Start = 0;
    while (Start <= Path.size()) {
        std::size_t End = Path.find('/', Start);
        if (End == std::string_view::npos) End = Path.size();
        std::string_view Element = Path.substr(Start, End - Start);
        if (Element == "." || Element == "..") return false;
        Start = End + 1;
    }
    return true;
}

bool IsSafeDataName(std::string_view Name) {
    if (Name.find('\0') != std::string_view::npos) return false;
    if (Name.find("..") != std::string_view::npos) return false;
    if (!Name.empty() && (Name[0] == '/' || Name[0] == '\\')) return false;
    if (Name.size() >= 2 && std::isalpha(static_cast<unsigned char>(Name[0])) && Name[1] == ':') return false;
    return true;
}

void MountDataDir(const char* Dir, const char* MountPoint) {
    if (!Dir || !*Dir) return;
    // PhysicsFS mounts a folder name only once and quietly keeps the first mount; the user
    // folder appears both under "/Config" and at the root, so a folder mounted already is
    // mounted again under an equivalent name.
    std::string Name = Dir;
    for (int Attempt = 0; Attempt < 8 && PHYSFS_getMountPoint(Name.c_str()); ++Attempt) Name += "/.";
    PHYSFS_mount(Name.c_str(), MountPoint, 0);
}

void MountDataDirAtRoot(const char* Dir) {
    MountDataDir(Dir, "/");
}

void DataLayerInit(const char* DataFolder, const char* UserFolder) {
    if (PHYSFS_isInit()) PHYSFS_deinit();
    PHYSFS_init(nullptr);
    const std::string User = UserFolder ? UserFolder : "";

    MountDataDirAtRoot(DataFolder);
    if (!OverlayPrefix.empty()) MountDataDirAtRoot(OverlayPrefix.c_str());
    MountDataDir(User.c_str(), "/Config");
    MountDataDirAtRoot((User + "/Data").c_str());
    PHYSFS_setWriteDir(User.c_str());
    zanborMountPackages();
    MountDataDirAtRoot(User.c_str());

    if (LuaTestMode) {
        // The test script is found at the root of the tree: its folder is mounted there.
        std::string Folder = PathDirPart(LuaTestFile);
        MountDataDirAtRoot(Folder.empty() ? "." : Folder.c_str());
        LuaTestFile = PathFilePart(LuaTestFile);
    }
}

void DataLayerFree() {
    if (PHYSFS_isInit()) PHYSFS_deinit();
}

PDataFile OpenDataFileForRead(std::string_view Path) {
    TCPath CPath = ToCPath(Path);
    if (!CPath.Valid) return nullptr;
    PHYSFS_File* File = PHYSFS_openRead(CPath.Text);
    if (File) PHYSFS_setBuffer(File, DataReadBufferSize);
    return File;
}

PDataFile OpenDataFileForWrite(std::string_view Path) {
    TCPath CPath = ToCPath(Path);
    if (!CPath.Valid) return nullptr;
    return PHYSFS_openWrite(CPath.Text);
}

SDL_RWops* OpenDataRWopsForRead(std::string_view Path) {
    TCPath CPath = ToCPath(Path);
    return CPath.Valid ? PHYSFSRWOPS_openRead(CPath.Text) : nullptr;
}

SDL_RWops* OpenDataRWopsForWrite(std::string_view Path) {
    TCPath CPath = ToCPath(Path);
    return CPath.Valid ? PHYSFSRWOPS_openWrite(CPath.Text) : nullptr;
}

bool DataFileExists(std::string_view Path) {
    TCPath CPath = ToCPath(Path);
    return CPath.Valid && PHYSFS_exists(CPath.Text) != 0;
}

bool MakeDataDir(std::string_view Path) {
    TCPath CPath = ToCPath(Path);
    return CPath.Valid && PHYSFS_mkdir(CPath.Text) != 0;
}

bool DataFileAtEnd(PDataFile Handle) {
    return Handle && PHYSFS_eof(Handle) != 0;
}

bool FlushDataFile(PDataFile Handle) {
    return Handle && PHYSFS_flush(Handle) != 0;
}

bool CloseDataFile(PDataFile Handle) {
    return Handle && PHYSFS_close(Handle) != 0;
}

char** ListDataDir(std::string_view Path) {
    TCPath CPath = ToCPath(Path);
    return CPath.Valid ? PHYSFS_enumerateFiles(CPath.Text) : nullptr;
}

void FreeDataDirList(char** List) {
    if (List) PHYSFS_freeList(List);
}

std::int64_t ReadDataBytes(PDataFile Handle, void* Buffer, std::uint64_t Len) {
    if (!Handle) return 0;
    PHYSFS_sint64 Got = PHYSFS_readBytes(Handle, Buffer, Len);
    return Got < 0 ? 0 : Got;
}

void WriteDataBytes(PDataFile Handle, const void* Data, std::uint64_t Len) {
    if (Handle && Len > 0) PHYSFS_writeBytes(Handle, Data, Len);
}

namespace {

// Reads one line byte by byte, handing each kept byte to Append; the result is the count of
// the last one-byte read.
template <typename TAppend>
int ReadLineBytes(PDataFile Handle, TAppend Append) {
    if (!Handle) return 0;
    for (;;) {
        char Byte;
        PHYSFS_sint64 Got = PHYSFS_readBytes(Handle, &Byte, 1);
        if (Got != 1) return static_cast<int>(Got);
        if (Byte == '\n') return 1;
        if (Byte != '\r') Append(Byte);
    }
}

}  // namespace

int ReadDataLine(PDataFile Handle, std::string& Line) {
    Line.clear();
    return ReadLineBytes(Handle, [&Line](char Byte) {
        if (Line.size() < MaxDataLineLength) Line.push_back(Byte);
    });
}

int ReadDataLineLong(PDataFile Handle, std::string& Line) {
    Line.clear();
    return ReadLineBytes(Handle, [&Line](char Byte) { Line.push_back(Byte); });
}

void WriteDataLine(PDataFile Handle, std::string_view Line) {
    if (!Handle) return;
    if (Line.size() > MaxDataLineLength) Line = Line.substr(0, MaxDataLineLength);
    WriteDataBytes(Handle, Line.data(), Line.size());
    WriteDataBytes(Handle, "\n", 1);
}

std::string DataWriteDir() {
    const char* Dir = PHYSFS_isInit() ? PHYSFS_getWriteDir() : nullptr;
    return Dir ? Dir : "";
}
