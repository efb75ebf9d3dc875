// Data layer: mount order, line reading, writing into the user folder, refused paths.
#include <gtest/gtest.h>
#include <physfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/variables.h"
#include "files.h"

namespace fs = std::filesystem;

namespace {

using coretest::MakeZip;
using coretest::ReadFile;
using coretest::WriteFile;

std::string ReadWholeDataFile(std::string_view Path) {
    PDataFile File = OpenDataFileForRead(Path);
    if (!File) return "<none>";
    std::string Text, Line;
    while (ReadDataLineLong(File, Line) > 0) Text += Line + "|";
    // The read that ends the loop still fills Line with the text after the last line feed. Without
    // this step a one-line file with no line feed would come back empty.
    Text += Line;
    CloseDataFile(File);
    return Text;
}

// Gives each test a temporary root with a data and a user folder. Overlay is only a path here; a
// test that wants that layer creates the folder itself. The data layer is not started until the
// test calls Init.
class DataLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char Template[] = "/tmp/zb_data_layer_XXXXXX";
        Root = mkdtemp(Template);
        Data = Root / "data";
        Overlay = Root / "overlay";
        User = Root / "user";
        fs::create_directories(Data);
        fs::create_directories(User);
        // These settings are globals that outlive a test, so they are cleared before and after
        // each one.
        OverlayPrefix.clear();
        LuaTestMode = false;
        LuaTestFile.clear();
    }
    void TearDown() override {
        // Releases the layer while its folders still exist. Tests that have already released it,
        // or never started it, come through here too, so a release without a start must do no
        // harm.
        FreeModules({modDataLayer});
        OverlayPrefix.clear();
        LuaTestMode = false;
        LuaTestFile.clear();
        fs::remove_all(Root);
    }
    // Kept out of SetUp so that a test can first place its files and set the overlay or Lua
    // globals.
    void Init() {
        DataPrefix = Data.string();
        UserPrefix = User.string();
        InitModules({modDataLayer});
    }

  public:
    // Public because the lambdas of the layer table reach these through a DataLayerTest reference,
    // which protected access from the derived test classes would not allow.
    fs::path Root, Data, Overlay, User;
};

}  // namespace

// Every layer holds "/who.txt" from the lowest up to one layer; the highest present must win,
// so each row checks one step of the search order.
TEST_F(DataLayerTest, LaterMountsOverrideEarlierOnes) {
    // Name is also the text that Place writes into who.txt, so the content read back tells which
    // layer won.
    struct TLayer {
        const char* Name;
        std::function<void(DataLayerTest&)> Place;
    };
    // The order of the rows is the expected priority, lowest first. A new layer has to go in at
    // its rank, because each round fills every row up to Top.
    const std::vector<TLayer> Layers = {
        {"data", [](DataLayerTest& T) { WriteFile(T.Data / "who.txt", "data"); }},
        {"overlay", [](DataLayerTest& T) { WriteFile(T.Overlay / "who.txt", "overlay"); }},
        {"user data", [](DataLayerTest& T) { WriteFile(T.User / "Data" / "who.txt", "user data"); }},
        {"package",
         [](DataLayerTest& T) {
             // The archive lies in the user's Data folder and holds who.txt at its own root, so it
             // competes for the same "/who.txt" and must beat the loose file beside it.
             WriteFile(T.User / "Data" / "pack.zbp", MakeZip({{"who.txt", "package"}}));
         }},
        {"user", [](DataLayerTest& T) { WriteFile(T.User / "who.txt", "user"); }},
        {"lua test", [](DataLayerTest& T) { WriteFile(T.Root / "luatest" / "who.txt", "lua test"); }},
    };
    // With Top = 2 the data, overlay and user data files all exist and "user data" must be read.
    for (std::size_t Top = 0; Top < Layers.size(); ++Top) {
        SCOPED_TRACE(Layers[Top].Name);
        // SetUp is about to point Root at a new folder and TearDown removes only the last one, so
        // the old folder has to go now.
        fs::remove_all(Root);
        SetUp();
        fs::create_directories(Overlay);
        // Set after SetUp, which clears these globals, and before Init, which starts the layer
        // with them.
        OverlayPrefix = Overlay.string();
        LuaTestMode = true;
        LuaTestFile = (Root / "luatest" / "test.lua").string();
        fs::create_directories(Root / "luatest");
        for (std::size_t Layer = 0; Layer <= Top; ++Layer) Layers[Layer].Place(*this);
        Init();
        EXPECT_EQ(ReadWholeDataFile("/who.txt"), Layers[Top].Name);
        FreeModules({modDataLayer});
    }
}

TEST_F(DataLayerTest, UserFolderAppearsUnderConfigAndLuaTestFileBecomesItsName) {
    WriteFile(User / "settings.ini", "[colors]");
    WriteFile(Root / "tests" / "case.lua", "return 1");
    // The script's folder ends at its last slash of either kind.
    for (const char* Separator : {"/", "\\"}) {
        SCOPED_TRACE(Separator);
        // Set again in each round, because Init shortens LuaTestFile to the bare file name.
        LuaTestMode = true;
        LuaTestFile = (Root / "tests").string() + Separator + "case.lua";
        Init();
        EXPECT_EQ(ReadWholeDataFile("/Config/settings.ini"), "[colors]");
        EXPECT_EQ(LuaTestFile, "case.lua");
        EXPECT_TRUE(DataFileExists("/case.lua"));
        FreeModules({modDataLayer});
    }
}

TEST_F(DataLayerTest, ListDataDirMergesAllMounts) {
    WriteFile(Data / "Maps" / "a" / "map.cfg", "x");
    WriteFile(User / "Data" / "Maps" / "b" / "map.cfg", "y");
    Init();
    char** List = ListDataDir("/Maps");
    ASSERT_NE(List, nullptr);
    std::vector<std::string> Names;
    // The list ends with a null pointer. The names are copied out before the list is freed.
    for (char** Name = List; *Name; ++Name) Names.push_back(*Name);
    FreeDataDirList(List);
    // Sorted because the test promises nothing about the order in which mounts are listed.
    std::sort(Names.begin(), Names.end());
    EXPECT_EQ(Names, (std::vector<std::string>{"a", "b"}));
}

TEST_F(DataLayerTest, ReadDataLineSplitsCutsAndReportsTheLastRead) {
    struct TCase {
        const char* Name;
        std::string Content;
        // The result is 1 for a read that returned more than zero and 0 for the last one. A file
        // that ends in a line feed therefore needs one more row entry, {"", 0}.
        std::vector<std::pair<std::string, int>> Lines;  // text and result of each read
    };
    // ReadDataLine keeps 255 of these 300 characters and drops the other 45, so the next read
    // starts at "next" and not inside the cut line.
    const std::string Long(300, 'x');
    const std::vector<TCase> Cases = {
        {"last line without line feed", "one\ntwo", {{"one", 1}, {"two", 0}}},
        {"CR LF", "one\r\ntwo\r\n", {{"one", 1}, {"two", 1}, {"", 0}}},
        {"lone CR removed", "a\rb\n", {{"ab", 1}, {"", 0}}},
        {"long line cut", Long + "\nnext", {{std::string(255, 'x'), 1}, {"next", 0}}},
        {"empty file", "", {{"", 0}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        WriteFile(Data / "lines.txt", Case.Content);
        Init();
        PDataFile File = OpenDataFileForRead("/lines.txt");
        ASSERT_NE(File, nullptr);
        for (const auto& [Text, Result] : Case.Lines) {
            // Old text in Line must be replaced even when the read finds nothing.
            std::string Line = "stale";
            EXPECT_EQ(ReadDataLine(File, Line) > 0 ? 1 : 0, Result);
            EXPECT_EQ(Line, Text);
        }
        EXPECT_TRUE(DataFileAtEnd(File));
        EXPECT_TRUE(CloseDataFile(File));
        FreeModules({modDataLayer});
    }
}

TEST_F(DataLayerTest, ReadDataLineLongKeepsTheWholeLine) {
    const std::string Long(1000, 'y');
    WriteFile(Data / "long.txt", Long + "\r\nz");
    Init();
    PDataFile File = OpenDataFileForRead("/long.txt");
    ASSERT_NE(File, nullptr);
    std::string Line;
    // All 1000 characters survive, where ReadDataLine would stop at 255, and the CR before the
    // line feed is still removed.
    EXPECT_EQ(ReadDataLineLong(File, Line), 1);
    EXPECT_EQ(Line, Long);
    EXPECT_LE(ReadDataLineLong(File, Line), 0);
    EXPECT_EQ(Line, "z");
    CloseDataFile(File);
}

TEST_F(DataLayerTest, WritesGoToTheUserFolderAndTruncate) {
    Init();
    // One call creates both levels; "/Saves" does not exist beforehand.
    ASSERT_TRUE(MakeDataDir("/Saves/Deep"));
    EXPECT_TRUE(fs::is_directory(User / "Saves" / "Deep"));

    PDataFile File = OpenDataFileForWrite("/Saves/Deep/out.txt");
    ASSERT_NE(File, nullptr);
    WriteDataLine(File, "first line");
    // WriteDataLine cuts the text to 255 bytes and then adds the line feed, while WriteDataBytes
    // adds nothing. The file is 11 + 256 + 3 = 270 bytes long.
    WriteDataLine(File, std::string(300, 'w'));
    WriteDataBytes(File, "raw", 3);
    EXPECT_TRUE(FlushDataFile(File));
    EXPECT_TRUE(CloseDataFile(File));
    EXPECT_EQ(ReadFile(User / "Saves" / "Deep" / "out.txt"), "first line\n" + std::string(255, 'w') + "\nraw");

    // Opening for writing and closing again without a write must leave the file empty.
    File = OpenDataFileForWrite("/Saves/Deep/out.txt");
    ASSERT_NE(File, nullptr);
    CloseDataFile(File);
    EXPECT_EQ(ReadFile(User / "Saves" / "Deep" / "out.txt"), "");
    // What was written is found through the tree as well.
    EXPECT_TRUE(DataFileExists("/Saves/Deep/out.txt"));
}

TEST_F(DataLayerTest, MissingFilesFailQuietly) {
    Init();
    // Capturing starts after Init, so only output from the failed calls themselves would break the
    // test.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenDataFileForRead("/nothing/here.txt"), nullptr);
    EXPECT_EQ(OpenDataRWopsForRead("/nothing/here.txt"), nullptr);
    EXPECT_FALSE(DataFileExists("/nothing"));
    std::string Buffer(8, '\0');
    EXPECT_EQ(ReadDataBytes(nullptr, Buffer.data(), Buffer.size()), 0);
    std::string Line = "x";
    EXPECT_EQ(ReadDataLine(nullptr, Line), 0);
    EXPECT_FALSE(CloseDataFile(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A module that reads a file before the data layer started (or after it stopped: a fuzzer's or
// tool's set-up, a team's binds read from "addteam") finds nothing instead of crashing.
TEST_F(DataLayerTest, NothingIsFoundWhileTheLayerIsNotStarted) {
    // SetUp has not started the layer, so this releases something that never ran. Reading, writing
    // and making folders must all fail plainly afterwards.
    FreeModules({modDataLayer});
    EXPECT_FALSE(DataFileExists("/Config/Teams/Red.zbt"));
    EXPECT_EQ(OpenDataFileForRead("/Config/settings.ini"), nullptr);
    EXPECT_EQ(OpenDataRWopsForRead("/Graphics/Bomb.png"), nullptr);
    EXPECT_EQ(OpenDataFileForWrite("/Logs/game0.log"), nullptr);
    EXPECT_FALSE(MakeDataDir("/Logs"));
}

// Paths that would leave the mounted folders never reach the operating system.
TEST_F(DataLayerTest, PathsThatLeaveTheTreeAreRefused) {
    // Lies right beside the data and user folders, so following a single ".." from either root
    // would reach it.
    WriteFile(Root / "secret.txt", "secret");
    WriteFile(Data / "ok.txt", "ok");
    Init();
    // The length 8 keeps the zero byte after "/ok.txt" and leaves out the "x". Treated as a C
    // string, that path would name the existing ok.txt.
    const std::vector<std::string> Refused = {
        "/../secret.txt",   "../secret.txt", "/Maps/../../secret.txt",     "/./ok.txt",
        "\\..\\secret.txt", "C:/secret.txt", std::string("/ok.txt\0x", 8), "/" + std::string(300, 'a'),
    };
    for (const std::string& Path : Refused) {
        SCOPED_TRACE(Path);
        EXPECT_FALSE(IsValidDataPath(Path));
        EXPECT_EQ(OpenDataFileForRead(Path), nullptr);
        EXPECT_EQ(OpenDataFileForWrite(Path), nullptr);
        EXPECT_FALSE(MakeDataDir(Path));
        EXPECT_FALSE(DataFileExists(Path));
    }
    EXPECT_FALSE(fs::exists(Root / "a"));
    // The loop also tried to open this path for writing, which would have emptied the file.
    EXPECT_EQ(ReadFile(Root / "secret.txt"), "secret");
    // Doubled slashes, as in the script loader's "//" prefix, stay inside the tree.
    for (const char* Path : {"/ok.txt", "ok.txt", "//ok.txt"}) {
        SCOPED_TRACE(Path);
        EXPECT_TRUE(IsValidDataPath(Path));
        EXPECT_EQ(ReadWholeDataFile(Path), "ok");
    }
}

// Stricter than IsValidDataPath, which accepts "/ok.txt": a name may hold inner slashes, as in
// "Maps/Bath", but must not start with one.
TEST(DataNameTest, NamesFromOutsideMustStayInside) {
    struct TCase {
        std::string Name;
        bool Safe;
    };
    const std::vector<TCase> Cases = {
        {"Nature", true},
        {"Maps/Bath", true},
        {"Snow Land 2", true},
        {"..", false},
        {"../Nature", false},
        {"Themes/../../etc", false},
        {"/etc/passwd", false},
        {"\\Windows", false},
        {"C:\\Windows", false},
        {"c:theme", false},
        {std::string("Na\0ture", 7), false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(IsSafeDataName(Case.Name), Case.Safe);
    }
}
