// Collision circles and touch lists. Minimal until the module lands: its init routine.
#pragma once

void InitCollisionModule();
