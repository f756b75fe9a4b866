// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history_summary.h"

namespace brennock {

// One colour of the chart: one character, or the rest of a large party together.
struct ChartSeries {
    std::string colour;                   // as CSS writes it
    std::vector<std::size_t> characters;  // indices into the summary's characters
};

// More colours than this cannot be told apart.
inline constexpr std::size_t kChartColours = 12;

// What the chart draws in its colours: every character with kills in a numbered turn, in slot
// order, when there are at most twelve; otherwise the eleven with the most kills there, in slot
// order, and all the others together, last and grey.
[[nodiscard]] std::vector<ChartSeries> ChartSeriesOf(const HistorySummary& summary);

// The party's kills in every numbered turn as stacked bars, one colour a series, in inline SVG
// that needs no script or style sheet: a turn is one unit wide and a kill one unit high inside
// a plot that is stretched to its frame, so that every bar is a short relative path step of
// whole numbers, and only turns in which a series killed anything cost bytes. Kills from before
// the history began and from pages without a turn line are not drawn. The chart is an image to
// assistive technology, named by a title and described by a text that names the table of the
// same figures ("The table " `tableName` " holds the same figures"). Empty when no numbered turn
// has kills.
[[nodiscard]] std::string KillsChartSvg(const HistorySummary& summary,
                                        std::span<const ChartSeries> series,
                                        std::string_view tableName);

}  // namespace brennock
