// Interface commands. Most only set the variables the frame step, the tick driver and the
// renderer act on.
#include "core/cmd_interface.h"

#include <string>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/locale.h"
#include "core/utils.h"
#include "core/variables.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// Handles commands that change only what the local user sees and hears. Many handlers read
// LocalHeldInputs through PreciseHeld or SwitchHeld, so a held key picks a variant of the same
// command at the moment it runs. Names with "+" and "-" form pairs, the first starting an effect
// and the second ending it. Handlers that need a hedgehog on the field ask NoHogGear first. Two
// tables bind the names, and RegisterInterfaceCommands registers both.
constexpr uint32_t gstHHDriven = 0x2, gstAttacked = 0x8, gstAttacking = 0x10;
constexpr uint32_t AutoCameraCaptionColor = 0xFFCCCCCC;
constexpr int32_t CursorSpeed = 10, CursorPreciseSpeed = 3;

bool PreciseHeld() {
    return (LocalHeldInputs & gmPrecise) != 0;
}
bool SwitchHeld() {
    return (LocalHeldInputs & gmSwitch) != 0;
}
bool NoHogGear() {
    return ActiveTeam == nullptr || CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr;
}

// Moves ZoomTarget, not ZoomNow, and caps it at once, so repeated presses at the limit do not pile
// up steps that would have to be undone later.
void ZoomIn(std::string&) {
    const double step = PreciseHeld() ? ZoomFineStep : ZoomStep;
    ZoomTarget = static_cast<float>(static_cast<double>(ZoomTarget) + step);
    if (static_cast<double>(ZoomTarget) > ZoomHighest) ZoomTarget = static_cast<float>(ZoomHighest);
}

void ZoomOut(std::string&) {
    const double step = PreciseHeld() ? ZoomFineStep : ZoomStep;
    ZoomTarget = static_cast<float>(static_cast<double>(ZoomTarget) - step);
    if (static_cast<double>(ZoomTarget) < ZoomLowest) ZoomTarget = static_cast<float>(ZoomLowest);
}

void ZoomReset(std::string&) {
    // With precise held the result is 2.0, which is 100 percent on the scale of "--zoom";
    // otherwise it is ZoomDefault, which that option may have changed.
    ZoomTarget = PreciseHeld() ? 2.0f : ZoomDefault;
}

void SpeedUpOn(std::string&) {
    FastForwardStart = WallClockTicks;
    FastForwardActive = true;
}
void SpeedUpOff(std::string&) {
    FastForwardActive = false;
}

void VolUpOn(std::string&) {
    VolumeUpHeld = true;
    // Called after the flag has changed, here and in the three handlers below, because only the
    // precise state is passed as an argument.
    UpdateVolumeDelta(PreciseHeld());
}
void VolUpOff(std::string&) {
    VolumeUpHeld = false;
    UpdateVolumeDelta(PreciseHeld());
}
void VolDownOn(std::string&) {
    VolumeDownHeld = true;
    UpdateVolumeDelta(PreciseHeld());
}
void VolDownOff(std::string&) {
    VolumeDownHeld = false;
    UpdateVolumeDelta(PreciseHeld());
}
void Mute(std::string&) {
    MuteTogglePending = true;
}

void FindHedgehog(std::string&) {
    if (NoHogGear()) return;
    if (AutoCameraOn) {
        CameraFollow(nullptr);
        AddCaption(MsgTexts[sidAutoCameraOff], AutoCameraCaptionColor, capgrpMessage);
        AutoCameraOn = false;
    } else {
        AddCaption(MsgTexts[sidAutoCameraOn], AutoCameraCaptionColor, capgrpMessage);
        HogPointerShown = true;
        // A hedgehog still waiting to be placed has no place to look at yet.
        if (!CurrentHedgehog->NeedsPlacement) CameraFollow(CurrentHedgehog->Gear);
        // Set even for a hedgehog that still needs placement; in that case this command just gives
        // the camera no gear to follow.
        AutoCameraOn = true;
    }
}

// Outside a network game, or with the argument "server", this toggles the real pause. In a network
// game it only toggles the away mark, and only while a remote team or a bot has the turn; in other
// cases the mark is cleared, so a local player is not left away in their own turn.
void Pause(std::string& Arg) {
    if (RunMode != rmNetGame || Arg == "server") {
        GamePaused = !GamePaused;
    } else if (ActiveTeam != nullptr &&
               (ActiveTeam->RemoteDriven || (CurrentHedgehog != nullptr && CurrentHedgehog->BotLevel > 0))) {
        AwayFromKeyboard = !AwayFromKeyboard;
    } else {
        AwayFromKeyboard = false;
    }
    UpdateCursorMode();
}

int32_t CursorSpeedNow() {
    return PreciseHeld() ? CursorPreciseSpeed : CursorSpeed;
}
void CurUpOn(std::string&) {
    // The speed is fixed at the key press: pressing or releasing precise afterwards does not
    // change a movement under way.
    CursorMoveY = -CursorSpeedNow();
}
void CurUpOff(std::string&) {
    // A release stops only its own direction. With up pressed and then down, CursorMoveY is 10,
    // and letting go of up leaves it at 10.
    if (CursorMoveY < 0) CursorMoveY = 0;
}
void CurDownOn(std::string&) {
    CursorMoveY = CursorSpeedNow();
}
void CurDownOff(std::string&) {
    if (CursorMoveY > 0) CursorMoveY = 0;
}
void CurLeftOn(std::string&) {
    CursorMoveX = -CursorSpeedNow();
}
void CurLeftOff(std::string&) {
    if (CursorMoveX < 0) CursorMoveX = 0;
}
void CurRightOn(std::string&) {
    CursorMoveX = CursorSpeedNow();
}
void CurRightOff(std::string&) {
    if (CursorMoveX > 0) CursorMoveX = 0;
}

void Capture(std::string&) {
    ScreenshotPending = true;
    // Assigned rather than only set, so a capture without precise also cancels a map dump that was
    // still pending.
    MapDumpPending = PreciseHeld();
}

// Plain use switches between levels 0 and 1, precise with switch between 0 and 2. From the other's
// level each goes straight to its own: plain use at 2 gives 1.
void RotateMask(std::string&) {
    if (PreciseHeld() && SwitchHeld())
        InterfaceHideLevel = InterfaceHideLevel == 2 ? 0 : 2;
    else
        InterfaceHideLevel = InterfaceHideLevel == 1 ? 0 : 1;
}

// With switch held it toggles translucency, with precise it steps through the tag sets, and alone
// it hides the tags or brings them back. SavedTagDisplayMask remembers what to bring back. Switch
// is tested first and so wins over precise.
void RotateTags(std::string&) {
    const bool invulnerable = (GameFlags & gfInvulnerable) != 0;
    if (SwitchHeld()) {
        if ((TagDisplayMask & TagTranslucent) == 0) {
            TagDisplayMask |= TagTranslucent;
            // The saved mask changes too; otherwise restoring hidden tags would bring back the old
            // translucency.
            SavedTagDisplayMask |= TagTranslucent;
        } else {
            TagDisplayMask &= ~TagTranslucent;
            SavedTagDisplayMask &= ~TagTranslucent;
        }
    } else if (PreciseHeld()) {
        SavedTagDisplayMask = TagDisplayMask;
        const auto& table = invulnerable ? TagCycleInvulnerable : TagCycleNormal;
        // The mask 0xF keeps the index within the 16 entries. From 7 the normal table leads
        // through 6, 5, 4 and 0 back to 7; with the translucent bit it runs 15, 14, 13, 12, 8 and
        // 15 again.
        TagDisplayMask = table[TagDisplayMask & 0xF];
    } else if ((TagDisplayMask & 7) == 0) {
        TagDisplayMask = SavedTagDisplayMask;
        // The saved mask may still hold the health bit, which must not return while hedgehogs are
        // invulnerable.
        if (invulnerable) TagDisplayMask &= ~TagHealth;
    } else {
        SavedTagDisplayMask = TagDisplayMask;
        // Clears the name and health bits but keeps translucency: 15 becomes 8, and the next plain
        // press restores 15.
        TagDisplayMask &= 0xF8;
    }
}

void AmmoMenu(std::string&) {
    if (NoHogGear()) {
        AmmoMenuOpen = !AmmoMenuOpen;
        return;
    }
    AmmoMenuClick = false;
    // Closing is handled before the state checks below, so a menu that is already open can be
    // closed even during an attack.
    if (AmmoMenuOpen) {
        AmmoMenuOpen = false;
        return;
    }
    // For a remote team the menu opens without looking at the hedgehog's state.
    if (ActiveTeam->RemoteDriven) {
        AmmoMenuOpen = true;
        return;
    }
    const size_t index = ActiveTeam->CurHogIndex;
    if (index >= ActiveTeam->Hedgehogs.size()) return;
    const PGear gear = ActiveTeam->Hedgehogs[index].Gear;
    // No opening once an attack has begun or been made. The hedgehog must also be driven, as the
    // next line tests.
    if (gear == nullptr || (gear->State & (gstAttacked | gstAttacking)) != 0) return;
    if ((gear->State & gstHHDriven) != 0) AmmoMenuOpen = true;
}

void MissionOn(std::string&) {
    MissionPanelHeld = true;
}
void MissionOff(std::string&) {
    MissionPanelHeld = false;
    // Releasing the key hides the panel only if MissionPanelShown is not keeping it up.
    if (!MissionPanelShown) HideMissionPanel();
}

void GearInfo(std::string&) {
    GearInfoShown = !GearInfoShown;
}

constexpr std::array<TCommandSpec, 25> InterfaceCommands = {{
    {"zoomin", ZoomIn, true, false},      {"zoomout", ZoomOut, true, false},     {"zoomreset", ZoomReset, true, false},
    {"+speedup", SpeedUpOn, true, false}, {"-speedup", SpeedUpOff, true, false}, {"+volup", VolUpOn, true, false},
    {"-volup", VolUpOff, true, false},    {"+voldown", VolDownOn, true, false},  {"-voldown", VolDownOff, true, false},
    {"mute", Mute, true, false},          {"findhh", FindHedgehog, true, false}, {"pause", Pause, true, false},
    {"+cur_u", CurUpOn, true, false},     {"-cur_u", CurUpOff, true, false},     {"+cur_d", CurDownOn, true, false},
    {"-cur_d", CurDownOff, true, false},  {"+cur_l", CurLeftOn, true, false},    {"-cur_l", CurLeftOff, true, false},
    {"+cur_r", CurRightOn, true, false},  {"-cur_r", CurRightOff, true, false},  {"capture", Capture, true, false},
    {"rotmask", RotateMask, true, false}, {"rottags", RotateTags, true, false},  {"ammomenu", AmmoMenu, true, false},
    {"gearinfo", GearInfo, true, false},
}};
constexpr std::array<TCommandSpec, 2> MissionCommands = {{
    {"+mission", MissionOn, true, false},
    {"-mission", MissionOff, true, false},
}};

}  // namespace

void RegisterInterfaceCommands() {
    RegisterCommandTable(InterfaceCommands);
    RegisterCommandTable(MissionCommands);
}
