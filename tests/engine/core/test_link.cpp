// The outgoing side of the front-end link, checked byte for byte on a real loopback connection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/entry.h"
#include "core/game.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "gears/game_timers.h"
#include "gears/step_table.h"
#include "support/loopback_link.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that letters and numbers can be mixed in one expected message without a cast for
// each.
Bytes B(std::initializer_list<int> Values) {
    Bytes Out;
    for (int v : Values) Out.push_back(static_cast<uint8_t>(v));
    return Out;
}

// Builds the expected form of a stamped message: length, text, then two time bytes, high one
// first. The length counts the text and the stamp but not itself, so Framed("L", 10) is 3, 'L', 0,
// 10. Text must not exceed 253 bytes, or the length no longer fits its byte.
Bytes Framed(std::string_view Text, uint32_t Time) {
    Bytes Out(Text.size() + 3);
    Out[0] = static_cast<uint8_t>(Text.size() + 2);
    for (size_t i = 0; i < Text.size(); ++i) Out[1 + i] = static_cast<uint8_t>(Text[i]);
    Out[Text.size() + 1] = static_cast<uint8_t>((Time >> 8) & 0xFF);
    Out[Text.size() + 2] = static_cast<uint8_t>(Time & 0xFF);
    return Out;
}

// Joins expected messages, so one comparison checks both their content and their order on the
// wire.
Bytes operator+(Bytes A, const Bytes& Rest) {
    A.insert(A.end(), Rest.begin(), Rest.end());
    return A;
}

// A front end stand-in: listens on a loopback port, lets the engine connect, reads what it sends.
class LinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        InitModules({modVariables, modCommands, modLink});
        ASSERT_TRUE(FrontEnd.ConnectThroughLinkModule());
    }
    void TearDown() override { FreeModules({modCommands, modLink}); }

    // Everything that arrives within a short wait.
    Bytes Received(int WaitMs = 100) { return FrontEnd.ReadBytes(WaitMs); }

    zbtest::LoopbackFrontEnd FrontEnd;
};

TEST_F(LinkTest, StampIsLowSixteenBitsOfGameTimeBigEndian) {
    // 70000 is 0x11170; the low sixteen bits are 0x1170, sent as 0x11 and 0x70.
    GameTime = 70000;
    PostIpcMessage("L");
    EXPECT_TRUE(Received(30).empty()) << "an input letter waits in the buffer";
    FlushIpcBuffer();
    EXPECT_EQ(Received(), B({3, 'L', 0x11, 0x70}));
}

// Only the letter is logged (to standard output without a log file): as itself when printable.
TEST_F(LinkTest, SentLettersAreLoggedAsThemselvesOnlyWhenPrintable) {
    // 0x7F still counts as printable here, while 0x1F and 0x80 are shown as "#" and their decimal
    // value.
    const std::pair<uint8_t, std::string> Cases[] = {{'L', "L"}, {0x7F, "\x7F"}, {0x1F, "#31"}, {0x80, "#128"}};
    for (const auto& [Letter, Text] : Cases) {
        ::testing::internal::CaptureStdout();
        // The "x" behind the letter must not show up in the log.
        PostIpcMessage(std::string(1, static_cast<char>(Letter)) + "x");
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "0: [IPC out] " + Text + "\n") << int(Letter);
    }
}

TEST_F(LinkTest, LongTextIsCutTo251BytesBeforeTheStamp) {
    GameTime = 5;
    // The 260 bytes of text are cut to 251. With the length byte and the stamp that makes 254
    // bytes on the wire, and the length byte says 253.
    PostIpcMessage("s" + std::string(259, 'x'));
    const Bytes Got = Received();
    ASSERT_EQ(Got.size(), 254u);
    EXPECT_EQ(Got[0], 253);
    EXPECT_EQ(Got[1], 's');
    EXPECT_EQ(Got[251], 'x');
    EXPECT_EQ(Got[252], 0);
    EXPECT_EQ(Got[253], 5);
}

TEST_F(LinkTest, ControlMessagesOvertakeBufferedInputAndNFlushesInOrder) {
    GameTime = 10;
    PostIpcMessage("L");
    GameTime = 11;
    PostIpcMessage("l");
    // "E" is not a buffered letter, so it goes out at once, while "L" and "l" stay behind in the
    // buffer.
    PostIpcMessage("Eboom");
    EXPECT_EQ(Received(), Framed("Eboom", 11));
    GameTime = 12;
    // "N" joins the buffer and then empties it, so it arrives after the older input. Each message
    // keeps the time at which it was posted, 10, 11 and 12, not the time of the flush.
    PostIpcMessage(std::string("N\x01\x02\x03\x04", 5));
    EXPECT_EQ(Received(), Framed("L", 10) + Framed("l", 11) + Framed(std::string("N\x01\x02\x03\x04", 5), 12));
    EXPECT_EQ(IpcSendFill, 0);
}

TEST_F(LinkTest, FullBufferSendsOlderContentFirst) {
    // 13 messages of 79 bytes fill 1027 > 1024: the 13th must go after a flush of the first 12.
    const std::string Text = "c" + std::string(75, 'y');  // 76 + 2 stamp + 1 length = 79 bytes
    // Twelve messages take 948 bytes and still fit; one more would make 1027.
    for (int i = 0; i < 12; ++i) PostIpcMessage(Text);
    EXPECT_EQ(IpcSendFill, 12 * 79);
    EXPECT_TRUE(Received(30).empty());
    PostIpcMessage(Text);
    // Only the first twelve have arrived. The thirteenth now sits alone in the emptied buffer.
    EXPECT_EQ(Received().size(), 12u * 79);
    EXPECT_EQ(IpcSendFill, 79);
}

TEST_F(LinkTest, KeepAliveSendsPlusOnlyWhenNothingIsBuffered) {
    GameTime = 300;
    // The ticks add up: 999 is not enough, and the 1 that follows completes the 1000.
    IpcKeepAliveTick(999);
    EXPECT_TRUE(Received(30).empty());
    IpcKeepAliveTick(1);
    EXPECT_EQ(Received(), Framed("+", 300));

    PostIpcMessage("R");
    // With something buffered, the due tick sends that instead of a "+".
    IpcKeepAliveTick(1000);
    EXPECT_EQ(Received(), Framed("R", 300));
}

TEST_F(LinkTest, PointsAndStatisticsHaveTheirOwnLayouts) {
    GameTime = 1;
    // One letter and two four-byte numbers, high byte first, make 9 bytes; the stamp brings the
    // length to 11. The -2 goes out as FF FF FF FE.
    PostIpcPoint('P', -2, 0x01020304);
    FlushIpcBuffer();
    EXPECT_EQ(Received(), B({11, 'P', 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3, 4, 0, 1}));
    // Statistics carry no stamp: "i", the kind's letter and the 8 bytes of text give a length of
    // 10.
    SendStatsLine(siTeamStats, "Red:100:");
    EXPECT_EQ(Received(), B({10, 'i', 'T', 'R', 'e', 'd', ':', '1', '0', '0', ':'}));
    // The length byte can say at most 255, so "i", "h" and 253 bytes of the text are kept.
    SendStatsLine(siEverAfter, std::string(300, 'z'));
    const Bytes Long = Received();
    ASSERT_EQ(Long.size(), 256u);
    EXPECT_EQ(Long[0], 255);
    EXPECT_EQ(Long[2], 'h');
    // Unstamped messages are the text behind its length, at once, whatever was buffered.
    PostIpcMessage("L");
    // This overtakes the buffered "L" without flushing it; the "L" follows only at the explicit
    // flush below.
    SendUnstampedMessage("eproto 59");
    EXPECT_EQ(Received(), B({9, 'e', 'p', 'r', 'o', 't', 'o', ' ', '5', '9'}));
    FlushIpcBuffer();
    EXPECT_EQ(Received(), Framed("L", 1));
    SendUnstampedMessage(std::string(300, 'M'));
    const Bytes Cut = Received();
    ASSERT_EQ(Cut.size(), 256u);
    EXPECT_EQ(Cut[0], 255);
    EXPECT_EQ(Cut[255], 'M');
}

TEST_F(LinkTest, ALostFrontEndIsReportedAndNothingMoreIsSent) {
    FrontEnd.Hangup();
    // The first writes after the hangup may still be accepted by the system, so the test keeps
    // sending, for at most 200 rounds, until the failure is noticed.
    for (int i = 0; i < 200 && !IpcSendBroken; ++i) {
        // "W" is not a buffered letter, so each round really writes to the socket.
        PostIpcMessage("Wsome window size text to fill the pipe " + std::string(150, 'w'));
        usleep(1000);
    }
    EXPECT_TRUE(IpcSendBroken);
    PostIpcMessage("Eafter");  // must neither crash nor try again
}

TEST_F(LinkTest, FinishedGameSendsTurnEndThenQuit) {
    for (const bool LuaUsed : {false, true}) {
        LuaCommandUsed = LuaUsed;
        EngineState = esRunning;
        GameTime = 4000;
        // The fixture starts only variables, commands and the link, so the gears and their step
        // table are set up here.
        InitGearsModule();
        InitGearStepTable();
        // The first step of this gear changes nothing and sends nothing; the second one ends the
        // game.
        const PGear Finish = AddGear(0, 0, gtATFinishGame, 0, zb_0, zb_0, 2);
        doStepATGame(Finish);
        EXPECT_EQ(EngineState, esRunning);
        EXPECT_TRUE(Received(30).empty());
        doStepATGame(Finish);
        FreeGearList();
        EXPECT_EQ(EngineState, esExit);
        // An "m" comes between the turn end and the quit only when a Lua command was used.
        const Bytes Expected =
            LuaUsed ? Framed("N", 4000) + Framed("m", 4000) + Framed("q", 4000) : Framed("N", 4000) + Framed("q", 4000);
        EXPECT_EQ(Received(), Expected) << "Lua command used: " << LuaUsed;
    }
}

TEST(LinkWithoutSocket, SendsNothingAndBuffersNothing) {
    PreInitVariables();
    // No connection is made here, so even "L", which would otherwise wait in the buffer, must
    // leave it empty.
    InitModules({modVariables, modCommands, modLink});
    PostIpcMessage("L");
    WriteIpcBytes("x", 1);
    FlushIpcBuffer();
    EXPECT_EQ(IpcSendFill, 0);
    FreeModules({modCommands, modLink});
}

TEST(LinkLetters, BufferedLettersAreExactlyTheInputOnes) {
    const std::string Buffered = "#+,12345ADJLNPRSUZacdfgjlprtuwz";
    for (int c = 0; c < 256; ++c) {
        // Besides the listed characters, the eleven values from 0x80 to 0x8A are buffered. Going
        // through all 256 values also catches a letter that is buffered by mistake.
        const bool Expect = Buffered.find(static_cast<char>(c)) != std::string::npos || (c >= 0x80 && c <= 0x8A);
        EXPECT_EQ(IsBufferedLetter(static_cast<uint8_t>(c)), Expect) << "letter " << c;
    }
}

}  // namespace
