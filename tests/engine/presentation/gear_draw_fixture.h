// A bench for gear and hedgehog drawing on the recording GL table: the HUD bench's teams and
// named textures, every sprite the gear drawing uses given a sheet of its own, and a reading of
// the recorded calls that tells each draw's texture, centre, frame, turn, mirroring and tint.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "hud_fixture.h"
#include "presentation/gear_draw.h"
#include "presentation/hog_draw.h"
#include "world/ammo.h"

class GearDrawBench : public HudBench {
  protected:
    void SetUp() override {
        // Other suites leave these set; drawing depends on them.
        CullDebugView = false;
        CinematicMode = false;
        GamePaused = false;
        HudBench::SetUp();
        // Square sheets of 8 x 8 frames unless a test says otherwise; frames run down columns.
        for (int s = 0; s < int(sprCount); ++s)
            if (!SpriteTextures[TSprite(s)]) SetSprite(TSprite(s), 256, 256, 32, 32);
        HedgehogTexture = Named("hogs", 256, 128);
        Saved = {LAND_WIDTH, LAND_HEIGHT, LandXBoundMask, LandYBoundMask, WaterLine};
        LAND_WIDTH = 4096;
        LAND_HEIGHT = 2048;
        LandXBoundMask = -LAND_WIDTH;
        LandYBoundMask = -LAND_HEIGHT;
        WaterLine = LAND_HEIGHT;
        CameraOffsetX = 100;
        CameraOffsetY = 50;
        WallClockTicks = 0;
        GameTime = 0;
        TagDisplayMask = 7;
        CrosshairGear = nullptr;
        ActiveWeaponGear = nullptr;
        GearListHead = nullptr;
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        LAND_WIDTH = Saved[0];
        LAND_HEIGHT = Saved[1];
        LandXBoundMask = Saved[2];
        LandYBoundMask = Saved[3];
        WaterLine = Saved[4];
        // Clocks feed the log's time stamp and other suites' expectations.
        GameTime = 0;
        WallClockTicks = 0;
        GamePaused = false;
        HedgehogTexture = nullptr;
        ActiveWeaponGear = nullptr;
        GearListHead = nullptr;
        CrosshairGear = nullptr;
        LaserSightOn = SniperSightActive = VampiricOn = GearInfoShown = WaitingForInput = false;
        HudBench::TearDown();
    }

    std::array<int32_t, 5> Saved{};

    struct Shot {
        std::string Name;  // empty for an untextured draw
        float CX, CY;      // centre in drawing units
        float W, H;        // drawn size, scale applied
        uint32_t Tint;
        float S0, T0;  // smallest texture coordinates: the frame's column and row
        float Angle;   // summed turns of the matrix it was drawn under
        bool Mirrored;
        GLenum Mode;
    };
    std::vector<Shot> Shots() const {
        struct Frame {
            float tx = 0, ty = 0, angle = 0, scale = 1;
            bool mirrored = false, turned = false;
        };
        std::vector<Shot> out;
        std::vector<Frame> stack;
        Frame cur;
        Pen pen;
        for (const TGLCall& c : GLRecord.Calls) {
            pen.Follow(c);
            if (c.Name == "PushMatrix") stack.push_back(cur);
            if (c.Name == "PopMatrix" && !stack.empty()) {
                cur = stack.back();
                stack.pop_back();
            }
            // Moves after a turn are pivots and offsets inside the drawn frame; only the first
            // move places it.
            if (c.Name == "Translatef" && !cur.turned) {
                cur.tx += float(c.Args[0]);
                cur.ty += float(c.Args[1]);
            }
            if (c.Name == "Rotatef") {
                cur.angle += float(c.Args[0]) * (c.Args[3] < 0 ? -1.0f : 1.0f);
                cur.turned = true;
            }
            if (c.Name == "Scalef") {
                if (c.Args[0] < 0) cur.mirrored = !cur.mirrored;
                cur.scale *= float(std::fabs(c.Args[1]));
            }
            if (c.Name != "DrawArrays" || c.Vertices.empty()) continue;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, s0 = 1e9f, t0 = 1e9f;
            for (const auto& v : c.Vertices) {
                x0 = std::min(x0, v[0]);
                x1 = std::max(x1, v[0]);
                y0 = std::min(y0, v[1]);
                y1 = std::max(y1, v[1]);
            }
            for (const auto& t : c.TexCoords) {
                s0 = std::min(s0, t[0]);
                t0 = std::min(t0, t[1]);
            }
            // A frame is mirrored by a negative scale, a reversed quad or swapped texture columns.
            bool mirrored = cur.mirrored;
            if (c.Vertices.size() >= 3 && c.Vertices[0][0] > c.Vertices[2][0]) mirrored = !mirrored;
            if (c.TexCoords.size() >= 3 && c.TexCoords[0][0] > c.TexCoords[2][0]) mirrored = !mirrored;
            out.push_back({NameOf(pen), cur.tx + (x0 + x1) / 2 * cur.scale, cur.ty + (y0 + y1) / 2 * cur.scale,
                           (x1 - x0) * cur.scale, (y1 - y0) * cur.scale, pen.Tint, s0, t0, cur.angle, mirrored,
                           GLenum(c.Args[0])});
        }
        return out;
    }
    std::vector<Shot> ShotsOf(const std::string& Name) const {
        std::vector<Shot> out;
        for (const Shot& s : Shots())
            if (s.Name == Name) out.push_back(s);
        return out;
    }
    std::vector<Shot> ShotsOf(TSprite S) const { return ShotsOf(SpriteName(S)); }
    // The frame number of a draw from a sprite sheet (frames run down the columns).
    static int FrameOf(const Shot& S, TSprite Sprite) {
        const TSpriteInfo& s = SpritesData[Sprite];
        const int rows = std::max(1, s.ImageHeight / s.Height);
        const int cols = std::max(1, s.ImageWidth / s.Width);
        return int(std::lround(S.S0 * float(cols))) * rows + int(std::lround(S.T0 * float(rows)));
    }
    // The (column, row) cell of a hedgehog-sheet draw.
    static std::pair<int, int> HogCell(const Shot& S) {
        return {int(std::lround(S.S0 * 256 / 32)), int(std::lround(S.T0 * 128 / 32))};
    }

    // A gear at world (X, Y) with the given kind.
    TGear MakeGear(TGearType Kind, int32_t X, int32_t Y) {
        TGear g{};
        g.GearType = Kind;
        g.X = zbFloatFromInt(X);
        g.Y = zbFloatFromInt(Y);
        g.Uid = 7;
        return g;
    }
};
