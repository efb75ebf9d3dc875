// The AI's view of the world.
#include "ai/world_view.h"

#include <atomic>

#include "world/teams.h"

namespace {

TAIWorld Frozen;
// Refilled by each unfrozen AIWorld() call, so a reference from an earlier call shows the new
// values too.
TAIWorld Live;
bool IsFrozen = false;
// Kept between decisions, so that a copy of the same size reuses its memory.
TCollisionArray LandCopy;
std::vector<TGear> GearCopies;
// Atomic because the game thread stores these while the think thread loads them.
std::atomic<uint32_t> PublishedTime{0};
std::atomic<int32_t> PublishedTurnLeft{0};

void TakeVariables(TAIWorld& W) {
    W.WindSpeed = WindSpeed;
    W.Gravity = Gravity;
    W.DamageFactor = DamageFactor;
    W.GravityDbl = GravityDbl;
    W.WaterLine = WaterLine;
    W.LeftX = LeftX;
    W.RightX = RightX;
    W.ClansCount = ClansCount;
    W.MineDudPercent = MineDudPercent;
    W.GameFlags = GameFlags;
    W.WorldEdge = WorldEdge;
    W.VampiricOn = VampiricOn;
    // With no hedgehog on turn, shots and artillery read as 0.
    W.CurrentShots = CurrentHedgehog != nullptr ? CurrentHedgehog->ShotsThisTurn : 0;
    W.CurrentArtillery = CurrentHedgehog != nullptr ? CurrentHedgehog->Effects[heArtillery] : 0;
    W.ThinkingHealth = ThinkingGear != nullptr ? ThinkingGear->Health : 0;
    W.NotedExplosion = NotedExplosion;
}

}  // namespace

const TAIWorld& AIWorld() {
    if (IsFrozen) return Frozen;
    TakeVariables(Live);
    Live.Land = &LandCollision;
    Live.Gears = nullptr;
    return Live;
}

const TCollisionArray& AILand() {
    return IsFrozen ? *Frozen.Land : LandCollision;
}

uint32_t AIGameTime() {
    return IsFrozen ? PublishedTime.load(std::memory_order_relaxed) : GameTime;
}

int32_t AITurnTimeLeft() {
    return IsFrozen ? PublishedTurnLeft.load(std::memory_order_relaxed) : TurnTimeLeft;
}

void FreezeAIWorld(bool WithLand) {
    TakeVariables(Frozen);
    // IsFrozen still tells the state before this call: the first freeze after a thaw copies the
    // land even when WithLand is false, as LandCopy may date from an earlier decision.
    if (WithLand || !IsFrozen) {
        // One block copy of the collision words; the buffer stays from the last decision.
        LandCopy.Width = LandCollision.Width;
        LandCopy.Height = LandCollision.Height;
        LandCopy.Cells.assign(LandCollision.Cells.begin(), LandCollision.Cells.end());
    }
    Frozen.Land = &LandCopy;
    // Clearing keeps the capacity, but a refresh invalidates pointers into the earlier records.
    GearCopies.clear();
    for (PGear g = GearListHead; g != nullptr; g = g->Next) GearCopies.push_back(*g);
    Frozen.Gears = &GearCopies;
    // Published before IsFrozen is set, so the frozen clock never starts with values from an
    // earlier decision.
    PublishAIClock();
    IsFrozen = true;
}

void ThawAIWorld() {
    IsFrozen = false;
}

bool AIWorldFrozen() {
    return IsFrozen;
}

void PublishAIClock() {
    // Two separate relaxed stores: a reader in between can pair the new time with the old turn
    // time left.
    PublishedTime.store(GameTime, std::memory_order_relaxed);
    PublishedTurnLeft.store(TurnTimeLeft, std::memory_order_relaxed);
}
