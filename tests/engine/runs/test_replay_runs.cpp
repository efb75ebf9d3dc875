// Whole runs that replay record files headless: the end of a demo, a missing file, and damaged
// or hostile files, each ending cleanly with its own message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>

#include "engine_run.h"
#include "process.h"
#include "record_writer.h"

namespace {

using zbtest::RecordWriter;

using zbtest::DataReady;

// Runs the engine as a separate process on a record file and judges it from outside, by exit code,
// standard error and the log. A test builds its bytes with RecordWriter, hands them to Replay, and
// only then calls Log, which reads what that run left in the user folder. GoogleTest makes a new
// fixture object for each test, so tests share no folder, but repeated replays inside one test use
// the same game.zbd path.
class ReplayRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    }

    zbtest::ProcessResult Replay(const std::string& File) {
        return zbtest::RunProcess(zbtest::ReplayOptions(User.path(), File, std::chrono::seconds(60)));
    }
    // The write is checked with EXPECT_TRUE because the ASSERT macros need a function returning
    // void; after a failed write the test is marked failed but the engine is still started.
    zbtest::ProcessResult Replay(const RecordWriter& Record) {
        const std::string Path = User.path() + "/game.zbd";
        EXPECT_TRUE(Record.WriteTo(Path));
        return Replay(Path);
    }
    std::string Log() { return zbtest::GameLog(User.path()); }

    // A short valid demo up to the configuration: two clans, so that the game goes on.
    static RecordWriter Demo() {
        RecordWriter R('D');
        R.Command("seed 42").Command("theme Nature").Scheme().Team("p1", 4294901764u, "Red").Hedgehog(0, 100, "Spiky");
        R.Scheme().Team("p2", 255u, "Blue").Hedgehog(0, 100, "Prickly");
        return R;
    }

    zbtest::TempDir User;
};

// Replays here end before the first turn change (about tick 1000): a replayed turn change is
// checked against the playing engine's turn checksum, which only a played game can give (see
// the game flow runs for demos that carry them).
TEST_F(ReplayRun, HeadlessDemoEndsWhenItsInputEnds) {
    RecordWriter R = Demo();
    // The "+" at tick 900 is the last message and so fixes where the input ends; the checks below
    // expect that tick in both the end and the halt line.
    R.Move(100, "L").Move(800, "l").Move(900, "+");
    const auto Result = Replay(R);
    ASSERT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    // The local string hides the member function of the same name, so the call needs this->.
    const std::string Log = this->Log();
    EXPECT_NE(Log.find("900: End of input, halting now"), std::string::npos) << Log;
    EXPECT_NE(Log.find("halt at 900 ticks"), std::string::npos);
    EXPECT_EQ(Log.find("[IPC out]"), std::string::npos) << "a replay has no link to send on";
}

TEST_F(ReplayRun, DescriptionBuildsTheSameFileAsTheCalls) {
    RecordWriter FromText;
    std::string Error;
    ASSERT_TRUE(
        RecordWriter::FromDescription("mode D\ncmd seed 42\ncmd theme Nature\nscheme\nteam p1 4294901764 Red\n"
                                      "hog 0 100 Spiky\nscheme\nteam p2 255 Blue\nhog 0 100 Prickly\n"
                                      "# moves\nmove 100 L\nmovehex 70000 77 07\n",
                                      FromText, Error))
        << Error;
    RecordWriter Calls = Demo();
    // Stamps are 16 bits wide, so tick 70000 (65536 + 4464) needs a separate message before it,
    // the length byte 3, "#" and FF FF, which is looked for below. The hex bytes 77 07 in the text
    // are the "w\x07" given here.
    Calls.Move(100, "L").Move(70000, "w\x07");
    EXPECT_EQ(FromText.Bytes(), Calls.Bytes());
    EXPECT_NE(Calls.Bytes().find(std::string("\x03#\xFF\xFF", 4)), std::string::npos) << "high word announced";
    // The description is repeated with its last move at 900 instead of 70000, since a replay here
    // has to end before the first turn change.
    RecordWriter Short;
    ASSERT_TRUE(
        RecordWriter::FromDescription("mode D\ncmd seed 42\ncmd theme Nature\nscheme\nteam p1 4294901764 Red\n"
                                      "hog 0 100 Spiky\nscheme\nteam p2 255 Blue\nhog 0 100 Prickly\n"
                                      "move 100 L\nmovehex 900 77 07\n",
                                      Short, Error))
        << Error;
    const auto Result = Replay(Short);
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    EXPECT_NE(Log().find("900: End of input, halting now"), std::string::npos) << Log();
}

// The game's course as the log tells it: commands, link input and the end, with their ticks.
std::string CourseOf(const std::string& Log) {
    // Lines of other kinds are dropped, so a difference in them cannot fail a comparison; the kept
    // ones stay whole and in order, so a shifted tick still shows.
    std::string Course;
    for (const std::string& Line : zbtest::SplitLines(Log))
        if (Line.find("[Cmd] ") != std::string::npos || Line.find("[IPC in] ") != std::string::npos ||
            Line.find("End of input") != std::string::npos || Line.find("halt at") != std::string::npos)
            Course += Line + "\n";
    return Course;
}

TEST_F(ReplayRun, SameRecordReplaysTheSameWay) {
    RecordWriter R = Demo();
    R.Move(10, "R").Move(15, "r").Move(40, "w\x03").Move(60, "A").Move(61, "a").Move(900, "+");
    ASSERT_EQ(Replay(R).exitCode, 0);
    const std::string First = CourseOf(Log());
    // The second run gets its own user folder, which keeps the two logs apart and shows that the
    // course does not depend on the folder. Log() reads only the fixture's folder, hence the
    // direct read below; if that read fails, Second stays empty and the comparison with First
    // fails.
    zbtest::TempDir Other;
    const std::string Path = Other.path() + "/again.zbd";
    ASSERT_TRUE(R.WriteTo(Path));
    ASSERT_EQ(zbtest::RunProcess(zbtest::ReplayOptions(Other.path(), Path, std::chrono::seconds(60))).exitCode, 0);
    std::string Second;
    zbtest::ReadWholeFile(Other.path() + "/Logs/game0.log", Second);
    EXPECT_FALSE(First.empty());
    EXPECT_EQ(CourseOf(Second), First);
}

TEST_F(ReplayRun, MissingRecordFileIsFatalWithoutHaltLine) {
    // A plain path picks the overload that writes nothing, so the file really is absent.
    const auto Result = Replay(User.path() + "/nothere.zbd");
    EXPECT_EQ(Result.exitCode, 54);
    EXPECT_NE(Result.err.find("Error opening file " + User.path() + "/nothere.zbd"), std::string::npos) << Result.err;
    EXPECT_EQ(Log().find("halt at"), std::string::npos);
}

TEST_F(ReplayRun, DataWithoutKeyNamesEndsWith53) {
    // A copy of the data set that lacks only the key names file.
    namespace fs = std::filesystem;
    zbtest::TempDir Data;
    // Without the recursive option only the files at the top level would be copied. Working on a
    // copy leaves the shared data set whole for the other tests.
    fs::copy(ZB_TEST_DATA_DIR, Data.path(), fs::copy_options::recursive);
    // remove returns false when there was nothing to delete, so this also proves that the copy
    // held the file.
    ASSERT_TRUE(fs::remove(fs::path(Data.path()) / "misc" / "keys.csv"));
    RecordWriter R = Demo();
    R.Move(100, "+");
    const std::string Path = User.path() + "/game.zbd";
    ASSERT_TRUE(R.WriteTo(Path));
    zbtest::ProcessOptions Options;
    // The options are put together by hand because --prefix must point at the reduced copy.
    Options.args = {ZB_ENGINE_BINARY, "--prefix", Data.path(), "--user-prefix", User.path(), "--stats-only", Path};
    Options.timeout = std::chrono::milliseconds(60000);
    const auto Result = zbtest::RunProcess(Options);
    ASSERT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 53) << Result.err;
    // Standard error carries the message as a bare line, while the log puts the tick "0: " before
    // it.
    const auto Lines = zbtest::SplitLines(Result.err);
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "misc/keys.csv file not found"), Lines.end()) << Result.err;
    EXPECT_NE(Log().find("0: misc/keys.csv file not found\n"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("halt at"), std::string::npos);
}

TEST_F(ReplayRun, RecordWithoutSeedIsFatal) {
    // Starts from an empty record, as Demo() would bring the seed along.
    RecordWriter R('D');
    R.Command("theme Nature").Move(10, "L");
    const auto Result = Replay(R);
    EXPECT_EQ(Result.exitCode, 54);
    EXPECT_NE(Result.err.find("Some parameters not set (flags = 2)"), std::string::npos) << Result.err;
}

struct DamagedCase {
    const char* Name;
    // Held as std::string because the bytes may include zeros, at which a C string would end.
    std::string Tail;  // bytes after the valid configuration
    int ExitCode;
    const char* Text;  // expected on standard error
};

// Puts one length byte before the payload, not counting itself: "L", 0, 5 becomes 3, "L", 0, 5.
// The payload must stay within 255 bytes, or the length wraps.
std::string Frame(std::string_view Payload) {
    return std::string(1, static_cast<char>(Payload.size())) + std::string(Payload);
}

void PrintTo(const DamagedCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class DamagedRecord : public ReplayRun, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecord, ClearErrorAndCleanExit) {
    RecordWriter R = Demo();
    // The tail goes in unframed, so its length bytes can disagree with what follows.
    R.Raw(GetParam().Tail);
    const auto Result = Replay(R);
    ASSERT_TRUE(Result.exited) << "no crash, no hang";
    EXPECT_EQ(Result.exitCode, GetParam().ExitCode) << Result.err;
    const std::string Seen = Result.err + Log();  // console lines and log lines
    EXPECT_NE(Seen.find(GetParam().Text), std::string::npos) << Seen;
}

// PastStamp steps back from 0x0100 (256) to 0x0010 (16). Explicit sizes keep the zero bytes in the
// literals. TruncatedLastMessage announces 0x20 (32) bytes and supplies five; its literal is split
// because "\x20e" would read as one longer hex escape. The five empty messages must not stop the
// reader from reaching the valid one after them. OverLongCommand is 254 bytes, one below the
// refused length 255, so it gets as far as the command lookup.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRecord,
    ::testing::Values(
        DamagedCase{"PastStamp", Frame(std::string("L\x01\x00", 3)) + Frame(std::string("l\x00\x10", 3)), 54,
                    "oops, queue error. in buffer: l (256 > 16)"},
        DamagedCase{"UnexpectedLetter", Frame(std::string("X\x00\x05", 3)), 54, "Unexpected protocol command: X"},
        DamagedCase{"BadRunMode", Frame("TZ"), 54, "Incorrect use IPC \"T\" :Z"},
        DamagedCase{"LengthByte255", "\xFF" + std::string(400, 'e'), 54, "message length 255 is over the limit"},
        DamagedCase{"TruncatedLastMessage",
                    Frame(std::string("L\x00\x05", 3)) + std::string("\x20"
                                                                     "eseed",
                                                                     6),
                    0, "ends inside a message: 5 of 32 bytes"},
        DamagedCase{"ZeroLengthMessages", std::string(5, '\0') + Frame(std::string("L\x00\x05", 3)), 0, "End of input"},
        DamagedCase{"OverLongCommand", Frame("e" + std::string(253, 'q')) + Frame(std::string("L\x00\x05", 3)), 0,
                    "Unknown command"}),
    [](const ::testing::TestParamInfo<DamagedCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ReplayRun, GarbageFilesEndCleanly) {
    // The fixed seed gives the same bytes on every platform, so a failing round can be repeated;
    // the generator lives outside the loop so that each round gets different ones.
    std::mt19937 Gen(20261217);
    for (int Round = 0; Round < 4; ++Round) {
        std::string Bytes(2000, '\0');
        for (char& c : Bytes) c = static_cast<char>(Gen() & 0xFF);
        RecordWriter R('D');
        R.Raw(Bytes);
        const auto Result = Replay(R);
        ASSERT_TRUE(Result.exited) << "round " << Round << ": no crash, no hang";
        // Random bytes may run out as ordinary input or hit a fatal error, so both codes pass.
        EXPECT_TRUE(Result.exitCode == 0 || Result.exitCode == 54) << "round " << Round << ": " << Result.exitCode;
    }
}

}  // namespace
