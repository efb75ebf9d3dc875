// Whole runs of one record file headless and in a window under a virtual X server: the window
// makes clouds, flakes and effects, which must leave the game's course untouched, so both runs
// log the same commands, turns and end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine_run.h"
#include "process.h"
#include "record_writer.h"

namespace {

using zbtest::RecordWriter;

bool DataReady() {
    return zbtest::DataHas({"misc/keys.csv", "Locale/en.txt", "Themes/Nature/theme.cfg"});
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
    const auto Result = zbtest::RunProcess(zbtest::XvfbRunReplayOptions(User.path(), Record, Headless));
    EXPECT_TRUE(Result.exited) << Result.err;
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::string Log;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    return Log;
}

TEST(VisualRun, WindowAndHeadlessPlayTheSameGame) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set has no theme, key names or locale yet";
    if (!zbtest::XvfbRunAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
    zbtest::TempDir Dir;
    const std::string Path = Dir.path() + "/game.zbd";
    RecordWriter R = zbtest::TwoHogDemo();
    R.Move(10, "R").Move(15, "r").Move(40, "w\x03").Move(60, "A").Move(61, "a").Move(2500, "+");
    ASSERT_TRUE(R.WriteTo(Path));
    const std::string Headless = RunAndLog(Path, true);
    const std::string Windowed = RunAndLog(Path, false);
    EXPECT_NE(Windowed.find("OpenGL-- Renderer: "), std::string::npos) << Windowed;
    EXPECT_FALSE(CourseOf(Headless).empty());
    EXPECT_EQ(CourseOf(Windowed), CourseOf(Headless));
}

}  // namespace
