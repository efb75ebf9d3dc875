// Input and action commands. A command with no current hedgehog does nothing at all; one that
// came from the link, a record file or a remote team is not echoed back.
#include "core/cmd_input.h"

#include <array>
#include <string>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/link.h"
#include "core/link_in.h"
#include "core/log.h"
#include "core/script_hooks.h"
#include "core/variables.h"
#include "world/ammo.h"
#include "world/attack.h"
#include "world/gears.h"
#include "world/hedgehog.h"
#include "world/teams.h"

namespace {

// Turns player commands into bits of the current hedgehog gear's Message. A typical handler
// fetches the gear through InputGear and stops when there is none, so nothing is echoed, set or
// reported to scripts. It then sends the command through Echo, changes Message within
// PlayerInputMask and calls the script hook last, so that a script sees the new bits. Timer, slot
// and weapon also pass a number in the one field MessageArg, where the latest command wins.
// RegisterInputCommands hands the name table to the command registry.
PGear InputGear() {
    return NoActiveHedgehog() ? nullptr : CurrentHedgehog->Gear;
}

void Echo(std::string_view Msg) {
    if (!CommandFromRemote) PostIpcMessage(Msg);
}

// One handler for each key that only sets a bit. A bit outside PlayerInputMask is not set, yet the
// command is still echoed and its event still raised.
template <uint32_t Bit, char Letter, const char* Event, bool ClearsPointer = true>
void Press(std::string&) {
    const PGear G = InputGear();
    if (G == nullptr) return;
    const char Msg = Letter;
    Echo(std::string_view(&Msg, 1));
    if (ClearsPointer) HogPointerShown = false;
    G->Message |= PlayerInputMask & Bit;
    CallScriptHook(Event);
}

// Counterpart of Press. When PlayerInputMask lacks the bit, the inverted mask is all ones and
// Message keeps its value.
template <uint32_t Bit, char Letter, const char* Event>
void Release(std::string&) {
    const PGear G = InputGear();
    if (G == nullptr) return;
    const char Msg = Letter;
    Echo(std::string_view(&Msg, 1));
    G->Message &= ~(PlayerInputMask & Bit);
    CallScriptHook(Event);
}

// A string literal cannot be a template argument, so the event names are arrays at namespace
// scope, whose addresses can.
constexpr char evLeft[] = "onLeft", evLeftUp[] = "onLeftUp", evRight[] = "onRight", evRightUp[] = "onRightUp",
               evUp[] = "onUp", evUpUp[] = "onUpUp", evDown[] = "onDown", evDownUp[] = "onDownUp",
               evPrecise[] = "onPrecise", evPreciseUp[] = "onPreciseUp", evLJump[] = "onLJump", evHJump[] = "onHJump",
               evSwitch[] = "onSwitch";

void CmdAttack(std::string&) {
    const PGear G = InputGear();
    if (G == nullptr) return;
    HogPointerShown = false;
    LogLine("/+attack: hedgehog's Gear^.State = " + std::to_string(G->State));
    // A gear without gstHHDriven gets no attack: the pointer is already hidden, but nothing is
    // echoed, set or hooked.
    if ((G->State & gstHHDriven) == 0) return;
    const TAmmoType A = CurrentHedgehog->CurAmmoType;
    // The bound check keeps an ammo type of amCount or above from indexing past AmmoProps; such a
    // type counts as having no properties.
    const uint32_t Props = A < amCount ? AmmoProps[A].Ammo.Props : 0;
    if (!((GameFlags & gfInfAttack) != 0 && (Props & apNeedsTarget) != 0)) SetCameraTarget(G);
    Echo("A");
    G->Message |= PlayerInputMask & gmAttack;
    CallScriptHook("onAttack");
}

void CmdAttackUp(std::string&) {
    const PGear G = InputGear();
    if (G == nullptr) return;
    // Must run before the bit is cleared below, since a release is echoed only if the attack was
    // still held. The script event is raised either way.
    if (!CommandFromRemote && (G->Message & gmAttack) != 0) PostIpcMessage("a");
    G->Message &= ~(PlayerInputMask & gmAttack);
    CallScriptHook("onAttackUp");
}

void CmdTimer(std::string& Arg) {
    const PGear G = InputGear();
    if (G == nullptr) return;
    if (CheckOrReport(Arg.size() == 1 && Arg[0] >= '1' && Arg[0] <= '5', "Malformed /timer", true)) return;
    // Tested again so that a bad argument stops here whatever CheckOrReport returned; the
    // subtraction below then yields 1 to 5.
    if (Arg.size() != 1 || Arg[0] < '1' || Arg[0] > '5') return;
    Echo(Arg);
    HogPointerShown = false;
    G->Message |= PlayerInputMask & gmTimer;
    G->MessageArg = static_cast<uint32_t>(Arg[0] - '0');
    CallScriptHook1("onTimer", static_cast<int32_t>(G->MessageArg));
}

// Steps the bounce level while precise is held, else the timer, and wraps after 5: 3 gives "timer
// 4", 5 gives "timer 1". The -1 test must precede the increment. Echo, bit and event come from the
// "timer" command it runs.
void CmdTimerUp(std::string&) {
    const PGear G = InputGear();
    if (G == nullptr) return;
    int32_t V = (G->Message & gmPrecise) != 0 ? WeaponBounceLevel(G) : WeaponTimerSeconds(G);
    if (V == -1) return;
    ++V;
    if (V > 5 || V < 1) V = 1;
    ExecuteCommand("timer " + std::to_string(V), true);
}

void CmdSlot(std::string& Arg) {
    if (Arg.size() != 1) return;
    const PGear G = InputGear();
    if (G == nullptr) return;
    // '1' gives slot 0, '9' slot 8 and ';' slot 10. The unsigned cast makes bytes above 127 large
    // numbers, which the range check refuses.
    const int S = static_cast<unsigned char>(Arg[0]) - 49;
    if (S < 0 || S > 10) return;
    if (!CommandFromRemote) {
        // The slot travels as a single byte from 0x80 (slot 0) to 0x8A (slot 10), apart from the
        // ASCII letters of the other commands.
        const char Byte = static_cast<char>(S + 0x80);
        PostIpcMessage(std::string_view(&Byte, 1));
    }
    HogPointerShown = false;
    G->Message |= PlayerInputMask & gmSlot;
    G->MessageArg = static_cast<uint32_t>(S);
    CallScriptHook1("onSlot", S);
}

void CmdSetWeapon(std::string& Arg) {
    const PGear G = InputGear();
    if (G == nullptr) return;
    // '~' stands for weapon 0, whose raw byte would be a NUL. The string keeps its length of 1, so
    // the check below passes and the echo carries the NUL.
    if (!Arg.empty() && Arg[0] == '~') Arg[0] = '\0';
    const bool Ok = Arg.size() == 1 && static_cast<unsigned char>(Arg[0]) <= 59;
    if (CheckOrReport(Ok, "Malformed /setweap", true) || !Ok) return;
    Echo("w" + Arg);
    G->Message |= PlayerInputMask & gmWeapon;
    G->MessageArg = static_cast<unsigned char>(Arg[0]);
    CallScriptHook1("onSetWeapon", static_cast<int32_t>(G->MessageArg));
}

void CmdTaunt(std::string& Arg) {
    // The argument is a raw byte from 0 to 6, not a digit: the character '0' is 48 and is refused.
    if (Arg.size() != 1 || static_cast<unsigned char>(Arg[0]) > 6 || InputGear() == nullptr) return;
    Echo("t" + Arg);
    PerformTaunt(static_cast<unsigned char>(Arg[0]));
}

void CmdPut(std::string&) {
    SetTargetPoint(0, 0, false);
}

// The jumps and "switch" have no release row, so no handler here clears their bits again.
constexpr std::array<TCommandSpec, 21> InputCommands{{
    {"+left", Press<gmLeft, 'L', evLeft>, false, true},
    {"-left", Release<gmLeft, 'l', evLeftUp>, false, true},
    {"+right", Press<gmRight, 'R', evRight>, false, true},
    {"-right", Release<gmRight, 'r', evRightUp>, false, true},
    {"+up", Press<gmUp, 'U', evUp>, false, true},
    {"-up", Release<gmUp, 'u', evUpUp>, false, true},
    {"+down", Press<gmDown, 'D', evDown>, false, true},
    {"-down", Release<gmDown, 'd', evDownUp>, false, true},
    {"+precise", Press<gmPrecise, 'Z', evPrecise>, false, true},
    {"-precise", Release<gmPrecise, 'z', evPreciseUp>, false, true},
    {"ljump", Press<gmLJump, 'j', evLJump>, false, true},
    {"hjump", Press<gmHJump, 'J', evHJump>, false, true},
    {"+attack", CmdAttack, false, false},
    {"-attack", CmdAttackUp, false, false},
    {"switch", Press<gmSwitch, 'S', evSwitch>, false, false},
    {"timer", CmdTimer, false, true},
    {"timer_u", CmdTimerUp, true, false},
    {"slot", CmdSlot, false, false},
    {"setweap", CmdSetWeapon, false, true},
    {"taunt", CmdTaunt, false, false},
    {"put", CmdPut, false, false},
}};

}  // namespace

void RegisterInputCommands() {
    RegisterCommandTable(InputCommands);
}
