// A HUD test bench on the recording GL table: an 800 x 600 screen at HUD scale, named textures
// so that each recorded draw can be told apart, and up to three teams in their own clans with
// hedgehog gears whose health the tests set.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/variables.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/hud.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "recording_screen.h"
#include "world/gears.h"
#include "world/teams.h"

class HudBench : public ::testing::Test {
  protected:
    static constexpr int32_t Teams = 3;

    void SetUp() override {
        RunMode = rmLocalGame;
        QualityFlags = 0;
        OpenRecordingScreen(800, 600);
        WallClockTicks = 0;
        GameFlags = 0;
        TurnTimeLeft = 0;
        HogPointerShown = false;
        InterfaceHideLevel = 0;
        TopHudBottomY = 0;
        TeamSlots = {};
        ClanSlots = {};
        TeamGraphics = {};
        ClanHealthBarTex = {};
        TeamsCount = Teams;
        ClansCount = Teams;
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
        static constexpr std::array<uint32_t, Teams> colors{0xFF0000, 0x00FF00, 0x202020};
        for (int32_t t = 0; t < Teams; ++t) {
            TTeam& team = TeamsData[size_t(t)];
            TClan& clan = ClansData[size_t(t)];
            team = TTeam{};
            clan = TClan{};
            clan.Color = colors[size_t(t)];
            clan.ClanIndex = t;
            clan.Teams[0] = &team;
            clan.TeamCount = 1;
            team.Clan = &clan;
            for (size_t h = 0; h < MaxHedgehogsPerTeam; ++h) {
                team.Hedgehogs[h].Team = &team;
                GearsData[size_t(t)][h] = TGear{};
                GearsData[size_t(t)][h].Radius = 9;
            }
            TeamSlots[size_t(t)] = &team;
            ClanSlots[size_t(t)] = &clan;
            TTeamGraphics& g = TeamGraphics[size_t(t)];
            g.NameTex = Named("name" + std::to_string(t), 40 + 10 * t, 19);
            g.FlagTex = Named("flag" + std::to_string(t), 28, 19);
            g.LabelTex = Named("label" + std::to_string(t), 20, 19);
            g.HealthBarY = -25 - 21 * t;
            ClanHealthBarTex[size_t(t)] = Named("bar" + std::to_string(t), 133, 19);
        }
        HealthBarTexture = Named("whitebar", 133, 19);
        for (TSprite s : {sprSlider, sprSliderInverted, sprFinger, sprFingerBack, sprFingerBackInv, sprHaloHud,
                          sprHealthHud, sprHealthPoisonHud, sprMedicHud, sprMedicPoisonHud, sprInvulnHUD, sprKarmaHud,
                          sprVampHud, sprAMSlot, sprArrow})
            SetSprite(s, 32, 256, 16, 32);
        SetSprite(sprAMAmmos, 32, 512, 32, 32);
        HighestTeamHealth = 0;
        GLRecord.Calls.clear();
    }
    void TearDown() override {
        TeamSlots = {};
        ClanSlots = {};
        TeamGraphics = {};
        ClanHealthBarTex = {};
        HealthBarTexture = nullptr;
        HudGlyphTexture = nullptr;
        TeamsCount = ClansCount = 0;
        ActiveTeam = nullptr;
        CurrentHedgehog = nullptr;
        FreeHudTextures();
        CloseRecordingScreen();
    }

    PTexture Named(const std::string& Name, int32_t W, int32_t H) {
        PTexture t = BlankTexture(W, H);
        Names[t->texId] = Name;
        return t;
    }
    void SetSprite(TSprite S, int32_t SheetW, int32_t SheetH, int32_t FrameW, int32_t FrameH) {
        ::SetSprite(S, SheetW, SheetH, FrameW, FrameH);
        Names[SpriteTextures[S]->texId] = SpriteName(S);
    }
    static std::string SpriteName(TSprite S) { return "spr" + std::to_string(int(S)); }

    // Gives hedgehog H of team T a gear of the given health (0: no gear).
    void SetHog(int32_t T, size_t H, int32_t Health) {
        THedgehog& hog = TeamsData[size_t(T)].Hedgehogs[H];
        TGear& gear = GearsData[size_t(T)][H];
        gear.Health = Health;
        hog.Gear = Health > 0 ? &gear : nullptr;
    }
    void SumHealth() {
        for (TTeam& team : TeamsData) {
            team.TotalHealth = 0;
            for (const THedgehog& h : team.Hedgehogs)
                if (h.Gear) team.TotalHealth += h.Gear->Health;
            team.Clan->TotalHealth = team.TotalHealth;
            HighestTeamHealth = std::max(HighestTeamHealth, team.TotalHealth);
        }
    }

    // One textured draw: the texture's name, the top-left corner in drawing units (including
    // any pending translation), the size and the tint it was drawn with.
    struct Draw {
        std::string Name;  // empty for an untextured draw
        float X, Y, W, H;
        uint32_t Tint;
        GLenum Mode = GL_TRIANGLE_FAN;
        float TexY = 0;  // the first point's texture row, which tells a sheet's frame
    };
    // The texture, tint and texturing that the recorded calls so far leave the next draw with.
    struct Pen {
        GLuint Bound = 0;
        uint32_t Tint = 0xFFFFFFFF;
        bool Textured = true;
        void Follow(const TGLCall& C) {
            if ((C.Name == "Enable" || C.Name == "Disable") && GLenum(C.Args[0]) == GL_TEXTURE_2D)
                Textured = C.Name == "Enable";
            if (C.Name == "BindTexture") Bound = GLuint(C.Args[1]);
            if (C.Name == "Color4ub")
                Tint = uint32_t(C.Args[0]) << 24 | uint32_t(C.Args[1]) << 16 | uint32_t(C.Args[2]) << 8 |
                       uint32_t(C.Args[3]);
        }
    };
    // What a pen draws with: empty when untextured, "?" for a texture with no name.
    std::string NameOf(const Pen& P) const {
        if (!P.Textured) return "";
        const auto it = Names.find(P.Bound);
        return it == Names.end() ? "?" : it->second;
    }

    std::vector<Draw> Draws() const {
        std::vector<Draw> out;
        Pen pen;
        float tx = 0, ty = 0;
        std::vector<std::array<float, 2>> stack;
        bool scaled = false;
        for (const TGLCall& c : GLRecord.Calls) {
            pen.Follow(c);
            if (c.Name == "PushMatrix") stack.push_back({tx, ty});
            if (c.Name == "PopMatrix" && !stack.empty()) {
                tx = stack.back()[0];
                ty = stack.back()[1];
                stack.pop_back();
            }
            // A change of scale loads a fresh matrix, scales and moves the origin to the top.
            if (c.Name == "LoadIdentity") {
                tx = ty = 0;
                scaled = true;
                continue;
            }
            if (c.Name == "Translatef" && scaled) {
                scaled = false;
                continue;
            }
            if (c.Name != "Scalef") scaled = false;
            if (c.Name == "Translatef" && !stack.empty()) {
                tx += float(c.Args[0]);
                ty += float(c.Args[1]);
            }
            if (c.Name != "DrawArrays" || c.Vertices.size() < 2) continue;
            const auto& v = c.Vertices;
            const auto& far = v[std::min<size_t>(2, v.size() - 1)];
            out.push_back({NameOf(pen), tx + v[0][0], ty + v[0][1], far[0] - v[0][0], far[1] - v[0][1], pen.Tint,
                           GLenum(c.Args[0]), c.TexCoords.empty() ? 0.0f : c.TexCoords[0][1]});
        }
        return out;
    }
    std::vector<Draw> DrawsOf(const std::string& Name) const {
        std::vector<Draw> out;
        for (const Draw& d : Draws())
            if (d.Name == Name) out.push_back(d);
        return out;
    }

    std::map<GLuint, std::string> Names;
    std::array<TTeam, Teams> TeamsData{};
    std::array<TClan, Teams> ClansData{};
    std::array<std::array<TGear, MaxHedgehogsPerTeam>, Teams> GearsData{};
};
