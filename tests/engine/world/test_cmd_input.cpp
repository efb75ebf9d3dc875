// The input and action commands: the bits each sets within PlayerInputMask, the letter echoed to
// the front end (read from a real loopback connection) and what comes from outside not being
// echoed; the fatal checks of "timer" and "setweap" run in a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/cmd_input.h"
#include "core/commands.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/variables.h"
#include "gear_world_fixture.h"
#include "support/loopback_link.h"
#include "world/ammo.h"
#include "world/hedgehog.h"

namespace {

// Keeps one driven hedgehog on the active team and feeds it command lines. Each test compares the
// bits left in its Message and MessageArg with what a loopback front end received.
class InputCommandsTest : public GearWorldTest {
  protected:
    void SetUp() override {
        GearWorldTest::SetUp();
        // The commands must be in the table before FindCommand or DispatchCommand can reach them.
        RegisterInputCommands();
        Hog = AddHog(0, 30, 20, true);
        // Attack commands need a driven hedgehog: with this bit cleared, "+attack" sets nothing
        // and echoes nothing, as a later test checks.
        Hog->State |= gstHHDriven;
        ActiveTeam = &Team;
        // Every input bit starts out allowed, so only rows that narrow the mask see a command held
        // back.
        PlayerInputMask = 0xFFFFFFFF;
    }
    void TearDown() override {
        // The global points into this fixture, so it is cleared before the base class takes its
        // own state down.
        ActiveTeam = nullptr;
        GearWorldTest::TearDown();
    }
    // Runs a command as a local player (echoed) or as one from the link (not echoed).
    static void Run(const std::string& Line, bool FromLink) { DispatchCommand(Line, true, FromLink); }

    PGear Hog = nullptr;
};

TEST_F(InputCommandsTest, TheTwentyOneCommandsCarryTheirTrustAndChecksumFlags) {
    // Only "timer_u" runs from an untrusted source; the movement, jump, timer and weapon choices
    // feed the turn checksum.
    struct Case {
        const char* Name;
        bool Trusted, Rand;
    };
    const Case Cases[] = {
        {"+left", false, true},    {"-left", false, true},    {"+right", false, true},  {"-right", false, true},
        {"+up", false, true},      {"-up", false, true},      {"+down", false, true},   {"-down", false, true},
        {"+precise", false, true}, {"-precise", false, true}, {"ljump", false, true},   {"hjump", false, true},
        {"+attack", false, false}, {"-attack", false, false}, {"switch", false, false}, {"timer", false, true},
        {"timer_u", true, false},  {"slot", false, false},    {"setweap", false, true}, {"taunt", false, false},
        {"put", false, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const PCommandEntry Entry = FindCommand(C.Name);
        // Stops the test on an unregistered name, because the next checks dereference the entry.
        ASSERT_NE(Entry, nullptr);
        EXPECT_EQ(Entry->Trusted, C.Trusted);
        EXPECT_EQ(Entry->Rand, C.Rand);
    }
}

struct TInputCase {
    const char* Command;
    // Value of PlayerInputMask for the row. A bit missing here leaves Message as it was, whether
    // the command would set or clear it, yet a local command still echoes: "+left" under ~gmLeft
    // keeps 0 but sends "L".
    uint32_t Mask;
    bool FromLink;
    uint32_t MessageBefore;
    uint32_t MessageAfter;
    const char* Echo;  // nullptr: nothing reaches the front end
    // Expected argument, which is stored even when the mask withholds the bit: "timer 5" under
    // ~gmTimer leaves Message at 0 and MessageArg at 5.
    uint32_t MessageArg;
};

TEST_F(InputCommandsTest, BitsAndEchoesFollowTheMaskAndTheSource) {
    // A slot is one character counted from '1', and its echo is 0x80 plus that index: '1' gives 0
    // and 0x80, ':' gives 9 and 0x89, ';' gives 10 and 0x8A. The neighbours '0' and '<' and the
    // two-character "12" are ignored. Releasing attack echoes only if gmAttack was set, unlike the
    // other releases, which echo even when the mask blocks them.
    const std::vector<TInputCase> Cases = {
        {"+left", 0xFFFFFFFF, false, 0, gmLeft, "L", 0},
        {"+left", ~gmLeft, false, 0, 0, "L", 0},
        {"+left", 0xFFFFFFFF, true, 0, gmLeft, nullptr, 0},
        {"-left", 0xFFFFFFFF, false, gmLeft | gmUp, gmUp, "l", 0},
        {"-left", ~gmLeft, false, gmLeft, gmLeft, "l", 0},
        {"+right", 0xFFFFFFFF, false, 0, gmRight, "R", 0},
        {"-right", 0xFFFFFFFF, false, gmRight, 0, "r", 0},
        {"-right", 0xFFFFFFFF, true, gmRight, 0, nullptr, 0},
        {"+up", 0xFFFFFFFF, false, 0, gmUp, "U", 0},
        {"-up", 0xFFFFFFFF, false, gmUp, 0, "u", 0},
        {"+down", 0xFFFFFFFF, false, 0, gmDown, "D", 0},
        {"-down", 0xFFFFFFFF, false, gmDown, 0, "d", 0},
        {"+precise", 0xFFFFFFFF, false, 0, gmPrecise, "Z", 0},
        {"-precise", 0xFFFFFFFF, false, gmPrecise, 0, "z", 0},
        {"ljump", 0xFFFFFFFF, false, 0, gmLJump, "j", 0},
        {"hjump", 0xFFFFFFFF, false, 0, gmHJump, "J", 0},
        {"hjump", ~gmHJump, false, 0, 0, "J", 0},
        {"switch", 0xFFFFFFFF, false, 0, gmSwitch, "S", 0},
        {"+attack", 0xFFFFFFFF, false, 0, gmAttack, "A", 0},
        {"+attack", 0xFFFFFFFF, true, 0, gmAttack, nullptr, 0},
        {"-attack", 0xFFFFFFFF, false, gmAttack, 0, "a", 0},
        {"-attack", 0xFFFFFFFF, false, 0, 0, nullptr, 0},
        {"timer 3", 0xFFFFFFFF, false, 0, gmTimer, "3", 3},
        {"timer 5", ~gmTimer, true, 0, 0, nullptr, 5},
        {"slot 1", 0xFFFFFFFF, false, 0, gmSlot, "\x80", 0},
        {"slot :", 0xFFFFFFFF, false, 0, gmSlot, "\x89", 9},
        {"slot ;", 0xFFFFFFFF, false, 0, gmSlot, "\x8A", 10},
        {"slot 0", 0xFFFFFFFF, false, 0, 0, nullptr, 0},
        {"slot <", 0xFFFFFFFF, false, 0, 0, nullptr, 0},
        {"slot 12", 0xFFFFFFFF, false, 0, 0, nullptr, 0},
        {"setweap \x03", 0xFFFFFFFF, false, 0, gmWeapon, "w\x03", 3},
        {"setweap ~", 0xFFFFFFFF, false, 0, gmWeapon, "w", 0},
        {"taunt \x02", 0xFFFFFFFF, false, 0, gmAnimate, "t\x02", 2},
        {"taunt \x07", 0xFFFFFFFF, false, 0, 0, nullptr, 0},
    };
    for (const TInputCase& C : Cases) {
        SCOPED_TRACE(C.Command);
        // A new connection for each row, so that Received holds only what this row's command sent.
        zbtest::LoopbackFrontEnd FrontEnd;
        ASSERT_TRUE(FrontEnd.ConnectSocketOnly());
        Hog->Message = C.MessageBefore;
        // Cleared because the hedgehog is shared by all rows; an argument left by an earlier row
        // would otherwise pass for this one's.
        Hog->MessageArg = 0;
        PlayerInputMask = C.Mask;
        Run(C.Command, C.FromLink);
        EXPECT_EQ(Hog->Message, C.MessageAfter);
        EXPECT_EQ(Hog->MessageArg, C.MessageArg);
        const std::vector<std::string> Sent = FrontEnd.Received();
        if (C.Echo == nullptr) {
            EXPECT_TRUE(Sent.empty());
        } else {
            // Weapon '~' is sent as a zero byte. The table's C string would end before that byte,
            // so the two-byte message is built here with an explicit length.
            const std::string Expected = std::string(C.Command) == "setweap ~" ? std::string("w\0", 2) : C.Echo;
            // Exactly one message is required before Sent[0] is read.
            ASSERT_EQ(Sent.size(), 1u);
            EXPECT_EQ(Sent[0], Expected);
        }
    }
}

TEST_F(InputCommandsTest, NoHedgehogMeansNoBitsAndNoEcho) {
    zbtest::LoopbackFrontEnd FrontEnd;
    ASSERT_TRUE(FrontEnd.ConnectSocketOnly());
    // Only the team pointer goes; the gear itself stays alive, so its Message can still be checked
    // for stray bits.
    ActiveTeam = nullptr;
    for (const char* Command : {"+left", "-left", "+attack", "-attack", "slot 1", "timer 3", "taunt \x01"}) {
        SCOPED_TRACE(Command);
        Hog->Message = 0;
        Run(Command, false);
        EXPECT_EQ(Hog->Message, 0u);
    }
    // One connection serves the whole loop, so this single check covers every command in it.
    EXPECT_TRUE(FrontEnd.Received().empty());
}

TEST_F(InputCommandsTest, AttackOnAnUndrivenHedgehogOnlyLogs) {
    zbtest::LoopbackFrontEnd FrontEnd;
    ASSERT_TRUE(FrontEnd.ConnectSocketOnly());
    Hog->State &= ~gstHHDriven;
    Run("+attack", false);
    EXPECT_EQ(Hog->Message, 0u);
    EXPECT_TRUE(FrontEnd.Received().empty());
}

TEST_F(InputCommandsTest, TimerStepCyclesTheFuseOfTheSelectedWeapon) {
    // A local ammo store with a single grenade entry, lent to the hedgehog for this test. The
    // entry has apTimer and a fuse of 5000 ms, the top step, so the next step wraps round to 1.
    THHAmmo Store{};
    Store[0][0].AmmoType = amGrenade;
    Store[0][0].Count = 1;
    Store[0][0].Props = apTimer;
    Store[0][0].Timer = 5000;
    Team.Hedgehogs[0].AmmoSlots = &Store;
    Team.Hedgehogs[0].CurAmmoType = amGrenade;
    AmmoProps[amGrenade].Slot = 0;
    {
        zbtest::LoopbackFrontEnd FrontEnd;
        ASSERT_TRUE(FrontEnd.ConnectSocketOnly());
        Run("timer_u", false);
        EXPECT_EQ(Hog->MessageArg, 1u);
        const auto Sent = FrontEnd.Received();
        ASSERT_EQ(Sent.size(), 1u);
        EXPECT_EQ(Sent[0], "1");
    }
    // Without apTimer the same weapon has no adjustable fuse, and the command must leave Message
    // at 0.
    Store[0][0].Props = 0;
    Hog->Message = 0;
    Run("timer_u", false);
    EXPECT_EQ(Hog->Message, 0u);
    // Store dies with this function while the team belongs to the fixture, so the pointer is taken
    // back first.
    Team.Hedgehogs[0].AmmoSlots = nullptr;
}

// The check failures end the program, so each runs in a child process.
TEST_F(InputCommandsTest, MalformedTimerAndWeaponAreFatal) {
    for (const char* Command : {"timer 6", "timer 0", "timer 12", "timer", "setweap <", "setweap \x3C\x3C"}) {
        SCOPED_TRACE(Command);
        const pid_t Pid = fork();
        // Only the child runs the command. Reaching _exit(0) means the check let the bad argument
        // through, and FatalExit then fails in the parent. _exit also keeps the child from running
        // the remaining tests or the parent's exit handlers.
        if (Pid == 0) {
            InitIpcModule();
            Run(Command, true);
            _exit(0);
        }
        int Status = 0;
        // Waits for the child, so that Status is final before it is judged and no zombie process
        // remains.
        waitpid(Pid, &Status, 0);
        EXPECT_TRUE(FatalExit(Status));
    }
}

}  // namespace
