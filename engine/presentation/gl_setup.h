// OpenGL set-up: the pixel format, GL state, stereo and framebuffers. Minimal until the module
// lands: the init and free routines of the pixel format.
#pragma once

void InitPixelFormat();
void FreePixelFormat();
