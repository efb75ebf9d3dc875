// Module start and release order: what each run kind brings up, and that release takes it all
// down again so a second run in the same process starts clean.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "scripting/lua_host.h"

namespace {

namespace fs = std::filesystem;

class ModuleOrderTest : public ::testing::Test {
  protected:
    std::string user;

    void SetUp() override {
        char name[] = "/tmp/zbentry-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        user = name;
        NoFatalError = true;
        PreInitVariables();
        DataPrefix = ZB_TEST_DATA_DIR;
        UserPrefix = user;
        HeadlessMode = true;
    }
    void TearDown() override { fs::remove_all(user); }
};

TEST_F(ModuleOrderTest, PreviewStartsOnlyTheFirstGroup) {
    QualityFlags = 1;  // the small land, which the variables size their sky span from
    InitAllModules(false);
    EXPECT_TRUE(LogToFile());
    EXPECT_TRUE(fs::exists(fs::path(user) / "Logs" / "preview0.log"));
    EXPECT_EQ(SDFlakeCount, (2048 + 2 * 3072) * 30 / 2048);
    EXPECT_NE(FindCommand("seed"), nullptr);   // built-in handlers
    EXPECT_NE(FindCommand("fatal"), nullptr);  // the link module is up
    EXPECT_NE(LuaState, nullptr);              // scripting is the last of the group
    EXPECT_EQ(FindCommand("fullscr"), nullptr);
    EXPECT_EQ(FindCommand("chatmsg"), nullptr);
    FreeAllModules(false);
    EXPECT_EQ(LuaState, nullptr);
    EXPECT_FALSE(LogToFile());
    EXPECT_EQ(FindCommand("seed"), nullptr);
}

TEST_F(ModuleOrderTest, GameStartsEveryModuleAndReleasesThemAll) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        InitAllModules(true);
        EXPECT_TRUE(fs::exists(fs::path(user) / "Logs" / "game0.log"));
        for (const char* cmd :
             {"fatal", "seed", "fullscr", "chatmsg", "say", "team", "history", "chat", "dbind", "voicepack"})
            EXPECT_NE(FindCommand(cmd), nullptr) << cmd;
        EXPECT_EQ(DataPaths[dpTheme], "/Themes/Nature");
        // The video module raises the window to the smallest size it records.
        EXPECT_GE(WindowWidth, 640);
        FreeAllModules(true);
        EXPECT_EQ(FindCommand("fullscr"), nullptr);
        EXPECT_EQ(LuaState, nullptr);
    }
}

// The table's shape: one row per module, each named once and doing something, and the modules of
// a preview are exactly the rows before the first game-only one.
TEST(ModuleTable, PreviewModulesLeadTheTableAndEveryRowIsNamedOnce) {
    std::set<std::string> Names;
    for (const TModuleRow& Row : ModuleTable) {
        EXPECT_TRUE(Names.insert(Row.Name).second) << Row.Name;
        EXPECT_TRUE(Row.Init != nullptr || Row.Free != nullptr) << Row.Name;
    }
    const TModuleSet Preview = RunModules(false);
    EXPECT_TRUE(RunModules(true).all());
    for (size_t i = 0; i < ModuleTable.size(); ++i)
        EXPECT_EQ(Preview.test(i), i < FirstGameOnlyModule) << ModuleTable[i].Name;
    EXPECT_EQ(ModuleSet({modLink, modCommands}), ModuleSet({modCommands, modLink}));
}

// A part of the table starts and stops like the whole: the link's "fatal" needs the registry
// before it, and releasing the pair in reverse leaves no command behind.
TEST_F(ModuleOrderTest, ChosenModulesStartInTableOrderAndStopInReverse) {
    InitModules({modLink, modCommands, modVariables});
    EXPECT_NE(FindCommand("fatal"), nullptr);
    FreeModules({modVariables, modCommands, modLink});
    EXPECT_EQ(FindCommand("fatal"), nullptr);
}

// The fatal path ends the process without the release order; the finaliser the entry installs
// still runs on the way out.
TEST(FatalExitDeathTest, EntryInstallsTheFinaliserTheFatalPathRuns) {
    FatalExitFinaliser = nullptr;
    EarlyInit();
    EXPECT_NE(FatalExitFinaliser, nullptr);
    EXPECT_EXIT(
        {
            FatalExitFinaliser = [] { std::fputs("finalised\n", stderr); };
            Fatal("Unknown mapgen");
        },
        testing::ExitedWithCode(52), "Unknown mapgen\n.*finalised\n");
    FatalExitFinaliser = nullptr;
}

}  // namespace

namespace {

// Throws through a pointer the compiler cannot see through, from a function that may not throw,
// so the exception escapes every catch and reaches the terminate handler.
void ThrowRuntimeError() {
    throw std::runtime_error("boom");
}
void ThrowInt() {
    throw 42;
}
void (*volatile Thrower)() = nullptr;
void EscapeEveryCatch() noexcept {
    Thrower();
}

TEST(UnhandledExceptionDeathTest, ReportsAndEndsWith217) {
    EXPECT_EXIT(
        {
            std::set_terminate(DumpUnhandledException);
            Thrower = ThrowRuntimeError;
            EscapeEveryCatch();
        },
        ::testing::ExitedWithCode(217), "An unhandled exception occurred at \\$[0-9A-F]{16}:\n.*runtime_error: boom");
    EXPECT_EXIT(
        {
            std::set_terminate(DumpUnhandledException);
            Thrower = ThrowInt;
            EscapeEveryCatch();
        },
        ::testing::ExitedWithCode(217), "Exception object int is not of class Exception\\.");
}

}  // namespace
