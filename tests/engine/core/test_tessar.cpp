// libtessar: SDL streams over data-layer files, package mounting, the Lua chunk reader.
#include <SDL.h>
#include <gtest/gtest.h>
#include <physfs.h>
#include <tessar.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"

namespace fs = std::filesystem;

namespace {

using coretest::MakeZip;
using coretest::ReadFile;
using coretest::WriteFile;

std::string ReadTreeFile(const char* Path) {
    PHYSFS_File* File = PHYSFS_openRead(Path);
    if (!File) return "<none>";
    std::string Text(static_cast<std::size_t>(PHYSFS_fileLength(File)), '\0');
    PHYSFS_readBytes(File, Text.data(), Text.size());
    PHYSFS_close(File);
    return Text;
}

// A tree of one read folder and one write folder, straight through PhysicsFS.
class TessarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array and not a string literal.
        char Template[] = "/tmp/zb_tessar_XXXXXX";
        Root = mkdtemp(Template);
        Data = Root / "data";
        User = Root / "user";
        fs::create_directories(Data);
        fs::create_directories(User);
    }
    void TearDown() override {
        // ReaderFillsWholeBlocks hands the reader an array on its own stack. Clearing the pointer
        // here keeps it from outliving that test.
        physfsReaderSetBuffer(nullptr);
        if (PHYSFS_isInit()) PHYSFS_deinit();
        fs::remove_all(Root);
    }
    // Called by each test itself, after its first files are written. Only Data joins the search
    // path; User is just the write folder, so a file placed there is not readable through the tree
    // unless something mounts it. A failed ASSERT here leaves this helper, not the calling test.
    void Mount() {
        ASSERT_NE(PHYSFS_init(nullptr), 0);
        ASSERT_NE(PHYSFS_mount(Data.c_str(), "/", 1), 0);
        ASSERT_NE(PHYSFS_setWriteDir(User.c_str()), 0);
    }
    fs::path Root, Data, User;
};

}  // namespace

TEST_F(TessarTest, ReadStreamSizesSeeksAndReads) {
    WriteFile(Data / "bytes.bin", "0123456789");
    Mount();
    SDL_RWops* Stream = PHYSFSRWOPS_openRead("/bytes.bin");
    ASSERT_NE(Stream, nullptr);
    EXPECT_EQ(SDL_RWsize(Stream), 10);
    char Buffer[16] = {};
    // The result counts items, not bytes: one item of 4 bytes gives 1, and the position moves to
    // 4. The relative seek by 2 below therefore lands on 6.
    EXPECT_EQ(SDL_RWread(Stream, Buffer, 4, 1), 1u);
    EXPECT_EQ(std::string(Buffer, 4), "0123");
    EXPECT_EQ(SDL_RWseek(Stream, 2, RW_SEEK_CUR), 6);
    // Sixteen one-byte items are asked for, but from position 6 of 10 only four remain.
    EXPECT_EQ(SDL_RWread(Stream, Buffer, 1, 16), 4u);
    EXPECT_EQ(std::string(Buffer, 4), "6789");
    EXPECT_EQ(SDL_RWseek(Stream, -3, RW_SEEK_END), 7);
    EXPECT_EQ(SDL_RWtell(Stream), 7);
    // Whole items only: 3 bytes left make one item of 2.
    EXPECT_EQ(SDL_RWread(Stream, Buffer, 2, 4), 1u);
    EXPECT_LT(SDL_RWseek(Stream, -1, RW_SEEK_SET), 0);
    EXPECT_EQ(SDL_RWclose(Stream), 0);
}

TEST_F(TessarTest, WriteStreamCreatesTheFileInTheWriteFolder) {
    Mount();
    SDL_RWops* Stream = PHYSFSRWOPS_openWrite("/shot.bin");
    ASSERT_NE(Stream, nullptr);
    // Two items of 3 bytes each give 2, not the 6 bytes written.
    EXPECT_EQ(SDL_RWwrite(Stream, "abcdef", 3, 2), 2u);
    EXPECT_EQ(SDL_RWclose(Stream), 0);
    EXPECT_EQ(ReadFile(User / "shot.bin"), "abcdef");
}

TEST_F(TessarTest, StreamsOnMissingOrRefusedPathsAreNone) {
    WriteFile(Root / "outside.txt", "x");
    Mount();
    // outside.txt really exists one level above the data folder, so the second path must fail
    // because ".." is refused, not because the file is absent.
    for (const char* Path : {"/missing.png", "/../outside.txt", "C:\\outside.txt"}) {
        SCOPED_TRACE(Path);
        EXPECT_EQ(PHYSFSRWOPS_openRead(Path), nullptr);
    }
    EXPECT_EQ(PHYSFSRWOPS_openRead(nullptr), nullptr);
    EXPECT_EQ(PHYSFSRWOPS_openWrite("/../escaped.txt"), nullptr);
    EXPECT_FALSE(fs::exists(Root / "escaped.txt"));
}

// The reader hands out whole 1024-byte blocks in file order, a short last one, then nothing.
TEST_F(TessarTest, ReaderFillsWholeBlocks) {
    std::string Content;
    // 1024 is not a multiple of 26, so each block starts at a different letter and a repeated or
    // swapped block would show up in Joined.
    for (int I = 0; I < 2500; ++I) Content += static_cast<char>('a' + I % 26);
    WriteFile(Data / "script.lua", Content);
    Mount();
    PHYSFS_File* File = PHYSFS_openRead("/script.lua");
    ASSERT_NE(File, nullptr);
    // A tiny library buffer makes PhysicsFS hand out short reads unless the reader insists.
    PHYSFS_setBuffer(File, 100);
    char Buffer[PhysfsReaderBlockSize];
    physfsReaderSetBuffer(Buffer);
    std::vector<std::size_t> Sizes;
    std::string Joined;
    std::size_t Size = 0;
    // Each call refills the same buffer, so the block has to be copied out before the next one is
    // requested.
    while (const char* Block = physfsReader(nullptr, File, &Size)) {
        EXPECT_EQ(Block, Buffer);
        Sizes.push_back(Size);
        Joined.append(Block, Size);
    }
    EXPECT_EQ(Size, 0u);
    EXPECT_EQ(Sizes, (std::vector<std::size_t>{1024, 1024, 452}));
    EXPECT_EQ(Joined, Content);
    PHYSFS_close(File);
}

TEST_F(TessarTest, ReaderLoadsALuaChunk) {
    // More than 3000 bytes need at least three 1024-byte blocks. The only return statement is at
    // the very end, so the result 42 proves that the last block reached Lua as well.
    std::string Script = "-- padding\n";
    while (Script.size() < 3000) Script += "local unused = 'filler text that spans blocks'\n";
    Script += "return 6 * 7\n";
    WriteFile(Data / "answer.lua", Script);
    Mount();
    PHYSFS_File* File = PHYSFS_openRead("/answer.lua");
    ASSERT_NE(File, nullptr);
    // With no caller's buffer set, the reader still has to supply storage for its blocks.
    physfsReaderSetBuffer(nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_EQ(lua_load(L, physfsReader, File, "//answer.lua"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 42);
    lua_close(L);
    PHYSFS_close(File);
    // The size starts at 7 so that the 0 expected below can only come from the reader writing it,
    // even without a file.
    std::size_t Size = 7;
    EXPECT_EQ(physfsReader(nullptr, nullptr, &Size), nullptr);
    EXPECT_EQ(Size, 0u);
}

TEST_F(TessarTest, PackagesInTheUserDataFolderAreMountedInNameOrder) {
    WriteFile(User / "Data" / "a.zbp", MakeZip({{"Maps/Pkg/map.cfg", "from a"}, {"only_a.txt", "a"}}));
    WriteFile(User / "Data" / "b.zbp", MakeZip({{"Maps/Pkg/map.cfg", "from b"}}));
    WriteFile(User / "Data" / "notes.txt", "not a package");
    Mount();
    zanborMountPackages();
    // Both packages hold this path. The later name wins, while files found only in the earlier
    // package stay visible.
    EXPECT_EQ(ReadTreeFile("/Maps/Pkg/map.cfg"), "from b");
    EXPECT_EQ(ReadTreeFile("/only_a.txt"), "a");
    EXPECT_EQ(ReadTreeFile("/notes.txt"), "<none>");
}

TEST_F(TessarTest, ScriptPackageIsMountedFromTheTree) {
    WriteFile(Data / "Scripts" / "Mission.zbp", MakeZip({{"Graphics/mission.txt", "inside"}}));
    // A package that itself lives inside a package is mounted through its handle.
    WriteFile(Data / "outer.zip", MakeZip({{"Scripts/Nested.zbp", MakeZip({{"nested.txt", "deep"}})}}));
    Mount();
    ASSERT_NE(PHYSFS_mount((Data / "outer.zip").c_str(), "/", 1), 0);

    // The leading slash is optional: this call has one and the nested package below is named
    // without it.
    EXPECT_TRUE(zanborMountPackage("/Scripts/Mission.zbp"));
    EXPECT_EQ(ReadTreeFile("/Graphics/mission.txt"), "inside");
    EXPECT_TRUE(zanborMountPackage("Scripts/Nested.zbp"));
    EXPECT_EQ(ReadTreeFile("/nested.txt"), "deep");

    // The package is valid and present beside the data folder, so mounting it through ".." must
    // fail on the path alone. The last check confirms that nothing from it entered the tree.
    WriteFile(Root / "escape.zbp", MakeZip({{"escaped.txt", "no"}}));
    for (const char* Path : {"/Scripts/Missing.zbp", "/../escape.zbp", "", "C:/escape.zbp"}) {
        SCOPED_TRACE(Path);
        EXPECT_FALSE(zanborMountPackage(Path));
    }
    EXPECT_FALSE(zanborMountPackage(nullptr));
    EXPECT_EQ(ReadTreeFile("/escaped.txt"), "<none>");
}
