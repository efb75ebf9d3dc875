// OpenGL set-up: the GL state all drawing relies on, the driver report in the log, the
// off-screen target of video recording, and the two-pass stereo modes (colour masks, or two
// framebuffers composed side by side or one above the other).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "presentation/textures.h"

// Framebuffer sets: a framebuffer object, its depth renderbuffer and its colour texture, each 0
// when absent.
extern uint32_t VideoFramebuffer, VideoDepthBuffer, VideoColorTexture;
extern uint32_t LeftEyeFramebuffer, LeftEyeDepthBuffer, LeftEyeTexture;
extern uint32_t RightEyeFramebuffer, RightEyeDepthBuffer, RightEyeTexture;
// Screen quads of the two framebuffer stereo modes, in drawing coordinates at zoom 2.0.
extern std::array<TVertex2f, 4> StereoTexCoords, StereoLeftQuad, StereoRightQuad;

// Run on every window (re)creation, with the new context current.
void ConfigureOpenGL();
// Loads a named extension when the driver lists it and logs the outcome.
bool CheckGLExtension(std::string_view Name);
void CreateFramebuffer(uint32_t& Framebuffer, uint32_t& DepthBuffer, uint32_t& Texture);
void DeleteFramebuffer(uint32_t& Framebuffer, uint32_t& DepthBuffer, uint32_t& Texture);
void FreeFramebuffers();

// Eye: 0 none, 1 left, 2 right.
void BeginStereoEye(int32_t Eye);
void FinishStereoFrame();
void ApplyStereoShift(int32_t Eye, float Depth);
void UndoStereoShift(int32_t Eye);
void ClearFrame();
void SetClearColor(float R, float G, float B, float A);
