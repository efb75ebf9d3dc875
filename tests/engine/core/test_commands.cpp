// Command registry and dispatch: parsing of command lines, trust, the checksum mix, unknown
// names, nesting and the release of held controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/entry.h"
#include "core/random.h"
#include "core/variables.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Every probe handler appends "<name>:<argument>" here.
std::vector<std::string> Calls;

// The name is a template argument, so each name gives a separate plain function that can be
// registered as a handler and still knows what to record. Such an argument needs an object with
// static storage, which is why the names below are arrays and not literals written in place.
template <const char* Name>
void Probe(std::string& arg) {
    Calls.push_back(std::string(Name) + ":" + arg);
}

// Each array serves both as the registered name and as the recorded one, so a wrong entry in Calls
// means that the wrong handler ran.
constexpr char kProbe[] = "probe";
constexpr char kOpen[] = "open";
constexpr char kLeft[] = "+left";
constexpr char kSetWeap[] = "setweap";
constexpr char kRelLeft[] = "-left";
constexpr char kRelRight[] = "-right";
constexpr char kRelUp[] = "-up";
constexpr char kRelDown[] = "-down";
constexpr char kRelAttack[] = "-attack";
constexpr char kGenCmd[] = "gencmd";

// The fixture owns one team and one gear and points the engine's globals at them when a test asks
// for it. By default no team is in play, which is the state where nothing is mixed into the
// checksum.
class CommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Calls.clear();
        // The command module has to be set up before the table is registered with it.
        InitModules({modCommands});
        // The first flag lets a command run from an untrusted source and the second mixes it into
        // the checksum. Here "open" is the one trusted command, and "+left" and "setweap" are the
        // checksummed ones.
        static constexpr std::array<TCommandSpec, 10> table{{
            {kProbe, Probe<kProbe>, false, false},
            {kOpen, Probe<kOpen>, true, false},
            {kLeft, Probe<kLeft>, false, true},
            {kSetWeap, Probe<kSetWeap>, false, true},
            {kRelLeft, Probe<kRelLeft>, false, false},
            {kRelRight, Probe<kRelRight>, false, false},
            {kRelUp, Probe<kRelUp>, false, false},
            {kRelDown, Probe<kRelDown>, false, false},
            {kRelAttack, Probe<kRelAttack>, false, false},
            {kGenCmd, Probe<kGenCmd>, false, false},
        }};
        RegisterCommandTable(table);
        DesyncChecksum = 0;
        GameTime = 0;
        ReadyTimeLeft = 0;
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
        team = TTeam{};
        gear = TGear{};
        // This comes after both resets, because assigning a fresh TTeam would wipe the pointer
        // again. Just the first hedgehog gets a gear.
        team.Hedgehogs[0].Gear = &gear;
    }
    void TearDown() override {
        FreeModules({modCommands});
        // The globals may point into this fixture, which is destroyed after the test, so they are
        // cleared before that.
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
    }
    // A local team in play with a hedgehog that has a gear.
    void PutHedgehogInPlay() {
        ActiveTeam = &team;
        CurrentHedgehog = &team.Hedgehogs[0];
    }
    TTeam team;
    TGear gear;
};

TEST_F(CommandsTest, SplitsPrefixNameAndArgument) {
    struct Case {
        const char* line;
        const char* call;
    };
    // One blank separates name and argument, and the rest is kept as it is. In "probe  x " the
    // first blank is dropped, so the argument is " x " with its blanks at both ends.
    const Case cases[] = {
        {"probe", "probe:"},
        {"/probe", "probe:"},
        {"$probe", "probe:"},
        {"probe 1 +left", "probe:1 +left"},  // everything after the first blank, blanks included
        {"probe ", "probe:"},
        {"probe  x ", "probe: x "},
        {"/probe\x07 z", "probe:z"},  // never reached: the name is "probe\x07"
    };
    for (const Case& c : cases) {
        Calls.clear();
        // The row with the control byte prints an unknown-name message, and the capture keeps it
        // out of the test log.
        testing::internal::CaptureStderr();
        ExecuteCommand(c.line, true);
        testing::internal::GetCapturedStderr();
        if (std::string(c.line).find('\x07') != std::string::npos)
            EXPECT_TRUE(Calls.empty()) << c.line;
        else
            EXPECT_EQ(Calls, std::vector<std::string>{c.call}) << c.line;
    }
}

TEST_F(CommandsTest, UnknownNamesArePrintedAndTheRunGoesOn) {
    struct Case {
        const char* line;
        const char* printed;
    };
    // The prefix decides the wording. A "$" name is reported as a variable, and any other name as
    // a command, with "/" put in front if the line had none.
    const Case cases[] = {
        {"$nosuchthing", "Unknown variable: \"$nosuchthing\"\n"},
        {"nosuchthing 5", "Unknown command: \"/nosuchthing\"\n"},
        {"/nosuchthing", "Unknown command: \"/nosuchthing\"\n"},
        {"Probe", "Unknown command: \"/Probe\"\n"},  // names match case and all
        {"prob", "Unknown command: \"/prob\"\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        ExecuteCommand(c.line, true);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.line;
    }
    EXPECT_TRUE(Calls.empty());
    // A known command still has to work after the failed lookups.
    ExecuteCommand("probe after", true);
    EXPECT_EQ(Calls, std::vector<std::string>{"probe:after"});
}

TEST_F(CommandsTest, EmptyLineDoesNothingAndLogsNothing) {
    // Standard output is captured as well, because log lines go there when no log file is open.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ExecuteCommand("", true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(Calls.empty());
}

TEST_F(CommandsTest, ControlBytesAreMaskedInTheLogButReachTheHandler) {
    testing::internal::CaptureStdout();  // without a log file, log lines go to standard output
    // The literal is split because a hex escape takes as many hex digits as follow, so "\x07b"
    // would be read as one character.
    ExecuteCommand(std::string("probe a\x07") + "b\xC3\xA9", true);
    const std::string log = testing::internal::GetCapturedStdout();
    // Masking works per byte: the control byte gives one question mark and the two bytes of the
    // accented letter give two.
    EXPECT_NE(log.find("[Cmd] probe a?b??"), std::string::npos) << log;
    EXPECT_EQ(Calls, std::vector<std::string>{std::string("probe:a\x07") + "b\xC3\xA9"});
}

TEST_F(CommandsTest, UntrustedSourceRunsOnlyTrustedCommands) {
    // With a hedgehog in play and a time other than 0, a wrongly mixed command would change the
    // checksum, so the 0 below is real evidence.
    PutHedgehogInPlay();
    GameTime = 77;
    ExecuteCommand("probe x", false);
    ExecuteCommand("setweap x", false);  // checksummed, not allowed: neither runs nor mixes
    ExecuteCommand("open y", false);
    EXPECT_EQ(Calls, std::vector<std::string>{"open:y"});
    EXPECT_EQ(DesyncChecksum, 0u);
}

TEST_F(CommandsTest, ChecksummedCommandsMixNameArgumentLengthAndTime) {
    struct Case {
        const char* line;
        bool inPlay;
        uint32_t expected;
    };
    // The top byte is the length of the name and the lower three are its first three characters,
    // so "+left" gives 0x052B6C65. XORed with argument length 0 and time 1000 (0x3E8), the result
    // is 0x052B6F8D. A prefix slash is not counted, so "/+left" gives the same.
    const uint32_t leftWord = (5u << 24) | ('+' << 16) | ('l' << 8) | 'e';
    const uint32_t setweapWord = (7u << 24) | ('s' << 16) | ('e' << 8) | 't';
    const Case cases[] = {
        {"+left", true, leftWord ^ 0u ^ 1000u},
        {"/+left", true, leftWord ^ 0u ^ 1000u},
        {"setweap \x05", true, setweapWord ^ 1u ^ 1000u},
        {"setweap abc", true, setweapWord ^ 3u ^ 1000u},
        {"+left", false, 0u},  // no hedgehog in play: nothing is mixed, the command still runs
        {"probe", true, 0u},   // not checksummed
    };
    for (const Case& c : cases) {
        // The mix goes into a running value, so it starts from 0 in each row to make the expected
        // number the mix alone.
        DesyncChecksum = 0;
        GameTime = 1000;
        Calls.clear();
        if (c.inPlay)
            PutHedgehogInPlay();
        else
            ActiveTeam = nullptr;
        ExecuteCommand(c.line, true);
        EXPECT_EQ(DesyncChecksum, c.expected) << c.line;
        EXPECT_EQ(Calls.size(), 1u) << c.line;
    }
    // A hedgehog without a gear is not in play either.
    PutHedgehogInPlay();
    // The team and the hedgehog are still set here, so the missing gear alone must prevent the
    // mix.
    team.Hedgehogs[0].Gear = nullptr;
    DesyncChecksum = 0;
    ExecuteCommand("+left", true);
    EXPECT_EQ(DesyncChecksum, 0u);
}

TEST_F(CommandsTest, CommandFromRemoteFollowsSourceAndRemoteTeam) {
    ExecuteCommand("probe", true);
    EXPECT_FALSE(CommandFromRemote);
    // The last argument marks the source as remote, and that is enough even with no team in play.
    DispatchCommand("probe", true, true);
    EXPECT_TRUE(CommandFromRemote);
    PutHedgehogInPlay();
    // Now the source is local, but the active team is remote-driven, and the flag must still be
    // set.
    team.RemoteDriven = true;
    ExecuteCommand("probe", true);
    EXPECT_TRUE(CommandFromRemote);
    team.RemoteDriven = false;
    ExecuteCommand("", true);  // even an empty line resets the flag
    EXPECT_FALSE(CommandFromRemote);
}

// A handler that runs another command must still see its own argument afterwards.
std::string NestedSeen;
// The argument arrives by reference. If dispatch kept it in storage shared between calls, the
// inner command would overwrite it before it is read here. Both texts are long so that they live
// on the heap and not inside the string object.
void NestingHandler(std::string& arg) {
    ExecuteCommand("probe inner argument that is long enough to need its own storage", true);
    NestedSeen = arg;
}

TEST_F(CommandsTest, NestedDispatchKeepsTheOuterArgument) {
    RegisterCommand("outer", NestingHandler, true);
    ExecuteCommand("outer the outer argument, also long enough to leave small-string storage", true);
    EXPECT_EQ(NestedSeen, "the outer argument, also long enough to leave small-string storage");
    ASSERT_EQ(Calls.size(), 1u);
}

TEST_F(CommandsTest, RegistrationCutsNamesAndNewestWins) {
    // Twenty letters are registered and fifteen kept. The lookup does not cut in the same way, so
    // asking for sixteen letters finds nothing.
    RegisterCommand("abcdefghijklmnopqrst", Probe<kProbe>, true);
    ASSERT_NE(FindCommand("abcdefghijklmno"), nullptr);
    EXPECT_EQ(FindCommand("abcdefghijklmnop"), nullptr);
    ExecuteCommand("abcdefghijklmno 1", true);
    EXPECT_EQ(Calls, std::vector<std::string>{"probe:1"});

    Calls.clear();
    RegisterCommand("probe", Probe<kOpen>, true);  // a later registration hides the earlier one
    // The older "probe" is not trusted, so running from an untrusted source shows that the flags
    // of the newer entry apply along with its handler.
    ExecuteCommand("probe 2", false);
    EXPECT_EQ(Calls, std::vector<std::string>{"open:2"});
}

TEST_F(CommandsTest, ReleaseHeldControlRunsOneReleasePerSetBitInOrder) {
    struct Case {
        uint32_t bits;
        std::vector<std::string> calls;
    };
    // Bits 0 to 3 stand for left, right, up and down, and bit 5 for attack. So 0x21, bits 0 and 5,
    // gives "-left" and then "-attack". The releases follow bit order from the lowest up.
    const Case cases[] = {
        {15, {"-left:", "-right:", "-up:", "-down:"}},
        {0x21, {"-left:", "-attack:"}},
        {0x2F, {"-left:", "-right:", "-up:", "-down:", "-attack:"}},
        {0x10 | 0x40 | 0x80000000u, {}},  // bits without a release command are ignored
        {0, {}},
    };
    PutHedgehogInPlay();
    team.RemoteDriven = true;  // the releases are trusted, so even a remote team's run
    for (const Case& c : cases) {
        Calls.clear();
        ReleaseHeldControl(c.bits);
        EXPECT_EQ(Calls, c.calls) << c.bits;
    }
}

// The probe is not a trusted command, so it runs just when the line itself counts as trusted. That
// needs an active team that is not remote-driven and a hedgehog with bot level 0.
TEST_F(CommandsTest, UserCommandsAreTrustedOnlyForALocalHuman) {
    struct Case {
        bool team;
        bool remote;
        uint8_t bot;
        bool runs;
    };
    const Case cases[] = {
        {true, false, 0, true},
        {true, true, 0, false},
        {true, false, 2, false},
        {false, false, 0, false},
    };
    for (const Case& c : cases) {
        Calls.clear();
        // Clearing the active team is enough for the row without one, although CurrentHedgehog may
        // still be set from an earlier row.
        ActiveTeam = nullptr;
        if (c.team) PutHedgehogInPlay();
        team.RemoteDriven = c.remote;
        team.Hedgehogs[0].BotLevel = c.bot;
        ExecuteUserCommand("probe u");
        EXPECT_EQ(!Calls.empty(), c.runs) << c.team << c.remote << int(c.bot);
    }
}

TEST_F(CommandsTest, UserCommandEndsTheReadyPauseOfALocalTeam) {
    PutHedgehogInPlay();
    // The smallest value that still counts as a pause: 2 adds the "gencmd R" command after the
    // user's own, while 1 below does not.
    ReadyTimeLeft = 2;
    ExecuteUserCommand("open");
    EXPECT_EQ(Calls, (std::vector<std::string>{"open:", "gencmd:R"}));

    Calls.clear();
    ReadyTimeLeft = 1;  // the pause is as good as over
    ExecuteUserCommand("open");
    EXPECT_EQ(Calls, std::vector<std::string>{"open:"});

    Calls.clear();
    ReadyTimeLeft = 500;
    // A pause of 500 is left, so the remote team alone is why nothing is added. "open" itself
    // still runs because it is a trusted command.
    team.RemoteDriven = true;
    ExecuteUserCommand("open");
    EXPECT_EQ(Calls, std::vector<std::string>{"open:"});
}

TEST_F(CommandsTest, LongLinesAreCutAtTheShortStringLimit) {
    // The line is 306 characters long and is cut to 255. The six of "probe " count towards that,
    // which leaves 249 for the argument.
    std::string line = "probe " + std::string(300, 'x');
    ExecuteCommand(line, true);
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0], "probe:" + std::string(255 - 6, 'x'));
}

}  // namespace
