// Whole runs of land generation: previews for every generator (the unframed picture and the
// hedgehog limit byte), the template choice in a game, the land digest that peers compare, and
// the fatal ends of a bad generator, a digest mismatch and a map image that is not 32-bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "png_writer.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zbtest::FakeFrontEnd;
using zbtest::StampedText;

constexpr size_t PreviewBytes = 32768;

bool DataReady() {
    return zbtest::DataHas({"Themes/Nature/theme.cfg", "Maps/Islands/map.png", "Locale/en.txt"});
}

bool HasLine(const std::string& Text, const std::string& Line) {
    const auto Lines = zbtest::SplitLines(Text);
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

class PreviewRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no theme, maps or locale yet";
        ASSERT_TRUE(Front.Listening());
    }

    // A preview run: the configuration commands, then "!"; the engine sends nothing first.
    void StartPreview(const std::vector<std::string>& Commands) {
        ASSERT_TRUE(Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--landpreview"}));
        ASSERT_TRUE(Front.Accept());
        for (const std::string& Cmd : Commands) ASSERT_TRUE(Front.SendCommand(Cmd));
        ASSERT_TRUE(Front.Send("!"));
    }

    // A game run without a window; the handshake sends the commands. Girders are off: these
    // runs are about the land's shape and digest.
    static std::vector<std::string> WithoutGirders(std::vector<std::string> Commands) {
        Commands.insert(Commands.begin(), "gmflags 131072");
        return Commands;
    }
    void StartGame(const std::vector<std::string>& Commands) {
        ASSERT_TRUE(Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}));
        ASSERT_TRUE(Front.Accept());
        ASSERT_TRUE(Front.Handshake(WithoutGirders(Commands)));
    }

    // The land digest message of a game ("M", image digest, "|", land digest), then a halt.
    std::string GameDigest(const std::vector<std::string>& Commands) {
        StartGame(Commands);
        const auto M = Front.WaitFor([](const std::string& P) { return !P.empty() && P[0] == 'M'; }, 60s);
        Front.SendCommand("halt");
        Result = Front.Finish();
        return M ? *M : std::string("<no digest>");
    }

    std::string FatalText() {
        const auto E = Front.WaitFor([](const std::string& M) { return !M.empty() && M[0] == 'E'; }, 60s);
        return E ? StampedText(*E).substr(1) : std::string("<no E message>");
    }

    zbtest::TempDir User;
    FakeFrontEnd Front;
    zbtest::ProcessResult Result;
};

struct TPreviewCase {
    const char* Name;
    std::vector<std::string> Commands;
    uint8_t HogLimit;
    bool HasLand;
};

void PrintTo(const TPreviewCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class PreviewPerGenerator : public PreviewRun, public ::testing::WithParamInterface<TPreviewCase> {};

TEST_P(PreviewPerGenerator, SendsThePictureThenTheHogLimitAndNothingElse) {
    const TPreviewCase& C = GetParam();
    std::vector<std::string> Commands = {"seed preview-seed"};
    Commands.insert(Commands.end(), C.Commands.begin(), C.Commands.end());
    StartPreview(Commands);
    const auto Bytes = Front.ReadRaw(PreviewBytes + 1, 60s);
    ASSERT_TRUE(Bytes) << "no preview";
    EXPECT_FALSE(Front.ReadRaw(1, 10s)) << "bytes after the hog limit";
    Result = Front.Finish();
    EXPECT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 0) << Result.err;

    EXPECT_EQ(static_cast<uint8_t>((*Bytes)[PreviewBytes]), C.HogLimit);
    const auto Land = std::count_if(Bytes->begin(), Bytes->begin() + PreviewBytes, [](char B) { return B != 0; });
    EXPECT_EQ(Land > 0, C.HasLand) << Land << " cells with land";
    for (const char* Line : {"Generating preview...", "Sending preview...", "Preview sent, disconnect"})
        EXPECT_TRUE(HasLine(Result.err, Line)) << Line << "\n" << Result.err;
    std::string Log;
    ASSERT_TRUE(zbtest::ReadWholeFile((fs::path(User.path()) / "Logs" / "preview0.log").string(), Log));
    EXPECT_NE(Log.find("Preview sent, disconnect"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Generators, PreviewPerGenerator,
    ::testing::Values(
        // The small templates of filter 1 all allow 8 hedgehogs; the large ones of filter 3, 36.
        TPreviewCase{"TemplatesSmall", {"mapgen 0", "template_filter 1"}, 8, true},
        TPreviewCase{"TemplatesLarge", {"mapgen 0", "template_filter 3"}, 36, true},
        TPreviewCase{"Maze", {"mapgen 1", "maze_size 2"}, 32, true},
        // Perlin, flat style: feature size + 11, odd values lowered, at most 24.
        TPreviewCase{"PerlinFs5", {"mapgen 2", "template_filter 0", "feature_size 5"}, 16, true},
        TPreviewCase{"PerlinFs12", {"mapgen 2", "template_filter 0", "feature_size 12"}, 22, true},
        // Drawn maps: the limit follows the feature size, even though a preview draws the smallest.
        TPreviewCase{"DrawnFs3", {"mapgen 3", "feature_size 3"}, 10, false},
        TPreviewCase{"DrawnFs8", {"mapgen 3", "feature_size 8"}, 24, false},
        TPreviewCase{"DrawnFs12", {"mapgen 3", "feature_size 12"}, 64, false},
        // The forts silhouette sets no limit of its own.
        TPreviewCase{"Forts", {"mapgen 4", "feature_size 5"}, 0, true}),
    [](const ::testing::TestParamInfo<TPreviewCase>& Info) { return std::string(Info.param.Name); });

std::string DrawRecord(int16_t X, int16_t Y, uint8_t Flags) {
    std::string S;
    S += static_cast<char>((X >> 8) & 0xFF);
    S += static_cast<char>(X & 0xFF);
    S += static_cast<char>((Y >> 8) & 0xFF);
    S += static_cast<char>(Y & 0xFF);
    S += static_cast<char>(Flags);
    return S;
}

TEST_F(PreviewRun, ADrawnStrokeThatChangedNothingIsReported) {
    // Three strokes; the second repeats the first and so changes nothing. The last stroke is
    // never reported.
    const std::string Stroke = DrawRecord(2048, 1024, 0x80 | 20) + DrawRecord(2600, 1024, 20);
    const std::string Other = DrawRecord(500, 1800, 0x80 | 10);
    StartPreview(
        {"seed drawn", "mapgen 3", "feature_size 1", "advmapgen", "draw " + Stroke + Stroke + Other, "draw " + Stroke});
    const auto Report = Front.Next(60s);
    ASSERT_TRUE(Report);
    EXPECT_EQ(StampedText(*Report), "|1");
    const auto Bytes = Front.ReadRaw(PreviewBytes + 1, 60s);
    ASSERT_TRUE(Bytes);
    // The stroke across the middle shows up: 1024 x 512 land, 4 x 4 cells, row 256 -> preview row 64.
    EXPECT_EQ(static_cast<uint8_t>((*Bytes)[64 * 256 + 140]), 255);
    EXPECT_EQ(static_cast<uint8_t>((*Bytes)[10 * 256 + 140]), 0);
    EXPECT_EQ(Front.Finish().exitCode, 0);
}

TEST_F(PreviewRun, AnUnknownGeneratorEndsThePreview) {
    StartPreview({"seed x", "mapgen 5"});
    EXPECT_EQ(FatalText(), "Unknown mapgen");
    Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 52);
}

TEST_F(PreviewRun, AGameLogsTheTemplateChoice) {
    GameDigest({"seed template-choice", "theme Nature", "template_filter 2"});
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    const auto Lines = zbtest::SplitLines(Result.err);
    const auto Choice = std::find_if(Lines.begin(), Lines.end(),
                                     [](const std::string& L) { return L.rfind("Selected template #", 0) == 0; });
    ASSERT_NE(Choice, Lines.end()) << Result.err;
    // Filter 2 holds templates 0 to 17 and 46.
    const int Index = std::stoi(Choice->substr(19));
    EXPECT_TRUE(Index <= 17 || Index == 46) << *Choice;
    EXPECT_NE(Choice->find(" using filter #2"), std::string::npos) << *Choice;
    EXPECT_TRUE(HasLine(Result.err, "Generating land...")) << Result.err;
}

TEST_F(PreviewRun, TheSameConfigurationGivesTheSameDigestOnTwoEngines) {
    const std::vector<std::string> Config = WithoutGirders({"seed digest-seed", "theme Nature", "mapgen 1"});
    const std::string First = GameDigest(Config);
    ASSERT_EQ(First[0], 'M') << First << "\n" << Result.err;
    ASSERT_NE(First.find('|'), std::string::npos);

    FakeFrontEnd Second;
    ASSERT_TRUE(Second.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}));
    ASSERT_TRUE(Second.Accept());
    ASSERT_TRUE(Second.Handshake(Config));
    const auto M = Second.WaitFor([](const std::string& P) { return !P.empty() && P[0] == 'M'; }, 60s);
    Second.SendCommand("halt");
    EXPECT_EQ(Second.Finish().exitCode, 0);
    ASSERT_TRUE(M);
    EXPECT_EQ(*M, First);

    // Another seed builds another land.
    FakeFrontEnd Third;
    ASSERT_TRUE(Third.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}));
    ASSERT_TRUE(Third.Accept());
    ASSERT_TRUE(Third.Handshake(WithoutGirders({"seed other-seed", "theme Nature", "mapgen 1"})));
    const auto Other = Third.WaitFor([](const std::string& P) { return !P.empty() && P[0] == 'M'; }, 60s);
    Third.SendCommand("halt");
    Third.Finish();
    ASSERT_TRUE(Other);
    EXPECT_NE(*Other, First);
}

TEST_F(PreviewRun, APeerDigestThatDiffersEndsTheGame) {
    ASSERT_TRUE(Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}));
    ASSERT_TRUE(Front.Accept());
    ASSERT_TRUE(Front.Next() && Front.Next());  // "C" and "?"
    ASSERT_TRUE(Front.SendCommand("gmflags 131072"));
    ASSERT_TRUE(Front.SendCommand("seed mismatch"));
    ASSERT_TRUE(Front.SendCommand("theme Nature"));
    ASSERT_TRUE(Front.Send("M1|12345"));  // a peer's digest arrives first and becomes the reference
    ASSERT_TRUE(Front.Send("!"));
    EXPECT_EQ(FatalText(), "Loaded map or other critical resource does not match across all players");
    Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 52);
    // The local digest that failed the check is not sent.
    for (const std::string& M : Front.Received()) EXPECT_NE(M[0], 'M') << M;
}

TEST_F(PreviewRun, MapFoldersLoadFromImagesAndMasks) {
    std::vector<std::string> LandDigests;
    for (const char* Map : {"Islands", "Caverns", "Bridges", "Arena"}) {
        FakeFrontEnd Run;
        ASSERT_TRUE(Run.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}));
        ASSERT_TRUE(Run.Accept());
        ASSERT_TRUE(Run.Handshake(WithoutGirders({"seed maps", "theme Nature", std::string("map ") + Map})));
        const auto M = Run.WaitFor([](const std::string& P) { return !P.empty() && P[0] == 'M'; }, 60s);
        Run.SendCommand("halt");
        const auto R = Run.Finish();
        EXPECT_EQ(R.exitCode, 0) << Map << "\n" << R.err;
        ASSERT_TRUE(M) << Map << "\n" << R.err;
        EXPECT_TRUE(HasLine(R.err, "Fetching map HH limit")) << Map;
        EXPECT_FALSE(HasLine(R.err, "Generating land...")) << Map;
        LandDigests.push_back(M->substr(M->find('|')));
    }
    // Four different maps, four different lands.
    std::sort(LandDigests.begin(), LandDigests.end());
    EXPECT_EQ(std::unique(LandDigests.begin(), LandDigests.end()), LandDigests.end());
}

TEST_F(PreviewRun, AMapImageThatIsNot32BitEndsTheGame) {
    const fs::path Folder = fs::path(User.path()) / "Data" / "Maps" / "Grey";
    fs::create_directories(Folder);
    std::ofstream(Folder / "map.png", std::ios::binary) << zbtest::MakePng(512, 256, 1, std::string(512 * 256, '\x80'));
    StartGame({"seed grey", "theme Nature", "map Grey"});
    const std::string Text = FatalText();
    Result = Front.Finish();
    EXPECT_EQ(Text, "Map should be 32bit") << Result.err;
    EXPECT_EQ(Result.exitCode, 52);
}

TEST_F(PreviewRun, AMapNameLeavingTheDataFoldersIsRefused) {
    GameDigest({"seed refused", "theme Nature", "map ../../Themes/Nature"});
    // The name is refused; the game goes on with generated land.
    EXPECT_TRUE(HasLine(Result.err, "Refused map name \"../../Themes/Nature\"")) << Result.err;
    EXPECT_TRUE(HasLine(Result.err, "Generating land...")) << Result.err;
}

// Themes in the user's data folder, each a copy of Nature with one thing changed.
struct TThemeRunCase {
    const char* Name;
    const char* Drop;      // file left out of the copy
    const char* ThemeCfg;  // replacement theme.cfg, or nullptr to keep Nature's
    const char* Fatal;     // the fatal text, or nullptr when the game must start
    const char* Loaded;    // for a game that starts: an image it had to load
};

void PrintTo(const TThemeRunCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class ThemeRun : public PreviewRun, public ::testing::WithParamInterface<TThemeRunCase> {};

TEST_P(ThemeRun, AThemeEitherLoadsOrEndsTheGameWithItsText) {
    const TThemeRunCase& Case = GetParam();
    const fs::path Folder = fs::path(User.path()) / "Data" / "Themes" / Case.Name;
    fs::create_directories(Folder);
    for (const auto& E : fs::directory_iterator(fs::path(ZB_TEST_DATA_DIR) / "Themes" / "Nature"))
        if (E.path().filename() != Case.Drop) fs::copy_file(E.path(), Folder / E.path().filename());
    if (Case.ThemeCfg) std::ofstream(Folder / "theme.cfg", std::ios::trunc) << Case.ThemeCfg;
    // Girders stay on: the girder search must find an image for every theme.
    ASSERT_TRUE(Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}));
    ASSERT_TRUE(Front.Accept());
    ASSERT_TRUE(Front.Handshake({"seed themes", "theme " + std::string(Case.Name), "mapgen 1"}));
    if (Case.Fatal) {
        const std::string Text = FatalText();
        Result = Front.Finish();
        EXPECT_EQ(Text, Case.Fatal) << Result.err;
        EXPECT_EQ(Result.exitCode, 52);
        return;
    }
    const auto M = Front.WaitFor([](const std::string& P) { return !P.empty() && P[0] == 'M'; }, 60s);
    Front.SendCommand("halt");
    Result = Front.Finish();
    EXPECT_TRUE(M) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    EXPECT_NE(Result.err.find(std::string("Loading ") + Case.Loaded), std::string::npos) << Result.err;
    EXPECT_EQ(Result.err.find(std::string("Loading ") + Case.Loaded + " [flags: 30] failed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    UserThemes, ThemeRun,
    ::testing::Values(
        // The engine's own girder stands in for the theme's.
        TThemeRunCase{"NoGirder", "Girder.png", nullptr, nullptr, "/Graphics/Girder.png"},
        TThemeRunCase{"NoCfg", "theme.cfg", nullptr,
                      "Error loading theme. File could not be opened: /Themes/NoCfg/theme.cfg", nullptr},
        TThemeRunCase{"TooMany", "", "object = tree, 40, 1, 22, 104, 20, 6, 1, 0, 0, 64, 88\n",
                      "Broken theme. Object's max. count should be between 1 and 32 (it was 40).", nullptr},
        // An object's image is critical.
        TThemeRunCase{"NoImage", "rock.png", nullptr, "Loading /Themes/NoImage/rock.png [flags: 30] failed", nullptr}),
    [](const ::testing::TestParamInfo<TThemeRunCase>& I) { return std::string(I.param.Name); });

}  // namespace
