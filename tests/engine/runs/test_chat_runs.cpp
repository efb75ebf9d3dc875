// Chat over the link: the "say" and "team" commands a front end sends come back to it as the chat
// messages it relays to the other players, stamped like every move.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;

using zbtest::DataReady;

TEST(ChatRun, SayAndTeamLinesAreRelayedStamped) {
    if (!DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
    zbtest::TempDir User;
    zbtest::FakeFrontEnd Front;
    bool Ok = Front.Listening() &&
              Front.Start(ZB_ENGINE_BINARY, {"--user-prefix", User.path(), "--stats-only"}, 120s) && Front.Accept() &&
              Front.Next() && Front.Next() && Front.Send("TL");
    std::vector<std::string> Config = {"seed 42", "theme Nature"};
    for (const auto& Cmd : zbtest::TeamCommands("p1", 16711680u, "Red", 1)) Config.push_back(Cmd);
    for (const auto& Cmd : zbtest::TeamCommands("p2", 255u, "Blue", 1)) Config.push_back(Cmd);
    for (const std::string& Cmd : Config) Ok = Ok && Front.SendCommand(Cmd);
    Ok = Ok && Front.Send("!");
    ASSERT_TRUE(Ok);
    ASSERT_TRUE(Front.WaitFor([](const std::string& M) { return M.size() == 7 && M[0] == 'N'; }, 60s));

    struct Case {
        const char* Command;
        const char* Relayed;  // the message without its two stamp bytes
    };
    const Case Cases[] = {{"say hello", "shello"}, {"team hi", "bhi"}, {"say /me waves", "s/me waves"}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Command);
        ASSERT_TRUE(Front.SendCommand(C.Command));
        const std::string Want = C.Relayed;
        const auto Got = Front.WaitFor(
            [&Want](const std::string& M) {
                return M.size() == Want.size() + 2 && M.compare(0, Want.size(), Want) == 0;
            },
            20s);
        EXPECT_TRUE(Got.has_value()) << "no " << Want;
    }
    Front.SendCommand("halt");
    const auto Result = Front.Finish();
    EXPECT_EQ(Result.exitCode, 0) << Result.err;
    std::string Log;
    zbtest::ReadWholeFile(User.path() + "/Logs/game0.log", Log);
    // The local lines are in the chat too, as the player sees them.
    EXPECT_NE(Log.find("[Chat] * "), std::string::npos) << Log;
}

}  // namespace
