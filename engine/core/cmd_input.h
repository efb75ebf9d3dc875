// The player's input and action commands: movement, jumps, attack, weapon, slot, timer, taunt and
// target point. Each sets bits of the current hedgehog's Message within PlayerInputMask, echoes
// a locally issued command to the front end and raises its script event.
#pragma once

void RegisterInputCommands();
