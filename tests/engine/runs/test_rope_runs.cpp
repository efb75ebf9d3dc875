// A whole run with the rope: the hedgehog on turn shoots it and holds on for a while, lets go of
// the key, presses it again to let go of the rope, and the game goes on to be halted cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;

bool DataReady() {
    struct stat St;
    return stat(ZB_TEST_DATA_DIR "/misc/keys.csv", &St) == 0 && stat(ZB_TEST_DATA_DIR "/Locale/en.txt", &St) == 0;
}

bool IsChecksum(const std::string& M) {
    return M.size() == 7 && M[0] == 'N';
}

TEST(RopeRun, ShotHeldAndReleasedOnALocalTurn) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    bool Ok = Front.Listening() &&
              Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}, 300s) && Front.Accept() &&
              Front.Next() && Front.Next() && Front.Send("TL");
    std::vector<std::string> Config = {"seed 42", "theme Nature", "minesnum 0", "explosives 0", "airmines 0"};
    for (const auto& Cmd : zbtest::TeamCommands("p1", 16711680u, "Red", 1)) Config.push_back(Cmd);
    for (const auto& Cmd : zbtest::TeamCommands("p2", 255u, "Blue", 1)) Config.push_back(Cmd);
    for (const std::string& Cmd : Config) Ok = Ok && Front.SendCommand(Cmd);
    Ok = Ok && Front.Send("!") && Front.WaitFor(IsChecksum, 60s).has_value();
    ASSERT_TRUE(Ok);

    // The rope is weapon 8; the default scheme gives an unlimited supply.
    ASSERT_TRUE(Front.SendCommand(std::string("setweap \x08")));
    ASSERT_TRUE(Front.SendCommand("+attack"));
    ASSERT_TRUE(Front.WaitFor([](const std::string& M) { return M.size() == 3 && M[0] == 'A'; }, 20s));
    // Hold on for a while: the hook flies, bites or runs out, the hedgehog may swing.
    Front.WaitFor([](const std::string&) { return false; }, 1500ms);
    ASSERT_TRUE(Front.SendCommand("-attack"));
    Front.WaitFor([](const std::string&) { return false; }, 300ms);
    // Attack again: a hanging rope lets go (and a held key shoots it anew), a flying one stops.
    ASSERT_TRUE(Front.SendCommand("+attack"));
    Front.WaitFor([](const std::string&) { return false; }, 100ms);
    ASSERT_TRUE(Front.SendCommand("-attack"));
    Front.WaitFor([](const std::string&) { return false; }, 1500ms);
    Front.SendCommand("halt");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::string Log;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    EXPECT_TRUE(std::regex_search(Log, std::regex(R"(AddGear: #\d+ .* type = gtRope)")));
    EXPECT_TRUE(std::regex_search(Log, std::regex(R"(Delete: #\d+ .* type = gtRope)")));
    EXPECT_EQ(Log.find("HHGear = nil"), std::string::npos);
}

}  // namespace
