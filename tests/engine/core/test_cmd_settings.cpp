// Game-setting commands: scheme values, flags, seed, map and theme with their set-up rules, and
// the refusal of names that would leave the data folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/flags.h"
#include "core/random.h"
#include "core/variables.h"
#include "files.h"
#include "presentation/store.h"

namespace {

// Feeds setting commands as text to the command module and checks the variables, data paths and
// parameter flags they write. The data folders are mounted once for the suite, while SetUp runs
// before each test to bring up variables and commands and restore the default paths. Tests go
// through Run, which passes on the trust level and returns the error output. Many of them close
// ConfigPhaseOpen halfway to compare a command during set-up with the same command afterwards.
class SettingCommandsTest : public ::testing::Test {
  protected:
    // "map" asks for the map's script, so the data layer must be up (with empty folders).
    static void SetUpTestSuite() { root = coretest::MountTempFolders("zb_cmd_settings"); }
    static void TearDownTestSuite() { coretest::UnmountTempFolders(root); }
    static inline std::filesystem::path root;
    void SetUp() override {
        InitModules({modVariables, modCommands});
        RegisterSettingCommands();
        // The map and theme commands overwrite entries of this table, so each test must start from
        // the defaults again.
        for (size_t i = 0; i < dpCount; ++i) DataPaths[i] = std::string(DataPathsDefault[i]);
    }
    void TearDown() override { FreeModules({modCommands}); }
    // Runs a line with its console output swallowed.
    static std::string Run(const std::string& line, bool trusted = true) {
        // Only one stderr capture can be active at a time, so each call ends its own before
        // returning. The returned text is what the refusal test searches.
        testing::internal::CaptureStderr();
        ExecuteCommand(line, trusted);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(SettingCommandsTest, SchemeValuesStoreTheIntegerAsSent) {
    struct Case {
        const char* command;
        // The variables differ in type, so each row reads its own and widens it to int64_t, which
        // lets one comparison serve signed and unsigned values.
        std::function<int64_t()> read;
    };
    const Case cases[] = {
        {"mapgen", [] { return int64_t(MapGen); }},
        {"template_filter", [] { return int64_t(TemplateFilter); }},
        {"maze_size", [] { return int64_t(TemplateFilter); }},
        {"feature_size", [] { return int64_t(cFeatureSize); }},
        {"delay", [] { return int64_t(Delay); }},
        {"ready", [] { return int64_t(Ready); }},
        {"casefreq", [] { return int64_t(CaseFreq); }},
        {"healthprob", [] { return int64_t(HealthCaseProb); }},
        {"hcaseamount", [] { return int64_t(HealthCaseAmount); }},
        {"sd_turns", [] { return int64_t(SuddenDeathTurns); }},
        {"waterrise", [] { return int64_t(WaterRise); }},
        {"healthdec", [] { return int64_t(HealthDecrease); }},
        {"inithealth", [] { return int64_t(InitHealth); }},
        {"damagepct", [] { return int64_t(DamagePercent); }},
        {"ropepct", [] { return int64_t(RopePercent); }},
        {"getawaytime", [] { return int64_t(GetAwayTime); }},
        {"minedudpct", [] { return int64_t(MineDudPercent); }},
        {"minesnum", [] { return int64_t(MinesNum); }},
        {"airmines", [] { return int64_t(AirMinesNum); }},
        {"explosives", [] { return int64_t(Explosives); }},
        {"turntime", [] { return int64_t(TurnTime); }},
        {"minestime", [] { return int64_t(MinesTime); }},
        {"worldedge", [] { return int64_t(WorldEdge); }},
    };
    for (const Case& c : cases) {
        const std::string name = c.command;
        Run(name + " 12345");
        EXPECT_EQ(c.read(), 12345) << name;
        // A dollar sign marks hexadecimal: $1F is 16 + 15 = 31.
        Run(name + " $1F");
        EXPECT_EQ(c.read(), 31) << name;
        Run(name + " 12x");  // malformed: 0
        EXPECT_EQ(c.read(), 0) << name;
        // The malformed value left 0 behind, so 77 is stored first. The refused 1 must then leave
        // exactly 77.
        Run(name + " 77");
        Run(name + " 1", false);  // not from untrusted sources
        EXPECT_EQ(c.read(), 77) << name;
        ConfigPhaseOpen = false;  // scheme values are taken at any time
        Run(name + " 88");
        EXPECT_EQ(c.read(), 88) << name;
        // Reopened so that the next command's row starts in the set-up phase again.
        ConfigPhaseOpen = true;
    }
    // No range checks: a negative turn time is stored as its 32-bit pattern.
    Run("turntime -1");
    // TurnTime is unsigned, so -1 wraps to the largest 32-bit value, while the signed InitHealth
    // below keeps -20.
    EXPECT_EQ(TurnTime, 0xFFFFFFFFu);
    Run("inithealth -20");
    EXPECT_EQ(InitHealth, -20);
}

TEST_F(SettingCommandsTest, MazeSizeAndTemplateFilterShareTheirVariable) {
    // Each command overwrites what the other stored, so the last one sent decides: 3, then 5, then
    // 2.
    Run("maze_size 3");
    Run("template_filter 5");
    EXPECT_EQ(TemplateFilter, 5u);
    Run("maze_size 2");
    EXPECT_EQ(TemplateFilter, 2u);
}

TEST_F(SettingCommandsTest, SharedAmmoWinsOverPerHogAmmo) {
    struct Case {
        uint32_t sent;
        uint32_t stored;
    };
    // When 0x10000 and 0x400000 are both set, the second is dropped, so 0x410000 becomes 0x10000.
    // On its own 0x400000 stays. Other bits pass through unchecked, even those above the named
    // flags, as 0xFFFFFFFF losing just that one bit shows.
    const Case cases[] = {
        {0x410000, 0x10000},
        {0x400000, 0x400000},
        {gfSharedAmmo | gfPerHogAmmo | gfKing | gfInfAttack, gfSharedAmmo | gfKing | gfInfAttack},
        {0xFFFFFFFF, 0xFFBFFFFF},
        {0, 0},
    };
    for (const Case& c : cases) {
        // The flags travel as a signed decimal, so 0xFFFFFFFF is sent as -1 and must come back as
        // the same bit pattern.
        Run("gmflags " + std::to_string(int32_t(c.sent)));
        EXPECT_EQ(GameFlags, c.stored) << std::hex << c.sent;
    }
}

TEST_F(SettingCommandsTest, GameFlagTableNamesEveryBitOnce) {
    uint32_t seen = 0;
    for (size_t i = 0; i < GameFlagNames.size(); ++i) {
        // The entry at index i must hold bit i, so the order of the table matters and a new flag
        // belongs at its end.
        EXPECT_EQ(GameFlagNames[i].Value, 1u << i) << GameFlagNames[i].Name;
        EXPECT_EQ(GameFlagNames[i].Name.substr(0, 2), "gf");
        seen |= GameFlagNames[i].Value;
    }
    // 28 entries fill bits 0 to 27. Adding a flag changes this mask.
    EXPECT_EQ(seen, 0x0FFFFFFFu);
}

TEST_F(SettingCommandsTest, SeedOnlyDuringSetUp) {
    Run("seed {abc|def}");
    EXPECT_EQ(Seed, "{abc|def}");
    EXPECT_EQ(GameParamFlags, gpfSeed);
    // The generator was seeded from the text up to the bar.
    const uint32_t drawn = RandomBelow(1000000007u);
    // Drawing moves the generator on, so it is seeded afresh before the second draw. Equal draws
    // then show that the command used the same seed.
    SeedRandom("{abc|def}", true);
    EXPECT_EQ(RandomBelow(1000000007u), drawn);

    SeedRandom("other", false);
    const uint32_t untouched = RandomBelow(1000000007u);
    // The generator is put back to the state that gave the recorded draw. If the late seed command
    // touched it, the next draw would differ.
    SeedRandom("other", false);
    ConfigPhaseOpen = false;
    Run("seed xyz");
    EXPECT_EQ(Seed, "{abc|def}");
    EXPECT_EQ(RandomBelow(1000000007u), untouched);
}

TEST_F(SettingCommandsTest, ThemeOnlyDuringSetUp) {
    Run("theme Snow");
    EXPECT_EQ(Theme, "Snow");
    EXPECT_EQ(DataPaths[dpTheme], "/Themes/Snow");
    EXPECT_EQ(GameParamFlags, gpfMapOrTheme);
    // After set-up neither the theme name nor its folder may change, whereas a late map command
    // still changes the map name.
    ConfigPhaseOpen = false;
    Run("theme Desert");
    EXPECT_EQ(Theme, "Snow");
    EXPECT_EQ(DataPaths[dpTheme], "/Themes/Snow");
}

TEST_F(SettingCommandsTest, MapFolderDuringSetUpMapNameAlways) {
    Run("map Cave");
    EXPECT_EQ(Map, "Cave");
    EXPECT_EQ(DataPaths[dpMap], "/Maps/Cave");
    EXPECT_EQ(GameParamFlags, gpfMapOrTheme);

    Run("map ");  // empty: clears the folder and still counts as a map
    EXPECT_EQ(Map, "");
    EXPECT_EQ(DataPaths[dpMap], "");
    EXPECT_EQ(GameParamFlags, gpfMapOrTheme);

    // The folder was just emptied, so it is set again to give the late command a path it must
    // leave alone.
    Run("map Cave");
    ConfigPhaseOpen = false;
    // Cleared so the check below can show that a map sent after set-up no longer counts as a game
    // parameter.
    GameParamFlags = 0;
    Run("map Island");
    EXPECT_EQ(Map, "Island");
    EXPECT_EQ(DataPaths[dpMap], "/Maps/Cave");
    EXPECT_EQ(GameParamFlags, 0u);
}

TEST_F(SettingCommandsTest, NamesLeavingTheDataFoldersAreRefused) {
    Run("map Cave");
    Run("theme Snow");
    // The two accepted names set the map-or-theme flag. From zero, a refused name that still
    // counted would show up.
    GameParamFlags = 0;
    // These cover parent steps at the start and in the middle, a leading slash or backslash, a
    // drive letter and an embedded zero byte. The last needs its length of 5 given, or the string
    // would end after "Ca".
    const std::vector<std::string> refused = {"..",      "../../etc", "Cave/../../x",          "/etc",
                                              "\\share", "C:\\maps",  std::string("Ca\0ve", 5)};
    for (const std::string& bad : refused) {
        const std::string mapOut = Run("map " + bad);
        const std::string themeOut = Run("theme " + bad);
        EXPECT_NE(mapOut.find("Refused map name"), std::string::npos) << bad;
        EXPECT_NE(themeOut.find("Refused theme name"), std::string::npos) << bad;
        EXPECT_EQ(Map, "Cave") << bad;
        EXPECT_EQ(DataPaths[dpMap], "/Maps/Cave") << bad;
        EXPECT_EQ(Theme, "Snow") << bad;
        EXPECT_EQ(DataPaths[dpTheme], "/Themes/Snow") << bad;
        EXPECT_EQ(GameParamFlags, 0u) << bad;
    }
    Run("map Sub/Folder");  // a folder below the maps folder is still inside
    EXPECT_EQ(DataPaths[dpMap], "/Maps/Sub/Folder");
}

TEST_F(SettingCommandsTest, ScriptRepliesAreTrustedEverythingElseIsNot) {
    Run("campvar 17", false);
    Run("missvar done", false);
    Run("advmapgen", false);
    EXPECT_EQ(CampaignVarReply, "17");
    EXPECT_EQ(MissionVarReply, "done");
    EXPECT_FALSE(AdvancedMapGenOn);
    Run("advmapgen");
    EXPECT_TRUE(AdvancedMapGenOn);

    int registered = 0;
    // Walks the linked list of registered commands, so a new command with the wrong trust setting
    // fails here by name.
    for (PCommandEntry e = CommandList; e != nullptr; e = e->Next) {
        ++registered;
        EXPECT_FALSE(e->Rand) << e->Name;
        EXPECT_EQ(e->Trusted, e->Name == "campvar" || e->Name == "missvar") << e->Name;
    }
    // The 23 scheme values plus gmflags, seed, theme, map, campvar, missvar and advmapgen make 30.
    // Adding a command means raising this number.
    EXPECT_EQ(registered, 30);
}

}  // namespace
