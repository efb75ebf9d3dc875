// Teams, clans and hedgehogs: the stand-in keeps "addteam" and the choice of the first team, so
// that replays run with their teams driven from outside.
#include "world/teams.h"

#include <memory>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/errors.h"
#include "core/variables.h"
#include "presentation/store.h"

int32_t TeamsCount = 0;
int32_t HighestTeamHealth = 0;

namespace {

std::vector<std::unique_ptr<TTeam>> OwnedTeams;

// "addteam <player id> <colour> <name>": set-up only.
void AddTeamCommand(std::string& Arg) {
    if (!ConfigPhaseOpen) return;
    const size_t IdEnd = Arg.find(' ');
    const std::string PlayerId = Arg.substr(0, IdEnd);
    std::string Rest = IdEnd == std::string::npos ? std::string() : Arg.substr(IdEnd + 1);
    const size_t ColorEnd = Rest.find(' ');
    const std::string Name = ColorEnd == std::string::npos ? std::string() : Rest.substr(ColorEnd + 1);
    const PTeam Team = AddTeam(0xFF000000u);
    if (Team == nullptr) return;
    Team->PlayerId = PlayerId;
    Team->TeamName = Name;
    Team->RemoteDriven = RunMode == rmDemo || RunMode == rmSavedGame || RunMode == rmVideoRecord;
    ReadTeamKeyBinds(*Team);
}

}  // namespace

void ReadTeamKeyBinds(TTeam& Team) {
    Team.Binds = DefaultKeyBinds;
    std::string name = Team.TeamName;
    for (char& c : name)
        if (c == '/' || c == ':' || c == '\\') c = '_';
    LoadBindsFile("bind", DataPaths[dpTeams] + "/" + name + ".zbt");
}

void InitTeamsModule() {
    OwnedTeams.clear();
    TeamsCount = 0;
    HighestTeamHealth = 0;
    RegisterCommand("addteam", AddTeamCommand, false);
}

void FreeTeamsModule() {
    TeamSlots.fill(nullptr);
    ActiveTeam = nullptr;
    CurrentHedgehog = nullptr;
    OwnedTeams.clear();
    TeamsCount = 0;
}

PTeam AddTeam(uint32_t) {
    if (!Ensure(TeamsCount < MaxTeams, "Too many teams")) return nullptr;
    OwnedTeams.push_back(std::make_unique<TTeam>());
    const PTeam Team = OwnedTeams.back().get();
    for (THedgehog& Hog : Team->Hedgehogs) Hog.Team = Team;
    TeamSlots[TeamsCount++] = Team;
    ActiveTeam = Team;
    return Team;
}

void SetUpTeamsForGame() {
    if (TeamsCount == 0) return;
    ActiveTeam = TeamSlots[0];
    CurrentHedgehog = &ActiveTeam->Hedgehogs[ActiveTeam->CurHogIndex];
}

bool ActiveTeamIsLocal() {
    return ActiveTeam == nullptr || !ActiveTeam->RemoteDriven;
}

void MakeAllTeamsLocal() {
    for (int32_t i = 0; i < TeamsCount; ++i) TeamSlots[i]->RemoteDriven = false;
}

void RefreshAllTeamHealth() {
    for (int32_t i = 0; i < TeamsCount; ++i)
        if (TeamSlots[i]->TotalHealth > HighestTeamHealth) HighestTeamHealth = TeamSlots[i]->TotalHealth;
}
