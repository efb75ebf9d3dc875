// Error reporting: checks that pass, warnings that go on, and the fatal path's exit codes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/log.h"
#include "core/variables.h"
#include "files.h"

namespace fs = std::filesystem;

namespace {

using coretest::ReadFile;

// A log in a fresh user folder and an empty command registry.
class ErrorsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        char Template[] = "/tmp/zb_errors_XXXXXX";
        Root = mkdtemp(Template);
        fs::create_directories(Root / "user");
        GameTime = 0;
        NoFatalError = true;
        FatalLinkIsOpen = nullptr;
        DataPrefix = Root.c_str();
        UserPrefix = (Root / "user").c_str();
        InitModules({modDataLayer, modLog, modCommands});
    }
    void TearDown() override {
        FreeModules({modDataLayer, modLog, modCommands});
        NoFatalError = true;
        FatalLinkIsOpen = nullptr;
        fs::remove_all(Root);
    }
    std::string Log() { return ReadFile(Root / "user" / "Logs" / "game0.log"); }

    fs::path Root;
};

// Stands in for the link's "fatal" handler: shows what it was given, then ends as it would.
void FatalHandlerForTest(std::string& Arg) {
    std::fprintf(stderr, "fatal handler got <%s>\n", Arg.c_str());
    ExitAfterFatalError();
}

bool LinkOpenForTest() {
    return true;
}

}  // namespace

TEST_F(ErrorsTest, ChecksThatDoNotEndTheRun) {
    struct TCase {
        const char* Name;
        bool Cond, IsFatal;
        const char* Printed;
    };
    const std::vector<TCase> Cases = {
        {"passing fatal check", true, true, ""},
        {"passing check", true, false, ""},
        {"failed warning", false, false, "warning text\n"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        LastConsoleLine = "before";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(CheckOrReport(Case.Cond, "warning text", Case.IsFatal));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), Case.Printed);
        EXPECT_TRUE(NoFatalError);
        EXPECT_EQ(LastConsoleLine, Case.Cond ? "before" : "warning text");
    }
    testing::internal::CaptureStderr();
    ReportErrorUnless(true, "silent", false);
    ReportErrorUnless(false, "spoken", false);
    ReportError("Error opening file /x", false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "spoken\nError opening file /x\n");
    const std::string Text = Log();
    EXPECT_NE(Text.find("0: [Con] warning text\n"), std::string::npos);
    EXPECT_NE(Text.find("0: [Con] spoken\n"), std::string::npos);
    EXPECT_EQ(Text.find("silent"), std::string::npos);
}

// A "fatal" handler that hands control back by unwinding, as the message fuzzer's does.
struct TFatalUnwound {
    std::string Text;
};
void FatalHandlerThatThrows(std::string& Arg) {
    throw TFatalUnwound{Arg};
}

TEST_F(ErrorsTest, FatalPathOpensAgainWhenItsHandlerUnwinds) {
    RegisterCommand("fatal", FatalHandlerThatThrows, true);
    // Each report reaches the handler; none of them is taken for a report from inside the
    // fatal path, and none waits on the path's lock left behind by the one before.
    for (const char* Msg : {"first", "second"}) {
        try {
            CheckOrReport(false, Msg, true);
            ADD_FAILURE() << "a fatal check returned";
        } catch (const TFatalUnwound& E) {
            EXPECT_EQ(E.Text, Msg);
        }
    }
}

// The forward-reading idioms: a passing check goes on silently, a warning goes on after its
// line, and a failed check or a fatal reaches the "fatal" handler with its text.
TEST_F(ErrorsTest, ChecksReadForwardsAndFatalsAreTheirOwnCall) {
    RegisterCommand("fatal", FatalHandlerThatThrows, true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Ensure(true, "never printed"));
    EXPECT_TRUE(EnsureSDL(true, "never printed"));
    Warn("only a warning");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "only a warning\n");
    EXPECT_TRUE(NoFatalError);

    struct TCase {
        const char* Name;
        void (*Call)();
        const char* HandlerGot;
    };
    const TCase Cases[] = {
        {"failed check", [] { Ensure(false, "Too many teams"); }, "Too many teams"},
        {"failed SDL check",
         [] {
             SDL_SetError("no video device");
             EnsureSDL(false, "SDL_Init");
         },
         "SDL_Init: no video device"},
        {"fatal", [] { Fatal("Unknown mapgen"); }, "Unknown mapgen"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        try {
            Case.Call();
            ADD_FAILURE() << "the fatal path returned";
        } catch (const TFatalUnwound& E) {
            EXPECT_EQ(E.Text, Case.HandlerGot);
        }
    }
}

TEST_F(ErrorsTest, SDLChecksAppendSDLsErrorText) {
    SDL_SetError("no video device");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CheckOrReportSDL(false, "SDL_Init", false));
    EXPECT_FALSE(CheckOrReportSDL(true, "SDL_Init", true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SDL_Init: no video device\n");
    EXPECT_EQ(LastConsoleLine, "SDL_Init: no video device");
    EXPECT_TRUE(NoFatalError);
}

using ErrorsDeathTest = ErrorsTest;

TEST_F(ErrorsDeathTest, FatalCheckRunsTheFatalCommandWithoutALink) {
    RegisterCommand("fatal", FatalHandlerForTest, true);
    EXPECT_EXIT(CheckOrReport(false, "FillLand: stack overflow", true), testing::ExitedWithCode(54),
                "FillLand: stack overflow\nfatal handler got <FillLand: stack overflow>\n");
}

TEST_F(ErrorsDeathTest, FatalWithAnOpenLinkEndsWith52) {
    RegisterCommand("fatal", FatalHandlerForTest, true);
    FatalLinkIsOpen = LinkOpenForTest;
    EXPECT_EXIT(ReportError("IPC connection lost", true), testing::ExitedWithCode(52),
                "IPC connection lost\nfatal handler got <IPC connection lost>");
}

// The link's own "fatal" handler with no front end connected (a replay or a Lua test).
TEST_F(ErrorsDeathTest, LinkFatalHandlerWithoutASocketEndsWith54) {
    EXPECT_EXIT(
        {
            InitModules({modLink});
            ReportError("Error opening file demo.zbd", true);
        },
        testing::ExitedWithCode(54), "Error opening file demo.zbd\n");
}

TEST_F(ErrorsDeathTest, FatalBeforeTheFatalCommandExistsEndsWith52) {
    EXPECT_EXIT(ReportError("lua_open failed", true), testing::ExitedWithCode(52),
                "lua_open failed\nUnknown command: \"/fatal\"");
}

// The message the fatal command carries is cut so that the command line stays a short string.
TEST_F(ErrorsDeathTest, LongFatalMessagesAreCut) {
    RegisterCommand("fatal", FatalHandlerForTest, true);
    const std::string Long(400, 'm');
    EXPECT_EXIT(ReportError(Long, true), testing::ExitedWithCode(54),
                "fatal handler got <" + std::string(249, 'm') + ">");
}

TEST_F(ErrorsDeathTest, FatalLinesReachTheLogWithoutAClosingLine) {
    RegisterCommand("fatal", FatalHandlerForTest, true);
    // A forked child writes through this process's open log, so its lines land in game0.log.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(CheckOrReport(false, "AddRect: overflow", true), testing::ExitedWithCode(54), "");
    const std::string Text = Log();
    EXPECT_NE(Text.find("0: [Con] AddRect: overflow\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("0: [Cmd] fatal AddRect: overflow\n"), std::string::npos) << Text;
    EXPECT_EQ(Text.find("halt at"), std::string::npos) << Text;
}

TEST_F(ErrorsDeathTest, FatalFromAnotherThreadEndsTheProcess) {
    RegisterCommand("fatal", FatalHandlerForTest, true);
    EXPECT_EXIT(
        {
            std::thread Worker([] { ReportError("snapshot: write failed", true); });
            Worker.join();
        },
        testing::ExitedWithCode(54), "fatal handler got <snapshot: write failed>");
}
