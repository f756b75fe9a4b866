// SPDX-License-Identifier: MIT
#include "history_summary.h"

#include <algorithm>
#include <map>

#include "text_rules.h"
#include "windows1252.h"

namespace brennock {

// Condenses the ledger's rows into a table of kills by turn and character, and answers questions
// about it. SummarizeHistory first lists turns and characters in ascending order, then sizes and
// fills `kills`, whose first index follows `turns` and second follows `characters`. TurnIndex and
// CharacterIndex search those lists by halves, so both must stay sorted. BestTurn reads the table,
// while KillsByMonster and WhoKilled go back to the rows, because the table does not tell monster
// types apart.
std::int64_t HistorySummary::PartyKills(std::size_t turn) const {
    std::int64_t total = 0;
    for (const std::int64_t k : kills[turn]) {
        total += k;
    }
    return total;
}

// Compares neighbours in the list, not consecutive numbers: when turn 12 stands right after turn
// 10, totals of 55 and 40 give 15. Fewer kills than before give a negative change.
std::optional<std::int64_t> HistorySummary::ChangeFromTurnBefore(std::size_t turn) const {
    // Only a numbered turn follows another; kills from before and pages without a turn do not.
    if (turn == 0 || turns[turn].kind != HistoryTurn::Kind::Numbered ||
        turns[turn - 1].kind != HistoryTurn::Kind::Numbered) {
        return std::nullopt;
    }
    return PartyKills(turn) - PartyKills(turn - 1);
}

std::optional<std::size_t> HistorySummary::TurnIndex(const HistoryTurn& turn) const {
    const auto found = std::lower_bound(turns.begin(), turns.end(), turn);
    // The search stops at the first turn not below the wanted one, which may be a later turn,
    // hence the test for equality.
    if (found == turns.end() || *found != turn) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - turns.begin());
}

std::optional<std::size_t> HistorySummary::CharacterIndex(CharacterSlot slot) const {
    const auto found =
        std::lower_bound(characters.begin(), characters.end(), slot,
                         [](const Character& c, CharacterSlot s) { return c.slot < s; });
    if (found == characters.end() || found->slot != slot) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - characters.begin());
}

HistorySummary SummarizeHistory(const Ledger& history, const TallyStore& store) {
    HistorySummary summary;
    summary.rows = history.KillsByTurn();
    std::map<HistoryTurn, int> pages;
    for (const TurnPages& turn : history.PagesByTurn()) {
        pages[turn.turn] = turn.pages;
    }
    std::map<CharacterSlot, std::vector<std::string>> spellings;
    for (Spelling& spelling : history.CharacterSpellings()) {
        spellings[spelling.character].push_back(std::move(spelling.text));
    }
    // One element more than there are slots, so that a slot number is its own index.
    std::vector<bool> characterSeen(kCharacterSlots + 1);
    std::vector<bool> monsterSeen(kMonsterSlots + 1);
    for (const TurnKills& row : summary.rows) {
        // A turn that has kills but no page count is listed with 0 pages; a count already there
        // stays.
        pages.try_emplace(row.turn, 0);
        characterSeen[static_cast<std::size_t>(row.character.value())] = true;
        monsterSeen[static_cast<std::size_t>(row.monster.value())] = true;
    }
    // The map hands out its turns in ascending order, which TurnIndex relies on, and `pages` stays
    // parallel to `turns`.
    for (const auto& [turn, count] : pages) {
        summary.turns.push_back(turn);
        summary.pages.push_back(count);
    }
    for (int c = 1; c <= kCharacterSlots; ++c) {
        if (!characterSeen[static_cast<std::size_t>(c)]) {
            continue;
        }
        HistorySummary::Character character{CharacterSlot(c), {}, false};
        const auto spelled = spellings.find(CharacterSlot(c));
        if (spelled == spellings.end() || spelled->second.empty()) {
            character.name = Windows1252ToUtf8(store.CharacterName(CharacterSlot(c)));
        } else {
            // A name stored with characters lost stands for the true spellings once they are
            // known, as after a baseline: it is no spelling of its own.
            const std::string lossy = Windows1252ToUtf8(store.CharacterName(CharacterSlot(c)));
            // With the stored name "?owca" and the spellings "?owca" and "Łowca", only "Łowca" is
            // left. A single spelling is kept even if it holds a "?".
            if (spelled->second.size() > 1 && lossy.find('?') != std::string::npos) {
                std::erase(spelled->second, lossy);
            }
            for (const std::string& text : spelled->second) {
                character.name += (character.name.empty() ? "" : " / ") + text;
            }
            // Counted after the lossy name is gone, so that name alone does not mark the slot as
            // shared.
            character.spellingsShareSlot = spelled->second.size() > 1;
        }
        summary.characters.push_back(std::move(character));
    }
    for (int m = 1; m <= kMonsterSlots; ++m) {
        if (monsterSeen[static_cast<std::size_t>(m)]) {
            summary.monsters.push_back(
                {MonsterSlot(m), Windows1252ToUtf8(store.MonsterName(MonsterSlot(m)))});
        }
    }
    // Both lists must be complete here, since their sizes fix the table's; every cell starts at 0.
    summary.kills.assign(summary.turns.size(),
                         std::vector<std::int64_t>(summary.characters.size()));
    for (const TurnKills& row : summary.rows) {
        // The indexes are used unchecked because the steps above listed the turn and character of
        // each row, given character slots from 1 to kCharacterSlots. Rows for different monster
        // types add up in one cell.
        summary.kills[*summary.TurnIndex(row.turn)][*summary.CharacterIndex(row.character)] +=
            row.kills;
    }
    return summary;
}

std::string TurnLabel(const HistoryTurn& turn) {
    switch (turn.kind) {
        case HistoryTurn::Kind::Before:
            return "before the history began";
        case HistoryTurn::Kind::Numbered:
            return "Turn " + ShortestDecimal(turn.number);
        case HistoryTurn::Kind::None:
            return "no turn";
    }
    return {};
}

// `first` and `last` are indexes into `summary.turns`, both included. The result is in monster
// slot order.
std::vector<MonsterKills> KillsByMonster(const HistorySummary& summary, CharacterSlot character,
                                         std::size_t first, std::size_t last) {
    std::map<MonsterSlot, MonsterKills> byMonster;
    for (const TurnKills& row : summary.rows) {
        if (row.character != character) {
            continue;
        }
        const std::size_t turn = *summary.TurnIndex(row.turn);
        // Rows come in turn order, so the first seen of a type is its first kill.
        auto [entry, added] =
            byMonster.try_emplace(row.monster, MonsterKills{row.monster, 0, row.turn});
        // The entry is made before this test, so a type first killed in turn 3 keeps that turn
        // even when the range covers only later ones.
        if (turn >= first && turn <= last) {
            entry->second.kills += row.kills;
        }
    }
    std::vector<MonsterKills> kills;
    for (const auto& [slot, entry] : byMonster) {
        // Drops types whose rows all lie outside the range.
        if (entry.kills != 0) {
            kills.push_back(entry);
        }
    }
    return kills;
}

// Gives nothing for a character not in the summary, or one without a numbered turn of more than 0
// kills.
std::optional<std::size_t> BestTurn(const HistorySummary& summary, CharacterSlot character) {
    const auto index = summary.CharacterIndex(character);
    if (!index) {
        return std::nullopt;
    }
    std::optional<std::size_t> best;
    for (std::size_t turn = 0; turn < summary.turns.size(); ++turn) {
        if (summary.turns[turn].kind != HistoryTurn::Kind::Numbered) {
            continue;
        }
        const std::int64_t kills = summary.kills[turn][*index];
        // Only a strictly higher count replaces the best, so the earliest of equal turns wins: 5,
        // 9, 9 gives the second.
        if (kills > 0 && (!best || kills > summary.kills[*best][*index])) {
            best = turn;
        }
    }
    return best;
}

// Sums over the whole history, kills from before it and pages without a turn included. The map
// puts the result in character slot order.
std::vector<CharacterKills> WhoKilled(const HistorySummary& summary, MonsterSlot monster) {
    std::map<CharacterSlot, CharacterKills> byCharacter;
    for (const TurnKills& row : summary.rows) {
        if (row.monster == monster) {
            // Later rows find the entry already there, so it keeps the turn of the character's
            // first row for this monster.
            auto [entry, added] =
                byCharacter.try_emplace(row.character, CharacterKills{row.character, 0, row.turn});
            entry->second.kills += row.kills;
        }
    }
    std::vector<CharacterKills> kills;
    for (const auto& [slot, entry] : byCharacter) {
        if (entry.kills != 0) {
            kills.push_back(entry);
        }
    }
    return kills;
}

}  // namespace brennock
