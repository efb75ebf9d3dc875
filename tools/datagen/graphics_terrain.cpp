// The engine's own terrain images in Graphics/: what land generation falls back on when the
// current theme does not bring its own. The girder bridges gaps between walls of generated land
// (loaded as critical, so every data set must have it); its size matches the themes' girders so
// lands look alike whichever one is used.
#include "datagen.h"
#include "theme_art.h"

ZB_DATA_PART(graphics_terrain) {
    using datagen::Rgba;
    datagen::WritePng(root, "Graphics/Girder.png", theme_art::Girder(128, 24, Rgba(140, 146, 156), Rgba(92, 98, 110)));
}
