// Record-file writer for whole-run tests.
#include "record_writer.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zbtest {

// A zero letter starts with no mode message, which FromDescription relies on.
RecordWriter::RecordWriter(char ModeLetter) {
    if (ModeLetter != 0) Message(std::string("T") + ModeLetter);
}

// Each message is one length byte followed by the payload. The size is checked before anything is
// appended, so a throw leaves the record as it was.
RecordWriter& RecordWriter::Message(std::string_view Payload) {
    if (Payload.size() > 254) throw std::length_error("record message over 254 bytes");
    Bytes_ += static_cast<char>(Payload.size());
    Bytes_.append(Payload);
    return *this;
}

RecordWriter& RecordWriter::Command(std::string_view Cmd) { return Message("e" + std::string(Cmd)); }

// Team("h", 255, "Reds") becomes the command "eaddteam h 255 Reds", stored behind a length byte of
// 19.
RecordWriter& RecordWriter::Team(std::string_view PlayerId, uint32_t Color, std::string_view Name) {
    return Command("addteam " + std::string(PlayerId) + " " + std::to_string(Color) + " " + std::string(Name));
}

RecordWriter& RecordWriter::Hedgehog(int BotLevel, int Health, std::string_view Name) {
    return Command("addhh " + std::to_string(BotLevel) + " " + std::to_string(Health) + " " + std::string(Name));
}

// Only the low 16 bits of the tick are stored, high byte first; "#" messages carry the rest. With
// HighWord_ at 0, tick 70000 (0x11170) writes one "#" and then ends its message in 0x11 0x70.
// Calls must come in tick order, since HighWord_ never goes down.
RecordWriter& RecordWriter::Move(uint32_t Tick, std::string_view Payload) {
    // The peer sends "#" at the last tick of every 65536 it passes.
    while ((Tick >> 16) > HighWord_) {
        Message(std::string("#\xFF\xFF", 3));
        ++HighWord_;
    }
    std::string Msg(Payload);
    Msg += static_cast<char>((Tick >> 8) & 0xFF);
    Msg += static_cast<char>(Tick & 0xFF);
    return Message(Msg);
}

// Adds no length byte and leaves HighWord_ alone, so the caller supplies any framing.
RecordWriter& RecordWriter::Raw(std::string_view Bytes) {
    Bytes_.append(Bytes);
    return *this;
}

bool RecordWriter::WriteTo(const std::string& Path) const {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes_.data(), static_cast<std::streamsize>(Bytes_.size()));
    return static_cast<bool>(Out);
}

bool HexToBytes(std::string_view Hex, std::string& Out) {
    Out.clear();
    // Holds the first digit of a pair, or -1 between pairs. "4A6" yields 0x4A and then fails
    // because the 6 is left over; Out keeps the bytes decoded so far.
    int High = -1;
    for (char c : Hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ') continue;
        else return false;
        if (High < 0) {
            High = v;
        } else {
            Out += static_cast<char>(High * 16 + v);
            High = -1;
        }
    }
    return High < 0;
}

// Handles one item per line and stops at the first bad one. Out then keeps the messages added
// before it, and Error names the line, counted from 1 with blank and "#" lines included.
bool RecordWriter::FromDescription(std::string_view Text, RecordWriter& Out, std::string& Error) {
    Out = RecordWriter(0);
    std::istringstream Lines{std::string(Text)};
    std::string Line;
    int Number = 0;
    try {
        while (std::getline(Lines, Line)) {
            ++Number;
            if (!Line.empty() && Line.back() == '\r') Line.pop_back();
            if (Line.empty() || Line[0] == '#') continue;
            const size_t Blank = Line.find(' ');
            const std::string Word = Line.substr(0, Blank);
            const std::string Rest = Blank == std::string::npos ? std::string() : Line.substr(Blank + 1);
            auto Fail = [&](const std::string& Why) {
                Error = "line " + std::to_string(Number) + ": " + Why;
                return false;
            };
            if (Word == "mode") {
                if (Rest.size() != 1) return Fail("mode takes one letter");
                Out.Message("T" + Rest);
            } else if (Word == "cmd") {
                Out.Command(Rest);
            } else if (Word == "team" || Word == "hog") {
                // The fields are passed on as written, without the typed arguments Team and
                // Hedgehog take.
                Out.Command((Word == "team" ? "addteam " : "addhh ") + Rest);
            } else if (Word == "move" || Word == "movehex") {
                const size_t TickEnd = Rest.find(' ');
                if (TickEnd == std::string::npos) return Fail("move needs a tick and a message");
                // stoul throws when no number can be read, and Message throws on an overlong
                // payload; both end in the handler below with the line number.
                const unsigned long Tick = std::stoul(Rest.substr(0, TickEnd));
                std::string Payload = Rest.substr(TickEnd + 1);
                if (Word == "movehex") {
                    std::string Bytes;
                    if (!HexToBytes(Payload, Bytes)) return Fail("bad hexadecimal bytes");
                    Payload = Bytes;
                }
                // Lets the text form separate the first character from its argument: "a b" is sent
                // as "ab". For movehex a 0x20 in second place is data and stays.
                if (Word == "move" && Payload.size() > 2 && Payload[1] == ' ') Payload.erase(1, 1);
                Out.Move(static_cast<uint32_t>(Tick), Payload);
            } else if (Word == "raw") {
                std::string Bytes;
                if (!HexToBytes(Rest, Bytes)) return Fail("bad hexadecimal bytes");
                Out.Raw(Bytes);
            } else {
                return Fail("unknown item \"" + Word + "\"");
            }
        }
    } catch (const std::exception& E) {
        Error = "line " + std::to_string(Number) + ": " + E.what();
        return false;
    }
    return true;
}

}  // namespace zbtest
