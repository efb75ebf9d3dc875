// A game in its configuration phase for the team, ammo and statistics tests: fresh variables,
// the command registry with the ammo and team commands, an empty gear list, and a "fatal"
// command that unwinds back to the test with its message instead of ending the process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/commands.h"
#include "core/errors.h"
#include "core/variables.h"
#include "gears/step_table.h"
#include "world/ammo.h"
#include "world/gears.h"
#include "world/stats.h"
#include "world/teams.h"

struct TFatalUnwound {
    std::string Text;
};

class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PreInitVariables();
        InitVariables();
        InitCommandModule();
        RegisterCommand(
            "fatal", [](std::string& Arg) { throw TFatalUnwound{Arg}; }, true);
        InitGearsModule();
        InitGearStepTable();
        InitAmmoModule();
        InitTeamsModule();
        InitStatsModule();
        NoFatalError = true;
        HeadlessMode = true;
        ConfigPhaseOpen = true;
        GearUidCounter = 0;
    }

    void TearDown() override {
        FreeGearList();
        FreeTeamsModule();
        FreeAmmoModule();
        FreeStatsModule();
        FreeCommandModule();
        ConfigPhaseOpen = false;
    }

    // Runs the command lines in order; the text of the first fatal report, or "" when none.
    static std::string Run(const std::vector<std::string>& Lines) {
        for (const std::string& Line : Lines) {
            try {
                ExecuteCommand(Line, true);
            } catch (const TFatalUnwound& E) {
                return E.Text;
            }
        }
        return "";
    }
    static std::string RunLine(const std::string& Line) { return Run(std::vector<std::string>{Line}); }

    // One complete scheme and its store.
    static std::string StoreScheme(const std::string& Loadout, const std::string& Probability = "",
                                   const std::string& Delays = "", const std::string& Reinforcement = "") {
        auto OrDefault = [](const std::string& S, char C) { return S.empty() ? std::string(SchemeLength, C) : S; };
        return Run({"ammloadt " + OrDefault(Loadout, '1'), "ammprob " + OrDefault(Probability, '4'),
                    "ammdelay " + OrDefault(Delays, '0'), "ammreinf " + OrDefault(Reinforcement, '1'), "ammstore"});
    }

    // A scheme string of Fill with the given kinds set to their characters.
    static std::string SchemeWith(char Fill, std::initializer_list<std::pair<TAmmoType, char>> Set) {
        std::string S(SchemeLength, Fill);
        for (const auto& [Kind, C] : Set) S[Kind - 1] = C;
        return S;
    }
};
