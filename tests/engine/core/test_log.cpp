// Log module: line format and cut, console text, file choice, fallback to standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/data_layer.h"
#include "core/log.h"
#include "core/variables.h"
#include "files.h"

namespace fs = std::filesystem;

namespace {

using coretest::ReadFile;
using coretest::SplitLines;

// A data layer over a fresh user folder; the log opens in it.
class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the X's, so it needs a writable array and
        // not a literal.
        char Template[] = "/tmp/zb_log_XXXXXX";
        Root = mkdtemp(Template);
        User = Root / "user";
        fs::create_directories(Root / "data");
        fs::create_directories(User);
        // The log reads these globals: GameTime starts each line, TurnTimeLeft goes into the
        // closing line and RunMode helps to choose the file name. They are reset here and again in
        // TearDown.
        GameTime = 0;
        TurnTimeLeft = 0;
        RunMode = rmLocalGame;
        DataLayerInit((Root / "data").c_str(), User.c_str());
    }
    void TearDown() override {
        // The mutex exists while the log is open, so this closes a log left behind by a test that
        // stopped early. It is done before the data layer goes away.
        if (LogMutex) CloseLogFile();
        DataLayerFree();
        for (int Fd : HeldFds) close(Fd);
        GameTime = 0;
        TurnTimeLeft = 0;
        RunMode = rmLocalGame;
        fs::remove_all(Root);
    }
    // Holds the log file name the way another running engine would.
    void HoldAsAnotherEngine(const std::string& Name, const std::string& Content) {
        fs::create_directories(User / "Logs");
        std::ofstream(User / "Logs" / Name) << Content;
        // A flock lock belongs to the open file and not to the process, so this separate
        // descriptor keeps the engine's own open out even though both are in one process.
        int Fd = open((User / "Logs" / Name).c_str(), O_WRONLY);
        ASSERT_GE(Fd, 0);
        ASSERT_EQ(flock(Fd, LOCK_EX | LOCK_NB), 0);
        // The lock lasts until the descriptor is closed, so it is kept for the test or TearDown to
        // close.
        HeldFds.push_back(Fd);
    }
    std::vector<std::string> LogLines(const std::string& Name) { return SplitLines(ReadFile(User / "Logs" / Name)); }

    fs::path Root, User;
    std::vector<int> HeldFds;
};

}  // namespace

TEST_F(LogTest, KindOfRunNamesTheFile) {
    struct TCase {
        bool IsNotPreview;
        int32_t Mode;
        const char* File;
    };
    // The preview flag outranks the run mode: with false, even rmVideoRecord writes to
    // preview0.log.
    const std::vector<TCase> Cases = {
        {true, rmLocalGame, "game0.log"},       {true, rmDemo, "game0.log"},
        {true, rmVideoRecord, "rec0.log"},      {false, rmLandPreview, "preview0.log"},
        {false, rmVideoRecord, "preview0.log"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.File);
        // Starting without old logs lets the check below count exactly one file for each case.
        fs::remove_all(User / "Logs");
        RunMode = static_cast<TRunMode>(Case.Mode);
        OpenLogFile(Case.IsNotPreview);
        EXPECT_TRUE(LogToFile());
        LogLine("hello");
        CloseLogFile();
        EXPECT_EQ(LogLines(Case.File).front(), "0: hello");
        EXPECT_EQ(std::distance(fs::directory_iterator(User / "Logs"), fs::directory_iterator()), 1);
    }
}

TEST_F(LogTest, LinesCarryTheGameTimeAndAreCutAt255) {
    OpenLogFile(true);
    GameTime = 123456;
    // The limit includes the time: "123456: " takes 8 characters, leaving 247 of the 250 letters
    // and nothing of "LOST".
    LogLine(std::string(250, 'a') + "LOST");
    GameTime = 7;
    LogLine("");
    LogLine(std::string(LogPrefixCommand) + "say hi");
    // The largest 32-bit time has to be printed unsigned; as a signed number it would read -1.
    GameTime = 4294967295u;
    LogLine("max");
    CloseLogFile();
    const std::vector<std::string> Lines = LogLines("game0.log");
    // Four lines logged here and the closing line.
    ASSERT_EQ(Lines.size(), 5u);
    EXPECT_EQ(Lines[0].size(), 255u);
    EXPECT_EQ(Lines[0], "123456: " + std::string(247, 'a'));
    EXPECT_EQ(Lines[1], "7: ");
    EXPECT_EQ(Lines[2], "7: [Cmd] say hi");
    EXPECT_EQ(Lines[3], "4294967295: max");
    EXPECT_EQ(ReadFile(User / "Logs" / "game0.log").find('\r'), std::string::npos);
}

TEST_F(LogTest, ConsoleTextGoesToStandardErrorAndIsLogged) {
    OpenLogFile(true);
    GameTime = 12;
    testing::internal::CaptureStderr();
    // Without a line end the text continues on the same line of standard error, yet the log gives
    // each call a line of its own.
    ConsoleWrite("Init SDL... ");
    ConsoleWriteLine("ok");
    ConsoleWriteLine(std::string(300, 'c'));
    const std::string Err = testing::internal::GetCapturedStderr();
    // The console text is a short string: what goes to standard error is cut at 255 as well.
    EXPECT_EQ(Err, "Init SDL... ok\n" + std::string(255, 'c') + "\n");
    EXPECT_EQ(LastConsoleLine, std::string(255, 'c'));
    ConsoleWriteLine("ok");
    EXPECT_EQ(LastConsoleLine, "ok");
    CloseLogFile();
    const std::vector<std::string> Lines = LogLines("game0.log");
    ASSERT_GE(Lines.size(), 3u);
    EXPECT_EQ(Lines[0], "12: [Con] Init SDL... ");
    EXPECT_EQ(Lines[1], "12: [Con] ok");
    // The cut counts the whole line: "12: [Con] " is 10 characters, so 245 of the letters remain.
    EXPECT_EQ(Lines[2], "12: [Con] " + std::string(255 - 10, 'c'));
}

TEST_F(LogTest, RawTextKeepsItsOwnLineEnds) {
    OpenLogFile(true);
    GameTime = 30;
    LogRawText("encoder: frame 1\n");
    LogRawText("partial ");
    // A null pointer is taken as empty text, so only the time is written. Each call adds the time
    // but no line end, which is why three of them share a line in the file.
    LogRawText(nullptr);
    LogRawText("end\n");
    CloseLogFile();
    EXPECT_EQ(ReadFile(User / "Logs" / "game0.log"),
              "30: encoder: frame 1\n30: partial 30: 30: end\nhalt at 30 ticks. TurnTimeLeft = 0\n");
}

TEST_F(LogTest, ClosingLineEndsTheFile) {
    OpenLogFile(true);
    GameTime = 5000;
    // The remaining time is signed, so a negative value must appear as it is.
    TurnTimeLeft = -3;
    LogLine("last");
    CloseLogFile();
    EXPECT_EQ(LogMutex, nullptr);
    EXPECT_EQ(ReadFile(User / "Logs" / "game0.log"), "5000: last\nhalt at 5000 ticks. TurnTimeLeft = -3\n");
}

// A file another engine holds is skipped and left untouched; the next number is used.
TEST_F(LogTest, HeldFilesAreSkipped) {
    HoldAsAnotherEngine("game0.log", "first engine\n");
    HoldAsAnotherEngine("game1.log", "second engine\n");
    OpenLogFile(true);
    EXPECT_EQ(LogFileIndex(), 2);
    LogLine("third");
    CloseLogFile();
    // Had the log emptied a file on opening it, before it tried the lock, this text would be gone.
    EXPECT_EQ(ReadFile(User / "Logs" / "game0.log"), "first engine\n");
    EXPECT_EQ(ReadFile(User / "Logs" / "game1.log"), "second engine\n");
    EXPECT_EQ(LogLines("game2.log").front(), "0: third");

    // Once we have closed our log, a later engine may take the same number again.
    for (int Fd : HeldFds) close(Fd);
    // Emptied so that TearDown does not close these numbers again; by then they could belong to
    // other open files.
    HeldFds.clear();
    std::ofstream(User / "Logs" / "game0.log") << "stale\n";
    OpenLogFile(true);
    EXPECT_EQ(LogFileIndex(), 0);
    CloseLogFile();
    // The old text is replaced and not appended to: with nothing logged in between, the closing
    // line comes first.
    EXPECT_EQ(LogLines("game0.log").front(), "halt at 0 ticks. TurnTimeLeft = 0");
}

TEST_F(LogTest, WithoutAWritableLogEverythingGoesToStandardOutput) {
    // "/Logs" is a plain file: no log can be made below it.
    std::ofstream(User / "Logs") << "in the way";
    // Capturing starts before the log is opened because the warning is printed during opening.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    OpenLogFile(true);
    EXPECT_FALSE(LogToFile());
    EXPECT_EQ(LogFileIndex(), -1);
    GameTime = 42;
    TurnTimeLeft = 900;
    LogLine("to stdout");
    ConsoleWriteLine("console");
    LogRawText("raw\n");
    CloseLogFile();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[WARNING] Could not open log file for writing. Log will be written to stdout!\n"
              "42: to stdout\n"
              "42: [Con] console\n"
              "42: raw\n"
              "halt at 42 ticks. TurnTimeLeft = 900\n");
    // Console text still goes to standard error, in addition to the copy in the log on standard
    // output.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "console\n");
}

// Lines written from several threads at once never interleave.
TEST_F(LogTest, ConcurrentLinesStayWhole) {
    OpenLogFile(true);
    constexpr int Threads = 4, PerThread = 300;
    std::vector<std::thread> Writers;
    for (int T = 0; T < Threads; ++T)
        Writers.emplace_back([T] {
            // Each writer has its own number and its own fill letter, so a mixed line can be
            // recognised below.
            const std::string Text = "writer " + std::to_string(T) + " " + std::string(200, char('a' + T));
            for (int I = 0; I < PerThread; ++I) {
                // Both ways of writing take turns, so they have to exclude each other as well as
                // themselves. Raw text brings its own line end.
                if (I % 2)
                    LogLine(Text);
                else
                    LogRawText((Text + "\n").c_str());
            }
        });
    for (std::thread& Writer : Writers) Writer.join();
    CloseLogFile();
    std::vector<std::string> Lines = LogLines("game0.log");
    ASSERT_EQ(Lines.size(), static_cast<std::size_t>(Threads * PerThread + 1));
    // The last line is the closing one and does not have the writers' form.
    Lines.pop_back();
    for (const std::string& Line : Lines) {
        ASSERT_EQ(Line.size(), 3u + 9u + 200u) << Line;
        // The fill letter tells which writer made the line: "c" means writer 2. The whole line is
        // then rebuilt from it and compared.
        const char Fill = Line.back();
        EXPECT_EQ(Line, "0: writer " + std::to_string(Fill - 'a') + " " + std::string(200, Fill));
    }
}
