// The engine's shared records by name only: their pointer types, for headers that pass records
// around without needing their fields or the modules that own them.
#pragma once

struct TGear;
struct TTeam;
struct TClan;
struct THedgehog;
struct TTexture;
struct TVisualGear;
struct TVoicepack;
struct SDL_Surface;
struct SDL_Window;

using PGear = TGear*;
using PTeam = TTeam*;
using PClan = TClan*;
using PHedgehog = THedgehog*;
using PTexture = TTexture*;
using PVisualGear = TVisualGear*;
using PVoicepack = TVoicepack*;
