// SPDX-License-Identifier: MIT
#include "kills_chart_svg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "text_rules.h"

namespace brennock {
namespace {

// The frame, in CSS pixels at its natural size; the plot sits inside the margins.
constexpr int kWidth = 960;
constexpr int kHeight = 320;
// Room for the labels of the grid lines, which end 6 pixels left of the plot, at 46.
constexpr int kLeft = 52;
constexpr int kRight = 12;
constexpr int kTop = 12;
// Room for two lines of text under the plot: the turn numbers with their baseline at 320 - 34 + 16
// = 302 and the word "turn" at 318.
constexpr int kBottom = 34;
// 960 - 52 - 12 = 896 pixels wide, and below 320 - 12 - 34 = 274 high.
constexpr int kPlotWidth = kWidth - kLeft - kRight;
constexpr int kPlotHeight = kHeight - kTop - kBottom;

// Whole numbers in a path: a minus sign separates them itself, anything else needs a blank.
void AppendStep(std::string& path, char command, std::int64_t dx, std::int64_t dy) {
    // A step of 1 and -3 gives "m1-3", and one of 1 and 4 gives "m1 4". The blank saved counts
    // because a path has a step for each bar.
    path += command;
    path += std::to_string(dx);
    if (dy >= 0) {
        path += ' ';
    }
    path += std::to_string(dy);
}

// A step of 1, 2 or 5 times a power of ten that gives at most five grid lines up to `top`.
std::int64_t GridStep(std::int64_t top) {
    // Tries 1, 2, 5, 10, 20, 50 and so on and takes the first that fits. For 37 the divisions give
    // 37, 18, 7 and then 3, so the step is 10 with lines at 0, 10, 20 and 30. The line at 0 is not
    // among the five.
    std::int64_t power = 1;
    while (true) {
        for (const std::int64_t factor : {1, 2, 5}) {
            if (top / (factor * power) <= 5) {
                return factor * power;
            }
        }
        power *= 10;
    }
}

// Rounds to a tenth of a pixel, so 63.84 becomes "63.8"; more digits would only lengthen the page.
std::string Number(double value) {
    return ShortestDecimal(std::round(value * 10) / 10);
}

}  // namespace

std::vector<ChartSeries> ChartSeriesOf(const HistorySummary& summary) {
    // Colours that stay apart from each other on screen and on paper; grey for the others.
    constexpr std::array<std::string_view, kChartColours> kColours = {
        "#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
        "#e377c2", "#17becf", "#bcbd22", "#393b79", "#ad494a", "#637939"};
    constexpr std::string_view kOthersColour = "#a8a8a8";
    // Filled in slot order, with characters without kills in numbered turns left out. Kills from
    // before the history or without a turn are not drawn, so they do not count towards a colour
    // either.
    std::vector<std::pair<std::int64_t, std::size_t>> killers;  // kills, character
    for (std::size_t c = 0; c < summary.characters.size(); ++c) {
        std::int64_t kills = 0;
        for (std::size_t t = 0; t < summary.turns.size(); ++t) {
            if (summary.turns[t].kind == HistoryTurn::Kind::Numbered) {
                kills += std::max<std::int64_t>(0, summary.kills[t][c]);
            }
        }
        if (kills > 0) {
            killers.emplace_back(kills, c);
        }
    }
    std::vector<std::size_t> own;
    std::vector<std::size_t> others;
    // As long as there are enough colours, each character gets one, in slot order. With even one
    // character too many, one colour's place goes to the grey series.
    if (killers.size() <= kChartColours) {
        for (const auto& [kills, c] : killers) {
            own.push_back(c);
        }
    } else {
        std::stable_sort(killers.begin(), killers.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // The characters with the most kills fill all places but one, and the rest share the grey.
        // If there are 12 colours, 13 killers give 11 series of their own and a grey one of two.
        for (std::size_t i = 0; i < killers.size(); ++i) {
            (i + 1 < kChartColours ? own : others).push_back(killers[i].second);
        }
        // Sorting by position undoes the order by kills, so colours are handed out in slot order
        // and not by rank.
        std::sort(own.begin(), own.end());
        std::sort(others.begin(), others.end());
    }
    std::vector<ChartSeries> series;
    for (std::size_t i = 0; i < own.size(); ++i) {
        series.push_back({std::string(kColours[i]), {own[i]}});
    }
    // The grey series must come last: KillsChartSvg looks at the last series to describe it, and
    // it is stacked on top of the others.
    if (!others.empty()) {
        series.push_back({std::string(kOthersColour), std::move(others)});
    }
    return series;
}

std::string KillsChartSvg(const HistorySummary& summary, std::span<const ChartSeries> series,
                          std::string_view tableName) {
    std::vector<std::size_t> turns;  // the numbered ones, in order
    std::int64_t most = 0;
    std::size_t busiest = 0;
    for (std::size_t t = 0; t < summary.turns.size(); ++t) {
        if (summary.turns[t].kind == HistoryTurn::Kind::Numbered) {
            // Only a greater number replaces the best so far, so the earliest of equal turns is
            // named in the description. The position kept is one in summary.turns, not in the list
            // of numbered turns.
            if (summary.PartyKills(t) > most) {
                most = summary.PartyKills(t);
                busiest = t;
            }
            turns.push_back(t);
        }
    }
    // Past this point there is at least one numbered turn and the highest is above 0. The scale
    // below divides by it, and front and back need a turn to read.
    if (most <= 0) {
        return {};
    }
    const auto count = static_cast<std::int64_t>(turns.size());
    const std::string first = ShortestDecimal(summary.turns[turns.front()].number);
    const std::string last = ShortestDecimal(summary.turns[turns.back()].number);

    std::string split = "split by character";
    if (!series.empty() && series.back().characters.size() > 1) {
        split += ", the " + std::to_string(series.back().characters.size()) +
                 " characters with the fewest kills together in grey";
    }
    std::string svg = "<svg class=ch viewBox=\"0 0 " + std::to_string(kWidth) + ' ' +
                      std::to_string(kHeight) +
                      "\" role=img aria-labelledby=\"cht chd\"><title id=cht>Kills per turn by "
                      "character</title><desc id=chd>Stacked bars, one a turn, from turn " +
                      first + " to turn " + last + ": the party's kills in each turn, " + split +
                      ". The most in one turn: " + std::to_string(most) + ", in turn " +
                      ShortestDecimal(summary.turns[busiest].number) + ". The table " +
                      std::string(tableName) + " holds the same figures.</desc>\n";

    // The grid and its labels, in the frame's pixels.
    const std::int64_t step = GridStep(most);
    svg += R"(<g stroke="#ddd" font-size="12" fill="#555" text-anchor=end>)";
    for (std::int64_t value = 0; value <= most; value += step) {
        // Pixels count downwards, so 0 lies at 12 + 274 = 286 and the highest turn at 12. With a
        // highest of 37, the line for 30 lies at 286 - 30 * 274 / 37, about 63.8.
        const double y = kTop + kPlotHeight -
                         static_cast<double>(value) * kPlotHeight / static_cast<double>(most);
        svg += "<path d=\"M" + std::to_string(kLeft) + ' ' + Number(y) + "h" +
               std::to_string(kPlotWidth) + "\"/><text x=\"" + std::to_string(kLeft - 6) +
               "\" y=\"" + Number(y + 4) + "\" stroke=none>" + std::to_string(value) + "</text>";
    }
    svg += R"(</g><g font-size="12" fill="#555" text-anchor=middle>)";
    // At most eight turns are labelled, spread evenly with the first and last among them. For 50
    // turns these are positions 0, 7, 14 and so on to 49. A single turn is taken apart, as labels
    // - 1 would be a division by zero.
    const std::int64_t labels = std::min<std::int64_t>(count, 8);
    for (std::int64_t l = 0; l < labels; ++l) {
        const std::int64_t i = labels == 1 ? 0 : l * (count - 1) / (labels - 1);
        // The half puts the label under the middle of its bar: position 7 of 50 lies at 52 + 7.5 *
        // 896 / 50 = 186.4. It matches the plot below, whose view starts at -.5.
        const double x =
            kLeft + (static_cast<double>(i) + 0.5) * kPlotWidth / static_cast<double>(count);
        svg += "<text x=\"" + Number(x) + "\" y=\"" + std::to_string(kHeight - kBottom + 16) +
               "\">" + ShortestDecimal(summary.turns[turns[static_cast<std::size_t>(i)]].number) +
               "</text>";
    }
    svg += "<text x=\"" + std::to_string(kLeft + kPlotWidth / 2) + "\" y=\"" +
           std::to_string(kHeight - 2) + "\">turn</text></g>\n";

    // The bars, in a plot of one unit a turn and a kill, upside down so that they stand on 0.
    svg += "<svg x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kTop) + "\" width=\"" +
           std::to_string(kPlotWidth) + "\" height=\"" + std::to_string(kPlotHeight) +
           "\" viewBox=\"-.5 0 " + std::to_string(count) + ' ' + std::to_string(most) +
           "\" preserveAspectRatio=none><g transform=\"matrix(1 0 0 -1 0 " + std::to_string(most) +
           ")\" fill=none stroke-width=\"1\">\n";
    // How high each turn is stacked so far. It is shared by all the series, each of which starts
    // its bars where the ones before it ended.
    std::vector<std::int64_t> base(turns.size(), 0);
    for (const ChartSeries& one : series) {
        // One path draws all bars of a series, each a move to its foot and a vertical line one
        // unit wide. Kills of 3 and 2 in the first two turns give "M0 0v3m1-3v2". A next series
        // with 4 in the second turn alone gives "M1 2v4".
        std::string path;
        std::int64_t x = 0;
        std::int64_t y = 0;
        for (std::size_t i = 0; i < turns.size(); ++i) {
            std::int64_t kills = 0;
            for (const std::size_t c : one.characters) {
                kills += std::max<std::int64_t>(0, summary.kills[turns[i]][c]);
            }
            // A turn without kills draws nothing and leaves x and y where the last bar ended, so
            // the next step reaches across the gap.
            if (kills == 0) {
                continue;
            }
            const auto at = static_cast<std::int64_t>(i);
            AppendStep(path, path.empty() ? 'M' : 'm', at - x, base[i] - y);
            path += 'v' + std::to_string(kills);
            // The pen is now at the top of this bar. The next move is relative to that point, so x
            // and y must follow it exactly.
            x = at;
            y = base[i] + kills;
            base[i] = y;
        }
        if (!path.empty()) {
            svg += "<path stroke=\"" + one.colour + "\" d=\"" + path + "\"/>\n";
        }
    }
    svg += "</g></svg></svg>";
    return svg;
}

}  // namespace brennock
