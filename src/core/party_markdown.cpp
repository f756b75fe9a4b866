// SPDX-License-Identifier: MIT
#include "party_markdown.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "windows1252.h"

namespace brennock {
namespace {

// A name as a table cell: control characters, which would break the line or its columns,
// become blanks. The code block shows every other character as it is: a "|" ends no cell there,
// and a backslash before it would show.
std::string CellText(std::string_view windows1252) {
    std::string cell;
    for (const char c : Windows1252ToUtf8(windows1252)) {
        // The cast matters where char is signed: the bytes of a character beyond ASCII would be
        // negative there, count as below 0x20 and be blanked.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            cell += ' ';
        } else {
            cell += c;
        }
    }
    return cell;
}

// Characters, not bytes: what a monospaced font gives a column. Every character that a
// Windows-1252 name can hold takes one column.
std::size_t Width(std::string_view utf8) {
    // Counts the bytes that start a character by skipping UTF-8 continuation bytes (10xxxxxx): "é"
    // is C3 A9 and counts once.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// 64 bits, because the party row adds up the 32-bit counts of up to 99 characters.
struct Counted {
    MonsterSlot monster;
    std::int64_t kills = 0;
};

// "Orc 12, Wolf 3": the most killed types first, ties in slot order.
std::string TopTypes(const TallyStore& store, std::vector<Counted> counts) {
    // The ties come out in slot order only because the callers fill the list in slot order and the
    // sort is stable.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const Counted& a, const Counted& b) { return a.kills > b.kills; });
    std::string text;
    for (std::size_t i = 0; i < counts.size() && i < kMarkdownTopTypes; ++i) {
        text += (i == 0 ? "" : ", ") + CellText(store.MonsterName(counts[i].monster)) + ' ' +
                std::to_string(counts[i].kills);
    }
    return text;
}

using Row = std::array<std::string, 3>;

std::size_t LongestBacktickRun(const std::vector<Row>& rows) {
    std::size_t longest = 0;
    for (const Row& row : rows) {
        for (const std::string& cell : row) {
            std::size_t run = 0;
            for (const char c : cell) {
                // The run starts anew with each cell, as the column separators keep backticks of
                // neighbouring cells apart.
                run = c == '`' ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
    }
    return longest;
}

}  // namespace

// Collects the named characters, sorts them, builds all rows as plain cells and only then lays
// them out, since the column widths and the fence depend on every cell.
std::string PartyMarkdown(const TallyStore& store) {
    struct Character {
        CharacterSlot slot;
        std::int32_t total = 0;
    };
    std::vector<Character> characters;
    for (int c = 1; c <= kCharacterSlots; ++c) {
        const CharacterSlot slot(c);
        // A slot without a name is free and gets no row.
        if (!store.CharacterName(slot).empty()) {
            characters.push_back({slot, store.CharacterTotal(slot)});
        }
    }
    std::stable_sort(characters.begin(), characters.end(),
                     [](const Character& a, const Character& b) { return a.total > b.total; });

    // The heading is row 0, so it takes part in the widths like the others.
    std::vector<Row> rows = {{"Character", "Kills", "Top monster types"}};
    // Indexed by slot number, with an unused place for slot 0.
    std::vector<std::int64_t> partyKills(kMonsterSlots + 1, 0);
    std::int64_t partyTotal = 0;
    for (const Character& character : characters) {
        std::vector<Counted> counts;
        const auto kills = store.KillRow(character.slot);
        for (int m = 1; m <= kMonsterSlots; ++m) {
            const std::int32_t count = kills[static_cast<std::size_t>(m)];
            // Kills of a type without a name are left out of the top types but remain in the
            // character's total, so a total can exceed the kills listed.
            if (count > 0 && !store.MonsterName(MonsterSlot(m)).empty()) {
                counts.push_back({MonsterSlot(m), count});
                partyKills[static_cast<std::size_t>(m)] += count;
            }
        }
        partyTotal += character.total;
        rows.push_back({CellText(store.CharacterName(character.slot)),
                        std::to_string(character.total), TopTypes(store, std::move(counts))});
    }
    std::vector<Counted> party;
    for (int m = 1; m <= kMonsterSlots; ++m) {
        if (partyKills[static_cast<std::size_t>(m)] > 0) {
            party.push_back({MonsterSlot(m), partyKills[static_cast<std::size_t>(m)]});
        }
    }
    rows.push_back({"Party total", std::to_string(partyTotal), TopTypes(store, std::move(party))});

    std::array<std::size_t, 3> widths{};
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Widest cell of each column, counted in characters.
            widths[i] = std::max(widths[i], Width(row[i]));
        }
    }
    const auto padded = [](const std::string& cell, std::size_t width, bool right) {
        // The subtraction cannot wrap below zero, because the widths were taken over the same rows
        // that are printed.
        const std::string blanks(width - Width(cell), ' ');
        return right ? blanks + cell : cell + blanks;
    };
    const auto line = [&](const Row& row) {
        return "| " + padded(row[0], widths[0], false) + " | " + padded(row[1], widths[1], true) +
               " | " + padded(row[2], widths[2], false) + " |\n";
    };
    // A fence closes only at a run of backticks at least as long as itself.
    const std::string fence(std::max<std::size_t>(3, LongestBacktickRun(rows) + 1), '`');
    // The fence has at least three backticks; a name holding a run of three makes it four.
    std::string text = "Kills of party #" + std::to_string(store.PartyNumber()) + " in game #" +
                       std::to_string(store.GameNumber()) + "\n" + fence + "\n" + line(rows[0]);
    // Each rule is as wide as its column plus the two blanks around a cell. The colon that aligns
    // the numbers to the right takes one place: for a width of 5, six dashes and the colon make 7.
    text += "|" + std::string(widths[0] + 2, '-') + "|" + std::string(widths[1] + 1, '-') + ":|" +
            std::string(widths[2] + 2, '-') + "|\n";
    for (std::size_t r = 1; r < rows.size(); ++r) {
        text += line(rows[r]);
    }
    text += fence + "\n";
    return text;
}

}  // namespace brennock
