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
    ASSERT_TRUE(zbtest::StartLocalGame(Front, {"--user-prefix", User.path(), "--stats-only"},
                                       zbtest::TwoTeamConfig({"seed 42", "theme Nature"})));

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
    const std::string Log = zbtest::GameLog(User.path());
    // The local lines are in the chat too, as the player sees them.
    EXPECT_NE(Log.find("[Chat] * "), std::string::npos) << Log;
}

}  // namespace
