// Game start placement, crates, sudden death, gear lookup and the "skip" and "hogsay" commands.
#include "world/placement.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/cmd_settings.h"
#include "core/commands.h"
#include "core/effects.h"
#include "core/images.h"
#include "core/link.h"
#include "core/locale.h"
#include "core/log.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/sounds.h"
#include "core/utils.h"
#include "core/variables.h"
#include "core/zbfloat.h"
#include "terrain/land.h"
#include "terrain/land_gen.h"
#include "terrain/land_paint.h"
#include "terrain/land_sprites.h"
#include "terrain/theme.h"
#include "world/collisions.h"
#include "world/find_place.h"
#include "world/game_tick.h"
#include "world/gear_helpers.h"
#include "world/gears.h"
#include "world/land_collision.h"
#include "world/stats.h"
#include "world/teams.h"

// Builds the starting field of a round and handles crates, sudden death and speech during play.
// PlaceHedgehogsOnLand sets the phase flags, gives the hedgehogs their spots and then digs out the
// buried ones; PlaceStartingGears adds mines, barrels, air mines, fallers and snow. Most placing
// goes through FindPlace, which can leave the gear pointer null, so callers test it afterwards.
// Positions come from the shared random generator, so the number and order of draws must stay the
// same on every peer.
bool HogPlacementPhase = false, KingPlacementPhase = false;
bool SuddenDeathStarted = false, SuddenDeathLook = false;
std::string PendingSpeechText;
uint32_t PendingSpeechKind = 1;
int32_t SnowFieldLeftX = 0, SnowFieldRightX = 0;

namespace {

constexpr uint32_t White = 0xFFFFFFFF;
// Mines and barrels stop after this many failed placements in a row.
constexpr int32_t MaxFailsInARow = 4;
constexpr int32_t HoleRadius = 50;
constexpr int32_t AirMineTriesPerMine = 1000;
constexpr int32_t InvisibleFallerArea = 524288;

// Under strips, gear of hedgehog at start: the hedgehogs of every clan in creation order, teams in
// order, slots 0 to 7, that have a gear.
template <typename F>
void ForEachHogOfClan(TClan& Clan, F Fn) {
    // Fn gets each of the team's slots, also those without a gear, so a callback that needs the
    // gear must test Hog.Gear itself.
    for (uint32_t t = 0; t < Clan.TeamCount && t < MaxTeams; ++t)
        if (Clan.Teams[t] != nullptr)
            for (THedgehog& Hog : Clan.Teams[t]->Hedgehogs) Fn(Hog);
}

// Goes by team slot instead of clan, with the same rule for callbacks: the gear can be null.
template <typename F>
void ForEachTeamHog(F Fn) {
    for (int32_t t = 0; t < TeamsCount && t < MaxTeams; ++t)
        if (TeamSlots[t] != nullptr)
            for (THedgehog& Hog : TeamSlots[t]->Hedgehogs) Fn(Hog);
}

// An X of exactly zero counts as "not placed yet". A hedgehog that already has a position is left
// out here and keeps it.
bool TakesPart(const THedgehog& Hog) {
    return Hog.Gear != nullptr && zbFloatIsZero(Hog.Gear->X);
}

// The facing is the sign of dX, which is stored apart from the magnitude, so it holds even while
// the speed is zero.
void SetFacingLeft(PGear Gear, bool Left) {
    Gear->dX.IsNeg = Left;
}

// In the hedgehog phase the gear gets no position here, only the mark that it still needs one.
// Otherwise FindPlace searches between Left and Right and may null Hog.Gear, so callers check it
// before touching the gear again.
void PlaceOneHog(THedgehog& Hog, int32_t Left, int32_t Right) {
    if (HogPlacementPhase)
        Hog.NeedsPlacement = true;
    else
        FindPlace(Hog.Gear, false, Left, Right, true);
    if (KingPlacementPhase && Hog.IsKing) Hog.KingNeedsPlacement = true;
}

void PlaceByClanStrips() {
    // Integer division leaves the remainder unused at the right end: a width of 4096 for 3 clans
    // gives strips of 1365 and one spare pixel. The test for zero clans avoids dividing by zero.
    const int32_t Strip = ClansCount > 0 ? playWidth / ClansCount : playWidth;
    for (int32_t c = 0; c < ClansCount && c < MaxClans; ++c) {
        const PClan Clan = ClanSlotsByCreation[c];
        if (Clan == nullptr) continue;
        const int32_t Left = LeftX + c * Strip;
        const bool First = c == 0, Last = c == ClansCount - 1;
        ForEachHogOfClan(*Clan, [&](THedgehog& Hog) {
            if (!TakesPart(Hog)) return;
            PlaceOneHog(Hog, Left, Left + Strip);
            if (Hog.Gear == nullptr) return;
            Hog.Gear->Pos = RandomBelow(49);
            // The outer clans look inwards: the first faces right, the last left. Middle clans,
            // and all clans on a wrapping world, draw at random. The draw happens only in that
            // branch, so moving it out would shift the generator for everything placed later.
            if (WorldEdge != weWrap && (First || Last))
                SetFacingLeft(Hog.Gear, !First);
            else if (RandomBelow(2) == 1)
                SetFacingLeft(Hog.Gear, true);
        });
    }
}

// Draws the hedgehogs in random order, so no team gets first pick of the free spots. Each round
// removes one entry whether or not its placement worked, which is what ends the loop.
void PlaceAtRandom() {
    std::vector<PHedgehog> Left;
    ForEachTeamHog([&](THedgehog& Hog) {
        if (TakesPart(Hog)) Left.push_back(&Hog);
    });
    while (!Left.empty()) {
        const uint32_t i = RandomBelow(static_cast<uint32_t>(Left.size()));
        THedgehog& Hog = *Left[i];
        PlaceOneHog(Hog, LeftX, RightX);
        // Hedgehogs right of the middle face left and the others right, so they look towards the
        // centre.
        if (Hog.Gear != nullptr) SetFacingLeft(Hog.Gear, zbFloatRound(Hog.Gear->X) > LeftX + playWidth / 2);
        // Fills the gap with the last entry instead of shifting the rest; the order of the
        // remaining list doesn't matter because the next pick is random.
        Left[i] = Left.back();
        Left.pop_back();
    }
}

// Handles the hedgehogs marked with gsttmpFlag in two passes. All holes are carved before the
// first flower is set, because a hole of radius 50 made later could cut away a neighbour's flower.
void CarveHolesAndFlowers() {
    std::vector<PGear> Buried;
    ForEachTeamHog([&](THedgehog& Hog) {
        if (Hog.Gear != nullptr && (Hog.Gear->State & gsttmpFlag) != 0) Buried.push_back(Hog.Gear);
    });
    for (PGear Gear : Buried) {
        const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
        CarveExplosionHole(X, Y, HoleRadius);
        LogLine("Carved a hole for hog at coordinates (" + std::to_string(X) + "," + std::to_string(Y) + ")");
    }
    const int32_t W = SpritesData[sprTargetBee].Width, H = SpritesData[sprTargetBee].Height;
    for (PGear Gear : Buried) {
        const int32_t X = zbFloatRound(Gear->X), Y = zbFloatRound(Gear->Y);
        int32_t x = X - W / 2;
        // std::clamp would need the bounds in order; a play area narrower than the flower keeps
        // the low bound.
        if (LandBorderActive)
            x = std::max(std::min(x, RightX - W - 6), LeftX + 6);
        else
            x = std::max(std::min(x, RightX - W), LeftX);
        const int32_t y = std::max(TopY, Y - H / 2);
        // Without the image (a run that loads no graphics) the hedgehog still stands where the
        // flower would be.
        if (SpritesData[sprTargetBee].Surface != nullptr)
            TryPlaceOnLand(x, y, sprTargetBee, 0, true, false, true, false, false, false, 0x8000, White);
        // Stands the hedgehog on the flower: with Y 500, an image height of 64 and a radius of 10,
        // the flower's top is at 468 and the gear's centre at 458. The collision circle is stamped
        // only after this, so that it lies at the new height.
        Gear->Y = zbFloatFromInt(Y - H / 2 - Gear->Radius);
        AddCollisionCircle(Gear);
        Gear->State &= ~gsttmpFlag;
        LogLine("Placed flower for hog at coordinates (" + std::to_string(x) + "," + std::to_string(y) + ")");
    }
}

// Places up to Count gears of Kind anywhere on the land; stops after four failures in a row.
void PlaceFoundGears(TGearType Kind, uint32_t Count, bool Stamp) {
    int32_t Fails = 0;
    // A failed try also uses up one of Count, so fewer gears than asked for may appear even when
    // the loop runs to its end.
    for (uint32_t i = 0; i < Count && Fails < MaxFailsInARow; ++i) {
        PGear Gear = AddGear(0, 0, Kind, 0, zb_0, zb_0, 0);
        FindPlace(Gear, false, 0, LAND_WIDTH, false);
        if (Gear == nullptr) {
            ++Fails;
            continue;
        }
        Fails = 0;
        if (Stamp) AddCollisionCircle(Gear);
    }
}

bool AirMineTouchesLand(PGear Gear, int32_t x, int32_t y) {
    // The bound masks are tested before the array is read, since PlaceAirMines also draws points
    // outside the land. The edge tests below use the gear's own position, so its X and Y must be
    // set before the call.
    if ((x & LandXBoundMask) == 0 && (y & LandYBoundMask) == 0 && LandCollision[y][x] != 0) return true;
    return LandContactY(Gear, -1) != 0 || LandContactX(Gear, 1) != 0 || LandContactX(Gear, -1) != 0 ||
           LandContactY(Gear, 1) != 0;
}

bool AirMineNearHog(PGear Gear) {
    // AimAngle serves as a distance in pixels here, not as an angle.
    const uint32_t D = Gear->AimAngle;
    bool Near = false;
    ForEachTeamHog([&](THedgehog& Hog) {
        if (Near || Hog.Gear == nullptr) return;
        const zbFloat dx = zbFloatSub(Hog.Gear->X, Gear->X), dy = zbFloatSub(Hog.Gear->Y, Gear->Y);
        const uint64_t Manhattan = static_cast<uint64_t>(dx.IntPart) + dy.IntPart;
        // D is widened to 64 bits before squaring, as a distance of 65536 or more would overflow
        // 32 bits.
        if (Manhattan < D && zbFloatAdd(zbFloatSquare(dx), zbFloatSquare(dy)).IntPart < static_cast<uint64_t>(D) * D)
            Near = true;
    });
    return Near;
}

// One gear is moved from try to try until it fits, and a new one is added only while mines are
// still due. At the end a gear left without a spot is deleted; when the full number was reached,
// Gear is itself a placed mine and must stay.
void PlaceAirMines() {
    if (AirMinesNum == 0) return;
    PGear Gear = AddGear(0, 0, gtAirMine, 0, zb_0, zb_0, 0);
    uint32_t Placed = 0;
    // The tries are one common budget: 5 mines share 5000, and a mine that is hard to place may
    // use more than 1000 of them.
    const uint64_t Tries = static_cast<uint64_t>(AirMinesNum) * AirMineTriesPerMine;
    for (uint64_t t = 0; t < Tries && Placed < AirMinesNum; ++t) {
        int32_t x, y;
        // With a border or bouncing edges x stays within LeftX + 8 to RightX - 9; otherwise it may
        // lie up to 200 pixels outside on either side. For y only the border matters.
        if (LandBorderActive || WorldEdge == weBounce)
            x = LeftX + 8 + static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(RightX) - LeftX - 16));
        else
            x = LeftX - 200 + static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(RightX) - LeftX + 400));
        if (LandBorderActive)
            y = TopY + 8 + static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(LAND_HEIGHT) - TopY - 16));
        else
            y = TopY - 200 +
                static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(LAND_HEIGHT) - TopY + 400));
        Gear->X = zbFloatFromInt(WrapXAtWorldEdge(x, Gear->Radius));
        Gear->Y = zbFloatFromInt(y);
        if (AirMineTouchesLand(Gear, x, y) || AirMineNearHog(Gear)) continue;
        LogLine("Placed Air Mine @ (" + std::to_string(x) + "," + std::to_string(y) + ")");
        ++Placed;
        if (Placed < AirMinesNum) Gear = AddGear(0, 0, gtAirMine, 0, zb_0, zb_0, 0);
    }
    if (Placed < AirMinesNum) DeleteGear(Gear);
}

void PlaceInvisibleFallers() {
    // The number grows with the land: 4096 by 2048 gives 16 + 3 = 19 fallers, and even the
    // smallest land gets 3.
    const int64_t N = static_cast<int64_t>(LAND_WIDTH) * LAND_HEIGHT / InvisibleFallerArea + 3;
    for (int64_t i = 0; i < N; ++i) {
        const int32_t x = LeftX + static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(RightX) - LeftX));
        const int32_t y = TopY + static_cast<int32_t>(RandomBelowAtLeastOne(static_cast<int64_t>(LAND_HEIGHT) - TopY));
        // Keep each draw in its own statement. C++ leaves the evaluation order of call arguments
        // open, so drawing inside the AddGear call could give different results on different
        // builds.
        const zbFloat dX = zbFloatSub(zb_90, zbFloatMul(RandomFraction(), zb_360));
        const zbFloat dY = zbFloatSub(zb_90, zbFloatMul(RandomFraction(), zb_360));
        const PGear Faller = AddGear(x, y, gtGenericFaller, gstInvisible, dX, dY, 0xFFFFFFFF);
        Faller->Tag = 1;
    }
}

void PlaceSnow() {
    SnowFieldRightX = std::max(LAND_WIDTH, 4096) + 512;
    // The range is centred on the land: a width of 4096 gives -512 to 4608, a width of 2048 gives
    // -2560 to 4608. Both ends are set before the early return, so they are valid without snow
    // too.
    SnowFieldLeftX = LAND_WIDTH - SnowFieldRightX;
    if (LandBorderActive || !ThemeSnow || FlakeCount <= 0) return;
    // The shift applies to the whole product: a width of 4096 with a FlakeCount of 200 gives
    // 819200 / 2048 = 400 flakes.
    const uint32_t K = static_cast<uint32_t>(std::max(LAND_WIDTH, 4096)) * static_cast<uint32_t>(FlakeCount) >> 11;
    for (uint32_t i = 0; i < K; ++i) {
        const int32_t x = static_cast<int32_t>(RandomBelow(static_cast<uint32_t>(SnowFieldRightX - SnowFieldLeftX)));
        const int32_t y = static_cast<int32_t>(RandomBelow(750));
        // Flakes start between 1300 and 551 pixels above the lower end of the land.
        AddGear(SnowFieldLeftX + x, LAND_HEIGHT + y - 1300, gtFlake, 0, zb_0, zb_0, 0);
    }
}

PGear NewCrate(int32_t X, int32_t Y) {
    const PGear Crate = AddGear(X, Y, gtCase, 0, zb_0, zb_0, 0);
    if (TurnStatCount > -1) SetCameraTarget(Crate);
    CaseFreq = 0;
    return Crate;
}

void CrateCaption(TEventId Event) {
    if (TurnStatCount > -1) AddCaption(RandomEventText(Event), White, capgrpAmmoinfo);
}

// Must come last when a crate is set up, because FindPlace may null the pointer and no field could
// be written then. Only the local copy is nulled, so callers have to use the returned pointer.
PGear PlaceCrateIfUnplaced(PGear Crate, int32_t X, int32_t Y) {
    if (X == 0 && Y == 0) FindPlace(Crate, true, 0, LAND_WIDTH, false);
    return Crate;
}

void SkipCommand(std::string&) {
    // Only a skip made here is sent on; one that came from a peer is not sent back.
    if (!CommandFromRemote) PostIpcMessage(",");
    StatRecordSkip();
    SkipRequested = true;
    CallScriptHook("onSkipTurn");
}

// The speaker of a bubble of team T: hedgehog N (1..8) of those on the field and not waiting for
// placement, or with N = 0 the current hedgehog when it is of that team, else the first one.
PHedgehog Speaker(TTeam& Team, uint32_t N) {
    if (N == 0 && CurrentHedgehog != nullptr && CurrentHedgehog->Team == &Team && !CurrentHedgehog->NeedsPlacement)
        return CurrentHedgehog;
    const uint32_t Wanted = N == 0 ? 1 : N;
    uint32_t Seen = 0;
    // Counts only hedgehogs that qualify: with slots 0, 2 and 5 on the field, N = 2 gives slot 2
    // and N = 4 gives null.
    for (THedgehog& Hog : Team.Hedgehogs)
        if (Hog.Gear != nullptr && !Hog.NeedsPlacement && ++Seen == Wanted) return &Hog;
    return nullptr;
}

// The first byte picks the form. Below 4 it is the bubble kind, followed by a team byte, an
// optional digit 1 to 8 and the text, and the bubble appears at once: bytes 1, 0, then "2hi" make
// the second hedgehog of team 0 say "hi". From 4 on, the rest is text kept for later, with kind K
// - 3, so 4 is stored as 1.
void HogSayCommand(std::string& S) {
    if (S.empty()) return;
    const uint8_t K = static_cast<uint8_t>(S[0]);
    std::string Text;
    uint32_t T = 0, N = 0;
    if (K < 4) {
        // A kind byte alone names no team: it reads as team 0, with the empty text.
        T = S.size() > 1 ? static_cast<uint8_t>(S[1]) : 0;
        if (S.size() > 2 && S[2] >= '1' && S[2] <= '8') N = static_cast<uint32_t>(S[2] - '0');
        const size_t From = N != 0 ? 3 : 2;
        // substr throws when the start lies beyond the end, so a short command has to be caught by
        // the size test.
        Text = S.size() > From ? S.substr(From) : std::string();
    } else {
        Text = S.substr(1);
    }
    if (Text.empty()) Text = "...";
    if (K >= 4) {
        PendingSpeechKind = K - 3u;
        PendingSpeechText = Text;
        return;
    }
    if (T >= static_cast<uint32_t>(MaxTeams) || TeamSlots[T] == nullptr) return;
    const PHedgehog Who = Speaker(*TeamSlots[T], N);
    if (Who == nullptr) return;
    // The bubble may fail to be created; the chat line below is written all the same.
    if (const PVisualGear Bubble = AddVisualGear(0, 0, vgtSpeechBubble); Bubble != nullptr) {
        Bubble->Hedgehog = Who;
        Bubble->Text = Text;
        Bubble->FrameTicks = K;
    }
    AddChatLine(std::string(1, '\t') + FillPlaceholders(MsgTexts[sidChatHog], Who->Name, Text));
}

}  // namespace

uint32_t RandomBelowAtLeastOne(int64_t Bound) {
    // The bound is 64 bits wide so that callers can subtract coordinates without overflow; values
    // too large for the generator are cut to UINT32_MAX.
    return RandomBelow(Bound < 1 ? 1u : static_cast<uint32_t>(std::min<int64_t>(Bound, UINT32_MAX)));
}

void InitGameFlowModule() {
    RegisterCommand("skip", SkipCommand, false);
    RegisterCommand("hogsay", HogSayCommand, true);
    HogPlacementPhase = false;
    KingPlacementPhase = false;
    SuddenDeathStarted = false;
    SuddenDeathLook = false;
    PendingSpeechText.clear();
    PendingSpeechKind = 1;
    ResetGameTickState();
}

void PlaceHedgehogsOnLand() {
    // The phase flags have to be set before any placing, since PlaceOneHog reads them. With both
    // game flags set, only the hedgehog phase starts.
    if ((GameFlags & gfPlaceHog) != 0)
        HogPlacementPhase = true;
    else if ((GameFlags & gfKing) != 0)
        KingPlacementPhase = true;
    const bool Divided = (GameFlags & gfDivideTeams) != 0;
    // Strips are used for forts or exactly two clans. Other divided games place at random first,
    // and ShuffleClanHogs then sorts the clans from left to right, after the flowers have moved
    // their hedgehogs to the final spots.
    const bool ByClanStrips = Divided && (MapGen == mgForts || ClansCount == 2);
    if (ByClanStrips)
        PlaceByClanStrips();
    else
        PlaceAtRandom();
    CarveHolesAndFlowers();
    if (Divided && !ByClanStrips) ShuffleClanHogs();
}

// Lists the gears clan by clan, mixed within each clan, then sorts the positions by X while the
// list order stays. With clan A at 900 and 100 and clan B at 500, A ends up at 100 and 500 and B
// at 900. Positions are only exchanged, so no new spot has to be found.
void ShuffleClanHogs() {
    std::vector<PGear> All;
    for (int32_t c = 0; c < ClansCount && c < MaxClans; ++c) {
        const PClan Clan = ClanSlotsByCreation[c];
        if (Clan == nullptr) continue;
        std::vector<PGear> Own;
        ForEachHogOfClan(*Clan, [&](THedgehog& Hog) {
            if (Hog.Gear != nullptr) Own.push_back(Hog.Gear);
        });
        const uint32_t n = static_cast<uint32_t>(Own.size());
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = RandomBelow(n);
            const uint32_t b = RandomBelow(n);
            std::swap(Own[a], Own[b]);
        }
        All.insert(All.end(), Own.begin(), Own.end());
    }
    // Also protects the next line, where an empty list would make size() - 1 wrap to a huge index.
    if (All.size() < 2) return;
    size_t Last = All.size() - 1;
    for (;;) {
        size_t Swapped = 0;
        for (size_t i = 1; i <= Last; ++i)
            if (zbFloatRound(All[i - 1]->X) > zbFloatRound(All[i]->X)) {
                std::swap(All[i - 1]->X, All[i]->X);
                std::swap(All[i - 1]->Y, All[i]->Y);
                Swapped = i;
            }
        if (Swapped == 0) break;
        // Everything from the last swap onwards is already in order, so the next pass can stop
        // there. Equal X values are not swapped, which guarantees an end.
        Last = Swapped;
    }
}

void PlaceStartingGears() {
    AddGear(0, 0, gtATStartGame, 0, zb_0, zb_0, 2000);
    PlaceFoundGears(gtMine, MinesNum, false);
    // Barrels are stamped into the collision map and come before the air mines, whose edge tests
    // therefore keep clear of them.
    PlaceFoundGears(gtExplosives, Explosives, true);
    PlaceAirMines();
    if ((GameFlags & gfLowGravity) != 0) {
        Gravity = GravityBase;
        GravityDbl = 0.00025;
        LowGravityOn = true;
    }
    if ((GameFlags & gfVampiric) != 0) VampiricOn = true;
    if ((GameFlags & gfInvulnerable) != 0)
        for (int32_t c = 0; c < ClansCount && c < MaxClans; ++c)
            if (ClanSlots[c] != nullptr)
                ForEachHogOfClan(*ClanSlots[c], [](THedgehog& Hog) { Hog.Effects[heInvulnerable] = 1; });
    if ((GameFlags & gfLaserSight) != 0) LaserSightOn = true;
    PlaceInvisibleFallers();
    PlaceSnow();
}

void PickRandomHogIdleFrames() {
    for (int32_t c = 0; c < ClansCount && c < MaxClans; ++c)
        if (ClanSlotsByCreation[c] != nullptr)
            ForEachHogOfClan(*ClanSlotsByCreation[c], [](THedgehog& Hog) {
                // Draws only for hedgehogs with a gear, and replaces the Pos that
                // PlaceByClanStrips may have set.
                if (Hog.Gear != nullptr) Hog.Gear->Pos = RandomBelow(19);
            });
}

PGear SpawnCrateAt(int32_t X, int32_t Y, int32_t CrateType, uint32_t Content, uint32_t Amount) {
    PGear Crate = NewCrate(X, Y);
    // For anything but health, Content becomes an ammo type, so it is limited to 59. Health is
    // limited further down to INT32_MAX, as a larger value would turn negative in the signed
    // field.
    if (CrateType != 0 && Content > 59) Content = 59;
    Crate->ThrowPower = Amount;
    switch (CrateType) {
        case 0:
            Crate->Pos = CrateHealth;
            Crate->ShowHealth = true;
            Crate->Radius = 14;
            Crate->Health = static_cast<int32_t>(std::min<uint32_t>(Content, INT32_MAX));
            CrateCaption(eidNewHealthPack);
            break;
        case 1:
            Crate->Pos = CrateAmmo;
            Crate->AmmoType = static_cast<TAmmoType>(Content);
            CrateCaption(eidNewAmmoPack);
            break;
        case 2:
            Crate->Pos = CrateUtility;
            Crate->AmmoType = static_cast<TAmmoType>(Content);
            CrateCaption(eidNewUtilityPack);
            break;
        default:
            break;
    }
    return PlaceCrateIfUnplaced(Crate, X, Y);
}

PGear SpawnDecoyCrateAt(int32_t X, int32_t Y, int32_t CrateType, bool Explode, bool Poison) {
    PGear Crate = NewCrate(X, Y);
    // The class bits don't overlap, so adding the kind below works like an OR: an exploding health
    // decoy gets 8 + 16 + 2 = 26. The captions are those of real crates.
    Crate->Pos = CrateDecoy | (Explode ? CrateExplodes : 0u) | (Poison ? CratePoisons : 0u);
    switch (CrateType) {
        case 0:
            Crate->Pos += CrateHealth;
            Crate->ShowHealth = true;
            Crate->AuxValue = 2;
            Crate->Radius = 14;
            CrateCaption(eidNewHealthPack);
            break;
        case 1:
            Crate->Pos += CrateAmmo;
            CrateCaption(eidNewAmmoPack);
            break;
        case 2:
            Crate->Pos += CrateUtility;
            CrateCaption(eidNewUtilityPack);
            break;
        default:
            break;
    }
    return PlaceCrateIfUnplaced(Crate, X, Y);
}

void BeginSuddenDeath() {
    if (SuddenDeathStarted) return;
    // Set before the script hook runs, so a script that starts sudden death again from there
    // returns at once.
    SuddenDeathStarted = true;
    SuddenDeathAmmoRules = true;
    // Without a health decrease the sky, clouds and flakes stay as they are, but the caption,
    // hook, sound and music change still happen.
    if (HealthDecrease != 0) {
        SuddenDeathLook = true;
        FadeEffectKind = 5;
        FadeEffectLevel = 1000;
        FadeEffectRate = 1;
        AddSuddenDeathClouds();
        AddSuddenDeathFlakes();
        // Multiplies tint and clear colour as fractions of 255: a tint of 51 on a clear colour of
        // 255 gives 0.2.
        SetSkyColor(SDTint.r / 255.0 * ClearColorRed / 255.0, SDTint.g / 255.0 * ClearColorGreen / 255.0,
                    SDTint.b / 255.0 * ClearColorBlue / 255.0);
    }
    AddCaption(MsgTexts[sidSuddenDeath], White, capgrpGameState);
    CallScriptHook("onSuddenDeath");
    PlaySfx(sndSuddenDeath);
    FreeThemeMusic();
    // The old music is already released here, so a theme without sudden death music goes on in
    // silence.
    if (!ThemeSDMusic.empty()) StartThemeMusic();
}

PGear LookUpGearByUid(uint32_t Uid) {
    if (Uid == 0) return nullptr;
    // Repeated lookups of the same gear skip the list walk. The remembered pointer is read before
    // anything else, so it must be null or point to a live gear whenever this runs.
    if (LastGearByUid != nullptr && LastGearByUid->Uid == Uid) return LastGearByUid;
    for (PGear Gear = GearListHead; Gear != nullptr; Gear = Gear->Next)
        if (Gear->Uid == Uid) {
            LastGearByUid = Gear;
            return Gear;
        }
    return nullptr;
}
