// Input: key presses and releases run the bound command (and its "-" twin), with the trust of a
// local human turn; the wheel, mouse buttons and controller inputs reach the same path by their
// codes; the ready pause ends and the weapon menu closes on the right keys.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/variables.h"
#include "presentation/input.h"
#include "presentation/keys.h"
#include "presentation/sound.h"
#include "presentation/video_rec.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// The commands run so far, in order. It is global because the probes are plain functions without
// access to the fixture; tests clear it when only later commands matter.
std::vector<std::string> Ran;

// A handler receives only the argument, not the command's name, so each command gets its own
// instantiation with the name built in. "gencmd" called with "R" is logged as "gencmd R".
template <const char* Name>
void Probe(std::string& Arg) {
    Ran.push_back(Arg.empty() ? std::string(Name) : std::string(Name) + " " + Arg);
}

// These are named arrays because a string literal cannot be a template argument, while an array
// with static storage can.
constexpr char kLeftOn[] = "+left", kLeftOff[] = "-left", kAttackOn[] = "+attack", kAttackOff[] = "-attack",
               kZoomIn[] = "zoomin", kZoomOut[] = "zoomout", kQuit[] = "quit", kGenCmd[] = "gencmd",
               kAmmoMenu[] = "ammomenu", kCurUOn[] = "+cur_u", kCurUOff[] = "-cur_u", kPrecOn[] = "+precise",
               kPrecOff[] = "-precise", kSwitch[] = "switch", kHalt[] = "halt", kForceQuit[] = "forcequit";

// Sets up a local human turn with a small set of keys whose commands only log themselves. As the
// probes change no game state, a change in the menu or the held inputs during a test comes from
// the input code itself.
class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        Ran.clear();
        InitCommandModule();
        // The first flag marks commands that also run without trust: in the trust test "zoomin"
        // still runs for a remote team while "+attack" is dropped. The array size has to follow
        // the entries, since a missing one would leave an empty spec at the end.
        static constexpr std::array<TCommandSpec, 16> Table{{
            {kHalt, Probe<kHalt>, true, false},
            {kForceQuit, Probe<kForceQuit>, true, false},
            {kLeftOn, Probe<kLeftOn>, false, false},
            {kLeftOff, Probe<kLeftOff>, false, false},
            {kAttackOn, Probe<kAttackOn>, false, false},
            {kAttackOff, Probe<kAttackOff>, false, false},
            {kZoomIn, Probe<kZoomIn>, true, false},
            {kZoomOut, Probe<kZoomOut>, true, false},
            {kQuit, Probe<kQuit>, true, false},
            {kGenCmd, Probe<kGenCmd>, false, false},
            {kAmmoMenu, Probe<kAmmoMenu>, true, false},
            {kCurUOn, Probe<kCurUOn>, true, false},
            {kCurUOff, Probe<kCurUOff>, true, false},
            {kPrecOn, Probe<kPrecOn>, false, false},
            {kPrecOff, Probe<kPrecOff>, false, false},
            {kSwitch, Probe<kSwitch>, false, false},
        }};
        RegisterCommandTable(Table);
        InitInputModule();
        KeyNames.fill(std::string());
        // Names codes 4 to 11 as a to h. Bindings are made by key name, so the names must be in
        // place before the binds below. Codes left without a name, such as 12, serve as unbound
        // keys.
        ParseKeyNameLines("4,\"a\"\n5,\"b\"\n6,\"c\"\n7,\"d\"\n8,\"e\"\n9,\"f\"\n10,\"g\"\n11,\"h\"\n");
        KeyNames[KeyMouseLeft] = "mousel";
        KeyNames[KeyMouseRight] = "mouser";
        KeyNames[KeyWheelUp] = "wheelup";
        KeyNames[KeyWheelDown] = "wheeldown";
        WheelUpCode = KeyWheelUp;
        WheelDownCode = KeyWheelDown;
        DefaultKeyBinds = TBinds{};
        // The tests press codes, so through the names above: 4 is +left, 5 +attack, 6 zoomin, 7
        // quit, 8 ammomenu, 9 +cur_u, 10 +precise and 11 switch.
        for (const auto& [Key, Cmd] : std::vector<std::pair<const char*, const char*>>{{"a", "+left"},
                                                                                       {"b", "+attack"},
                                                                                       {"c", "zoomin"},
                                                                                       {"d", "quit"},
                                                                                       {"e", "ammomenu"},
                                                                                       {"f", "+cur_u"},
                                                                                       {"g", "+precise"},
                                                                                       {"h", "switch"},
                                                                                       {"wheelup", "zoomin"},
                                                                                       {"wheeldown", "zoomout"},
                                                                                       {"mousel", "+attack"},
                                                                                       {"mouser", "ammomenu"}})
            AddDefaultBind(DefaultKeyBinds, Key, Cmd);
        UseDefaultBinds();
        // The fixture owns the team, and the two globals only point into it. TearDown clears them
        // before the team is destroyed, so they do not dangle between tests.
        Team = std::make_unique<TTeam>();
        ActiveTeam = Team.get();
        CurrentHedgehog = &Team->Hedgehogs[0];
        GamePaused = false;
        ReadyTimeLeft = 0;
        LocalHeldInputs = 0;
        AmmoMenuOpen = false;
    }
    void TearDown() override {
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
        FreeInputModule();
        FreeCommandModule();
    }
    static void Tap(int32_t Code) {
        HandleKey(Code, true);
        HandleKey(Code, false);
    }
    std::unique_ptr<TTeam> Team;
};

// The second press arrives while the key is held and runs nothing. "+left" has a twin and logs
// "-left" on release, while "quit" logs only its press.
TEST_F(Input, PressAndReleaseRunTheBoundCommandAndItsTwinOnce) {
    HandleKey(4, true);
    HandleKey(4, true);  // key repeat
    HandleKey(4, false);
    HandleKey(7, true);
    HandleKey(7, false);  // "quit" has no release command
    HandleKey(12, true);  // unbound
    EXPECT_EQ(Ran, (std::vector<std::string>{"+left", "-left", "quit"}));
}

TEST_F(Input, TrustFollowsTheLocalHumanTurn) {
    struct Case {
        const char* Name;
        bool Remote;
        int Bot;
        bool Paused;
        std::vector<std::string> Expected;
    };
    // Each case taps 5 (+attack, which needs trust) and then 6 (zoomin, which does not).
    const Case Cases[] = {
        {"local human", false, 0, false, {"+attack", "-attack", "zoomin"}},
        {"remote team", true, 0, false, {"zoomin"}},
        {"local bot", false, 2, false, {"zoomin"}},
        {"paused", false, 0, true, {"-attack", "zoomin"}},  // only the press is untrusted while paused
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Ran.clear();
        Team->RemoteDriven = C.Remote;
        CurrentHedgehog->BotLevel = static_cast<uint8_t>(C.Bot);
        GamePaused = C.Paused;
        Tap(5);
        Tap(6);
        EXPECT_EQ(Ran, C.Expected);
    }
}

// "gencmd" is a probe, so the ready time stays at 2000 and the second tap still happens during the
// pause; the cursor key sends no "gencmd R" there. With 1 ms left the pause counts as over and
// zoomin runs alone.
TEST_F(Input, ReadyPauseEndsOnAnyBoundKeyButTheCursorKeys) {
    ReadyTimeLeft = 2000;
    Tap(6);
    EXPECT_EQ(Ran, (std::vector<std::string>{"zoomin", "gencmd R"}));
    Ran.clear();
    Tap(9);
    EXPECT_EQ(Ran, (std::vector<std::string>{"+cur_u", "-cur_u"}));
    Ran.clear();
    ReadyTimeLeft = 1;
    Tap(6);
    EXPECT_EQ(Ran, (std::vector<std::string>{"zoomin"}));
}

TEST_F(Input, WeaponMenuStaysOpenOnlyForMenuCursorAndMainMouseKeys) {
    struct Case {
        int32_t Code;
        bool StaysOpen;
    };
    // The left mouse button keeps the menu open although it is bound to "+attack", so its code
    // decides, not its command. The wheel is not one of the main mouse keys and closes the menu
    // just as key 6 does.
    const Case Cases[] = {{8, true},  {9, true},          {KeyMouseLeft, true}, {KeyMouseRight, true},
                          {6, false}, {KeyWheelUp, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Code);
        AmmoMenuOpen = true;
        HandleKey(C.Code, true);
        // "ammomenu" is a probe here, so the menu state only shows what the key press did.
        EXPECT_EQ(AmmoMenuOpen, C.StaysOpen);
        // Releases the key so that it is not still held when the next case starts.
        HandleKey(C.Code, false);
    }
}

// Leaving the window brings up the quit prompt (once) and lowers the volume, except that a video
// being pre-recorded keeps its sound.
TEST_F(Input, LosingTheFocusAsksToQuitAndDampensUnlessRecording) {
    struct Case {
        const char* Name;
        bool Focused;
        TEngineState State;
        bool Recording;
        bool Quits, Dampens;
    };
    const Case Cases[] = {
        {"lost while playing", false, esRunning, false, true, true},
        {"lost at the quit prompt", false, esQuitAsked, false, false, true},
        {"lost while recording", false, esRunning, true, true, false},
        {"gained", true, esRunning, false, false, false},
    };
    // SetUp does not reset the engine state, so it is saved here and put back after the loop,
    // along with the recording and focus flags, to keep later tests unaffected.
    const TEngineState State = EngineState;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        Ran.clear();
        // Lowering the volume is checked with sound on and dampening enabled. Each case starts
        // again from 90, as an earlier one may have left it at 20.
        SoundMuted = false;
        VolumeDampening = true;
        SoundVolume = 90;
        WindowFocused = C.Focused;
        EngineState = C.State;
        DemoPreRecording = C.Recording;
        HandleFocusChange();
        EXPECT_EQ(Ran, C.Quits ? std::vector<std::string>{"quit"} : std::vector<std::string>{});
        EXPECT_EQ(SoundVolume, C.Dampens ? 20 : 90);
    }
    DemoPreRecording = false;
    EngineState = State;
    WindowFocused = true;
}

// The held bits follow the keys bound to these commands. "switch" has no release command, yet
// letting go of its key must clear its bit too, hence the zero at the end with no "-switch" in the
// log.
TEST_F(Input, PreciseAndSwitchKeysAreTrackedForTheInterfaceCommands) {
    HandleKey(10, true);
    EXPECT_EQ(LocalHeldInputs & gmPrecise, gmPrecise);
    HandleKey(11, true);
    EXPECT_EQ(LocalHeldInputs & gmSwitch, gmSwitch);
    HandleKey(10, false);
    HandleKey(11, false);
    EXPECT_EQ(LocalHeldInputs, 0u);
    EXPECT_EQ(Ran, (std::vector<std::string>{"+precise", "switch", "-precise"}));
}

TEST_F(Input, CtrlShortcutsHaltAndQuitWhateverTheBindings) {
    HandleKey(20, true);  // q alone: unbound, nothing
    HandleKey(20, false);
    HandleKey(224, true);  // left ctrl, unbound
    // With ctrl held, code 20 (Q) runs "halt" and 26 (W) runs "forcequit", though neither key has
    // a name or a binding.
    Tap(20);
    Tap(26);
    HandleKey(224, false);
    EXPECT_EQ(Ran, (std::vector<std::string>{"halt", "forcequit"}));
    Ran.clear();
    // Key 26 needs a name before it can be bound. After that, holding the right ctrl (228) and
    // tapping it runs only its own command.
    KeyNames[26] = "w";
    BindCommandToKey(ActiveBinds, "w zoomin");  // a bound W keeps its own meaning
    HandleKey(228, true);
    Tap(26);
    EXPECT_EQ(Ran, (std::vector<std::string>{"zoomin"}));
}

// A wheel reports notches but no release, so a notch holds its key down until a turn the other way
// or the release passes let go of it. Two notches in one direction without a pass between them
// therefore run "zoomin" once.
TEST_F(Input, WheelNotchesArePressesReleasedByTheNextQuietPass) {
    HandleMouseWheel(1);
    HandleMouseWheel(1);   // still held: nothing new
    HandleMouseWheel(-1);  // releases up, presses down
    ReleaseWheelKeys();
    ReleaseWheelKeys();
    HandleMouseWheel(0);
    EXPECT_EQ(Ran, (std::vector<std::string>{"zoomin", "zoomout"}));
    EXPECT_EQ(KeyStates[KeyWheelUp], 0);
    EXPECT_EQ(KeyStates[KeyWheelDown], 0);
    HandleMouseButtonNumber(1, true);
    HandleMouseButtonNumber(1, false);
    HandleMouseButtonNumber(6, true);  // no such button
    // The log was not cleared, so the wheel's two commands still lead the list. Button 1 acts as
    // the left mouse key, and button 6 adds nothing.
    EXPECT_EQ(Ran, (std::vector<std::string>{"zoomin", "zoomout", "+attack", "-attack"}));
}

TEST_F(Input, ControllerInputsHaveTheirCodesInTheControllerBlocks) {
    ControllerCount = 2;
    ControllerAxes = {2, 2};
    ControllerHats = {1, 1};
    ControllerButtons = {4, 4};
    // Controller codes follow the keyboard's. One block holds two codes per axis, four per hat and
    // one per button: 2 x 2 + 1 x 4 + 4 = 12, so the second controller starts at N + 12. Index 2
    // is past the two controllers and gives -1.
    const int32_t N = KeyboardCodeCount();
    EXPECT_EQ(ControllerBaseCode(1), N + 12);
    EXPECT_EQ(ControllerBaseCode(2), -1);

    HandleControllerButton(1, 0, true);
    // Within the block the buttons come after 4 axis codes and 4 hat codes, which puts this one at
    // N + 20.
    EXPECT_EQ(KeyStates[static_cast<size_t>(N + 12 + 4 + 4)], 1) << "button 0 of the second controller";
    HandleControllerButton(1, 4, true);  // beyond the counted buttons
    HandleControllerButton(6, 0, true);  // beyond the opened controllers
    HandleControllerAxis(-1, 0, 30000);

    struct Case {
        int16_t Value;
        uint8_t Up, Down;
    };
    // An axis counts as pressed only beyond 20000 either way. The order matters, as key states
    // carry over: -20000 has to release the up code set by 20001, and 0 the down code set by
    // -20001. Axis 1 uses N + 2 and N + 3.
    const Case Axis[] = {{20000, 0, 0}, {20001, 1, 0}, {-20000, 0, 0}, {-20001, 0, 1}, {0, 0, 0}};
    for (const Case& C : Axis) {
        SCOPED_TRACE(C.Value);
        HandleControllerAxis(0, 1, C.Value);
        EXPECT_EQ(KeyStates[static_cast<size_t>(N + 2)], C.Up);
        EXPECT_EQ(KeyStates[static_cast<size_t>(N + 3)], C.Down);
    }
    HandleControllerHat(0, 0, 0x2 | 0x4);  // right and down
    // The hat's codes follow the 4 axis codes in the order up, right, down, left, so bits 0x2 and
    // 0x4 set the entries 1 and 2 together.
    for (int32_t d = 0; d < 4; ++d) EXPECT_EQ(KeyStates[static_cast<size_t>(N + 4 + d)], d == 1 || d == 2 ? 1 : 0) << d;
}

// The held key must be released through its old binding: key 4 changes from "+left" to "+attack",
// and releasing it after the change would run "-attack" and never end the move to the left.
TEST_F(Input, ChangingBindingsReleasesHeldKeysWhoseCommandChanges) {
    HandleKey(4, true);  // +left held
    HandleKey(6, true);  // zoomin held
    TBinds Other = DefaultKeyBinds;
    BindCommandToKey(Other, "a +attack");
    Ran.clear();
    UseBinds(Other);
    EXPECT_EQ(Ran, (std::vector<std::string>{"-left"}));
    EXPECT_EQ(KeyStates[4], 0);
    EXPECT_EQ(KeyStates[6], 1) << "same command: stays held";
    Ran.clear();
    ReleaseAllKeys();
    EXPECT_EQ(Ran, (std::vector<std::string>{}));  // zoomin has no release command
    EXPECT_EQ(KeyStates[6], 0);
}

}  // namespace
