// Set-ups several benchmarks share: a scratch log, one team in a clan of its own, a land played
// edge to edge, a wavy solid land, and a sky of falling flakes.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "../tests/support/gear_harness.h"
#include "core/data_layer.h"
#include "core/log.h"
#include "core/variables.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/gears.h"
#include "world/teams.h"

// Log lines go to a log file in a scratch user folder, as they do in a game.
struct TScratchLog {
    std::filesystem::path Root;
    TScratchLog() {
        std::string Template = (std::filesystem::temp_directory_path() / "zbbench-XXXXXX").string();
        Root = mkdtemp(Template.data());
        std::filesystem::create_directories(Root / "data");
        DataLayerInit((Root / "data").c_str(), Root.c_str());
        OpenLogFile(true);
    }
    ~TScratchLog() {
        CloseLogFile();
        DataLayerFree();
        std::filesystem::remove_all(Root);
    }
    TScratchLog(const TScratchLog&) = delete;
    TScratchLog& operator=(const TScratchLog&) = delete;
};

inline TClan BenchClan;
inline TTeam BenchTeam;

// BenchTeam alone in BenchClan, owning all its hedgehogs, none of which has a gear yet.
inline void MakeBenchTeam() {
    BenchClan = TClan{};
    BenchTeam = TTeam{};
    BenchClan.Teams[0] = &BenchTeam;
    BenchClan.TeamCount = 1;
    BenchTeam.Clan = &BenchClan;
    for (THedgehog& Hog : BenchTeam.Hedgehogs) Hog.Team = &BenchTeam;
}

// A 4096 x 2048 land whose lower half is solid under a wavy surface, so that edge probes meet
// land at every depth, with fresh gear and collision modules and no current hedgehog.
inline void MakeWavyLand() {
    PreInitVariables();
    InitVariables();
    SetLandSize(4096, 2048);
    LeftX = 0;
    RightX = LAND_WIDTH - 1;
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Surface = 1024 + ((X * 37) % 61) - 30;
        for (int32_t Y = Surface; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = lfBasic;
    }
    InitGearsModule();
    InitGearStepTable();
    InitCollisionModule();
    CurrentHedgehog = nullptr;
    ResetAmmoProps();
}

// A sky 8192 px wide from x -2048 with a hundred spinning flakes under a light wind, the
// settings a busy frame's weather needs.
inline void SetFlakySky() {
    SkyLeftBound = -2048;
    SkyRightBound = 6143;
    SkySpanWidth = 8192;
    FlakeCount = 100;
    FlakeFrames = 4;
    FlakeFrameTicks = 100;
    FlakeRotation = 2;
    FlakeFallSpeed = 100;
    GravityDbl = 0.0005;
    WindDrift = 0.0001;
}
