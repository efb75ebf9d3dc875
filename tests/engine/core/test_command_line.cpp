// Command line: option effects, clamps, value checks, error texts and the run mode it decides.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/command_line.h"
#include "core/variables.h"
#include "presentation/sound.h"

namespace {

// Holds the two streams apart, because an error row compares standard error as a whole and
// informative lines on standard output must not disturb that.
struct ParseOutput {
    std::string out;
    std::string err;
};

// The reader reports through global variables, so a test resets them, parses one line and then
// looks at the globals. Parse returns just the printed text.
class CommandLineTest : public ::testing::Test {
  protected:
    // gtest runs this once per test, so tests that parse several lines call it again by hand
    // before each further one. Without that, the options of one line would still be set when the
    // next is checked.
    void SetUp() override {
        PreInitVariables();
        PreInitSound();
        // With both minimums at 0, the rows with a negative width or height can expect exactly 0.
        MinWindowWidth = 0;
        MinWindowHeight = 0;
    }

    // Runs the reader over Args (the program name is added) and returns what it printed.
    ParseOutput Parse(std::vector<std::string> Args) {
        // The reader gets the program name as element 0, so the caller's first argument is element
        // 1. Args is taken by value, which leaves the const table row it came from unchanged.
        Args.insert(Args.begin(), "zbengine");
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // Both captures have to be running before this call and be collected after it. gtest
        // allows one active capture per stream, so a test must not wrap its own capture of the
        // same stream around Parse.
        ReadArgumentList(Args);
        ParseOutput o;
        o.out = ::testing::internal::GetCapturedStdout();
        o.err = ::testing::internal::GetCapturedStderr();
        return o;
    }
};

// The expected error texts end with this line exactly once, even when one command line causes two
// errors.
const std::string Hint = "Please use --help to see possible arguments and their usage.\n";

// The check takes no arguments because it reads the globals the reader has just set. It must run
// after the parse of its own row and before the next reset.
struct EffectCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void()> check;
};

// Each row is a complete command line that has to be accepted. The loop at the end first makes
// sure that nothing was refused and then runs the row's own check.
TEST_F(CommandLineTest, OptionsSetTheirVariablesWithTheirClamps) {
    // Most rows begin with "d" as the demo file name, since a line with nothing to play is an
    // error. The rows that start with --internal and a port, or with --lua-test, are accepted
    // without one.
    const std::vector<EffectCase> cases = {
        {"width rounds down to even", {"d", "--width", "1001"}, [] { EXPECT_EQ(WindowWidth, 1000); }},
        {"negative width becomes the minimum", {"d", "--width", "-3"}, [] { EXPECT_EQ(WindowWidth, 0); }},
        {"odd negative height", {"d", "--height", "-1"}, [] { EXPECT_EQ(WindowHeight, 0); }},
        {"height", {"d", "--height", "601"}, [] { EXPECT_EQ(WindowHeight, 600); }},
        {"fullscreen sizes keep odd values",
         {"d", "--fullscreen-width", "801", "--fullscreen-height", "-7"},
         [] {
             // Window sizes are rounded down to even numbers (1001 gives 1000), but fullscreen
             // sizes are not, so 801 stays 801. Negative values still end at 0.
             EXPECT_EQ(FullscreenWidth, 801);
             EXPECT_EQ(FullscreenHeight, 0);
         }},
        {"zoom 150 is the highest",
         {"d", "--zoom", "150"},
         [] {
             // The percentage scales the default of 2.0, so 150 gives 3.0 and 75 gives 1.5, while
             // 10 would give 0.2 and is raised to 1.0. The default, current and target zoom have
             // to agree, or the view would start away from its resting value.
             EXPECT_FLOAT_EQ(ZoomDefault, 3.0f);
             EXPECT_FLOAT_EQ(ZoomNow, 3.0f);
             EXPECT_FLOAT_EQ(ZoomTarget, 3.0f);
         }},
        {"zoom 10 is raised to the lowest", {"d", "--zoom", "10"}, [] { EXPECT_FLOAT_EQ(ZoomDefault, 1.0f); }},
        {"zoom 75", {"d", "--zoom", "75"}, [] { EXPECT_FLOAT_EQ(ZoomTarget, 1.5f); }},
        {"zoom 100 changes nothing", {"d", "--zoom", "100"}, [] { EXPECT_FLOAT_EQ(ZoomDefault, 2.0f); }},
        {"stereo 9 is mode 3 in grey",
         {"d", "--stereo", "9"},
         [] {
             // Values 9 and 13 both land six lower, on modes 3 and 7, but just the first of them
             // turns grey on.
             EXPECT_EQ(StereoMode, 3);
             EXPECT_TRUE(GrayscaleMode);
         }},
        {"stereo 13 is mode 7",
         {"d", "--stereo", "13"},
         [] {
             EXPECT_EQ(StereoMode, 7);
             EXPECT_FALSE(GrayscaleMode);
         }},
        {"stereo 20 is mode 8 in colour",
         {"d", "--stereo", "20"},
         [] {
             // Six less than 20 would be 14, yet the mode ends at 8 and stays in colour.
             EXPECT_EQ(StereoMode, 8);
             EXPECT_FALSE(GrayscaleMode);
         }},
        {"stereo -1 is 0", {"d", "--stereo", "-1"}, [] { EXPECT_EQ(StereoMode, 0); }},
        {"grey is cleared by a later colour mode",
         {"d", "--stereo", "8", "--stereo", "4"},
         [] {
             // The option can be repeated and the last one wins. The grey flag must therefore be
             // written as false too, not merely set to true by the grey modes.
             EXPECT_EQ(StereoMode, 4);
             EXPECT_FALSE(GrayscaleMode);
         }},
        {"low quality keeps the big land", {"d", "--low-quality"}, [] { EXPECT_EQ(QualityFlags, 0xFFFFFFFEu); }},
        {"raw quality in hexadecimal uses all bits",
         {"d", "--raw-quality", "$FFFFFFFF"},
         [] { EXPECT_EQ(QualityFlags, 0xFFFFFFFFu); }},
        {"raw quality decimal", {"d", "--raw-quality", "1"}, [] { EXPECT_EQ(QualityFlags, 1u); }},
        {"tag switches",
         {"d", "--no-teamtag", "--no-healthtag", "--translucent-tags"},
         [] { EXPECT_EQ(TagDisplayMask, 0xAu); }},
        {"hog tag switch", {"d", "--no-hogtag"}, [] { EXPECT_EQ(TagDisplayMask, 5u); }},
        {"negative volume is 0", {"d", "--volume", "-5"}, [] { EXPECT_EQ(InitialVolume, 0); }},
        {"volume", {"d", "--volume", "70"}, [] { EXPECT_EQ(InitialVolume, 70); }},
        {"sound switches",
         {"d", "--nosound", "--nomusic", "--nodampen"},
         [] {
             EXPECT_FALSE(SoundEnabled);
             EXPECT_FALSE(MusicEnabled);
             EXPECT_FALSE(VolumeDampening);
         }},
        {"stats only",
         {"d", "--stats-only"},
         [] {
             EXPECT_TRUE(HeadlessMode);
             // This is every bit except the lowest, the same value that --low-quality gives.
             EXPECT_EQ(QualityFlags, 0xFFFFFFFEu);
             EXPECT_FALSE(SoundEnabled);
             EXPECT_FALSE(MusicEnabled);
             // The volume is put to 0 in addition to both sound switches being turned off.
             EXPECT_EQ(InitialVolume, 0);
         }},
        {"window switches",
         {"d", "--maximized", "--fullscreen", "--showfps", "--altdmg", "--no-holiday-silliness"},
         [] {
             EXPECT_TRUE(WindowMaximized);
             EXPECT_TRUE(FullscreenOn);
             EXPECT_TRUE(ShowFramesPerSecond);
             EXPECT_TRUE(AltDamageDisplay);
             EXPECT_FALSE(HolidaySilliness);
         }},
        {"frame interval", {"d", "--frame-interval", "40"}, [] { EXPECT_EQ(FrameIntervalMs, 40); }},
        {"folders and locale",
         {"d", "--prefix", "/p", "--user-prefix", "/u", "--overlay", "/o", "--locale", "de.txt"},
         [] {
             EXPECT_EQ(DataPrefix, "/p");
             EXPECT_EQ(UserPrefix, "/u");
             EXPECT_EQ(OverlayPrefix, "/o");
             EXPECT_EQ(LocaleFileName, "de.txt");
         }},
        {"Base64 folders",
         {"d", "--prefix64", "L2RhdGEvYQ==", "--user-prefix64", "L3Vz", "--overlay64", "L292"},
         [] {
             // The first value is padded (12 characters for 7 bytes) and the other two are not (4
             // characters for 3 bytes), so both endings of a Base64 text are covered.
             EXPECT_EQ(DataPrefix, "/data/a");
             EXPECT_EQ(UserPrefix, "/us");
             EXPECT_EQ(OverlayPrefix, "/ov");
         }},
        {"nick is plain outside internal mode",
         {"d", "--nick", "SGVkZ2U="},
         [] { EXPECT_EQ(PlayerNickname, "SGVkZ2U="); }},
        {"nick is Base64 in internal mode",
         {"--internal", "--port", "1", "--nick", "SGVkZ2U="},
         [] { EXPECT_EQ(PlayerNickname, "Hedge"); }},
        {"port keeps its low 16 bits",
         {"--internal", "--port", "70000"},
         [] {
             EXPECT_TRUE(InternalMode);
             // 70000 is 65536 + 4464, so the port becomes 4464 and the line is still accepted.
             EXPECT_EQ(IpcPort, 70000 & 0xFFFF);
         }},
        {"land preview", {"--internal", "--port", "9", "--landpreview"}, [] { EXPECT_EQ(RunMode, rmLandPreview); }},
        {"recorder takes seven values",
         {"d", "--recorder", "30", "1", "clip", "mp4", "h264", "5", "aac"},
         [] {
             // The seven values are read by position: frame rate numerator and denominator, file
             // prefix, format, video codec, quality, audio codec. Changing that order in the
             // reader breaks whoever builds such a line.
             EXPECT_EQ(RunMode, rmVideoRecord);
             EXPECT_EQ(RecordFramerateNum, 30);
             EXPECT_EQ(RecordFramerateDen, 1);
             EXPECT_EQ(RecordPrefix, "clip");
             EXPECT_EQ(RecordFormat, "mp4");
             EXPECT_EQ(RecordVideoCodec, "h264");
             EXPECT_EQ(RecordQuality, 5);
             EXPECT_EQ(RecordAudioCodec, "aac");
         }},
        {"recorder values missing at the end read as empty or 0",
         {"d", "--recorder", "25"},
         [] {
             // One value of seven is given. The line is still accepted: 25 goes to the numerator,
             // and the places after it read as 0 or as empty text.
             EXPECT_EQ(RunMode, rmVideoRecord);
             EXPECT_EQ(RecordFramerateNum, 25);
             EXPECT_EQ(RecordFramerateDen, 0);
             EXPECT_EQ(RecordPrefix, "");
         }},
        {"internal later in the line is no internal mode", {"d", "--internal"}, [] { EXPECT_FALSE(InternalMode); }},
        {"no demo needed for a Lua test",
         {"--lua-test", "t.lua"},
         [] {
             // The script takes the place of the demo file, and the sound is switched off without
             // --nosound being passed.
             EXPECT_TRUE(LuaTestMode);
             EXPECT_EQ(LuaTestFile, "t.lua");
             EXPECT_FALSE(SoundEnabled);
         }},
    };
    // The explicit SetUp makes the rows independent of their order. The trace names the row, since
    // all rows fail at the same source lines.
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ParseOutput o = Parse(c.args);
        EXPECT_EQ(o.err, "");
        // The exact mode is left to the rows that care, because accepted lines end in different
        // modes, such as a preview or a recording.
        EXPECT_NE(RunMode, rmBadCommandLine);
        c.check();
    }
}

TEST_F(CommandLineTest, DefaultFoldersAreSetBeforeTheOptions) {
    // A line with no options shows the values that hold before any option is applied. The printed
    // text is not needed here.
    Parse({"d"});
    EXPECT_EQ(UserPrefix, ".");
    EXPECT_EQ(DataPrefix, ZB_DATA_DIR);
    EXPECT_EQ(OverlayPrefix, "");
    EXPECT_EQ(RunMode, rmLocalGame);
}

// The installed layout is found from the program's own folder; anything else falls back to the
// build's data set.
TEST(DefaultDataFolderTest, InstalledDataBesideTheProgramElseTheBuildsDataSet) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the six X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char Template[] = "/tmp/zb_install_XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    const fs::path Prefix = Template;
    const fs::path Program = Prefix / "bin" / "zbengine";
    // The installed folder is given relative to the program's folder. lexically_normal folds any
    // ".." by text alone, which works although nothing has been created yet.
    const fs::path Installed = (Program.parent_path() / ZB_INSTALLED_DATA_DIR).lexically_normal();
    fs::create_directories(Program.parent_path());
    // rfind with position 0 matches just at the start, so this checks that the path lies below the
    // temporary folder. It is an ASSERT because the steps below create and remove things at that
    // path.
    ASSERT_EQ(Installed.string().rfind(Prefix.string() + "/", 0), 0u) << Installed;

    // The checks build on each other: first nothing exists, then a file stands in the folder's
    // place, then the real folder does. Reordering them would change what each one proves.
    EXPECT_EQ(DefaultDataFolder(Program), ZB_DATA_DIR) << "nothing installed";
    fs::create_directories(Installed.parent_path());
    // The stream is a temporary, so the file is closed and on disk by the end of this statement.
    std::ofstream(Installed) << "not a folder";
    EXPECT_EQ(DefaultDataFolder(Program), ZB_DATA_DIR) << "a file in the data folder's place";
    // The file has to go first, because a folder can't be created under a name that a regular file
    // already holds.
    fs::remove(Installed);
    fs::create_directories(Installed);
    EXPECT_EQ(DefaultDataFolder(Program), Installed.string());
    // From here the installed folder does exist, so these last two fallbacks come from the program
    // path itself being empty or relative.
    EXPECT_EQ(DefaultDataFolder({}), ZB_DATA_DIR) << "program unknown";
    EXPECT_EQ(DefaultDataFolder(fs::path("bin") / "zbengine"), ZB_DATA_DIR) << "relative program path";
    fs::remove_all(Prefix);
}

// The text is compared whole, so an extra message, a missing one or a different order fails the
// row.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    std::string err;  // everything on standard error, hint line included
};

// Each row has to end in the failed mode whatever else it asks for, be it --help, a recording or a
// Lua test. Where a line has two errors, both are printed, with the missing demo file last.
TEST_F(CommandLineTest, MalformedLinesPrintTheirTextAndFail) {
    // One character over the limit, the smallest length that is refused. The expected texts spell
    // the limit as 255 and this length as 256, so they must change along with MaxArgumentLength.
    const std::string longValue(MaxArgumentLength + 1, 'a');
    // An option that stands last has no value after it, and the reader then takes the option's own
    // name as the value. That is why "--zoom" is quoted back as the value passed to --zoom,
    // instead of the read running past the end of the list.
    const std::vector<ErrorCase> cases = {
        {"nothing to play", {}, "You must specify a demo file.\n" + Hint},
        {"unknown option", {"d", "--bogus"}, "\"--bogus\" is not a valid option.\n" + Hint},
        {"unknown option and no demo",
         {"--bogus"},
         "\"--bogus\" is not a valid option.\nYou must specify a demo file.\n" + Hint},
        {"second file name", {"d", "e"}, "\"e\" is not a valid option.\n" + Hint},
        {"not a number", {"d", "--width", "wide"}, "ERROR: --width expects a number, you passed \"wide\"!\n" + Hint},
        {"trailing junk", {"d", "--volume", "12x"}, "ERROR: --volume expects a number, you passed \"12x\"!\n" + Hint},
        {"decimal overflow",
         {"d", "--frame-interval", "2147483648"},
         "ERROR: --frame-interval expects a number, you passed \"2147483648\"!\n" + Hint},
        {"number option last takes its own name",
         {"d", "--zoom"},
         "ERROR: --zoom expects a number, you passed \"--zoom\"!\n" + Hint},
        {"string option last takes its own name",
         {"d", "--locale"},
         "ERROR: --locale expects a string, you passed \"--locale\"!\n" + Hint},
        {"string value that is an option",
         {"d", "--prefix", "--nosound"},
         "ERROR: --prefix expects a string, you passed \"--nosound\"!\n" + Hint},
        {"empty string value", {"d", "--nick", ""}, "ERROR: --nick expects a string, you passed \"\"!\n" + Hint},
        {"internal alone", {"--internal"}, "The \"--internal\" option should not be manually used!\n" + Hint},
        {"port without internal", {"d", "--port", "5"}, "ERROR: use of --port is not allowed!\n" + Hint},
        {"over-long folder is refused, not cut",
         {"d", "--user-prefix", longValue},
         "ERROR: --user-prefix expects a string of at most 255 characters, you passed 256!\n" + Hint},
        {"over-long demo file name",
         {longValue},
         "ERROR: the demo file name is longer than 255 characters!\nYou must specify a demo file.\n" + Hint},
        {"Base64 value with a NUL",
         {"d", "--user-prefix64", "AAAA"},
         "ERROR: --user-prefix64 decodes to a text with a NUL character!\n" + Hint},
        {"recorder prefix leaving the user folder",
         {"d", "--recorder", "30", "1", "../out", "mp4", "h264", "5", "aac"},
         "ERROR: --recorder expects a plain file name for the prefix, you passed \"../out\"!\n" + Hint},
        {"recorder format with a folder",
         {"d", "--recorder", "30", "1", "clip", "a/b", "h264", "5", "aac"},
         "ERROR: --recorder expects a plain file name for the format, you passed \"a/b\"!\n" + Hint},
        {"help does not hide an error", {"--help", "--bogus"}, "\"--bogus\" is not a valid option.\n" + Hint},
        {"a refused Lua test script still makes a Lua test run",
         {"--lua-test"},
         "ERROR: --lua-test expects a string, you passed \"--lua-test\"!\n" + Hint},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ParseOutput o = Parse(c.args);
        EXPECT_EQ(o.err, c.err);
        // Checked apart from the text, because the caller decides by the mode and not by what was
        // printed.
        EXPECT_EQ(RunMode, rmBadCommandLine);
    }
}

TEST_F(CommandLineTest, AnEarlyErrorIsNotUndoneByLaterValidOptions) {
    Parse({"d", "--width", "x", "--height", "600", "--nosound"});
    // The two valid options after the bad width must not put the mode back to a local game.
    EXPECT_EQ(RunMode, rmBadCommandLine);
    EXPECT_EQ(WindowHeight, 600);  // the walk goes on after an error
}

TEST_F(CommandLineTest, PortWithoutInternalStaysZero) {
    Parse({"d", "--port", "4000"});
    // The refusal has to leave the variable alone as well as print its error, so 4000 must not
    // show up here.
    EXPECT_EQ(IpcPort, 0);
    EXPECT_FALSE(InternalMode);
}

// A name given twice would leave the second row dead; a row that takes a string needs a place
// for it or an action; a listed row needs its help text, an unlisted one has none to lose.
TEST(OptionTable, RowsAreWellFormed) {
    // The checks cover every row, so a new option is tested as soon as it is added to the table.
    for (size_t i = 0; i < OptionTable.size(); ++i) {
        const TOption& row = OptionTable[i];
        SCOPED_TRACE(std::string(row.Name));
        EXPECT_EQ(row.Name.substr(0, 2), "--");
        // Starting at i + 1 compares each pair of rows once and keeps a row from being compared
        // with itself.
        for (size_t j = i + 1; j < OptionTable.size(); ++j) EXPECT_NE(row.Name, OptionTable[j].Name);
        // These three kinds yield text. The two checks below use it in both directions: a row with
        // a target must be of such a kind, and a row of such a kind needs a target or an action.
        const bool takesText = row.Kind == okString || row.Kind == okBase64 || row.Kind == okNickname;
        if (row.Target != nullptr) {
            EXPECT_TRUE(takesText);
        }
        if (takesText) {
            EXPECT_TRUE(row.Target != nullptr || row.Action != nullptr);
        }
        // An equality of two conditions, so it fails both for a listed row without help and for an
        // unlisted row that has some.
        EXPECT_EQ(row.Group == ugNone, row.Help.empty());
        if (row.Group == ugNone) {
            EXPECT_TRUE(row.ValueHint.empty());
        }
        // A value hint is missing exactly for switches and unlisted rows. A listed option that
        // takes a value must therefore have one.
        EXPECT_EQ(row.ValueHint.empty(), row.Kind == okSwitch || row.Group == ugNone);
    }
}

TEST_F(CommandLineTest, InfoOptionsPrintAndNeedNoDemo) {
    ParseOutput help = Parse({"--help"});
    EXPECT_EQ(RunMode, rmInfoShown);
    EXPECT_TRUE(InfoOptionShown);
    EXPECT_EQ(help.err, "");
    // The text itself, line by line, is pinned by the whole-run test of "--help".
    std::string expected;
    // The expected text is built from the same lines the program uses, so this checks that each is
    // printed once, in order and with a line end, and not what the lines say.
    for (const std::string& line : UsageLines()) expected += line + "\n";
    EXPECT_EQ(help.out, expected);

    // Clears the mode left by --help, so that the mode checked below is the work of --protocol.
    SetUp();
    ParseOutput proto = Parse({"--protocol"});
    EXPECT_EQ(proto.out, "59\n");
    EXPECT_EQ(proto.err, "");
    EXPECT_EQ(RunMode, rmInfoShown);
}

TEST_F(CommandLineTest, InformativeLinesGoToStandardOutput) {
    // The blank in the name shows that an argument is used whole and not split again.
    ParseOutput demo = Parse({"games/a b.rec"});
    EXPECT_EQ(demo.out, "Attempting to play demo file \"games/a b.rec\".\n");
    EXPECT_EQ(DemoFileName, "games/a b.rec");

    SetUp();
    ParseOutput lua = Parse({"--lua-test", "t.lua"});
    EXPECT_EQ(lua.out, "Lua test file specified: t.lua\n");

    SetUp();
    ParseOutput gci = Parse({"d", "--gci"});
    // Just the presence of a full line is required, so the wording can change without breaking
    // this test.
    EXPECT_NE(gci.out.find('\n'), std::string::npos);
    EXPECT_EQ(gci.err, "");
}

// The value counts just when ok is true; the refused rows carry a placeholder 0.
struct NumberCase {
    const char* text;
    bool ok;
    int32_t value;
};

// Hexadecimal may use all 32 bits, so $80000000 is accepted and reads as INT32_MIN, while
// $100000000 needs a 33rd bit and is refused. Decimal has to fit the signed range, from
// -2147483648 to 2147483647.
TEST(ReadNumberArgument, AcceptsTheRuntimeForms) {
    const std::vector<NumberCase> cases = {
        {"12", true, 12},
        {"  -5", true, -5},
        {"+7", true, 7},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"-2147483648", true, INT32_MIN},
        {"2147483647", true, INT32_MAX},
        {"$80000000", true, INT32_MIN},
        {"12x", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"1 2", false, 0},
        {"$100000000", false, 0},
        {"-2147483649", false, 0},
        {"1.5", false, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The reader moves the index on by one, from 3 to 4, for refused texts too. Otherwise the
        // walk over the arguments would take a bad value for the next option.
        int32_t index = 3;
        bool error = false;
        ::testing::internal::CaptureStderr();
        const int32_t n = ReadNumberArgument("--x", c.text, index, error);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(index, 4);
        EXPECT_EQ(error, !c.ok);
        // A message appears exactly when the number is refused, so the flag and the printed text
        // can't drift apart.
        EXPECT_EQ(err.empty(), c.ok);
        if (c.ok) {
            EXPECT_EQ(n, c.value);
        }
    }
}

}  // namespace
