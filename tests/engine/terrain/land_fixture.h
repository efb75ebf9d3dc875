// A small land for terrain tests: fresh game variables, a land of the asked size, headless (no
// texture work) unless a test switches it off, and helpers to build and read cells.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/commands.h"
#include "core/entry.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/store.h"
#include "support/exits.h"
#include "support/gear_harness.h"
#include "support/surfaces.h"
#include "terrain/land.h"
#include "terrain/land_paint.h"
#include "terrain/land_tiles.h"

using zbtest::FailedExit;
using zbtest::MakeSurface;
using zbtest::TSurfaceHolder;

// Pixel (x, y) of the 16 x 8 background texture of the painting tests: the position is coded in
// the colour, so a test sees which texture pixel a cell took.
inline uint32_t BackPixel(int32_t X, int32_t Y) {
    return 0xFF000000u | uint32_t(X % 16) | (uint32_t(Y % 8) << 8);
}

// Adler-32 of the whole collision layer: pins a generated land bit for bit.
inline uint32_t CollisionDigest() {
    return Adler32Update(1, LandCollision.Cells.data(), static_cast<int32_t>(LandCollision.Cells.size() * 2));
}

class LandTest : public ::testing::Test {
  protected:
    void SetUp() override { MakeLand(256, 256); }
    void TearDown() override {
        LandBackSurface = nullptr;  // tests own their surfaces; FreeLandTiles would free it
        FreeModules({modCommands, modLand, modLandTiles});
        SpritesData[sprIceTexture].Surface = nullptr;
        QualityFlags = 0;
        HeadlessMode = false;
        Back.reset();
    }

    // Gives removed basic land the BackPixel texture to show.
    void UseBackTexture() {
        Back = MakeSurface(16, 8, BackPixel);
        LandBackSurface = Back.get();
    }
    TSurfaceHolder Back{nullptr, &SDL_FreeSurface};

    // Fresh variables and an empty land of W x H; play area is the whole land.
    void MakeLand(uint32_t W, uint32_t H, uint32_t Quality = 0) {
        LandBackSurface = nullptr;
        FreeModules({modLand, modLandTiles});
        PreInitVariables();
        QualityFlags = Quality;
        InitModules({modVariables, modCommands, modLand});  // the land registers its commands, as in the module order
        NoFatalError = true;
        HeadlessMode = true;
        NoLandBackground = false;
        gearharness::SetWholeLandInPlay(W, H);
    }

    // Fills a rectangle (inclusive) with one word and one colour.
    static void Fill(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Word, uint32_t Color) {
        for (int32_t Y = Y1; Y <= Y2; ++Y)
            for (int32_t X = X1; X <= X2; ++X) {
                LandCollision[Y][X] = Word;
                LandColorAt(X, Y) = Color;
            }
    }
    static uint16_t& W(int32_t X, int32_t Y) { return LandCollision[Y][X]; }
    static uint32_t& C(int32_t X, int32_t Y) { return LandColorAt(X, Y); }
    static int32_t CountWords(uint16_t Word) {
        int32_t N = 0;
        for (uint16_t V : LandCollision.Cells) N += V == Word;
        return N;
    }
    static int32_t DirtyChunkCount() {
        int32_t N = 0;
        for (uint8_t V : LandDirtyChunks.Cells) N += V;
        return N;
    }
};
