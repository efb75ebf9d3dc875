// Turn, protocol and run-control commands: "nextturn" with the turn checksum comparison, the
// protocol check, remote-driven teams, generic front-end requests, spectating, quitting and
// halting, and the game script with its parameter.
#pragma once

#include <cstdint>

// Adds "nextturn", "proto", "rdriven", "gencmd", "spectate", "quit", "forcequit", "confirm",
// "halt", "script" and "scriptparam" to the registry; called by the built-in handlers' init.
void RegisterTurnCommands();

// Turns started in this game: "nextturn" runs once at the start of each.
extern int32_t TurnChangeCount;

// The gear-state fold of "nextturn": xors GameTime and every gear's position and speed words
// into DesyncChecksum and mixes the running value into the generator once per gear.
void FoldGearsIntoChecksum();
