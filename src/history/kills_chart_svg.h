// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "history_summary.h"

namespace brennock {

// The colour of the summary's character at `index` in the chart, as CSS writes it; neighbours
// in slot order get hues far apart.
[[nodiscard]] std::string ChartColour(std::size_t index);

// The party's kills in every numbered turn as stacked bars, one colour a character, as inline
// SVG that needs no script or style sheet: a turn is one unit wide and a kill one unit high
// inside a plot that is stretched to its frame, so that every bar is a short relative path
// step of whole numbers, and only turns in which a character killed anything cost bytes. Kills
// from before the history began and from pages without a turn line are not drawn. The chart
// is an image to assistive technology, named by a title and described by a text that names
// the table of the same figures ("The table " `tableName` " holds the same figures"). Empty when no
// numbered turn has kills.
[[nodiscard]] std::string KillsChartSvg(const HistorySummary& summary, std::string_view tableName);

}  // namespace brennock
