// Locale tables and placeholders.
#include "core/locale.h"

#include <clocale>
#include <memory>
#include <string>
#include <type_traits>

#include "core/data_layer.h"
#include "core/errors.h"
#include "core/random.h"
#include "core/variables.h"

// Turns numbered lines of locale files into in-memory text tables and builds messages from them.
// LoadLocale reads English first and then more specific files over it, so a text missing from a
// translation keeps its English wording. Each file goes through ReadLocaleFile, which parses the
// numbers of a line and stores its text by table and index. The tables are shared globals that
// later loads overwrite entry by entry until ClearLocaleTables empties them. RandomEventText picks
// among the variants counted while loading, and the placeholder functions share one filling
// routine that differs only in its length limit.
std::array<std::string, sidAmmoStrCount> AmmoNameTexts;
std::array<std::string, sidMsgCount> MsgTexts;
std::array<std::array<std::string, MaxEventVariants>, eidCount> EventTexts;
std::array<int, eidCount> EventTextCounts{};
std::array<std::string, sidAmmoStrCount> AmmoCaptionTexts;
std::array<std::string, sidAmmoStrCount> AmmoDescriptionTexts;
std::array<std::string, gidCount> GoalTexts;
std::array<std::string, sidCmdHelpCount> CmdHelpTexts;

namespace {

constexpr size_t MaxShortText = 255;

// Reads a two-character number field the way the engine reads integers everywhere: optional
// leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits, with
// nothing left over. False when the field is not such a number.
bool ParseNumberField(std::string_view field, int& value) {
    // For example, " 7" gives 7, "-3" gives -3 and "$F" gives 15. On failure value keeps what it
    // held before.
    size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int base = 10;
    if (i < field.size() && field[i] == '$') {
        base = 16;
        ++i;
    }
    // Rejects a field with no digits, such as two blanks, or a sign or "$" standing alone.
    if (i == field.size()) return false;
    int v = 0;
    for (; i < field.size(); ++i) {
        char c = field[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
    }
    value = negative ? -v : v;
    return true;
}

template <size_t N>
void StoreEntry(std::array<std::string, N>& table, int index, std::string_view text) {
    // An index outside the table is dropped silently; a field such as "-1" parses as a number, so
    // negative values do arrive here.
    if (index >= 0 && size_t(index) < N) table[size_t(index)] = std::string(text);
}

void FillInto(std::string& out, std::string_view fmt, std::initializer_list<std::string_view> args, size_t limit) {
    out.clear();
    const size_t count = args.size();
    for (size_t i = 0; i < fmt.size() && out.size() < limit; ++i) {
        // With two arguments "%2" is replaced, while "%3", "%0" and a "%" at the very end are
        // copied as ordinary characters.
        if (fmt[i] == '%' && i + 1 < fmt.size() && fmt[i + 1] >= '1' && size_t(fmt[i + 1] - '0') <= count) {
            out.append(args.begin()[fmt[i + 1] - '1']);
            ++i;
        } else {
            out.push_back(fmt[i]);
        }
    }
    // The loop checks the limit only between steps, so one long argument can overshoot it; this
    // cuts the excess.
    if (out.size() > limit) out.resize(limit);
}

}  // namespace

void ClearLocaleTables() {
    for (auto& s : AmmoNameTexts) s.clear();
    for (auto& s : MsgTexts) s.clear();
    for (auto& variants : EventTexts)
        for (auto& s : variants) s.clear();
    // The counts decide which variants exist, so with zero here RandomEventText gives its fallback
    // text.
    EventTextCounts.fill(0);
    for (auto& s : AmmoCaptionTexts) s.clear();
    for (auto& s : AmmoDescriptionTexts) s.clear();
    for (auto& s : GoalTexts) s.clear();
    for (auto& s : CmdHelpTexts) s.clear();
}

void ReadLocaleFile(std::string_view FileName) {
    if (const lconv* conv = std::localeconv();
        conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0')
        DecimalSeparator = conv->decimal_point[0];
    // One flag per event, local to this call: true until this file supplies its first variant for
    // the event.
    std::array<bool, eidCount> freshStart;
    freshStart.fill(true);

    PDataFile file = OpenDataFileForRead(FileName);
    if (file == nullptr) {
        std::string msg = "Cannot load locale \"";
        msg.append(FileName);
        msg.push_back('"');
        Warn(msg);
        return;
    }

    // A fatal report may end the reading anywhere; the file is closed on every way out.
    const std::unique_ptr<std::remove_pointer_t<PDataFile>, bool (*)(PDataFile)> closer(file, CloseDataFile);
    std::string line;
    while (!DataFileAtEnd(file)) {
        ReadDataLineLong(file, line);
        // Only lines starting with a digit are entries; blank lines and others are skipped.
        if (line.empty() || line[0] < '0' || line[0] > '9') continue;
        // Seven characters are the least an entry can have, as in "02:17=A": table 2, index 17,
        // text "A". The fixed positions read below rely on this length.
        if (!Ensure(line.size() > 6, "Load locale: empty string")) break;
        int table = 0;
        int index = 0;
        if (!ParseNumberField(std::string_view(line).substr(0, 2), table) ||
            !ParseNumberField(std::string_view(line).substr(3, 2), index)) {
            Fatal("Load locale: numbers should be two-digit: " + line);
        }
        if (!Ensure(line[2] == ':', "Load locale: \":\" expected")) break;
        if (!Ensure(line[5] == '=', "Load locale: \"=\" expected")) break;
        std::string_view text = std::string_view(line).substr(6);

        switch (table) {
            case 0:
                StoreEntry(AmmoNameTexts, index, text);
                break;
            case 1:
                StoreEntry(MsgTexts, index, text);
                break;
            case 3:
                StoreEntry(AmmoCaptionTexts, index, text);
                break;
            case 4:
                StoreEntry(AmmoDescriptionTexts, index, text);
                break;
            case 5:
                StoreEntry(GoalTexts, index, text);
                break;
            case 6:
                StoreEntry(CmdHelpTexts, index, text);
                break;
            case 2: {
                if (index < 0 || index >= eidCount) break;
                int& count = EventTextCounts[size_t(index)];
                if (count >= MaxEventVariants) Warn("Too many event strings in 2:" + std::to_string(index));
                // The first variant from this file restarts the count, so a translation replaces
                // the earlier file's variants instead of mixing languages. An event the file never
                // mentions keeps the earlier ones.
                if (freshStart[size_t(index)]) {
                    freshStart[size_t(index)] = false;
                    count = 0;
                }
                if (count < MaxEventVariants) EventTexts[size_t(index)][size_t(count++)] = std::string(text);
                break;
            }
            default:
                break;
        }
    }
}

void LoadLocale(std::string_view FileName) {
    ReadLocaleFile("/Locale/en.txt");
    if (FileName == "en.txt") {
        LOCALE = "en";
        return;
    }
    std::string_view language = FileName.substr(0, FileName.find('.'));
    // English variants such as "en_GB.txt" skip this step because their base file was loaded
    // above.
    if (language.size() > 3 && language.substr(0, 2) != "en")
        ReadLocaleFile("/Locale/" + std::string(language.substr(0, 2)) + ".txt");
    ReadLocaleFile("/Locale/" + std::string(FileName));
}

std::string RandomEventText(TEventId E) {
    if (E >= eidCount) return "*missing translation*";
    const int count = EventTextCounts[E];
    // Returns before drawing, so an event without variants takes nothing from the generator.
    if (count <= 0) return "*missing translation*";
    return EventTexts[E][RandomBelow(uint32_t(count))];
}

std::string FillPlaceholdersCore(std::string_view Fmt, std::initializer_list<std::string_view> Args) {
    std::string out;
    FillInto(out, Fmt, Args, MaxShortText);
    return out;
}

std::string FillPlaceholdersLongCore(std::string_view Fmt, std::initializer_list<std::string_view> Args) {
    std::string out;
    // The largest size_t value serves as the limit, so the result is never cut.
    FillInto(out, Fmt, Args, std::string::npos);
    return out;
}
