// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <string>

#include "ledger.h"
#include "tally_store.h"

namespace brennock {

// The campaign of the whole party as one self-contained HTML5 page (UTF-8) to share: the
// party's and game's numbers and the date it was made; the characters with their totals and
// best turns; the party's kills by monster type with each type's first kill; the kills per turn
// as a chart in inline SVG and as a table; and every character's kills by monster type. Its
// tables sort by a click on a heading, with a little inline script; everything else, the chart
// included, shows without one, and it loads nothing from anywhere else. Names are the store's,
// converted from Windows-1252 and written as text, never as markup.
//
// The per-turn parts come from the history. A history that holds only the tallies it started
// from (a data file opened without its history) has none of them: the page says so and shows
// what the tallies hold.
[[nodiscard]] std::string HtmlReport(const TallyStore& store, const Ledger& history,
                                     std::chrono::year_month_day madeOn);

}  // namespace brennock
