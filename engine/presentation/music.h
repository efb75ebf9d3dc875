// Theme music: loaded from the music folder with a fallback track and a sudden-death track,
// faded in and looped; paused while the volume is 0.
#pragma once

#include <string_view>

struct _Mix_Music;
extern _Mix_Music* Music;

// What the sound output does for StartThemeMusic, FreeThemeMusic, PauseThemeMusic and
// ResumeThemeMusic (core/sounds.h): loads and fades in the theme's music (the sudden-death
// music once sudden death has begun), releases, pauses and resumes it.
void PlayThemeTrack();
void ReleaseThemeTrack();
void PauseThemeTrack();
void ResumeThemeTrack();
void SetThemeMusicName(std::string_view Name);
void ChangeThemeMusic(std::string_view Name);
