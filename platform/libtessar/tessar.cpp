// libtessar: SDL streams over PhysicsFS files, ".zbp" package mounting and the Lua chunk
// reader. Everything here runs on the main thread.
#include "tessar.h"

#include <SDL.h>
#include <dirent.h>
#include <physfs.h>

#include <algorithm>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <vector>

namespace {

// WrapFile stores the handle in data1, so this holds only for streams built there.
PHYSFS_File* StreamFile(SDL_RWops* Stream) {
    return static_cast<PHYSFS_File*>(Stream->hidden.unknown.data1);
}

Sint64 SDLCALL StreamSize(SDL_RWops* Stream) {
    PHYSFS_sint64 Length = PHYSFS_fileLength(StreamFile(Stream));
    return Length < 0 ? -1 : Length;
}

// PHYSFS_seek takes only absolute positions, so the offset is first added to its origin. In a
// 100-byte file, RW_SEEK_END with -10 gives 90, while -101 gives -1 and is refused.
Sint64 SDLCALL StreamSeek(SDL_RWops* Stream, Sint64 Offset, int Whence) {
    PHYSFS_File* File = StreamFile(Stream);
    Sint64 Base = 0;
    switch (Whence) {
        case RW_SEEK_SET:
            break;
        case RW_SEEK_CUR:
            Base = PHYSFS_tell(File);
            break;
        case RW_SEEK_END:
            Base = PHYSFS_fileLength(File);
            break;
        default:
            return SDL_SetError("PhysicsFS stream: unknown seek origin");
    }
    // PHYSFS_tell and PHYSFS_fileLength report failure as -1. Unchecked, an offset of 5 would turn
    // that into a seek to 4.
    if (Base < 0) return SDL_SetError("PhysicsFS stream: position unknown");
    Sint64 Target = Base + Offset;
    if (Target < 0) return SDL_SetError("PhysicsFS stream: seek before the start");
    if (!PHYSFS_seek(File, static_cast<PHYSFS_uint64>(Target)))
        return SDL_SetError("PhysicsFS stream: %s", PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()));
    return Target;
}

// SDL counts whole objects, PhysicsFS bytes: 10 bytes read with a Size of 4 return 2, though the
// file position has moved by all 10. The zero check also keeps the division below valid.
size_t SDLCALL StreamRead(SDL_RWops* Stream, void* Buffer, size_t Size, size_t Count) {
    if (Size == 0 || Count == 0) return 0;
    PHYSFS_sint64 Got = PHYSFS_readBytes(StreamFile(Stream), Buffer, Size * Count);
    if (Got <= 0) return 0;
    return static_cast<size_t>(Got) / Size;
}

size_t SDLCALL StreamWrite(SDL_RWops* Stream, const void* Data, size_t Size, size_t Count) {
    if (Size == 0 || Count == 0) return 0;
    PHYSFS_sint64 Put = PHYSFS_writeBytes(StreamFile(Stream), Data, Size * Count);
    if (Put <= 0) return 0;
    return static_cast<size_t>(Put) / Size;
}

// The stream is freed whatever PHYSFS_close reports, so it must not be used again even after -1.
int SDLCALL StreamClose(SDL_RWops* Stream) {
    int Result = 0;
    if (Stream) {
        if (!PHYSFS_close(StreamFile(Stream))) Result = -1;
        SDL_FreeRW(Stream);
    }
    return Result;
}

// Takes over File: it is closed here if no stream can be allocated, otherwise by StreamClose. Null
// passes through, which lets callers hand in the result of an open unchecked.
SDL_RWops* WrapFile(PHYSFS_File* File) {
    if (!File) return nullptr;
    SDL_RWops* Stream = SDL_AllocRW();
    if (!Stream) {
        PHYSFS_close(File);
        return nullptr;
    }
    Stream->size = StreamSize;
    Stream->seek = StreamSeek;
    Stream->read = StreamRead;
    Stream->write = StreamWrite;
    Stream->close = StreamClose;
    Stream->type = SDL_RWOPS_UNKNOWN;
    Stream->hidden.unknown.data1 = File;
    Stream->hidden.unknown.data2 = nullptr;
    return Stream;
}

bool HasPackageExtension(const std::string& Name) {
    // The match is case-sensitive, and a bare ".zbp" with no name before it does not count.
    return Name.size() > 4 && Name.compare(Name.size() - 4, 4, ".zbp") == 0;
}

// A package path from a script name must stay inside the tree.
bool IsPlainDataPath(const char* Path) {
    if (!Path || !*Path) return false;
    std::string_view Text(Path);
    if (Text.size() > 255) return false;
    if (Text.find_first_of("\\:") != std::string_view::npos) return false;
    size_t Start = 0;
    // Whole elements are compared, so "a/../b" is refused but "a..b" passes. Empty elements are
    // accepted, a leading slash included. After the last element Start becomes size + 1, which
    // ends the loop.
    while (Start <= Text.size()) {
        size_t End = Text.find('/', Start);
        if (End == std::string_view::npos) End = Text.size();
        std::string_view Element = Text.substr(Start, End - Start);
        if (Element == "." || Element == "..") return false;
        Start = End + 1;
    }
    return true;
}

// Shared by successive reads: each block overwrites the one before.
char OwnReaderBuffer[PhysfsReaderBlockSize];
char* ReaderBuffer = OwnReaderBuffer;

}  // namespace

SDL_RWops* PHYSFSRWOPS_openRead(const char* Path) {
    if (!Path) return nullptr;
    return WrapFile(PHYSFS_openRead(Path));
}

SDL_RWops* PHYSFSRWOPS_openWrite(const char* Path) {
    if (!Path) return nullptr;
    return WrapFile(PHYSFS_openWrite(Path));
}

void zanborMountPackages() {
    const char* WriteDir = PHYSFS_getWriteDir();
    if (!WriteDir) return;
    std::string Folder = std::string(WriteDir) + "/Data";
    DIR* Dir = opendir(Folder.c_str());
    if (!Dir) return;
    std::vector<std::string> Names;
    while (dirent* Entry = readdir(Dir)) {
        std::string Name = Entry->d_name;
        if (HasPackageExtension(Name)) Names.push_back(std::move(Name));
    }
    closedir(Dir);
    // Name order, so that which package wins a clash does not depend on the folder's order.
    std::sort(Names.begin(), Names.end());
    // The final 0 puts each package at the front of the search path, so the last name wins: b.zbp
    // hides files of the same name in a.zbp. A package that fails to mount does not stop the rest.
    for (const std::string& Name : Names) PHYSFS_mount((Folder + "/" + Name).c_str(), "/", 0);
}

bool zanborMountPackage(const char* Path) {
    if (!IsPlainDataPath(Path)) return false;
    if (!PHYSFS_exists(Path)) return false;
    // A package held in a folder of the operating system is mounted directly; one that lives
    // inside another archive is mounted through its data-layer handle.
    if (const char* RealDir = PHYSFS_getRealDir(Path)) {
        PHYSFS_Stat RealStat;
        std::string RealPath = std::string(RealDir) + "/" + (Path[0] == '/' ? Path + 1 : Path);
        if (PHYSFS_stat(Path, &RealStat) && RealStat.filetype == PHYSFS_FILETYPE_REGULAR) {
            // When RealDir is itself an archive, RealPath leads through a file and cannot be
            // opened, so control falls to the handle below. Once the probe succeeds, the direct
            // mount's result is final.
            if (FILE* Probe = std::fopen(RealPath.c_str(), "rb")) {
                std::fclose(Probe);
                return PHYSFS_mount(RealPath.c_str(), "/", 0) != 0;
            }
        }
    }
    PHYSFS_File* File = PHYSFS_openRead(Path);
    if (!File) return false;
    // On success PhysicsFS owns File and closes it at unmount; on failure it is still ours to
    // close.
    if (PHYSFS_mountHandle(File, Path, "/", 0)) return true;
    PHYSFS_close(File);
    return false;
}

// A lua_Reader whose Data is an open PHYSFS_File, which stays the caller's to close. Null with a
// size of 0 tells Lua the chunk has ended.
const char* physfsReader(lua_State*, void* Data, std::size_t* Size) {
    *Size = 0;
    PHYSFS_File* File = static_cast<PHYSFS_File*>(Data);
    if (!File || PHYSFS_eof(File)) return nullptr;
    // PHYSFS_readBytes fills the whole block unless the file ends first.
    PHYSFS_sint64 Got = PHYSFS_readBytes(File, ReaderBuffer, PhysfsReaderBlockSize);
    if (Got <= 0) return nullptr;
    *Size = static_cast<std::size_t>(Got);
    return ReaderBuffer;
}

// The buffer must hold at least PhysfsReaderBlockSize bytes and outlive its use by physfsReader,
// as only the pointer is kept. Null brings back the built-in one.
void physfsReaderSetBuffer(void* Buffer) {
    ReaderBuffer = Buffer ? static_cast<char*>(Buffer) : OwnReaderBuffer;
}
