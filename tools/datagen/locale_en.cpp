// Locale/en.txt: the English texts of every locale table. Entries are written in table order as
// "TT:II=text"; the index of each entry is its position in the key enumeration of its table.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "datagen.h"

namespace {

// Table 0: ammo names, by ammo text id (61, including the word for seconds and "nothing").
constexpr std::array<std::string_view, 61> AmmoNames{"Grenade",
                                                     "Cluster Bomb",
                                                     "Bazooka",
                                                     "Homing Bee",
                                                     "Shotgun",
                                                     "Pick Hammer",
                                                     "Skip",
                                                     "Rope",
                                                     "Mine",
                                                     "Desert Eagle",
                                                     "Dynamite",
                                                     "Baseball Bat",
                                                     "Shoryuken",
                                                     "sec",
                                                     "Parachute",
                                                     "Air Attack",
                                                     "Mine Strike",
                                                     "Blow Torch",
                                                     "Girder",
                                                     "Teleport",
                                                     "Switch Hedgehog",
                                                     "Mortar",
                                                     "Whip",
                                                     "Kamikaze",
                                                     "Cake",
                                                     "Seduction",
                                                     "Watermelon Bomb",
                                                     "Hellish Hand-Grenade",
                                                     "Drill Rocket",
                                                     "Ballgun",
                                                     "Napalm",
                                                     "RC Plane",
                                                     "Low Gravity",
                                                     "Extra Damage",
                                                     "Invulnerable",
                                                     "Extra Time",
                                                     "Laser Sight",
                                                     "Vampirism",
                                                     "Sniper Rifle",
                                                     "Flying Saucer",
                                                     "Molotov Cocktail",
                                                     "Birdy",
                                                     "Portable Portal Device",
                                                     "Piano Strike",
                                                     "Old Limburger",
                                                     "Sine Gun",
                                                     "Flamethrower",
                                                     "Sticky Mine",
                                                     "Hammer",
                                                     "Resurrector",
                                                     "Drill Strike",
                                                     "Mudball",
                                                     "Nothing",
                                                     "Time Box",
                                                     "Land Spray",
                                                     "Freezer",
                                                     "Cleaver",
                                                     "Rubber",
                                                     "Air Mine",
                                                     "Creeper",
                                                     "Minigun"};

// Table 3: ammo captions (one short line under the name).
constexpr std::array<std::string_view, 61> AmmoCaptions{"Timed explosive; bounces",
                                                        "Bursts into small bombs",
                                                        "Fires a rocket",
                                                        "Seeks its target",
                                                        "Two shots per turn",
                                                        "Digs straight down",
                                                        "Pass this turn",
                                                        "Swing across the land",
                                                        "Lies in wait",
                                                        "Four quick shots",
                                                        "Big bang after a delay",
                                                        "Hit it out of the park",
                                                        "Rising fire punch",
                                                        "seconds",
                                                        "Float down safely",
                                                        "Bombs from the sky",
                                                        "Mines from the sky",
                                                        "Burns a tunnel",
                                                        "Build a bridge",
                                                        "Move anywhere",
                                                        "Hand over to a team mate",
                                                        "Lobbed shell with shrapnel",
                                                        "Lash the hedgehogs nearby",
                                                        "Charge in a straight line",
                                                        "Walks to the enemy",
                                                        "Charm the hedgehogs around you",
                                                        "Splits into juicy pieces",
                                                        "Holy fire in a grenade",
                                                        "Drills through the land",
                                                        "Fires bouncing balls",
                                                        "Fire from the sky",
                                                        "Fly it by remote",
                                                        "Jump higher, fall slower",
                                                        "Double damage this turn",
                                                        "No damage this turn",
                                                        "More time for this turn",
                                                        "Aim with a beam",
                                                        "Heal from the damage you deal",
                                                        "Precise long shot",
                                                        "Fly where you want",
                                                        "Spreads burning liquid",
                                                        "A bird that drops eggs",
                                                        "Opens a pair of portals",
                                                        "A piano falls from above",
                                                        "A cloud of foul smell",
                                                        "Wave of energy",
                                                        "Sets the land on fire",
                                                        "Sticks where it lands",
                                                        "Pound the ground",
                                                        "Brings the fallen back",
                                                        "Drills from the sky",
                                                        "Pushes without harm",
                                                        "",
                                                        "Step out of time",
                                                        "Sprays new land",
                                                        "Freezes land and foes",
                                                        "Throw a heavy blade",
                                                        "A springy band",
                                                        "Floating mine",
                                                        "Sneaks up and explodes",
                                                        "A storm of bullets"};

// Table 4: ammo descriptions.
constexpr std::array<std::string_view, 61> AmmoDescriptions{
    "Throw it at your enemies and watch it bounce; it explodes when its timer runs out.",
    "Explodes into several small bombs that scatter around.",
    "A rocket that flies straight where you aim it; wind pushes it aside.",
    "Pick a target, then launch: the bee flies to it on its own.",
    "Fires twice in one turn; each shot pushes hedgehogs away.",
    "Dig a vertical tunnel through the land below you.",
    "Do nothing and end your turn.",
    "Shoot the rope at the land and swing; shoot again in the air to continue.",
    "A mine that waits on the ground and explodes when someone comes near.",
    "Four shots with a heavy pistol; each shot makes a small hole.",
    "Place it beside your enemies and walk away quickly.",
    "Hit a hedgehog next to you and send it flying.",
    "Jump up through the land with a burning fist and hit whoever is in the way.",
    "seconds",
    "Open it while falling to land softly; move left and right while you float.",
    "Pick a point and a squad of planes drops bombs on it.",
    "Pick a point and a plane drops mines on it.",
    "Burn a horizontal tunnel through the land.",
    "Place a girder to build a bridge or a wall.",
    "Pick a point and appear there at once.",
    "Let another hedgehog of your team take over this turn.",
    "Fires a shell in a high arc that breaks into shrapnel.",
    "Whip the hedgehogs in front of you away.",
    "Run forward in a straight line and explode at the end.",
    "Put down the cake and it walks on its own until it explodes.",
    "Charm the hedgehogs around you so that they walk to you.",
    "Throw it and it splits into several melon pieces that explode.",
    "A grenade with enormous power; throw it far away.",
    "A rocket that drills into the land before it explodes.",
    "Fires a stream of bouncing coloured balls.",
    "Pick a point and a plane drops burning napalm on it.",
    "Steer the plane with the arrow keys and drop its bombs.",
    "Everyone jumps higher and falls more slowly for the rest of the turn.",
    "Your attacks deal twice the damage this turn.",
    "Nothing can hurt you until your next turn.",
    "Adds thirty seconds to your turn.",
    "A laser beam shows exactly where you are aiming.",
    "Every damage you deal this turn heals you as well.",
    "Aim carefully: a fast bullet that goes straight to its target.",
    "Fly around with the jets; the fuel runs out quickly.",
    "A bottle that spills burning liquid where it breaks.",
    "A bird you fly around; it drops eggs on your enemies.",
    "Fire a pair of portals: whatever enters one leaves the other.",
    "A piano falls from the sky and crashes through the land.",
    "Releases a poisonous cloud that hurts hedgehogs over time.",
    "A wave of energy that passes through the land.",
    "Pours fire in front of you and sets the land alight.",
    "A mine that sticks to walls and ceilings.",
    "Hit the hedgehogs below you into the ground.",
    "Brings dead hedgehogs around you back to life at the cost of your health.",
    "Pick a point and a plane drops drilling rockets on it.",
    "A ball of mud that pushes hedgehogs without hurting them.",
    "",
    "Leave the world for a while and come back later.",
    "Spray new land where you aim.",
    "Freeze the land, the water and other hedgehogs.",
    "A heavy blade that sticks into the land where it lands.",
    "Place a springy band that bounces whatever hits it.",
    "A floating mine that chases hedgehogs nearby.",
    "It sneaks up to the enemy and explodes when it gets close.",
    "Fires a burst of bullets in the direction you aim."};

// Table 1: messages, by message id (49).
constexpr std::array<std::string_view, 49> Messages{
    "Loading",                                            // sidLoading
    "It's a draw",                                        // sidDraw
    "%1 wins!",                                           // sidWinner
    "Volume %1%",                                         // sidVolume
    "Paused",                                             // sidPaused
    "Really quit? Press %1 to confirm or %2 to cancel.",  // sidConfirm
    "Sudden Death!",                                      // sidSuddenDeath
    "%1 left",                                            // sidRemaining
    "Fuel: %1%",                                          // sidFuel
    "Synchronising...",                                   // sidSync
    "This does not end the turn",                         // sidNoEndTurn
    "Not yet available",                                  // sidNotYetAvailable
    "One round until Sudden Death",                       // sidRoundSD
    "%1 rounds until Sudden Death",                       // sidRoundsSD
    "Get ready, %1!",                                     // sidReady
    "very weak",                                          // sidBounce1
    "weak",                                               // sidBounce2
    "medium",                                             // sidBounce3
    "strong",                                             // sidBounce4
    "very strong",                                        // sidBounce5
    "Bounce: %1",                                         // sidBounce
    "Sound muted",                                        // sidMute
    "Away from keyboard",                                 // sidAFK
    "Automatic camera off",                               // sidAutoCameraOff
    "Automatic camera on",                                // sidAutoCameraOn
    "Press [Enter] to choose the target",                 // sidPressTarget
    "Not available in Sudden Death",                      // sidNotAvailableInSD
    "+%1 health",                                         // sidHealthGain
    "The crate is empty",                                 // sidEmptyCrate
    "(unknown key)",                                      // sidUnknownKey
    "%1 and %2 win!",                                     // sidWinner2
    "%1, %2 and %3 win!",                                 // sidWinner3
    "%1, %2, %3 and %4 win!",                             // sidWinner4
    "%1, %2, %3, %4 and %5 win!",                         // sidWinner5
    "%1, %2, %3, %4, %5 and %6 win!",                     // sidWinner6
    "%1, %2, %3, %4, %5, %6 and %7 win!",                 // sidWinner7
    "Everybody wins!",                                    // sidWinnerAll
    "%1 has left the game.",                              // sidTeamGone
    "%1 is back.",                                        // sidTeamBack
    "%1 was away: the turn is skipped.",                  // sidAutoSkip
    "FPS: %1",                                            // sidFPS
    "Lua commands are off",                               // sidLuaParsingOff
    "Lua commands are on",                                // sidLuaParsingOn
    "Lua commands cannot be used in a network game",      // sidLuaParsingDenied
    "%1",                                                 // sidAmmoCount
    "%1: %2",                                             // sidChat
    "[Team] %1: %2",                                      // sidChatTeam
    "%1 says: %2",                                        // sidChatHog
    "?"};                                                 // sidUnknownGearValue

// Table 5: goals, by goal id (23).
constexpr std::array<std::string_view, 23> Goals{
    "Game rules",                                                    // gidCaption
    "These rules apply to this game:",                               // gidSubCaption
    "Place your king first: he must stay alive.",                    // gidPlaceKing
    "Low gravity: everything falls slowly.",                         // gidLowGravity
    "Nobody can be hurt.",                                           // gidInvulnerable
    "Damage you deal heals you.",                                    // gidVampiric
    "Damage you deal hurts you as well.",                            // gidKarma
    "Protect your king: a team without its king loses.",             // gidKing
    "Place your hedgehogs before the game starts.",                  // gidPlaceHog
    "Hedgehogs cannot walk.",                                        // gidArtillery
    "The land cannot be destroyed.",                                 // gidSolidLand
    "Teams of a clan share their weapons.",                          // gidSharedAmmo
    "Mines explode %1 seconds after they are touched.",              // gidMineTimer
    "Mines explode at once.",                                        // gidNoMineTimer
    "Mines have random timers.",                                     // gidRandomMineTimer
    "Damage is %1% of normal.",                                      // gidDamageModifier
    "All hedgehogs get their health back at the end of each turn.",  // gidResetHealth
    "Computer players come back to life.",                           // gidAISurvival
    "Unlimited attacks per turn.",                                   // gidInfAttack
    "Weapons are reset at the end of each turn.",                    // gidResetWeps
    "Each hedgehog has its own weapons.",                            // gidPerHogAmmo
    "Hedgehogs of a team share one turn time.",                      // gidTagTeam
    "Strong winds."};                                                // gidMoreWind

// Table 6: chat command help, by help id (29).
constexpr std::array<std::string_view, 29> CmdHelp{
    "Commands:",                                                    // sidCmdHeaderBasic
    "/togglechat: show or hide the chat",                           // sidCmdTogglechat
    "/team <message>: send a message to your clan only",            // sidCmdTeam
    "/me <message>: describe what you do",                          // sidCmdMe
    "/pause: pause or resume the game",                             // sidCmdPause
    "/pause: mark yourself as away from keyboard",                  // sidCmdPauseNet
    "/fullscreen: switch between window and full screen",           // sidCmdFullscreen
    "/quit: leave the game",                                        // sidCmdQuit
    "/help: show this help",                                        // sidCmdHelp
    "/help taunts: list the taunts",                                // sidCmdHelpTaunts
    "/history: show or hide the chat history",                      // sidCmdHistory
    "/lua <code>: run a Lua command",                               // sidLua
    "Taunts:",                                                      // sidCmdHeaderTaunts
    "\"<text>\": say something in a speech bubble",                 // sidCmdSpeech
    "'<text>': think something in a thought bubble",                // sidCmdThink
    "-<text>-: shout something",                                    // sidCmdYell
    "Start the text with a number from 1 to 8 to pick who speaks",  // sidCmdSpeechNumberHint
    "/hsa <text>: say it with the current hedgehog",                // sidCmdHsa
    "/hta <text>: think it with the current hedgehog",              // sidCmdHta
    "/hya <text>: shout it with the current hedgehog",              // sidCmdHya
    "/hurrah: cheer",                                               // sidCmdHurrah
    "/ilovelotsoflemonade: show your love for lemonade",            // sidCmdIlovelotsoflemonade
    "/juggle: juggle",                                              // sidCmdJuggle
    "/rollup: roll up into a ball",                                 // sidCmdRollup
    "/shrug: shrug",                                                // sidCmdShrug
    "/wave: wave",                                                  // sidCmdWave
    "Unknown command. Type /help for the list of commands.",        // sidCmdUnknown
    "/help room: show the commands of the server room",             // sidCmdHelpRoom
    "The room commands are only available in a network game."};     // sidCmdHelpRoomFail

// Table 2: event texts, by event id (18); every event has several variants.
const std::array<std::vector<std::string_view>, 18> Events{
    {{"%1 has passed away", "%1 is no more", "Farewell, %1", "%1 bites the dust"},                     // eidDied
     {"%1 went swimming", "%1 sank without a trace", "%1 forgot how to swim", "Splash! Goodbye, %1"},  // eidDrowned
     {"Let the battle begin!", "Good luck, everyone!", "Here we go!", "Fight!"},                       // eidRoundStart
     {"%1 wins the round!", "Victory for %1!", "%1 takes the day!"},                                   // eidRoundWin
     {"Nobody wins this time", "A draw!", "Everyone loses"},                                           // eidRoundDraw
     {"A health crate has arrived", "First aid is on its way", "Fresh health from the sky"},  // eidNewHealthPack
     {"A weapon crate has arrived", "New weapons have dropped", "Ammunition from above"},     // eidNewAmmoPack
     {"A utility crate has arrived", "Something useful has dropped", "A tool crate lands"},   // eidNewUtilityPack
     {"%1 skips the turn", "%1 would rather wait", "%1 does nothing at all"},                 // eidTurnSkipped
     {"%1 hurt only themselves", "Oops, %1!", "%1 should aim better"},                        // eidHurtSelf
     {"Home run!", "What a hit, %1!", "%1 sends it flying out of the park"},                  // eidHomerun
     {"%1 ran away", "%1 has gone", "%1 left the battlefield"},                               // eidGone
     {"%1 feels sick", "%1 has been poisoned", "%1 turns green"},                             // eidPoisoned
     {"%1 is back from the dead", "%1 rises again", "Welcome back, %1"},                      // eidResurrected
     {"%1 went out with a bang", "%1 gave everything", "Banzai, %1!"},                        // eidKamikaze
     {"%1 has returned from the future", "%1 is back in time", "%1 steps out of the box"},    // eidTimeTravelEnd
     {"%1 ran out of time", "Time is up, %1", "Too slow, %1"},                                // eidTimeout
     {"The king %1 has fallen", "Long live the king... not %1", "%1 lost the crown"}}};       // eidKingDied

// A shorter initialiser list leaves trailing entries empty; that is a mistake in this file.
template <typename Table>
void RequireFilled(const char* name, const Table& texts) {
    // The loop uses only size() and empty() on the elements, so the same template accepts the
    // string_view tables, where an element is one text, and Events, where an element is a vector
    // of variants. For Events it proves that an event has at least one variant; it does not look
    // into the variants themselves.
    for (size_t i = 0; i < texts.size(); ++i) {
        // An std::array with too few initialisers still compiles: its remaining elements are
        // value-initialised, which gives an empty string_view or an empty vector. Too many
        // initialisers are a compile error, so only the short case needs a run-time test. A text
        // dropped from the middle also shows up here, but at the end: without "Paused" at index 4
        // of Messages, the later texts each move down by one and the empty slot is 48.
        if (texts[i].empty()) {
            // The number printed is the zero-based position, the same one that would stand after
            // the colon in the output. With only 22 texts in Goals the message ends in "locale
            // table goals has no text at 22". The scan stops at the first gap, so further gaps in
            // the same table appear only on the next run.
            std::fprintf(stderr, "zbdatagen: locale table %s has no text at %zu\n", name, i);
            // Ending the process with a non-zero status lets a calling build step notice the
            // failure. Since the checks run before the text is written, a run that stops here
            // leaves any existing Locale/en.txt as it was.
            std::exit(1);
        }
    }
}

// Appends one line per non-empty text to the end of out and leaves what is already there
// untouched, so the order of the calls is the order of the sections in the file. The elements must
// be something that std::string can append, which holds for string_view but not for the vectors in
// Events; that table therefore has its own loop in the part below.
template <typename Table>
void AppendTable(std::string& out, int table, const Table& texts) {
    // The index runs over the whole array, including slots that get no line, because it becomes
    // part of the key. Counting only the written lines instead would renumber every text that
    // follows a blank one.
    for (size_t i = 0; i < texts.size(); ++i) {
        // A blank slot is left out altogether rather than written as a key with nothing after it.
        // In the captions and the descriptions slot 52, which belongs to "Nothing", is blank on
        // purpose: the lines go from 03:51 straight to 03:53, and "Step out of time" keeps its
        // index 53.
        if (texts[i].empty()) continue;
        // The size covers the widest possible result: up to 11 characters for an int, a colon, up
        // to 20 digits for a 64-bit index, the equals sign and the terminating zero make 34. The
        // key can therefore not be cut short, whichever table number is passed.
        char key[48];
        // Both numbers are padded with a zero to at least two digits: table 1 and index 3 give
        // "01:03=". Two is a minimum width and not a limit, so an index of 100 would come out with
        // three digits; the largest index in use now is 60. The z in the format matches size_t,
        // and changing the type of the index means changing the format with it.
        std::snprintf(key, sizeof key, "%02d:%02zu=", table, i);
        out += key;
        // The text is appended as it stands and never goes through a format function. This matters
        // because many texts contain percent signs: "Volume %1%" must reach the file with both of
        // them, as "01:03=Volume %1%". Quotes and backslashes are not escaped either, so the
        // characters in the table are the characters in the file.
        out += texts[i];
        // A line feed is the only thing that separates one entry from the next, so a text must not
        // contain one itself: the rest of it would start a new line without a key.
        out += '\n';
    }
}

}  // namespace

// Checks the tables first, then builds the whole file in memory and writes it in a single call at
// the end. The tables are declared above in a different order from their numbers, so it is the
// sequence of blocks here that puts the sections in order from 0 to 6. A new table needs its own
// number, a heading and, if no slot may be blank, a check at the top.
ZB_DATA_PART(locale_en) {
    // The captions and the descriptions are not among the tables checked here, because their blank
    // slot 52 would end the run each time. Their length has to be kept in step with AmmoNames by
    // hand: one element for each ammo text id, with an empty string where there is nothing to say.
    RequireFilled("ammo names", AmmoNames);
    RequireFilled("messages", Messages);
    RequireFilled("goals", Goals);
    RequireFilled("command help", CmdHelp);
    // This has to pass before the loop over the events: an event without variants would make the
    // inner loop run zero times, and its index would be absent from the file without any message.
    RequireFilled("events", Events);
    // Headings begin with a semicolon and entries with a digit, so the first character of a line
    // tells the two apart. A new heading should keep to this form and stay on one line.
    std::string out = "; English texts of the engine. Each entry: table:index=text\n";
    // The line feed in front of the heading makes an empty line between sections. It works because
    // whatever was appended before has already ended its own line.
    out += "\n; Ammo names\n";
    // The table number is a plain literal that nothing ties to the array, so a wrong one would
    // still compile and would file the names under another table's keys. This call writes 61
    // lines, from "00:00=Grenade" to "00:60=Minigun". Slot 13 holds "sec", a word and not a
    // weapon, and it must stay because the later names depend on their position.
    AppendTable(out, 0, AmmoNames);
    out += "\n; Messages\n";
    // Writes 49 lines, 01:00 to 01:48. The markers such as %1 and %2 are copied unchanged and not
    // filled in here. The winner texts for two to seven names stand next to each other at 30 to
    // 35, and the five bounce strengths at 15 to 19; a message inserted before them moves these
    // runs along with everything after it.
    AppendTable(out, 1, Messages);
    out += "\n; Event texts, several variants each\n";
    // Events need a nested loop because one index stands for several lines. The outer loop fixes
    // the index and its key, the inner one repeats that key for each variant. With four variants
    // for each of the first three events and three for each of the other fifteen, this writes 57
    // lines.
    for (size_t e = 0; e < Events.size(); ++e) {
        char key[48];
        // The table number is written into the format string here, so renumbering the events means
        // editing this line as well as the comment on the table. The key is made once per event
        // and stays valid for all its variants: for e = 5 it is "02:05=".
        std::snprintf(key, sizeof key, "02:%02zu=", e);
        // Variants share one key and are not numbered, so the same key on several lines in a row
        // is intended in this section. Event 5 gives "02:05=A health crate has arrived", then
        // "02:05=First aid is on its way" and "02:05=Fresh health from the sky". Adding a variant
        // changes no other key, while adding an event in the middle shifts the later ones.
        for (std::string_view variant : Events[e]) {
            out += key;
            // There is no test for an empty variant, unlike in AppendTable: an empty string in the
            // list would give a line that ends right after the equals sign. Each variant in the
            // table should therefore have some text.
            out += variant;
            out += '\n';
        }
    }
    out += "\n; Ammo captions\n";
    // Captions use the same index as the names, so 03:07 "Swing across the land" goes with 00:07
    // "Rope". Of the 61 slots, 60 produce a line, since the blank one is passed over. Moving a
    // weapon in one of the three ammo tables requires the same move in the other two.
    AppendTable(out, 3, AmmoCaptions);
    out += "\n; Ammo descriptions\n";
    // This table also leaves out index 52 and so writes 60 lines. Slot 13 repeats "seconds", as
    // the caption table does, which keeps the element there non-empty and the descriptions after
    // it lined up with their weapons.
    AppendTable(out, 4, AmmoDescriptions);
    out += "\n; Game rule goals\n";
    // The first two slots are the title and the line under it, not rules; the rules themselves
    // start at 05:02 with the placing of the king. Two of the texts carry a %1 for a number, the
    // mine timer at 12 and the damage percentage at 15, and the second has a literal percent sign
    // right after the marker.
    AppendTable(out, 5, Goals);
    out += "\n; Chat command help\n";
    // Some of these texts begin with a quote, an apostrophe or a hyphen, because they show what
    // the player has to type. As nothing is escaped, index 13 is written with its double quotes
    // directly after "06:13=". The section ends the file, so the last line is 06:28 with its line
    // feed and no empty line follows.
    AppendTable(out, 6, CmdHelp);
    // Here root is not declared in this file but comes in through datagen.h, and the path after it
    // is relative. As this is the only write, no half-built text is ever passed on: either all
    // seven tables are in out by now, or the run has already ended in one of the checks.
    datagen::WriteTextFile(root, "Locale/en.txt", out);
}
