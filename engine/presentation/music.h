// Music. Minimal until the module lands: nothing plays.
#pragma once

// Loads and fades in the theme's music (the sudden-death music once sudden death has begun).
void StartThemeMusic();
void FreeThemeMusic();
