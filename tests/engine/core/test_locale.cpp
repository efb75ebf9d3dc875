// Locale tables: reading entry lines through the data layer, translation over English, event
// variants drawn from the game generator, and placeholder filling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_layer.h"
#include "core/entry.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/variables.h"
#include "files.h"
#include "support/exits.h"

namespace {

using zbtest::FatalExit;

// One pair of temporary folders serves the whole suite, while the tables and the generator are
// reset for each test. Files written by one test remain for the next, so a test writes the
// contents it relies on itself.
class LocaleTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        root = coretest::MountTempFolders("zb_locale");
        // The data layer shows this folder as "/Locale/", the path Read puts before a name.
        std::filesystem::create_directories(root / "data/Locale");
    }
    static void TearDownTestSuite() { coretest::UnmountTempFolders(root); }
    void SetUp() override {
        ClearLocaleTables();
        // A fixed seed makes the event variants drawn in a test the same on every run.
        SeedRandom("locale", false);
    }
    static void WriteLocale(const std::string& name, const std::string& text) {
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // it is read. Binary mode keeps line ends such as "\r\n" exactly as given.
        std::ofstream(root / "data/Locale" / name, std::ios::binary | std::ios::trunc) << text;
    }
    // Returns what the reader wrote to standard error, so an empty result means that it had
    // nothing to report.
    static std::string Read(const std::string& name) {
        testing::internal::CaptureStderr();
        ReadLocaleFile("/Locale/" + name);
        return testing::internal::GetCapturedStderr();
    }
    // Static because the suite-wide set-up has no test object to keep it in; inline lets it be
    // defined inside the class.
    static inline std::filesystem::path root;
};

TEST_F(LocaleTest, EntriesFillTheirTablesAndLaterLinesWin) {
    // An entry is a two-digit table number, a colon, a two-digit index, "=" and the text. Only the
    // "=" after the index divides the line: later ones belong to the text, as do trailing blanks.
    WriteLocale("t1.txt",
                "; a comment\n"
                "\n"
                " 01:00=not an entry (starts with a blank)\n"
                "00:00=Grenade\n"
                "00:60=Minigun\n"
                "01:02=first winner\n"
                "01:02=%1 wins!\n"
                "03:02=caption\n"
                "04:59=description = with equals  \n"
                "05:22=goal\n"
                "06:28=help\r\n"
                "01:49=above the table\n"
                "00:61=above the ammo table\n"
                "09:00=no such table\n"
                "07:01=no such table either\n"
                "05:$A=hexadecimal index\n");
    // Indexes beyond a table and unknown table numbers are dropped without a word, so a file with
    // entries this engine has no place for still loads.
    EXPECT_EQ(Read("t1.txt"), "");
    EXPECT_EQ(AmmoNameTexts[sidGrenade], "Grenade");
    EXPECT_EQ(AmmoNameTexts[sidMinigun], "Minigun");
    EXPECT_EQ(MsgTexts[sidWinner], "%1 wins!");
    EXPECT_EQ(AmmoCaptionTexts[sidBazooka], "caption");
    EXPECT_EQ(AmmoDescriptionTexts[sidCreeper], "description = with equals  ");
    EXPECT_EQ(GoalTexts[gidMoreWind], "goal");
    EXPECT_EQ(CmdHelpTexts[sidCmdHelpRoomFail], "help");  // the line reader drops the CR
    // "$A" is hexadecimal for 10, so an index may be written with a dollar sign and one hex digit.
    EXPECT_EQ(GoalTexts[gidSolidLand], "hexadecimal index");
    // The one line for this entry starts with a blank, so it must have been skipped and the text
    // is still empty.
    EXPECT_EQ(MsgTexts[sidLoading], "");
}

TEST_F(LocaleTest, LongTextsAreKeptWhole) {
    // 400 characters is more than the 255 at which the short form of FillPlaceholders stops, so a
    // cut at that length would show here.
    const std::string text(400, 'd');
    WriteLocale("long.txt", "04:00=" + text + "\n");
    Read("long.txt");
    EXPECT_EQ(AmmoDescriptionTexts[sidGrenade], text);
}

TEST_F(LocaleTest, MalformedLinesAreFatal) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Length is checked before form: "0" is reported as an empty string, not as a bad number.
    // After that come the digits and then the two separators.
    const Case cases[] = {
        {"1:02=abcdef", "Load locale: numbers should be two-digit: 1:02=abcdef"},
        {"01:02=", "Load locale: empty string"},
        {"0", "Load locale: empty string"},
        {"0x:02=text", "Load locale: numbers should be two-digit: 0x:02=text"},
        {"01:2x=text", "Load locale: numbers should be two-digit: 01:2x=text"},
        {"01-02=text", "Load locale: \":\" expected"},
        {"01:02-text", "Load locale: \"=\" expected"},
    };
    for (const Case& c : cases) {
        // A good entry comes first, so the reader has to get past it and stop at the bad line that
        // follows.
        WriteLocale("bad.txt", std::string("00:00=fine\n") + c.line + "\n");
        // The fatal exit happens in a child process, so the loop can go on with the next case.
        EXPECT_EXIT(ReadLocaleFile("/Locale/bad.txt"), FatalExit, c.message) << c.line;
    }
}

TEST_F(LocaleTest, MissingFileIsReportedAndKeepsTheTables) {
    WriteLocale("ok.txt", "01:00=Loading\n");
    Read("ok.txt");
    // A missing file costs one line on standard error and nothing else: the call returns and the
    // texts loaded earlier remain.
    EXPECT_EQ(Read("nosuch.txt"), "Cannot load locale \"/Locale/nosuch.txt\"\n");
    EXPECT_EQ(MsgTexts[sidLoading], "Loading");
}

TEST_F(LocaleTest, TranslationReplacesTheEventsItListsAndKeepsTheOthers) {
    WriteLocale("en.txt",
                "02:00=died one\n02:00=died two\n02:00=died three\n"
                "02:01=drowned\n"
                "01:00=Loading\n01:01=Draw\n");
    WriteLocale("xx.txt", "02:00=gestorben\n01:01=Unentschieden\n");
    Read("en.txt");
    Read("xx.txt");
    // The first variant of an event in a new file throws away those of the file before, so the
    // count drops from 3 to 1 and does not rise to 4.
    EXPECT_EQ(EventTextCounts[eidDied], 1);
    // Twenty draws, because a single one could hit the translated text by luck if the English
    // variants were still in the list.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(RandomEventText(eidDied), "gestorben");
    EXPECT_EQ(RandomEventText(eidDrowned), "drowned");
    EXPECT_EQ(MsgTexts[sidLoading], "Loading");
    EXPECT_EQ(MsgTexts[sidDraw], "Unentschieden");

    // A file read again starts its events afresh rather than appending to them.
    ClearLocaleTables();
    Read("en.txt");
    Read("en.txt");
    // The second reading replaces the three variants; appending would have given 6.
    EXPECT_EQ(EventTextCounts[eidDied], 3);
}

TEST_F(LocaleTest, LoadLocaleReadsEnglishThenBaseLanguageThenTheFile) {
    WriteLocale("en.txt", "01:00=en\n01:01=en\n01:02=en\n01:03=en\n");
    WriteLocale("de.txt", "01:01=de\n01:02=de\n");
    WriteLocale("de_DE.txt", "01:02=de_DE\n");
    WriteLocale("pt.txt", "01:03=pt\n");
    WriteLocale("en_GB.txt", "01:03=en_GB\n");
    struct Case {
        const char* file;
        std::vector<std::string> expected;  // MsgTexts 0 to 3
    };
    // Later files override earlier ones entry by entry. For de_DE.txt, English fills all four,
    // de.txt replaces 1 and 2, de_DE.txt replaces 2 again, and 3 stays English.
    const Case cases[] = {
        {"en.txt", {"en", "en", "en", "en"}},       {"de_DE.txt", {"en", "de", "de_DE", "en"}},
        {"de.txt", {"en", "de", "de", "en"}},       {"pt.txt", {"en", "en", "en", "pt"}},
        {"en_GB.txt", {"en", "en", "en", "en_GB"}},  // an English variant has no base file to read
    };
    for (const Case& c : cases) {
        ClearLocaleTables();
        testing::internal::CaptureStderr();
        LoadLocale(c.file);
        // Silence shows that LoadLocale asked for no missing file, since each of those is reported
        // on standard error.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.file;
        EXPECT_EQ(std::vector<std::string>(MsgTexts.begin(), MsgTexts.begin() + 4), c.expected) << c.file;
    }
    // A regional file whose base language is missing: the base is reported, the file still read.
    WriteLocale("fr_CA.txt", "01:00=fr_CA\n");
    ClearLocaleTables();
    testing::internal::CaptureStderr();
    LoadLocale("fr_CA.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot load locale \"/Locale/fr.txt\"\n");
    EXPECT_EQ(MsgTexts[sidLoading], "fr_CA");
}

TEST_F(LocaleTest, EventVariantsStopAt255PerFile) {
    std::string text;
    // Two more than fit: variants 0 to 254 are kept, and 255 and 256 are each reported and
    // dropped.
    for (int i = 0; i < 257; ++i) text += "02:16=timeout " + std::to_string(i) + "\n";
    WriteLocale("many.txt", text);
    const std::string out = Read("many.txt");
    EXPECT_EQ(EventTextCounts[eidTimeout], 255);
    EXPECT_EQ(EventTexts[eidTimeout][254], "timeout 254");
    EXPECT_EQ(out, "Too many event strings in 2:16\nToo many event strings in 2:16\n");

    // The next file's first variant is reported against the full count, but stored afresh.
    WriteLocale("one.txt", "02:16=only\n");
    EXPECT_EQ(Read("one.txt"), "Too many event strings in 2:16\n");
    // The count goes from 255 to 1, so a full list does not shut out the variants of a later file.
    EXPECT_EQ(EventTextCounts[eidTimeout], 1);
    EXPECT_EQ(EventTexts[eidTimeout][0], "only");
}

TEST_F(LocaleTest, RandomEventTextDrawsTwoStepsOnlyWhenThereIsText) {
    WriteLocale("ev.txt", "02:03=a\n02:03=b\n02:03=c\n");
    Read("ev.txt");

    SeedRandom("events", false);
    // Records what the seeded generator yields for a choice among three, and then the draw that
    // follows it.
    const uint32_t pick = RandomBelow(3);
    const uint32_t after = RandomBelow(1000000007u);

    SeedRandom("events", false);
    EXPECT_EQ(RandomEventText(eidRoundWin), std::string(1, char('a' + pick)));
    // The next draw agrees only if RandomEventText moved the generator on exactly as far as one
    // RandomBelow(3). The large bound makes a chance match very unlikely.
    EXPECT_EQ(RandomBelow(1000000007u), after);

    SeedRandom("events", false);
    // An event without variants yields a fixed text and must leave the generator where it was,
    // which the next draw checks.
    EXPECT_EQ(RandomEventText(eidKingDied), "*missing translation*");
    EXPECT_EQ(RandomBelow(3), pick);  // nothing was drawn
}

// The generated English file: every entry line is well formed and every name, message, goal, help
// text and event the engine shows has a text.
TEST(GeneratedLocaleTest, EnglishFillsEveryTable) {
    const std::filesystem::path data = ZB_TEST_DATA_DIR;
    if (!std::filesystem::exists(data / "Locale/en.txt")) GTEST_SKIP() << "data set not generated";
    // The process number in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("zb_locale_en_" + std::to_string(getpid()));
    std::filesystem::create_directories(user);
    // Both prefixes are set before the data layer is started.
    DataPrefix = data.c_str();
    UserPrefix = user.c_str();
    InitModules({modDataLayer});
    ClearLocaleTables();
    testing::internal::CaptureStderr();
    LoadLocale("en.txt");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (size_t i = 0; i < AmmoNameTexts.size(); ++i) EXPECT_FALSE(AmmoNameTexts[i].empty()) << "ammo " << i;
    for (size_t i = 0; i < MsgTexts.size(); ++i) EXPECT_FALSE(MsgTexts[i].empty()) << "message " << i;
    for (size_t i = 0; i < GoalTexts.size(); ++i) EXPECT_FALSE(GoalTexts[i].empty()) << "goal " << i;
    for (size_t i = 0; i < CmdHelpTexts.size(); ++i) EXPECT_FALSE(CmdHelpTexts[i].empty()) << "help " << i;
    // At least two variants for each event, so that there is something to choose from.
    for (size_t e = 0; e < EventTextCounts.size(); ++e) EXPECT_GE(EventTextCounts[e], 2) << "event " << e;
    // Texts that are filled with arguments carry the placeholders their callers fill.
    EXPECT_EQ(FillPlaceholders(MsgTexts[sidWinner3], "A", "B", "C").find('%'), std::string::npos);
    EXPECT_NE(MsgTexts[sidConfirm].find("%2"), std::string::npos);
    EXPECT_NE(MsgTexts[sidChatTeam].find("%2"), std::string::npos);
    // The data layer is shut down before the user folder it was started with is deleted.
    FreeModules({modDataLayer});
    std::filesystem::remove_all(user);
}

TEST(FillPlaceholdersTest, ReplacesNumberedPlaceholdersInOnePass) {
    struct Case {
        const char* fmt;
        std::vector<std::string> args;
        const char* expected;
    };
    // A placeholder is "%" and one digit from 1 up to the number of arguments; anything else is
    // copied as it is. So "%10" is "%1" followed by a zero, and in "%%1" the first "%" stays while
    // "%1" is filled.
    const Case cases[] = {
        {"%1 and %1", {"x"}, "x and x"},
        {"%2 then %1", {"x", "y"}, "y then x"},
        {"%1 wins", {"%2"}, "%2 wins"},        // an argument is text, never filled again
        {"%1 %2", {"%1", "%2%1"}, "%1 %2%1"},  // even its own placeholder: no endless loop
        {"%3 stays, %1 goes", {"a"}, "%3 stays, a goes"},
        {"100% sure, %%1", {"a"}, "100% sure, %a"},
        {"%0 %10", {"a"}, "%0 a0"},
        {"%", {"a"}, "%"},
        {"", {"a"}, ""},
        {"%9%8%7%6%5%4%3%2%1", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "987654321"},
    };
    for (const Case& c : cases) {
        std::string shortForm, longForm;
        // The number of arguments is fixed in each call, so each list length in the table needs
        // its own case. A row with another length would leave both results empty.
        switch (c.args.size()) {
            case 1:
                shortForm = FillPlaceholders(c.fmt, c.args[0]);
                longForm = FillPlaceholdersLong(c.fmt, c.args[0]);
                break;
            case 2:
                shortForm = FillPlaceholders(c.fmt, c.args[0], c.args[1]);
                longForm = FillPlaceholdersLong(c.fmt, c.args[0], c.args[1]);
                break;
            case 9:
                shortForm = FillPlaceholders(c.fmt, c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5],
                                             c.args[6], c.args[7], c.args[8]);
                // Nine arguments are tried with the short form alone; the copy lets the shared
                // check below hold.
                longForm = shortForm;
                break;
        }
        EXPECT_EQ(shortForm, c.expected) << c.fmt;
        EXPECT_EQ(longForm, c.expected) << c.fmt;
    }
}

TEST(FillPlaceholdersTest, ShortFormStopsAt255Characters) {
    const std::string name(200, 'n');
    // The full text has 200 + 5 + 200 = 405 characters. The cut at 255 keeps the first name, " and
    // " and 50 characters of the second name.
    EXPECT_EQ(FillPlaceholders("%1 and %1", name), (name + " and " + name).substr(0, 255));
    EXPECT_EQ(FillPlaceholdersLong("%1 and %1", name), name + " and " + name);
}

}  // namespace
