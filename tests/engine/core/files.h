// Helpers shared by the core tests for the files the engine reads and writes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/variables.h"

namespace coretest {

// Empty "data" and "user" folders under the temporary folder, named after Name and this
// process, mounted through the data layer; returns the folder that holds them.
inline std::filesystem::path MountTempFolders(const std::string& Name) {
    const std::filesystem::path Root = std::filesystem::temp_directory_path() / (Name + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(Root / "data");
    std::filesystem::create_directories(Root / "user");
    DataPrefix = (Root / "data").string();
    UserPrefix = (Root / "user").string();
    InitModules({modDataLayer});
    return Root;
}

// Frees the data layer and removes what MountTempFolders made.
inline void UnmountTempFolders(const std::filesystem::path& Root) {
    FreeModules({modDataLayer});
    std::filesystem::remove_all(Root);
}

inline void WriteFile(const std::filesystem::path& Path, const std::string& Content) {
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Content;
}

inline std::string ReadFile(const std::filesystem::path& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

// Lines without their line feeds; a last line without one is kept.
inline std::vector<std::string> SplitLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find('\n', Start)) != std::string::npos; Start = End + 1)
        Lines.push_back(Text.substr(Start, End - Start));
    if (Start < Text.size()) Lines.push_back(Text.substr(Start));
    return Lines;
}

// A zip archive with stored entries, enough for a package.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& Entries) {
    auto Crc32 = [](const std::string& Bytes) {
        uint32_t Crc = 0xFFFFFFFFu;
        for (unsigned char Byte : Bytes) {
            Crc ^= Byte;
            for (int Bit = 0; Bit < 8; ++Bit) Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
        }
        return ~Crc;
    };
    auto Put = [](std::string& Out, uint32_t Value, int Bytes) {
        for (int I = 0; I < Bytes; ++I) Out += char((Value >> (8 * I)) & 0xFF);
    };
    std::string Body, Directory;
    for (const auto& [Name, Content] : Entries) {
        const uint32_t Offset = static_cast<uint32_t>(Body.size());
        const uint32_t Crc = Crc32(Content);
        const uint32_t Size = static_cast<uint32_t>(Content.size());
        const uint32_t NameSize = static_cast<uint32_t>(Name.size());
        Put(Body, 0x04034b50, 4);
        Put(Body, 10, 2), Put(Body, 0, 2), Put(Body, 0, 2), Put(Body, 0, 4);
        Put(Body, Crc, 4), Put(Body, Size, 4), Put(Body, Size, 4), Put(Body, NameSize, 2), Put(Body, 0, 2);
        Body += Name + Content;
        Put(Directory, 0x02014b50, 4);
        Put(Directory, 20, 2), Put(Directory, 10, 2), Put(Directory, 0, 2), Put(Directory, 0, 2);
        Put(Directory, 0, 4), Put(Directory, Crc, 4), Put(Directory, Size, 4), Put(Directory, Size, 4);
        Put(Directory, NameSize, 2), Put(Directory, 0, 2), Put(Directory, 0, 2), Put(Directory, 0, 2);
        Put(Directory, 0, 2), Put(Directory, 0, 4), Put(Directory, Offset, 4);
        Directory += Name;
    }
    std::string Zip = Body + Directory;
    const uint32_t Count = static_cast<uint32_t>(Entries.size());
    Put(Zip, 0x06054b50, 4), Put(Zip, 0, 2), Put(Zip, 0, 2), Put(Zip, Count, 2), Put(Zip, Count, 2);
    Put(Zip, static_cast<uint32_t>(Directory.size()), 4), Put(Zip, static_cast<uint32_t>(Body.size()), 4);
    Put(Zip, 0, 2);
    return Zip;
}

}  // namespace coretest
