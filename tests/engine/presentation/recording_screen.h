// A screen on the recording GL table for drawing tests and drawing benchmarks alike (so it
// holds nothing of GoogleTest): the table with its client arrays on, fresh texture and render
// modules, the world at HUD scale with the camera at the origin, and blank sprite sheets.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variables.h"
#include "presentation/gl.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/world_frame.h"

// Record false keeps no calls but still tracks the table's state, which is what a benchmark
// wants: the engine's own work per call, not the recorder's.
inline void OpenRecordingScreen(int32_t Width, int32_t Height, bool Record = true) {
    HeadlessMode = false;
    GrayscaleMode = false;
    ScreenWidth = Width;
    ScreenHeight = Height;
    GLRecord = TGLRecording{};
    GLRecord.Recording = Record;
    UseRecordingGL();
    // The client arrays the GL set-up turns on for every primitive.
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    InitTextureModule();
    InitRenderModule();
    WorldScale = 2.0f;
    UpdateViewLimits();
    ResetSpritesData();
    CameraOffsetX = CameraOffsetY = 0;
}

inline void ReleaseAllTextures() {
    while (TextureList) {
        PTexture t = TextureList;
        ReleaseTexture(t);
    }
}

// Leaves no texture, no sprite sheet and no GL table behind for the next test or benchmark.
inline void CloseRecordingScreen() {
    ReleaseAllTextures();
    ResetSpritesData();
    SpriteTextures.fill(nullptr);
    UnloadGLEntryPoints();
}

// A white texture of the given size.
inline PTexture BlankTexture(int32_t Width, int32_t Height) {
    std::vector<uint32_t> pixels(size_t(Width) * size_t(Height), 0xFFFFFFFFu);
    return CreateTexture(Width, Height, pixels.data());
}

// Gives sprite S a white sheet of the given size cut into frames of the given size.
inline void SetSprite(TSprite S, int32_t SheetW, int32_t SheetH, int32_t FrameW, int32_t FrameH) {
    SpriteTextures[S] = BlankTexture(SheetW, SheetH);
    SpritesData[S].Width = FrameW;
    SpritesData[S].Height = FrameH;
    SpritesData[S].ImageWidth = SheetW;
    SpritesData[S].ImageHeight = SheetH;
}
