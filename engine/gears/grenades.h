// Thrown and fired explosives: fused bombs, the molotov, cluster and melon pieces, the shell.
#pragma once

#include "core/variables.h"

// Grenade, cluster bomb, watermelon, hellish bomb, ball and gas bomb: fly, explode on the fuse.
void doStepGrenade(PGear Gear);
void doStepMolotov(PGear Gear);
// Cluster and melon pieces: explode on their first land contact.
void doStepCluster(PGear Gear);
void doStepShell(PGear Gear);
