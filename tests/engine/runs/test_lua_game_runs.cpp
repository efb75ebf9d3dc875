// Whole local games with a game style script: the scripted ammo stores built per hedgehog, the
// turn clock written directly from the tick hook, and the script checksum that the first turn's
// "N" carries (blind to blanks and comments, not to a visible character).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine_run.h"
#include "fake_frontend.h"
#include "process.h"
#include "record_writer.h"

namespace {

using namespace std::chrono_literals;

using zbtest::DataReady;

// Puts the script where the game finds it as "Scripts/Style.lua".
void WriteStyle(const zbtest::TempDir& User, const std::string& Text) {
    std::filesystem::create_directories(User.path() + "/Data/Scripts");
    std::ofstream(User.path() + "/Data/Scripts/Style.lua", std::ios::binary) << Text;
}

struct GameResult {
    bool Ok = false;
    std::string Checksum;  // the first turn's "N" without its stamp
    zbtest::ProcessResult Process;
};

// Plays a local game of two teams of HogsPerTeam with the style script up to the first turn.
GameResult PlayToFirstTurn(const std::string& Script, int HogsPerTeam) {
    zbtest::TempDir User;
    WriteStyle(User, Script);
    zbtest::FakeFrontEnd Front;
    GameResult R;
    const std::optional<std::string> First = zbtest::StartLocalGame(
        Front, {"--user-prefix", User.path(), "--stats-only"},
        zbtest::TwoTeamConfig(
            {"seed 42", "theme Nature", "minesnum 0", "explosives 0", "airmines 0", "script Scripts/Style.lua"},
            HogsPerTeam));
    if (First) R.Checksum = First->substr(0, 5);
    Front.SendCommand("halt");
    R.Process = Front.Finish();
    R.Ok = First.has_value();
    return R;
}

class LuaGameRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DataReady()) GTEST_SKIP() << "the generated data set is not there yet";
    }
};

TEST_F(LuaGameRun, ScriptedStoresPerHogAndTheTickHookClock) {
    const std::string Script = R"(
function onGameInit()
    GameFlags = bor(GameFlags, gfPerHogAmmo)
end
function onAmmoStoreInit()
    SetAmmo(amGrenade, 9, 0, 0)
end
function onNewAmmoStore(a, b)
    WriteLnToConsole("store " .. a .. " " .. b)
    SetAmmo(amGrenade, 9, 0, 0)
    SetAmmo(amBazooka, 3, 2, 1)
end
function onGameStart()
    local c, p, d, n = GetAmmo(amGrenade)
    WriteLnToConsole("grenade " .. c .. " " .. p .. " " .. d .. " " .. n)
    c, p, d, n = GetAmmo(amBazooka)
    WriteLnToConsole("bazooka " .. c .. " " .. p .. " " .. d .. " " .. n)
end
local written = false
function onGameTick()
    if not written then
        written = true
        TurnTimeLeft = 5000
    end
end
)";
    const GameResult R = PlayToFirstTurn(Script, 3);
    ASSERT_TRUE(R.Ok) << R.Process.err;
    const std::vector<std::string> Lines = zbtest::SplitLines(R.Process.err);
    // Grenades given count 9 are unlimited (reported as 9). The bazooka's delay of 1 was written
    // into its digit for the first store only; later stores are built from a "0" digit, which
    // also replaces the delay written straight into the properties.
    // The init hook's strings are built into no store of their own; the stores come from the
    // six per-hedgehog calls, team by team, hedgehog by hedgehog.
    const std::vector<std::string> Expected = {"Lua: store 0 0",       "Lua: store 0 1",      "Lua: store 0 2",
                                               "Lua: store 1 0",       "Lua: store 1 1",      "Lua: store 1 2",
                                               "Lua: grenade 9 0 0 1", "Lua: bazooka 3 2 0 1"};
    auto At = Lines.begin();
    for (const std::string& E : Expected) {
        At = std::find(At, Lines.end(), E);
        ASSERT_NE(At, Lines.end()) << "missing or out of order: " << E << "\n" << R.Process.err;
    }
    const auto Stores =
        std::count_if(Lines.begin(), Lines.end(), [](const std::string& L) { return L.rfind("Lua: store ", 0) == 0; });
    EXPECT_EQ(Stores, 6);
    EXPECT_EQ(std::count(Lines.begin(), Lines.end(),
                         "LUA WARNING: Writing to TurnTimeLeft directly is deprecated! Use SetTurnTimeLeft instead!"),
              1)
        << R.Process.err;
}

// A change is only seen once enough visible text follows it, so the change sits at the top. The
// whole style stays within one 1024-byte read block: the sum starts afresh in every block, and
// blanks that move a block boundary would change it.
std::string ChecksumStyle(const std::string& FirstLine, const std::string& Gap) {
    std::string S = FirstLine + "\n";
    for (int I = 0; I < 12; ++I) {
        const std::string N = std::to_string(I);
        S += "local value" + N + " =" + Gap + "{ name = \"entry" + N + "\", weight = " + N + " * 3 }" + Gap + "\n";
    }
    S += "function onGameStart()\n    local sum = 0\n    sum = sum + value1.weight\nend\n";
    return S;
}

TEST_F(LuaGameRun, ScriptChecksumIgnoresBlanksAndCommentsOnly) {
    struct Variant {
        const char* name;
        std::string script;
        bool sameAsPlain;
    };
    const std::string Plain = ChecksumStyle("local first = 12", " ");
    const Variant Variants[] = {
        {"more blanks", ChecksumStyle("local   first   =   12", "   "), true},
        {"a comment", ChecksumStyle("local first = 12 -- the first value", " "), true},
        {"a blank line and a comment line", "\n-- a note on the style\n\n" + Plain, true},
        {"one visible character", ChecksumStyle("local first = 13", " "), false},
    };
    for (const Variant& V : Variants) ASSERT_LT(V.script.size(), 1024u) << V.name;
    const GameResult Base = PlayToFirstTurn(Plain, 1);
    ASSERT_TRUE(Base.Ok) << Base.Process.err;
    for (const Variant& V : Variants) {
        SCOPED_TRACE(V.name);
        const GameResult R = PlayToFirstTurn(V.script, 1);
        ASSERT_TRUE(R.Ok) << R.Process.err;
        if (V.sameAsPlain)
            EXPECT_EQ(R.Checksum, Base.Checksum);
        else
            EXPECT_NE(R.Checksum, Base.Checksum);
    }
}

}  // namespace
