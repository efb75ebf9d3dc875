// Writes one sample game (a demo or a saved game) from its readable description.
//
// A replayed turn change is checked against the checksum the playing engine computed, and that
// checksum depends on everything the game did up to then, so it cannot be written by hand. The
// builder therefore plays the game turn by turn with the built engine: each run replays the
// turns known so far and stops at the next turn change, where the engine logs the checksum it
// computed; that checksum and the tick it came at go into the record, and the next turn's moves
// are placed after it. Everything is deterministic: the same description and engine give the
// same bytes.
//
// The description is the record writer's own format, with three more items:
//   turn                              a new turn starts at the next turn change
//   at <offset> <letter>[ <text>]     a move <offset> ticks after its turn started
//   athex <offset> <hex bytes>        the same, given as hexadecimal bytes
//   finish winner                     a demo: the game must end with a winner
//   finish turn                       a saved game: it ends at the turn change after the last turn
// Items before the first "turn" are the configuration; "move" items are not allowed.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "record/record_writer.h"

namespace {

struct TMove {
    uint32_t Offset = 0;
    std::string Kind;  // "move" or "movehex"
    std::string Text;  // the item's text after the offset
};

struct TGame {
    std::string Config;  // description lines of the configuration
    std::vector<std::vector<TMove>> Turns;
    bool WantsWinner = true;
};

struct TTurnChange {
    uint32_t Tick = 0;
    uint32_t Checksum = 0;
};

[[noreturn]] void Fail(const std::string& Why) {
    std::fprintf(stderr, "zbsamples: %s\n", Why.c_str());
    std::exit(1);
}

bool ReadText(const std::filesystem::path& Path, std::string& Out) {
    std::ifstream In(Path, std::ios::binary);
    if (!In) return false;
    std::ostringstream S;
    S << In.rdbuf();
    Out = S.str();
    return true;
}

// The offsets are bounded so that the sum with a turn's start tick cannot wrap.
constexpr uint32_t MaxOffset = 600000;

TGame ParseGame(const std::string& Text) {
    TGame Game;
    bool Finished = false;
    std::istringstream Lines(Text);
    std::string Line;
    int Number = 0;
    while (std::getline(Lines, Line)) {
        ++Number;
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        const auto Bad = [&](const std::string& Why) { Fail("line " + std::to_string(Number) + ": " + Why); };
        if (Line.empty() || Line[0] == '#') continue;
        const size_t Blank = Line.find(' ');
        const std::string Word = Line.substr(0, Blank);
        const std::string Rest = Blank == std::string::npos ? std::string() : Line.substr(Blank + 1);
        if (Finished) Bad("nothing may follow \"finish\"");
        if (Word == "turn") {
            Game.Turns.emplace_back();
        } else if (Word == "at" || Word == "athex") {
            if (Game.Turns.empty()) Bad("a move before the first turn");
            const size_t End = Rest.find(' ');
            if (End == std::string::npos || End == 0) Bad("a move needs an offset and a message");
            const std::string Offset = Rest.substr(0, End);
            if (Offset.find_first_not_of("0123456789") != std::string::npos || Offset.size() > 6)
                Bad("bad offset \"" + Offset + "\"");
            TMove Move;
            Move.Offset = static_cast<uint32_t>(std::stoul(Offset));
            if (Move.Offset > MaxOffset) Bad("offset over " + std::to_string(MaxOffset));
            if (!Game.Turns.back().empty() && Move.Offset < Game.Turns.back().back().Offset)
                Bad("moves of a turn must be in order");
            Move.Kind = Word == "at" ? "move" : "movehex";
            Move.Text = Rest.substr(End + 1);
            Game.Turns.back().push_back(Move);
        } else if (Word == "finish") {
            if (Rest != "winner" && Rest != "turn") Bad("finish takes \"winner\" or \"turn\"");
            Game.WantsWinner = Rest == "winner";
            Finished = true;
        } else if (Word == "move" || Word == "movehex") {
            Bad("use \"at\" within a turn");
        } else if (!Game.Turns.empty()) {
            Bad("configuration after the first turn");
        } else {
            Game.Config += Line + "\n";
        }
    }
    if (!Finished) Fail("the description has no \"finish\" line");
    if (Game.Turns.empty()) Fail("the description has no turn");
    return Game;
}

// The description of the record: the configuration, then for each known turn change its
// checksum and the moves of the turn that follows it. With KeepAlive, a keep-alive far after
// the last message lets the game run on to its next turn change (or to its end).
std::string RecordText(const TGame& Game, const std::vector<TTurnChange>& Changes, bool KeepAlive) {
    std::string Text = Game.Config;
    uint32_t Last = 0;
    for (size_t i = 0; i < Changes.size(); ++i) {
        const TTurnChange& C = Changes[i];
        char Hex[16];
        std::snprintf(Hex, sizeof Hex, "%08X", C.Checksum);
        Text += "movehex " + std::to_string(C.Tick) + " 4E" + Hex + "\n";
        Last = C.Tick;
        if (i >= Game.Turns.size()) continue;
        for (const TMove& M : Game.Turns[i]) {
            Last = C.Tick + M.Offset;
            Text += M.Kind + " " + std::to_string(Last) + " " + M.Text + "\n";
        }
    }
    if (KeepAlive) Text += "move " + std::to_string(Last + 200000) + " +\n";
    return Text;
}

struct TRun {
    int Status = -1;
    std::string Out, Log;
};

TRun RunEngine(const std::string& Engine, const std::string& DataDir, const std::filesystem::path& Work,
               const std::string& Record) {
    std::error_code Ignored;
    std::filesystem::remove_all(Work / "user", Ignored);
    std::filesystem::create_directories(Work / "user");
    const std::string RecordPath = (Work / "game.rec").string();
    {
        std::ofstream Out(RecordPath, std::ios::binary | std::ios::trunc);
        Out.write(Record.data(), static_cast<std::streamsize>(Record.size()));
        if (!Out) Fail("cannot write " + RecordPath);
    }
    const std::string OutPath = (Work / "engine.out").string();
    const std::string User = (Work / "user").string();
    const pid_t Child = fork();
    if (Child < 0) Fail("fork failed");
    if (Child == 0) {
        const int Fd = open(OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Fd >= 0) {
            dup2(Fd, 1);
            dup2(Fd, 2);
            close(Fd);
        }
        // A sanitizer build's leak report would turn a clean end into a failure here.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<std::string> Args = {Engine, "--prefix",     DataDir,   "--user-prefix",
                                         User,   "--stats-only", RecordPath};
        std::vector<char*> Argv;
        for (std::string& A : Args) Argv.push_back(A.data());
        Argv.push_back(nullptr);
        execv(Engine.c_str(), Argv.data());
        _exit(127);
    }
    int WaitStatus = 0;
    if (waitpid(Child, &WaitStatus, 0) != Child) Fail("waiting for the engine failed");
    TRun Run;
    Run.Status = WIFEXITED(WaitStatus) ? WEXITSTATUS(WaitStatus) : 128;
    ReadText(OutPath, Run.Out);
    ReadText(Work / "user" / "Logs" / "game0.log", Run.Log);
    return Run;
}

// The turn change the engine could not check: "<tick>: Turn checksum <value>, received <value>".
bool FindTurnChange(const std::string& Log, TTurnChange& Change) {
    static const std::string Marker = ": Turn checksum ";
    const size_t At = Log.find(Marker);
    if (At == std::string::npos) return false;
    const size_t LineStart = Log.rfind('\n', At);
    const size_t From = LineStart == std::string::npos ? 0 : LineStart + 1;
    try {
        Change.Tick = static_cast<uint32_t>(std::stoul(Log.substr(From, At - From)));
        Change.Checksum = static_cast<uint32_t>(std::stoul(Log.substr(At + Marker.size())));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: zbsamples <engine> <data folder> <work folder> <description> <output>\n");
        return 2;
    }
    const std::string Engine = argv[1], DataDir = argv[2];
    const std::filesystem::path Work = argv[3], Output = argv[5];
    std::string Description;
    if (!ReadText(argv[4], Description)) Fail(std::string("cannot read ") + argv[4]);
    const TGame Game = ParseGame(Description);
    std::filesystem::create_directories(Work);

    // One turn change before the first turn (the game's start), one after each turn; a demo may
    // need a few more if its last turn does not end the game at once.
    std::vector<TTurnChange> Changes;
    const size_t MaxChanges = Game.Turns.size() + 4;
    std::string Final;
    for (;;) {
        const bool Done = !Game.WantsWinner && Changes.size() == Game.Turns.size() + 1;
        const std::string Text = RecordText(Game, Changes, !Done);
        if (Done) {
            Final = Text;
            break;
        }
        zbrecord::RecordWriter Writer;
        std::string Error;
        if (!zbrecord::RecordWriter::FromDescription(Text, Writer, Error)) Fail(Error);
        const TRun Run = RunEngine(Engine, DataDir, Work, Writer.Bytes());
        TTurnChange Change;
        if (FindTurnChange(Run.Log, Change)) {
            if (!Changes.empty() && Change.Tick <= Changes.back().Tick) Fail("a turn change went back in time");
            // A move placed after its turn has ended would be played in the next one.
            const size_t Ended = Changes.size();  // the turn this change ends, counted from 1
            if (Ended >= 1 && Ended <= Game.Turns.size() && !Game.Turns[Ended - 1].empty() &&
                Change.Tick <= Changes.back().Tick + Game.Turns[Ended - 1].back().Offset)
                Fail("turn " + std::to_string(Ended) + " ends at tick " +
                     std::to_string(Change.Tick - Changes.back().Tick) + " of its own, before its last move");
            Changes.push_back(Change);
            if (Changes.size() > MaxChanges) Fail("the game does not end after its last turn");
            continue;
        }
        if (Run.Status != 0) Fail("the engine failed (" + std::to_string(Run.Status) + "):\n" + Run.Out);
        if (Run.Out.find("\nWINNERS\n") == std::string::npos) Fail("the game ended without a winner:\n" + Run.Out);
        Final = Text;
        break;
    }

    zbrecord::RecordWriter Writer;
    std::string Error;
    if (!zbrecord::RecordWriter::FromDescription(Final, Writer, Error)) Fail(Error);
    std::filesystem::create_directories(Output.parent_path());
    if (!Writer.WriteTo(Output.string())) Fail("cannot write " + Output.string());
    std::printf("%s: %zu turns, %zu turn changes, %zu bytes\n", Output.filename().c_str(), Game.Turns.size(),
                Changes.size(), Writer.Bytes().size());
    return 0;
}
