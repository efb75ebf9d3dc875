// Whole runs of the engine binary: what the command line prints, the exit codes it ends with,
// and where a run writes its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_frontend.h"
#include "process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zbtest::ProcessOptions;
using zbtest::ProcessResult;

// Rejected command lines put this line after their complaint. The tests that compare the whole of
// standard error need it word for word.
const std::string Hint = "Please use --help to see possible arguments and their usage.";

// Googletest builds a new fixture object for each test, so each test starts with its own user
// folder. Runs inside one test share that folder, including whatever an earlier run left there.
class CliRun : public ::testing::Test {
  protected:
    zbtest::TempDir user;

    // Builds a run without a user folder option; Run adds that, and a test that needs the exact
    // argument list calls this directly. The binary goes first, as the program name, and the
    // test's arguments follow in their order.
    ProcessOptions Options(std::vector<std::string> Args) const {
        ProcessOptions o;
        o.args = {ZB_ENGINE_BINARY};
        o.args.insert(o.args.end(), Args.begin(), Args.end());
        // The dummy SDL drivers let the engine run on a machine without a sound device or a
        // display.
        o.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
        // Relative paths in a test resolve inside the temporary folder, so a name such as demo.rec
        // cannot pick up a file from where the tests were started.
        o.workingDir = user.path();
        o.timeout = std::chrono::seconds(60);
        return o;
    }

    // Runs with the fresh user folder as the only place the engine may write.
    ProcessResult Run(std::vector<std::string> Args) const {
        // The option goes in front so that the test's own last argument stays last: {"demo.rec",
        // "--locale"} still ends in an option without its value. Args is a copy, so the caller's
        // list stays as it was.
        Args.insert(Args.begin(), {"--user-prefix", user.path()});
        return zbtest::RunProcess(Options(Args));
    }

    // Looks for the folder and not for a certain file, so a log of any name counts. A false result
    // means that no run of this test so far got as far as logging.
    bool LogsCreated() const { return fs::exists(fs::path(user.path()) / "Logs"); }
};

TEST_F(CliRun, ProtocolPrintsTheNumberAndStartsNothing) {
    ProcessResult r = Run({"--protocol"});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    // The whole output is compared, so an extra line or a missing newline fails too. A change of
    // the protocol number has to be made here as well.
    EXPECT_EQ(r.out, "59\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(LogsCreated());
}

// The usage text as a user reads it, line by line.
const std::vector<std::string> UsageText = {
    "This is the Zanbor Engine (zbengine), used to play Zanbor games and demos.",
    "Use the command-line arguments to play a demo.",
    "",
    "Usage: zbengine <path to demo file> [options]",
    "",
    "where [options] can be any of the following:",
    "",
    "File locations:",
    "  --prefix <path to folder>: Set the path to the system game data folder",
    "  --user-prefix <path to folder>: Set the path to the custom data folder to find game content",
    "  --overlay <path to folder or .zbp>: Mount an additional data overlay on top of the system data fol"
    "der",
    "  --locale <name of file>: Set the game language (en.txt for example)",
    "",
    "Graphics:",
    "  --width <width in pixels>: Set game window width",
    "  --height <height in pixels>: Set game window height",
    "  --maximized: Start in maximized window",
    "  --fullscreen: Start in fullscreen",
    "  --fullscreen-width <width in pixels>: Set fullscreen width",
    "  --fullscreen-height <height in pixels>: Set fullscreen height",
    "  --low-quality: Lowers the game quality",
    "  --zoom <percent>: Start with custom zoom level",
    "",
    "Audio:",
    "  --volume <sound level>: Set volume between 0 and 100",
    "  --nomusic: Disable music",
    "  --nosound: Disable sound effects",
    "  --nodampen: Don't dampen sound volume when game application loses focus",
    "",
    "HUD:",
    "  --altdmg: Show alternative damage",
    "  --no-teamtag: Disable team name tags",
    "  --no-hogtag: Disable hedgehog name tags",
    "  --no-healthtag: Disable hedgehog health tags",
    "  --translucent-tags: Enable translucent name and health tags",
    "  --showfps: Show frames per second",
    "",
    "Miscellaneous:",
    "  --nick <name>: Set user nickname",
    "  --help: Show a list of command-line options and exit",
    "  --protocol: Display protocol number and exit",
    "",
    "Advanced options:",
    "  --stereo <value>: Set stereoscopic rendering (1 to 14)",
    "  --frame-interval <milliseconds>: Set minimum interval (in ms) between each frame. Eg, 40 would mak"
    "e the game run at most 25 fps",
    "  --raw-quality <flags>: Manually specify the reduced quality flags",
    "  --stats-only: Write the round information to console without launching the game, useful for statis"
    "tics only",
    "  --lua-test <path to script>: Run a Lua test script",
};

TEST_F(CliRun, HelpPrintsTheUsageText) {
    ProcessResult r = Run({"--help"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(zbtest::SplitLines(r.out), UsageText);
    // UsageText has no empty last entry for the final newline, so that newline is checked on its
    // own.
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_FALSE(LogsCreated());
    // Help among a bad option still fails the whole line.
    ProcessResult bad = Run({"--help", "--wat"});
    EXPECT_EQ(bad.exitCode, 51);
    EXPECT_EQ(zbtest::SplitLines(bad.err), (std::vector<std::string>{"\"--wat\" is not a valid option.", Hint}));
}

// One rejected command line. The arguments pass through Run and so follow the user folder option,
// and the error lines must match completely and in order, hint included.
struct BadLineCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> err;  // standard error, line by line
};

TEST_F(CliRun, BadCommandLinesEndWith51AndTheirText) {
    // Even the case without arguments passes the user folder option, and the engine still asks for
    // a demo file. In the missing value case "--locale" is the last argument, and the message
    // quotes the option itself as the value passed.
    const std::vector<BadLineCase> cases = {
        {"no arguments", {}, {"You must specify a demo file.", Hint}},
        {"unknown option", {"demo.rec", "--wat"}, {"\"--wat\" is not a valid option.", Hint}},
        {"not a number",
         {"demo.rec", "--width", "big"},
         {"ERROR: --width expects a number, you passed \"big\"!", Hint}},
        {"missing string value",
         {"demo.rec", "--locale"},
         {"ERROR: --locale expects a string, you passed \"--locale\"!", Hint}},
        {"port without internal", {"demo.rec", "--port", "4000"}, {"ERROR: use of --port is not allowed!", Hint}},
    };
    for (const BadLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcessResult r = Run(c.args);
        // A failure here ends the whole test, while the EXPECT checks below let the remaining
        // cases run.
        ASSERT_TRUE(r.exited) << r.error;
        EXPECT_EQ(r.exitCode, 51);
        EXPECT_EQ(zbtest::SplitLines(r.err), c.err);
        // The cases share one folder, so once a case creates logs the later ones fail here too;
        // the first trace reported names the cause.
        EXPECT_FALSE(LogsCreated());
    }
}

TEST_F(CliRun, InternalAloneIsRefused) {
    // "--internal" must be the only argument to count as alone: no user folder here.
    ProcessOptions o = Options({"--internal"});
    ProcessResult r = zbtest::RunProcess(o);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 51);
    EXPECT_EQ(zbtest::SplitLines(r.err),
              (std::vector<std::string>{"The \"--internal\" option should not be manually used!", Hint}));
    EXPECT_EQ(r.out, "");
}

TEST_F(CliRun, HostileArgumentsNeverCrash) {
    // Each ends with a clear complaint; none is cut down to a different, valid-looking value.
    const std::string huge(100000, 'x');
    // The rows go past the length limits of 255 and 340 characters and past the range of a 32-bit
    // number: -99999999999 is refused as not a number. The last row passes the 32-bit limits
    // themselves and expects the complaint about the unknown option that follows them.
    const struct {
        std::vector<std::string> args;
        // Looked for as one whole line among the error lines; the hint and other lines are not
        // compared here. For --width the line must repeat all 100000 characters uncut.
        std::string complaint;
    } cases[] = {
        {{huge}, "ERROR: the demo file name is longer than 255 characters!"},
        {{"d", "--prefix", huge}, "ERROR: --prefix expects a string of at most 255 characters, you passed 100000!"},
        {{"d", "--prefix64", huge}, "ERROR: --prefix64 expects a string of at most 340 characters, you passed 100000!"},
        {{"d", "--width", huge}, "ERROR: --width expects a number, you passed \"" + huge + "\"!"},
        {{"d", "--recorder", "1", "1", "/abs", "mp4", "x", "1", "y"},
         "ERROR: --recorder expects a plain file name for the prefix, you passed \"/abs\"!"},
        {{"--internal", "--port", "-99999999999"}, "ERROR: --port expects a number, you passed \"-99999999999\"!"},
        {{"d", "--stereo", "-2147483648", "--zoom", "2147483647", "--volume", "-2147483648", "--bogus"},
         "\"--bogus\" is not a valid option."},
    };
    for (const auto& c : cases) {
        ProcessResult r = Run(c.args);
        // Only the first 20 characters of the argument are printed, which keeps the huge ones out
        // of the failure message.
        ASSERT_TRUE(r.exited) << "signal " << r.signal << " for " << c.args[0].substr(0, 20);
        EXPECT_EQ(r.exitCode, 51);
        const std::vector<std::string> lines = zbtest::SplitLines(r.err);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.complaint), lines.end()) << r.err.substr(0, 300);
        EXPECT_FALSE(LogsCreated());
    }
}

TEST_F(CliRun, RunsLogIntoTheUserFolderAndSkipAHeldLogFile) {
    // The first engine opens game0.log and then waits for a front end that never configures it.
    zbtest::FakeFrontEnd first;
    // The front end must be listening before the engine starts, because the engine connects to it.
    ASSERT_TRUE(first.Listening());
    ASSERT_TRUE(first.Start(ZB_ENGINE_BINARY, {"--user-prefix", user.path(), "--stats-only"}));
    ASSERT_TRUE(first.Accept(30s)) << "the engine did not connect";
    ASSERT_TRUE(first.Next() && first.Next());  // "C", "?": the log is open by now
    const fs::path logs = fs::path(user.path()) / "Logs";
    EXPECT_TRUE(fs::exists(logs / "game0.log"));

    // A second engine at the same time must not share that file.
    ProcessResult second = Run({"--stats-only", (fs::path(user.path()) / "missing.rec").string()});
    // Only the end of the run is checked, not its code: the record file does not exist, and the
    // test is about the log this run leaves behind.
    EXPECT_TRUE(second.exited);
    // The first one is still there and answering.
    ASSERT_TRUE(first.Send("?"));
    const auto pong = first.Next(10s);
    // The answer to a ping shows that the first engine outlived the second, so both logs were in
    // use at the same time.
    EXPECT_TRUE(pong && zbtest::StampedText(*pong) == "!");
    // This engine was given no game that could end, so the link is closed before waiting for the
    // process. The logs are read only after both engines are done.
    first.CloseConnection();
    first.Finish();

    std::string firstLog, secondLog;
    ASSERT_TRUE(zbtest::ReadWholeFile((logs / "game0.log").string(), firstLog));
    ASSERT_TRUE(zbtest::ReadWholeFile((logs / "game1.log").string(), secondLog)) << second.err;
    EXPECT_FALSE(firstLog.empty());
    EXPECT_FALSE(secondLog.empty());
    // The missing file's name serves as a marker: only the second engine was given it, so it must
    // be in game1.log and absent from game0.log.
    EXPECT_NE(secondLog.find("missing.rec"), std::string::npos);
    EXPECT_EQ(firstLog.find("missing.rec"), std::string::npos);
    // Each run wrote its own file and nothing else.
    for (const auto& entry : fs::directory_iterator(logs)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "game0.log" || name == "game1.log") << name;
    }
}

// A land preview run against the fake front end, given its configuration commands.
class PreviewCliRun : public CliRun {
  protected:
    // Sends the commands first and "!" last, so the engine has the whole configuration when it
    // goes on. The ASSERT macros need a function that returns void, and a failure leaves this
    // helper only, not the test that called it.
    void StartPreview(const std::vector<std::string>& Commands) {
        ASSERT_TRUE(frontEnd.Listening());
        ASSERT_TRUE(frontEnd.Start(ZB_ENGINE_BINARY, {"--user-prefix", user.path(), "--landpreview"}));
        ASSERT_TRUE(frontEnd.Accept(30s));
        for (const std::string& c : Commands) ASSERT_TRUE(frontEnd.SendCommand(c));
        ASSERT_TRUE(frontEnd.Send("!"));
    }
    zbtest::FakeFrontEnd frontEnd;
};

TEST_F(PreviewCliRun, LandPreviewSendsThePictureAndTheHogLimitUnframed) {
    StartPreview({"seed preview-seed"});
    // The picture and the limit come as bare bytes without message framing, so they are read by
    // count: 32768 for the picture and one for the limit.
    const auto bytes = frontEnd.ReadRaw(32768 + 1, 30s);
    EXPECT_TRUE(bytes) << "32768 preview bytes and the hedgehog limit";
    // Reading until the engine closes the link shows both that it disconnects by itself and that
    // no further byte follows.
    EXPECT_TRUE(frontEnd.ReadUntilClosed(30s).empty()) << "nothing after them";
    ProcessResult r = frontEnd.Finish();
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = zbtest::SplitLines(r.err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Sending preview..."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Preview sent, disconnect"), lines.end());
    EXPECT_TRUE(fs::exists(fs::path(user.path()) / "Logs" / "preview0.log"));
    // A preview opens no window and no game log.
    EXPECT_FALSE(fs::exists(fs::path(user.path()) / "Logs" / "game0.log"));
}

// The configuration differs from the successful preview only in its theme command, so that command
// is what turns the run into an error.
TEST_F(PreviewCliRun, LandPreviewWithAThemeIsAFatalError) {
    StartPreview({"seed preview-seed", "theme Nature"});
    // Messages that come before the error are passed over. The check for an empty message must
    // come first, since the next one reads its first character.
    const auto fatal = frontEnd.WaitFor([](const std::string& m) { return !m.empty() && m[0] == 'E'; }, 30s);
    ASSERT_TRUE(fatal);
    EXPECT_EQ(zbtest::StampedText(*fatal), "ESome parameters not set (flags = 3)");
    ProcessResult r = frontEnd.Finish();
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 52);  // the link is open
    // The same text must reach standard error as well, there without the leading E that marks the
    // message on the link.
    EXPECT_NE(r.err.find("Some parameters not set (flags = 3)"), std::string::npos) << r.err;
}

}  // namespace
