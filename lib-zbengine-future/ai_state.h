// The library's computer player: the planner object behind the public header's opaque AI
// pointer, its team and targets, the plan of timed actions and the tick-by-tick playback of that
// plan as engine console command text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zbengine_future.h"

namespace ai_state {

// Weapons and tools by the number the engine's "/setweap" carries and the ammo counts index.
// clang-format off
enum class AmmoType : uint8_t {
    Nothing, Grenade, ClusterBomb, Bazooka, Bee, Shotgun, PickHammer, Skip, Rope, Mine, DEagle, Dynamite,
    FirePunch, Whip, BaseballBat, Parachute, AirAttack, MineStrike, BlowTorch, Girder, Teleport, Switch, Mortar,
    Kamikaze, Cake, Seduction, Watermelon, HellishBomb, Napalm, Drill, Ballgun, RCPlane, LowGravity, ExtraDamage,
    Invulnerable, ExtraTime, LaserSight, Vampiric, SniperRifle, Jetpack, Molotov, Birdy, PortalGun, Piano, GasBomb,
    SineGun, Flamethrower, SMine, Hammer, Resurrector, DrillStrike, Snowball, Tardis, LandGun, IceGun, Knife, Rubber,
    AirMine, Creeper, Minigun, Sentry,
};
// clang-format on
inline constexpr int kAmmoTypeCount = ZBF_AMMO_TYPE_COUNT;
static_assert(int(AmmoType::Sentry) + 1 == kAmmoTypeCount);

enum class Direction : uint8_t { Left = 0, Right = 1 };

enum class ActionKind : uint8_t { Walk, Look, CheckPosition, StopAt, LongJump, HighJump, SelectWeapon, Aim, Fire };

// One planned move. Only the fields of its kind are meaningful:
// Walk, Look, LongJump: direction; HighJump: direction, word; CheckPosition: x, y, angle;
// StopAt: direction, x, y; SelectWeapon: ammo; Aim: angle; Fire: power, timer.
struct Action {
    ActionKind kind = ActionKind::Walk;
    Direction direction = Direction::Left;
    AmmoType ammo = AmmoType::Nothing;
    int32_t x = 0;
    int32_t y = 0;
    int32_t angle = 0;
    uint32_t power = 0;
    uint32_t timer = 0;
    uint64_t word = 0;

    static Action walk(Direction d);
    static Action look(Direction d);
    static Action check_position(int32_t x, int32_t y, int32_t angle);
    static Action stop_at(Direction d, int32_t x, int32_t y);
    static Action long_jump(Direction d);
    static Action high_jump(Direction d, uint64_t word);
    static Action select_weapon(AmmoType a);
    static Action aim(int32_t angle);
    static Action fire(uint32_t power, uint32_t timer);

    bool operator==(const Action&) const = default;
};

// A plan: actions run from the end of the list; the running one and how many calls it has seen.
struct Actions {
    std::vector<Action> actions;
    std::optional<Action> current_action;
    uint32_t action_ticks = 0;
};

struct Hedgehog {
    TGear gear{};
    uint32_t ammo[kAmmoTypeCount] = {};
};

struct Target {
    int32_t x = 0;
    int32_t y = 0;
    int32_t health = 0;  // > 0 an enemy with that many hit points; <= 0 own side with -health
    int32_t radius = 0;
    float scale = 0;
};

// The planner weighs at most this many targets (every hedgehog of a full game); targets added
// beyond it are ignored, so a runaway caller cannot make one decision take unbounded time.
inline constexpr std::size_t kMaxTargets = ZBF_MAX_TARGETS;

// Playback of one tick: the command text for the engine (empty when there is nothing to send),
// given the hedgehog's current record. Drops the plan when it ends, fires or finds the hedgehog
// elsewhere than planned.
std::string get_action(std::optional<Actions>& plan, const TGear& gear);

// The multi-line readable forms written by the planner's diagnostic lines.
std::string describe(const Action& a);
std::string describe(const Actions& plan);
// The command text as a quoted string with its control characters escaped.
std::string quoted(const std::string& text);

}  // namespace ai_state

// The record behind the public header's opaque AI pointer (hence global, like GameField).
struct AI {
    const GameField* game_field = nullptr;
    std::vector<ai_state::Target> targets;
    std::vector<ai_state::Hedgehog> team;  // only the first one is planned for
    std::optional<ai_state::Actions> planned;
};
