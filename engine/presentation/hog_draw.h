// Hedgehog drawing: the body frame chosen from the hedgehog's state and what it holds, the weapon
// in its hand, the hat that fades in and out, the name and health tags, the aiming laser and the
// effect auras; and the overlay pieces drawn after every gear (crosshair, ammo icon, fuel text),
// the finger over the hedgehog on turn, the order numbers of the own team and the marker of an
// air mine hidden in opaque water. Drawing reads the game and writes only the hat fade and the
// weapon-swing countdown of the hedgehog record, which nothing in the game reads.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "core/zbfloat.h"
#include "presentation/fonts.h"

// The crosshair placed by the driven hedgehog in this frame; CrosshairGear is nil again at the
// start of every hedgehog's drawing, so the last driven one drawn keeps it.
extern int32_t CrosshairX, CrosshairY;
extern PGear CrosshairGear;

// X and Y are the gear's screen position: its integer world position plus the camera offsets.
void DrawHedgehogGear(PGear Gear, int32_t X, int32_t Y);
void DrawHogOverlays(PGear Gear, int32_t X, int32_t Y);
void DrawHogAmmoIcon(PGear Gear, int32_t X, int32_t Y, bool WhileTool);
void DrawHogFinger(PGear Gear, int32_t X, int32_t Y);
void DrawTeamOrderNumbers();
void DrawAirMineMarker(PGear Gear, int32_t X, int32_t Y);

// Helpers the gear drawing shares.
// -1 when the sign flag is set (a negative zero included), else 1.
constexpr int32_t DirOf(zbFloat V) {
    return V.IsNeg ? -1 : 1;
}
// A colour 0xRRGGBB is dark when each component is below 64; dark clans get light outlines.
constexpr bool IsDarkClanColor(uint32_t Color) {
    return ((Color >> 16) & 0xFF) < 64 && ((Color >> 8) & 0xFF) < 64 && (Color & 0xFF) < 64;
}
// Tints with the hedgehog's clan colour, opaque.
void SetTeamTint(const THedgehog* Hog);
// The store's textures of a hedgehog and of a team; an empty record when there are none.
const THogGraphics& HogGraphicsFor(const THedgehog* Hog);
const TTeamGraphics& TeamGraphicsFor(const TTeam* Team);
