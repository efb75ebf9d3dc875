// Builds record files (demos and saved games) the way the front end's message stream looks:
// the run-mode message, configuration commands, teams and hedgehogs, then stamped moves, with
// the high-word "#" messages inserted where the game time passes a multiple of 65536.
//
// The readable description, one item per line ("#" starts a comment line, blank lines skip):
//   mode D                      run mode letter of the "T" message (D demo, S saved game, ...)
//   cmd seed 12345              a console command sent as an "e" message
//   team <id> <colour> <name>   "addteam"
//   hog <bot level> <health> <name>   "addhh"
//   move <tick> <letter>[ <text>]     a stamped message; the text follows the letter directly
//   movehex <tick> <hex bytes>        a stamped message given as hexadecimal bytes
//   raw <hex bytes>                   bytes written as they are (for damaged files)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zbtest {

class RecordWriter {
  public:
    // Starts with "T" + ModeLetter unless ModeLetter is 0.
    explicit RecordWriter(char ModeLetter = 'D');

    RecordWriter& Message(std::string_view Payload);  // one framed message (payload at most 254 bytes)
    RecordWriter& Command(std::string_view Cmd);      // "e" + Cmd
    RecordWriter& Team(std::string_view PlayerId, uint32_t Color, std::string_view Name);
    RecordWriter& Hedgehog(int BotLevel, int Health, std::string_view Name);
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

}  // namespace zbtest
