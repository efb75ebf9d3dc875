// Input: every key, button, wheel notch and controller input is a key code whose bound command
// runs on press (and, for "+" commands, its "-" twin on release). Input never sets gear
// controls directly: everything goes through the command registry and its trust rules.
#include "presentation/input.h"

#include <SDL.h>

#include <string>

#include "core/commands.h"
#include "core/effects.h"
#include "core/game.h"
#include "core/log.h"
#include "core/utils.h"
#include "core/variables.h"
#include "presentation/keys.h"
#include "presentation/sound.h"
#include "presentation/video_rec.h"
#include "world/teams.h"

namespace {

// Turns device events into key presses and runs what the keys are bound to. Mouse buttons, wheel
// notches and controller inputs are first mapped to key codes; HandleKey then compares the new
// state with KeyStates, looks the code up in ActiveBinds and runs the command found there. Mouse
// motion takes another path: it gathers in MouseDeltaX and MouseDeltaY until ApplyMouseDelta moves
// the cursor. InitInputModule zeroes the controller counts and wheel codes, so it has to run
// before InitControllers, and both before InitKeyNames, which names the controller codes and sets
// the wheel codes.
void ApplyCursorMode();

}  // namespace

// 1 while a code counts as held. HandleKey acts on changes of this state, so writing here directly
// alters a key without running a command, as SuppressChatKeys does.
std::array<uint8_t, KeyCodeCount> KeyStates{};
// 0 until InitKeyNames sets them; HandleMouseWheel drops notches while either is 0.
int32_t WheelUpCode = 0, WheelDownCode = 0;
int32_t ControllerCount = 0, ControllersEnabled = 0;
std::array<int32_t, MaxControllers> ControllerAxes{}, ControllerHats{}, ControllerButtons{};
int32_t MouseDeltaX = 0, MouseDeltaY = 0;

namespace {

std::array<SDL_Joystick*, MaxControllers> ControllerHandles{};
// Lets ApplyCursorMode centre and show the pointer once when a pause begins, not again on later
// calls during the same pause.
bool CursorHidden = false;

// Bits of LocalHeldInputs, set on the press of the bound key and cleared on its release.
constexpr uint32_t HeldSwitch = 0x10;
constexpr uint32_t HeldPrecise = 0x2000;

// The key bindings of every team, by its place in TeamSlots, and of the mission team.
std::array<TBinds, MaxTeams> TeamSlotBinds;
TBinds MissionTeamBinds;

// The binding goes to the team active when the command runs; without a table for that team the
// line is dropped.
void TeamBindCommand(std::string& Arg) {
    if (TBinds* Binds = BindsOfTeam(ActiveTeam)) BindCommandToKey(*Binds, Arg);
}

// A new team starts with the default bindings and adds those of its own file.
void ReadTeamBindsFile(std::string_view TeamName) {
    // The reset and the "bind" commands read from the file both act on ActiveTeam, while TeamName
    // merely picks the file, so the team being read has to be the active one.
    if (TBinds* Binds = BindsOfTeam(ActiveTeam)) *Binds = DefaultKeyBinds;
    std::string Name(TeamName);
    // These characters would be taken as parts of a path: a team named "a/b" reads a_b.zbt.
    for (char& C : Name)
        if (C == '/' || C == ':' || C == '\\') C = '_';
    LoadBindsFile("bind", "/Config/Teams/" + Name + ".zbt");
}

void UseBindsOfTeam(PTeam Team) {
    if (TBinds* Binds = BindsOfTeam(Team)) UseBinds(*Binds);
}

bool IsCursorCommand(const std::string& Cmd) {
    return Cmd == "+cur_u" || Cmd == "+cur_d" || Cmd == "+cur_l" || Cmd == "+cur_r";
}

bool LocalTeamActive() {
    return ActiveTeam != nullptr && !ActiveTeam->RemoteDriven;
}

void SetPrecise(bool On) {
    if (On)
        LocalHeldInputs |= HeldPrecise;
    else
        LocalHeldInputs &= ~HeldPrecise;
    UpdateVolumeDelta(On);
    CursorStep(On, CursorMoveX, CursorMoveX);
    CursorStep(On, CursorMoveY, CursorMoveY);
}

// The code of input Index of kind Offset inside a controller's block; -1 outside the layout.
int32_t ControllerCode(int32_t Controller, int32_t Offset) {
    const int32_t base = ControllerBaseCode(Controller);
    return base < 0 ? -1 : base + Offset;
}

// Guards the code arithmetic: an index past the recorded count would land on the codes of the next
// input kind or the next controller.
bool InRange(int32_t Controller, int32_t Index, const std::array<int32_t, MaxControllers>& Counts) {
    return Controller >= 0 && Controller < ControllerCount && Index >= 0 &&
           Index < Counts[static_cast<size_t>(Controller)];
}

}  // namespace

int32_t KeyboardCodeCount() {
    return SDL_NUM_SCANCODES;
}

// Blocks follow the keyboard codes one after another, with two codes per axis, four per hat and
// one per button. With SDL's 512 scancodes, a first controller with 2 axes, 1 hat and 10 buttons
// takes 4 + 4 + 10 = 18 codes, 512 to 529, and the second starts at 530. NameControllerCodes walks
// the same layout, so the two must change together.
int32_t ControllerBaseCode(int32_t Controller) {
    if (Controller < 0 || Controller >= ControllerCount) return -1;
    int32_t base = KeyboardCodeCount();
    for (int32_t d = 0; d < Controller; ++d) {
        const size_t i = static_cast<size_t>(d);
        base += 2 * ControllerAxes[i] + 4 * ControllerHats[i] + ControllerButtons[i];
    }
    return base;
}

// The table belongs to the slot, not to the team: a team moved to another slot would get that
// slot's bindings.
TBinds* BindsOfTeam(PTeam Team) {
    if (Team == nullptr) return nullptr;
    if (Team == MissionTeam) return &MissionTeamBinds;
    for (int32_t i = 0; i < TeamsCount && i < MaxTeams; ++i)
        if (TeamSlots[static_cast<size_t>(i)] == Team) return &TeamSlotBinds[static_cast<size_t>(i)];
    return nullptr;
}

void InitInputModule() {
    WheelUpCode = 0;
    WheelDownCode = 0;
    KeyStates.fill(0);
    ControllerCount = 0;
    ControllersEnabled = 0;
    ControllerAxes.fill(0);
    ControllerHats.fill(0);
    ControllerButtons.fill(0);
    ControllerHandles.fill(nullptr);
    MouseDeltaX = MouseDeltaY = 0;
    AmmoMenuOpen = false;
    CursorHidden = false;
    ClearBinds(ActiveBinds);
    for (TBinds& Binds : TeamSlotBinds) ClearBinds(Binds);
    ClearBinds(MissionTeamBinds);
    EffectOutput.UpdateCursorMode = ApplyCursorMode;
    EffectOutput.ReadTeamKeyBinds = ReadTeamBindsFile;
    EffectOutput.UseTeamBinds = UseBindsOfTeam;
    // "dbind" writes the default table and "bind" the active team's, so LoadBindsFile picks the
    // table by the command name it is given. InitDefaultBinds already relies on "dbind" being
    // registered.
    RegisterCommand(
        "dbind", [](std::string& Arg) { BindCommandToKey(DefaultKeyBinds, Arg); }, true);
    RegisterCommand("bind", TeamBindCommand, true);
}

void FreeInputModule() {
    EffectOutput.UpdateCursorMode = nullptr;
    EffectOutput.ReadTeamKeyBinds = nullptr;
    EffectOutput.UseTeamBinds = nullptr;
    if (ControllersEnabled > 0)
        for (int32_t i = 0; i < ControllerCount; ++i)
            if (ControllerHandles[static_cast<size_t>(i)] != nullptr) {
                SDL_JoystickClose(ControllerHandles[static_cast<size_t>(i)]);
                ControllerHandles[static_cast<size_t>(i)] = nullptr;
            }
    ControllersEnabled = 0;
    ControllerCount = 0;
}

void InitControllers() {
    ControllersEnabled = 0;
    ControllerCount = 0;
    // SDL_NumJoysticks gives a negative number on error; that and a subsystem that fails to start
    // both end in the branch without controllers.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) ControllerCount = SDL_NumJoysticks();
    if (ControllerCount > MaxControllers) ControllerCount = MaxControllers;
    ConsoleWriteLine("Number of game controllers: " + std::to_string(ControllerCount));
    if (ControllerCount <= 0) {
        ControllerCount = 0;
        ConsoleWriteLine("Not using any game controller");
        return;
    }
    for (int32_t i = 0; i < ControllerCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const char* name = SDL_JoystickNameForIndex(i);
        ConsoleWriteLine("Game controller no. " + std::to_string(i) + ", name \"" + (name ? name : "") + "\":");
        ControllerHandles[k] = SDL_JoystickOpen(i);
        if (ControllerHandles[k] == nullptr) {
            ConsoleWriteLine("* Failed to open game controller no. " + std::to_string(i) + "!");
            // A controller that fails to open keeps its number. Its counts stay at the 0
            // InitInputModule gave them, so its block takes no codes and the later blocks still
            // line up.
            continue;
        }
        const int32_t axes = SDL_JoystickNumAxes(ControllerHandles[k]);
        const int32_t hats = SDL_JoystickNumHats(ControllerHandles[k]);
        const int32_t buttons = SDL_JoystickNumButtons(ControllerHandles[k]);
        ConsoleWriteLine("* Number of axes: " + std::to_string(axes));
        ConsoleWriteLine("* Number of hats: " + std::to_string(hats));
        ConsoleWriteLine("* Number of buttons: " + std::to_string(buttons));
        ControllersEnabled = 1;
        // A controller takes at most 40 axis, 80 hat and 20 button codes, 140 in all. SDL's
        // negative error counts become 0.
        auto clamp = [](int32_t n) { return n < 0 ? 0 : (n > MaxControllerInputs ? MaxControllerInputs : n); };
        ControllerAxes[k] = clamp(axes);
        ControllerHats[k] = clamp(hats);
        ControllerButtons[k] = clamp(buttons);
    }
    SDL_JoystickEventState(SDL_ENABLE);
}

void HandleKey(int32_t Code, bool Pressed) {
    if (Code < 0 || Code >= KeyCodeCount) return;
    const size_t k = static_cast<size_t>(Code);
    // A repeated state ends here, so the auto-repeat of a held key, or an axis that stays past its
    // threshold, does not run the command again.
    if ((KeyStates[k] != 0) == Pressed) return;
    KeyStates[k] = Pressed ? 1 : 0;

    // Ctrl+Q halts and Ctrl+W (with a ctrl key and W left unbound) quits at once, whatever the
    // bindings say, so a game can always be left from the keyboard.
    const bool ctrlHeld = KeyStates[SDL_SCANCODE_LCTRL] != 0 || KeyStates[SDL_SCANCODE_RCTRL] != 0;
    if (Pressed && ctrlHeld && Code == SDL_SCANCODE_Q) ExecuteCommand("halt", true);
    if (Pressed && ctrlHeld && Code == SDL_SCANCODE_W && ActiveBinds.Indices[k] == 0 &&
        (ActiveBinds.Indices[SDL_SCANCODE_LCTRL] == 0 || ActiveBinds.Indices[SDL_SCANCODE_RCTRL] == 0))
        ExecuteCommand("forcequit", true);

    const bool local = LocalTeamActive() && CurrentHedgehog != nullptr && CurrentHedgehog->BotLevel == 0;
    const uint8_t slot = ActiveBinds.Indices[k];
    // Slot 0 means unbound. The state was recorded above all the same, so ctrl keys without a
    // binding still count for the shortcuts.
    if (slot == 0) return;
    const std::string cmd = ActiveBinds.Commands[slot];
    const bool cursorCmd = IsCursorCommand(cmd);

    if (Code < KeyMouseRight && Pressed && cmd != "put" && cmd != "ammomenu" && !cursorCmd && LocalTeamActive())
        AmmoMenuOpen = false;

    bool endsReady = false;
    if (Pressed) {
        // Presses lose their trust while the game is paused. The release below does not look at
        // the pause, so a key let go during one still sends its "-" command with a local player's
        // trust.
        const bool trusted = local && !GamePaused;
        if (cmd == "switch")
            LocalHeldInputs |= HeldSwitch;
        else if (cmd == "+precise")
            SetPrecise(true);
        ExecuteCommand(cmd, trusted);
        endsReady = true;
    } else if (!cmd.empty() && cmd[0] == '+') {
        if (cmd == "+precise") SetPrecise(false);
        ExecuteCommand("-" + cmd.substr(1), local);
        endsReady = true;
    } else if (cmd == "switch") {
        LocalHeldInputs &= ~HeldSwitch;
    }
    // During the local team's ready time, a bound press or the release of a "+" command also sends
    // R. Cursor commands are left out, so looking around does not do this.
    if (endsReady && !cursorCmd && LocalTeamActive() && ReadyTimeLeft > 1) ExecuteCommand("gencmd R", true);
}

void HandleMouseButtonNumber(int32_t Button, bool Pressed) {
    static constexpr std::array<int32_t, 5> Codes = {KeyMouseLeft, KeyMouseMiddle, KeyMouseRight, KeyMouseX1,
                                                     KeyMouseX2};
    // SDL numbers the buttons from 1, hence the shift by one into the table.
    if (Button < 1 || Button > 5) return;
    HandleKey(Codes[static_cast<size_t>(Button - 1)], Pressed);
}

void HandleMouseButton(const SDL_Event& Event, bool Pressed) {
    HandleMouseButtonNumber(Event.button.button, Pressed);
}

void HandleMouseMotion(int32_t dX, int32_t dY) {
    AccumulateMouseDelta(dX, dY);
}

// A notch arrives as a press without a release, so the key stays held until ReleaseWheelKeys or a
// notch the other way. A second notch in the same direction before that does nothing.
void HandleMouseWheel(int32_t dY) {
    if (WheelUpCode <= 0 || WheelDownCode <= 0 || dY == 0) return;
    const int32_t press = dY > 0 ? WheelUpCode : WheelDownCode;
    const int32_t release = dY > 0 ? WheelDownCode : WheelUpCode;
    if (KeyStates[static_cast<size_t>(release)] != 0) HandleKey(release, false);
    if (KeyStates[static_cast<size_t>(press)] == 0) HandleKey(press, true);
}

void ReleaseWheelKeys() {
    if (WheelUpCode > 0 && KeyStates[static_cast<size_t>(WheelUpCode)] != 0) HandleKey(WheelUpCode, false);
    if (WheelDownCode > 0 && KeyStates[static_cast<size_t>(WheelDownCode)] != 0) HandleKey(WheelDownCode, false);
}

// One axis acts as two keys. With the threshold of 20000, a value of 25000 presses code and
// releases code + 1, -25000 does the reverse, and values from -20000 to 20000 release both.
void HandleControllerAxis(int32_t Controller, int32_t Axis, int16_t Value) {
    if (!InRange(Controller, Axis, ControllerAxes)) return;
    const int32_t code = ControllerCode(Controller, 2 * Axis);
    HandleKey(code, Value > AxisPressThreshold);
    HandleKey(code + 1, Value < -AxisPressThreshold);
}

void HandleControllerHat(int32_t Controller, int32_t Hat, int32_t Directions) {
    if (!InRange(Controller, Hat, ControllerHats)) return;
    const int32_t code = ControllerCode(Controller, 2 * ControllerAxes[static_cast<size_t>(Controller)] + 4 * Hat);
    // SDL's hat bits run up, right, down, left, the order in which NameControllerCodes names the
    // four codes. A diagonal holds two keys: 3 is up and right.
    for (int32_t d = 0; d < 4; ++d) HandleKey(code + d, (Directions & (1 << d)) != 0);
}

void HandleControllerButton(int32_t Controller, int32_t Button, bool Pressed) {
    if (!InRange(Controller, Button, ControllerButtons)) return;
    const size_t c = static_cast<size_t>(Controller);
    HandleKey(ControllerCode(Controller, 2 * ControllerAxes[c] + 4 * ControllerHats[c] + Button), Pressed);
}

void HandleFocusChange() {
    // A player who leaves the window is asked whether to quit; coming back does not undo it.
    if (!WindowFocused && EngineState != esQuitAsked) ExecuteCommand("quit", true);
    // A video being pre-recorded keeps its sound as it is.
    if (DemoPreRecording) return;
    if (WindowFocused)
        UndampenVolume();
    else
        DampenVolume();
}

// Goes through HandleKey rather than clearing KeyStates, so that held "+" commands get their "-"
// twin and do not stay on.
void ReleaseAllKeys() {
    for (int32_t c = 0; c < KeyCodeCount; ++c)
        if (KeyStates[static_cast<size_t>(c)] != 0) HandleKey(c, false);
}

// Marks the keys as held without running their commands. A press that reports the same state is
// then ignored by HandleKey until the key has been released.
void SuppressChatKeys() {
    KeyStates[SDL_SCANCODE_RETURN] = 1;
    KeyStates[SDL_SCANCODE_KP_ENTER] = 1;
    KeyStates[SDL_SCANCODE_ESCAPE] = 1;
}

void CaptureMouse() {
    SDL_ShowCursor(SDL_DISABLE);
    CursorHidden = true;
    CenterMouse();
    SDL_SetRelativeMouseMode(SDL_TRUE);
}

void CenterMouse() {
    if (RunMode == rmVideoRecord) return;
    WarpMouseInGameWindow(static_cast<uint16_t>(ScreenWidth / 2), static_cast<uint16_t>(ScreenHeight / 2));
    // Motion gathered before the jump belongs to the old position and is dropped.
    ResetMouseDelta();
}

void ResetMouseDelta() {
    MouseDeltaX = MouseDeltaY = 0;
}

void AccumulateMouseDelta(int32_t dX, int32_t dY) {
    MouseDeltaX += dX;
    MouseDeltaY += dY;
}

// The reset keeps the same motion from being applied twice.
void ApplyMouseDelta() {
    MoveCursorBy(MouseDeltaX, MouseDeltaY);
    ResetMouseDelta();
}

void MoveCursorBy(int32_t dX, int32_t dY) {
    CursorScreenX += dX;
    // Mouse y grows downwards and CursorScreenY upwards: a dY of 5 lowers CursorScreenY by 5.
    CursorScreenY -= dY;
}

void WarpMouseInGameWindow(uint16_t X, uint16_t Y) {
    if (MainWindow != nullptr) SDL_WarpMouseInWindow(MainWindow, X, Y);
}

namespace {

// Frees the pointer while the game is paused, left alone or asking to quit, and otherwise captures
// it again. Motion gathered in between is dropped on capture, so the game cursor does not jump.
void ApplyCursorMode() {
    if (GamePaused || AwayFromKeyboard || EngineState == esQuitAsked) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (CursorHidden) {
            CenterMouse();
            SDL_ShowCursor(SDL_ENABLE);
            CursorHidden = false;
        }
    } else {
        ResetMouseDelta();
        SDL_ShowCursor(SDL_DISABLE);
        CursorHidden = true;
        SDL_SetRelativeMouseMode(SDL_TRUE);
    }
}

}  // namespace
