// Ammo stores and ammo schemes. Minimal until the module lands: its init and free routines and
// the restore of the ammo property table.
#pragma once

void InitAmmoModule();
void FreeAmmoModule();
// Restores the ammo property table to its built-in rows (done at every game-variable init).
void ResetAmmoProps();

// Gives every hedgehog its ammo store (at game start).
void AttachAmmoStoresToHogs();
// Takes out of every store the weapons that cannot be used with a land border.
void RemoveWeaponsUnusableWithBorder();
