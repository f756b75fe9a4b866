// SPDX-License-Identifier: MIT
#include "html_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "by_turn_csv.h"
#include "history_summary.h"
#include "html_text.h"
#include "kill_report.h"
#include "kills_chart_svg.h"
#include "text_rules.h"

namespace brennock {
namespace {

// Class names are short, for they stand on tens of thousands of cells: s a table that sorts, n
// a column of numbers, t a cell of text among numbers, w a wide table's frame, mu muted text.
// The browser lays out a character's section or the table of turns only when it comes into
// view: a large party's page holds a hundred thousand cells and more.
constexpr std::string_view kStyle = R"(:root{--fg:#1b1b1b;--mu:#5d5d5d;--bd:#d4d4d4;--hd:#eef1f4}
body{font:15px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;color:var(--fg);background:#fff;max-width:1120px;margin:0 auto;padding:0 16px 48px}
h1{font-size:1.7em;margin:.8em 0 .1em}h2{margin:1.8em 0 .4em;padding-bottom:.15em;border-bottom:2px solid var(--bd)}h3{margin:1.4em 0 .3em}
.mu{color:var(--mu)}.note{background:#fff6dc;border-left:4px solid #e0b000;padding:.5em .8em}
nav a{margin-right:1.2em}
dl.nb{display:flex;flex-wrap:wrap;gap:10px 32px;margin:1.2em 0}dl.nb dt{color:var(--mu);font-size:.85em}dl.nb dd{margin:0;font-size:1.5em;font-weight:600}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;margin:.4em 0 1em}
caption{text-align:left;color:var(--mu);padding-bottom:.3em}
th,td{padding:2px 10px;border-bottom:1px solid var(--bd);text-align:left;vertical-align:top}
td,th.n{text-align:right}td:first-child,td.t{text-align:left}
thead th{background:var(--hd);position:sticky;top:0}tfoot th,tfoot td{font-weight:600;border-top:2px solid var(--bd)}
th button{all:inherit;padding:0;cursor:pointer}th button:focus-visible{outline:2px solid #2a62c9}
th[aria-sort=ascending] button::after{content:" \25B2"}th[aria-sort=descending] button::after{content:" \25BC"}
.w{overflow:auto;max-height:38em;border:1px solid var(--bd)}.w table{margin:0}
.ch{width:100%;height:auto;max-width:960px}
section section,.w{content-visibility:auto;contain-intrinsic-size:auto 30em}
.lg{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:2px 16px}.lg i{display:inline-block;width:.8em;height:.8em;margin-right:.35em}
@media print{body{max-width:none;font-size:10pt;padding:0}section section,.w{content-visibility:visible}nav{display:none}thead th{position:static}.w{overflow:visible;max-height:none;border:0}tr{break-inside:avoid}h2,h3{break-after:avoid}*{-webkit-print-color-adjust:exact;print-color-adjust:exact}}
)";

// Sorting: a click on a heading sorts the rows by its column, numbers from the most and text
// from A, and a second click turns the order round. The headings become buttons only here, so
// that a page without script shows no control that does nothing.
constexpr std::string_view kScript = R"((function () {
  "use strict";
  const collator = new Intl.Collator(undefined, {numeric: true, sensitivity: "base"});
  // The cell under a heading: runs of empty cells are one cell that spans their columns.
  function cellAt(row, column) {
    let end = 0;
    for (const cell of row.cells) {
      end += cell.colSpan;
      if (end > column) return cell;
    }
    return null;
  }
  function key(row, column, numeric) {
    const cell = cellAt(row, column);
    const text = cell ? cell.textContent.trim() : "";
    if (!numeric) return text;
    if (text === "") return 0;
    const number = Number(text);
    return Number.isNaN(number) ? -Infinity : number;
  }
  function sortBy(table, heading) {
    const column = heading.cellIndex;
    const numeric = heading.classList.contains("n");
    const now = heading.getAttribute("aria-sort");
    const ascending = now ? now === "descending" : !numeric;
    for (const other of heading.parentNode.cells) other.removeAttribute("aria-sort");
    heading.setAttribute("aria-sort", ascending ? "ascending" : "descending");
    const body = table.tBodies[0];
    const rows = Array.from(body.rows, (row, index) => ({row, index, key: key(row, column, numeric)}));
    rows.sort((a, b) => {
      const order = numeric ? a.key - b.key : collator.compare(a.key, b.key);
      return (ascending ? order : -order) || a.index - b.index;
    });
    body.append(...rows.map((entry) => entry.row));
  }
  for (const table of document.querySelectorAll("table.s")) {
    const headings = table.tHead.rows[table.tHead.rows.length - 1].cells;
    for (const heading of headings) {
      const button = document.createElement("button");
      button.type = "button";
      button.append(...heading.childNodes);
      heading.append(button);
      button.addEventListener("click", () => sortBy(table, heading));
    }
  }
})();
)";

// Nothing but what the page holds: no script, style, font or picture from anywhere else.
constexpr std::string_view kContentPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'";

// The date in year-month-day order with leading zeros, so 7 March 2024 gives "2024-03-07". That is
// ten characters and the terminator, within the 16 of the buffer, and snprintf cuts off whatever
// would run past it.
std::string DateText(std::chrono::year_month_day date) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text.data();
}

// "12", "before" or "none": a turn in a table cell.
std::string TurnCell(const HistoryTurn& turn) {
    const std::string text = TurnText(turn);
    // Only a page without a turn gets its own word here; the other kinds keep what TurnText gives.
    // In a numeric column the sort script reads a word such as "none" as minus infinity, so such a
    // row sorts below the numbered turns.
    return turn.kind == HistoryTurn::Kind::None ? "none" : text;
}

// The earliest turn with kills of one monster type, and the characters who killed it in that same
// turn. Several can share a first kill, since the history tells turns apart but not the order
// within one.
struct FirstKill {
    HistoryTurn turn;
    std::vector<CharacterSlot> by;
};

// Builds the page in one string. The constructor works out the figures that several sections
// share, and the Write methods then append to out_ in page order, reading those figures without
// changing them. The store is held by reference and must outlive the object, while the summary is
// the page's own. Totals come from the store and the per-turn figures from the summary, so the
// totals can still be shown when the history has no turns.
class ReportPage {
  public:
    ReportPage(const TallyStore& store, const Ledger& history)
        : store_(store), summary_(SummarizeHistory(history, store)) {
        // A history with nothing but kills from before it began counts as having no turns. Pages
        // without a turn line do count, so hasTurns_ can be true with no numbered turn at all.
        for (const HistoryTurn& turn : summary_.turns) {
            hasTurns_ = hasTurns_ || turn.kind != HistoryTurn::Kind::Before;
        }
        // Slots count from 1 up to and including the high water mark. A slot without a name is
        // passed over, and its kills then enter none of the sums below.
        for (int c = 1; c <= store.CharacterHighWater(); ++c) {
            if (!store.CharacterName(CharacterSlot(c)).empty()) {
                characters_.emplace_back(c);
            }
        }
        // Most kills first; equals in slot order.
        std::stable_sort(characters_.begin(), characters_.end(),
                         [&](CharacterSlot a, CharacterSlot b) {
                             // A strict comparison makes equal totals count as ties, which the
                             // stable sort leaves in the slot order of the loop above.
                             return store.CharacterTotal(a) > store.CharacterTotal(b);
                         });
        // This must be set before KillsOf is called below, because it bounds the loop there. With
        // a high water mark of 40 it is 41, and the vectors get entries 0 to 40, so a slot number
        // is its own index and entry 0 stays unused.
        monsterEnd_ = store.MonsterHighWater() + 1;
        partyKills_.assign(static_cast<std::size_t>(monsterEnd_), 0);
        killers_.assign(static_cast<std::size_t>(monsterEnd_), 0);
        for (const CharacterSlot c : characters_) {
            partyTotal_ += store.CharacterTotal(c);
            for (const Counted& counted : KillsOf(c)) {
                // KillsOf leaves out types without a name or without kills, so both vectors stay 0
                // for those. It lists a type once per character, which is why adding one per entry
                // counts characters and not kills.
                partyKills_[Index(counted.monster)] += counted.kills;
                ++killers_[Index(counted.monster)];
            }
        }
        // An entry stays empty until a row with kills of its type turns up, and WriteMonsterTypes
        // then leaves its cells blank.
        firstKills_.resize(static_cast<std::size_t>(monsterEnd_));
        // The rows come in turn order: a type's first row is its first kill.
        for (const TurnKills& row : summary_.rows) {
            // A slot past the end would index outside firstKills_, and a row of zero or fewer
            // kills is no first kill.
            if (row.monster.value() >= monsterEnd_ || row.kills <= 0) {
                continue;
            }
            std::optional<FirstKill>& first = firstKills_[Index(row.monster)];
            // For rows of one type in turn 12 by character 3, turn 12 by character 5 and turn 14
            // by character 3, the first row sets turn 12. The first two rows then add their
            // characters and the third fails the comparison below, leaving turn 12 by 3 and 5.
            if (!first) {
                first = FirstKill{row.turn, {}};
            }
            if (first->turn == row.turn) {
                first->by.push_back(row.character);
            }
        }
    }

    // To be called once for each object, since the text is moved out at the end. The order of the
    // calls is the order of the sections on the page, which the links written by WriteNumbers
    // follow too.
    std::string Write(std::chrono::year_month_day madeOn) {
        WriteHead();
        WriteNumbers(madeOn);
        WriteCharacters();
        WriteTurns();
        WriteMonsterTypes();
        WriteEachCharacter();
        out_ += "<footer class=mu><p>Made by Brennock, ";
        AppendHtmlText(out_, kProgramWebAddress);
        out_ += "</p></footer>\n<script>";
        // The script stands after the tables because it runs as soon as the browser reads it and
        // looks for them at once. In the head it would find none and no heading would become a
        // button.
        out_ += kScript;
        out_ += "</script>\n</body>\n</html>\n";
        // A member is not moved by a plain return, so the move is spelled out to save copying the
        // whole page.
        return std::move(out_);
    }

  private:
    // A monster type with a number of kills, of one character or of the whole party.
    struct Counted {
        MonsterSlot monster;
        std::int64_t kills = 0;
    };

    static std::size_t Index(MonsterSlot m) { return static_cast<std::size_t>(m.value()); }

    // The character's kills of each named type, most first, equals in slot order.
    [[nodiscard]] std::vector<Counted> KillsOf(CharacterSlot c) const {
        // The list is worked out anew on each call and not kept. The constructor, the table of
        // characters and the section of each character all take it from here, so they agree on
        // which types count.
        std::vector<Counted> kills;
        const auto row = store_.KillRow(c);
        for (int m = 1; m < monsterEnd_; ++m) {
            // The row is indexed by the slot number itself, like the vectors of the constructor.
            // The count has 32 bits in the store and is widened when it goes into Counted, so sums
            // over the party are made in 64 bits.
            const std::int32_t count = row[static_cast<std::size_t>(m)];
            if (count > 0 && !store_.MonsterName(MonsterSlot(m)).empty()) {
                kills.push_back({MonsterSlot(m), count});
            }
        }
        std::stable_sort(kills.begin(), kills.end(),
                         [](const Counted& a, const Counted& b) { return a.kills > b.kills; });
        return kills;
    }

    // Names come from outside the program, so both overloads send them through AppendHtmlName.
    // Appended to out_ directly, a name with "<" or "&" in it could be read as markup.
    void Name(CharacterSlot c) { AppendHtmlName(out_, store_.CharacterName(c)); }
    void Name(MonsterSlot m) { AppendHtmlName(out_, store_.MonsterName(m)); }
    void Number(std::int64_t n) { out_ += std::to_string(n); }

    void WriteHead() {
        // HTML lets attribute values go unquoted when they hold no blanks or quotes, and lets many
        // end tags be left out. The page uses both throughout to stay small. The character set
        // comes first because browsers look for it only near the start of a page.
        out_ += "<!DOCTYPE html>\n<html lang=en>\n<head>\n<meta charset=utf-8>\n";
        // The policy governs what comes after it, so it has to precede the style and the script.
        // Its value is quoted for the blanks and needs no escaping, as it holds single quotes
        // only.
        out_ += "<meta http-equiv=Content-Security-Policy content=\"";
        out_ += kContentPolicy;
        out_ += "\">\n<meta name=viewport content=\"width=device-width, initial-scale=1\">\n";
        out_ += "<meta name=generator content=Brennock>\n<title>";
        // The heading is fixed words and two numbers, so it can go into the title and the h1 as it
        // is.
        out_ += Heading();
        out_ += "</title>\n<style>\n";
        out_ += kStyle;
        out_ += "</style>\n</head>\n<body>\n";
    }

    [[nodiscard]] std::string Heading() const {
        return "Kills of party #" + std::to_string(store_.PartyNumber()) + " in game #" +
               std::to_string(store_.GameNumber());
    }

    void WriteNumbers(std::chrono::year_month_day madeOn) {
        out_ += "<header>\n<h1>" + Heading() + "</h1>\n<p class=mu>Tallied by Brennock on " +
                DateText(madeOn) + ".</p>\n<dl class=nb>";
        // One pair of the list of figures. The value is appended unescaped, which holds because
        // the calls below pass nothing but formatted numbers and the word "to". The dd tag closes
        // the dt, and the end of the div closes the dd.
        const auto figure = [&](std::string_view what, const std::string& value) {
            out_ += "<div><dt>";
            out_ += what;
            out_ += "<dd>" + value + "</div>";
        };
        std::size_t types = 0;
        for (int m = 1; m < monsterEnd_; ++m) {
            // The same test picks the rows in WriteMonsterTypes, so this figure equals the number
            // of rows there.
            types += partyKills_[static_cast<std::size_t>(m)] > 0 ? 1 : 0;
        }
        figure("Kills", std::to_string(partyTotal_));
        figure("Characters", std::to_string(characters_.size()));
        figure("Monster types", std::to_string(types));
        if (hasTurns_) {
            int pages = 0;
            std::vector<double> numbered;
            for (std::size_t t = 0; t < summary_.turns.size(); ++t) {
                // Pages are added up over all the turns, also those of pages without a turn line,
                // while the figure for turns counts numbered ones only. With kills from before and
                // turns 3, 4 and 7 the page shows 3 turns, from turn 3 to 7.
                pages += summary_.pages[t];
                if (summary_.turns[t].kind == HistoryTurn::Kind::Numbered) {
                    numbered.push_back(summary_.turns[t].number);
                }
            }
            figure("Pages", std::to_string(pages));
            figure("Turns", std::to_string(numbered.size()));
            // A history can have pages and yet no numbered turn; front and back would then have
            // nothing to read.
            if (!numbered.empty()) {
                figure("From turn", ShortestDecimal(numbered.front()) + " to " +
                                        ShortestDecimal(numbered.back()));
            }
        }
        out_ += "</dl>\n";
        if (!hasTurns_) {
            out_ += NoHistoryNote();
        }
        out_ +=
            "<nav><a href=\"#characters\">Characters</a><a href=\"#turns\">Turns</a>"
            "<a href=\"#types\">Monster types</a><a href=\"#each\">Each character</a></nav>\n"
            "</header>\n";
    }

    static std::string NoHistoryNote() {
        return "<p class=note>The per-turn parts of this report (the kills per turn and their "
               "chart, each character's best turn and each monster type's first kill) need the "
               "history that Brennock keeps beside the data file. These tallies have no history "
               "of their turns, as when a data file is opened without its history file, so "
               "this report shows their totals only.</p>\n";
    }

    void WriteCharacters() {
        out_ +=
            "<section id=characters>\n<h2>Characters</h2>\n<table class=s>\n<thead><tr>"
            "<th scope=col>Character<th scope=col class=n>Kills"
            "<th scope=col class=n>Monster types";
        // The extra headings here, the cells of each row and the blanks in the footer all hang on
        // hasTurns_ and must change together, or the columns shift. The class n on a heading also
        // tells the script to sort that column as numbers.
        if (hasTurns_) {
            out_ += "<th scope=col class=n>Best turn<th scope=col class=n>Kills in it";
        }
        out_ += "</thead>\n<tbody>\n";
        for (const CharacterSlot c : characters_) {
            // The target is the id that WriteEachCharacter gives the section of the same slot.
            // Slot numbers are used because two characters may share a name, and a name may hold
            // characters that do not suit an id.
            out_ += "<tr><th scope=row><a href=\"#c" + std::to_string(c.value()) + "\">";
            Name(c);
            out_ += "</a><td>";
            Number(store_.CharacterTotal(c));
            out_ += "<td>";
            Number(static_cast<std::int64_t>(KillsOf(c).size()));
            if (hasTurns_) {
                const auto best = BestTurn(summary_, c);
                out_ += "<td>";
                // BestTurn gives an index into the turns, and CharacterIndex turns the slot into
                // the column of the kills table. Dereferencing the latter relies on a character
                // with a best turn being among the summary's characters.
                if (best) {
                    out_ += TurnCell(summary_.turns[*best]) + "<td>";
                    Number(summary_.kills[*best][*summary_.CharacterIndex(c)]);
                } else {
                    // With the cell opened above this makes two blank cells, as many as the other
                    // branch writes. The script sorts a blank in a numeric column as 0.
                    out_ += "<td>";
                }
            }
            out_ += '\n';
        }
        // The party's row stands in the tfoot because the script reorders the rows of the tbody
        // only, so it stays at the bottom however the table is sorted.
        out_ += "</tbody>\n<tfoot><tr><th scope=row>Party<td>";
        Number(partyTotal_);
        // The number of types is left blank, since the column does not add up: a type killed by
        // two characters is counted in both their rows. The string is made explicitly because two
        // literals cannot be joined with a plus.
        out_ += "<td>" + std::string(hasTurns_ ? "<td><td>" : "") + "</tfoot>\n</table>\n";
        out_ += "</section>\n";
    }

    // Starts from the per-type sums of the constructor and lists the types with kills, most first
    // and equals in slot order. The columns for the first kill come from the history and are there
    // only when it has turns.
    void WriteMonsterTypes() {
        std::vector<Counted> types;
        for (int m = 1; m < monsterEnd_; ++m) {
            if (partyKills_[static_cast<std::size_t>(m)] > 0) {
                types.push_back({MonsterSlot(m), partyKills_[static_cast<std::size_t>(m)]});
            }
        }
        std::stable_sort(types.begin(), types.end(),
                         [](const Counted& a, const Counted& b) { return a.kills > b.kills; });
        out_ +=
            "<section id=types>\n<h2>The party's kills by monster type</h2>\n"
            "<table class=s>\n<thead><tr><th scope=col>Monster type"
            "<th scope=col class=n>Kills<th scope=col class=n>Characters";
        if (hasTurns_) {
            out_ += "<th scope=col class=n>First kill, turn<th scope=col>First killed by";
        }
        out_ += "</thead>\n<tbody>\n";
        for (const Counted& type : types) {
            out_ += "<tr><th scope=row>";
            Name(type.monster);
            out_ += "<td>";
            Number(type.kills);
            out_ += "<td>";
            Number(killers_[Index(type.monster)]);
            if (hasTurns_) {
                // The store can have kills of a type for which the history gave no row with kills.
                // The entry is empty then, and both cells are written blank to keep the row
                // complete. The loop below tests the entry before it reads the list for the same
                // reason.
                const std::optional<FirstKill>& first = firstKills_[Index(type.monster)];
                out_ += "<td>" + (first ? TurnCell(first->turn) : std::string()) + "<td class=t>";
                for (std::size_t i = 0; first && i < first->by.size(); ++i) {
                    out_ += i == 0 ? "" : ", ";
                    Name(first->by[i]);
                }
            }
            out_ += '\n';
        }
        out_ += "</tbody>\n</table>\n</section>\n";
    }

    void WriteTurns() {
        out_ += "<section id=turns>\n<h2>Kills per turn</h2>\n";
        // Returning here also guards the rest of the method: past this point there is at least one
        // turn, which the calls of front and back below need.
        if (!hasTurns_) {
            out_ += NoHistoryNote() + "</section>\n";
            return;
        }
        // The chart and its legend are made from the same series, so colours and order match
        // between them.
        const std::vector<ChartSeries> series = ChartSeriesOf(summary_);
        const std::string chart = KillsChartSvg(summary_, series, "of kills per turn below");
        if (chart.empty()) {
            out_ += "<p>No numbered turn has kills to draw.</p>\n";
        } else {
            out_ += "<figure>\n" + chart + "\n<figcaption><ul class=lg>";
            for (const ChartSeries& one : series) {
                out_ += "<li><i style=\"background:" + one.colour + "\"></i>";
                // A series of one character is named. The grey series for the rest never has just
                // one, because ChartSeriesOf groups characters only when there are more of them
                // than colours, and then at least two are left over.
                if (one.characters.size() == 1) {
                    // A series holds positions in the summary's characters, not slots, so the slot
                    // is looked up before the name.
                    Name(summary_.characters[one.characters.front()].slot);
                } else {
                    out_ += "the other " + std::to_string(one.characters.size()) + " characters";
                }
            }
            out_ += "</ul></figcaption>\n</figure>\n";
        }
        // Turns without kills would be rows of empty cells: they are left out and counted.
        std::size_t quiet = 0;
        // This is the test that skips a row further down, so the number in the caption and the
        // rows left out agree.
        for (std::size_t t = 0; t < summary_.turns.size(); ++t) {
            quiet += summary_.PartyKills(t) == 0 ? 1 : 0;
        }
        out_ +=
            "<div class=w>\n<table class=s id=pt>\n<caption>One row a turn with kills, one "
            "column a character";
        if (quiet > 0) {
            out_ += "; " + std::to_string(quiet) + (quiet == 1 ? " turn" : " turns") +
                    " with pages but no kills left out";
        }
        out_ += '.';
        // Looking at the two ends is enough because the turns are in order, with kills from before
        // the history at the front and pages without a turn at the back.
        if (summary_.turns.front().kind == HistoryTurn::Kind::Before) {
            out_ += " Kills from before the history began are under the turn \"before\".";
        }
        if (summary_.turns.back().kind == HistoryTurn::Kind::None) {
            out_ += " Kills of pages without a turn line are under \"none\".";
        }
        out_ +=
            "</caption>\n<thead><tr><th scope=col class=n>Turn<th scope=col class=n>Pages"
            "<th scope=col class=n>Party";
        // The columns follow the summary's characters, which is the order of the kills in each row
        // below. Taking characters_ here, which is sorted by kills, would put names above the
        // wrong figures.
        for (const HistorySummary::Character& character : summary_.characters) {
            out_ += "<th scope=col class=n>";
            Name(character.slot);
        }
        out_ += "</thead>\n<tbody>\n";
        for (std::size_t t = 0; t < summary_.turns.size(); ++t) {
            const std::int64_t party = summary_.PartyKills(t);
            if (party == 0) {
                continue;
            }
            out_ += "<tr><th scope=row>" + TurnCell(summary_.turns[t]) + "<td>";
            Number(summary_.pages[t]);
            out_ += "<td>";
            Number(party);
            // Blank cells are held back until the next figure or the end of the row. Kills of 5,
            // 0, 0, 0, 0, 0, 2 give a cell with 5, one blank cell across five columns and a cell
            // with 2. The script adds up the column spans to find the cell under a heading, so
            // sorting still works.
            std::size_t empty = 0;
            for (const std::int64_t kills : summary_.kills[t]) {
                if (kills == 0) {
                    ++empty;
                    continue;
                }
                EmptyCells(empty);
                empty = 0;
                out_ += "<td>";
                Number(kills);
            }
            // Writes the blanks after the last figure, so that each row spans the full width of
            // the table.
            EmptyCells(empty);
            out_ += '\n';
        }
        out_ += "</tbody>\n</table>\n</div>\n</section>\n";
    }

    // Most characters kill nothing in most turns of a large party: a run of empty cells is one
    // cell that spans them, once that is shorter.
    void EmptyCells(std::size_t count) {
        // Three plain cells take 12 characters and a spanning one takes 14, while four plain cells
        // take 16. From four on the span is shorter. A count of 0 writes nothing, as between two
        // figures side by side.
        if (count < 4) {
            for (std::size_t i = 0; i < count; ++i) {
                out_ += "<td>";
            }
        } else {
            out_ += "<td colspan=" + std::to_string(count) + '>';
        }
    }

    // Writes a section for each named character, also for those without kills, so that the links
    // in the table of characters all have a target.
    void WriteEachCharacter() {
        out_ += "<section id=each>\n<h2>Each character's kills by monster type</h2>\n";
        for (const CharacterSlot c : characters_) {
            const std::vector<Counted> kills = KillsOf(c);
            out_ += "<section id=c" + std::to_string(c.value()) + ">\n<h3>";
            Name(c);
            out_ += "</h3>\n<p>";
            Number(store_.CharacterTotal(c));
            out_ += " kills of " + std::to_string(kills.size()) + " monster types";
            // Without turns BestTurn is not asked at all, and the sentence ends after the number
            // of types.
            if (const auto best = hasTurns_ ? BestTurn(summary_, c) : std::nullopt) {
                out_ += "; best turn " + TurnCell(summary_.turns[*best]) + ", with ";
                Number(summary_.kills[*best][*summary_.CharacterIndex(c)]);
                out_ += " kills";
            }
            out_ += ".</p>\n";
            // The section has to be closed here as well, since the loop moves on before the
            // closing tags below. Otherwise the sections of later characters would end up nested
            // in this one.
            if (kills.empty()) {
                out_ += "</section>\n";
                continue;
            }
            out_ +=
                "<table class=s>\n<thead><tr><th scope=col>Monster type"
                "<th scope=col class=n>Kills</thead>\n<tbody>\n";
            for (const Counted& counted : kills) {
                out_ += "<tr><td>";
                Name(counted.monster);
                out_ += "<td>";
                Number(counted.kills);
                out_ += '\n';
            }
            out_ += "</tbody>\n</table>\n</section>\n";
        }
        out_ += "</section>\n";
    }

    // Only read, for the names, totals and kill rows. The page reads it while writing, so it must
    // not change between construction and the end of Write.
    const TallyStore& store_;
    HistorySummary summary_;
    // Whether the parts that need the history are written; it stays as the constructor leaves it.
    bool hasTurns_ = false;
    std::vector<CharacterSlot> characters_;  // most kills first
    int monsterEnd_ = 1;                     // past the highest monster slot ever used
    std::vector<std::int64_t> partyKills_;   // per monster slot
    std::vector<std::int64_t> killers_;      // characters with kills, per monster slot
    std::vector<std::optional<FirstKill>> firstKills_;
    // The sum of the store's totals over the named characters, shown at the top and in the footer
    // of the table of characters.
    std::int64_t partyTotal_ = 0;
    std::string out_;
};

}  // namespace

// The page object lives only for this one expression, so the reference it keeps to the store
// cannot outlast the argument, and each call starts with an empty text.
std::string HtmlReport(const TallyStore& store, const Ledger& history,
                       std::chrono::year_month_day madeOn) {
    return ReportPage(store, history).Write(madeOn);
}

}  // namespace brennock
