// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "ledger.h"
#include "tally_store.h"

namespace brennock {

// The history as a long spreadsheet table (RFC 4180, UTF-8, CR LF line ends): the heading
// "turn,character,monster,kills", then one row per turn, character and monster type with kills
// standing in that turn. Turns ascend, kills from before the history began first as "before",
// pages without a turn line last with an empty turn; within a turn, characters and monster types
// in slot order, named as the store names them, so that the kills add up to the report's.
[[nodiscard]] std::string ByTurnCsv(const Ledger& history, const TallyStore& store);

// "12", "12.5", "before", or "" for pages without a turn line.
[[nodiscard]] std::string TurnText(const HistoryTurn& turn);

}  // namespace brennock
