// The planner object of the C interface and the playback of its plan as console commands.
#include "ai_state.h"

#include <cstdio>
#include <cstring>

#include "ai_search.h"
#include "fpnum/fpnum.h"
#include "shortstring.h"

namespace ai_state {

// clang-format off
Action Action::walk(Direction d) { return {.kind = ActionKind::Walk, .direction = d}; }
Action Action::look(Direction d) { return {.kind = ActionKind::Look, .direction = d}; }
// An angle of 0 means that playback checks only the position, which suits the waypoints along the
// path, where the aim does not matter yet.
Action Action::check_position(int32_t x, int32_t y, int32_t angle) {
    return {.kind = ActionKind::CheckPosition, .x = x, .y = y, .angle = angle};
}
Action Action::stop_at(Direction d, int32_t x, int32_t y) {
    return {.kind = ActionKind::StopAt, .direction = d, .x = x, .y = y};
}
Action Action::long_jump(Direction d) { return {.kind = ActionKind::LongJump, .direction = d}; }
Action Action::high_jump(Direction d, uint64_t word) {
    return {.kind = ActionKind::HighJump, .direction = d, .word = word};
}
Action Action::select_weapon(AmmoType ammo) { return {.kind = ActionKind::SelectWeapon, .ammo = ammo}; }
Action Action::aim(int32_t angle) { return {.kind = ActionKind::Aim, .angle = angle}; }
Action Action::fire(uint32_t power, uint32_t timer) { return {.kind = ActionKind::Fire, .power = power, .timer = timer}; }
// clang-format on

namespace {

// A long jump keeps its action for at least this many calls so the flight can finish.
constexpr uint32_t kLongJumpTicks = 1000;

// Starts holding the key. It stays held until the matching command from release is sent, so a walk
// lasts over many calls.
const char* press(Direction d) {
    return d == Direction::Left ? "/+left" : "/+right";
}
const char* release(Direction d) {
    return d == Direction::Left ? "/-left" : "/-right";
}
const char* direction_name(Direction d) {
    return d == Direction::Left ? "Left" : "Right";
}

// Reads only the sign of dx, so a standing gear whose dx has magnitude zero still has a facing.
bool faces_left(const TGear& g) {
    return g.dx.sign != 0;
}
int32_t gear_x(const TGear& g) {
    return fpnum::FPNum(g.x).round_i32();
}
int32_t gear_y(const TGear& g) {
    return fpnum::FPNum(g.y).round_i32();
}

// The text is escaped first, so a result that holds line breaks or control bytes still takes one
// line of the log.
void report_result(const std::string& text) {
    std::fprintf(stderr, "[lib-zbengine-future/ai_state.cpp:198:13] result = %s\n", quoted(text).c_str());
}

// The next lines of a multi-line form, indented one level deeper.
std::string indent(const std::string& block) {
    // Only text after a line break is shifted, since the caller has already placed the first line.
    std::string out;
    for (char c : block) {
        out += c;
        if (c == '\n') out += "    ";
    }
    return out;
}

// Puts each field on its own line with a trailing comma. tuple("Aim", {"512"}) gives "Aim(", then
// "    512,", then ")". A field that is itself a tuple is shifted by indent and so nests properly.
std::string tuple(const char* name, std::initializer_list<std::string> fields) {
    std::string s = std::string(name) + "(\n";
    for (const std::string& f : fields) s += "    " + indent(f) + ",\n";
    return s + ")";
}

}  // namespace

std::string describe(const Action& a) {
    using std::to_string;
    switch (a.kind) {
        case ActionKind::Walk:
            return tuple("Walk", {direction_name(a.direction)});
        case ActionKind::Look:
            return tuple("Look", {direction_name(a.direction)});
        case ActionKind::CheckPosition:
            return tuple("CheckPosition", {to_string(a.x), to_string(a.y), to_string(a.angle)});
        case ActionKind::StopAt:
            return tuple("StopAt", {direction_name(a.direction), to_string(a.x), to_string(a.y)});
        case ActionKind::LongJump:
            return tuple("LongJump", {direction_name(a.direction)});
        case ActionKind::HighJump:
            return tuple("HighJump", {direction_name(a.direction), to_string(a.word)});
        case ActionKind::SelectWeapon:
            return tuple("SelectWeapon", {to_string(int(a.ammo))});
        case ActionKind::Aim:
            return tuple("Aim", {to_string(a.angle)});
        case ActionKind::Fire:
            return tuple("Fire", {to_string(a.power), to_string(a.timer)});
    }
    // Reached only when the kind matches none of the cases above.
    return "?";
}

std::string describe(const Actions& plan) {
    std::string s = "Actions {\n    actions: [\n";
    // Printed in stored order, which is the reverse of playback, because get_action takes from the
    // back. The shot therefore comes first in the text.
    for (const Action& a : plan.actions) s += "        " + indent(indent(describe(a))) + ",\n";
    s += "    ],\n    current_action: ";
    s += plan.current_action ? indent(tuple("Some", {describe(*plan.current_action)})) : std::string("None");
    s += ",\n    action_ticks: " + std::to_string(plan.action_ticks) + ",\n}";
    return s;
}

std::string quoted(const std::string& text) {
    std::string s = "\"";
    // Unsigned, so that bytes from 0x80 up are not negative, do not pass the test for control
    // bytes below and are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '\n':
                s += "\\n";
                break;
            case '\r':
                s += "\\r";
                break;
            case '\t':
                s += "\\t";
                break;
            case '"':
                s += "\\\"";
                break;
            case '\\':
                s += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", unsigned(c));
                    s += buf;
                } else {
                    s += char(c);
                }
        }
    }
    return s + "\"";
}

// Plays one step of the plan per call and returns the console command to send, or an empty string
// when there is nothing to send. An action stays current over as many calls as it needs. Since
// ticks are counted in calls, the caller must call this once per game tick for the durations to
// hold.
std::string get_action(std::optional<Actions>& plan, const TGear& gear) {
    if (!plan) return {};
    Actions& p = *plan;
    if (p.current_action) {
        ++p.action_ticks;
    } else {
        if (p.actions.empty()) {
            // This destroys what p refers to, so the function has to return without touching p
            // again.
            plan.reset();
            return {};
        }
        // The plan is built from the shot backwards, so the last element is the next action to
        // perform.
        p.current_action = p.actions.back();
        p.actions.pop_back();
        p.action_ticks = 0;
    }

    const Action a = *p.current_action;
    const uint32_t t = p.action_ticks;
    std::string text;
    bool done = false;
    bool drop_plan = false;
    switch (a.kind) {
        case ActionKind::Walk:
            // Done at once but with the key still held. The StopAt that follows in the plan
            // releases it.
            text = press(a.direction);
            done = true;
            break;
        case ActionKind::Look:
            // Presses on each call until the gear has turned. If it already faces the right way,
            // only the release is sent.
            if (faces_left(gear) != (a.direction == Direction::Left)) {
                text = press(a.direction);
            } else {
                text = release(a.direction);
                done = true;
            }
            break;
        case ActionKind::StopAt: {
            const int32_t gx = gear_x(gear);
            // Passing the column counts as arriving. Walking left to x = 100, a gear at 103 is
            // still short, while 100 and 99 are not.
            const bool short_of_x = a.direction == Direction::Left ? a.x < gx : gx < a.x;
            // y grows downward, so a gear with a smaller y is still above the goal. After a fall
            // the key is released only once the gear is down at that row.
            if (!short_of_x && !(gear_y(gear) < a.y)) {
                text = release(a.direction);
                done = true;
            }
            break;
        }
        case ActionKind::LongJump:
            if (t == 0) {
                text = "/ljump";
            } else if (t >= kLongJumpTicks && (gear.state & 0x4) == 0) {
                done = true;
            }
            break;
        case ActionKind::HighJump:
            text = "/hjump";
            done = true;
            break;
        case ActionKind::SelectWeapon:
            text = "/setweap ";
            // The weapon number is sent as one raw byte, not as digits.
            text += char(uint8_t(a.ammo));
            done = true;
            break;
        case ActionKind::Aim:
            // Tested before the key press, so an angle that already fits never starts a movement.
            // Both keys are released because the action does not remember which one it pressed.
            if (gear.angle == a.angle) {
                text = "/-up\n/-down";
                done = true;
            } else if (t == 0) {
                text = a.angle >= gear.angle ? "/+down" : "/+up";
            }
            break;
        case ActionKind::Fire:
            // The first call always presses, so a zero power still releases on the next call.
            if (t == 0) {
                // Whole seconds, rounded down: 3500 gives "/timer 3". A timer of 0, as for the
                // bazooka, sends no timer command.
                if (a.timer != 0) text = "/timer " + std::to_string(a.timer / 1000) + "\n";
                text += "/+attack";
            } else if (t >= a.power) {
                text = "/-attack";
                done = true;
                drop_plan = true;
            }
            break;
        case ActionKind::CheckPosition: {
            const int32_t gx = gear_x(gear);
            const int32_t gy = gear_y(gear);
            // Brings the gear's angle to the plan's convention, negative to the left: 300 becomes
            // -300 when facing left. Negating as unsigned avoids signed overflow.
            const int32_t ga = faces_left(gear) ? int32_t(0u - uint32_t(gear.angle)) : gear.angle;
            std::printf("expect (%d, %d) %d,  gear (%d, %d) %d\n", a.x, a.y, a.angle, gx, gy, ga);
            std::fflush(stdout);
            done = true;
            // The position must match to the pixel. Any deviation abandons the whole plan, since
            // the remaining actions assume this exact place.
            drop_plan = gx != a.x || gy != a.y || (a.angle != 0 && a.angle != ga);
            break;
        }
    }

    // Tested before done, because resetting the plan also destroys the current action that the
    // other branch would clear.
    if (drop_plan) {
        plan.reset();
    } else if (done) {
        p.current_action.reset();
    }
    if (!text.empty()) report_result(text);
    return text;
}

}  // namespace ai_state

extern "C" {

// Only the pointer is kept, so the field must outlive the planner, which reads its collision land
// on each search. The caller releases the object with dispose_ai.
AI* create_ai(const GameField* field) {
    AI* ai = new AI;
    ai->game_field = field;
    return ai;
}

void dispose_ai(AI* ai) {
    delete ai;
}

// Also gives the memory back. The targets and a plan already made stay as they are.
void ai_clear_team(AI* ai) {
    ai->team.clear();
    ai->team.shrink_to_fit();
}

// Both arguments are copied, so the caller's memory may change afterwards; ammo must hold as many
// entries as the hedgehog's own array. The order of the calls matters, as the search plans only
// for the first hedgehog added.
void ai_add_team_hedgehog(AI* ai, const TGear* gear, const uint32_t* ammo) {
    ai_state::Hedgehog h;
    // The trailing padding word is not part of the hedgehog's state.
    std::memcpy(&h.gear, gear, sizeof(TGear) - 4);
    std::memcpy(h.ammo, ammo, sizeof h.ammo);
    ai->team.push_back(h);
}

void ai_add_target(AI* ai, int32_t x, int32_t y, int32_t health, int32_t radius, float scale) {
    // Targets beyond the limit are dropped silently.
    if (ai->targets.size() >= ai_state::kMaxTargets) return;
    ai->targets.push_back(ai_state::Target{x, y, health, radius, scale});
}

void ai_clear_targets(AI* ai) {
    ai->targets.clear();
}

// Runs the whole search before returning. The old plan is discarded first, so without a team or a
// worthwhile shot there is no plan afterwards. Team and targets must be added before this call.
void ai_think(AI* ai) {
    ai_search::plan(*ai);
}

bool ai_have_plan(const AI* ai) {
    return ai->planned.has_value();
}

// Each call advances the plan, so it cannot be used just to look at the next command.
void ai_get_action(AI* ai, const TGear* gear, ShortString* out) {
    *out = shortstring::to_c_out(ai_state::get_action(ai->planned, *gear));
}

}  // extern "C"
