// Screenshots: minimal until the module lands.
#include "presentation/screenshots.h"

bool TakeScreenshot(std::string_view, int32_t, int32_t) {
    return false;
}
