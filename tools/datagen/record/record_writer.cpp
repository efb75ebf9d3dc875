// Record-file writer: the data generator's sample games and the whole-run tests share it.
#include "record_writer.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zbrecord {

// Builds a game record in memory as a string of messages, each made of one length byte and its
// payload. Command, Move and the constructor's mode letter all end in Message, and the team and
// scheme helpers end in Command; Raw alone appends bytes without a length. Messages stand in the
// order of the calls, and the building methods return the writer so that they chain.
// FromDescription drives the same methods from line-based text, and WriteTo saves the bytes.
RecordWriter::RecordWriter(char ModeLetter) {
    if (ModeLetter != 0) Message(std::string("T") + ModeLetter);
}

RecordWriter& RecordWriter::Message(std::string_view Payload) {
    // The check comes before both appends, so a throw leaves Bytes_ unchanged. Prefixes count too:
    // Command has room for 253 bytes after its "e".
    if (Payload.size() > 254) throw std::length_error("record message over 254 bytes");
    // Command("ammstore") is stored as the byte 9 followed by the nine characters "eammstore".
    Bytes_ += static_cast<char>(Payload.size());
    Bytes_.append(Payload);
    return *this;
}

RecordWriter& RecordWriter::Command(std::string_view Cmd) {
    return Message("e" + std::string(Cmd));
}

RecordWriter& RecordWriter::Team(std::string_view PlayerId, uint32_t Color, std::string_view Name) {
    return Command("addteam " + std::string(PlayerId) + " " + std::to_string(Color) + " " + std::string(Name));
}

RecordWriter& RecordWriter::Hedgehog(int BotLevel, int Health, std::string_view Name) {
    return Command("addhh " + std::to_string(BotLevel) + " " + std::to_string(Health) + " " + std::string(Name));
}

AmmoScheme AmmoScheme::Default() {
    AmmoScheme S;
    S.Loadout = std::string(Length, '2');
    // grenade, bazooka, rope and skip (kinds 1, 3, 8 and 7; the strings start at kind 1)
    for (size_t Kind : {1, 3, 7, 8}) S.Loadout[Kind - 1] = '9';
    S.Probability = std::string(Length, '4');
    S.Delay = std::string(Length, '0');
    S.Reinforcement = std::string(Length, '1');
    return S;
}

AmmoScheme AmmoScheme::Empty() {
    const std::string Zeros(Length, '0');
    return AmmoScheme{Zeros, Zeros, Zeros, Zeros};
}

std::vector<std::string> SchemeCommands(const AmmoScheme& Scheme) {
    return {"ammloadt " + Scheme.Loadout, "ammprob " + Scheme.Probability, "ammdelay " + Scheme.Delay,
            "ammreinf " + Scheme.Reinforcement, "ammstore"};
}

// Gives the command texts without the "e" that Command adds: scheme first, then the team, then its
// hedgehogs. Hogs 2 with Name "Red" yields "Red 1" and "Red 2"; Hogs 0 yields no addhh.
std::vector<std::string> TeamCommands(std::string_view PlayerId, uint32_t Color, std::string_view Name, int Hogs,
                                      int Health, int BotLevel, const AmmoScheme& Scheme) {
    std::vector<std::string> Cmds = SchemeCommands(Scheme);
    Cmds.push_back("addteam " + std::string(PlayerId) + " " + std::to_string(Color) + " " + std::string(Name));
    for (int i = 1; i <= Hogs; ++i)
        Cmds.push_back("addhh " + std::to_string(BotLevel) + " " + std::to_string(Health) + " " + std::string(Name) +
                       " " + std::to_string(i));
    return Cmds;
}

RecordWriter& RecordWriter::Scheme(const AmmoScheme& Scheme) {
    for (const std::string& Cmd : SchemeCommands(Scheme)) Command(Cmd);
    return *this;
}

RecordWriter& RecordWriter::FullTeam(std::string_view PlayerId, uint32_t Color, std::string_view Name, int Hogs,
                                     int Health) {
    for (const std::string& Cmd : TeamCommands(PlayerId, Color, Name, Hogs, Health)) Command(Cmd);
    return *this;
}

// Only the low 16 bits of Tick are stored, high byte first, and HighWord_ counts the 65536 steps
// already marked. With HighWord_ at 0, tick 70000 (0x11170) writes one "#" message, then the
// payload followed by 0x11 0x70. Ticks must not step back over a boundary, since nothing is
// written to show it.
RecordWriter& RecordWriter::Move(uint32_t Tick, std::string_view Payload) {
    // The peer sends "#" at the last tick of every 65536 it passes.
    while ((Tick >> 16) > HighWord_) {
        // The two 0xFF bytes are tick 65535 in the same two-byte form, so this goes straight to
        // Message.
        Message(std::string("#\xFF\xFF", 3));
        ++HighWord_;
    }
    std::string Msg(Payload);
    Msg += static_cast<char>((Tick >> 8) & 0xFF);
    Msg += static_cast<char>(Tick & 0xFF);
    return Message(Msg);
}

RecordWriter& RecordWriter::Raw(std::string_view Bytes) {
    // HighWord_ stays as it is, even if these bytes hold tick markers.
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
    // -1 means no half byte is waiting. Blanks are skipped even inside a pair, so "4 1" gives
    // 0x41, while "414" returns false with 0x41 already in Out.
    int High = -1;
    for (char c : Hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else if (c == ' ')
            continue;
        else
            return false;
        if (High < 0) {
            High = v;
        } else {
            Out += static_cast<char>(High * 16 + v);
            High = -1;
        }
    }
    return High < 0;
}

bool RecordWriter::FromDescription(std::string_view Text, RecordWriter& Out, std::string& Error) {
    // Drops what Out held and writes no mode message; that comes from a "mode" line, if there is
    // one.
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
                Out.Command((Word == "team" ? "addteam " : "addhh ") + Rest);
            } else if (Word == "scheme") {
                if (Rest.empty()) {
                    Out.Scheme();
                } else {
                    std::istringstream Parts(Rest);
                    AmmoScheme S;
                    if (!(Parts >> S.Loadout >> S.Probability >> S.Delay >> S.Reinforcement))
                        return Fail("scheme takes four strings or none");
                    Out.Scheme(S);
                }
            } else if (Word == "fullteam") {
                std::istringstream Parts(Rest);
                std::string Id, Name;
                uint32_t Color = 0;
                int Hogs = 0, Health = 0;
                // ws skips the blanks before the name and getline takes the rest, so "p1 255 4 100
                // Red Team" gives the name "Red Team"; with no name getline fails.
                if (!(Parts >> Id >> Color >> Hogs >> Health) || !std::getline(Parts >> std::ws, Name))
                    return Fail("fullteam takes an id, a colour, a hog count, a health and a name");
                Out.FullTeam(Id, Color, Name, Hogs, Health);
            } else if (Word == "move" || Word == "movehex") {
                const size_t TickEnd = Rest.find(' ');
                if (TickEnd == std::string::npos) return Fail("move needs a tick and a message");
                const unsigned long Tick = std::stoul(Rest.substr(0, TickEnd));
                std::string Payload = Rest.substr(TickEnd + 1);
                if (Word == "movehex") {
                    std::string Bytes;
                    if (!HexToBytes(Payload, Bytes)) return Fail("bad hexadecimal bytes");
                    Payload = Bytes;
                }
                // Drops the blank after a one-letter message: "X abc" becomes "Xabc". A two-byte
                // payload keeps its blank, and movehex is left alone because 0x20 may be a real
                // second byte.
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
        // Reached when stoul finds no number in the tick or Message gets too long a payload;
        // Number still names the line being read. Out keeps what was written before the failure.
        Error = "line " + std::to_string(Number) + ": " + E.what();
        return false;
    }
    return true;
}

}  // namespace zbrecord
