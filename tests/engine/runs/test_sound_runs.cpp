// Whole runs of the sound start-up (the console is the standard error stream), the voicepack command and the binds
// files: a windowed game under a virtual X server opens the dummy audio device, plays its theme music, finds no game
// controller and reads the user's and each team's binds files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

namespace fs = std::filesystem;
using zbtest::RecordWriter;

// Starts the engine as a child process and judges it by its exit code, its standard error and the
// log in a temporary user folder. Run writes a recording into that folder and replays it, in a
// window or headless; one test talks to the engine through a fake front end instead. Binds files a
// test needs must be written before Run, since the game looks for them in the same folder.
bool DataReady() {
    return zbtest::DataHas({"misc/keys.csv", "Music/nature.ogg"});
}

// Compares whole lines, so "Init sound...ok" followed by more text on its line does not count.
bool HasLine(const std::string& Text, const std::string& Line) {
    for (const std::string& L : zbtest::SplitLines(Text))
        if (L == Line) return true;
    return false;
}

class SoundRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no sounds yet";
    }

    // A failed write is reported with EXPECT because the fatal ASSERT macros need a function that
    // returns void.
    zbtest::ProcessResult Run(const RecordWriter& Record, bool Headless) {
        const std::string Path = User.path() + "/game.zbd";
        EXPECT_TRUE(Record.WriteTo(Path));
        return zbtest::RunProcess(zbtest::XvfbRunReplayOptions(User.path(), Path, Headless));
    }
    std::string Log() { return zbtest::GameLog(User.path()); }
    void WriteUserFile(const std::string& Rel, const std::string& Text) {
        const fs::path P = fs::path(User.path()) / Rel;
        fs::create_directories(P.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the engine starts.
        std::ofstream(P) << Text;
    }

    // GoogleTest builds a new fixture for each test, so no test sees the binds files or log of
    // another.
    zbtest::TempDir User;
};

RecordWriter Demo(const char* TeamName) {
    RecordWriter R = zbtest::TwoHogDemo(TeamName);
    // Comes after the commands of TwoHogDemo, as a voicepack before any team is fatal.
    R.Command("voicepack Gruff");
    R.Move(100, "L").Move(900, "l").Move(1500, "+");
    return R;
}

TEST_F(SoundRun, WindowedGameOpensAudioPlaysMusicAndReadsEveryBindsFile) {
    if (!zbtest::XvfbRunAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
    // The slash and the colon must become underscores: team "A/B:C" is looked up as A_B_C.zbt.
    const auto Result = Run(Demo("A/B:C"), false);
    ASSERT_TRUE(Result.exited) << Result.error << Result.err;
    const std::string Log = this->Log();
    EXPECT_EQ(Result.exitCode, 0) << Result.out << Result.err << Log;
    for (const char* Line :
         {"Init sound...ok", "Open audio...ok", "Init SDL_mixer... ok", "Number of game controllers: 0",
          "Not using any game controller", "Loading /Music/nature.ogg ok"})
        EXPECT_TRUE(HasLine(Result.err, Line)) << Line << "\n" << Result.err;
    // The user folder starts without binds files, so the missing-file message is expected too. The
    // log is searched for substrings, so other text may surround them on a line.
    for (const char* Line : {"[BINDS] Loading binds from: /Config/settings.ini", "[BINDS] file not found",
                             "[BINDS] Loading binds from: /Config/Teams/A_B_C.zbt"})
        EXPECT_NE(Log.find(Line), std::string::npos) << Line << "\n" << Log;
}

TEST_F(SoundRun, BindsFilesOfTheUserAndTheTeamAreFoundInTheUserFolder) {
    if (!zbtest::XvfbRunAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
    // Every file exists in the user folder (the settings and both teams' binds), so no load reports a
    // missing file.
    WriteUserFile("Config/settings.ini", "[colors]\n[Binds]\n%2Bleft=left\nquit=default\nzoomin=q");
    WriteUserFile("Config/Teams/Red.zbt", "[Team]\nName=Red\n\n[Binds]\nzoomout=\"w\"\n");
    // This team binds nothing; its file has to exist for the check that no file was missing.
    WriteUserFile("Config/Teams/Blue.zbt", "[Team]\nName=Blue\n");
    const auto Result = Run(Demo("Red"), false);
    ASSERT_TRUE(Result.exited) << Result.error << Result.err;
    const std::string Log = this->Log();
    EXPECT_EQ(Result.exitCode, 0) << Result.out << Result.err << Log;
    EXPECT_NE(Log.find("[BINDS] Loading binds from: /Config/Teams/Red.zbt"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("[BINDS] file not found"), std::string::npos) << Log;
}

TEST_F(SoundRun, VoicepackBeforeAnyTeamIsFatal) {
    zbtest::FakeFrontEnd Front;
    ASSERT_TRUE(zbtest::StartHeadless(Front, User.path()));
    // No addteam precedes the voicepack command here.
    ASSERT_TRUE(Front.Handshake({"seed 42", "theme Nature", "voicepack x"}));
    const auto E = Front.WaitFor([](const std::string& M) { return !M.empty() && M[0] == 'E'; });
    ASSERT_TRUE(E.has_value());
    // The first character is the 'E' of the message type; the rest must match exactly.
    EXPECT_EQ(zbtest::StampedText(*E).substr(1), "Incorrect use \"/voicepack\"");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 52) << Result.err;
}

TEST_F(SoundRun, HeadlessGameReadsNoBindsFile) {
    const auto Result = Run(Demo("Red"), true);
    ASSERT_TRUE(Result.exited) << Result.error << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.out << Result.err;
    EXPECT_EQ(this->Log().find("[BINDS]"), std::string::npos);
}

}  // namespace
