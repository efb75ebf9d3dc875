// A remote player's cursor arrives from the link in world pixels and is drawn where that player
// points; the local cursor follows it while the camera follows automatically.
#include <gtest/gtest.h>

#include <string>

#include "core/entry.h"
#include "core/link_in.h"
#include "core/variables.h"
#include "presentation/input.h"
#include "presentation/world_frame.h"
#include "world/teams.h"

namespace {

// A test builds a link message byte by byte, passes it to HandleIpcMessage, drains the queue with
// RunQueuedCommands and then reads the cursor globals. Stamped appends the 16-bit time stamp, high
// byte first. Receive stamps with 5, the fixture's GameTime, so the message takes effect in that
// same run.
std::string Stamped(std::string_view Text, uint16_t Stamp) {
    std::string Msg(Text);
    Msg += static_cast<char>(Stamp >> 8);
    Msg += static_cast<char>(Stamp & 0xFF);
    return Msg;
}

class RemoteCursor : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        InitModules({modVariables, modCommands, modLink, modTeams});
        ScreenHeight = 600;
        CameraOffsetX = 30;
        CameraOffsetY = -200;
        CursorScreenX = CursorScreenY = 0;
        RemoteCursorX = RemoteCursorY = 0;
        AmmoMenuOpen = false;
        AutoCameraOn = true;
        GameTime = 5;
    }
    void TearDown() override {
        FreeModules({modVariables, modCommands, modLink, modTeams});
        CursorScreenX = CursorScreenY = RemoteCursorX = RemoteCursorY = 0;
        GameTime = 0;
    }
    static void Receive(int32_t X, int32_t Y) {
        std::string msg = "P";
        // Both coordinates go out as four bytes, high byte first; the unsigned cast makes -5
        // travel as FF FF FF FB.
        for (const int32_t v : {X, Y})
            for (int shift = 24; shift >= 0; shift -= 8) msg += static_cast<char>(uint32_t(v) >> shift);
        HandleIpcMessage(Stamped(msg, 5));
        RunQueuedCommands();
    }
};

TEST_F(RemoteCursor, ARemoteTeamsCursorIsPlacedOnTheScreenAndLedByTheCamera) {
    const PTeam team = AddTeam(0);
    team->RemoteDriven = true;
    Receive(100, 350);
    EXPECT_EQ(RemoteCursorX, 130);
    // World y grows upwards here: 600 - 350 - (-200) = 450.
    EXPECT_EQ(RemoteCursorY, 600 - 350 + 200);
    EXPECT_EQ(CursorScreenX, 130) << "the camera follows the remote player's cursor";
    AmmoMenuOpen = true;
    Receive(-5, 0);
    // -5 + 30 = 25: the remote position is still updated, only the local cursor stays put.
    EXPECT_EQ(RemoteCursorX, 25);
    EXPECT_EQ(CursorScreenX, 130) << "not while the menu is open";
    AmmoMenuOpen = false;
    // Adding the camera offset to these extremes would overflow 32 bits. Since y is subtracted,
    // INT32_MIN also ends at the upper bound.
    Receive(INT32_MAX, INT32_MIN);
    EXPECT_EQ(RemoteCursorX, 1 << 24) << "kept within a safe range";
    EXPECT_EQ(RemoteCursorY, 1 << 24);
    // The local team's own cursor is not moved from outside.
    team->RemoteDriven = false;
    // Had it been accepted, x would now be 1 + 30 = 31.
    Receive(1, 1);
    EXPECT_EQ(RemoteCursorX, 1 << 24);
}

}  // namespace
