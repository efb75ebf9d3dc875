// The portal gun: the ball that flies pixel by pixel and opens a portal on suitable land, the
// placed portal with its life and its link to the other colour, and the transfer pass that
// carries gears from a placed portal to its placed partner.
#pragma once

#include "core/variables.h"
#include "world/gears.h"

void doStepPortal(PGear Gear);
void doStepPortalFlight(PGear Gear);
// The per-pixel test of the flying ball.
void PortalFlightTest(PGear Gear);
void doStepPortalPlaced(PGear Gear);

// The gun is ready again when the ball ends; unless Destroy, its next shot takes the other colour.
void ReloadPortalGun(PGear Portal, bool Destroy);
// The switch key flips the colour of the next shot while a ball or a placed portal exists.
void SwitchPortalColor();

// Carries every gear that is entering Entry over to Exit, speed and offset mapped between their
// frames, when there is room at the exit.
void TransferThroughPortal(PGear Entry, PGear Exit);
