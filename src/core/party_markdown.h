// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tally_store.h"

namespace brennock {

// How many monster types the table names for each character.
inline constexpr int kMarkdownTopTypes = 5;

// The party's tallies for a chat or a forum post (UTF-8, LF line ends): a line naming the
// party and the game, then a Markdown table in a code block, so that it keeps its columns
// wherever it is pasted. One row per character, most kills first, with its total and its five
// most killed monster types, and a last row for the whole party. Columns are padded by
// characters, a "|" in a name is written "\|", and the fence is longer than any run of
// backticks in the table.
[[nodiscard]] std::string PartyMarkdown(const TallyStore& store);

}  // namespace brennock
