// Whole runs of one record file headless and in a window under a virtual X server: the window
// makes clouds, flakes and effects, which must leave the game's course untouched, so both runs
// log the same commands, turns and end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "process.h"
#include "record_writer.h"

namespace {

using zbtest::RecordWriter;

bool DataReady() {
    struct stat St;
    return stat(ZB_TEST_DATA_DIR "/misc/keys.csv", &St) == 0 && stat(ZB_TEST_DATA_DIR "/Locale/en.txt", &St) == 0 &&
           stat(ZB_TEST_DATA_DIR "/Themes/Nature/theme.cfg", &St) == 0;
}

// The lines that make up a game's course: commands, input, turns and the end.
std::string CourseOf(const std::string& Log) {
    std::string Course;
    for (const std::string& Line : zbtest::SplitLines(Log))
        if (Line.find("[Cmd] ") != std::string::npos || Line.find("[IPC in] ") != std::string::npos ||
            Line.find("Next turn") != std::string::npos || Line.find("Desync") != std::string::npos ||
            Line.find("halt at") != std::string::npos)
            Course += Line + "\n";
    return Course;
}

std::string RunAndLog(const std::string& Record, bool Headless) {
    zbtest::TempDir User;
    zbtest::ProcessOptions Options;
    if (!Headless) Options.args = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1024x768x24"};
    for (const std::string& A :
         {std::string(ZB_ENGINE_BINARY), std::string("--user-prefix"), User.path(), std::string("--width"),
          std::string("640"), std::string("--height"), std::string("480")})
        Options.args.push_back(A);
    if (Headless) Options.args.push_back("--stats-only");
    Options.args.push_back(Record);
    Options.env = {{"SDL_AUDIODRIVER", "dummy"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}};
    if (!Headless) Options.env.push_back({"ASAN_OPTIONS", "detect_leaks=0"});
    Options.timeout = std::chrono::milliseconds(120000);
    const auto Result = zbtest::RunProcess(Options);
    EXPECT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::string Log;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    return Log;
}

TEST(VisualRun, WindowAndHeadlessPlayTheSameGame) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set has no theme, key names or locale yet";
    if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
    zbtest::TempDir Dir;
    const std::string Path = Dir.path() + "/game.zbd";
    RecordWriter R('D');
    R.Command("seed 42")
        .Command("theme Nature")
        .Scheme()
        .Team("p1", 4294901764u, "Red")
        .Hedgehog(0, 100, "Spiky")
        .Scheme()
        .Team("p2", 4278190335u, "Blue")
        .Hedgehog(0, 100, "Prickly");
    R.Move(10, "R").Move(15, "r").Move(40, "w\x03").Move(60, "A").Move(61, "a").Move(2500, "+");
    ASSERT_TRUE(R.WriteTo(Path));
    const std::string Headless = RunAndLog(Path, true);
    const std::string Windowed = RunAndLog(Path, false);
    EXPECT_NE(Windowed.find("OpenGL-- Renderer: "), std::string::npos) << Windowed;
    EXPECT_FALSE(CourseOf(Headless).empty());
    EXPECT_EQ(CourseOf(Windowed), CourseOf(Headless));
}

}  // namespace
