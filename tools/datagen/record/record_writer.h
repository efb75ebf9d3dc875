// Builds record files (demos and saved games) the way the front end's message stream looks:
// the run-mode message, configuration commands, teams and hedgehogs, then stamped moves, with
// the high-word "#" messages inserted where the game time passes a multiple of 65536.
//
// The readable description, one item per line ("#" starts a comment line, blank lines skip):
//   mode D                      run mode letter of the "T" message (D demo, S saved game, ...)
//   cmd seed 12345              a console command sent as an "e" message
//   team <id> <colour> <name>   "addteam"
//   hog <bot level> <health> <name>   "addhh"
//   scheme                      the default ammo scheme and "ammstore"
//   scheme <loadout> <probability> <delay> <reinforcement>   that scheme and "ammstore"
//   fullteam <id> <colour> <hogs> <health> <name>   a scheme, the team and its hogs
//   move <tick> <letter>[ <text>]     a stamped message; the text follows the letter directly
//   movehex <tick> <hex bytes>        a stamped message given as hexadecimal bytes
//   raw <hex bytes>                   bytes written as they are (for damaged files)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zbrecord {

// An ammo scheme as the front end describes it: four strings of one character per ammo kind
// (every kind but the empty one), in the kinds' order.
struct AmmoScheme {
    std::string Loadout, Probability, Delay, Reinforcement;

    static constexpr size_t Length = 59;
    // A playable arsenal: unlimited grenades, bazookas, ropes and skips, one or two of the rest,
    // everything in crates, nothing delayed.
    static AmmoScheme Default();
    // Every string "0": nothing but the empty weapon.
    static AmmoScheme Empty();
};

// The commands that describe a scheme and commit it as one ammo store ("ammloadt", "ammprob",
// "ammdelay", "ammreinf", "ammstore").
std::vector<std::string> SchemeCommands(const AmmoScheme& Scheme = AmmoScheme::Default());
// The commands of a team with its own store: the scheme, "addteam", then Hogs × "addhh" named
// Name + " 1", Name + " 2", ... Front ends send every team this way.
std::vector<std::string> TeamCommands(std::string_view PlayerId, uint32_t Color, std::string_view Name, int Hogs,
                                      int Health = 100, int BotLevel = 0,
                                      const AmmoScheme& Scheme = AmmoScheme::Default());

class RecordWriter {
  public:
    // Starts with "T" + ModeLetter unless ModeLetter is 0.
    explicit RecordWriter(char ModeLetter = 'D');

    RecordWriter& Message(std::string_view Payload);  // one framed message (payload at most 254 bytes)
    RecordWriter& Command(std::string_view Cmd);      // "e" + Cmd
    RecordWriter& Team(std::string_view PlayerId, uint32_t Color, std::string_view Name);
    RecordWriter& Hedgehog(int BotLevel, int Health, std::string_view Name);
    RecordWriter& Scheme(const AmmoScheme& Scheme = AmmoScheme::Default());
    // Every command of TeamCommands.
    RecordWriter& FullTeam(std::string_view PlayerId, uint32_t Color, std::string_view Name, int Hogs,
                           int Health = 100);
    // A stamped message at Tick; earlier ticks than the last move are allowed (to build bad files).
    RecordWriter& Move(uint32_t Tick, std::string_view Payload);
    RecordWriter& Raw(std::string_view Bytes);

    const std::string& Bytes() const { return Bytes_; }
    bool WriteTo(const std::string& Path) const;

    // Builds a writer from the readable description; false with Error set on a bad line.
    static bool FromDescription(std::string_view Text, RecordWriter& Out, std::string& Error);

  private:
    std::string Bytes_;
    uint32_t HighWord_ = 0;
};

// The payload bytes of a hexadecimal text such as "77 07" or "7707"; false on a bad digit.
bool HexToBytes(std::string_view Hex, std::string& Out);

}  // namespace zbrecord
