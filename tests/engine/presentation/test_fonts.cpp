// Clan colours from the settings file, the team flag box (fallbacks and bot marks) and the hat
// cache, each on a small data folder of its own.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "world/teams.h"

namespace {

namespace fs = std::filesystem;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The pixel is written as 0xAABBGGRR: 0xFF00FF00 is opaque green, 0xFFFF0000 blue and 0xFF0000FF
// red. The returned pointer owns the surface.
SurfacePtr Solid(int W, int H, uint32_t Pixel) {
    SDL_Surface* S = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(S, nullptr, Pixel);
    return SurfacePtr(S, &SDL_FreeSurface);
}

class TeamData : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template must be a writable array.
        // Each test gets a folder of its own, which TearDown deletes.
        char Template[] = "/tmp/zb_fonts_XXXXXX";
        Root = mkdtemp(Template);
        fs::create_directories(Root / "data/Config");
        fs::create_directories(Root / "user");
        PreInitVariables();
        InitVariables();
        DataLayerInit((Root / "data").c_str(), (Root / "user").c_str());
        HeadlessMode = false;
        NoFatalError = true;
        UseRecordingGL();
    }
    // The images and textures go first, then the data layer, and the folder it reads from last.
    void TearDown() override {
        FreeCachedHatSurface();
        FreeStoreGraphics();
        FreeSpriteImages();
        DataLayerFree();
        fs::remove_all(Root);
    }
    void WriteImage(const std::string& Rel, const SurfacePtr& Img) {
        fs::create_directories((Root / "data" / Rel).parent_path());
        ASSERT_EQ(IMG_SavePNG(Img.get(), (Root / "data" / Rel).c_str()), 0);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the loader opens the file. Each call replaces the earlier contents.
    void WriteSettings(const std::string& Text) { std::ofstream(Root / "data/Config/settings.ini") << Text; }
    // Pixel (x, y) of the last upload.
    static uint32_t Uploaded(int x, int y) {
        // Argument 3 of glTexImage2D is the width. In an upload 32 pixels wide, (10, 8) is
        // therefore element 8 * 32 + 10 = 266.
        const TGLCall& Last = *RecordedCalls("TexImage2D").back();
        return Last.Pixels[size_t(y * int(Last.Args[3]) + x)];
    }

    fs::path Root;
};

// The index is cut to its low byte before the range check: 258 becomes 2 and is accepted, while
// -246 becomes 10 and is refused like 12. Text that is no number counts as 0.
TEST_F(TeamData, ClanColoursTakeTheLowByteOfTheIndexAndOnlyHexadecimalValues) {
    const struct {
        const char* Name;
        std::string Settings;
        size_t Slot;
        uint32_t Want;  // 0: the default stays
    } Cases[] = {
        {"quoted value", "[colors]\ncolor2=\"#00FF00\"\n", 2, 0x0000FF00u},
        {"plain value, CR line ends", "[x]\r\n[colors]\r\ncolor0=#FF0000\r\n", 0, 0x00FF0000u},
        {"last line without line end", "[colors]\ncolor9=#123456", 9, 0x00123456u},
        {"index past the palette", "[colors]\ncolor12=#00FF00\n", 2, 0},
        {"index whose low byte is a slot", "[colors]\ncolor258=#00FF00\n", 2, 0x0000FF00u},
        {"index that is not a number reads 0", "[colors]\ncolorX=#00FF00\n", 0, 0x0000FF00u},
        {"no index reads 0", "[colors]\ncolor=#0000FF\n", 0, 0x000000FFu},
        {"negative index whose low byte is past the palette", "[colors]\ncolor-246=#00FF00\n", 0, 0},
        {"value that is not hexadecimal", "[colors]\ncolor2=#00FG00\n", 2, 0},
        {"nothing after the equals sign", "[colors]\ncolor2=\n", 2, 0},
        {"no equals sign", "[colors]\ncolor2\n", 2, 0},
        {"no leading #", "[colors]\ncolor2=00FF00\n", 2, 0},
        {"section header is the last line", "color2=#00FF00\n[colors]", 2, 0},
        {"reading stops at the first empty line", "[colors]\ncolor1=#010101\n\ncolor2=#00FF00\n", 2, 0},
        {"another key", "[colors]\nvolume=#00FF00\n", 2, 0},
    };
    for (const auto& C : Cases) {
        // Restores the palette, so that a colour written by the previous case cannot pass for a
        // result of this one.
        InitVariables();
        const auto Defaults = ClanColorPalette;
        WriteSettings(C.Settings);
        LoadDefaultClanColors("/Config/settings.ini");
        const uint32_t Want = C.Want ? C.Want : Defaults[C.Slot];
        EXPECT_EQ(ClanColorPalette[C.Slot], Want) << C.Name;
        // A colour written to a wrong slot would go unseen if just the named slot were compared.
        // The empty-line case is left out since its first entry rightly changes slot 1.
        for (size_t i = 0; i < ClanColorPalette.size(); ++i) {
            if (i == C.Slot || C.Name == std::string("reading stops at the first empty line")) continue;
            EXPECT_EQ(ClanColorPalette[i], Defaults[i]) << C.Name << ": slot " << i << " was written";
        }
    }
}

// Green marks the default flag and blue the computer's. A missing flag keeps its name and borrows
// the default picture, whereas a person asking for a computer flag has the name itself changed to
// "zanbor". A bot gets "cpu" whatever it asked for.
TEST_F(TeamData, FlagFallsBackToTheDefaultAndBotsGetTheComputerFlag) {
    WriteImage("Graphics/Flags/zanbor.png", Solid(22, 15, 0xFF00FF00u));
    WriteImage("Graphics/Flags/cpu.png", Solid(22, 15, 0xFFFF0000u));
    const struct {
        std::string Flag;
        bool IsBot;
        std::string After;
        uint32_t Pixel;
    } Cases[] = {
        {"nothere", false, "nothere", 0xFF00FF00u},
        {"cpu_plain", false, "zanbor", 0xFF00FF00u},
        {"cpu", false, "zanbor", 0xFF00FF00u},
        {"zanbor", true, "cpu", 0xFFFF0000u},
        {"../../Config/x", false, "../../Config/x", 0xFF00FF00u},
    };
    for (const auto& C : Cases) {
        // The call may rewrite the name it is given, so it works on a copy and the result is
        // compared with After.
        std::string Flag = C.Flag;
        PTexture T = MakeTeamFlagTexture(Flag, C.IsBot, 0);
        ASSERT_TRUE(T) << C.Flag;
        EXPECT_EQ(Flag, C.After);
        EXPECT_EQ(T->width, 32);
        // Texture pixel (10, 8) is pixel (8, 6) of the flag, well inside it.
        EXPECT_EQ(Uploaded(10, 8), C.Pixel) << C.Flag << ": the flag is laid in at (2, 2)";
        EXPECT_EQ(Uploaded(2, 2), 0xFF100000u) << "rounded corner";
        ReleaseTexture(T);
    }
    // Falling back to the default flag must not count as a fatal error.
    EXPECT_TRUE(NoFatalError);
}

TEST_F(TeamData, BotLevelMarkCoversLessOfTheFlagTheHigherTheLevel) {
    WriteImage("Graphics/Flags/cpu.png", Solid(22, 15, 0xFF00FF00u));
    auto Marks = Solid(22, 15, 0xFF0000FFu);
    // The sprite table just borrows this surface; Marks still owns it. The pointer is cleared at
    // the end so that TearDown, which frees the sprite images, does not meet it.
    SpritesData[sprBotlevels].Surface = Marks.get();
    // The mark's first column and row for each level; level 0 leaves the flag alone.
    const int Left[] = {99, 0, 5, 9, 13, 17}, Top[] = {99, 0, 2, 5, 9, 11};
    // The mark covers the flag from its first column and row to the right and bottom edges: all 22
    // x 15 pixels at level 1, 13 x 10 at level 3 and 5 x 4 at level 5. Level 0's 99 lies outside
    // the flag.
    for (int Level = 0; Level <= 5; ++Level) {
        std::string Flag = "cpu";
        PTexture T = MakeTeamFlagTexture(Flag, true, Level);
        ASSERT_TRUE(T);
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 22; ++x) {
                if ((x == 0 || x == 21) && (y == 0 || y == 14)) continue;  // under the rounded corners
                const bool Marked = x >= Left[Level] && y >= Top[Level];
                ASSERT_EQ(Uploaded(x + 2, y + 2), Marked ? 0xFF0000FFu : 0xFF00FF00u)
                    << "level " << Level << " at " << x << "," << y;
            }
        ReleaseTexture(T);
    }
    SpritesData[sprBotlevels].Surface = nullptr;
}

TEST_F(TeamData, HatsOfOneTeamReadTheFileOnce) {
    WriteImage("Graphics/Hats/crown.png", Solid(32, 32, 0xFF00FFFFu));
    FreeTeamsModule();
    PTeam Team = AddTeam(0);
    ASSERT_TRUE(Team);
    LoadHogHat(&Team->Hedgehogs[0], "crown", true);
    // With the file gone, the second hedgehog can get its hat from the cache alone. The third
    // load, after the cache is freed, shows the opposite.
    fs::remove(Root / "data/Graphics/Hats/crown.png");
    LoadHogHat(&Team->Hedgehogs[1], "crown", true);
    EXPECT_TRUE(TeamGraphics[0].Hogs[0].HatTex);
    EXPECT_TRUE(TeamGraphics[0].Hogs[1].HatTex) << "the second hedgehog's hat came from the cache";
    FreeCachedHatSurface();
    EXPECT_EQ(CachedHatName, "NoHat");
    LoadHogHat(&Team->Hedgehogs[2], "crown");
    EXPECT_FALSE(TeamGraphics[0].Hogs[2].HatTex) << "no file and no cache: no hat";
    LoadHogHat(&Team->Hedgehogs[0], "NoHat");
    EXPECT_FALSE(TeamGraphics[0].Hogs[0].HatTex) << "the old hat is released";
    FreeTeamsModule();
}

TEST_F(TeamData, ColourBoxHasAWhiteRimAroundTheColour) {
    // The colour goes in as 0xAARRGGBB and is uploaded as 0xAABBGGRR, so 0xFF336699 turns into
    // 0xFF996633. (66, 9) is the centre of the 133 x 19 box.
    PTexture T = MakeColorBoxTexture(133, 19, 0xFF336699);
    ASSERT_TRUE(T);
    EXPECT_EQ(T->width, 133);
    EXPECT_EQ(Uploaded(0, 0) >> 24, 0u) << "cut corner";
    EXPECT_EQ(Uploaded(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(Uploaded(66, 9), 0xFF996633u) << "red in the pixel's low byte";
    ReleaseTexture(T);
    // A box without width gives no texture instead of an empty one.
    EXPECT_EQ(MakeColorBoxTexture(0, 19, 0xFF336699), nullptr);
}

TEST_F(TeamData, MissingFlagAndDefaultFlagEndTheRun) {
    std::string Flag = "x";
    // The data folder holds no flags at all here. GoogleTest runs the call in a child process, so
    // the exit ends that one and the test goes on to compare the code and the message.
    EXPECT_EXIT(MakeTeamFlagTexture(Flag, false, 0), ::testing::ExitedWithCode(52),
                "Failed to load flag \"x\" as well as the default flag");
}

}  // namespace
