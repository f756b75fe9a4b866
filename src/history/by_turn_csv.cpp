// SPDX-License-Identifier: MIT
#include "by_turn_csv.h"

#include "kill_table_csv.h"
#include "text_rules.h"

namespace brennock {

// Flattens the ledger's kills into CSV text, one line per row in the order the ledger gives them.
// Slots become names through the store, and turns become text through TurnText.
std::string TurnText(const HistoryTurn& turn) {
    switch (turn.kind) {
        case HistoryTurn::Kind::Before:
            return "before";
        case HistoryTurn::Kind::Numbered:
            return ShortestDecimal(turn.number);
        case HistoryTurn::Kind::None:
            return {};
    }
    // Reached only when `kind` holds none of the three values.
    return {};
}

std::string ByTurnCsv(const Ledger& history, const TallyStore& store) {
    std::string csv = "turn,character,monster,kills\r\n";
    for (const TurnKills& row : history.KillsByTurn()) {
        AppendCsvField(csv, TurnText(row.turn));
        csv += ',';
        AppendCsvName(csv, store.CharacterName(row.character));
        csv += ',';
        AppendCsvName(csv, store.MonsterName(row.monster));
        csv += ',';
        // A whole number holds no comma or quote, so it goes in without a field helper.
        csv += std::to_string(row.kills);
        csv += "\r\n";
    }
    return csv;
}

}  // namespace brennock
