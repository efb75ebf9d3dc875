// Captions: minimal until the module lands.
#include "presentation/captions.h"

void InitCaptionsModule() {}
void FreeCaptionsModule() {}
void AddCaption(std::string_view, uint32_t, TCapGroup) {}
