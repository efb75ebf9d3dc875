// Incoming messages: the stream cutter, the queue and its timing, the control messages and the
// replay of record files, with recording stand-ins for the commands the queue runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "presentation/input.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Record appends to this in the order the commands run, so one comparison with a vector checks
// both order and arguments. It is shared by all tests here; SetUp empties it for each one.
std::vector<std::string> Ran;  // command lines the recording handlers saw

// A handler is given its argument but not the command it was called for, so the name is built in
// as a template argument and each command gets a function of its own. An empty argument adds no
// space: "skip" is recorded alone, "timer" with "3" becomes "timer 3".
template <const char* Name>
void Record(std::string& Arg) {
    Ran.push_back(Arg.empty() ? std::string(Name) : std::string(Name) + " " + Arg);
}

// These are arrays at namespace scope because a pointer used as a template argument must point at
// an object with static storage; a string literal is not accepted there.
constexpr char kLeft[] = "+left", kLeftUp[] = "-left", kSkip[] = "skip", kTimer[] = "timer", kChat[] = "chatmsg",
               kSetweap[] = "setweap", kSlot[] = "slot", kTeamGone[] = "teamgone", kSeed[] = "seed",
               kGencmd[] = "gencmd", kTaunt[] = "taunt", kLandcheck[] = "landcheck";

// Appends the stamp high byte first: 500 is 0x01F4, so the bytes 01 and F4 follow the text. The
// stamp has 16 bits, so a later time must be reduced by the caller: 70000 becomes 4464.
std::string Stamped(std::string_view Text, uint16_t Stamp) {
    std::string Msg(Text);
    Msg += static_cast<char>(Stamp >> 8);
    Msg += static_cast<char>(Stamp & 0xFF);
    return Msg;
}

// Puts a single length byte before the payload and does not count that byte, so Frame("TD") is 02,
// T, D. A payload over 255 bytes would not fit its length byte.
std::string Frame(std::string_view Payload) {
    return std::string(1, static_cast<char>(Payload.size())) + std::string(Payload);
}

// Feeds one piece of a stream to the cutter. Buffer carries an unfinished message from one call to
// the next, so a test must pass the same string for all pieces of a stream.
void Cut(std::string& Buffer, std::string_view Data) {
    CutIpcMessages(Buffer, reinterpret_cast<const uint8_t*>(Data.data()), Data.size(), "test");
}

class LinkInTest : public ::testing::Test {
  protected:
    // The recorders are registered once the modules are up, and the record is cleared last, so a
    // test sees only what its own messages ran.
    void SetUp() override {
        PreInitVariables();
        InitModules({modVariables, modCommands, modLink, modTeams});
        RegisterCommand("+left", Record<kLeft>, true);
        RegisterCommand("-left", Record<kLeftUp>, true);
        RegisterCommand("skip", Record<kSkip>, true);
        RegisterCommand("timer", Record<kTimer>, true);
        RegisterCommand("chatmsg", Record<kChat>, true);
        RegisterCommand("setweap", Record<kSetweap>, true);
        RegisterCommand("slot", Record<kSlot>, true);
        RegisterCommand("teamgone", Record<kTeamGone>, true);
        RegisterCommand("seed", Record<kSeed>, true);
        RegisterCommand("gencmd", Record<kGencmd>, true);
        RegisterCommand("taunt", Record<kTaunt>, true);
        RegisterCommand("landcheck", Record<kLandcheck>, true);
        Ran.clear();
    }
    void TearDown() override { FreeModules({modVariables, modCommands, modLink, modTeams}); }
    // A team driven from outside is playing, as in a replay.
    void RemoteTeamPlays() {
        // Every test here that runs the queue calls this first. The hedgehog is made current
        // before SetUpTeamsForGame is called.
        const PTeam Team = AddTeam(0);
        Team->RemoteDriven = true;
        CurrentHedgehog = &Team->Hedgehogs[0];
        SetUpTeamsForGame();
    }
};

TEST_F(LinkInTest, MessagesAreCutWhenTheirLastByteArrives) {
    // The literals below are split after \x08 because a hex escape takes every hex digit that
    // follows, so the "e" would otherwise become part of the number.
    std::string Buffer;
    // Two messages and the start of a third in one piece; the third completes with the next.
    Cut(Buffer, Frame(Stamped("L", 1)) + Frame(Stamped("l", 2)) +
                    "\x08"
                    "es");
    // The two stamped messages are queued and not run. The third stays in Buffer with its length
    // byte until it is complete.
    EXPECT_EQ(IpcQueueLength(), 2u);
    EXPECT_EQ(Buffer, std::string("\x08"
                                  "es"));
    EXPECT_TRUE(Ran.empty());
    // The length byte announced 8 bytes and 2 had arrived; these 6 complete "eseed 42". The
    // leading "e" is dropped and the rest runs at once as a command, without passing through the
    // queue.
    Cut(Buffer, "eed 42");
    EXPECT_EQ(Ran, (std::vector<std::string>{"seed 42"}));
    EXPECT_TRUE(Buffer.empty());
    // The explicit lengths are needed because building a string from a bare literal stops at the
    // first zero byte. A zero length is tried both alone in a piece and directly before a real
    // message.
    Cut(Buffer, std::string("\x00", 1));
    Cut(Buffer, std::string("\x00\x00", 2) + Frame("eseed 7"));
    EXPECT_EQ(Ran, (std::vector<std::string>{"seed 42", "seed 7"})) << "zero-length messages are skipped";
    EXPECT_TRUE(Buffer.empty());
}

TEST_F(LinkInTest, QueuedMoveRunsExactlyAtItsStampAcrossTheHighWord) {
    RemoteTeamPlays();
    // A stamp holds only the low 16 bits of the time. "#" marks the step to the next high word, so
    // the "L" behind it, stamped 4464, is meant for 65536 + 4464 = 70000.
    HandleIpcMessage(Stamped("#", 0xFFFF));
    HandleIpcMessage(Stamped("L", 70000 & 0xFFFF));
    GameTime = 70000 & 0xFFFF;  // same low word, earlier high word: "#" runs, "L" waits
    RunQueuedCommands();
    EXPECT_EQ(hiTicks, 1);
    EXPECT_TRUE(Ran.empty());
    // One tick early the move must still wait, and as a message is pending the engine is not
    // waiting for input. That flag turns true only after the queue has run empty at 70000.
    GameTime = 69999;
    RunQueuedCommands();
    EXPECT_TRUE(Ran.empty());
    EXPECT_FALSE(WaitingForInput);
    GameTime = 70000;
    RunQueuedCommands();
    EXPECT_EQ(Ran, (std::vector<std::string>{"+left"}));
    EXPECT_TRUE(WaitingForInput);
}

TEST_F(LinkInTest, TurnEndHoldsBackEverythingButTheHighWord) {
    RemoteTeamPlays();
    GameTime = 100;
    // The checksum is four bytes, high byte first: 00 00 01 02 gives 0x102. The length 5 is
    // spelled out because of the zeros.
    HandleIpcMessage(Stamped(std::string("N\x00\x00\x01\x02", 5), 100));
    HandleIpcMessage(Stamped("#", 100));
    HandleIpcMessage(Stamped("L", 100));
    RunQueuedCommands();
    EXPECT_EQ(ReceivedTurnChecksum, 0x102);
    // "#" gets through in the same call as the turn end. With hiTicks at 1, the "L" stamped 100
    // belongs to 65536 + 100 = 65636, the time set below.
    EXPECT_EQ(hiTicks, 1);
    EXPECT_TRUE(Ran.empty());
    EXPECT_FALSE(WaitingForInput);
    GameTime = 65536 + 100;
    RunQueuedCommands();
    EXPECT_EQ(Ran, (std::vector<std::string>{"+left"}));
}

TEST_F(LinkInTest, PendingKeepAliveGivesWayExceptToChatAndTeamNotices) {
    struct Case {
        std::string Next;
        // Queue length after "+" and then Next: 1 means Next took the place of the keep-alive, 2
        // means it was put behind it.
        size_t Nodes;
    };
    for (const Case& C : {Case{Stamped("L", 5), 1}, Case{Stamped("s hi", 5), 2}, Case{Stamped("h hey", 5), 2},
                          Case{"FRed", 2}, Case{Stamped("w\x03", 5), 1}}) {
        // Each case has to start with "+" as the only message, or the lengths would add up.
        ResetIpcInput();
        HandleIpcMessage(Stamped("+", 4));
        HandleIpcMessage(C.Next);
        EXPECT_EQ(IpcQueueLength(), C.Nodes) << C.Next;
        // Whether "+" was replaced or kept, the new message must be the last one.
        EXPECT_EQ(IpcQueueTail->Msg[0], C.Next[0]);
    }
}

TEST_F(LinkInTest, QueuedLettersRunTheirCommands) {
    RemoteTeamPlays();
    GameTime = 9;
    // All stamps equal GameTime, so a single call runs the whole queue in order of arrival. "F" is
    // the one message here without a stamp, while "f" carries one.
    for (const std::string& M : {Stamped(",", 9), Stamped("3", 9), Stamped("l", 9), Stamped("w\x07", 9),
                                 Stamped("\x80", 9), Stamped("\x8A", 9), Stamped("s hello", 9), Stamped("cR", 9),
                                 Stamped("t\x02", 9), std::string("FBlue"), Stamped("fGreen", 9)})
        HandleIpcMessage(M);
    RunQueuedCommands();
    // Bytes from 0x80 select slots counted from the character "1": 0x80 gives "1", and 0x8A is ten
    // further, which is ";" in ASCII. A digit is its own timer argument. The chat line has two
    // spaces because its argument keeps the blank after "s" and Record adds another.
    EXPECT_EQ(
        Ran, (std::vector<std::string>{"skip", "timer 3", "-left", "setweap \x07", "slot 1", "slot ;", "chatmsg  hello",
                                       "gencmd R", "taunt \x02", "teamgone uBlue", "teamgone sGreen"}));
    EXPECT_EQ(IpcQueueLength(), 0u);
}

TEST_F(LinkInTest, ControlMessagesActAtOnce) {
    // "e" is stripped and the rest run as a command line, whereas "M" hands the whole message,
    // letter included, to landcheck.
    HandleIpcMessage("eseed abc");
    HandleIpcMessage("M123|456");
    EXPECT_EQ(Ran, (std::vector<std::string>{"seed abc", "landcheck M123|456"}));
    const std::pair<char, int32_t> Modes[] = {
        {'L', rmLocalGame}, {'D', rmDemo}, {'N', rmNetGame}, {'S', rmSavedGame}, {'V', rmVideoRecord}};
    for (const auto& [Letter, Mode] : Modes) {
        // Overwritten before each letter, so a mode left by the previous round cannot make the
        // check pass.
        RunMode = static_cast<TRunMode>(-1);
        HandleIpcMessage(std::string("T") + Letter);
        EXPECT_EQ(RunMode, Mode) << Letter;
    }
    PongReceived = false;
    HandleIpcMessage("!");
    EXPECT_TRUE(PongReceived);
    EXPECT_EQ(IpcQueueLength(), 0u);
}

// Without a log file the log lines go to standard output.
TEST_F(LinkInTest, QueuedLettersAreLoggedAsThemselvesOnlyWhenPrintable) {
    // The edges of the range are covered: 0x20 and 0x7F are logged as they are, 0x1F just below
    // and 0x80 just above as "#" and the decimal value.
    const std::pair<uint8_t, std::string> Cases[] = {{'L', "L"},    {' ', " "},     {0x7F, "\x7F"},
                                                     {0x1F, "#31"}, {0x80, "#128"}, {0xFF, "#255"}};
    for (const auto& [Letter, Text] : Cases) {
        ::testing::internal::CaptureStdout();
        // The queue is never run here, so the letters need no command behind them. The stamp 300
        // is sent as 01 2C and must be logged as one number.
        HandleIpcMessage(Stamped(std::string(1, static_cast<char>(Letter)), 300));
        const std::string Out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(Out, "0: [IPC in] " + Text + " ticks 300\n") << int(Letter);
    }
}

TEST_F(LinkInTest, ChatIsShownAtOnceOnlyInANetworkGame) {
    RunMode = rmNetGame;
    HandleIpcMessage("s hi");
    EXPECT_EQ(Ran.size(), 1u);
    EXPECT_EQ(IpcQueueLength(), 0u);
    RunMode = rmDemo;
    // The demo line is stamped and goes to the queue. Ran still holding one entry shows that it
    // was not displayed on arrival as well.
    HandleIpcMessage(Stamped("s hi", 1));
    EXPECT_EQ(Ran.size(), 1u);
    EXPECT_EQ(IpcQueueLength(), 1u);
}

TEST_F(LinkInTest, TargetPointFromTheQueueAimsARemoteHedgehog) {
    RemoteTeamPlays();
    TGear Gear;
    Gear.State = gstChooseTarget;
    // Two message bits are set to show that taking the target clears the movement bit and leaves
    // the attack bit alone.
    Gear.Message = gmLeft | gmAttack;
    CurrentHedgehog->Gear = &Gear;
    GameTime = 3;
    // Two signed 32-bit numbers follow the letter, high byte first: 00 00 01 00 is 256 and FF FF
    // FF F6 is -10. The 9 counts the letter and both numbers; Stamped adds two more bytes.
    HandleIpcMessage(Stamped(std::string("p\x00\x00\x01\x00\xFF\xFF\xFF\xF6", 9), 3));
    RunQueuedCommands();
    EXPECT_EQ(AimTargetPoint.X, 256);
    EXPECT_EQ(AimTargetPoint.Y, -10);
    EXPECT_EQ(Gear.State & gstChooseTarget, 0u);
    EXPECT_EQ(Gear.Message, gmAttack);
    // Gear lives on this test's stack, so the hedgehog must let go of it before TearDown frees the
    // teams.
    CurrentHedgehog->Gear = nullptr;
}

// The cursor counts y upward from the bottom of the screen and the camera offsets shift the
// world under it; only a wrapping world folds X back, and only for weapons that allow it.
TEST_F(LinkInTest, LocalTargetPointIsTheWorldPositionUnderTheCursor) {
    // The weapon property that switches folding off: with it the same click stays at 1300 where
    // the row above gives 300.
    constexpr uint32_t NoWrap = 0x800000;
    struct TCase {
        int32_t CursorX, CursorY, OffsetX, OffsetY, Height;
        bool FromAI;
        TWorldEdge Edge;
        uint32_t Props;
        TAimPoint Want;
    };
    // For a cursor click X is CursorX - OffsetX and Y is Height - CursorY - OffsetY. The second
    // row gives 100 + 300 = 400 and 600 - 50 - 20 = 530.
    const TCase Cases[] = {
        {100, 50, 0, 0, 600, false, weNone, 0, {100, 550}},
        {100, 50, -300, 20, 600, false, weNone, 0, {400, 530}},
        {-40, 700, 60, -100, 600, false, weNone, 0, {-100, 0}},
        {100, 50, -300, 20, 600, true, weNone, 0, {7, -9}},      // the AI's point as given
        {100, 50, -1200, 0, 600, false, weWrap, 0, {300, 550}},  // past the right edge: folded
        {100, 50, -1200, 0, 600, false, weWrap, NoWrap, {1300, 550}},
        {100, 50, -1200, 0, 600, false, weBounce, 0, {1300, 550}},  // a bouncing edge never folds
        {0, 0, 50, 0, 600, true, weWrap, 0, {7, -9}},               // the AI's point folds too
    };
    // The world is 1000 wide, so folding takes 1300 to 300 and the AI's 1007 to 7.
    LeftX = 0;
    RightX = 1000;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.CursorX << "," << C.CursorY << " edge " << C.Edge);
        CursorScreenX = C.CursorX;
        CursorScreenY = C.CursorY;
        CameraOffsetX = C.OffsetX;
        CameraOffsetY = C.OffsetY;
        ScreenHeight = C.Height;
        WorldEdge = C.Edge;
        // The point passed in counts only for the AI. Cursor rows pass 0 and -9 too, and neither
        // may show in their result.
        const TAimPoint Got = LocalTargetPoint(C.FromAI ? (C.Edge == weWrap ? 1007 : 7) : 0, -9, C.FromAI, C.Props);
        EXPECT_EQ(Got.X, C.Want.X);
        EXPECT_EQ(Got.Y, C.Want.Y);
    }
    // These are globals that outlive the test, so they go back to zero for the tests that follow.
    CursorScreenX = CursorScreenY = CameraOffsetX = CameraOffsetY = 0;
}

// A local click goes to the open weapon menu and leaves a waiting weapon alone; with the menu
// shut the same click aims at the spot under the cursor.
TEST_F(LinkInTest, LocalClickPicksFromTheOpenMenuElseAimsAtTheCursor) {
    // Set up by hand because RemoteTeamPlays would mark the team as driven from outside, and this
    // test is about a local click.
    const PTeam Team = AddTeam(0);
    CurrentHedgehog = &Team->Hedgehogs[0];
    SetUpTeamsForGame();
    TGear Gear;
    Gear.State = gstChooseTarget;
    CurrentHedgehog->Gear = &Gear;
    CursorScreenX = 120;
    CursorScreenY = 40;
    CameraOffsetX = -30;
    CameraOffsetY = 10;
    ScreenHeight = 480;
    AmmoMenuOpen = true;
    AmmoMenuClick = false;
    // The open menu takes the click: the flag is raised, the weapon still waits for its target,
    // and the aim stays at AimNone.
    SetTargetPoint(0, 0, false);
    EXPECT_TRUE(AmmoMenuClick);
    EXPECT_NE(Gear.State & gstChooseTarget, 0u);
    EXPECT_EQ(AimTargetPoint.X, AimNone);

    AmmoMenuOpen = false;
    AmmoMenuClick = false;
    SetTargetPoint(0, 0, false);
    EXPECT_FALSE(AmmoMenuClick);
    EXPECT_EQ(Gear.State & gstChooseTarget, 0u);
    // 120 + 30 = 150 across and 480 - 40 - 10 = 430 down, by the same rule as in LocalTargetPoint.
    // The 0, 0 passed in is not used.
    EXPECT_EQ(AimTargetPoint.X, 150);
    EXPECT_EQ(AimTargetPoint.Y, 430);
    CurrentHedgehog->Gear = nullptr;
    CursorScreenX = CursorScreenY = CameraOffsetX = CameraOffsetY = 0;
}

TEST_F(LinkInTest, RecordFileIsReplayedThroughTheSamePath) {
    const std::string Path = ::testing::TempDir() + "link_in_record.bin";
    {
        // The inner block closes the stream, which puts the data on disk before the replay opens
        // the file.
        std::ofstream Out(Path, std::ios::binary);
        Out << Frame("TD") << Frame("eseed 1") << Frame(Stamped("L", 100)) << Frame(Stamped("l", 200));
    }
    ReplayRecordFile(Path);
    EXPECT_EQ(RunMode, rmDemo);
    EXPECT_EQ(Ran, (std::vector<std::string>{"seed 1"}));
    // Replaying queues the two stamped moves and does not run them; the mode and the seed took
    // effect while the file was read.
    EXPECT_EQ(IpcQueueLength(), 2u);
    std::remove(Path.c_str());
}

TEST_F(LinkInTest, TruncatedLastRecordMessageIsReportedAndTheRestStays) {
    const std::string Path = ::testing::TempDir() + "link_in_truncated.bin";
    {
        std::ofstream Out(Path, std::ios::binary);
        // The last message announces 9 bytes and only 5 follow. The 6 counts the length byte and
        // those 5.
        Out << Frame(Stamped("L", 100))
            << std::string(
                   "\x09"
                   "eseed",
                   6);
    }
    ::testing::internal::CaptureStderr();
    ReplayRecordFile(Path);
    const std::string Err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(Err.find("ends inside a message: 5 of 9 bytes"), std::string::npos) << Err;
    // A cut-off tail is reported without ending the process, and the complete message before it
    // stays queued.
    EXPECT_TRUE(NoFatalError);
    EXPECT_EQ(IpcQueueLength(), 1u);
    std::remove(Path.c_str());
}

// The letter table's rows agree with themselves and with what the outgoing side sends: every
// move the engine buffers for its peers comes back to them as a queued message they can run.
TEST(IpcLetterTable, RowsAgreeWithTheirRouteAndTheOutgoingSide) {
    for (const TIpcLetter& Row : IpcLetterTable()) {
        SCOPED_TRACE(int(Row.Letter));
        // A stamped message is at least its letter and two stamp bytes, hence 3; without a stamp
        // the letter alone will do.
        EXPECT_GE(Row.MinLength, Row.Stamped ? 3 : 1);
        const bool ArrivesAtOnce = Row.Route == irAtOnce || Row.Route == irChat;
        EXPECT_EQ(Row.AtOnce != nullptr, ArrivesAtOnce);
        if (Row.Route == irAtOnce) {
            EXPECT_TRUE(Row.Command.empty());
            EXPECT_EQ(Row.Run, nullptr);
        } else {
            // Command and Run may both be missing, but a row with both would leave it open which
            // one the queue runs.
            EXPECT_FALSE(!Row.Command.empty() && Row.Run != nullptr) << "a queued row runs one thing";
        }
        // Comparing addresses shows that the lookup returns this very row, so two rows with the
        // same letter would fail. The first row is exempt.
        if (&Row != &IpcLetterTable()[0]) {
            EXPECT_EQ(&IpcLetter(Row.Letter), &Row);
        }
    }
    // The counter is an int because a uint8_t wraps to 0 after 255 and the loop would never end.
    for (int Letter = 0; Letter < 256; ++Letter) {
        if (!IsBufferedLetter(static_cast<uint8_t>(Letter))) continue;
        SCOPED_TRACE(Letter);
        const TIpcLetter& Row = IpcLetter(static_cast<uint8_t>(Letter));
        // The lookup returns a reference for whatever letter it is given, so the letter is
        // compared to show that a row of its own was found.
        EXPECT_EQ(Row.Letter, Letter);
        EXPECT_NE(Row.Route, irAtOnce);
        EXPECT_TRUE(Row.Stamped);
    }
}

// Each bad input ends the process through the fatal path with its own text (exit code 54: no link).
struct FatalCase {
    // Also becomes the last part of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there: letters, digits and underscores.
    const char* Name;
    std::string Data;  // framed stream fed to the cutter
    bool RunQueue;     // the error shows when the queue runs
    // Matched as a regular expression against standard error, which is why dots and parentheses
    // are escaped below.
    const char* Text;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; otherwise
// it would print the bytes of the struct.
void PrintTo(const FatalCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class LinkInFatalTest : public LinkInTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(LinkInFatalTest, EndsWithItsMessage) {
    const FatalCase& C = GetParam();
    // The statement runs in a child process, so nothing it changes reaches this one. Input that is
    // accepted reaches exit(0), whose code differs from 54, and the test fails.
    EXPECT_EXIT(
        {
            RemoteTeamPlays();
            GameTime = 600;
            std::string Buffer;
            Cut(Buffer, C.Data);
            if (C.RunQueue) RunQueuedCommands();
            std::exit(0);
        },
        ::testing::ExitedWithCode(54), C.Text);
}

// Messages that are too short, too long or have a bad mode fail on arrival; a late stamp or an
// unknown letter shows only when the queue runs. Length255 supplies 300 bytes, so it is refused
// for its length and not for missing data.
INSTANTIATE_TEST_SUITE_P(
    BadInput, LinkInFatalTest,
    ::testing::Values(FatalCase{"PastStamp", Frame(Stamped("L", 500)), true,
                                "oops, queue error\\. in buffer: L \\(600 > 500\\)"},
                      FatalCase{"UnknownLetter", Frame(Stamped("X", 600)), true, "Unexpected protocol command: X"},
                      FatalCase{"BadRunMode", Frame("TQ"), false, "Incorrect use IPC \"T\" :Q"},
                      FatalCase{"RunModeMissing", Frame("T"), false, "Short IPC message \"T\": 1 bytes, needs 2"},
                      FatalCase{"WeaponWithoutByte", Frame(Stamped("w", 600)), false, "Short IPC message \"w\""},
                      FatalCase{"PointCut", Frame(Stamped("p\x01\x02", 600)), false, "Short IPC message \"p\""},
                      FatalCase{"StampMissing", Frame("L"), false, "Short IPC message \"L\": 1 bytes, needs 3"},
                      FatalCase{"Length255", std::string("\xFF") + std::string(300, 'e'), false,
                                "message length 255 is over the limit of 254 bytes"},
                      FatalCase{"FrontEndError", Frame("Eserver went away"), false, "server went away"}),
    [](const ::testing::TestParamInfo<FatalCase>& Info) { return std::string(Info.param.Name); });

// In contrast to a file that ends inside a message, a file that cannot be opened ends the process.
TEST_F(LinkInTest, MissingRecordFileIsFatal) {
    EXPECT_EXIT(ReplayRecordFile("/nonexistent/demo.zbd"), ::testing::ExitedWithCode(54),
                "Error opening file /nonexistent/demo.zbd");
}

}  // namespace
