// Fonts/: the two fonts of the font table, copied from the build machine's Debian font packages
// (fonts-dejavu-core and fonts-wqy-zenhei).
#include "datagen.h"

ZB_DATA_PART(fonts) {
    datagen::CopyFile(root, "Fonts/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    datagen::CopyFile(root, "Fonts/wqy-zenhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
}
