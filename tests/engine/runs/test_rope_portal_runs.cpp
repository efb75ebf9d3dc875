// Whole runs of the rope and the portal gun on a local turn: the rope shot, held, let go of and
// pressed again; two portal balls shot at the ground. Each game goes on to be halted cleanly.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;

using zbtest::DataReady;

class ToolRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
    }

    // A local game over the link, up to the first turn's start, with the weapon chosen.
    bool Start(char Weapon) {
        return zbtest::StartLocalGame(
                   Front, {"--user-prefix", User.path(), "--stats-only"},
                   zbtest::TwoTeamConfig({"seed 42", "theme Nature", "minesnum 0", "explosives 0", "airmines 0"})) &&
               Front.SendCommand(std::string("setweap ") + Weapon);
    }

    // Lets the game run on for a while of real time.
    void Pause(std::chrono::milliseconds Time) {
        Front.WaitFor([](const std::string&) { return false; }, Time);
    }

    // Halts the game; its log, or nothing when it did not end cleanly.
    std::string HaltAndReadLog() {
        Front.SendCommand("halt");
        const auto Result = Front.Finish();
        EXPECT_EQ(Result.exitCode, 0) << Result.err;
        return zbtest::GameLog(User.path());
    }

    static long CountMatches(const std::string& Log, const char* Pattern) {
        const std::regex R(Pattern);
        return std::distance(std::sregex_iterator(Log.begin(), Log.end(), R), std::sregex_iterator());
    }

    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
};

TEST_F(ToolRun, RopeShotHeldLetGoAndPressedAgain) {
    // The rope is weapon 8; the default scheme gives an unlimited supply.
    ASSERT_TRUE(Start('\x08'));
    ASSERT_TRUE(Front.SendCommand("+attack"));
    ASSERT_TRUE(Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'A'; }, 20s));
    // Hold on for a while: the hook flies, bites or runs out, the hedgehog may swing.
    Pause(1500ms);
    ASSERT_TRUE(Front.SendCommand("-attack"));
    Pause(300ms);
    // Attack again: a hanging rope lets go (and a held key shoots it anew), a flying one stops.
    ASSERT_TRUE(Front.SendCommand("+attack"));
    Pause(100ms);
    ASSERT_TRUE(Front.SendCommand("-attack"));
    Pause(1500ms);
    const std::string Log = HaltAndReadLog();
    EXPECT_GE(CountMatches(Log, R"(AddGear: #\d+ .* type = gtRope)"), 1);
    EXPECT_GE(CountMatches(Log, R"(Delete: #\d+ .* type = gtRope)"), 1);
    EXPECT_EQ(Log.find("HHGear = nil"), std::string::npos);
}

TEST_F(ToolRun, PortalGunAimedAtTheGroundShootsTwice) {
    // The portal gun is weapon 42.
    ASSERT_TRUE(Start('\x2A'));
    for (int Shot = 0; Shot < 2; ++Shot) {
        ASSERT_TRUE(Front.SendCommand("+down"));
        Pause(Shot == 0 ? 600ms : 300ms);
        ASSERT_TRUE(Front.SendCommand("-down"));
        ASSERT_TRUE(Front.SendCommand("+attack"));
        Pause(100ms);
        ASSERT_TRUE(Front.SendCommand("-attack"));
        Pause(1500ms);
    }
    const std::string Log = HaltAndReadLog();
    EXPECT_EQ(CountMatches(Log, R"(AddGear: #\d+ .* type = gtPortal)"), 2);
}

}  // namespace
