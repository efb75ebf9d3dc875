// Ammo stores: minimal until the module lands.
#include "world/ammo.h"

void InitAmmoModule() {}
void FreeAmmoModule() {}
void ResetAmmoProps() {}
void AttachAmmoStoresToHogs() {}
void RemoveWeaponsUnusableWithBorder() {}
