// Theme music: loaded from the music folder with a fallback track and a sudden-death track,
// faded in and looped; paused while the volume is 0.
#pragma once

#include <string_view>

struct _Mix_Music;
extern _Mix_Music* Music;
// Sudden death has begun: the sudden-death tracks play (set by the turn code).
extern bool SuddenDeathStarted;

// Loads and fades in the theme's music (the sudden-death music once sudden death has begun).
void StartThemeMusic();
void FreeThemeMusic();
void PauseThemeMusic();
void ResumeThemeMusic();
void SetThemeMusicName(std::string_view Name);
void ChangeThemeMusic(std::string_view Name);
