// Whole runs against the fake front end: the start-up exchange byte for byte, configuration
// errors and bad link input, each ending with its "E" message and exit code 52.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;
using zbtest::FakeFrontEnd;
using zbtest::StampedText;

using zbtest::DataReady;

class LinkRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
        ASSERT_TRUE(zbtest::StartHeadless(Front, User.path()));
    }

    // Reads until the engine sends its "E" message; returns its text.
    std::string FatalText() {
        const auto E = Front.WaitFor([](const std::string& M) { return !M.empty() && M[0] == 'E'; });
        return E ? StampedText(*E).substr(1) : std::string("<no E message>");
    }

    zbtest::TempDir User;
    FakeFrontEnd Front;
};

TEST_F(LinkRun, StartUpExchangeIsByteExact) {
    auto C = Front.Next();
    auto Q = Front.Next();
    ASSERT_TRUE(C && Q);
    EXPECT_EQ(*C, std::string("C\0\0", 3));
    EXPECT_EQ(*Q, std::string("?\0\0", 3));
    ASSERT_TRUE(Front.SendCommand("seed 42"));
    ASSERT_TRUE(Front.SendCommand("theme Nature"));
    ASSERT_TRUE(Front.SendCommand("frobnicate 1"));  // unknown: a console line, and the run goes on
    ASSERT_TRUE(Front.Send("!"));
    auto Proto = Front.Next();
    ASSERT_TRUE(Proto);
    EXPECT_EQ(*Proto, "eproto 59") << "framed with length 9 and no stamp";
    // A local game with nothing to send keeps the link alive once a second. The wait covers land
    // generation too, which takes seconds in unoptimised and sanitizer builds.
    const auto KeepAlive = Front.WaitFor([](const std::string& M) { return StampedText(M) == "+"; }, 60s);
    EXPECT_TRUE(KeepAlive);
    ASSERT_TRUE(Front.SendCommand("halt"));
    const auto Result = Front.Finish();
    EXPECT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    const auto Lines = zbtest::SplitLines(Result.err);
    EXPECT_NE(std::find(Lines.begin(), Lines.end(), "Unknown command: \"/frobnicate\""), Lines.end()) << Result.err;
}

TEST_F(LinkRun, FrontEndGoingAwayEndsTheRun) {
    ASSERT_TRUE(Front.Next() && Front.Next());
    ASSERT_TRUE(
        Front.SendRaw(std::string("\x09"
                                  "eseed",
                                  6)));  // a message cut off by the close
    Front.CloseConnection();
    const auto Result = Front.Finish();
    ASSERT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 52);
    EXPECT_NE(Result.err.find("IPC connection lost"), std::string::npos) << Result.err;
}

TEST(LinkRunNoFrontEnd, UnreachablePortIsFatalWithoutLink) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set has no misc/keys.csv or Locale/en.txt yet";
    zbtest::TempDir User;
    uint16_t Port;
    {
        FakeFrontEnd Closed;  // a port that was free a moment ago and has no listener now
        Port = Closed.Port();
    }
    zbtest::ProcessOptions Options;
    Options.args = {ZB_ENGINE_BINARY, "--internal", "--port",      std::to_string(Port),
                    "--user-prefix",  User.path(),  "--stats-only"};
    const auto Result = zbtest::RunProcess(Options);
    ASSERT_TRUE(Result.exited);
    EXPECT_EQ(Result.exitCode, 54);
    EXPECT_NE(Result.err.find("SDLNet_TCP_Open"), std::string::npos) << Result.err;
}

TEST_F(LinkRun, ConfigurationErrorsEndTheRun) {
    // One engine per case would repeat the set-up; the first case runs here, the others below.
    ASSERT_TRUE(Front.Handshake({"theme Nature"}));
    EXPECT_EQ(FatalText(), "Some parameters not set (flags = 2)");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 52);
}

struct ProtoCase {
    const char* Proto;
    const char* Text;
};

void PrintTo(const ProtoCase& C, std::ostream* Out) {
    *Out << C.Proto;
}

class ProtocolRun : public LinkRun, public ::testing::WithParamInterface<ProtoCase> {};

TEST_P(ProtocolRun, MismatchIsFatal) {
    ASSERT_TRUE(Front.Handshake({"seed 42", "theme Nature", GetParam().Proto}));
    EXPECT_EQ(FatalText(), GetParam().Text);
    EXPECT_EQ(Front.Finish().exitCode, 52);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ProtocolRun,
    ::testing::Values(ProtoCase{"proto 58", "Protocol version mismatch: engine is too new (got 58, expecting 59)"},
                      ProtoCase{"proto 60", "Protocol version mismatch: engine is too old (got 60, expecting 59)"}));

struct BadInputCase {
    const char* Name;
    std::string Bytes;  // sent raw once the game runs
    const char* Text;   // the "E" message text, or nullptr when the run must go on
};

std::string Frame(std::string_view Payload) {
    return std::string(1, static_cast<char>(Payload.size())) + std::string(Payload);
}

void PrintTo(const BadInputCase& C, std::ostream* Out) {
    *Out << C.Name;
}

class BadLinkInput : public LinkRun, public ::testing::WithParamInterface<BadInputCase> {};

// A network game whose two teams are played by a peer: the game time moves only as far as the
// peer's stamped messages allow, so stamps can be placed exactly.
TEST_P(BadLinkInput, ClearErrorAndCleanExit) {
    ASSERT_TRUE(Front.Next() && Front.Next());  // "C", "?"
    ASSERT_TRUE(Front.Send("TN"));
    std::vector<std::string> Cmds = {"seed 42", "theme Nature"};
    for (const auto& [Id, Colour, Name] : {std::tuple{"p1", 255u, "Peer"}, std::tuple{"p2", 16711680u, "Other"}}) {
        for (const std::string& Cmd : zbtest::TeamCommands(Id, Colour, Name, 1)) Cmds.push_back(Cmd);
        Cmds.push_back("rdriven");
    }
    for (const std::string& Cmd : Cmds) ASSERT_TRUE(Front.SendCommand(Cmd));
    ASSERT_TRUE(Front.Send("!"));
    ASSERT_TRUE(Front.WaitFor([](const std::string& M) { return M == "eproto 59"; }));
    ASSERT_TRUE(Front.SendRaw(GetParam().Bytes));
    if (GetParam().Text == nullptr) {
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(Front.SendCommand("halt"));
        const auto Result = Front.Finish();
        EXPECT_EQ(Result.exitCode, 0) << Result.err;
        return;
    }
    EXPECT_EQ(FatalText(), GetParam().Text);
    const auto Result = Front.Finish();
    EXPECT_TRUE(Result.exited) << "no crash, no hang";
    EXPECT_EQ(Result.exitCode, 52) << Result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Link, BadLinkInput,
    ::testing::Values(
        // The turn end at 100 holds "L" back for one tick; by then its stamp lies in the past.
        BadInputCase{"PastStamp", Frame(std::string("N\0\0\0\0\0\x64", 7)) + Frame(std::string("L\0\x32", 3)),
                     "oops, queue error. in buffer: L (101 > 50)"},
        BadInputCase{"UnexpectedLetter", Frame(std::string("X\0\0", 3)), "Unexpected protocol command: X"},
        BadInputCase{"BadRunMode", Frame("TQ"), "Incorrect use IPC \"T\" :Q"},
        BadInputCase{"LengthByte255", std::string("\xFF") + std::string(255, 'e'),
                     "IPC: message length 255 is over the limit of 254 bytes"},
        BadInputCase{"ZeroLengthMessages", std::string("\0\0\0", 3), nullptr},
        BadInputCase{"ShortWeaponMessage", Frame(std::string("w", 1)), "Short IPC message \"w\": 1 bytes, needs 4"}),
    [](const ::testing::TestParamInfo<BadInputCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
