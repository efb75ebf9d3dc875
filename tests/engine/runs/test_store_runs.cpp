// Whole runs of the graphics store against a copy of the generated data set with files removed
// or replaced: which images a headless and a windowed game load, what a missing required or
// optional image does, the image digest, the fonts and the team flag. Windowed runs use a private
// Xvfb server; without one they are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "png_writer.h"
#include "process.h"
#include "record_writer.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zbtest::RecordWriter;

bool DataReady() {
    return zbtest::DataHas({"misc/keys.csv", "Graphics/Bomb.png"});
}

// An RGBA image, pixels as 0xAABBGGRR, rows top to bottom.
std::string EncodePng(int W, int H, const std::vector<uint32_t>& Pixels) {
    std::string Bytes;
    for (const uint32_t P : Pixels)
        for (int Shift = 0; Shift < 32; Shift += 8) Bytes += static_cast<char>((P >> Shift) & 0xFF);
    return zbtest::MakePng(static_cast<uint32_t>(W), static_cast<uint32_t>(H), 4, Bytes);
}

// ---- A copy of the data set whose files are hard links to the generated ones (copies where
// links cannot be made). Removing or replacing a file never touches the generated data.
class DataCopy {
  public:
    DataCopy() : Root_(Dir_.path() + "/data") {
        for (const auto& Entry : fs::recursive_directory_iterator(ZB_TEST_DATA_DIR)) {
            const fs::path To = fs::path(Root_) / fs::relative(Entry.path(), ZB_TEST_DATA_DIR);
            if (Entry.is_directory()) {
                fs::create_directories(To);
                continue;
            }
            std::error_code Ec;
            fs::create_hard_link(Entry.path(), To, Ec);
            if (Ec) fs::copy_file(Entry.path(), To);
        }
    }
    const std::string& Root() const { return Root_; }
    void Remove(const std::string& Rel) { ASSERT_TRUE(fs::remove(fs::path(Root_) / Rel)) << Rel; }
    // A new file in place of the old one, so the generated file behind the link stays as it is.
    void Replace(const std::string& Rel, const std::string& Bytes) {
        fs::remove(fs::path(Root_) / Rel);
        std::ofstream(fs::path(Root_) / Rel, std::ios::binary) << Bytes;
    }

  private:
    zbtest::TempDir Dir_;
    std::string Root_;
};

// ---- One Xvfb server for the windowed runs of this binary.
class XServer {
  public:
    static zbtest::XServer& Get() {
        static zbtest::XServer Server(3600s, 7);
        return Server;
    }
};

// The sprite images a headless game loads: the rows loaded in every mode.
const std::set<std::string> AlwaysLoaded = {"AmmoMenu/Slot",
                                            "AmmoMenu/Ammos_base",
                                            "AmmoMenu/Ammos_bw_base",
                                            "AmmoMenu/Corners",
                                            "amGirder",
                                            "hhMask",
                                            "AmmoMenu/TurnsLeft",
                                            "Hedgehog/SpeechCorner",
                                            "Hedgehog/SpeechEdge",
                                            "Hedgehog/SpeechTail",
                                            "Hedgehog/ThoughtCorner",
                                            "Hedgehog/ThoughtEdge",
                                            "Hedgehog/ThoughtTail",
                                            "Hedgehog/ShoutCorner",
                                            "Hedgehog/ShoutEdge",
                                            "Hedgehog/ShoutTail",
                                            "TargetBee",
                                            "Snow",
                                            "botlevels",
                                            "icetexture",
                                            "amRubber",
                                            "custom1",
                                            "custom2",
                                            "custom3",
                                            "custom4",
                                            "custom5",
                                            "custom6",
                                            "custom7",
                                            "custom8",
                                            "FrozenAirMine"};

// Images loaded from /Graphics with a sprite's flags (the sprite loader passes 0x1 and the colour
// key, so bits 0x1 and 0x4 are set), by their name under /Graphics.
std::set<std::string> SpriteImagesLoaded(const std::string& Console) {
    // A theme's own image stands for the shared one of the same name.
    static const std::regex Line(R"(^Loading /(?:Graphics|Themes/[^/]+)/(.+)\.png \[flags: (\d+)\] ok \(\d+x\d+\).*$)");
    std::set<std::string> Names;
    for (const std::string& L : zbtest::SplitLines(Console)) {
        std::smatch M;
        if (!std::regex_match(L, M, Line)) continue;
        if ((std::stoi(M[2]) & 0x5) == 0x5) Names.insert(M[1]);
    }
    return Names;
}

// Every " [AD: n]" tag in order.
std::vector<std::string> AlphaDigests(const std::string& Console) {
    std::vector<std::string> Tags;
    static const std::regex Tag(R"(\[AD: (\d+)\]$)");
    for (const std::string& L : zbtest::SplitLines(Console)) {
        std::smatch M;
        if (std::regex_search(L, M, Tag)) Tags.push_back(L);
    }
    return Tags;
}

bool HasLine(const std::string& Text, const std::string& Line) {
    const auto Lines = zbtest::SplitLines(Text);
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

class StoreRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no sprite images yet";
    }

    static RecordWriter Demo() {
        RecordWriter R = zbtest::TwoHogDemo();
        R.Move(100, "L").Move(200, "+");
        return R;
    }

    // Replays the demo with the data copy, headless or in a window on the private X server.
    zbtest::ProcessResult Replay(const DataCopy& Data, bool Windowed, const RecordWriter& Record = Demo()) {
        const std::string File = User.path() + "/game.zbd";
        EXPECT_TRUE(Record.WriteTo(File));
        zbtest::ProcessOptions O;
        O.args = {ZB_ENGINE_BINARY, "--prefix", Data.Root(), "--user-prefix", User.path()};
        if (!Windowed) O.args.push_back("--stats-only");
        O.args.push_back(File);
        O.env = {{"SDL_AUDIODRIVER", "dummy"}};
        // The display and bus libraries keep allocations to the end of the process; a leak
        // check of a sanitizer build would blame them on the engine, so windowed runs go
        // without it (the store's own frees are checked in the unit tests).
        if (Windowed)
            O.env.insert(O.env.end(), {{"SDL_VIDEODRIVER", "x11"},
                                       {"DISPLAY", XServer::Get().Display()},
                                       {"ASAN_OPTIONS", "detect_leaks=0"}});
        else
            O.env.push_back({"SDL_VIDEODRIVER", "dummy"});
        O.timeout = 120s;
        return zbtest::RunProcess(O);
    }

    static bool NeedWindow() { return XServer::Get().Ready(); }

    zbtest::TempDir User;
};

TEST_F(StoreRun, HeadlessGameLoadsExactlyTheImagesEveryModeNeeds) {
    DataCopy Data;
    const auto Result = Replay(Data, false);
    ASSERT_EQ(Result.exitCode, 0) << Result.err;
    // The two ammo icon sheets bring their overlays with them.
    std::set<std::string> Expected = AlwaysLoaded;
    Expected.insert({"AmmoMenu/Ammos", "AmmoMenu/Ammos_bw"});
    EXPECT_EQ(SpriteImagesLoaded(Result.err), Expected) << Result.err;
    EXPECT_EQ(Result.err.find("Loading /Fonts/"), std::string::npos) << "a headless run opens no font";
}

TEST_F(StoreRun, AlphaDigestFollowsTheCollisionImages) {
    // Two girder images that differ in one alpha byte, each a single frame of the girder size.
    std::vector<uint32_t> Pixels(160 * 160, 0);
    for (int y = 72; y < 88; ++y)
        for (int x = 40; x < 120; ++x) Pixels[static_cast<size_t>(y * 160 + x)] = 0xFF808080u;
    const std::string Girder = EncodePng(160, 160, Pixels);
    Pixels[80 * 160 + 60] = 0xFE808080u;
    const std::string Changed = EncodePng(160, 160, Pixels);

    DataCopy First, Second, Third;
    First.Replace("Graphics/amGirder.png", Girder);
    Second.Replace("Graphics/amGirder.png", Girder);
    Third.Replace("Graphics/amGirder.png", Changed);
    const auto A = Replay(First, false), B = Replay(Second, false), C = Replay(Third, false);
    ASSERT_EQ(A.exitCode, 0) << A.err;
    ASSERT_EQ(C.exitCode, 0) << C.err;
    const auto DigestsA = AlphaDigests(A.err), DigestsB = AlphaDigests(B.err), DigestsC = AlphaDigests(C.err);
    static const std::regex GirderRow(R"(Loading /Graphics/amGirder\.png \[flags: 23\] ok \(160x160\) \[AD: \d+\])");
    EXPECT_TRUE(std::any_of(DigestsA.begin(), DigestsA.end(), [](const std::string& L) {
        return std::regex_match(L, GirderRow);
    })) << A.err;
    EXPECT_EQ(DigestsA, DigestsB) << "the same files give the same digests";
    ASSERT_EQ(DigestsA.size(), DigestsC.size());
    size_t Girders = 0, FirstDiff = DigestsA.size();
    for (size_t i = 0; i < DigestsA.size(); ++i) {
        if (DigestsA[i].find("/amGirder.png") != std::string::npos) Girders = i;
        if (DigestsA[i] != DigestsC[i] && FirstDiff == DigestsA.size()) FirstDiff = i;
    }
    EXPECT_EQ(FirstDiff, Girders) << "the changed alpha shows from the girder's row on";
    EXPECT_NE(DigestsA.back(), DigestsC.back());
}

TEST_F(StoreRun, WindowedGameLoadsEverySpriteAndFreesItsTextures) {
    if (!NeedWindow()) GTEST_SKIP() << "no Xvfb";
    DataCopy Data;
    const auto Result = Replay(Data, true);
    ASSERT_EQ(Result.exitCode, 0) << Result.err;
    EXPECT_TRUE(HasLine(Result.err, "Loading /Graphics/Bomb.png [flags: 7] ok (8x8)")) << Result.err;
    const std::vector<std::string> Fonts = {
        "Loading /Fonts/DejaVuSans-Bold.ttf (12pt)... ok", "Loading /Fonts/DejaVuSans-Bold.ttf (24pt)... ok",
        "Loading /Fonts/DejaVuSans-Bold.ttf (10pt)... ok", "Loading /Fonts/wqy-zenhei.ttc (12pt)... ok",
        "Loading /Fonts/wqy-zenhei.ttc (24pt)... ok",      "Loading /Fonts/wqy-zenhei.ttc (10pt)... ok"};
    size_t At = 0;
    for (const std::string& F : Fonts) {
        const size_t Found = Result.err.find(F, At);
        EXPECT_NE(Found, std::string::npos) << F << "\n" << Result.err;
        if (Found != std::string::npos) At = Found;
    }
    EXPECT_GT(SpriteImagesLoaded(Result.err).size(), 150u);
    // The images that shape the game are read the same way headless, so both modes agree.
    const auto Headless = Replay(Data, false);
    ASSERT_EQ(Headless.exitCode, 0) << Headless.err;
    EXPECT_EQ(AlphaDigests(Result.err), AlphaDigests(Headless.err));
    EXPECT_FALSE(AlphaDigests(Result.err).empty());
    EXPECT_EQ(Result.err.find("Texture not freed"), std::string::npos) << Result.err;
    for (const std::string& L : zbtest::SplitLines(Result.err)) {
        if (L.size() > 7 && L.compare(L.size() - 7, 7, " failed") == 0) {
            EXPECT_NE(L.find("/Themes/Nature/"), std::string::npos)
                << "only a theme's own images may be missing: " << L;
        }
    }
}

// What a missing file does: which line names it, and whether the run ends (exit code) or goes on.
struct TMissingCase {
    const char* Name;
    const char* File;
    const char* Line;
    int ExitCode;
};

class MissingImageRun : public StoreRun, public ::testing::WithParamInterface<TMissingCase> {};

TEST_P(MissingImageRun, ReportsTheFileAndEndsOnlyWhenItIsRequired) {
    if (!NeedWindow()) GTEST_SKIP() << "no Xvfb";
    DataCopy Data;
    Data.Remove(GetParam().File);
    const auto Result = Replay(Data, true);
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, GetParam().ExitCode) << Result.err;
    EXPECT_NE(Result.err.find(GetParam().Line), std::string::npos) << Result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingImageRun,
    ::testing::Values(TMissingCase{"RequiredSprite", "Graphics/Bomb.png",
                                   "Loading /Graphics/Bomb.png [flags: 7] failed\n", 54},
                      TMissingCase{"OptionalThemeSky", "Themes/Nature/horizont.png",
                                   "Loading /Themes/Nature/horizont.png [flags: 5] failed\n", 0},
                      TMissingCase{"ThemeCloudsFallBack", "Themes/Nature/Clouds.png",
                                   "Loading /Graphics/Clouds.png [flags: 7] ok (256x512)\n", 0},
                      TMissingCase{"SecondFont", "Fonts/wqy-zenhei.ttc",
                                   "Loading /Fonts/wqy-zenhei.ttc (12pt)... TTF_OpenFontRW", 54},
                      TMissingCase{"DefaultFlag", "Graphics/Flags/zanbor.png",
                                   "Failed to load flag \"zanbor\" as well as the default flag", 54},
                      TMissingCase{"DefaultGrave", "Graphics/Graves/Statue.png",
                                   "Loading /Graphics/Graves/Statue.png [flags: 6] failed", 54}),
    [](const ::testing::TestParamInfo<TMissingCase>& Info) { return std::string(Info.param.Name); });

TEST_F(StoreRun, MissingRequiredSpriteWithFrontEndEndsWithLinkCode) {
    if (!NeedWindow()) GTEST_SKIP() << "no Xvfb";
    DataCopy Data;
    Data.Remove("Graphics/Bomb.png");
    // The front end starts the engine through a script that points it at the private X server.
    const std::string Script = User.path() + "/engine.sh";
    std::ofstream(Script) << "#!/bin/sh\nexport ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 DISPLAY="
                          << XServer::Get().Display() << "\nexec '" << ZB_ENGINE_BINARY << "' \"$@\"\n";
    fs::permissions(Script, fs::perms::owner_all);
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(Front.Listening());
    ASSERT_TRUE(Front.Start(Script, {"--prefix", Data.Root(), "--user-prefix", User.path()}, 120s));
    ASSERT_TRUE(Front.Accept());
    ASSERT_TRUE(Front.Handshake({"seed 42", "theme Nature", "addteam p1 4294901764 Red"}));
    const auto Result = Front.Finish();
    ASSERT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 52) << Result.err;
    EXPECT_NE(Result.err.find("Loading /Graphics/Bomb.png [flags: 7] failed\n"), std::string::npos) << Result.err;
}

}  // namespace
