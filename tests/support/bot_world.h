// The world of the bot's decision benchmark, shared with the tests that keep the plans it
// chooses: a 4096 x 2048 land of rolling hills, two teams of four hedgehogs played by the
// strongest bot, every weapon the bot can rate in endless stock (switches too when asked), and a
// row of barrels on the land between the hedgehogs, close enough for each blast to reach the
// next. Header-only, like gear_harness.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ai/driver.h"
#include "ai/plan.h"
#include "ai/targets.h"
#include "ai/weapon_tests.h"
#include "core/commands.h"
#include "core/variables.h"
#include "gear_harness.h"
#include "gears/step_table.h"
#include "terrain/land.h"
#include "world/ammo.h"
#include "world/collisions.h"
#include "world/gears.h"
#include "world/teams.h"

namespace botworld {

inline constexpr int HogsPerTeam = 4;

inline std::array<TClan, 2> Clans;
inline std::array<TTeam, 2> Teams;
inline THHAmmo Store{};

inline int32_t SurfaceAt(int32_t X) {
    // Hills 300 px wide and up to 120 px high over a base line.
    const int32_t Phase = X % 600;
    const int32_t Rise = Phase < 300 ? Phase : 600 - Phase;
    return 1500 - Rise * 2 / 5;
}

// Builds the world and answers the gear of the bot on turn (the first hedgehog of the first
// team).
inline PGear Make(bool Switches, int32_t Barrels) {
    PreInitVariables();
    InitVariables();
    InitCommandModule();
    gearharness::SetWholeLandInPlay(4096, 2048);
    WaterLine = 1900;
    for (int32_t X = 0; X < LAND_WIDTH; ++X) {
        const int32_t Surface = SurfaceAt(X);
        for (int32_t Y = 0; Y < LAND_HEIGHT; ++Y) LandCollision[Y][X] = Y < Surface ? 0 : lfBasic;
    }
    ResetAmmoProps();
    InitGearsModule();
    InitGearStepTable();
    InitCollisionModule();
    InitAI();
    InitAIMisc();
    std::array<TAmmo, amCount> Ammos{};
    for (size_t A = 1; A < amCount; ++A) {
        if (AIWeaponTests[A].Test == nullptr && A != amSkip && !(Switches && A == amSwitch)) continue;
        Ammos[A].AmmoType = static_cast<TAmmoType>(A);
        Ammos[A].Count = AMMO_INFINITE;
    }
    PackAmmoIntoStore(Store, Ammos);
    ClansCount = 2;
    TeamsCount = 2;
    PGear Bot = nullptr;
    for (int T = 0; T < 2; ++T) {
        Clans[T] = TClan{};
        Teams[T] = TTeam{};
        Clans[T].Teams[0] = &Teams[T];
        Clans[T].TeamCount = 1;
        Clans[T].TurnsTaken = 1;
        Clans[T].ClanIndex = T;
        Teams[T].Clan = &Clans[T];
        Teams[T].HedgehogCount = HogsPerTeam;
        for (int I = 0; I < HogsPerTeam; ++I) {
            THedgehog& Hog = Teams[T].Hedgehogs[I];
            Hog.Team = &Teams[T];
            Hog.AmmoSlots = &Store;
            Hog.BotLevel = 1;
            Hog.CurAmmoType = amBazooka;
            const int32_t X = 300 + (I * 2 + T) * 430;
            const PGear G = AddGear(X, SurfaceAt(X) - 10, gtHedgehog, 0, zb_0, zb_0, 0);
            G->Hedgehog = &Hog;
            G->Health = 100;
            G->Radius = 9;
            Hog.Gear = G;
            if (T == 0 && I == 0) Bot = G;
        }
    }
    for (int32_t I = 0; I < Barrels; ++I) {
        const int32_t X = 520 + I * 40;
        AddGear(X, SurfaceAt(X) - 17, gtExplosives, 0, zb_0, zb_0, 0);
    }
    CurrentHedgehog = Bot->Hedgehog;
    ActiveTeam = &Teams[0];
    TurnTime = 45000;
    TurnTimeLeft = 40000;
    GameTime = 10000;
    // The search is the same every run: no clock limit, the seed the game decides.
    LuaTestMode = true;
    return Bot;
}

// One whole decision for Bot as the game thread drives it, answering whether one started. The
// driver's ticks run without the world's: the thread's waits in game time pass at once, and a
// gear no longer driven plays nothing of the plan. Every decision starts from the same seed.
inline bool Decide(PGear Bot) {
    InitAI();
    Bot->State = gstHHDriven;
    Bot->Message = 0;
    if (!BeginThinking(Bot)) return false;
    Bot->State &= ~gstHHDriven;
    const uint32_t Start = GameTime;
    while (BotIsThinking()) {
        RunBotTick();
        ++GameTime;
    }
    GameTime = Start;
    return true;
}

// The plan as text: the score, then every action's kind, value and delay, with its point.
inline std::string PlanText(const TAIPlan& Plan) {
    std::string Text = std::to_string(Plan.Score) + (Plan.HeadsForBonus ? " bonus" : "") + ":";
    for (uint32_t I = 0; I < Plan.Count; ++I) {
        const TAIAction& A = Plan.Actions[I];
        Text += " " + std::to_string(A.Kind) + "/" + std::to_string(A.Param) + "/" + std::to_string(A.Time);
        if (A.X != 0 || A.Y != 0) Text += "@" + std::to_string(A.X) + "," + std::to_string(A.Y);
    }
    return Text;
}

// Leaves the engine's state as a fresh test finds it.
inline void Free() {
    FreeActionsList();
    for (TTeam& T : Teams)
        for (THedgehog& Hog : T.Hedgehogs) {
            Hog.Gear = nullptr;
            Hog.AmmoSlots = nullptr;
        }
    ActiveTeam = nullptr;
    ThinkingGear = nullptr;
    LuaTestMode = false;
    gearharness::FreeWorld();
}

}  // namespace botworld
