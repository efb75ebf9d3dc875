// Record files of whole games for replay tests. A replayed turn change is checked against the
// turn checksum the playing engine sent, so a record that runs past a turn change must carry
// those checksums: the game is first played here as a local game over the link (in real time),
// and the engine's stamped messages are kept with their full ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "process.h"
#include "record_writer.h"

namespace zbtest {

struct StampedMove {
    uint32_t Tick;
    std::string Payload;  // without the stamp
};

struct PlayedGame {
    bool Ok = false;                 // the game ran past UntilTick and ended cleanly
    std::vector<StampedMove> Moves;  // the engine's stamped "N" and "#" messages, in order
    std::vector<std::string> Received;
    ProcessResult Result;
    std::string Log;
};

// Plays the game of Config (configuration commands; the teams local) until the engine has sent a
// stamped message at or after UntilTick, then halts it. Takes about UntilTick milliseconds.
PlayedGame PlayLocalGame(const std::string& Binary, const std::vector<std::string>& Config, uint32_t UntilTick,
                         const std::string& UserDir);

// A demo of Config whose stamped messages are Moves merged in tick order (earlier entries first
// at equal ticks); moves after LastTick are left out.
RecordWriter DemoOf(const std::vector<std::string>& Config, std::vector<StampedMove> Moves,
                    uint32_t LastTick = UINT32_MAX);

}  // namespace zbtest
