// OpenGL set-up: minimal until the module lands.
#include "presentation/gl_setup.h"

void InitPixelFormat() {}
void FreePixelFormat() {}
