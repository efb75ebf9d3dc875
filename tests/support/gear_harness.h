// A small world for driving gear steps: fresh game variables, an empty land of a chosen size with
// the whole land as play area and no water in reach, the real gear list, and a tick loop that
// walks the list the way the game's tick does (delete on request, re-sort, step the awake gears).
// Header-only so that unit tests and benchmarks can share it without another library.
#pragma once

#include <cstdint>
#include <vector>

#include "core/commands.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/game_tick.h"
#include "world/gears.h"
#include "world/teams.h"

namespace gearharness {

// A land of W x H that is all play area.
inline void SetWholeLandInPlay(uint32_t W, uint32_t H) {
    SetLandSize(W, H);
    LeftX = 0;
    RightX = LAND_WIDTH - 1;
    TopY = 0;
    playWidth = LAND_WIDTH;
    playHeight = LAND_HEIGHT;
}

// Game variables, land and gear list of a fresh game on a W x H land. Every land cell is empty.
inline void MakeWorld(int32_t W, int32_t H, const char* Seed = "gear harness") {
    PreInitVariables();
    InitVariables();
    InitCommandModule();
    InitLand();
    NoFatalError = true;
    HeadlessMode = true;
    SetWholeLandInPlay(W, H);
    LandBorderActive = false;
    WaterLine = LAND_HEIGHT + 100000;
    GameTime = 0;
    ResetAmmoProps();
    InitGearsModule();
    InitGearStepTable();
    InitCollisionModule();
    GearUidCounter = 0;
    CurrentHedgehog = nullptr;
    ActiveWeaponGear = nullptr;
    CameraTargetGear = nullptr;
    SeedRandom(Seed, false);
}

inline void FreeWorld() {
    CurrentHedgehog = nullptr;
    ActiveWeaponGear = nullptr;
    FreeGearList();
    InitCollisionModule();
    FreeLand();
    FreeCommandModule();
}

// The tests' clan of one team. JoinTeam wires the team and its hedgehogs together; LeaveTeam,
// before the world is freed, makes the hedgehogs forget their gears and deletes hidden ones.
struct TOneTeam {
    void JoinTeam() {
        Clan.Teams[0] = &Team;
        Clan.TeamCount = 1;
        Team.Clan = &Clan;
        for (THedgehog& Hog : Team.Hedgehogs) Hog.Team = &Team;
    }
    void LeaveTeam() {
        for (THedgehog& Hog : Team.Hedgehogs) {
            Hog.Gear = nullptr;
            delete Hog.HiddenGear;
            Hog.HiddenGear = nullptr;
        }
    }

    TClan Clan;
    TTeam Team;
};

// Fills the rectangle (ends included, clipped to the land) with a land word.
inline void FillLand(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint16_t Word) {
    for (int32_t Y = std::max(Y1, 0); Y <= Y2 && Y < LAND_HEIGHT; ++Y)
        for (int32_t X = std::max(X1, 0); X <= X2 && X < LAND_WIDTH; ++X) LandCollision[Y][X] = Word;
}

// A gear made through AddGear, then given exact raw speeds (AddGear's set-up may add its own).
inline PGear Spawn(TGearType Kind, int32_t X, int32_t Y, zbFloat dX = zb_0, zbFloat dY = zb_0, uint32_t Timer = 0,
                   uint32_t State = 0) {
    return AddGear(X, Y, Kind, State, dX, dY, Timer);
}

// Makes the hedgehog of gear G current as a turn does: its gear is raised to ZOrder 1001, so
// that the gear pass steps it after the other gears of its hedgehog's turn.
inline void MakeCurrentAsATurnDoes(PGear G) {
    CurrentHedgehog = G->Hedgehog;
    G->ZOrder = 1001;
    UnlinkGear(G);
    InsertGearByZ(G);
}

// One game tick of the gear pass, as the game's tick walks the list.
inline void Tick() {
    AllGearsIdle = true;
    PGear G = GearListHead;
    while (G != nullptr) {
        SteppingGear = G;
        const PGear Next = G->Next;
        if ((G->Message & gmDelete) != 0) {
            DeleteGear(G);
        } else {
            if ((G->Message & gmRemoveFromList) != 0) {
                UnlinkGear(G);
                if ((G->Message & gmAddToList) != 0) InsertGearByZ(G);
                G->Message &= ~(gmRemoveFromList | gmAddToList);
            }
            if (G->Awake && G->StepHandler != nullptr) G->StepHandler(G);
        }
        G = Next;
    }
    SteppingGear = nullptr;
    ++GameTime;
}

inline void Run(uint32_t Ticks) {
    for (uint32_t i = 0; i < Ticks; ++i) Tick();
}

inline PGear FindByUid(uint32_t Uid) {
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (G->Uid == Uid) return G;
    return nullptr;
}

// Ticks until the gear of Uid is gone, at most Limit; the number of ticks it took, or -1.
inline int64_t RunUntilGone(uint32_t Uid, uint32_t Limit) {
    for (uint32_t i = 1; i <= Limit; ++i) {
        Tick();
        if (FindByUid(Uid) == nullptr) return i;
    }
    return -1;
}

inline std::vector<PGear> GearsOfKind(TGearType Kind) {
    std::vector<PGear> Out;
    for (PGear G = GearListHead; G != nullptr; G = G->Next)
        if (G->GearType == Kind) Out.push_back(G);
    return Out;
}

}  // namespace gearharness
