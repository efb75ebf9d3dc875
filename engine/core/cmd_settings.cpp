// Game-setting commands.
#include "core/cmd_settings.h"

#include <string>
#include <type_traits>

#include "core/commands.h"
#include "core/data_layer.h"
#include "core/errors.h"
#include "core/flags.h"
#include "core/images.h"
#include "core/random.h"
#include "core/script_hooks.h"
#include "core/utils.h"
#include "core/variables.h"

// Stores the settings of a game in global variables. Plain numbers share the template
// SetSchemeValue, while map, theme, seed and flags have handlers with rules of their own.
// ConfigPhaseOpen gates theme and seed fully and map in part, and GameParamFlags records that one
// of these was given. The flag name list stands outside the unnamed namespace because other files
// reach it through its extern declaration.
const std::array<TGameFlagName, 28> GameFlagNames{{
    {"gfOneClanMode", gfOneClanMode},
    {"gfMultiWeapon", gfMultiWeapon},
    {"gfSolidLand", gfSolidLand},
    {"gfBorder", gfBorder},
    {"gfDivideTeams", gfDivideTeams},
    {"gfLowGravity", gfLowGravity},
    {"gfLaserSight", gfLaserSight},
    {"gfInvulnerable", gfInvulnerable},
    {"gfResetHealth", gfResetHealth},
    {"gfVampiric", gfVampiric},
    {"gfKarma", gfKarma},
    {"gfArtillery", gfArtillery},
    {"gfSwitchHog", gfSwitchHog},
    {"gfRandomOrder", gfRandomOrder},
    {"gfKing", gfKing},
    {"gfPlaceHog", gfPlaceHog},
    {"gfSharedAmmo", gfSharedAmmo},
    {"gfDisableGirders", gfDisableGirders},
    {"gfDisableLandObjects", gfDisableLandObjects},
    {"gfAISurvival", gfAISurvival},
    {"gfInfAttack", gfInfAttack},
    {"gfResetWeps", gfResetWeps},
    {"gfPerHogAmmo", gfPerHogAmmo},
    {"gfDisableWind", gfDisableWind},
    {"gfMoreWind", gfMoreWind},
    {"gfTagTeam", gfTagTeam},
    {"gfBottomBorder", gfBottomBorder},
    {"gfShoppaBorder", gfShoppaBorder},
}};

namespace {

// Names of maps and themes arrive from the front end or a record file and are joined under a
// data folder; a name that would leave the data folders is refused and changes nothing. (An
// empty name names no folder of its own and is taken as it is.)
bool AcceptDataName(std::string_view kind, std::string_view name) {
    if (IsSafeDataName(name)) return true;
    // The refused name came from outside, so its control characters are masked before it enters
    // the message.
    Warn("Refused " + std::string(kind) + " name \"" + MaskControlChars(name) + "\"");
    return false;
}

// A refused name leaves all as it was. An empty one skips the check and clears the map path. After
// the configuration phase the path and GameParamFlags stay untouched, but Map is still set and the
// map script still loaded.
void CmdMap(std::string& arg) {
    if (!arg.empty() && !AcceptDataName("map", arg)) return;
    if (ConfigPhaseOpen) {
        // With the maps folder at "Data/Maps", the name "Isle" gives "Data/Maps/Isle".
        DataPaths[dpMap] = arg.empty() ? std::string() : DataPaths[dpMaps] + "/" + arg;
        GameParamFlags |= gpfMapOrTheme;
    }
    Map = arg;
    LoadScript("Maps/" + arg + "/map.lua", false);
}

void CmdTheme(std::string& arg) {
    // Unlike "map", a theme that comes after the configuration phase is ignored altogether.
    if (!ConfigPhaseOpen || (!arg.empty() && !AcceptDataName("theme", arg))) return;
    DataPaths[dpTheme] = DataPaths[dpThemes] + "/" + arg;
    Theme = arg;
    GameParamFlags |= gpfMapOrTheme;
}

void CmdSeed(std::string& arg) {
    // A seed accepted later would restart the random generator in the middle of a game.
    if (!ConfigPhaseOpen) return;
    SeedRandom(arg, true);
    Seed = arg;
    GameParamFlags |= gpfSeed;
}

void CmdGameFlags(std::string& arg) {
    // Replaces the whole set of flags instead of adding to it. The cast keeps the bit pattern, so
    // a parsed -1 turns on all 32 bits.
    GameFlags = uint32_t(TextToInt(arg));
    // Shared ammo excludes ammo per hedgehog and wins when both are sent: 0x410000 is stored as
    // 0x10000.
    if (GameFlags & gfSharedAmmo) GameFlags &= ~gfPerHogAmmo;
}

void CmdAdvancedMapGen(std::string&) {
    AdvancedMapGenOn = true;
}
void CmdCampaignVar(std::string& arg) {
    // Only the latest reply is kept; a second one overwrites the first. The mission reply below
    // works alike.
    CampaignVarReply = arg;
}
void CmdMissionVar(std::string& arg) {
    MissionVarReply = arg;
}

// The plain scheme values: the integer as sent, at any time, without range checks (the rules
// that use a value clamp it themselves).
template <auto& Variable>
void SetSchemeValue(std::string& arg) {
    // The template parameter is the variable itself, so each use in the table becomes a handler
    // that writes one global. The cast takes its type from that variable: a bool becomes true for
    // any nonzero number, and an unsigned type wraps a negative one.
    Variable = static_cast<std::remove_reference_t<decltype(Variable)>>(TextToInt(arg));
}

// "template_filter" and "maze_size" write the same variable, so whichever arrives last decides.
// Adding or removing a row means changing the array size as well.
constexpr std::array<TCommandSpec, 30> SettingCommands{{
    {"map", CmdMap, false, false},
    {"theme", CmdTheme, false, false},
    {"seed", CmdSeed, false, false},
    {"mapgen", SetSchemeValue<MapGen>, false, false},
    {"template_filter", SetSchemeValue<TemplateFilter>, false, false},
    {"maze_size", SetSchemeValue<TemplateFilter>, false, false},
    {"feature_size", SetSchemeValue<cFeatureSize>, false, false},
    {"delay", SetSchemeValue<Delay>, false, false},
    {"ready", SetSchemeValue<Ready>, false, false},
    {"casefreq", SetSchemeValue<CaseFreq>, false, false},
    {"healthprob", SetSchemeValue<HealthCaseProb>, false, false},
    {"hcaseamount", SetSchemeValue<HealthCaseAmount>, false, false},
    {"sd_turns", SetSchemeValue<SuddenDeathTurns>, false, false},
    {"waterrise", SetSchemeValue<WaterRise>, false, false},
    {"healthdec", SetSchemeValue<HealthDecrease>, false, false},
    {"inithealth", SetSchemeValue<InitHealth>, false, false},
    {"damagepct", SetSchemeValue<DamagePercent>, false, false},
    {"ropepct", SetSchemeValue<RopePercent>, false, false},
    {"getawaytime", SetSchemeValue<GetAwayTime>, false, false},
    {"minedudpct", SetSchemeValue<MineDudPercent>, false, false},
    {"minesnum", SetSchemeValue<MinesNum>, false, false},
    {"airmines", SetSchemeValue<AirMinesNum>, false, false},
    {"explosives", SetSchemeValue<Explosives>, false, false},
    {"gmflags", CmdGameFlags, false, false},
    {"turntime", SetSchemeValue<TurnTime>, false, false},
    {"minestime", SetSchemeValue<MinesTime>, false, false},
    {"worldedge", SetSchemeValue<WorldEdge>, false, false},
    {"advmapgen", CmdAdvancedMapGen, false, false},
    {"campvar", CmdCampaignVar, true, false},
    {"missvar", CmdMissionVar, true, false},
}};

}  // namespace

// The scheme variables are not reset here; they keep their values until a command writes them.
void RegisterSettingCommands() {
    RegisterCommandTable(SettingCommands);
}
