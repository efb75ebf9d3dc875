// Theme music.
#include "presentation/music.h"

#include <SDL_mixer.h>

#include <string>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/variables.h"
#include "presentation/sound.h"
#include "terrain/theme.h"
#include "world/placement.h"

// Plays one looping piece for the current theme. Starting it picks a track name, opens it through
// the data layer, tries a second name when that fails, and keeps the result in Music. Pausing,
// resuming and releasing check that pointer first, as null means that no piece is loaded.
_Mix_Music* Music = nullptr;

namespace {

Mix_Music* LoadMusic(const std::string& Path) {
    SDL_RWops* stream = OpenDataRWopsForRead(Path);
    // The 1 hands the stream over to SDL_mixer, which closes it whether or not the load succeeds,
    // so it is not closed here.
    Mix_Music* loaded = stream != nullptr ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    CheckOrReportSDL(loaded != nullptr, "Mix_LoadMUS_RW", false);
    if (loaded != nullptr) ConsoleWriteLine("ok");
    return loaded;
}

}  // namespace

void PlayThemeTrack() {
    if (ThemeMusic.empty() || !MusicEnabled || !AudioReady) return;
    // Started again (sudden death, a saved game handed over to play): the piece playing goes.
    if (Music != nullptr) {
        Mix_FreeMusic(Music);
        Music = nullptr;
    }
    const std::string& name = SuddenDeathStarted && !ThemeSDMusic.empty() ? ThemeSDMusic : ThemeMusic;
    std::string path = "/Music/" + name;
    ConsoleWrite("Loading " + path + " ");
    Music = LoadMusic(path);
    if (Music == nullptr) {
        ConsoleWriteLine("Music not found. Trying fallback music.");
        // The fallback depends on the same phase: in sudden death only the sudden-death fallback
        // counts, so when that is empty no track is tried even if the normal fallback is set.
        path.clear();
        if (SuddenDeathStarted && !ThemeFallbackSDMusic.empty())
            path = "/Music/" + ThemeFallbackSDMusic;
        else if (!SuddenDeathStarted && !ThemeFallbackMusic.empty())
            path = "/Music/" + ThemeFallbackMusic;
        if (path.empty()) {
            ConsoleWriteLine("No fallback music configured!");
        } else {
            ConsoleWriteLine("Loading " + path + " ");
            Music = LoadMusic(path);
        }
    }
    // -1 repeats the piece without end; 3000 is the fade-in time in milliseconds.
    CheckOrReportSDL(Mix_FadeInMusic(Music, -1, 3000) != -1, "Mix_FadeInMusic", false);
}

void PauseThemeTrack() {
    if (!ThemeMusic.empty() && MusicEnabled && Music != nullptr) Mix_PauseMusic();
}

void ResumeThemeTrack() {
    if (!ThemeMusic.empty() && MusicEnabled && Music != nullptr) Mix_ResumeMusic();
}

void ReleaseThemeTrack() {
    if (ThemeMusic.empty() || !MusicEnabled || Music == nullptr) return;
    Mix_FreeMusic(Music);
    Music = nullptr;
}

void SetThemeMusicName(std::string_view Name) {
    ThemeMusic = std::string(Name);
}

void ChangeThemeMusic(std::string_view Name) {
    ThemeMusic = std::string(Name);
    // PlayThemeTrack reads ThemeMusic, so the new name has to be stored before the restart.
    if (!ThemeMusic.empty() && MusicEnabled) {
        ReleaseThemeTrack();
        PlayThemeTrack();
    }
}
