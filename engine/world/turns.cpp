// Turn switching and game end: the game-end check.
#include "world/turns.h"

#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/variables.h"
#include "presentation/captions.h"
#include "presentation/sound.h"
#include "world/gears.h"
#include "world/stats.h"
#include "world/teams.h"

namespace {

constexpr uint32_t White = 0xFFFFFFFF;

// The winner text for a clan of 2 to 7 teams, filled with their names in order.
std::string SeveralWinnersText(const std::vector<std::string>& Names) {
    const std::string& Fmt = MsgTexts[static_cast<size_t>(sidWinner2 + (Names.size() - 2))];
    const auto& N = Names;
    switch (Names.size()) {
        case 2:
            return FillPlaceholdersLong(Fmt, N[0], N[1]);
        case 3:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2]);
        case 4:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3]);
        case 5:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3], N[4]);
        case 6:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3], N[4], N[5]);
        default:
            return FillPlaceholdersLong(Fmt, N[0], N[1], N[2], N[3], N[4], N[5], N[6]);
    }
}

void AnnounceDraw() {
    AddCaption(RandomEventText(eidRoundDraw), White, capgrpGameState);
    if (GameResultStatsOn) SendStatsLine(siGameResult, MsgTexts[sidDraw]);
    const PTeam Team = LastActiveTeam != nullptr ? LastActiveTeam : TeamSlots[0];
    QueueVoice(sndStupid, Team != nullptr ? Team->Voicepack : nullptr);
}

void AnnounceWinner(TClan& Clan) {
    std::vector<std::string> Names;
    for (uint32_t i = 0; i < Clan.TeamCount; ++i) Names.push_back(Clan.Teams[i]->TeamName);
    // A lone team's win is its own, even when it was the only team of the game.
    const bool EverybodyWon =
        Clan.TeamCount > 1 && (Clan.TeamCount >= MaxTeams || static_cast<int32_t>(Clan.TeamCount) == TeamsCount);
    std::string Result;
    if (Names.size() == 1) {
        AddCaption(FillPlaceholdersLong(RandomEventText(eidRoundWin), Names[0]), White, capgrpGameState);
        Result = FillPlaceholdersLong(MsgTexts[sidWinner], Names[0]);
    } else {
        Result = EverybodyWon ? MsgTexts[sidWinnerAll] : SeveralWinnersText(Names);
        AddCaption(Result, White, capgrpGameState);
    }
    bool CameraSet = false;
    for (uint32_t i = 0; i < Clan.TeamCount; ++i)
        for (THedgehog& Hog : Clan.Teams[i]->Hedgehogs) {
            if (Hog.Gear == nullptr) continue;
            Hog.Gear->State = gstWinner;
            if (!CameraSet) CameraTargetGear = Hog.Gear;
            CameraSet = true;
        }
    QueueVoice(Clan.Unharmed ? sndFlawless : sndVictory, Clan.Teams[0]->Voicepack);
    if (GameResultStatsOn) SendStatsLine(siGameResult, Result);
    if (AchievementStatsOn && EverybodyWon) SendStatsLine(siEverAfter, "");
}

}  // namespace

bool CheckGameEnd() {
    int32_t Living = 0;
    PClan Last = nullptr;
    for (int32_t c = 0; c < ClansCount; ++c)
        if (ClanSlots[c]->TotalHealth > 0 && !ClanSlots[c]->Passive) {
            ++Living;
            Last = ClanSlots[c];
        }
    if (Living > 1 || (Living == 1 && (GameFlags & gfOneClanMode) != 0)) return false;

    TurnTimeLeft = 0;
    ReadyTimeLeft = 0;
    if ((ShotsPending && !TurnEndDamagePass) || WaterRisingThisTurn) {
        CloseTurnStatistics();
        if (!WaterRisingThisTurn) ReactToTurnOutcome();
        ResetTurnStatistics();
    }
    if (!GameOver) {
        if (Last == nullptr)
            AnnounceDraw();
        else
            AnnounceWinner(*Last);
        AddGear(0, 0, gtATFinishGame, 0, zbFloat{}, zbFloat{}, 3000);
        SendGameStatistics();
    }
    GameOver = true;
    GameEnding = true;
    return true;
}
