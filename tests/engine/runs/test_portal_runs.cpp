// A whole run with the portal gun: the hedgehog on turn aims down at the ground and shoots two
// balls, and the game goes on to be halted cleanly.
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

// Seven bytes are the letter, four bytes of checksum and the two-byte stamp that ends a stamped
// message.
bool IsChecksum(const std::string& M) {
    return M.size() == 7 && M[0] == 'N';
}

TEST(PortalRun, TwoShotsOnALocalTurn) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    // The chain stops at the first step that fails, so the order is the protocol's: the two Next
    // calls take the engine's opening "C" and "?" before "TL" answers them.
    bool Ok = Front.Listening() &&
              Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}, 300s) && Front.Accept() &&
              Front.Next() && Front.Next() && Front.Send("TL");
    std::vector<std::string> Config = {"seed 42", "theme Nature", "minesnum 0", "explosives 0", "airmines 0"};
    for (const auto& Cmd : zbtest::TeamCommands("p1", 16711680u, "Red", 1)) Config.push_back(Cmd);
    for (const auto& Cmd : zbtest::TeamCommands("p2", 255u, "Blue", 1)) Config.push_back(Cmd);
    for (const std::string& Cmd : Config) Ok = Ok && Front.SendCommand(Cmd);
    // The first checksum message shows that the turn has begun; keys sent earlier would not reach
    // a hedgehog on turn.
    Ok = Ok && Front.Send("!") && Front.WaitFor(IsChecksum, 60s).has_value();
    ASSERT_TRUE(Ok);

    // The portal gun is weapon 42.
    ASSERT_TRUE(Front.SendCommand(std::string("setweap \x2A")));
    for (int Shot = 0; Shot < 2; ++Shot) {
        ASSERT_TRUE(Front.SendCommand("+down"));
        // The predicate accepts nothing, so this is a pause that runs its full time while still
        // reading the engine's messages. Down is held for 600 ms before the first shot and 300 ms
        // more before the second.
        Front.WaitFor([](const std::string&) { return false; }, Shot == 0 ? 600ms : 300ms);
        ASSERT_TRUE(Front.SendCommand("-down"));
        ASSERT_TRUE(Front.SendCommand("+attack"));
        Front.WaitFor([](const std::string&) { return false; }, 100ms);
        ASSERT_TRUE(Front.SendCommand("-attack"));
        Front.WaitFor([](const std::string&) { return false; }, 1500ms);
    }
    Front.SendCommand("halt");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::string Log;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    // The dot does not cross a line end, so each log line gives at most one match, and the count
    // below is of gears added.
    const std::regex Shot(R"(AddGear: #\d+ .* type = gtPortal)");
    EXPECT_EQ(std::distance(std::sregex_iterator(Log.begin(), Log.end(), Shot), std::sregex_iterator()), 2);
}

}  // namespace
