// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger.h"
#include "slots.h"
#include "tally_store.h"

namespace brennock {

// The history as the History window shows it: the turns in order, the characters and monster
// types with kills standing, and the kills of each character in each turn.
struct HistorySummary {
    struct Character {
        CharacterSlot slot;
        std::string name;  // UTF-8, as the pages spelled it; several spellings joined by " / "
        bool spellingsShareSlot = false;
    };
    struct Monster {
        MonsterSlot slot;
        std::string name;  // UTF-8
    };

    std::vector<HistoryTurn> turns;
    std::vector<int> pages;                        // per turn
    std::vector<Character> characters;             // in slot order
    std::vector<Monster> monsters;                 // in slot order
    std::vector<std::vector<std::int64_t>> kills;  // [turn][character]
    std::vector<TurnKills> rows;                   // every kill standing, as the ledger gives it

    // The party's kills in a turn, and the change from the numbered turn before (none for the
    // first, and none from or to kills from before or pages without a turn).
    [[nodiscard]] std::int64_t PartyKills(std::size_t turn) const;
    [[nodiscard]] std::optional<std::int64_t> ChangeFromTurnBefore(std::size_t turn) const;
    [[nodiscard]] std::optional<std::size_t> TurnIndex(const HistoryTurn& turn) const;
    [[nodiscard]] std::optional<std::size_t> CharacterIndex(CharacterSlot slot) const;
};

[[nodiscard]] HistorySummary SummarizeHistory(const Ledger& history, const TallyStore& store);

// "Turn 12", "before the history began", "no turn".
[[nodiscard]] std::string TurnLabel(const HistoryTurn& turn);

// One character's kills of one monster type over a range of turns.
struct MonsterKills {
    MonsterSlot monster;
    std::int64_t kills = 0;
    HistoryTurn firstKill;  // the first turn with kills of the type, in the whole history
};

// The character's kills by monster type in turns `first` to `last` (indices into the turns),
// in slot order; types without kills there are left out.
[[nodiscard]] std::vector<MonsterKills> KillsByMonster(const HistorySummary& summary,
                                                       CharacterSlot character, std::size_t first,
                                                       std::size_t last);

// The character's numbered turn with the most kills, the earliest of equals. Nothing when no
// numbered turn has kills.
[[nodiscard]] std::optional<std::size_t> BestTurn(const HistorySummary& summary,
                                                  CharacterSlot character);

// Who killed one monster type: each character with kills of it, in slot order.
struct CharacterKills {
    CharacterSlot character;
    std::int64_t kills = 0;
    HistoryTurn firstKill;
};
[[nodiscard]] std::vector<CharacterKills> WhoKilled(const HistorySummary& summary,
                                                    MonsterSlot monster);

}  // namespace brennock
