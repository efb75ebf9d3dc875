// Whole runs of the engine binary: what the command line prints, the exit codes it ends with,
// and where a run writes its log.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using zbtest::ProcessOptions;
using zbtest::ProcessResult;

// Starts the real engine binary as a child process and judges it from outside, by exit code,
// output streams and the files left in a temporary user folder. Bad command lines are expected to
// end with 51 before a log folder appears. The tests that need a live engine open a loopback
// listener first, pass its port on the command line, accept the connection and then either stay
// silent or send framed messages. Those engines run in the background, so each test must wait for
// its process after the exchange.
const std::string Hint = "Please use --help to see possible arguments and their usage.";

class CliRun : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so one test's logs can't be seen by another.
    // Runs within a single test do share the folder.
    zbtest::TempDir user;

    // Puts the engine's path first, as a program expects in its argument list, and selects SDL's
    // dummy drivers so that no display or sound device is needed. The user folder is only the
    // working directory here: a caller that bypasses Run has to pass --user-prefix itself.
    ProcessOptions Options(std::vector<std::string> Args) const {
        ProcessOptions o;
        o.args = {ZB_ENGINE_BINARY};
        o.args.insert(o.args.end(), Args.begin(), Args.end());
        o.env = {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_VIDEODRIVER", "dummy"}};
        o.workingDir = user.path();
        o.timeout = std::chrono::seconds(60);
        return o;
    }

    // Runs with the fresh user folder as the only place the engine may write.
    ProcessResult Run(std::vector<std::string> Args) const {
        // The prefix goes in front so that a test can end its line with an option that lacks its
        // value, without the prefix being taken as that value.
        Args.insert(Args.begin(), {"--user-prefix", user.path()});
        return zbtest::RunProcess(Options(Args));
    }

    // Tells whether a run got as far as creating its log folder; the tests of early exits expect
    // false.
    bool LogsCreated() const { return fs::exists(fs::path(user.path()) / "Logs"); }
};

TEST_F(CliRun, ProtocolPrintsTheNumberAndStartsNothing) {
    ProcessResult r = Run({"--protocol"});
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 0);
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
    // The expected list has no entry for a final newline, so the end of the output is checked
    // separately.
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_FALSE(LogsCreated());
    // Help among a bad option still fails the whole line.
    ProcessResult bad = Run({"--help", "--wat"});
    EXPECT_EQ(bad.exitCode, 51);
    EXPECT_EQ(zbtest::SplitLines(bad.err), (std::vector<std::string>{"\"--wat\" is not a valid option.", Hint}));
}

// One row of the table below. The arguments follow the --user-prefix pair that Run adds.
struct BadLineCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> err;  // standard error, line by line
};

TEST_F(CliRun, BadCommandLinesEndWith51AndTheirText) {
    // "No arguments" therefore still passes the user folder, and the engine complains only about
    // the demo. In the --locale row the value is missing at the end of the line, and the expected
    // message quotes the option's own name as what was passed.
    const std::vector<BadLineCase> cases = {
        {"no arguments", {}, {"You must specify a demo file.", Hint}},
        {"unknown option", {"demo.rec", "--wat"}, {"\"--wat\" is not a valid option.", Hint}},
        {"not a number", {"demo.rec", "--width", "big"}, {"ERROR: --width expects a number, you passed \"big\"!", Hint}},
        {"missing string value", {"demo.rec", "--locale"},
         {"ERROR: --locale expects a string, you passed \"--locale\"!", Hint}},
        {"port without internal", {"demo.rec", "--port", "4000"}, {"ERROR: use of --port is not allowed!", Hint}},
    };
    for (const BadLineCase& c : cases) {
        // Names the row in failure messages, since all rows share the same assertions.
        SCOPED_TRACE(c.name);
        ProcessResult r = Run(c.args);
        ASSERT_TRUE(r.exited) << r.error;
        EXPECT_EQ(r.exitCode, 51);
        EXPECT_EQ(zbtest::SplitLines(r.err), c.err);
        EXPECT_FALSE(LogsCreated());
    }
}

TEST_F(CliRun, InternalAloneIsRefused) {
    // "--internal" must be the only argument to count as alone: no user folder here.
    ProcessOptions o = Options({"--internal"});
    // Run would add --user-prefix and its value, and the option would no longer be alone, so the
    // process is started directly.
    ProcessResult r = zbtest::RunProcess(o);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exitCode, 51);
    EXPECT_EQ(zbtest::SplitLines(r.err),
              (std::vector<std::string>{"The \"--internal\" option should not be manually used!", Hint}));
    EXPECT_EQ(r.out, "");
}

TEST_F(CliRun, HostileArgumentsNeverCrash) {
    // Linux limits a single argument to 128 KiB. At 100000 characters the text stays below that,
    // so the engine really receives it instead of the start failing.
    const std::string huge(100000, 'x');
    // The rows mix overlong text, a negative port beyond 32 bits and values at both ends of the
    // signed 32-bit range. Every row must be refused with 51, so a crash and a quiet success both
    // fail.
    const std::vector<std::vector<std::string>> lines = {
        {huge},
        {"d", "--prefix", huge},
        {"d", "--prefix64", huge},
        {"d", "--width", huge},
        {"d", "--recorder", "1", "1", "/abs", "mp4", "x", "1", "y"},
        {"--internal", "--port", "-99999999999"},
        {"d", "--stereo", "-2147483648", "--zoom", "2147483647", "--volume", "-2147483648", "--bogus"},
    };
    for (const auto& args : lines) {
        ProcessResult r = Run(args);
        // A process killed by a signal has not exited, so this catches crashes. The first argument
        // can be 100000 characters long, hence the cut to 20 in the message.
        ASSERT_TRUE(r.exited) << "signal " << r.signal << " for " << args[0].substr(0, 20);
        EXPECT_EQ(r.exitCode, 51);
        EXPECT_FALSE(LogsCreated());
    }
}

// A loopback listener standing in for the front end: it accepts the engine's connection, sends
// what a test asks and collects what comes back. Left silent, it keeps an engine waiting.
class LoopbackFrontEnd {
public:
    // Binds to port 0 so that the system picks a free port, then reads the chosen number back;
    // parallel runs thus don't compete for a fixed one. If a step up to listen fails, the port
    // stays 0, which the tests check before starting an engine.
    LoopbackFrontEnd() {
        // Close-on-exec keeps the listener out of the engines started later. The accepted link
        // gets the same flag, so that no child holds a copy that would keep it open.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0) return;
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    // Descriptors start at -1, so a listener that failed early or never accepted anyone closes
    // only what it opened.
    ~LoopbackFrontEnd() {
        if (client_ >= 0) close(client_);
        if (fd_ >= 0) close(fd_);
    }
    int port() const { return port_; }
    // Polls first so that an engine that never connects costs a bounded wait instead of blocking
    // the test. A timeout gives false and leaves no client.
    bool Accept(int TimeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, TimeoutMs) != 1) return false;
        client_ = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }
    // One framed message: its length byte, then the text.
    bool Send(const std::string& Text) {
        // "eseed preview-seed" is sent as the byte 18 and its 18 characters. One byte holds the
        // length, so a text may have at most 255 characters.
        std::string framed(1, static_cast<char>(Text.size()));
        framed += Text;
        return write(client_, framed.data(), framed.size()) == static_cast<ssize_t>(framed.size());
    }
    // Everything the engine sends until it closes the link (or the time runs out).
    std::string ReadAll(int TimeoutMs) {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
        char buf[65536];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{client_, POLLIN, 0};
            // Waits in slices of 100 ms, so a quiet link still returns to the deadline check.
            if (poll(&p, 1, 100) != 1) continue;
            const ssize_t n = read(client_, buf, sizeof buf);
            // Zero means the engine closed its side; an error ends the reading too. The bytes
            // gathered so far are returned either way.
            if (n <= 0) break;
            got.append(buf, size_t(n));
        }
        return got;
    }

private:
    int fd_ = -1;
    int client_ = -1;
    int port_ = 0;
};

TEST_F(CliRun, RunsLogIntoTheUserFolderAndSkipAHeldLogFile) {
    LoopbackFrontEnd frontEnd;
    ASSERT_NE(frontEnd.port(), 0);

    // The first engine opens game0.log and then waits for the front end that never answers.
    zbtest::BackgroundProcess first;
    ASSERT_TRUE(first.Start(Options({"--internal", "--user-prefix", user.path(), "--port",
                                     std::to_string(frontEnd.port()), "--stats-only"})));
    // The connection is the signal that the first engine is up. The log is checked right after it,
    // so the engine must open the file before it connects.
    const bool connected = frontEnd.Accept(30000);
    if (!connected) {
        // The process has to be ended before Wait, which also gathers the error text for the
        // failure message.
        first.Signal(SIGKILL);
        ProcessResult r = first.Wait();
        FAIL() << "the engine did not connect; exit " << r.exitCode << "\n" << r.err;
    }
    const fs::path logs = fs::path(user.path()) / "Logs";
    EXPECT_TRUE(fs::exists(logs / "game0.log"));

    // A second engine at the same time must not share that file.
    ProcessResult second = Run({"--stats-only", (fs::path(user.path()) / "missing.rec").string()});
    EXPECT_TRUE(second.exited);
    // Still running after the second engine has ended, the first one held its log during that
    // whole run.
    EXPECT_TRUE(first.Running());
    // The first engine would go on waiting for an answer, so it is killed. Waiting for its end
    // before reading the logs means that it can't write to them any more.
    first.Signal(SIGKILL);
    first.Wait();

    std::string firstLog, secondLog;
    ASSERT_TRUE(zbtest::ReadWholeFile((logs / "game0.log").string(), firstLog));
    ASSERT_TRUE(zbtest::ReadWholeFile((logs / "game1.log").string(), secondLog)) << second.err;
    EXPECT_FALSE(firstLog.empty());
    EXPECT_FALSE(secondLog.empty());
    // Only the second engine was given this name, so it marks whose log is whose: it must appear
    // in game1.log and be absent from game0.log.
    EXPECT_NE(secondLog.find("missing.rec"), std::string::npos);
    EXPECT_EQ(firstLog.find("missing.rec"), std::string::npos);
    // Each run wrote its own file and nothing else.
    for (const auto& entry : fs::directory_iterator(logs)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "game0.log" || name == "game1.log") << name;
    }
}

TEST_F(CliRun, LandPreviewSendsThePictureAndTheHogLimitUnframed) {
    LoopbackFrontEnd frontEnd;
    ASSERT_NE(frontEnd.port(), 0);
    zbtest::BackgroundProcess engine;
    ASSERT_TRUE(engine.Start(Options({"--internal", "--user-prefix", user.path(), "--port",
                                      std::to_string(frontEnd.port()), "--landpreview"})));
    ASSERT_TRUE(frontEnd.Accept(30000));
    ASSERT_TRUE(frontEnd.Send("eseed preview-seed"));
    ASSERT_TRUE(frontEnd.Send("!"));
    // Reading until the link closes comes before Wait, because an engine whose output nobody takes
    // could block in its send and never end.
    const std::string bytes = frontEnd.ReadAll(30000);
    ProcessResult r = engine.Wait();
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 32768 bytes of picture and one byte for the hog limit. Length bytes, as used in the other
    // direction, would make the total larger.
    EXPECT_EQ(bytes.size(), 32768u + 1u);
    const std::vector<std::string> lines = zbtest::SplitLines(r.err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Sending preview..."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Preview sent, disconnect"), lines.end());
    EXPECT_TRUE(fs::exists(fs::path(user.path()) / "Logs" / "preview0.log"));
    // A preview opens no window and no game log.
    EXPECT_FALSE(fs::exists(fs::path(user.path()) / "Logs" / "game0.log"));
}

// Follows the same exchange as the preview above with one extra message, the theme, and expects
// that alone to turn success into exit code 52.
TEST_F(CliRun, LandPreviewWithAThemeIsAFatalError) {
    LoopbackFrontEnd frontEnd;
    ASSERT_NE(frontEnd.port(), 0);
    zbtest::BackgroundProcess engine;
    ASSERT_TRUE(engine.Start(Options({"--internal", "--user-prefix", user.path(), "--port",
                                      std::to_string(frontEnd.port()), "--landpreview"})));
    ASSERT_TRUE(frontEnd.Accept(30000));
    ASSERT_TRUE(frontEnd.Send("eseed preview-seed"));
    ASSERT_TRUE(frontEnd.Send("etheme Nature"));
    ASSERT_TRUE(frontEnd.Send("!"));
    const std::string bytes = frontEnd.ReadAll(30000);
    ProcessResult r = engine.Wait();
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, 52);  // the link is open
    EXPECT_NE(r.err.find("Some parameters not set (flags = 3)"), std::string::npos) << r.err;
    // The engine may still send something before it stops, so the check asks only for less than a
    // whole picture, not for silence.
    EXPECT_LT(bytes.size(), 32768u);
}

}  // namespace
