// Music: minimal until the module lands.
#include "presentation/music.h"

void StartThemeMusic() {}
void FreeThemeMusic() {}
