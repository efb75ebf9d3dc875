// See engine_data_folder.h.
#include "engine_data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/variables.h"

namespace {

// Gives the process two scratch directories, points the engine's path prefixes at them and writes
// inputs there. The first MakeFuzzFolders call fills both paths, which WriteFuzzFile and the exit
// handler then use, so it has to come before any write.
std::string DataFolder, UserFolder;

// The error_code overloads keep a failed removal from throwing out of the exit handler, which
// would terminate the process.
void RemoveFolders() {
    std::error_code Ignored;
    std::filesystem::remove_all(DataFolder, Ignored);
    std::filesystem::remove_all(UserFolder, Ignored);
}

std::string MakeFolder(const std::string& Base, const char* Kind) {
    std::string Path = Base + "/zb_fuzz_" + Kind + "_XXXXXX";
    // mkdtemp replaces the six X in place, so Path holds the real directory name afterwards.
    if (mkdtemp(Path.data()) == nullptr) __builtin_trap();
    return Path;
}

void MakeSubfolders(const std::string& Root, std::initializer_list<std::string_view> Subfolders) {
    for (std::string_view Sub : Subfolders)
        if (!Sub.empty()) std::filesystem::create_directories(Root + "/" + std::string(Sub));
}

}  // namespace

void MakeFuzzFolders(std::initializer_list<std::string_view> DataSubfolders,
                     std::initializer_list<std::string_view> UserSubfolders) {
    if (!DataFolder.empty()) {
        DataPrefix = DataFolder;
        UserPrefix = UserFolder;
        return;
    }
    const std::string Base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    DataFolder = MakeFolder(Base, "data");
    UserFolder = MakeFolder(Base, "user");
    std::atexit(RemoveFolders);
    MakeSubfolders(DataFolder, DataSubfolders);
    MakeSubfolders(UserFolder, UserSubfolders);
    DataPrefix = DataFolder;
    UserPrefix = UserFolder;
}

int LowestFreeDescriptor() {
    // A new descriptor is always the lowest free one.
    const int Probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (Probe >= 0) close(Probe);
    return Probe;
}

void WriteFuzzFile(bool InUserFolder, std::string_view Path, std::string_view Bytes) {
    // The parent folder must already exist, as fopen creates none; "wb" drops whatever an earlier
    // input left in the file.
    const std::string Full = (InUserFolder ? UserFolder : DataFolder) + "/" + std::string(Path);
    FILE* F = std::fopen(Full.c_str(), "wb");
    if (F == nullptr) __builtin_trap();
    if (!Bytes.empty() && std::fwrite(Bytes.data(), 1, Bytes.size(), F) != Bytes.size()) __builtin_trap();
    std::fclose(F);
}
