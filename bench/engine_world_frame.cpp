// One busy world frame on the recording GL table with recording off: a 1920 x 1080 view over a
// sky of clouds and flakes, water and waves, eight teams' health bars, the turn timer, the wind
// bar, the power meter and the target cursor. The figure is the engine's own work per frame
// (ordering, culling, arithmetic, state caches), not a rasteriser's.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "../tests/engine/presentation/recording_screen.h"
#include "bench_support.h"
#include "core/random.h"
#include "core/variables.h"
#include "presentation/camera.h"
#include "presentation/fonts.h"
#include "presentation/gl.h"
#include "presentation/hud.h"
#include "presentation/render.h"
#include "presentation/store.h"
#include "presentation/textures.h"
#include "presentation/vgear_steps.h"
#include "presentation/visual_gears.h"
#include "presentation/world_frame.h"
#include "terrain/land.h"
#include "world/gears.h"
#include "world/teams.h"

namespace {

// The engine's global slots and hedgehog records keep raw pointers into these arrays, so they have
// static storage and outlive Prepare. The gear of hedgehog h in team t is at t *
// MaxHedgehogsPerTeam + h.
std::array<TTeam, MaxTeams> Teams{};
std::array<TClan, MaxTeams> Clans{};
std::array<TGear, MaxTeams * MaxHedgehogsPerTeam> Gears{};

// Builds the whole scene by hand, with no game start behind it. The recording screen opens before
// any texture is made, and the camera, team and turn values are assigned after the module inits,
// so they replace whatever those leave. Finish must follow each call.
void Prepare() {
    RunMode = rmLocalGame;
    QualityFlags = 0;
    LAND_WIDTH = 4096;
    LAND_HEIGHT = 2048;
    LeftX = 0;
    RightX = 4095;
    playWidth = 4096;
    WaterLine = 1900;
    WaveHeight = 32;
    SetFlakySky();
    OpenRecordingScreen(1920, 1080, false);
    for (TSprite s : {sprSky, sprHorizont, sprFlake, sprCloud}) SetSprite(s, 256, 256, 256, 128);
    for (TSprite s : {sprFrame, sprBigDigit, sprPower, sprSliderInverted, sprFinger, sprFingerBack, sprArrow,
                      sprTargetP, sprTargetPBack})
        SetSprite(s, 32, 512, 32, 32);
    SetSprite(sprWindBar, 160, 24, 160, 24);
    SetSprite(sprWindL, 96, 13, 96, 13);
    SetSprite(sprWindR, 96, 13, 96, 13);
    SetSprite(sprWater, 128, 64, 128, 32);
    SeedCosmeticRandom(1);
    InitVisualGearsModule();
    InitVisualGearStepTable();
    InitCameraModule();
    InitHudModule();
    InitWorldModule();
    IsFirstFrame = false;
    CameraOffsetX = -1000;
    CameraOffsetY = -1200;
    // Current and target zoom are equal, so the view has no zoom change to work through during the
    // run.
    ZoomNow = ZoomTarget = 2.0f;

    TeamsCount = ClansCount = MaxTeams;
    HighestTeamHealth = 800;
    for (size_t t = 0; t < MaxTeams; ++t) {
        TTeam& team = Teams[t];
        TClan& clan = Clans[t];
        clan.Color = 0x3080F0u + uint32_t(t) * 0x101010u;
        clan.Teams[0] = &team;
        clan.TeamCount = 1;
        team.Clan = &clan;
        TeamSlots[t] = &team;
        ClanSlots[t] = &clan;
        TTeamGraphics& g = TeamGraphics[t];
        g.NameTex = BlankTexture(80, 19);
        g.FlagTex = BlankTexture(28, 19);
        // Bars stack upwards at 21 px each, 2 more than the 19 px textures, so they do not
        // overlap: team 0 is at -25 and team 7 at -172.
        g.HealthBarY = -25 - 21 * int32_t(t);
        ClanHealthBarTex[t] = BlankTexture(133, 19);
        // The total equals the 100 health each gear gets below, and the shown value starts equal
        // to it, so the bar has no difference to catch up with.
        team.TotalHealth = team.BarHealth = 100 * int32_t(MaxHedgehogsPerTeam);
        for (size_t h = 0; h < MaxHedgehogsPerTeam; ++h) {
            TGear& gear = Gears[t * MaxHedgehogsPerTeam + h];
            gear.Health = 100;
            // Teams start 400 px apart and their hedgehogs 40 px apart: team 2, hedgehog 3 stands
            // at 200 + 800 + 120 = 1120.
            gear.X = zbFloatFromInt(200 + 400 * int32_t(t) + 40 * int32_t(h));
            gear.Y = zbFloatFromInt(1500);
            team.Hedgehogs[h].Team = &team;
            team.Hedgehogs[h].Gear = &gear;
            team.Hedgehogs[h].BarHealth = 100;
        }
    }
    ActiveTeam = &Teams[0];
    CurrentHedgehog = &Teams[0].Hedgehogs[0];
    // Gears[0] belongs to the current hedgehog set just above, so its angle and power are the ones
    // that the aiming displays need.
    Gears[0].AimAngle = 1024;
    Gears[0].ThrowPower = 1500;
    PowerMeterStyle = 2;
    TurnTimeLeft = 30000;
    TargetCursorShown = true;
    AimTargetPoint = TAimPoint{1200, 1500};
    WindBarWidth = 40;
    // One in ten is a cloud, which gives 100 clouds and 900 flakes. X runs from -2048 to 6143,
    // wider than the land, so part of the sky lies outside the view and culling has work to do.
    for (int32_t i = 0; i < 1000; ++i)
        AddVisualGear((i * 97) % 8192 - 2048, (i * 61) % 2048, i % 10 == 0 ? vgtCloud : vgtFlake, 0, true, -1);
}

// Undoes Prepare: the global pointers to teams, clans and the current hedgehog are cleared, and
// the screen closes last, after the calls that free textures.
void Finish() {
    FreeVisualGearsModule();
    TeamSlots = {};
    ClanSlots = {};
    TeamGraphics = {};
    ClanHealthBarTex = {};
    ActiveTeam = nullptr;
    CurrentHedgehog = nullptr;
    FreeHudTextures();
    CloseRecordingScreen();
}

void BM_BusyWorldFrame(benchmark::State& State) {
    Prepare();
    for (auto _ : State) {
        // The wall clock moves by the same 16 ms given to both calls below, so all three agree on
        // the time. No game tick runs, so the loop itself leaves the turn time alone.
        WallClockTicks += 16;
        StepVisualGears(16);
        RenderWorldPass(16, 0);
    }
    Finish();
}
BENCHMARK(BM_BusyWorldFrame);

}  // namespace
