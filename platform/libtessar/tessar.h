// libtessar: data-layer glue between PhysicsFS, SDL streams and Lua.
#pragma once

#include <cstddef>

struct SDL_RWops;
struct PHYSFS_File;
struct lua_State;

// Size of the blocks the Lua chunk reader hands out.
inline constexpr std::size_t PhysfsReaderBlockSize = 1024;

// SDL streams over data-layer files, closed through the stream's own close; nullptr on failure.
SDL_RWops* PHYSFSRWOPS_openRead(const char* Path);
SDL_RWops* PHYSFSRWOPS_openWrite(const char* Path);

// Mounts every ".zbp" package in the write folder's "Data" folder (in name order, each
// searched before the previous ones). Call once after the write folder is set.
void zanborMountPackages();
// Mounts the package at the data-layer path Path at the root of the tree, searched before
// everything mounted so far. False when there is no such package or it cannot be read.
bool zanborMountPackage(const char* Path);

// Lua chunk reader (lua_Reader) over a data-layer file passed as Data: each call fills the
// buffer set by physfsReaderSetBuffer with the next 1024 bytes (fewer only at the end of the
// file) and returns it; nullptr with *Size 0 at the end or on a read failure.
const char* physfsReader(lua_State* L, void* Data, std::size_t* Size);
// Sets the 1024-byte buffer physfsReader fills; nullptr selects the library's own buffer.
void physfsReaderSetBuffer(void* Buffer);
