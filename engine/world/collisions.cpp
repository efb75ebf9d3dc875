// Collision circles: minimal until the module lands.
#include "world/collisions.h"

void InitCollisionModule() {}
