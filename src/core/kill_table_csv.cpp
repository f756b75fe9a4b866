// SPDX-License-Identifier: MIT
#include "kill_table_csv.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "windows1252.h"

namespace brennock {

// Builds the kill table as CSV text, first choosing the named characters and the monster types
// they have kills of, then writing the rows from those lists. The heading, the character rows and
// the party row follow the same order of types, which keeps the columns aligned. Names pass
// through the formula guard and then the quoting, while numbers are appended directly.
void AppendCsvField(std::string& out, std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(utf8);
        return;
    }
    out += '"';
    for (const char c : utf8) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

namespace {

// Names come from pages. A spreadsheet runs a cell that starts with one of these as a formula,
// so such a name gets a leading ', which keeps it plain text.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

void AppendCsvName(std::string& out, std::string_view windows1252) {
    std::string name = Windows1252ToUtf8(windows1252);
    if (!name.empty() && kFormulaStarts.find(name.front()) != std::string_view::npos) {
        name.insert(name.begin(), '\'');
    }
    // Quoting comes after the guard, so the apostrophe lands inside the quotes: =A,B becomes
    // "'=A,B".
    AppendCsvField(out, name);
}

std::string KillTableCsv(const TallyStore& store) {
    std::vector<int> characters;
    for (int c = 1; c <= kCharacterSlots; ++c) {
        // Slots count from 1, and one without a name gets no row, nor do its kills bring in a
        // column.
        if (!store.CharacterName(CharacterSlot(c)).empty()) {
            characters.push_back(c);
        }
    }
    // The types that some listed character has kills of, with the party's sums.
    std::vector<int> types;
    std::vector<std::int64_t> partyKills;
    for (int m = 1; m <= kMonsterSlots; ++m) {
        if (store.MonsterName(MonsterSlot(m)).empty()) {
            continue;
        }
        std::int64_t sum = 0;
        bool any = false;
        for (const int c : characters) {
            const std::int32_t kills = store.KillCount(CharacterSlot(c), MonsterSlot(m));
            any = any || kills > 0;
            sum += kills;
        }
        if (any) {
            types.push_back(m);
            // Pushed together with the type, so both lists share one index and the last row needs
            // only the sums.
            partyKills.push_back(sum);
        }
    }

    std::string out = "Character";
    for (const int m : types) {
        out += ',';
        AppendCsvName(out, store.MonsterName(MonsterSlot(m)));
    }
    out += ",Total\r\n";
    std::int64_t partyTotal = 0;
    for (const int c : characters) {
        const CharacterSlot character(c);
        AppendCsvName(out, store.CharacterName(character));
        for (const int m : types) {
            out += ',';
            out += std::to_string(store.KillCount(character, MonsterSlot(m)));
        }
        out += ',';
        out += std::to_string(store.CharacterTotal(character));
        out += "\r\n";
        // Summed from the same totals the rows show, so the last cell agrees with the column above
        // it.
        partyTotal += store.CharacterTotal(character);
    }
    out += "Party total";
    for (const std::int64_t sum : partyKills) {
        out += ',';
        out += std::to_string(sum);
    }
    out += ',';
    out += std::to_string(partyTotal);
    out += "\r\n";
    return out;
}

}  // namespace brennock
