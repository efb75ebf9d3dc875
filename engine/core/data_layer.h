// Data layer: one virtual file tree over the data folder, overlay, user folder and packages,
// with the user folder as the only write folder. Paths are "/"-separated data-layer paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct PHYSFS_File;
struct SDL_RWops;

using PDataFile = PHYSFS_File*;

// Longest data-layer path, and longest line ReadDataLine and WriteDataLine handle.
inline constexpr std::size_t MaxDataPathLength = 255;
inline constexpr std::size_t MaxDataLineLength = 255;
// Read buffer given to every file opened for reading.
inline constexpr std::uint64_t DataReadBufferSize = 4096;

// Starts PhysicsFS and mounts, searched last to first: DataPrefix, OverlayPrefix (when set),
// UserPrefix at "/Config", UserPrefix/Data, the user's packages, UserPrefix, and in a Lua test
// run the test script's folder (LuaTestFile is then reduced to its file name).
// The write folder is UserPrefix.
void DataLayerInit(const char* DataFolder, const char* UserFolder);
void DataLayerFree();

// Mounts Dir at MountPoint, searched before everything mounted so far; failures are ignored.
void MountDataDir(const char* Dir, const char* MountPoint);
void MountDataDirAtRoot(const char* Dir);

// True for a data-layer path the layer accepts: at most 255 characters, no NUL, no "\",
// no ":" and no "." or ".." element.
bool IsValidDataPath(std::string_view Path);
// True for a name that arrives from outside (link, record, script, data file) and is to be
// joined under a data folder: non-empty, no "..", no leading "/" or "\", no drive letter,
// no NUL.
bool IsSafeDataName(std::string_view Name);

// Opens for reading with a 4096-byte read buffer; nullptr on failure (nothing is reported).
PDataFile OpenDataFileForRead(std::string_view Path);
// Creates or truncates the file in the write folder, unbuffered; nullptr on failure.
PDataFile OpenDataFileForWrite(std::string_view Path);
SDL_RWops* OpenDataRWopsForRead(std::string_view Path);
SDL_RWops* OpenDataRWopsForWrite(std::string_view Path);

bool DataFileExists(std::string_view Path);
// Makes the folder and missing parents in the write folder.
bool MakeDataDir(std::string_view Path);
bool DataFileAtEnd(PDataFile Handle);
bool FlushDataFile(PDataFile Handle);
bool CloseDataFile(PDataFile Handle);

// Names in a folder of the tree (all mounts merged), null-terminated; release with
// FreeDataDirList. nullptr on failure.
char** ListDataDir(std::string_view Path);
void FreeDataDirList(char** List);

// Bytes read, 0 instead of a failure.
std::int64_t ReadDataBytes(PDataFile Handle, void* Buffer, std::uint64_t Len);
void WriteDataBytes(PDataFile Handle, const void* Data, std::uint64_t Len);

// Reads one line (without CR and LF) cut at 255 characters; returns the count of the last
// one-byte read: 1 after a line feed, 0 or less at the end of the file.
int ReadDataLine(PDataFile Handle, std::string& Line);
// The same without the 255-character limit.
int ReadDataLineLong(PDataFile Handle, std::string& Line);
// Writes Line and one line feed.
void WriteDataLine(PDataFile Handle, std::string_view Line);

// The write folder as an operating-system path ("" before DataLayerInit).
std::string DataWriteDir();
