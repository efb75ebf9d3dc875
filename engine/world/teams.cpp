// Teams, clans and hedgehogs: the configuration commands, team and clan records, health, kings,
// hidden hedgehogs and teams whose players leave or return.
#include "world/teams.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/zbfloat.h"
#include "world/collisions.h"
#include "world/gears.h"

// Builds and keeps the teams, clans and hedgehogs of a game. The owning vectors hold the records,
// while TeamSlots, ClanSlots, ActiveTeam and CurrentHedgehog only point to them. Configuration
// commands act on those last two, so a team has to be added before its hedgehogs, and a hedgehog
// before its position or hat. Health runs upwards from gears to team totals to clan totals.
// Leaving and returning take two steps, a pending mark and the carrying out, because the change
// may have to wait while a remote team is active.
int32_t TeamsCount = 0, ClansCount = 0;
int32_t OwnTeamIndex = -1, OwnAmmoStoreIndex = -1;
int32_t HighestTeamHealth = 0;
uint32_t TeamBarsShown = 0;
bool GameOver = false;
bool NewClanTurn = true;
int32_t SDStartClan = -1, RoundStartClan = -1;

namespace {

constexpr size_t MaxShortString = 255;
// Each round of de-duplication makes a name that no earlier round made, and at most seven other
// teams can stand in the way; the bound only guards against names that the 255-character cut
// folds onto each other.
constexpr int MaxDeduplicationRounds = 64;

// Held through unique pointers because slots and clans keep raw addresses: the vector may grow
// without moving a team.
std::vector<std::unique_ptr<TTeam>> OwnedTeams;
std::vector<std::unique_ptr<TClan>> OwnedClans;
std::unique_ptr<TTeam> OwnedMissionTeam;

void CutShort(std::string& S) {
    if (S.size() > MaxShortString) S.resize(MaxShortString);
}

// The decimal text of a digit string's value plus one, without leading zeros.
std::string IncrementDigits(std::string_view Digits) {
    // Stops before the last digit, so "000" becomes "0" and not an empty text; "007" becomes "7"
    // and then "8".
    size_t First = 0;
    while (First + 1 < Digits.size() && Digits[First] == '0') ++First;
    std::string Result(Digits.substr(First));
    size_t i = Result.size();
    while (i > 0) {
        --i;
        if (Result[i] != '9') {
            ++Result[i];
            return Result;
        }
        // A 9 turns to 0 and the carry moves left: "199" gives "200", while "99" runs out of
        // digits as "00" and gets a 1 in front. Working on text lets a name end in more digits
        // than an integer holds.
        Result[i] = '0';
    }
    return "1" + Result;
}

// Joins a name's stem and a suffix, shortening the stem rather than the suffix when the result
// would be longer than a short string, so that every round really changes the name.
std::string JoinWithinLimit(std::string_view Stem, std::string_view Suffix) {
    // With the suffix " 2" the stem keeps at most 253 characters; only a suffix longer than the
    // limit is cut itself.
    const size_t Room = Suffix.size() < MaxShortString ? MaxShortString - Suffix.size() : 0;
    std::string Name(Stem.substr(0, Room));
    Name.append(Suffix.substr(0, MaxShortString - Name.size()));
    return Name;
}

bool NameTakenByOther(const PTeam Team) {
    for (int32_t i = 0; i < TeamsCount; ++i)
        if (TeamSlots[i] != Team && TeamSlots[i]->TeamName == Team->TeamName) return true;
    return false;
}

PTeam FindTeamByName(std::string_view Name) {
    for (int32_t i = 0; i < TeamsCount; ++i)
        if (TeamSlots[i]->TeamName == Name) return TeamSlots[i];
    return nullptr;
}

void AddTeamHealthSorter() {
    AddVisualGear(0, 0, vgtTeamHealthSorter);
}

// Splits "<first word> <rest>": First gets the word, Arg keeps the rest.
std::string TakeWord(std::string& Arg) {
    std::string Rest;
    SplitAtSpace(Arg, Rest);
    std::string Word = Arg;
    Arg = Rest;
    return Word;
}

void AddTeamCommand(std::string& Arg) {
    if (!ConfigPhaseOpen) return;
    const std::string PlayerId = TakeWord(Arg);
    const std::string ColorText = TakeWord(Arg);
    const int32_t Color = TextToInt(ColorText);
    // Forcing the top byte makes teams with the same lower 24 bits share a clan, whatever top byte
    // was sent: 0x000000FF and 0xFF0000FF are one colour.
    const PTeam Team = AddTeam(static_cast<uint32_t>(Color) | 0xFF000000u);
    if (Team == nullptr) return;
    Team->TeamName = Arg;
    DeduplicateTeamName(Team);
    Team->PlayerId = PlayerId;
    ReadTeamKeyBinds(Arg);
    if (RunMode == rmDemo || RunMode == rmSavedGame || RunMode == rmVideoRecord) Team->RemoteDriven = true;
    Team->Voicepack = FindVoicepack("Default_qau");
}

void SetMissionTeamCommand(std::string& Arg) {
    if (!ConfigPhaseOpen) return;
    const std::string PlayerId = TakeWord(Arg);
    TakeWord(Arg);  // the colour is read and ignored
    // A mission team gets no slot and no clan, so it is absent from TeamsCount, the name checks
    // and the health sums.
    const PTeam Team = CreateMissionTeam();
    if (Team == nullptr) return;
    Team->TeamName = Arg;
    Team->PlayerId = PlayerId;
    ReadTeamKeyBinds(Arg);
    Team->Voicepack = FindVoicepack("Default_qau");
}

// The checks shared by "addhh" and "addmisshh"; false after a fatal report.
bool CanAddHedgehog() {
    // CheckOrReport is true when the condition failed, hence the inverted returns. The team check
    // comes first, as the count is read through ActiveTeam.
    if (CheckOrReport(ActiveTeam != nullptr, "Can't add hedgehogs yet, add a team first!", true)) return false;
    const uint32_t Count = ActiveTeam->HedgehogCount;
    return !CheckOrReport(
        Count < MaxHedgehogsPerTeam,
        "Can't add hedgehog to \"" + ActiveTeam->TeamName + "\"! (already " + std::to_string(Count) + " hogs)", true);
}

bool CheckHealth(int32_t Health) {
    return !CheckOrReport(Health >= 1 && Health <= MAX_HOG_HEALTH,
                          "Invalid hedgehog health (must be between 1 and " + std::to_string(MAX_HOG_HEALTH) + ")",
                          true);
}

void AddHedgehogCommand(std::string& Arg) {
    if (!ConfigPhaseOpen || !CanAddHedgehog()) return;
    const std::string BotLevel = TakeWord(Arg);
    THedgehog& Hog = ActiveTeam->Hedgehogs[ActiveTeam->HedgehogCount];
    MakeHedgehogCurrent(&Hog);
    Hog.BotLevel = static_cast<uint8_t>(TextToInt(BotLevel) & 0xFF);
    Hog.Team = ActiveTeam;
    const PGear Gear = AddGear(0, 0, gtHedgehog, 0, zbFloat{}, zbFloat{}, 0);
    const std::string HealthText = TakeWord(Arg);
    const int32_t Health = TextToInt(HealthText);
    Gear->Health = Health;
    // On a bad value the count is not raised, so the hedgehog does not join the team and its place
    // goes to the next one.
    if (!CheckHealth(Health)) return;

    // One store per clan, per hedgehog or per team. The last case takes the newest team's index, 2
    // for the third team, so a team's hedgehogs must be added before another team is.
    if ((GameFlags & gfSharedAmmo) != 0) {
        Hog.AmmoStoreIndex = static_cast<uint32_t>(ActiveTeam->Clan != nullptr ? ActiveTeam->Clan->ClanIndex : 0);
    } else if ((GameFlags & gfPerHogAmmo) != 0) {
        if (!CreateAmmoStoreFromScheme()) return;
        Hog.AmmoStoreIndex = AmmoStoreCount - 1;
    } else {
        Hog.AmmoStoreIndex = static_cast<uint32_t>(TeamsCount - 1);
    }
    Hog.Gear = Gear;
    Hog.Name = Arg;
    Hog.ResetHealthValue = Health;
    Hog.RevengeTarget = nullptr;
    Hog.FlyAwaySaid = false;
    ActiveTeam->CurHogIndex = ActiveTeam->HedgehogCount;
    ++ActiveTeam->HedgehogCount;
}

// No gear is created and no ammo store chosen, so HedgehogCoordsCommand does nothing for such a
// hedgehog.
void AddMissionHedgehogCommand(std::string& Arg) {
    if (!ConfigPhaseOpen || !CanAddHedgehog()) return;
    const std::string BotLevel = TakeWord(Arg);
    THedgehog& Hog = ActiveTeam->Hedgehogs[ActiveTeam->HedgehogCount];
    CurrentHedgehog = &Hog;
    Hog.BotLevel = static_cast<uint8_t>(TextToInt(BotLevel) & 0xFF);
    Hog.Team = ActiveTeam;
    const std::string HealthText = TakeWord(Arg);
    const int32_t Health = TextToInt(HealthText);
    if (!CheckHealth(Health)) return;
    Hog.Name = Arg;
    Hog.ResetHealthValue = Health;
    Hog.RevengeTarget = nullptr;
    ++ActiveTeam->HedgehogCount;
}

void HedgehogCoordsCommand(std::string& Arg) {
    if (!ConfigPhaseOpen || CurrentHedgehog == nullptr || CurrentHedgehog->Gear == nullptr) return;
    const std::string XText = TakeWord(Arg);
    CurrentHedgehog->Gear->X = zbFloatFromInt(TextToInt(XText));
    CurrentHedgehog->Gear->Y = zbFloatFromInt(TextToInt(Arg));
}

void CarryOutTeamGone(const std::string& Name) {
    const PTeam Named = FindTeamByName(Name);
    if (Named == nullptr) return;
    Named->LeavePending = true;
    // Goes over the whole list, so a team whose leave was still pending is carried out along with
    // the named one.
    for (int32_t i = 0; i < TeamsCount; ++i) {
        const PTeam Team = TeamSlots[i];
        if (!Team->HasGone && Team->LeavePending) {
            if (!GameOver) AddChatLine("\x07" + FillPlaceholders("* " + MsgTexts[sidTeamGone], Team->TeamName));
            if (ActiveTeamIsLocal()) PostIpcMessage("f" + Name);
            Team->HasGone = true;
            Team->GoneTurns = 0;
            Team->LeavePending = false;
            RefreshTeamHealth(Team);
        }
        // A return requested before the leave took effect follows right behind it, since
        // CarryOutTeamBack ignores a team that has not gone.
        if (Team->HasGone && Team->ReturnPending) ExecuteCommand("/teamback s" + Name, true);
    }
}

void CarryOutTeamBack(const std::string& Name) {
    const PTeam Team = FindTeamByName(Name);
    if (Team == nullptr || !Team->HasGone) return;
    AddChatLine("\x08" + FillPlaceholders("* " + MsgTexts[sidTeamBack], Team->TeamName));
    if (ActiveTeamIsLocal()) PostIpcMessage("g" + Name);
    Team->HasGone = false;
    RefreshTeamHealth(Team);
    // ReturnPending is read before it is cleared: only a requested return of a team owned by this
    // player hands the controls back here.
    if (Team->ReturnPending && Team->Owner == PlayerNickname) Team->RemoteDriven = false;
    Team->ReturnPending = false;
}

// The argument of "teamgone" and "teamback": a marker character, then the team name.
void TeamGoneCommand(std::string& Arg) {
    if (Arg.empty()) return;
    const char Marker = Arg[0];
    const std::string Name = Arg.substr(1);
    // The marker 's' carries the change out; another marker only notes the wish and may issue the
    // 's' form itself.
    if (Marker == 's') {
        CarryOutTeamGone(Name);
        return;
    }
    const PTeam Team = FindTeamByName(Name);
    if (Team == nullptr) return;
    Team->LeavePending = true;
    // The leave waits while a different remote team that has not gone is active. If the leaving
    // team is itself the active one, the command is issued at once, since a team that has left
    // cannot be waited for.
    const bool WaitForStream =
        ActiveTeam != nullptr && ActiveTeam->RemoteDriven && ActiveTeam->TeamName != Name && !ActiveTeam->HasGone;
    if (!WaitForStream) ExecuteCommand("/teamgone s" + Name, true);
}

void TeamBackCommand(std::string& Arg) {
    if (Arg.empty()) return;
    const char Marker = Arg[0];
    const std::string Name = Arg.substr(1);
    if (Marker == 's') {
        CarryOutTeamBack(Name);
        return;
    }
    const PTeam Team = FindTeamByName(Name);
    if (Team == nullptr) return;
    Team->ReturnPending = true;
    if (ActiveTeamIsLocal()) ExecuteCommand("/teamback s" + Name, true);
}

// "fort", "grave", "flag" and "owner" need a team to act on.
bool TeamLookCommandUsable(std::string_view Command) {
    if (ActiveTeam != nullptr) return true;
    ReportError("Incorrect use \"/" + std::string(Command) + "\"", true);
    return false;
}

void FortCommand(std::string& Arg) {
    if (TeamLookCommandUsable("fort")) ActiveTeam->Fort = StripQuotes(Arg);
}
void GraveCommand(std::string& Arg) {
    if (TeamLookCommandUsable("grave")) ActiveTeam->Grave = StripQuotes(Arg);
}
void FlagCommand(std::string& Arg) {
    if (TeamLookCommandUsable("flag")) ActiveTeam->Flag = StripQuotes(Arg);
}
void OwnerCommand(std::string& Arg) {
    if (TeamLookCommandUsable("owner")) ActiveTeam->Owner = Arg;
}

void HatCommand(std::string& Arg) {
    if (!ConfigPhaseOpen || ActiveTeam == nullptr || CurrentHedgehog == nullptr || CurrentHedgehog->IsKing) return;
    std::string Hat = Arg;
    // The 40 is "Reserved" with 8 letters plus a 32-character player id. Such a hat is kept only
    // if the id is that of the active team; otherwise it becomes NoHat. The crown is refused in
    // king games, where SetUpTeamsForGame hands it out.
    const bool Reserved =
        Hat.size() >= 40 && Hat.compare(0, 8, "Reserved") == 0 && Hat.compare(8, 32, ActiveTeam->PlayerId) != 0;
    if (Hat.empty() || ((GameFlags & gfKing) != 0 && Hat == "crown") || Reserved) Hat = "NoHat";
    CurrentHedgehog->Hat = Hat;
}

constexpr std::array<TCommandSpec, 12> TeamCommands = {{
    {"addhh", AddHedgehogCommand, false, false},
    {"addmisshh", AddMissionHedgehogCommand, false, false},
    {"addteam", AddTeamCommand, false, false},
    {"setmissteam", SetMissionTeamCommand, false, false},
    {"hhcoords", HedgehogCoordsCommand, false, false},
    {"teamgone", TeamGoneCommand, true, false},
    {"teamback", TeamBackCommand, true, false},
    {"fort", FortCommand, false, false},
    {"grave", GraveCommand, false, false},
    {"hat", HatCommand, false, false},
    {"flag", FlagCommand, false, false},
    {"owner", OwnerCommand, false, false},
}};

// Hidden gears are out of the gear list until RestoreHog inserts them again, so they are deleted
// here, while the hedgehogs pointing to them still exist.
void FreeHiddenGears(TTeam& Team) {
    for (THedgehog& Hog : Team.Hedgehogs) {
        delete Hog.HiddenGear;
        Hog.HiddenGear = nullptr;
    }
}

}  // namespace

bool ActiveTeamIsLocal() {
    return ActiveTeam == nullptr || !ActiveTeam->RemoteDriven;
}

std::string StripQuotes(std::string_view Name) {
    if (!Name.empty() && Name.front() == '"') Name.remove_prefix(1);
    // Checked for empty again because a lone quote is used up by the line above. At most one quote
    // goes from each end.
    if (!Name.empty() && Name.back() == '"') Name.remove_suffix(1);
    return std::string(Name);
}

void InitTeamsModule() {
    RegisterCommandTable(TeamCommands);
    ActiveTeam = LastActiveTeam = nullptr;
    CurrentHedgehog = nullptr;
    TeamsCount = ClansCount = 0;
    OwnTeamIndex = OwnAmmoStoreIndex = -1;
    GameOver = false;
    HighestTeamHealth = 0;
    TeamBarsShown = 0;
    NewClanTurn = true;
    SDStartClan = RoundStartClan = -1;
}

void FreeTeamsModule() {
    CurrentHedgehog = nullptr;
    for (auto& Team : OwnedTeams) FreeHiddenGears(*Team);
    OwnedTeams.clear();
    OwnedClans.clear();
    TeamSlots.fill(nullptr);
    ClanSlots.fill(nullptr);
    ClanSlotsByCreation.fill(nullptr);
    ActiveTeam = LastActiveTeam = nullptr;
    TeamsCount = ClansCount = 0;
    SDStartClan = RoundStartClan = -1;
    // The mission team outlives a game's teams; it goes with the program.
    if (OwnedMissionTeam != nullptr && MissionTeam != OwnedMissionTeam.get()) OwnedMissionTeam.reset();
}

uint32_t ClanColorOf(const TTeam* Team, uint32_t Fallback) {
    return Team != nullptr && Team->Clan != nullptr ? Team->Clan->Color : Fallback;
}

uint32_t ClanColorOf(const THedgehog* Hedgehog, uint32_t Fallback) {
    return Hedgehog != nullptr ? ClanColorOf(Hedgehog->Team, Fallback) : Fallback;
}

PTeam AddTeam(uint32_t Color) {
    if (CheckOrReport(TeamsCount < MaxTeams, "Too many teams", true)) return nullptr;
    OwnedTeams.push_back(std::make_unique<TTeam>());
    const PTeam Team = OwnedTeams.back().get();
    Team->PowerMeterStyle = 2;
    Team->CurHogIndex = 0;
    Team->Flag = "zanbor";
    for (THedgehog& Hog : Team->Hedgehogs) Hog.Team = Team;
    TeamSlots[TeamsCount++] = Team;
    ++TeamBarsShown;
    Team->Passive = false;

    PClan Clan = nullptr;
    for (int32_t i = ClansCount - 1; i >= 0 && Clan == nullptr; --i)
        if (ClanSlots[i]->Color == Color) Clan = ClanSlots[i];
    // No team had this colour yet. The new clan's index equals its slot, a match that InitWorld
    // keeps up when it shuffles.
    if (Clan == nullptr) {
        OwnedClans.push_back(std::make_unique<TClan>());
        Clan = OwnedClans.back().get();
        ClanSlots[ClansCount] = Clan;
        Clan->ClanIndex = ClansCount++;
        Clan->Color = Color;
        Clan->RoundEndTeamIndex = 0;
        Clan->Unharmed = true;
        Clan->HasLocalTeam = Clan->Eliminated = Clan->StatsRanked = false;
    }
    Team->Clan = Clan;
    Clan->Teams[Clan->TeamCount++] = Team;
    Clan->Passive = false;
    // Copied with each added team, so that the creation order is still there once InitWorld has
    // reordered ClanSlots.
    ClanSlotsByCreation = ClanSlots;
    ActiveTeam = Team;
    return Team;
}

PTeam CreateMissionTeam() {
    // A second call destroys the earlier mission team, so both pointers must move to the new one
    // right after.
    OwnedMissionTeam = std::make_unique<TTeam>();
    const PTeam Team = OwnedMissionTeam.get();
    Team->HedgehogCount = 0;
    ActiveTeam = MissionTeam = Team;
    return Team;
}

void SumClanHealth(PClan Clan) {
    if (Clan == nullptr) return;
    int32_t Sum = 0;
    for (uint32_t i = 0; i < Clan->TeamCount; ++i) Sum += Clan->Teams[i]->TotalHealth;
    Clan->TotalHealth = Sum;
}

void RefreshTeamHealth(PTeam Team) {
    if (Team == nullptr) return;
    int32_t Total = 0;
    for (const THedgehog& Hog : Team->Hedgehogs) {
        // A hidden hedgehog still counts through its hidden gear; otherwise hiding the last one
        // would bring the clan to zero and have it recorded as dead.
        if (Hog.Gear != nullptr)
            Total += Hog.Gear->Health;
        else if (Hog.HiddenGear != nullptr)
            Total += Hog.HiddenGear->Health;
    }
    Team->TotalHealth = Total;
    if (Total > HighestTeamHealth) {
        // Raised before the call below, which comes back into this function for the same team; the
        // total is then no longer higher, and the recursion stops. Only a still larger total of
        // another team starts a new round.
        HighestTeamHealth = Total;
        RefreshAllTeamHealth();
    }
    SumClanHealth(Team->Clan);
    AddTeamHealthSorter();
}

void RefreshAllTeamHealth() {
    for (int32_t i = 0; i < TeamsCount; ++i) RefreshTeamHealth(TeamSlots[i]);
}

void SetUpTeamsForGame() {
    for (int32_t t = 0; t < TeamsCount; ++t) {
        TTeam& Team = *TeamSlots[t];
        THedgehog& First = Team.Hedgehogs[0];
        if (!Team.RemoteDriven && First.BotLevel == 0) {
            // With a mission team set, only the team of the same name makes its clan local.
            // OwnTeamIndex is set either way, and the last team that fits wins.
            if (MissionTeam == nullptr || MissionTeam->TeamName == Team.TeamName) Team.Clan->HasLocalTeam = true;
            OwnTeamIndex = t;
            OwnAmmoStoreIndex = static_cast<int32_t>(First.AmmoStoreIndex);
        }
        int32_t Sum = 0;
        for (const THedgehog& Hog : Team.Hedgehogs)
            if (Hog.Gear != nullptr) Sum += Hog.Gear->Health;
        if (Sum > HighestTeamHealth) HighestTeamHealth = Sum;

        if ((GameFlags & gfKing) != 0 && First.Gear != nullptr) {
            Team.HasKing = true;
            First.IsKing = true;
            First.Hat = "crown";
            First.Effects[hePoisoned] = 0;
            int32_t& Health = First.Gear->Health;
            // The king gets three eighths of the team's health if that is more than he has. Four
            // hedgehogs with 100 each give 400 * 0.375 = 150, so he rises to 150 and Sum to 450. A
            // single hedgehog of 100 stays at 100.
            const int32_t KingHealth = zbFloatRound(zbFloatMul(zbFloatFromInt(Sum), zb_0_375));
            if (KingHealth > Health) {
                Sum += KingHealth - Health;
                Health = KingHealth;
                if (Sum > HighestTeamHealth) HighestTeamHealth = Sum;
            }
            if (Health < 0 || Health > MAX_HOG_HEALTH) Health = MAX_HOG_HEALTH;
            First.ResetHealthValue = Health;
        }
    }
    RefreshAllTeamHealth();
}

// Does nothing if no gear is hidden. The team total needs no refresh, because RefreshTeamHealth
// has counted the hidden gear all along.
void RestoreHog(THedgehog& Hedgehog) {
    const PGear Gear = Hedgehog.HiddenGear;
    if (Gear == nullptr) return;
    Hedgehog.Gear = Gear;
    Hedgehog.HiddenGear = nullptr;
    InsertGearByZ(Gear);
    Gear->State = (Gear->State & ~(gstInvisible | gstAttacking | gstHHDriven)) | gstAttacked;
    AddCollisionCircle(Gear);
    Gear->Awake = true;
    CallScriptHook1("onHogRestore", static_cast<int32_t>(Gear->Uid));
    AddTeamHealthSorter();
}

void MakeHedgehogCurrent(PHedgehog Hedgehog) {
    const PHedgehog Old = CurrentHedgehog;
    if (Old != nullptr && Old->CurAmmoType == amKnife) LoadHedgehogHat(Old, Old->Hat);
    const PGear OldGear = Old != nullptr ? Old->Gear : nullptr;
    const PGear NewGear = Hedgehog != nullptr ? Hedgehog->Gear : nullptr;
    // Circles are lifted before CurrentHedgehog changes and stamped again after it, so none
    // stamped under the old one is left standing under the new one. A negative CollisionIndex
    // means no circle, and the comparison with OldGear keeps one gear from being handled twice.
    const bool OldStamped = OldGear != nullptr && OldGear->CollisionIndex >= 0;
    const bool NewStamped = NewGear != nullptr && NewGear != OldGear && NewGear->CollisionIndex >= 0;
    if (OldStamped) RemoveCollisionCircle(OldGear);
    if (NewStamped) RemoveCollisionCircle(NewGear);
    CurrentHedgehog = Hedgehog;
    if (OldStamped) AddCollisionCircle(OldGear);
    if (NewStamped) AddCollisionCircle(NewGear);
}

void HandleGoneTeamTurn(PTeam Team) {
    if (Team == nullptr) return;
    // Three turns are skipped, taking GoneTurns from 0 to 3; on the fourth the hedgehogs get
    // lethal damage. A team that returns and leaves again starts from 0.
    if (Team->GoneTurns < 3) {
        ++Team->GoneTurns;
        for (THedgehog& Hog : Team->Hedgehogs)
            if (Hog.Gear != nullptr) Hog.Gear->State &= ~gstHHDriven;
        ExecuteCommand("/skip", true);
        return;
    }
    for (THedgehog& Hog : Team->Hedgehogs) {
        // Hidden hedgehogs come back first, because the damage below is set through Hog.Gear and
        // would miss them.
        if (Hog.HiddenGear != nullptr) RestoreHog(Hog);
        if (Hog.Gear == nullptr) continue;
        Hog.Effects[heInvulnerable] = 0;
        Hog.Gear->Damage = Hog.Gear->Health;
        Hog.Gear->State = (Hog.Gear->State & ~gstHHDriven) | gstHHGone;
    }
}

void MakeAllTeamsLocal() {
    for (int32_t i = 0; i < TeamsCount; ++i) TeamSlots[i]->RemoteDriven = false;
}

// A taken name gets " 2" or has its final number raised, and is then checked again: with "Red" and
// "Red 2" present, a third "Red" becomes "Red 2" and then "Red 3". "Team9" becomes "Team10".
void DeduplicateTeamName(PTeam Team) {
    for (int Round = 0; Round < MaxDeduplicationRounds && NameTakenByOther(Team); ++Round) {
        std::string& Name = Team->TeamName;
        size_t Digits = 0;
        while (Digits < Name.size() && Name[Name.size() - 1 - Digits] >= '0' && Name[Name.size() - 1 - Digits] <= '9')
            ++Digits;
        const std::string_view Stem = std::string_view(Name).substr(0, Name.size() - Digits);
        if (Digits == 0)
            Name = JoinWithinLimit(Name, " 2");
        else
            Name = JoinWithinLimit(Stem, IncrementDigits(std::string_view(Name).substr(Name.size() - Digits)));
    }
    CutShort(Team->TeamName);
}

void InitWorld() {
    // A random clan order comes from the game's generator, so every peer and replay agrees on it.
    const int32_t clans = std::clamp(ClansCount, 0, MaxClans);
    if ((GameFlags & gfRandomOrder) != 0 && clans > 0) {
        // A number is drawn in each round even if r is 0 and nothing is swapped, so the count of
        // draws depends on the clans alone: 9 for two clans. A peer that drew more or fewer would
        // be out of step from here on.
        for (int32_t i = 0; i < 4 * clans + 1; ++i) {
            const auto r = static_cast<size_t>(RandomBelow(static_cast<uint32_t>(clans)));
            if (r == 0 || !ClanSlots[0] || !ClanSlots[r]) continue;
            std::swap(ClanSlots[0], ClanSlots[r]);
            ClanSlots[r]->ClanIndex = static_cast<int32_t>(r);
            ClanSlots[0]->ClanIndex = 0;
        }
        if (ClanSlots[0]) ActiveTeam = ClanSlots[0]->Teams[0];
    }
}
